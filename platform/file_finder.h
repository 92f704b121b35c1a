#pragma once
// Finding files by the names the program's data use: "\" is a separator
// like "/", and names match without regard to ASCII case, as on the file
// systems those names were written for.
#include <string>
#include <vector>

namespace qvplatform {

// "\" turned into "/".
std::string SlashPath(std::string path);

// The existing file or folder that `path` names, with each part spelled as
// it is on disk ("intrface\Game\X.BMP" -> ".../intrface/game/x.bmp"); empty
// when there is none. A part that exists as written is taken as it is;
// otherwise the first entry in name order that matches it without regard to
// case. Relative paths are taken from the current folder.
std::string ResolvePath(const std::string& path);

// Wildcard match ("*" any run, "?" one character) without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// The entries of `folder` (resolved as above) whose names match `pattern`,
// "." and ".." included when the pattern matches them, in name order.
std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern);

} // namespace qvplatform
