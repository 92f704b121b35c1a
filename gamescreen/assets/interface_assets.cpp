/*
 * Spells the names of the game's picture and sound files and holds the numbered pictures and cues
 * that are loaded. The name tables are fixed, while separate slot tables hold pointers to what the
 * media caches returned. Pictures reach their slots through the preload functions, and
 * GetImageById just reads them; GetSound can also load a cue when it is first wanted. Pictures for
 * a caller's own slot bypass the name cache and belong to a store here until ReleaseLooseImage.
 * Sounds are dropped through ReleaseSounds, which clears the borrowed pointers before the sound
 * system goes.
 */
#include "gamescreen/assets/interface_assets.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "graphics/blit_record.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "model/vocabulary.h"

namespace {

// The names are built once from their patterns into stable storage; the
// table then lists ids and pointers exactly as fixed.
struct STables {
    // Owns the text that images points into, so an STables must not be copied or its names changed
    // once built: the pointers would still lead to the old text.
    std::vector<std::string> names;
    std::array<SAssetName, kImageCount> images{};
    STables();
};

// The order is part of the numbering: sphere s is at s - 1, and GetManaImage counts on it.
const char* const kSpheres[6] = {"order", "strife", "clarity", "mystery", "will", "world"};
const char* const kHouses[12] = {"Making",   "Life",  "Hope",    "Nature",      "Justice", "Body",
                                 "Unmaking", "Death", "Despair", "Abomination", "War",     "Mind"};

STables::STables() {
    // Full size from the start, so names can be set by id in any order. Id 0 is not set and keeps
    // an empty name.
    names.resize(kImageCount);
    // The id is not checked and a second name for an id replaces the first, so the ranges below
    // must neither overlap nor pass kImageCount.
    auto set = [&](int id, std::string name) { names[id] = std::move(name); };
    set(1, "cards\\small_cards\\SmallBlank.bm_");
    set(2, "cards\\small_cards\\blank.bm_");
    // Ids 3 to 8; GetManaImage reaches them as 2 + sphere.
    for (int i = 0; i < 6; ++i) set(3 + i, std::string("mana\\mana-") + kSpheres[i] + ".bmp");
    // Ids 9 to 20, the end of what LoadDeckEditorImages loads.
    for (int i = 0; i < 12; ++i)
        set(9 + i, std::string("deck\\filter\\house-") + kHouses[i] + "-in.bmp");
    set(21, "mana\\digit-space.bmp");
    set(22, "mana\\digit-minus-red.bmp");
    // Black digits are 23 to 32 and red ones 33 to 42, ten apart, as GetDigitImage expects.
    for (int d = 0; d < 10; ++d) {
        set(23 + d, "mana\\" + std::to_string(d) + "-black.bmp");
        set(33 + d, "mana\\" + std::to_string(d) + "-red.bmp");
    }
    // Ids 43 to 48, in sphere order.
    for (int i = 0; i < 6; ++i) set(43 + i, std::string("mana\\mbar-") + kSpheres[i] + ".bmp");
    set(49, "mana\\mbar-black.bmp");
    set(50, "mana\\quantities-blank.bmp");
    set(51, "cards\\cardhi.bmp");
    set(52, "cards\\spellFX.bm_");
    set(53, "cards\\big_cards\\squandered.bm_");
    set(54, "cards\\small_cards\\cardholder.bm_");
    set(55, "cards\\small_cards\\squandered.bm_");
    const char* const minion[8] = {"tile-dim",   "tile-lit",  "star-dim",   "star-lit",
                                   "bar-health", "bar-green", "bar-yellow", "bar-red"};
    // Ids 56 to 63.
    for (int i = 0; i < 8; ++i) set(56 + i, std::string("nations\\minion-") + minion[i] + ".bmp");
    set(64, "nations\\walk_desert_lo.bmp");
    set(65, "nations\\walk_desert_lo.bmp");
    // Two ids for each way of walking, low then high, from 66 to 75. Ids 64 and 65 above share one
    // desert picture, so the pairs stay regular for WalkImageId.
    const char* const walks[5] = {"water", "mountain", "swamp", "fire", "flying"};
    for (int i = 0; i < 5; ++i) {
        set(66 + 2 * i, std::string("nations\\walk_") + walks[i] + "_lo.bmp");
        set(67 + 2 * i, std::string("nations\\walk_") + walks[i] + "_hi.bmp");
    }
    const char* const extra[7] = {"invisible", "sword", "bow", "swing", "shoot", "hit", "miss"};
    // Ids 76 to 82.
    for (int i = 0; i < 7; ++i) set(76 + i, std::string("nations\\extra\\") + extra[i] + ".bmp");
    // The centre comes first: position 0 of GetFortressMaskImage is id 83.
    const char* const masks[5] = {"center", "NE", "NW", "SE", "SW"};
    for (int i = 0; i < 5; ++i)
        set(83 + i, std::string("structrs\\fortress-mask-") + masks[i] + ".bmp");
    set(88, "squares\\interior-plains.bmp");
    set(89, "squares\\outline-select-short.bmp");
    set(90, "squares\\outline-select-tall.bmp");
    set(91, "squares\\outline-canmove.bmp");
    set(92, "groups\\move-forbid.bmp");
    set(93, "groups\\move-question.bmp");
    const char* const sides[4] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i)
        set(94 + i, std::string("intrface\\game\\board") + sides[i] + ".bmp");
    const char* const anims[10] = {"pine",  "mtn",  "desert", "void",   "wtrs",
                                   "swamp", "volc", "ice",    "barren", "lava"};
    // Ids 98 to 107.
    for (int i = 0; i < 10; ++i)
        set(98 + i, std::string("squares\\animate\\ani_") + anims[i] + ".bmp");
    set(108, "squares\\aura-short.bmp");
    set(109, "squares\\aura-tall.bmp");
    // Used for the borders here and again for the group dots at 209 to 211.
    const char* const colours[3] = {"red", "blue", "white"};
    const char* const corners[4] = {"NW", "SW", "NE", "SE"};
    // Four corners for each colour, ids 110 to 121. Colour 1 and corner 2 give 116,
    // "squares\border-NE-blue.bmp".
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            set(110 + 4 * c + k,
                std::string("squares\\border-") + corners[k] + "-" + colours[c] + ".bmp");
    const char* const dirs[4] = {"NE", "NW", "SE", "SW"};
    const char* const arrowColours[2] = {"red", "yellow"};
    // Ids 122 to 137: eight for each arrow number, two for each direction, red before yellow.
    // Number 2, direction 1 and colour 1 give 133, "squares\Arrow_NW2_yellow.bmp".
    for (int n = 1; n <= 2; ++n)
        for (int d = 0; d < 4; ++d)
            for (int c = 0; c < 2; ++c)
                set(122 + 8 * (n - 1) + 2 * d + c, std::string("squares\\Arrow_") + dirs[d] +
                                                       std::to_string(n) + "_" + arrowColours[c] +
                                                       ".bmp");
    const char* const xdirs[4] = {"N", "S", "E", "W"};
    // Ids 138 to 145, again red before yellow.
    for (int d = 0; d < 4; ++d)
        for (int c = 0; c < 2; ++c)
            set(138 + 2 * d + c,
                std::string("squares\\Arrow_X") + xdirs[d] + "2_" + arrowColours[c] + ".bmp");
    set(146, "novices\\note-turns-until.bmp");
    const char* const races[12] = {"Cyclops", "Djinn",  "Dwarf",  "Elf",   "Gargoyle", "Human",
                                   "Imp",     "Keeper", "Misfit", "Satyr", "Shadow",   "Vision"};
    // Ids 147 to 158.
    for (int i = 0; i < 12; ++i) set(147 + i, std::string("novices\\mug-") + races[i] + ".bmp");
    set(159, "novices\\train-class-sword.bmp");
    set(160, "novices\\train-class-arrow.bmp");
    for (int i = 0; i < 6; ++i)
        set(161 + i, std::string("novices\\train-mana-") + kSpheres[i] + ".bmp");
    set(167, "intrface\\game\\billboards.bm_");
    // Strife comes before order here, unlike in kSpheres, so a sphere number cannot index these
    // pairs directly.
    const char* const castleMana[12] = {"vstrife",  "zstrife",  "vorder",   "zorder",
                                        "vclarity", "zclarity", "vmystery", "zmystery",
                                        "vwill",    "zwill",    "vworld",   "zworld"};
    for (int i = 0; i < 12; ++i)
        set(168 + i, std::string("sidebars\\castles\\mana\\") + castleMana[i] + ".bmp");
    set(180, "sidebars\\castles\\FortressBar.bm_");
    set(181, "sidebars\\towns\\TownBar.bm_");
    set(182, "sidebars\\towns\\colony.bm_");
    set(183, "sidebars\\towns\\town.bm_");
    // Ids 184 to 195. With the colony and town bars at 182 and 183 they form the run that
    // BarImageIdByName searches.
    for (int i = 0; i < 12; ++i)
        set(184 + i, std::string("sidebars\\castles\\") + kHouses[i] + ".bm_");
    // Ids 196 to 205, the same ten ids that kLegacy lists under other file names.
    const char* const structures[10] = {
        "town-red-dim",   "town-red-lit",   "town-blue-dim",   "town-blue-lit",   "town-neutral",
        "colony-red-dim", "colony-red-lit", "colony-blue-dim", "colony-blue-lit", "colony-neutral"};
    for (int i = 0; i < 10; ++i) set(196 + i, std::string("structrs\\") + structures[i] + ".bmp");
    set(206, "intrface\\game\\TypeManaDlg.bm_");
    set(207, "intrface\\game\\ManaDlg.bm_");
    set(208, "groups\\transparent.bmp");
    for (int c = 0; c < 3; ++c)
        set(209 + c, std::string("groups\\group-dot-") + colours[c] + ".bmp");
    set(212, "nations\\extra\\NoPro.bmp");
    // Counts from 1, so the minion pictures are 213 to 217 and the square ones 218 to 222; id 212,
    // set just above, is left alone.
    for (int n = 1; n <= 5; ++n) {
        set(212 + n, "targeting\\spelldrop-minion-" + std::to_string(n) + ".bmp");
        set(217 + n, "targeting\\spelldrop-square-" + std::to_string(n) + ".bmp");
    }
    const char* const phases[7] = {"Checksum", "Commence", "Player", "Spells",
                                   "Moves",    "Battles",  "Collect"};
    // An up and a down picture for each phase, ids 223 to 236. Phase 3 down is 230,
    // "intrface\game\Sky_3_Spells_D.bmp".
    for (int p = 0; p < 7; ++p)
        for (int d = 0; d < 2; ++d)
            set(223 + 2 * p + d, "intrface\\game\\Sky_" + std::to_string(p) + "_" + phases[p] +
                                     (d ? "_D.bmp" : "_U.bmp"));
    // Pointers are taken last: assigning to a string afterwards could move its text and leave the
    // pointer dangling.
    for (int id = 0; id < kImageCount; ++id) images[id] = {id, names[id].c_str()};
}

