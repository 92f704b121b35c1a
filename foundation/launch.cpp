/*
 * Hands the start to the platform layer and turns a negative process id into a level 2 log line
 * with the errno and a false result.
 */
#include "foundation/launch.h"

#include "foundation/logstream.h"
#include "platform/process.h"

bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments,
                   const std::string* standardInput) {
    int err = 0;
    const long pid = qvplatform::SpawnProcess(programPath, arguments, standardInput, &err);
    if (pid < 0) {
        Log(2) << "LaunchProgram: cannot start " << programPath << " (errno " << err << ")"
               << std::endl;
        return false;
    }
    return true;
}
