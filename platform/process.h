#pragma once
// Starting other programs and facts about our own.
#include <string>
#include <vector>

namespace qvplatform {

// The running program's full path (symbolic links resolved), or empty.
std::string ExecutablePath();

// Starts `program` with `args` (argv[1..]), without waiting for it. With
// `stdinText`, the child's standard input is a pipe that receives the text
// and is then closed; nothing of it appears on the command line. Returns the
// process id, or -1 with `error` set to the errno value.
long SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string* stdinText = nullptr, int* error = nullptr);

// Waits for a child started by SpawnProcess. Returns its exit code, 128 +
// signal number when it was killed, or -1 when it did not end within
// `timeoutMs` (negative: without limit) or is not our child.
int WaitProcess(long pid, int timeoutMs = -1);

} // namespace qvplatform
