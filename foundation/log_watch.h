#pragma once
// Watching the lines the log writes, for a test driver that waits for one.
#include <string>

namespace XQ {
// Called with each whole line written to the log file, without its line end,
// on the thread that wrote it.
using LogLineWatcher = void (*)(void* context, const std::string& line);
} // namespace XQ

// One watcher at a time; null removes it. Without one the lines go straight
// to the file, at no cost.
void SetLogLineWatcher(XQ::LogLineWatcher watcher, void* context);
// fileToo false: the lines reach the watcher alone and none is written to
// the file, for a watcher that keeps every line itself.
void SetLogLineWatcher(XQ::LogLineWatcher watcher, void* context, bool fileToo);
