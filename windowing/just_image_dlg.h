#pragma once
// A background dialog that shows one image and can close itself after
// some seconds or on a click. Modal ones end with cancel; modeless ones
// destroy their window.
#include <QTimer>
#include <memory>
#include <string>

#include "windowing/bmp_background_dlg.h"

class CDIB;

class CJustImageDlg : public CBmpBackgroundDlg {
public:
    // Close mode 2 (modal).
    CJustImageDlg(const std::string& background, const std::string& image, CPoint imageAt,
                  int autoCloseSeconds, bool closeOnClick, QWidget* owner, bool doubleBuffered,
                  CPoint position);
    // No image, no auto-close, no click; close mode 1 (modeless).
    CJustImageDlg();
    ~CJustImageDlg() override;

    // Modeless use: creates the window on template 602 with the image.
    bool Create(const std::string& background, const std::string& image, CPoint imageAt,
                int autoCloseSeconds, bool closeOnClick, QWidget* owner, bool doubleBuffered,
                CPoint position);

    bool OnInitDialog() override;
    void PaintOver(CDrawDC* dc) override;
    virtual void ReleaseImage();
    virtual void PaintImage(CDrawDC* dc);
    // By mask AND close mode: 1 destroys the window, 2 ends the dialog
    // with cancel, 0 does nothing. The timer always stops.
    void Close(int mask);

    int CloseMode() const { return m_closeMode; }
    CDIB* Image() const { return m_image.get(); }
    bool IsDestroyed() const { return m_destroyed; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void OnDestroy() override;
    // The image was looked up; false when it is missing.
    bool LoadImage(const std::string& image, CPoint imageAt, const char* missingId);

private:
    std::unique_ptr<CDIB> m_image;
    CPoint m_imageAt;
    int m_seconds = 0;
    bool m_closeOnClick = false;
    int m_closeMode = 1;
    bool m_destroyed = false;
    bool m_closing = false;
    QTimer m_timer;
};
