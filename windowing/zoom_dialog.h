#pragma once
// A painted dialog that grows out of a point of the screen in doubling
// steps and shrinks back into it one step at a time; it shows its
// background picture stretched to the size of the moment.
#include <QTimer>
#include <memory>

#include "foundation/geometry.h"
#include "windowing/paint_dialog.h"

class CDIB;

class CZoomDialog : public CPaintDialog {
public:
    CZoomDialog(int templateId, QWidget* parent);
    ~CZoomDialog() override;

    void Paint(CDC* dc) override;
    virtual bool IsModal() const;
    virtual void OnZoomedIn() {}
    virtual void OnZoomOutStart() {}

    // Hides the window, runs the dialog's initialisation, makes the empty
    // background picture.
    virtual bool OnInitDialog();
    void ZoomFrom(CPoint screenPoint);
    // The full size becomes the background picture's (without a picture:
    // the window's own size, else a big card's).
    void FitToPicture();
    // The full size of the background, at once, centred on the owner.
    void ShowFull();
    void CloseAfter(int ms);
    // The closing flag as it was; it is set from now on.
    bool BeginClosing();
    void ZoomOut();
    void OnOK();

    CDIB* Image() const { return m_image.get(); }
    CSize FullSize() const { return m_full; }
    CSize CurrentSize() const { return m_current; }
    bool IsHidden() const { return m_hidden; }
    // (height, width) order, height first.
    static bool SizeLess(CSize a, CSize b);

    int exec() override;

protected:
    void done(int result) override;

private:
    CSize PictureSize() const;
    bool Grow();
    bool Shrink();
    CRect ZoomRect(CSize size) const;
    void Place(const CRect& screenRect);
    void OnStepTimer();
    void ShowOnce();

    bool (CZoomDialog::*m_step)() = &CZoomDialog::Grow;
    bool m_hidden = true;
    bool m_closing = false;
    bool m_modal = false;
    std::unique_ptr<CDIB> m_image;
    CPoint m_zoomPoint;
    CSize m_full;
    CSize m_stepSize;
    CSize m_current;
    QTimer m_stepTimer;
    QTimer m_closeTimer;
};
