/*
 * Keeps version details in a table by module name, which starts with two built-in blocks and can
 * be extended or overwritten at run time. One mutex guards the table and the name of the running
 * program's module. It is not recursive, so a function that holds it must not call another that
 * takes it; ProgramTitle leaves the locking to FindVersionBlock.
 */
#include "platform/version_block.h"

#include <map>
#include <mutex>

namespace qvplatform {
namespace {

VersionBlock ClientBlock(const std::string& description, const std::string& internalName) {
    VersionBlock b;
    const std::uint16_t file[4] = {1, 7, 4, 6};
    const std::uint16_t product[4] = {1, 7, 0, 0};
    for (int i = 0; i < 4; ++i) {
        b.fileVersion[i] = file[i];
        b.productVersion[i] = product[i];
    }
    b.translations.push_back({0x0409, 0x04b0});
    // The table's name is the translation pair above in hexadecimal, language first, so the two
    // have to change together.
    b.tables.push_back({"040904b0",
                        {{"CompanyName", "Ombrek"},
                         {"ProductName", "Quorvel"},
                         {"ProductVersion", "1, 7, 0, 0"},
                         {"FileDescription", description},
                         {"FileVersion", "1, 7, 4, 7"},
                         {"InternalName", internalName},
                         {"LegalCopyright", "Copyright (C) Ombrek"},
                         {"PrivateBuild", "1.70.46d"},
                         {"SpecialBuild", "om"}}});
    return b;
}

struct Blocks {
    std::mutex mutex;
    std::map<std::string, VersionBlock> byModule;
    std::string own = "quorvel";
    Blocks() {
        byModule["quorvel"] = ClientBlock("Quorvel", "Quorvel");
        // The deck editor shares the product's names, so both programs use
        // one settings key and one message dictionary.
        byModule["quillmark"] = ClientBlock("Quillmark", "Quillmark");
    }
};

// Built at the first call, which the language makes safe between threads, so it is ready even for
// code that runs before main.
Blocks& TheBlocks() {
    static Blocks b;
    return b;
}

} // namespace

const VersionBlock* FindVersionBlock(const std::string& module) {
    Blocks& b = TheBlocks();
    std::lock_guard<std::mutex> guard(b.mutex);
    // Reads `own` directly, as OwnModule would lock the mutex a second time.
    auto it = b.byModule.find(module.empty() ? b.own : module);
    // A map does not move its entries when others are added, so the pointer outlives the lock.
    // Registering the same module again changes the block it points to.
    return it == b.byModule.end() ? nullptr : &it->second;
}

void RegisterVersionBlock(const std::string& module, VersionBlock block) {
    Blocks& b = TheBlocks();
    std::lock_guard<std::mutex> guard(b.mutex);
    b.byModule[module] = std::move(block);
}

void SetOwnModule(const std::string& module) {
    Blocks& b = TheBlocks();
    std::lock_guard<std::mutex> guard(b.mutex);
    // Only the name changes. Unless a block is registered under it, looking up "" gives null and
    // the program's title is empty.
    b.own = module;
}

std::string OwnModule() {
    Blocks& b = TheBlocks();
    std::lock_guard<std::mutex> guard(b.mutex);
    return b.own;
}

std::string ProgramTitle() {
    const VersionBlock* block = FindVersionBlock("");
    if (!block || block->tables.empty()) return "";
    std::string description, product;
    // Only the first string table counts, and an empty FileDescription is treated like a missing
    // one.
    for (const auto& [name, value] : block->tables.front().strings) {
        if (name == "FileDescription") description = value;
        if (name == "ProductName") product = value;
    }
    return description.empty() ? product : description;
}

} // namespace qvplatform
