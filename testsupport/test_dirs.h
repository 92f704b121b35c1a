#pragma once
// Temporary folders of the running test binary.
#include <filesystem>
#include <string>

namespace qvtest {
// The temporary root that HOME and the XDG folders point into.
const std::filesystem::path& TestRoot();
// A new, empty folder below the root, unique within the run.
std::filesystem::path FreshDir(const std::string& name);
} // namespace qvtest
