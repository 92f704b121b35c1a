#pragma once
// A polite end on SIGTERM or SIGINT (a desktop's log-out, a host's kill,
// Ctrl-C): the program runs its own close instead of dying mid-write.
#include <functional>

namespace qvplatform {

// From the main thread, before anything (the sound layer among them) puts
// handlers of its own on these signals. Each signal that comes later calls
// `close` from the event loop; the last call's `close` holds.
void CloseOnTerminateRequest(std::function<void()> close);

} // namespace qvplatform