// Built at the first call and kept in place, so pointers into it hold for the rest of the program.
const STables& Tables() {
    static const STables t;
    return t;
}

// Other file names for structure ids 196 to 205, used to turn a name into its id.
const SAssetName kLegacy[kLegacyStructureCount] = {
    {196, "structrs\\town1.bmp"},         {197, "structrs\\town1rec.bmp"},
    {198, "structrs\\town2.bmp"},         {199, "structrs\\town2rec.bmp"},
    {200, "structrs\\town-neutral.bmp"},  {201, "structrs\\ColonyRed.bmp"},
    {202, "structrs\\ColonyRedLit.bmp"},  {203, "structrs\\ColonyBlue.bmp"},
    {204, "structrs\\ColonyBlueLit.bmp"}, {205, "structrs\\Colony.bmp"}};

// A cue's id must equal its index, since LoadCue looks it up by position; entry 0 means no sound.
// The order matters too: the lobby preloads cues 1 to 7 and the game 1 to 19, and the rest load
// when first asked for.
const SAssetName kCues[kSoundCueCount] = {{0, ""},
                                          {1, "bell.wav"},
                                          {2, "move_boink.wav"},
                                          {3, "chat_tata.wav"},
                                          {4, "chat_monkey_chitter.wav"},
                                          {5, "chat_monkey_yeek.wav"},
                                          {6, "chat_dog_bark.wav"},
                                          {7, "chat_cat_yowl.wav"},
                                          {8, "fanfare.wav"},
                                          {9, "select.wav"},
                                          {10, "select_forest.wav"},
                                          {11, "select_mountain.wav"},
                                          {12, "select_swamp.wav"},
                                          {13, "select_volcano.wav"},
                                          {14, "select_water.wav"},
                                          {15, "hand_miss.wav"},
                                          {16, "hand_bounce.wav"},
                                          {17, "hand_hit.wav"},
                                          {18, "arrow_miss.wav"},
                                          {19, "arrow_hit.wav"},
                                          {20, "Abom_eat.wav"},
                                          {21, "Abom_saw.wav"},
                                          {22, "Banshee.wav"},
                                          {23, "Bard_green.wav"},
                                          {24, "Bard_yellow.wav"},
                                          {25, "Bard_red.wav"},
                                          {26, "create_mountain.wav"},
                                          {27, "create_swamp.wav"},
                                          {28, "create_water.wav"},
                                          {29, "flaming_hit.wav"},
                                          {30, "glass_break.wav"},
                                          {31, "move_gatemouth.wav"},
                                          {32, "move_somersault.wav"},
                                          {33, "music_bagpipes.wav"},
                                          {34, "music_drumroll.wav"},
                                          {35, "music_organ.wav"},
                                          {36, "Hop_striders.wav"},
                                          {37, "Hop_firewyrm.wav"},
                                          {38, "Abom_implode.wav"},
                                          {39, "Making_mine.wav"},
                                          {40, "War_shatter.wav"}};

