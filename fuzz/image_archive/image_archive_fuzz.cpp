// Any bytes as an image archive file, read as the programs read one once
// found: a damaged file leaves the slot's archive empty. An archive that
// reads is stored and read again with the same images and entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/archive.h"
#include "graphics/image_arch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/qv-archive-fuzz-" + std::to_string(getpid()) + ".nia";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::unique_ptr<KZUI::CImageArch> slot;
    const bool read = ReadImageArchFile(path, slot);
    std::remove(path.c_str());
    if (!slot) std::abort();
    if (!read) {
        if (!slot->Entries().empty() || slot->ImageList().GetImageCount() != 0) std::abort();
        return 0;
    }
    slot->EnsureSorted();
    for (const auto& entry : slot->Entries()) slot->PositionOf(entry.index);

    XQ::CArchive store;
    slot->Serialize(store);
    KZUI::CImageArch again;
    XQ::CArchive load(store.Buffer());
    try {
        again.Serialize(load);
    } catch (const XQ::CArchiveException&) {
        std::abort();
    }
    if (again.ImageList().GetImageCount() != slot->ImageList().GetImageCount()) std::abort();
    if (again.Entries() != slot->Entries()) std::abort();
    return 0;
}
