/*
 * Translates between the codes, bit masks, letters and display names used for cards, mana, houses,
 * terrains, events and similar game terms. The data sits in fixed tables whose position is the
 * code, sometimes shifted by one for a leading entry, and small functions read them in either
 * direction. Lookups by index answer an unknown code with an empty string or a neutral value,
 * while searches by name answer one past their last index, which the index lookups in turn treat
 * as unknown. String tables are built on first use inside functions, so they do not depend on
 * start-up order. The only state that changes is the set of card set switches, shared by the whole
 * process.
 */
#include "model/vocabulary.h"

#include <bit>
#include <map>
#include <vector>

namespace {

// Every table answers this for an index it does not hold.
const std::string& Empty() {
    // The lookups return references, so the empty answer has to be an object that outlives the
    // call.
    static const std::string empty;
    return empty;
}

template <std::size_t N> const std::string& At(const std::array<std::string, N>& table, int index) {
    // The sign is tested before the cast, since a negative index would otherwise turn into a huge
    // unsigned one.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return Empty();
    return table[static_cast<std::size_t>(index)];
}

// First index in [from, to] whose entry equals the name; `to + 1` otherwise.
template <std::size_t N>
int Search(const std::array<std::string, N>& table, const std::string& name, int from, int to) {
    // The bounds are not checked against the table, so callers must keep `to` below its size. The
    // comparison is exact, including upper and lower case.
    for (int i = from; i <= to; ++i)
        if (table[static_cast<std::size_t>(i)] == name) return i;
    return to + 1;
}

// Scans up to the terminating zero, so the letter strings need no separate length. Starting past 0
// hides the leading placeholder letter from the search.
int SearchLetter(const char* letters, char letter, int from, int notFound) {
    for (int i = from; letters[i] != '\0'; ++i)
        if (letters[i] == letter) return i;
    return notFound;
}

int LowestBitPosition(unsigned mask) {
    // Positions count from 1, leaving 0 for an empty mask: 8 gives 4, and 6, with two bits set,
    // gives 2 for its lower bit.
    return mask == 0 ? 0 : std::countr_zero(mask) + 1;
}

// --- Spell kinds
const char kSpellKindLetters[] = "nsmach";
const std::array<std::string, 6>& SpellKindNames() {
    static const std::array<std::string, 6> t = {"",           "Summoning",   "Manifestation",
                                                 "Alteration", "Conjuration", "Hero"};
    return t;
}

// --- Target kinds
const char kTargetKindLetters[] = "nroROqtsgmM";
// The last two entries are unions of earlier ones: 3 is 1 | 2, and 12 is 4 | 8. Index, mask,
// letter and name tables must keep the same order.
const int kTargetKindMasks[11] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 3, 12};
const std::array<std::string, 11>& TargetKindNames() {
    static const std::array<std::string, 11> t = {
        "",        "Recruit",   "Monster", "Recruit Group", "Monster Group", "Square",
        "Terrain", "Structure", "World",   "Minion",        "Group"};
    return t;
}

// --- Mana kinds
const char kManaLetters[] = "noscmida";
// Indexes 1 to 6 hold one bit each and index 7 holds all six, 63.
const int kManaMasks[8] = {0, 1, 2, 4, 8, 16, 32, 63};
// Looked up by index but holding masks. The six kinds form three pairs, 1 with 2, 4 with 8 and 16
// with 32, and none is the opposite of any.
const int kManaOpposites[8] = {63, 2, 1, 8, 4, 32, 16, 0};
// The forward and back tables undo each other: forward takes 3 to 5, and back takes 5 to 3. Index
// 4 stays where it is in both, so a change to one table needs the matching change in the other.
const int kManaForward[7] = {0, 2, 6, 5, 4, 1, 3};
const int kManaBack[7] = {0, 5, 1, 6, 4, 3, 2};
const std::array<std::string, 8>& ManaNames() {
    static const std::array<std::string, 8> t = {"no_mana", "order", "strife", "clarity",
                                                 "mystery", "will",  "world",  "any_mana"};
    return t;
}
// The same order as the lower-case names. Searches are case-sensitive, so a name has to be looked
// up in the table it came from.
const std::array<std::string, 8>& ManaDisplayNames() {
    static const std::array<std::string, 8> t = {"No_mana", "Order", "Strife", "Clarity",
                                                 "Mystery", "Will",  "World",  "Any_mana"};
    return t;
}

// --- Houses
const char kHouseLetters[] = "-mlhnjbudpawi";
// The bits do not follow the house order: house 1 has bit 4 and house 12 has bit 2. Converting
// needs this table, not a shift by the house number.
const int kHouseBits[13] = {0, 4, 8, 2048, 512, 16, 1, 256, 128, 1024, 64, 32, 2};
// Mana masks, with the leading sphere first. Each of the six spheres leads exactly two houses and
// comes second in exactly two, and HousesLedBy and HouseAffinityOrder rely on this.
const std::pair<int, int> kHouseSpheres[13] = {{0, 0},  {1, 16}, {4, 32}, {4, 1},  {32, 1},
                                               {1, 8},  {32, 8}, {2, 32}, {8, 16}, {8, 2},
                                               {16, 2}, {2, 4},  {16, 4}};