// A null dib means not loaded or failed. The picture is borrowed, so clearing a slot frees
// nothing.
struct SImageSlot {
    std::string fileName;
    CDIB* dib = nullptr;
};
struct SSoundSlot {
    std::string fileName;
    CDirectXSound* sound = nullptr;
};

std::array<SImageSlot, kImageCount>& ImageSlots() {
    static std::array<SImageSlot, kImageCount> table;
    return table;
}
std::array<SSoundSlot, kSoundCueCount>& SoundSlots() {
    static std::array<SSoundSlot, kSoundCueCount> table;
    return table;
}

// Null until SetCardSoundReleaser is called, so ReleaseSounds tests it first.
CardSoundReleaser& Releaser() {
    static CardSoundReleaser r = nullptr;
    return r;
}

// Loads first to last, both included, and answers how many failed. Filled slots are passed over,
// so after ids 1 and 2 a run from 1 to 20 loads just 3 to 20. A failure does not end the run, and
// a later run tries that id again.
int LoadImageRun(int first, int last) {
    int failed = 0;
    for (int id = first; id <= last; ++id) {
        SImageSlot& slot = ImageSlots()[id];
        if (slot.dib) continue;
        CDIB* dib = GetImage(ImageTable()[id].fileName, 3);
        if (!dib) {
            ++failed;
            continue;
        }
        slot.fileName = ImageTable()[id].fileName;
        slot.dib = dib;
    }
    return failed;
}

