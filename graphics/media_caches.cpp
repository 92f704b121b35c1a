/*
 * Answers requests by name for image archives, sprites and interface pictures from function-local
 * static caches, and wires up the media services at start-up. A sprite request passes through two
 * caches: the decoding one asks the stored-picture one, which finds and reads the file, so both
 * then hold an object for that name. Interface pictures have their own cache, untouched by a
 * change of sprite folder. Cached pointers dangle once ClearMediaCaches has run, while
 * GetImageInto leaves ownership with the caller's slot.
 */
#include "graphics/media_caches.h"

#include <algorithm>
#include <iterator>

#include "foundation/assay.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "foundation/ui/bitmap_button.h"
#include "graphics/chat_display.h"
#include "graphics/image_dc.h"
#include "graphics/screen_check.h"
#include "graphics/sound.h"
#include "graphics/tables/font_table.h"

namespace KZ {

bool CImageManager::Load(const std::string& name, int reportMode, CDIB* dib) {
    // A name in m_missing lowers modes above 2 to 2: with mode 3 the first miss passes 3 and the
    // second passes 2, while mode 1 stays 1.
    const bool shown = m_missing.count(name) != 0;
    const std::string path =
        FindFileReporting(m_folder, name, "CantFindImage", shown ? std::min(reportMode, 2) : reportMode);
    if (path.empty()) {
        if (reportMode >= 3) m_missing.insert(name);
        return false;
    }
    ++m_filesRead;
    if (dib->LoadFile(path)) return true;
    KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("CantLoadImage") << " " << path << "!";
    return false;
}

void CImageManager::Clear() {
    m_missing.clear();
    TDTUManager::Clear();
}

bool CAnimManager::Load(const std::string& name, int reportMode, CDIB* dib) {
    // m_folder is the stored-picture cache here and keeps ownership of source; a null source falls
    // through to the warning below.
    CDIB* source = m_folder.Get(name, reportMode);
    // A sprite that cannot be decoded fails like a missing one, so that no
    // empty picture is ever cached in its place.
    if (source && dib->CopyFrom(source, CSize(), 16) && !dib->IsEmpty()) return true;
    KZ::SLogSentry(2) << MakeWarningKey("CantUncompressSprite") << " " << name << "!";
    return false;
}

bool CImageArkManager::Load(const std::string& name, int reportMode, const S3Strings* names,
                            KZUI::CImageArk* ark) {
    if (names)
        return ark->LoadAll(m_folder, name, reportMode, names->names[0], names->names[1],
                            names->names[2]) != 0;
    return ark->Load(m_folder, name, reportMode);
}

CImageArkManager& ImageArchiveCache() {
    static CImageArkManager cache(kDirImages);
    return cache;
}

CImageManager& SpritePictureCache() {
    static CImageManager cache(kDirBitmaps);
    return cache;
}

CAnimManager& SpriteCache() {
    // Asking for the picture cache first completes it before this one, so it is destroyed later
    // and the held reference stays valid.
    static CAnimManager cache(SpritePictureCache());
    return cache;
}

CImageManager& InterfacePictureCache() {
    static CImageManager cache(kDirBitmaps);
    return cache;
}

void RegisterInterfaceFonts() {
    static const FontDesc kInterfaceFonts[] = {
        {1, -15, 400, 0, 0, nullptr},
        {2, -18, 400, 0, 0, nullptr},
        {3, -24, 400, 0, 0, nullptr},
        {4, -14, 700, 0, 0, nullptr},
    };
    RegisterFonts(1, std::begin(kInterfaceFonts), std::end(kInterfaceFonts));
}

void InitMediaLibrary() {
    // The caches exist before any window asks them for anything.
    ImageArchiveCache();
    // Also makes the sprite picture cache, as its constructor argument.
    SpriteCache();
    InterfacePictureCache();
    SoundCache();
    RegisterInterfaceFonts();
    InstallNullImageLoader();
    KZUI::SetNamedBitmapLoader(&LoadButtonBitmap);
    SStartupServices& services = StartupServices();
    services.checkScreenSize = [](int width, int height) {
        return CheckScreenResolution(SScreenSize{width, height});
    };
    services.playSoundFile = &PlayWaveFile;
    // The chat panes trace when the Debug flag says so, now and whenever
    // the debug flags are read again.
    LoadChatDisplayTraceFlag();
    SetChatDisplayTraceSink(&SetChatDisplayTrace);
}

void ClearMediaCaches() {
    ImageArchiveCache().Clear();
    SpriteCache().Clear();
    SpritePictureCache().Clear();
    SpritePictureCache().SetFolder(kDirBitmaps);
    InterfacePictureCache().Clear();
}

} // namespace KZ

KZUI::CImageArk* GetImageArchive(const std::string& name, int reportMode, const std::string& name0,
                                 const std::string& name1, const std::string& name2) {
    InstallNullImageLoader();
    if (name0.empty() && name1.empty() && name2.empty())
        return KZ::ImageArchiveCache().Get(name, reportMode, nullptr);
    // Lives only for this call: the cache hands the pointer down to Load and does not store it.
    // The lookup uses name alone, so the three names matter only when the archive is loaded.
    const KZ::S3Strings names{{name0, name1, name2}};
    return KZ::ImageArchiveCache().Get(name, reportMode, &names);
}

KZUI::CImageArk* PeekImageArchive(const std::string& name) {
    // The empty entry this may leave for an unknown name counts as a miss in Get, so a later
    // request still loads.
    return KZ::ImageArchiveCache().Peek(name);
}

void SetSpriteFolder(int folderKind) {
    // Names already cached keep their picture from the earlier folder. To switch them too, call
    // ClearMediaCaches first, not afterwards, since it also resets the folder.
    KZ::SpritePictureCache().SetFolder(folderKind);
}

CDIB* GetSprite(const std::string& name, int reportMode) {
    return KZ::SpriteCache().Get(name, reportMode);
}

CDIB* GetImage(const std::string& name, int reportMode) {
    return KZ::InterfacePictureCache().Get(name, reportMode);
}

CDIB* GetImageInto(const std::string& name, int reportMode, std::unique_ptr<CDIB>& slot) {
    // A filled slot is returned as it is, whatever the name; null means the load failed and the
    // slot is still empty.
    return KZ::InterfacePictureCache().GetInto(name, reportMode, nullptr, slot);
}

CFont* GetFont(int fontId) {
    return GetFontById(fontId);
}

QImage LoadButtonBitmap(const std::string& name) {
    const std::string path = FindFile(kDirBitmaps, "buttons\\" + name + ".bmp");
    if (path.empty()) return {};
    CDIB dib;
    if (!dib.LoadFile(path)) return {};
    return DibToQImage(dib);
}