const std::array<std::string, 13>& HouseNames() {
    static const std::array<std::string, 13> t = {
        "",         "Making", "Life",    "Hope",        "Nature", "Justice", "Body",
        "Unmaking", "Death",  "Despair", "Abomination", "War",    "Mind"};
    return t;
}
const std::array<std::string, 13>& RaceNames() {
    static const std::array<std::string, 13> t = {
        "None",   "Dwarf",  "Elf",    "Vision", "Satyr", "Gargoyle", "Cyclops",
        "Misfit", "Keeper", "Shadow", "Imp",    "Human", "Djinn"};
    return t;
}

// The flavour paragraph of each house; the heading is built from the tables.
const char* const kHouseFlavour[13] = {
    "",
    "The dwarves of Making hold that nothing is truly yours until you have built it twice. "
    "Their forges never cool, their halls are cut from the mountain's heart, and their "
    "mages bind order into iron and will into stone.",
    "The elves of Life tend the living world as a gardener tends a hedge: patiently, "
    "sparingly, and with a sharp blade hidden in the leaves. Their archers strike first "
    "from the green shade and are gone before the answer.",
    "The seers of Hope walk where others see only water, for their eyes are fixed on the "
    "far shore. They heal, they warn, they promise; and a promise kept by a whole people "
    "is a wall that no army has ever yet broken.",
    "The satyrs of Nature dance at the edge of the wild and call it home. Their pipes wake "
    "the roots, their hunters run with the beasts, and no border drawn by a mage survives "
    "a season of their laughter and their bows.",
    "The gargoyles of Justice keep watch from cold heights and forget nothing. Every debt "
    "is written, every wrong is weighed, and when judgement falls it falls in stone, "
    "slowly, without anger and without mercy.",
    "The cyclopes of Body trust the arm, the heart and the hammer. They grow strong on "
    "hard ground and stronger in battle, and their shamans teach that a wound endured is "
    "a lesson the flesh will never need again.",
    "The misfits of Unmaking were cast out of every other house and made a nation of it. "
    "They pull apart what others build to see how it worked, and what they cannot "
    "understand they break, cheerfully, with both hands.",
    "The keepers of Death guard the long road that every creature walks at last. They do "
    "not hurry the dying, but neither do they let the fallen rest when a battle is still "
    "to be won; their ranks grow with every war.",
    "The shadows of Despair move unseen between the mountains and the dark. They feed on "
    "fear and doubt, whisper to the weary, and when an enemy army finally turns to run "
    "it finds their blades already waiting behind it.",
    "The imps of Abomination breed fast, bite hard and burn whatever they touch. Their "
    "mages twist flesh and fire into shapes that should not live, and every one of those "
    "shapes is hungry and eager to be loosed.",
    "The humans of War are few in magic and many in steel. Drill, discipline and a clear "
    "eye win their battles; their captains read a field as a scholar reads a page, and "
    "they strike hardest in the second round of a fight.",
    "The djinn of Mind dwell among winds and thoughts, and the sea bears them like a road. "
    "Their mages bend perception and memory until an enemy forgets why it came, or "
    "remembers clearly a battle it has not yet fought.",
};

std::array<std::string, 13> BuildHouseDescriptions() {
    std::array<std::string, 13> t;
    // Entry 0 stays empty. For house 1 the heading reads "House of Making (Order/Will)", from the
    // masks 1 and 16.
    for (int h = 1; h <= 12; ++h) {
        auto [first, second] = kHouseSpheres[h];
        t[h] = "House of " + HouseNames()[h] + " (" + ManaName(first) + "/" + ManaName(second) +
               ")\r\n" + kHouseFlavour[h];
    }
    return t;
}

// --- Unit classes
const std::array<std::string, 9>& UnitClassNames() {
    // The position is the class code, so codes 5 and 6 keep their place with a hexadecimal
    // spelling for a name.
    static const std::array<std::string, 9> t = {"none", "swordsman", "archer", "ziggy", "monster",
                                                 "0x05", "0x06",      "any",    "novice"};
    return t;
}