// Mode and flags count only for the load that fills the slot; a cue already there is kept as it
// is. The id must be in range, as it is not checked here.
bool LoadCue(int id, int mode, unsigned long flags) {
    SSoundSlot& slot = SoundSlots()[id];
    if (slot.sound) return true;
    CDirectXSound* sound = GetSoundByName(kCues[id].fileName, mode, flags);
    if (!sound) return false;
    slot.fileName = kCues[id].fileName;
    slot.sound = sound;
    return true;
}

int PreloadCues(void* window, int last, unsigned long flags) {
    // An open device is kept: opening it again would silence every sound
    // already cached on it.
    if (!HasSoundDevice() && !InitSound(window)) return -1;
    // Counts missing files from 0 up, which leaves -1 to mean that there is no sound device.
    int failed = 0;
    for (int id = 1; id <= last; ++id)
        if (!LoadCue(id, 2, flags)) ++failed;
    return failed;
}

// The first id of the records [first, end) whose name, without its last
// character, equals as many leading characters of name; 0 for none.
int MatchAllButLast(const SAssetName* records, int first, int end, const std::string& name) {
    // Ignoring the last character lets a .bmp name find a .bm_ record and the other way round.
    // Letter case counts, and the first match wins.
    for (int i = first; i < end; ++i)
        if (CompareAllButLast(records[i].fileName, name) == 0) return records[i].id;
    return 0;
}

} // namespace

