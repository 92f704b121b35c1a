#pragma once
// Facts about the machine that the chat log-on reports.
#include <cstdint>
#include <string>

namespace qvplatform {

std::string HostName();
// The kernel's release, as uname gives it ("6.1.0-13-amd64").
std::string KernelRelease();
// The primary screen's size. False when it is not known (no graphical
// application runs). QV_SCREEN_SIZE=<w>x<h> overrides it (for tests).
bool PrimaryScreenSize(int& width, int& height);
// A number that identifies the file system holding `path` and stays the
// same across runs; 0 when it cannot be read.
std::uint32_t VolumeNumber(const std::string& path);

} // namespace qvplatform
