#pragma once
// Lines the platform layer wants logged. The platform sits below the log
// stream, so the foundation installs a sink that forwards them to it.
#include <string>

namespace qvplatform {

using DiagSink = void (*)(int level, const std::string& text);

// Installs the sink (nullptr drops the lines).
void SetDiagSink(DiagSink sink);
// Hands one line to the sink, if any.
void Diag(int level, const std::string& text);

} // namespace qvplatform