// --- Events
const std::array<std::string, 87>& EventNames() {
    // The position of a name is its event code, so inserting one shifts every later code.
    // WalkAlterationEvent returns fixed numbers that must stay in line with this table.
    static const std::array<std::string, 87> t = {
        "",
        "ON_COMMENCE_PHASE",
        "ON_POST_COMMENCE_PHASE",
        "ON_DRAW_CARD",
        "ON_STRUCTURE_ADD_NOVICE",
        "ON_STRUCTURE_CREATE_MANA",
        "ON_CREATE_RECRUIT",
        "ON_UNCREATE_RECRUIT",
        "ON_PLAN_RECRUIT_JOIN_GROUP",
        "ON_ALLOW_DISCARD",
        "ON_ALLOW_ENCHANT",
        "ON_PRE_SPELL_PHASE",
        "ON_ENCHANT",
        "ON_SUMMONING",
        "ON_POST_ENCHANT",
        "ON_POST_SQUANDER",
        "ON_PRE_MOVE_PHASE",
        "ON_PLAN_EXIT",
        "ON_PLAN_MOVE",
        "ON_PLAN_ENTER",
        "ON_EXIT",
        "ON_MOVE",
        "ON_ENTER",
        "ON_POST_MOVE",
        "ON_REMOVE_GROUP_FROM_GAME",
        "ON_PRE_COMBAT_PHASE",
        "ON_CREATE_BATTLE",
        "ON_BEGIN_COMBAT",
        "ON_NEW_COMBAT_ROUND",
        "ON_END_COMBAT",
        "ON_WIN_BATTLE",
        "ON_POST_COMBAT",
        "ON_ALL_COMBAT_OVER",
        "ON_ENSURE_VICTIM",
        "ON_ATTACK_WILL_HIT",
        "ON_ATTACKED_WOULD_HIT",
        "ON_TARGETING_ENEMY",
        "ON_STRIKE_ENEMY",
        "ON_DEAL_DAMAGE",
        "ON_KILL",
        "ON_HIT_BY_ENEMY",
        "ON_TAKE_DAMAGE",
        "ON_POST_TOOK_DAMAGE",
        "ON_DYING",
        "ON_DIES",
        "ON_REMOVE_MINION_FROM_GAME",
        "ON_STRUCTURE_CAPTURE",
        "ON_STRUCTURE_CHANGE_OWNER",
        "ON_HOP_OFF_BOARD",
        "ON_HOP_ON_BOARD",
        "ON_KILL_ANIMATED_EFFECT",
        "ALTER_MELEE_WEAPON_DAMAGE",
        "ALTER_MISSILE_WEAPON_DAMAGE",
        "ALTER_MAX_HP",
        "ALTER_ARMOR_POINTS",
        "ALTER_ATTACKS_PER_TURN",
        "ALTER_LEVEL",
        "ALTER_TYPE",
        "ALTER_WEAPON_FLAVOR",
        "ALTER_VISIBILITY",
        "ALTER_NATURAL_HEALING",
        "ALTER_DAMAGE_TAKEN",
        "ALTER_OWNER",
        "ALTER_BOT",
        "ALTER_MOVE_DESCRIPT",
        "ALTER_TARGET_ALGORITHM",
        "ALTER_PRIORITY_ALGORITHM",
        "ALTER_DESERTWALK",
        "ALTER_SWIMMING",
        "ALTER_CLIMBING",
        "ALTER_SWAMPWALK",
        "ALTER_FLAMEWALK",
        "ALTER_FLYING",
        "ALTER_RECRUIT_TILE",
        "ALTER_RECRUIT_INSPECTION_CARD_ID",
        "ALTER_GROUP_BMP_STRING",
        "ALTER_MANA",
        "ALTER_BASIC_STRUCTURE_MANA",
        "ALTER_MANA2",
        "ALTER_SPELL_COST",
        "ALTER_NOVICE_PERIOD",
        "ALTER_NOVICE_UNTIL",
        "ALTER_NOVICE_QUANTITY",
        "ALTER_NOVICE_NATION",
        "ALTER_EDGE_PLAYER",
        "ALTER_SCENARIO_STRING",
        "ALTER_LABEL_STRING",
    };
    return t;
}

// --- Terrains (stored from "none" on: kind k is entry k + 1)
const char kTerrainSymbols[] = ".&~^=>*$@!+%,";
// One distinct bit per terrain kind, indexed by the kind without the shift the names use. Kinds 8
// and 9, the whirlpool and the globe, have no bit.
const int kTerrainFilterBits[13] = {512,  2048, 262144, 16384, 32768, 131072, 524288,
                                    8192, 0,    0,      4096,  65536, 1024};
const std::array<std::string, 14>& TerrainNames() {
    static const std::array<std::string, 14> t = {
        "none", "Plains", "Forest",    "Water", "Mountain", "Desert", "Volcano",
        "Void", "Swamp",  "Whirlpool", "Globe", "Ice",      "Lava",   "Barren"};
    return t;
}

// --- Realms (descriptions stored with an empty leading entry)
const std::array<std::string, 8>& RealmDescriptions() {
    // Realm r is entry r + 1. Realm 4 has an empty text, which reads the same as an unknown realm.
    static const std::array<std::string, 8> t = {
        "",
        "A pleasant grassland with stands of forest and sparkling lakes. Has 5 towns.",
        "A time-out realm for unruly players. Only unranked games are permitted here. Has 5 "
        "towns.",
        "A realm of ice and volcanoes. Has 4 to 6 towns.",
        "An inhospitable realm of barren land, desert, lava, and deadly Voids.  Has 4 to 6 "
        "towns.",
        "",
        "Dappled sunlight plays among the mighty oaks. Has 4 to 6 towns.",
        "Grass or jungle, fire or ice -- Leave it all to a roll of the dice. Has 4 to 6 towns.",
    };
    return t;
}
// Indexed by the realm itself, unlike the descriptions.
const int kRealmArtCards[8] = {86, 420, 454, 92, 9, 89, 419, 0};

// --- Card sets
struct CardSetRange {
    int first, last;
    bool on;
};
// Set 0 spans 4 to 713 and encloses the ranges of sets 1 to 3, so a card number may fit two rows.
// CardSetOfNumber settles this by searching from the last row.
const CardSetRange kCardSetRanges[6] = {{4, 713, true},   {400, 460, true}, {501, 587, true},
                                        {600, 666, true}, {801, 928, true}, {1000, 1096, false}};
