#pragma once
// What a windowed program checks before it makes its application object:
// without a display Qt aborts the process.

namespace qvplatform {

// The text both programs and ./run print when there is no display.
inline constexpr const char* kNoDisplayMessage =
    "No display found: run it under Xvfb with: xvfb-run -a ./run";

// True when Qt has somewhere to draw: a platform named by QT_QPA_PLATFORM,
// or an X or Wayland display.
bool HasDisplay();

// For a program's main, before its application object: gives Qt a private
// runtime folder when there is none, and answers false after printing
// kNoDisplayMessage when there is no display. A display that is named but
// cannot be opened ends the program with the same message and status 1.
bool PrepareGuiStart();

} // namespace qvplatform