const SAssetName* ImageTable() {
    return Tables().images.data();
}
const SAssetName* LegacyStructureImageTable() {
    return kLegacy;
}
const SAssetName* SoundCueTable() {
    return kCues;
}

// Looks without loading: null means an id out of range, not loaded yet or failed.
CDIB* GetImageById(int id) {
    if (id < 0 || id >= kImageCount) return nullptr;
    return ImageSlots()[id].dib;
}

// The two blanks from which the small card images are made.
int LoadCardBlankImages() {
    return LoadImageRun(1, 2);
}

int LoadDeckEditorImages() {
    return LoadImageRun(1, 20);
}

// Starts at 1 because id 0 has no file name.
int LoadAllImages() {
    return LoadImageRun(1, kImageCount - 1);
}

// Forgets the pointers without freeing the pictures; a later preload fills the slots again.
void ClearImageSlots() {
    AdvanceMediaEpoch();
    for (SImageSlot& slot : ImageSlots()) slot = {};
}

int LegacyStructureImageId(const std::string& name) {
    return MatchAllButLast(kLegacy, 0, kLegacyStructureCount, name);
}

int BarImageIdByName(const std::string& name) {
    // The end, 196, is not searched. "sidebars\towns\colony.bmp" gives 182, while a name that
    // matches nothing gets the town bar, 183.
    const int id = MatchAllButLast(ImageTable(), 182, 196, name);
    return id ? id : 183;
}

// The bounds keep n within its own run of five: base 213 with n 3 is 215, but n 6 would already be
// a picture of the next run.
CDIB* GetNumberedImage(int base, int n) {
    if (n < 1 || n > 5) return nullptr;
    return GetImageById(base + n - 1);
}
CDIB* GetSpellDropMinionImage(int n) {
    return GetNumberedImage(213, n);
}
CDIB* GetSpellDropSquareImage(int n) {
    return GetNumberedImage(218, n);
}
CDIB* GetFortressMaskImage(int position) {
    if (position < 0 || position > 4) return nullptr;
    return GetImageById(83 + position);
}
// Just the sign of value counts; it picks the colour. Digit 7 with value -7 is id 40, the red 7.
// The digit itself must be 0 to 9, or another picture comes back.
CDIB* GetDigitImage(int digit, int value) {
    return GetImageById(value < 0 ? 33 + digit : 23 + digit);
}
// Spheres count from 1; sphere 0 would give id 2, a blank card.
CDIB* GetManaImage(int sphere) {
    return GetImageById(2 + sphere);
}
// down is added as it is, so it must be 0 or 1, and phase 0 to 6.
CDIB* GetPhaseSkyImage(int phase, unsigned char down) {
    return GetImageById(223 + 2 * phase + down);
}
// The lowest of the six bits decides. walkBit 4 with high 1 finds p = 3 and gives 69,
// "nations\walk_mountain_hi.bmp"; walkBit 6 stops at bit 2 and gives the water pair. With no bit
// set the answer is 0, whose slot the preloads leave empty; leaving early also keeps the loop
// below from running without end.
int WalkImageId(int walkBit, unsigned char high) {
    const unsigned bits = static_cast<unsigned>(walkBit) & 63u;
    if (bits == 0) return 0;
    int p = 1;
    while (!(bits & (1u << (p - 1)))) ++p;
    return 62 + 2 * p + high;
}
CDIB* GetWalkImage(int walkBit, unsigned char high) {
    return GetImageById(WalkImageId(walkBit, high));
}

CDIB* GetInterfaceImage(const std::string& name) {
    return GetImage(name, 3);
}
CDIB* LoadImageOfKind(const std::string& name, int mode) {
    return GetImage(name, mode);
}

namespace {
// Caller-held pictures loaded past the name cache; they live as long as
// the program, like the cache's own.
std::vector<std::unique_ptr<CDIB>>& LooseImages() {
    // Held by pointer, so a picture keeps its address when the vector grows and the callers' slots
    // stay good.
    static std::vector<std::unique_ptr<CDIB>> images;
    return images;
}
} // namespace