const CardSetCredit kCardSetCredits[6] = {
    {{136, 120, 71}, {0, 0, 0}},      {{241, 0, 23}, {0, 0, 0}},
    {{57, 0, 0}, {190, 0, 0}},        {{202, 204, 216}, {0, 0, 0}},
    {{47, 49, 136}, {246, 251, 255}}, {{24, 24, 192}, {115, 222, 33}}};
// The initials must stay distinct, because CardSetFromLetter knows a set by its first letter
// alone.
const std::array<std::string, 6>& CardSetNames() {
    static const std::array<std::string, 6> t = {"Ambervale",  "Cindermarch", "Duskmere",
                                                 "Emberlight", "Frostvale",   "Gildmoor"};
    return t;
}
std::array<bool, 6>& LiveSwitches() {
    // The starting values repeat the `on` column of kCardSetRanges and have to be kept equal to it
    // by hand. The array is returned by reference, so writes through it are seen by later callers.
    static std::array<bool, 6> live = {true, true, true, true, true, false};
    return live;
}

// --- Rarities (stored with an empty leading entry)
const std::array<std::string, 8>& RarityNames() {
    // Code c is entry c + 1, so code 0 is "Common" and code -1 yields the empty name.
    static const std::array<std::string, 8> t = {
        "", "Common", "Uncommon", "Rare", "Very Rare", "Glimmer", "Beta Reward", "Out of Print"};
    return t;
}

// --- Small word tables
const std::array<std::string, 3>& PlayerColours() {
    static const std::array<std::string, 3> t = {"Red", "Blue", "Neutral"};
    return t;
}
const std::array<std::string, 10>& SummaryCategories() {
    static const std::array<std::string, 10> t = {
        "Terse",  "Rindex",    "Terrain",       "Square spells", "Structures",
        "Groups", "Minion HP", "Minion spells", "Mana",          "Novices"};
    return t;
}
const std::array<std::string, 9>& GroupStates() {
    static const std::array<std::string, 9> t = {"empty",   "alone",     "joined",
                                                 "leaped",  "removed",   "pending",
                                                 "bounced", "slid away", "leaped and slid"};
    return t;
}
const std::array<std::string, 2>& MoveKinds() {
    static const std::array<std::string, 2> t = {"walk", "attack"};
    return t;
}
const std::array<std::string, 2>& Directions() {
    static const std::array<std::string, 2> t = {"up", "down"};
    return t;
}
const std::array<std::string, 3>& Judgements() {
    static const std::array<std::string, 3> t = {"great", "bad", "worse"};
    return t;
}

// --- Artists. Entry 2 stands for the house studio, whose work carries no
// credit line.
const std::array<std::string, 19>& ArtistNames() {
    static const std::array<std::string, 19> t = {
        "",
        "Mara Quillon",
        "Ombrek Studio",
        "Tobias Venn",
        "Ilse Harrowgate",
        "Dario Flint",
        "Sela Moravic",
        "Piet Oakenshaw",
        "Lena Kestrel",
        "Rufus Albrecht",
        "Nadia Sorrel",
        "Jonas Wreath",
        "Aurelie Dusk",
        "Bram Hollister",
        "Cato Minsky",
        "Edda Lowry",
        "Felix Ashby",
        "Greta Tamsin",
        "Hugo Marchbank",
    };
    return t;
}
const std::map<int, int>& CardArtists() {
    static const std::map<int, int> m = {
        {4, 13},   {5, 4},     {6, 12},   {7, 3},     {8, 11},   {9, 1},    {10, 10},  {11, 18},
        {12, 9},   {13, 17},   {14, 8},   {15, 16},   {16, 7},   {17, 15},  {18, 6},   {19, 14},
        {20, 5},   {32, 5},    {39, 4},   {40, 12},   {41, 3},   {59, 11},  {60, 1},   {64, 14},
        {67, 1},   {68, 10},   {69, 18},  {71, 16},   {80, 12},  {86, 4},   {89, 9},   {92, 14},
        {109, 15}, {130, 10},  {177, 17}, {223, 17},  {276, 15}, {312, 13}, {313, 4},  {317, 16},
        {318, 7},  {321, 12},  {324, 17}, {325, 8},   {327, 6},  {401, 15}, {417, 9},  {419, 7},
        {420, 15}, {428, 4},   {431, 9},  {435, 4},   {437, 1},  {439, 17}, {441, 15}, {444, 3},
        {447, 8},  {449, 6},   {451, 4},  {454, 9},   {461, 8},  {471, 11}, {501, 18}, {502, 9},
        {508, 18}, {509, 9},   {515, 18}, {516, 9},   {522, 18}, {523, 9},  {529, 18}, {530, 9},
        {536, 18}, {537, 9},   {543, 18}, {544, 9},   {550, 18}, {551, 9},  {565, 6},  {566, 14},
        {572, 6},  {573, 14},  {579, 6},  {580, 14},  {602, 16}, {606, 11}, {615, 7},  {676, 10},
        {704, 3},  {805, 14},  {810, 16}, {813, 4},   {836, 13}, {876, 5},  {902, 18}, {905, 6},
        {919, 3},  {1008, 15}, {1026, 6}, {1041, 10},
    };
    return m;
}

