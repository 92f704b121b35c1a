#pragma once
// Dialogs drawn on a bitmap background: the background picture (looked up
// in the bitmaps folder), an optional double buffer, and a place that is
// either centred on the owner or a point in the owner's client area.
#include <QDialog>
#include <memory>
#include <string>

#include "foundation/geometry.h"

class CDoubleBuffer;
class CDrawDC;
struct SNamedPicture;

class CBmpBackgroundDlg : public QDialog {
public:
    // An absent owner becomes the process-wide default owner. A missing
    // picture logs `missingId` with the name and the dialog shows without.
    CBmpBackgroundDlg(const std::string& background, int templateId, QWidget* owner,
                      bool doubleBuffered, CPoint position, CPoint picturePosition,
                      const char* missingId = "CantFindUIImage");
    // No background, picture or buffer; made later with CreateModeless.
    CBmpBackgroundDlg();
    ~CBmpBackgroundDlg() override;

    bool CreateModeless(const std::string& background, int templateId, QWidget* owner,
                        bool doubleBuffered, CPoint position, CPoint picturePosition);
    void SetPosition(CPoint position);
    CPoint Position() const { return m_position; }
    // Paints the window at once.
    void PaintNow();
    int TemplateId() const { return m_templateId; }
    SNamedPicture* Background() const { return m_background.get(); }
    CDoubleBuffer* Buffer() const { return m_buffer.get(); }

    // Runs once, before the window first shows (modal or modeless).
    virtual bool OnInitDialog();
    virtual void ReleaseResources();
    virtual void PaintOver(CDrawDC* dc);
    // The size the window takes when there is no picture.
    virtual CSize FallbackSize() const { return CSize(); }

    void FitToBackground();
    void Place();
    // Runs the initialisation now, as a modal run or CreateModeless would.
    void Init() { EnsureInitialised(); }
    // The next run initialises again (a dialog that runs more than once).
    void ResetInit() { m_initialised = false; }
    int exec() override;
    // The window's picture as a paint of the screen would make it.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;
    void EnsureInitialised();
    // The window goes away (the end of a modal run, or a modeless close).
    virtual void OnDestroy();
    // A picture name already found (a full path) is taken as it stands; a
    // name in the bitmaps folder is looked up there, a miss logged.
    static std::string PicturePath(const std::string& name, const std::string& missingId);

private:
    void SetUp(const std::string& background, int templateId, QWidget* owner, bool doubleBuffered,
               CPoint position, CPoint picturePosition);
    void PaintInto(CDrawDC* dc);
    void LoadBackground();

    int m_templateId = 0;
    CPoint m_position;
    // Kept so that a dialog run again finds its picture again.
    std::string m_backgroundName;
    CPoint m_picturePosition;
    std::unique_ptr<SNamedPicture> m_background;
    std::unique_ptr<CDoubleBuffer> m_buffer;
    bool m_wantBuffer = false;
    bool m_initialised = false;
    const char* m_missingId = "CantFindUIImage";
};

// Ends a running dialog from outside: 1 its OK, 2 its cancel, any other
// value ends it with that value.
void EndDialogWith(QDialog* dialog, int result);

// Runs the dialog modally between the traced "blocks" and "wakens" lines
// that name the place.
int ExecTraced(QDialog& dialog, const char* where);