// A filled slot is returned without a look at the name, so a caller that wants another picture
// must clear it first. On failure the slot stays null and a later call tries again.
CDIB* LoadImageOfKindInto(const std::string& name, int mode, CDIB*& slot) {
    if (slot) return slot;
    std::unique_ptr<CDIB> owned;
    if (GetImageInto(name, mode, owned) && owned) {
        slot = owned.get();
        LooseImages().push_back(std::move(owned));
    }
    return slot;
}
// Finds the picture by address; a pointer that is not in the store is ignored. The caller must
// null its own slot as well, as ReleaseCardPictures does, or LoadImageOfKindInto would go on
// returning the dead picture.
void ReleaseLooseImage(CDIB* image) {
    auto& loose = LooseImages();
    for (auto it = loose.begin(); it != loose.end(); ++it)
        if (it->get() == image) {
            // Moved on while the picture still exists, in the same order as in ClearImageSlots.
            AdvanceMediaEpoch();
            loose.erase(it);
            return;
        }
}
CDIB* LoadInterfaceImage(const std::string& name, CDIB*& slot) {
    return LoadImageOfKindInto(name, 3, slot);
}

std::string NationArtPath(int houseBit) {
    return "cards\\nations\\" + RaceNameOfHouseBit(houseBit) + ".bm_";
}
std::string NationFolder(int houseBit) {
    return "nations\\" + RaceNameOfHouseBit(houseBit) + "\\";
}
// The race name is both folder and start of the file name; the caller adds the rest.
std::string NationImageStem(int houseBit) {
    return NationFolder(houseBit) + RaceNameOfHouseBit(houseBit);
}
std::string KeepImagePath(int house, bool mask) {
    return "structrs\\keep-" + HouseName(house) + (mask ? "-mask" : "") + ".bmp";
}
// The house is checked here because KeepImagePath passes any number on to HouseName.
CDIB* HouseKeepImage(int house, bool mask) {
    return house >= 1 && house <= 12 ? GetInterfaceImage(KeepImagePath(house, mask)) : nullptr;
}
std::string LitKeepImagePath(int house) {
    return "structrs\\keep-" + HouseName(house) + "-lit.bmp";
}
CDIB* HouseLitKeepImage(int house) {
    return house >= 1 && house <= 12 ? GetInterfaceImage(LitKeepImagePath(house)) : nullptr;
}
std::string BigCardArtPath(int n) {
    return "cards\\big_cards\\" + std::to_string(n) + ".bm_";
}
std::string SetArtPath(int card) {
    // A spell of no card set (the tutorial's scenarios, helpers) is shown
    // on the scenario frame.
    const std::string& set = CardSetNameOfNumber(card);
    return "cards\\big_cards\\" + (set.empty() ? std::string(kScenarioFrameName) : set) + ".jpg";
}
// The Find functions pair with the path functions: one spells the name relative to the bitmaps
// folder, the other looks for it there and gives FindFileReporting a name for the report.
std::string FindSetArt(int card) {
    return FindFileReporting(kDirBitmaps, SetArtPath(card), "CantFindSetArt", 3);
}
std::string CardSoundFileName(int n) {
    return std::to_string(n) + ".wav";
}
// A stem without an extension: 12 gives "monsters\12\12".
std::string MonsterImageStem(int n) {
    return "monsters\\" + std::to_string(n) + "\\" + std::to_string(n);
}
std::string GetNationExtraImagePath(const std::string& name, const std::string& suffix) {
    return "nations\\extra\\" + name + suffix + ".bmp";
}
// The dot is added here, so ext comes without one; DecksFolderFilePath below needs it in ext.
std::string DeckImagePath(const std::string& name, const std::string& ext) {
    return "deck\\" + name + "." + ext;
}
std::string FindDeckImage(const std::string& name, const std::string& ext) {
    return FindFileReporting(kDirBitmaps, DeckImagePath(name, ext), "CantFindUIImage", 3);
}
std::string InterfaceImagePath(const std::string& name, const std::string& ext) {
    return "intrface\\" + name + "." + ext;
}
std::string FindInterfaceImage(const std::string& name, const std::string& ext) {
    return FindFileReporting(kDirBitmaps, InterfaceImagePath(name, ext), "CantFindUIImage", 3);
}
// Goes through InterfaceImagePath, so "win" and "bmp" give "intrface\endgame\win.bmp".
std::string EndgameImagePath(const std::string& name, const std::string& ext) {
    return InterfaceImagePath("endgame\\" + name, ext);
}
std::string FindEndgameImage(const std::string& name, const std::string& ext) {
    return FindFileReporting(kDirBitmaps, EndgameImagePath(name, ext), "CantFindEndImage", 3);
}
std::string LobbyBitmapPath(const std::string& name) {
    return "intrface\\Lobby\\" + name + ".bmp";
}
std::string LobbyLinkImagePath(const std::string& name) {
    return "intrface\\Lobby\\Link\\" + name + ".bm_";
}
std::string DecksFolderFilePath(const std::string& name, const std::string& ext) {
    return GetDir(kDirDecks) + "\\" + name + ext;
}