// --- Area offsets
const BoardOffset kAreaOffsets[13] = {{0, 0}, {0, -1}, {-1, 0},  {1, 0},  {0, 1},  {0, -2}, {-2, 0},
                                      {2, 0}, {0, 2},  {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// Runs parallel to kAreaOffsets. Straight offsets of one or two steps share a facing, and each
// diagonal takes one of its two neighbouring sides: (-1, -1) gets 0 like (0, -1), and (1, -1) gets
// 1 like (1, 0). The centre has none, hence -1.
const int kAreaFacings[13] = {-1, 0, 3, 1, 2, 0, 3, 1, 2, 0, 1, 3, 2};

} // namespace

// --- Spell kinds

const std::string& SpellKindName(int kind) {
    return At(SpellKindNames(), kind);
}
int SpellKindFromName(const std::string& name) {
    // The search starts at 1, so the empty name is not matched and gives 6, as any unknown name
    // does.
    return Search(SpellKindNames(), name, 1, 5);
}
char SpellKindLetter(int kind) {
    return kind >= 0 && kind <= 5 ? kSpellKindLetters[kind] : 'n';
}
int SpellKindFromLetter(char letter) {
    // An unknown letter gives 0, the same as 'n', so the caller cannot tell the two apart.
    return SearchLetter(kSpellKindLetters, letter, 0, 0);
}

// --- Target kinds

int TargetKindIndex(int mask) {
    // The two unions must be caught before the bit search, which would see only their lowest bit
    // and report 3 as index 1 and 12 as index 3.
    if (mask == 3) return 9;
    if (mask == 12) return 10;
    return LowestBitPosition(static_cast<unsigned>(mask));
}
int TargetKindMaskByIndex(int index) {
    return index >= 0 && index <= 10 ? kTargetKindMasks[index] : 0;
}
const std::string& TargetKindNameByIndex(int index) {
    return At(TargetKindNames(), index);
}
const std::string& TargetKindName(int mask) {
    return TargetKindNameByIndex(TargetKindIndex(mask));
}
int TargetKindIndexFromName(const std::string& name) {
    return Search(TargetKindNames(), name, 1, 10);
}
int TargetKindFromName(const std::string& name) {
    // An unknown name comes back as index 11, which the mask lookup turns into 0.
    return TargetKindMaskByIndex(TargetKindIndexFromName(name));
}
char TargetKindLetter(int mask) {
    int i = TargetKindIndex(mask);
    // The check is needed because a mask with a high bit can give an index past the table: 2048
    // gives 12 and so 'n'.
    return i >= 0 && i <= 10 ? kTargetKindLetters[i] : 'n';
}
int TargetKindFromLetter(char letter) {
    return TargetKindMaskByIndex(SearchLetter(kTargetKindLetters, letter, 0, 0));
}

// --- Mana kinds

const std::string& ManaNameByIndex(int index) {
    return At(ManaNames(), index);
}
int ManaIndexFromName(const std::string& name) {
    return Search(ManaNames(), name, 0, 7);
}
int ManaIndexFromMask(int mask) {
    // The full mask is tested first because it has more than one bit. Other mixtures count as no
    // mana: 5 is 1 | 4 and gives 0. The result lies within 0 to 7, which lets ManaName, ManaLetter
    // and OppositeMana index their tables without a check.
    if (mask == 63) return 7;
    if (mask > 0 && mask < 63 && std::has_single_bit(static_cast<unsigned>(mask)))
        return LowestBitPosition(static_cast<unsigned>(mask));
    return 0;
}
int ManaMaskByIndex(int index) {
    return index >= 0 && index <= 7 ? kManaMasks[index] : 0;
}
const std::string& ManaName(int mask) {
    return ManaDisplayNames()[ManaIndexFromMask(mask)];
}
int ManaFromName(const std::string& name) {
    // Searches the capitalised names and returns a mask, whereas ManaIndexFromName searches the
    // lower-case ones and returns an index. An unknown name becomes index 8 and then mask 0.
    return ManaMaskByIndex(Search(ManaDisplayNames(), name, 0, 7));
}
char ManaLetter(int mask) {
    return kManaLetters[ManaIndexFromMask(mask)];
}
int ManaFromLetter(char letter) {
    // The not-found value 8 lies outside the mask table, so an unknown letter gives 0, as 'n'
    // does.
    return ManaMaskByIndex(SearchLetter(kManaLetters, letter, 0, 8));
}
int OppositeMana(int mask) {
    // Mask 4 has index 3 and gives 8. A mixture such as 5 is treated as no mana and therefore
    // gives 63.
    return kManaOpposites[ManaIndexFromMask(mask)];
}
int ManaOrderForward(int index) {
    return index >= 0 && index <= 6 ? kManaForward[index] : 0;
}
int ManaOrderBack(int index) {
    return index >= 0 && index <= 6 ? kManaBack[index] : 0;
}

// --- Houses

std::pair<int, int> HouseManaPair(int house) {
    return house >= 0 && house <= 12 ? kHouseSpheres[house] : std::pair<int, int>{0, 0};
}
int HouseManaMask(int house) {
    auto [a, b] = HouseManaPair(house);
    // House 1 has the spheres 1 and 16, so its mask is 17.
    return a | b;
}
int HouseBitFromIndex(int house) {
    return house >= 0 && house <= 12 ? kHouseBits[house] : 0;
}
int HouseIndexFromBit(int bit) {
    // Entry 0 of the table is also 0, but the loop starts at 1. A value with several bits, such as
    // 12, matches no single house and gives 0 as well.
    if (bit == 0) return 0;
    for (int h = 1; h <= 12; ++h)
        if (kHouseBits[h] == bit) return h;
    return 0;
}
const std::string& HouseName(int house) {
    return At(HouseNames(), house);
}
const std::string& HouseNameOfBit(int bit) {
    int h = HouseIndexFromBit(bit);
    // House 0 is answered with the empty string, while RaceNameOfHouseBit answers it with the word
    // "None".
    return h == 0 ? Empty() : HouseNames()[h];
}
int HouseIndexFromName(const std::string& name) {
    return Search(HouseNames(), name, 1, 12);
}
char HouseLetter(int house) {
    return house >= 0 && house <= 12 ? kHouseLetters[house] : '-';
}
int HouseIndexFromLetter(char letter) {
    // Starting at 1 skips the '-' placeholder, so '-' and unknown letters both give 13, which
    // HouseLetter turns back into '-'.
    return SearchLetter(kHouseLetters, letter, 1, 13);
}
const std::string& HouseDescription(int house) {
    // Built once, on the first call, from the name, mana and flavour tables; later calls return
    // references into the same array.
    static const std::array<std::string, 13> t = BuildHouseDescriptions();
    return At(t, house);
}
const std::string& RaceName(int house) {
    return At(RaceNames(), house);
}
const std::string& RaceNameOfHouseBit(int bit) {
    int h = HouseIndexFromBit(bit);
    return RaceNames()[h]; // house 0 is "None"
}
int HouseBitFromRaceName(const std::string& race) {
    int h = Search(RaceNames(), race, 1, 12);
    // An unknown race gives 13, one past the end of kHouseBits, so the test has to come before the
    // lookup.
    return h <= 12 ? kHouseBits[h] : 0;
}
const std::string& HouseAbilityText(int houseBits) {
    struct Group {
        int bits;
        std::string text;
    };
    // The groups share no bit: 224 is 32 | 64 | 128, 520 is 8 | 512, 2050 is 2 | 2048 and 1028 is
    // 4 | 1024. Bits 1, 16 and 256 belong to no group and get the empty text.
    static const std::vector<Group> groups = {
        {224, "+1 Hand damage in combat round 2"},
        {520, "+1 Missile damage in combat round 1"},
        {2050, "Waterwalk"},
        {1028, "Mountainwalk"},
    };
    // Only the first matching group answers when several houses are given: 12 holds bits 4 and 8
    // and returns the missile text, because 520 stands before 1028.
    for (const Group& g : groups)
        if (g.bits & houseBits) return g.text;
    return Empty();
}
std::pair<int, int> HousesLedBy(int sphereMask) {
    std::pair<int, int> led{0, 0};
    for (int h = 1; h <= 12; ++h) {
        // Only the leading sphere is compared, so the two houses come out in ascending order:
        // sphere 4 gives 2 and 3. A mask that leads no house, including 0, leaves both at 0.
        if (kHouseSpheres[h].first != sphereMask) continue;
        if (led.first == 0) {
            led.first = h;
        } else {
            led.second = h;
            break;
        }
    }
    return led;
}
int SisterHouse(int house) {
    // Houses 2 and 3 are both led by sphere 4, so each returns the other. An index outside 1 to 12
    // gives 0.
    auto [a, b] = HousesLedBy(HouseManaPair(house).first);
    return a == house ? b : a;
}
std::pair<int, int> HousesLedBySecondSphere(int house) {
    // House 1 has 16 as its second sphere, and 16 leads houses 10 and 12.
    return HousesLedBy(HouseManaPair(house).second);
}
std::array<int, 12> HouseAffinityOrder(int house) {
    std::array<int, 12> order{};
    // An unknown house has no relations to sort by, so it gets the plain order 1 to 12.
    if (house < 1 || house > 12) {
        for (int i = 0; i < 12; ++i) order[i] = i + 1;
        return order;
    }
    auto [c, d] = HousesLedBySecondSphere(house);
    int n = 0;
    // House 1 begins with itself, its sister 5, then 10 and 12, and goes on with 2, 3, 4, 6, 7, 8,
    // 9 and 11. The first four must differ from each other for the result to hold each house once,
    // which the sphere table ensures.
    order[n++] = house;
    order[n++] = SisterHouse(house);
    order[n++] = c;
    order[n++] = d;
    for (int h = 1; h <= 12 && n < 12; ++h) {
        bool taken = false;
        // Checking the first four places is enough, since the houses added after them come in
        // ascending order and cannot repeat.
        for (int i = 0; i < 4; ++i) taken = taken || order[i] == h;
        if (!taken) order[n++] = h;
    }
    return order;
}
int CountHouseBits(int houseBits) {
    // The mask keeps the twelve house bits, so class bits packed above them are not counted.
    return std::popcount(static_cast<unsigned>(houseBits) & 4095u);
}

// --- Unit classes

const std::string& UnitClassName(int code) {
    return At(UnitClassNames(), code);
}
int UnitClassFromName(const std::string& name) {
    return Search(UnitClassNames(), name, 0, 8);
}
int UnitClassToKindBits(int code) {
    // The code goes above the twelve house bits. The shift is done unsigned so that high bits
    // cannot overflow a signed integer.
    return static_cast<int>((static_cast<unsigned>(code) & 16777215u) << 12);
}
int UnitClassFromKindBits(int kindWord) {
    // Drops the twelve house bits but masks nothing above the class, so the word must not carry a
    // pool number as well.
    return kindWord >> 12;
}
int SwapRecruitClass(int code) {
    // Flips the two low bits, which swaps swordsman 1 with archer 2. It also swaps 0 with 3 and
    // discards higher bits.
    return ~code & 3;
}

int PackPoolKey(int number, int classCode, int houseBits) {
    // House bits fill bits 0 to 11, the class starts at bit 12 and the number at bit 16. Number 5,
    // class 2 and house bit 4 give 327680 + 8192 + 4 = 335876. The fields are joined without a
    // check, so a class above 15 or house bits above 4095 would run into the next field.
    unsigned key = (static_cast<unsigned>(number) << 16) |
                   ((static_cast<unsigned>(classCode) & 16777215u) << 12) |
                   static_cast<unsigned>(houseBits);
    return static_cast<int>(key);
}
void UnpackPoolKey(int key, int& number, int& classCode, int& houseBits) {
    // Reads ten bits of number and three of class, so a key comes back unchanged for numbers 0 to
    // 1023, classes 0 to 7 and house bits 0 to 4095.
    number = (key >> 16) & 1023;
    classCode = (key >> 12) & 7;
    houseBits = key & 4095;
}

// --- Events

const std::string& EventName(int code) {
    return At(EventNames(), code);
}
int WalkAlterationEvent(int walkBit) {
    // The numbers are positions in EventNames, from ALTER_DESERTWALK at 67 to ALTER_FLYING at 72.
    // Any value other than the five listed bits, including a mixture of them, counts as flying.
    switch (walkBit) {
    case 1:
        return 67;
    case 2:
        return 68;
    case 4:
        return 69;
    case 8:
        return 70;
    case 16:
        return 71;
    default:
        return 72;
    }
}

// --- Terrains

const std::string& TerrainKindName(int kind) {
    // The shift makes kind -1 the word "none" and kind 0 "Plains".
    return At(TerrainNames(), kind + 1);
}
int TerrainKindFromName(const std::string& name) {
    // An empty name or one starting with '<' stands for kind 0. Other unknown names give 13, one
    // past the last kind, which has an empty name and a blank symbol.
    if (name.empty() || name[0] == '<') return 0;
    return Search(TerrainNames(), name, 1, 13) - 1;
}
char TerrainKindSymbol(int kind) {
    return kind >= 0 && kind <= 12 ? kTerrainSymbols[kind] : ' ';
}
int TerrainKindFromSymbol(char symbol) {
    return SearchLetter(kTerrainSymbols, symbol, 0, 13);
}
std::string TerrainSidebarImage(int kind) {
    return "sidebars\\terrain\\" + TerrainKindName(kind) + ".jpg";
}
int TerrainFilterBit(int kind) {
    return kind >= 0 && kind <= 12 ? kTerrainFilterBits[kind] : 0;
}

// --- Realms

const std::string& RealmDescription(int realm) {
    return At(RealmDescriptions(), realm + 1);
}
int RealmArtCard(int realm) {
    return realm >= 0 && realm <= 7 ? kRealmArtCards[realm] : 0;
}
bool RealmHasVaryingTowns(int realm) {
    // These are the realms whose description promises 4 to 6 towns, so the two have to be changed
    // together.
    return realm == 2 || realm == 3 || realm == 5 || realm == 6;
}

// --- Card sets

const std::string& CardSetName(int set) {
    return At(CardSetNames(), set);
}
int CardSetFromName(const std::string& name) {
    // An unknown name gives 6, while the searches by letter and by number give -1. CardSetName and
    // the switch functions treat both as unknown.
    return Search(CardSetNames(), name, 0, 5);
}
int CardSetFromLetter(char letter) {
    for (int s = 0; s < 6; ++s)
        if (CardSetNames()[s][0] == letter) return s;
    return -1;
}
// Going from the last set to the first lets the narrow ranges win over the wide set 0: card 450 is
// in set 1, card 470 falls through to set 0, and card 750 is in no set and gives -1.
int CardSetOfNumber(int cardNumber) {
    for (int s = 5; s >= 0; --s)
        if (kCardSetRanges[s].first <= cardNumber && cardNumber <= kCardSetRanges[s].last) return s;
    return -1;
}
const std::string& CardSetNameOfNumber(int cardNumber) {
    return CardSetName(CardSetOfNumber(cardNumber));
}
bool CardSetSwitch(int set) {
    // The range test comes first and guards the array access, so a set of -1 is simply off.
    // IsCardSetOn depends on this for cards outside the ranges.
    return set >= 0 && set < 6 && LiveSwitches()[set];
}
bool CardSetSwitchDefault(int set) {
    return set >= 0 && set < 6 && kCardSetRanges[set].on;
}
bool IsCardSetOn(int cardNumber) {
    return CardSetSwitch(CardSetOfNumber(cardNumber));
}
CardSetCredit CardSetCreditColours(int set) {
    return set >= 0 && set < 6 ? kCardSetCredits[set] : CardSetCredit{};
}
void ResetCardSetSwitches() {
    for (int s = 0; s < 6; ++s) LiveSwitches()[s] = kCardSetRanges[s].on;
}
// Reads entries such as "+G;-A", a sign and a set's initial, separated by semicolons. The result
// is -1 when the whole text was read, otherwise the position where reading stopped. An empty text
// and a trailing semicolon are both accepted.
int ParseCardSetSwitches(const std::string& text) {
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        char sign = text[i];
        if (sign != '+' && sign != '-') return i;
        // A sign at the very end reports the position just past the text, where the letter was
        // expected.
        if (i + 1 >= n) return i + 1;
        int set = CardSetFromLetter(text[i + 1]);
        if (set < 0) return i + 1;
        // Takes effect at once, so entries before a mistake stay applied: "+G;x" switches set 5 on
        // and then returns 3. Sets not mentioned keep their current state, as nothing is reset
        // first.
        LiveSwitches()[set] = sign == '+';
        i += 2;
        if (i >= n) return -1;
        if (text[i] != ';') return i;
        ++i;
    }
    return -1;
}

