#pragma once
// Opening a web address or a file with the desktop's default program (the
// browser for web pages), in place of the shell's "open" verb.
#include <functional>
#include <string>

namespace qvplatform {

// Hands `target` (an http or https address, or a file path) to the
// desktop's opener, without waiting for it. True when the opener was
// started; false when the desktop has none (no browser is set).
bool ShellOpen(const std::string& target);

// Opens a web link found in text from outside: only an http or https
// address goes to the opener; any other scheme is refused (false).
bool OpenWebLink(const std::string& address);

// Replaces the opener (tests, headless runs); an empty function restores
// the desktop's. Answers the previous one.
using ShellOpener = std::function<bool(const std::string&)>;
ShellOpener SetShellOpener(ShellOpener opener);

// What the desktop's opener falls back on when the desktop has no program
// for the target (the program's own page window); none by default.
// Answers the previous one.
ShellOpener SetShellFallback(ShellOpener fallback);

} // namespace qvplatform
