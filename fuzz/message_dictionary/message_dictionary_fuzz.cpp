// Any bytes as the message dictionary, in both formats: the line format
// from a stream, the XML form from a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "foundation/message_dictionary.h"
#include "foundation/xmlx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        MessageDictionary lines;
        std::istringstream in(text);
        lines.ReadLines(in);
        for (const auto& [id, message] : lines.Entries()) lines.Lookup(id);
    }
    static const std::string path = "/tmp/qv-dictionary-fuzz-" + std::to_string(getpid()) + ".xml";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::map<std::string, std::string> map;
    try {
        xmlx::LoadXmlMap(path, "//text", "label", map);
    } catch (const xmlx::load_error&) {
    }
    std::remove(path.c_str());
    return 0;
}
