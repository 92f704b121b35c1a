/*
 * Compares the screen with the interface's design size and derives the main window's frame, size
 * and position from the result. PrepareMainWindow fills a plain record and ApplyMainWindowParams
 * later puts that record on a Qt window. Both take the frame's thickness from WindowFrameExtra:
 * one adds it, the other takes it off again, so the style's metrics must not change between the
 * two calls.
 */
#include "graphics/screen_check.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "foundation/version_info.h"

// Height decides and width only breaks a tie: 1280x1024 is less than 1920x1080, while 800x700 is
// not less than 1024x600.
bool PointLess(SScreenSize a, SScreenSize b) {
    return a.cy < b.cy || (a.cy == b.cy && a.cx < b.cx);
}

bool CheckScreenResolution(SScreenSize required) {
    const SScreenSize screen = GetScreenSize();
    if (screen.cx == 0 && screen.cy == 0) {
        // No screen is known (no display): nothing to check against.
        Log(5) << "Screen size unknown; not checked" << std::endl;
        return true;
    }
    if (!PointLess(screen, required)) return true;
    int answer = 0;
    {
        // The inner scope ends the sentry's life before the answer is read below; the 0 set
        // beforehand counts as not yes.
        KZ::SSquawkLogSentry squawk(0, MB_YESNO | MB_ICONEXCLAMATION);
        squawk << "Error: Screen resolution too low, currently " << screen.cx << "x" << screen.cy
               << ", " << GetProductName() << " requires " << required.cx << "x" << required.cy
               << ". Would you like to see instructions on changing your display settings?"
               << ResultTo(&answer);
    }
    if (answer == IDYES) OpenWebPage("HelpResizeMonitor");
    return false;
}

// The frame metrics of the style in use; the classic ones without a
// running widget application.
CSize CaptionSize() {
    // The cast gives null both without an application object and with one that has no widgets, and
    // a style can be asked for only with a QApplication.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return CSize(0, app->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return CSize(0, 19);
}

CSize DialogFrameSize() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const int frame = app->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        return CSize(frame, frame);
    }
    return CSize(3, 3);
}

// With the fallback metrics this is 2 * 3 = 6 wide and 19 + 2 * 3 = 25 high.
CSize WindowFrameExtra() {
    const CSize frame = DialogFrameSize();
    return CaptionSize() + CSize(2 * frame.cx, 2 * frame.cy);
}

SScreenSize WindowSizeForClient(SScreenSize client) {
    // A client as large as the screen or larger gets no frame added. With the fallback metrics,
    // 800x600 on a 1024x768 screen becomes 806x625.
    if (!PointLess(client, GetScreenSize())) return client;
    const CSize extra = WindowFrameExtra();
    return SScreenSize{client.cx + extra.cx, client.cy + extra.cy};
}

void PrepareMainWindow(SMainWindowParams& params, std::uint32_t style, int iconId,
                       bool popupAllowed) {
    const SScreenSize design = GetDesignScreenSize();
    const SScreenSize screen = GetScreenSize();
    const bool designSmaller = PointLess(design, screen);
    // The borderless form is for a design that fills or exceeds the screen, and only if the caller
    // allows it.
    if (!designSmaller && popupAllowed) {
        params.style = WS_POPUP;
        params.popup = true;
    } else {
        params.style = style;
        params.popup = false;
        params.windowName = GetFileDescription();
    }
    if (designSmaller) {
        // The client size is what gets centred, without the frame: 800x600 on 1280x1024 gives
        // (240, 212).
        params.position = CPoint((screen.cx - design.cx) / 2, (screen.cy - design.cy) / 2);
        params.size = CSize(design.cx, design.cy) + WindowFrameExtra();
    } else {
        params.position = CPoint(0, 0);
        params.size = CSize(design.cx, design.cy);
    }
    if (params.style == kMainFrameStyle) params.hasMenu = false;
    params.iconId = iconId;
    // Double clicks, redraw on both resizes.
    params.classStyle = 0x0008 | 0x0002 | 0x0001;
}

void ApplyMainWindowParams(QWidget* window, const SMainWindowParams& params) {
    if (!window) return;
    if (params.popup) {
        // Qt hides a window when its flags change, so the caller has to show it after this
        // function.
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window->setGeometry(params.position.x, params.position.y, params.size.cx, params.size.cy);
        return;
    }
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (!params.windowName.empty())
        window->setWindowTitle(QString::fromLatin1(params.windowName.c_str()));
    // The client area gets the design size, fixed (no maximise box: a
    // window manager offers no maximising for it); the frame goes round it.
    const CSize extra = WindowFrameExtra();
    window->setFixedSize(params.size.cx - extra.cx, params.size.cy - extra.cy);
    // For a top-level window move places the outer frame, whereas setGeometry in the popup branch
    // places the client area.
    window->move(params.position.x, params.position.y);
}