// --- Rarities

const std::string& RarityName(int code) {
    return At(RarityNames(), code + 1);
}
int RarityFromName(const std::string& name) {
    // The search skips the empty entry, and the subtraction undoes the shift of the table. An
    // unknown name gives 7, which has no name.
    return Search(RarityNames(), name, 1, 7) - 1;
}
int CardRarity(int cardNumber, int storedCode) {
    // Codes below 3 are final, so the exceptions below reach only cards stored as 3 or higher or,
    // like card 43, listed by number with such a code.
    if (storedCode < 3) return storedCode;
    switch (cardNumber) {
    case 22:
    case 210:
    case 333:
        return 6;
    case 43:
        return 4;
    case 600:
    case 672:
    case 928:
    case 1083:
        return 5;
    default:
        break;
    }
    // This must follow the switch: card 600 lies in set 3 too, but its own case has already
    // returned 5 instead of 4.
    if (CardSetOfNumber(cardNumber) == 3) return 4;
    return storedCode;
}

// --- Players and small display words

const std::string& PlayerColourName(int player) {
    return At(PlayerColours(), player);
}
int OtherPlayerIndex(int player) {
    if (player == 0) return 1;
    if (player == 1) return 0;
    // The neutral player and unknown indexes have no counterpart and come back unchanged.
    return player;
}
const std::string& SummaryCategoryName(int category) {
    // Category c is entry c + 1, so the first word belongs to category -1.
    return At(SummaryCategories(), category + 1);
}
const std::string& GroupStateName(int state) {
    return At(GroupStates(), state);
}
const std::string& MoveKindName(int kind) {
    return At(MoveKinds(), kind);
}
const std::string& DirectionName(int direction) {
    switch (direction) {
    case 0:
    case 3:
        return Directions()[0];
    case 1:
    case 2:
        return Directions()[1];
    default:
        return Empty();
    }
}
const std::string& JudgementName(int judgement) {
    return At(Judgements(), judgement);
}

