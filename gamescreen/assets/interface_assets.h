#pragma once
// The client's pictures and sounds by number (the fixed image and sound-cue
// tables with their slots), the file-name rules built from game values, and
// the thin calls into the image and sound managers that load them.
#include <string>

class CDIB;
class CDirectXSound;

struct SAssetName {
    int id;
    const char* fileName;
};

inline constexpr int kImageCount = 237;
inline constexpr int kLegacyStructureCount = 10;
inline constexpr int kSoundCueCount = 41;

// Record id is its index; record 0 has the empty name.
const SAssetName* ImageTable();
const SAssetName* LegacyStructureImageTable();
const SAssetName* SoundCueTable();

// Images by number: the slot's bitmap, null until loaded (never loads).
CDIB* GetImageById(int id);
// Ids 1 and 2; answers how many failed.
int LoadCardBlankImages();
// Ids 1..20: the card blanks, the six sphere icons (3..8) and the twelve
// house pictures (9..20) the deck editor's tiles show; how many failed.
int LoadDeckEditorImages();
// Ids 1..236; answers how many failed. A loaded slot counts as loaded.
int LoadAllImages();
// Empties every image slot (tests; the bitmaps stay with the image cache).
void ClearImageSlots();

int LegacyStructureImageId(const std::string& name);
int BarImageIdByName(const std::string& name);

CDIB* GetNumberedImage(int base, int n);
CDIB* GetSpellDropMinionImage(int n);
CDIB* GetSpellDropSquareImage(int n);
CDIB* GetFortressMaskImage(int position);
CDIB* GetDigitImage(int digit, int value);
CDIB* GetManaImage(int sphere);
CDIB* GetPhaseSkyImage(int phase, unsigned char down);
CDIB* GetWalkImage(int walkBit, unsigned char high);
// The id GetWalkImage reads; 0 when the bit names no walk.
int WalkImageId(int walkBit, unsigned char high);

// Images by file name, through the interface picture cache.
CDIB* GetInterfaceImage(const std::string& name);
CDIB* LoadImageOfKind(const std::string& name, int mode);
// Loads into the caller's slot when it is null, past the name cache.
CDIB* LoadInterfaceImage(const std::string& name, CDIB*& slot);
CDIB* LoadImageOfKindInto(const std::string& name, int mode, CDIB*& slot);
// Deletes an image that LoadImageOfKindInto loaded; nothing for another.
void ReleaseLooseImage(CDIB* image);

// Relative file names.
std::string NationArtPath(int houseBit);
std::string NationFolder(int houseBit);
std::string NationImageStem(int houseBit);
std::string KeepImagePath(int house, bool mask);
// The house's keep picture (or its mask), or none for a house outside
// 1..12: a player whose house is not known has no picture to ask for.
CDIB* HouseKeepImage(int house, bool mask);
// The keep picture outlined, shown while novices wait there for its player.
std::string LitKeepImagePath(int house);
CDIB* HouseLitKeepImage(int house);
std::string BigCardArtPath(int n);
// The card set's frame picture; a card in no set has the scenario frame.
inline constexpr const char* kScenarioFrameName = "Scenario";
std::string SetArtPath(int card);
std::string FindSetArt(int card);
std::string CardSoundFileName(int n);
std::string MonsterImageStem(int n);
std::string GetNationExtraImagePath(const std::string& name, const std::string& suffix);
std::string DeckImagePath(const std::string& name, const std::string& ext);
std::string FindDeckImage(const std::string& name, const std::string& ext);
std::string InterfaceImagePath(const std::string& name, const std::string& ext);
std::string FindInterfaceImage(const std::string& name, const std::string& ext);
std::string EndgameImagePath(const std::string& name, const std::string& ext);
std::string FindEndgameImage(const std::string& name, const std::string& ext);
std::string LobbyBitmapPath(const std::string& name);
std::string LobbyLinkImagePath(const std::string& name);
std::string DecksFolderFilePath(const std::string& name, const std::string& ext);

// Sounds by number.
CDirectXSound* GetSound(int id, unsigned long createFlags);
bool PlaySoundById(int id, unsigned playFlags, unsigned long createFlags);
bool PlaySoundAlways(int id, unsigned playFlags, unsigned long createFlags);
bool StopSoundById(int id);
int SquareSelectSoundId(int terrain);
void PlaySquareSelectSound(int terrain);
int LoadLobbySounds(void* window);
int LoadGameSounds(void* window);
void ReleaseSounds();
// The sound in a cue slot, null when not loaded (tests).
CDirectXSound* PeekSoundSlot(int id);

// Card data releases its cards' own sounds through this hook (set by the
// card art library), so this library needs no card data.
using CardSoundReleaser = void (*)();
void SetCardSoundReleaser(CardSoundReleaser releaser);

int CompareTextPrefix(const std::string& text, const std::string& other, std::size_t n);
int CompareAllButLast(const std::string& text, const std::string& other);
