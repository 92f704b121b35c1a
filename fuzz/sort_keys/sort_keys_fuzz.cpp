// Any bytes as a sort-key file, read as the deck editor reads one; every
// key read is compiled. Written again (the keys with a tree) and read back,
// the file writes the same bytes a second time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/sort/sort_manager.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the file and writes it to `out` (nothing when no key has a tree).
std::vector<std::string> LoadAndSave(const std::string& in, const std::string& out) {
    SortManager keys(nullptr);
    keys.LoadFile(in);
    std::vector<std::string> names;
    keys.GetNames(names);
    for (const std::string& name : names) keys.GetCompiled(name);
    // A change, so that the file is written.
    keys.StoreTree("", nullptr);
    keys.SaveFile(out);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string base = "/tmp/qv-sortkeys-fuzz-" + std::to_string(getpid());
    const std::string first = base + "-1.nsk", second = base + "-2.nsk", third = base + "-3.nsk";
    {
        std::ofstream out(first, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LoadAndSave(first, second);
    LoadAndSave(second, third);
    const bool same = FileText(second) == FileText(third);
    for (const std::string& path : {first, second, third}) std::remove(path.c_str());
    if (!same) std::abort();
    return 0;
}
