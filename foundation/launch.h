#pragma once
// Starting another program (the deck editor) from the client.
#include <string>
#include <vector>

// Starts the program with its arguments, each passed as it stands (never
// one command line a shell would split), in the client's folder and
// environment, without waiting. False when the process was not created.
bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments,
                   const std::string* standardInput = nullptr);