// --- Card artists

const std::string& ArtistName(int artist) {
    return At(ArtistNames(), artist);
}
int ArtistFromName(const std::string& name) {
    return Search(ArtistNames(), name, 1, 18);
}
int CardArtistIndex(int cardNumber) {
    const auto& m = CardArtists();
    auto it = m.find(cardNumber);
    // Cards missing from the table fall to artist 2; card 100, for example, has no entry.
    return it == m.end() ? 2 : it->second;
}
const std::string& CardArtistText(int cardNumber) {
    return ArtistName(CardArtistIndex(cardNumber));
}

// --- Area offsets

BoardOffset AreaOffset(int index) {
    return index >= 0 && index <= 12 ? kAreaOffsets[index] : BoardOffset{0, 0};
}
int AreaOffsetIndex(BoardOffset offset) {
    // An offset outside the area gives 13. AreaOffset turns that index into {0, 0}, the same as
    // the centre, so test for 13 before converting back.
    for (int i = 0; i <= 12; ++i)
        if (kAreaOffsets[i] == offset) return i;
    return 13;
}
int AreaFacing(int index) {
    return index >= 0 && index <= 12 ? kAreaFacings[index] : -1;
}

// --- Event answers

void CombineAnswerInto(int& held, int answer) {
    // The old value goes in first and is then replaced, so a caller can fold a series of answers
    // into one variable.
    held = CombineAnswers(held, answer);
}

int CardTextCodeFromLetter(char letter) {
    // Either case of a letter is accepted. Code 3 has no letter, and -1 marks an unknown one
    // because 0 is a real code.
    switch (letter) {
    case 'S':
    case 's':
        return 0;
    case 'F':
    case 'f':
        return 1;
    case 'M':
    case 'm':
        return 2;
    case 'N':
    case 'n':
        return 4;
    case 'H':
    case 'h':
        return 5;
    default:
        return -1;
    }
}
