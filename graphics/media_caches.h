#pragma once
// The program's media caches: image archives, sprite pictures as stored,
// sprites decoded to 16 bits, interface pictures (and sounds, in sound.h).
// They are made on first use, before any window, and live until the end of
// the program; the free functions below are the way to them.
#include <memory>
#include <set>
#include <string>

#include "foundation/folders.h"
#include "graphics/dib.h"
#include "graphics/image_arch.h"
#include "graphics/media_cache.h"

class CFont;

namespace KZ {

struct S3Strings {
    std::string names[3];
};

// Pictures of a folder kind.
class CImageManager : public TDTUManager<int, CDIB, void*> {
public:
    explicit CImageManager(int folderKind) : TDTUManager(folderKind) {}
    // A missing file is shown in a box once: a picture asked for at every
    // paint would otherwise open the box again after every OK. Later
    // misses of the name are logged, until Clear.
    bool Load(const std::string& name, int reportMode, CDIB* dib) override;
    void Clear() override;
    void SetFolder(int folderKind) { m_folder = folderKind; }
    // Files read by this cache (tests).
    int FilesRead() const { return m_filesRead; }

private:
    int m_filesRead = 0;
    std::set<std::string> m_missing;
};

// Each name's sprite picture decoded to 16 bits.
class CAnimManager : public TDTUManager<CImageManager&, CDIB, void*> {
public:
    explicit CAnimManager(CImageManager& source) : TDTUManager(source) {}
    bool Load(const std::string& name, int reportMode, CDIB* dib) override;
};

// Image sets: one archive, or three (normal, small, state).
class CImageArkManager : public TDTUManager<int, KZUI::CImageArk, const S3Strings*> {
public:
    explicit CImageArkManager(int folderKind) : TDTUManager(folderKind) {}
    bool Load(const std::string& name, int reportMode, const S3Strings* names,
              KZUI::CImageArk* ark) override;
};

CImageArkManager& ImageArchiveCache();
CImageManager& SpritePictureCache();
CAnimManager& SpriteCache();
CImageManager& InterfacePictureCache();

// The start-up of the media library: the interface fonts 1..4, the null
// image loader, the named-bitmap loader of the bitmap buttons, the screen
// check and the sound-file player of the start-up services.
void InitMediaLibrary();
// Empties the four picture caches and points the sprite pictures back at
// the bitmaps folder, as before the first request.
void ClearMediaCaches();
void RegisterInterfaceFonts();

} // namespace KZ

KZUI::CImageArk* GetImageArchive(const std::string& name, int reportMode,
                                 const std::string& name0 = {}, const std::string& name1 = {},
                                 const std::string& name2 = {});
KZUI::CImageArk* PeekImageArchive(const std::string& name);
void SetSpriteFolder(int folderKind);
CDIB* GetSprite(const std::string& name, int reportMode);
CDIB* GetImage(const std::string& name, int reportMode);
CDIB* GetImageInto(const std::string& name, int reportMode, std::unique_ptr<CDIB>& slot);
CFont* GetFont(int fontId);

// The picture of a bitmap button: "buttons\<name>.bmp" of the bitmaps
// folder, read through CDIB; a null image when there is none.
QImage LoadButtonBitmap(const std::string& name);
