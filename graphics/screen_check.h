#pragma once
// The start-up check of the screen against the interface's design size,
// and the sizes of the main window and of framed windows.
#include <cstdint>
#include <string>

#include "foundation/geometry.h"
#include "foundation/system_helpers.h"

class QWidget;

// a < b when a is lower, or as high and narrower.
bool PointLess(SScreenSize a, SScreenSize b);
// True when the screen is not smaller than the required size (or its size
// is not known); else asks whether to show the help page and answers false.
bool CheckScreenResolution(SScreenSize required);
// The frame around a client area: twice the dialog frame plus the caption.
CSize WindowFrameExtra();
CSize CaptionSize();
CSize DialogFrameSize();
// A client size smaller than the screen plus the frame; otherwise unchanged.
SScreenSize WindowSizeForClient(SScreenSize client);

inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t kMainFrameStyle = 0x00CA0000u;

// What the shell's main window is made with.
struct SMainWindowParams {
    std::uint32_t style = 0;
    bool popup = false;
    std::string windowName;
    CPoint position;
    CSize size;
    bool hasMenu = true;
    int iconId = 0;
    std::uint32_t classStyle = 0;
};
void PrepareMainWindow(SMainWindowParams& params, std::uint32_t style, int iconId,
                       bool popupAllowed);
// Gives a top-level window the record's frame, position and size.
void ApplyMainWindowParams(QWidget* window, const SMainWindowParams& params);