CDirectXSound* GetSound(int id, unsigned long createFlags) {
    // Id 0 is the ordinary way to ask for silence and is not logged. Without a device even a wrong
    // id returns quietly, as the range is checked afterwards.
    if (id == 0 || !HasSoundDevice()) return nullptr;
    if (id < 0 || id >= kSoundCueCount) {
        KZ::SLogSentry(1) << "GetSound(" << id << "): out of range!";
        return nullptr;
    }
    // The result is not needed: after a failure the slot is still null, and that is what is
    // returned.
    LoadCue(id, 3, createFlags);
    return SoundSlots()[id].sound;
}

bool PlaySoundById(int id, unsigned playFlags, unsigned long createFlags) {
    CDirectXSound* sound = GetSound(id, createFlags);
    return sound && sound->PlayIfEnabled(playFlags, 0);
}

// Calls Play where PlaySoundById calls PlayIfEnabled.
bool PlaySoundAlways(int id, unsigned playFlags, unsigned long createFlags) {
    CDirectXSound* sound = GetSound(id, createFlags);
    return sound && sound->Play(playFlags, 0);
}

bool StopSoundById(int id) {
    CDirectXSound* sound = GetSound(id, 0);
    return sound && sound->Stop();
}

// Terrains 3 and 6 share the mountain sound. Those not listed give 0, which GetSound treats as no
// sound.
int SquareSelectSoundId(int terrain) {
    switch (terrain) {
    case 1:
        return 10;
    case 2:
        return 14;
    case 3:
        return 11;
    case 5:
        return 13;
    case 6:
        return 11;
    case 7:
        return 12;
    default:
        return 0;
    }
}

// Starts the general select sound and then the terrain's own; terrain 4 has just the first.
void PlaySquareSelectSound(int terrain) {
    PlaySoundById(9, 0, 0);
    PlaySoundById(SquareSelectSoundId(terrain), 0, 0);
}

int LoadLobbySounds(void* window) {
    // Cues loaded here keep these flags: LoadGameSounds finds their slots filled and does not load
    // them again with its own.
    return PreloadCues(window, 7, 0x8000);
}

int LoadGameSounds(void* window) {
    return PreloadCues(window, 19, 0);
}

// The order matters: card sounds are freed by the table that owns them and the cue pointers are
// cleared, and then ReleaseSound runs, so no slot is left with a pointer to a released sound.
void ReleaseSounds() {
    if (Releaser()) Releaser()();
    for (SSoundSlot& slot : SoundSlots()) slot.sound = nullptr;
    ReleaseSound();
}

// Unlike GetSound, this neither loads a cue nor needs a device.
CDirectXSound* PeekSoundSlot(int id) {
    if (id < 0 || id >= kSoundCueCount) return nullptr;
    return SoundSlots()[id].sound;
}

// There is room for one releaser: a new one replaces the last, and null turns the call off.
void SetCardSoundReleaser(CardSoundReleaser releaser) {
    Releaser() = releaser;
}

// An n of 0 stands for the whole length of text, which makes this a prefix test: "town" equals
// "townhall", but not the other way round.
int CompareTextPrefix(const std::string& text, const std::string& other, std::size_t n) {
    if (n == 0) n = text.size();
    return std::strncmp(text.c_str(), other.c_str(), n);
}

int CompareAllButLast(const std::string& text, const std::string& other) {
    // Handled apart because size() - 1 would wrap round to a huge length. An empty text equals
    // anything.
    if (text.empty()) return std::strncmp(text.c_str(), other.c_str(), 0);
    return CompareTextPrefix(text, other, text.size() - 1);
}
