/*
 * Translates between the integers that key trees hold for fields, operators, list kinds and values
 * and the words shown or written for them. The table kFields is the base: a row's position is the
 * field index, and its bounds limit the named values and the value lists. Named values come from
 * the game vocabulary's tables, while fields from index 7 on are plain numbers. Lookups by a bad
 * index give an empty text, and searches for an unknown word give a "none" index.
 */
#include "editor/sort/sort_vocabulary.h"

#include <array>
#include <cctype>
#include <climits>

#include "model/vocabulary.h"

namespace {

// The values run from first up to but not including end; equal bounds, as for Name and Owned, mean
// that there is no value list.
struct SFieldWords {
    const char* name;
    int first;
    int end;
};

// The row order must match the cases of MakeSortField in sort_model.cpp. The words also go into
// the key file through CSortNeutLeaf::Write, so renaming one changes what is written.
constexpr std::array<SFieldWords, kSortFieldCount> kFields{{
    {"Name", 0, 0},
    {"Artist", 1, 19},
    {"Set", 0, 6},
    {"Rarity", 0, 7},
    {"House", 1, 13},
    {"Target", 1, 11},
    {"Type", 1, 6},
    {"Total", 0, 11},
    {"Order", 0, 9},
    {"Strife", 0, 9},
    {"Clarity", 0, 9},
    {"Mystery", 0, 9},
    {"Will", 0, 9},
    {"World", 0, 9},
    {"Primary", 0, 9},
    {"Secondary", 0, 6},
    {"Owned", 0, 0},
    {"Available", 0, 5},
}};

// These must stay the indexes of the first seven rows of kFields.
enum : int { kName = 0, kArtist, kSet, kRarity, kHouse, kTarget, kType };

// A single lasting string, so that functions returning a reference have something valid to return
// when there is no name.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

bool FieldInRange(int field) {
    return field >= 0 && field < kSortFieldCount;
}

// A named value's text: the game vocabulary's table entry, empty outside
// the field's value range (and at the houses' and kinds' index 0).
const std::string& NamedValue(int field, int value) {
    if (value < FieldFirstValue(field) || value >= FieldEndValue(field)) return Empty();
    switch (field) {
    case kArtist:
        return ArtistName(value);
    case kSet:
        return CardSetName(value);
    case kRarity:
        return RarityName(value);
    case kHouse:
        return HouseName(value);
    case kTarget:
        return TargetKindNameByIndex(value);
    case kType:
        return SpellKindName(value);
    default:
        return Empty();
    }
}

// Reads a decimal integer after leading white space, stopping at the first
// character that is no digit; -1 when no digit is there. Values beyond the
// 32-bit range are clamped rather than overflowing.
int ReadDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The -1 for a text without digits is also the value of a leaf that has none. "12abc" still
    // reads as 12.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping at each digit keeps v far from overflow. The limit is one above INT_MAX so that
        // the lowest int can be reached: "-3000000000" ends as -2147483648, while "3000000000" is
        // cut to 2147483647 below.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

} // namespace

const std::string& FieldName(int field) {
    if (!FieldInRange(field)) return Empty();
    static const std::vector<std::string>& names = FieldNames();
    return names[static_cast<std::size_t>(field)];
}

const std::string& OperatorName(int op) {
    const auto& names = OperatorNames();
    return op >= 0 && op < kSortOpCount ? names[static_cast<std::size_t>(op)] : Empty();
}

const std::string& ListKindName(int kind) {
    static const std::array<std::string, 4> names{"(Leaf)", "SEQ", "AND", "OR"};
    return kind >= 0 && kind < 4 ? names[static_cast<std::size_t>(kind)] : Empty();
}

const std::string& ListKindHelp(int kind) {
    static const std::array<std::string, 4> help{
        "(Leaf)",
        "SEQUENTIAL. (The child tests are applied sequentially.)",
        "AND combination. (This test is true if every child test is true.)",
        "OR combination. (This test is true if at least 1 child test is true.)",
    };
    return kind >= 0 && kind < 4 ? help[static_cast<std::size_t>(kind)] : Empty();
}

// A bad index gives 0 here and in FieldEndValue, which makes an empty range.
int FieldFirstValue(int field) {
    return FieldInRange(field) ? kFields[static_cast<std::size_t>(field)].first : 0;
}

int FieldEndValue(int field) {
    return FieldInRange(field) ? kFields[static_cast<std::size_t>(field)].end : 0;
}

// Must agree with IsInteger of the objects MakeSortField creates: Name and Artist are text, the
// others integers.
bool IsIntegerSortField(int field) {
    return field >= 2 && field < kSortFieldCount;
}

int FindSortField(const std::string& text) {
    const auto& names = FieldNames();
    for (int i = 0; i < kSortFieldCount; ++i)
        if (names[static_cast<std::size_t>(i)] == text) return i;
    return kNoSortField;
}

int FindSortOp(const std::string& text) {
    const auto& names = OperatorNames();
    for (int i = 0; i < kSortOpCount; ++i)
        if (names[static_cast<std::size_t>(i)] == text) return i;
    return kNoSortOp;
}

int FindSortListKind(const std::string& text) {
    for (int i = 0; i < 4; ++i)
        if (ListKindName(i) == text) return i;
    return kNoListKind;
}

// Number fields are not held to their table range: a Total of 25 gives "25", although
// SortValueNames stops at 10.
std::string SortValueText(int field, int value) {
    if (field >= 7 && field < kSortFieldCount) return std::to_string(value);
    return NamedValue(field, value);
}

int SortValueFromText(int field, const std::string& text) {
    switch (field) {
    case kName:
        return -1;
    case kArtist:
        return ArtistFromName(text);
    case kSet:
        return CardSetFromName(text);
    case kRarity:
        return RarityFromName(text);
    case kHouse:
        return HouseIndexFromName(text);
    case kTarget:
        return TargetKindIndexFromName(text);
    case kType:
        return SpellKindFromName(text);
    default:
        return ReadDecimal(text);
    }
}

const std::vector<std::string>& FieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& f : kFields) v.emplace_back(f.name);
        return v;
    }();
    return names;
}

// The order is the operator index that MakeSortOp switches on.
const std::vector<std::string>& OperatorNames() {
    static const std::vector<std::string> names{"=", "<", ">"};
    return names;
}

// The name at position i belongs to value first + i, which CSortNeutLeaf::FromPosition relies on.
// House gives 12 names, for values 1 to 12.
std::vector<std::string> SortValueNames(int field) {
    std::vector<std::string> out;
    for (int i = FieldFirstValue(field); i < FieldEndValue(field); ++i)
        out.push_back(SortValueText(field, i));
    return out;
}

// The last name also serves indexes out of range, so -1 and 9 both give "unknown".
const std::string& FilterBarKindName(int index) {
    static const std::array<std::string, 8> names{"house",  "mana", "rarity", "set",
                                                  "target", "type", "user",   "unknown"};
    return names[index >= 0 && index < 7 ? static_cast<std::size_t>(index) : 7];
}
