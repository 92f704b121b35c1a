#pragma once
// The version blocks compiled into the programs, in place of the version
// resources that name a Windows program. Each module (program) has a block
// with a fixed part, a translation table and string tables addressed by
// language and code page ("040904b0").
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvplatform {

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

struct VersionStringTable {
    std::string langCodePage; // 8 lower-case hexadecimal digits
    std::vector<std::pair<std::string, std::string>> strings;
};

struct VersionBlock {
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};
    std::vector<VersionTranslation> translations;
    std::vector<VersionStringTable> tables;
};

// The block of a module by name; "" names the running program's module.
// Null when the module has none.
const VersionBlock* FindVersionBlock(const std::string& module);
// Adds or replaces a module's block.
void RegisterVersionBlock(const std::string& module, VersionBlock block);
// Names the running program's module ("quorvel" unless a program says
// otherwise before start-up).
void SetOwnModule(const std::string& module);
std::string OwnModule();
// The running program's title for its windows: its block's FileDescription,
// else its ProductName.
std::string ProgramTitle();

} // namespace qvplatform
