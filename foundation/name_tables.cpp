/*
 * Turns small indexes into fixed names and names back into indexes, and answers a few questions
 * about chat names and message types. The name getters go through At, which shifts the index by
 * the table's first index and checks its range, while the reverse lookups go through
 * FindNameIndex, which reports a miss as the end of the searched range. The only state that
 * changes is the set of noted operators and the current socket watcher, both kept in
 * function-local statics.
 */
#include "foundation/name_tables.h"

#include "foundation/version_info.h"

#include <iterator>
#include <set>

namespace {
const std::string kEmpty;
const std::string kUnrankedNote = "Games with unranked players are unranked.";
const std::string kGameKinds[] = {"(none)", "Unranked game", "Ranked game", "Any game", "Trading"};
const std::string kGameKindsShort[] = {"(none)", "Unranked", "Ranked", "Any", "Trade"};
const std::string kTerrains[] = {"Veldt",    "Volgaria", "Frost", "Badlands",
                                 "Pacifica", "Arboria",  "Random"};
const std::string kMessageScopes[] = {"broadcast", "local", "remote"};
const std::string kFlagValues[] = {"", "off", "on", "once"};
const std::string kChatStates[] = {"closed", "created", "connected",    "registering",
                                   "online", "closing", "bad password", "connection failed",
                                   "broken"};
const std::string kStateKeywords[] = {"join", "welcome", "change"};

// Operator accounts are named with this prefix (the part before the "*").
const std::string kOperatorPattern = "Ombr*";

// Returns a reference, so a bad index needs a lasting object to refer to: kEmpty. N comes from the
// table itself, so the bounds follow when a name is added.
template <std::size_t N> const std::string& At(const std::string (&table)[N], int first, int i) {
    const int k = i - first;
    if (k < 0 || k >= static_cast<int>(N)) return kEmpty;
    return table[k];
}

std::set<std::string>& Operators() {
    static std::set<std::string> names;
    return names;
}

ChatSocketWatcher*& Watcher() {
    static ChatSocketWatcher* watcher = nullptr;
    return watcher;
}
} // namespace

const std::string& GameKindName(int i, int note) {
    // The note wins over the index, which is then ignored even when it is out of range.
    if (note == 1) return kUnrankedNote;
    return At(kGameKinds, 0, i);
}
const std::string& GameKindShortName(int i) {
    return At(kGameKindsShort, 0, i);
}
const std::string& TerrainName(int i) {
    return At(kTerrains, 0, i);
}
const std::string& MessageScopeName(int i) {
    // The first index is -2: -2 gives "broadcast", -1 "local" and 0 "remote".
    return At(kMessageScopes, -2, i);
}
const std::string& FlagValueName(int i) {
    return At(kFlagValues, -1, i);
}
const std::string& ChatStateName(int i) {
    return At(kChatStates, 0, i);
}
const std::string& StateKeywordName(int i) {
    return At(kStateKeywords, 0, i);
}

// Does no bounds check on the table: the caller must keep from at or above first, and to within
// the table's end. An empty range gives to at once.
int FindNameIndex(std::string_view text, const std::string* table, int first, int from, int to) {
    for (int i = from; i < to; ++i)
        if (table[i - first] == text) return i;
    return to;
}

int TerrainIndex(std::string_view text) {
    return FindNameIndex(text, kTerrains, 0, 0, static_cast<int>(std::size(kTerrains)));
}

int FlagValueOf(std::string_view text) {
    // The empty text at -1 is not searched, so it too gives 3.
    return FindNameIndex(text, kFlagValues, -1, 0, 3);
}

int StateKeywordIndex(std::string_view text) {
    // The 3 is both the table's size and the result for a miss, so it must grow with
    // kStateKeywords; StateKeywordName adapts by itself.
    return FindNameIndex(text, kStateKeywords, 0, 0, 3);
}

int FindCodeLetter(char letter, std::string_view code, int from, int to) {
    // The scan stops at the end of code, but a miss still gives to: 'z' in "abc" over 0 to 10
    // gives 10, not 3.
    for (int i = from < 0 ? 0 : from; i < to && i < static_cast<int>(code.size()); ++i)
        if (code[i] == letter) return i;
    return to;
}

bool IsSequencedGmsgType(int type) {
    switch (type) {
    case 0:
    case 7:
    case 8:
    case 11:
    case 30:
    case 998:
        return false;
    default:
        // Types not listed are sequenced by default, so 996 and 997 are, though 990 to 995 and 998
        // are not.
        return !(type >= 990 && type <= 995);
    }
}

std::int64_t GetRegistrationWait() {
    return 40;
}

const std::string& GetMainChannelName() {
    static const std::string name = "#Quorvel";
    return name;
}

bool NoteOrCheckOperator(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '@') {
        // Stored without the "@": after "@abc" the plain name "abc" is found by the last check
        // below.
        Operators().insert(name.substr(1));
        return true;
    }
    // Cuts the pattern before its "*", leaving "Ombr"; the comparison is case-sensitive and needs
    // only the beginning to match.
    const std::string prefix = kOperatorPattern.substr(0, kOperatorPattern.rfind('*'));
    if (name.compare(0, prefix.size(), prefix) == 0) return true;
    return Operators().count(name) != 0;
}

bool IsGameChannelName(std::string_view name) {
    // Drops one "#" at most: "#gc1" and "gc1" match, "##gc1" does not.
    if (!name.empty() && name[0] == '#') name.remove_prefix(1);
    return name.starts_with("gc") || name.starts_with("dg");
}

const std::string& GetNoticeSenderName() {
    // Built once, so a company name that changed later would not show here.
    static const std::string name = GetCompanyName() + " HQ";
    return name;
}

const std::string& GetKillText() {
    static const std::string text =
        "This copy of " + GetProductName() + " has been killed by a QUORVEL mag.";
    return text;
}

ChatSocketWatcher* GetSocketWatcher() {
    return Watcher();
}
void SetSocketWatcher(ChatSocketWatcher* watcher) {
    // Only the pointer is stored, so the watcher must outlive its registration; null clears it.
    Watcher() = watcher;
}

const std::string& RefusedLogonChars() {
    static const std::string chars = "'\"` \t\\~!@#$%^&*()|=+{}[];:.>,<?/";
    return chars;
}
