/*
 * Replaces table keys in a text during a single pass from left to right; what has been written out
 * is not scanned again. A set of possible first bytes lets ordinary characters through quickly,
 * and a sorted table settles the rest. The same pass serves both directions, the reverse table
 * being the forward one with its sides swapped. The built-in tables below are wrapped in shared
 * maps that are constructed when first asked for.
 */
#include "foundation/word_map.h"

#include <cctype>
#include <iterator>

namespace {
inline unsigned char Lower(unsigned char c) {
    // std::tolower is defined for values of unsigned char, not for negative chars, which is why
    // callers cast first.
    return static_cast<unsigned char>(std::tolower(c));
}

bool SameChar(char a, char b, bool caseSensitive) {
    if (caseSensitive) return a == b;
    return Lower(static_cast<unsigned char>(a)) == Lower(static_cast<unsigned char>(b));
}

// `p` must not lie beyond the end of the text, or the subtraction wraps round. Rewrite calls this
// just for positions inside it.
bool KeyAt(std::string_view text, std::size_t p, const std::string& key, bool caseSensitive) {
    if (text.size() - p < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (!SameChar(text[p + i], key[i], caseSensitive)) return false;
    return true;
}
} // namespace

SWordMap::SWordMap(const SPair* first, const SPair* last, bool caseSensitive)
    : m_caseSensitive(caseSensitive) {
    // The pairs are copied into the table, so the array is not needed afterwards. Neither side of
    // a pair may be null.
    for (const SPair* p = first; p != last; ++p) m_forward[p->left] = p->right;
    BuildIndex(m_forward, m_caseSensitive, m_forwardIndex);
}

void SWordMap::BuildIndex(const Table& table, bool caseSensitive, Index& index) {
    index.starts.reset();
    for (const auto& [key, value] : table) {
        // An empty key has no first byte to index, and a match on it would not move the text
        // forward. One can arise in the reverse table from an empty right-hand text.
        if (key.empty()) continue;
        const auto c = static_cast<unsigned char>(key[0]);
        index.starts.set(c);
        // The text may hold either case of a key's first letter, so both must pass the quick test.
        if (!caseSensitive) {
            index.starts.set(Lower(c));
            index.starts.set(static_cast<unsigned char>(std::toupper(c)));
        }
    }
}

// Reading "//P" back with the place table shows why the pass is safe for escapes: "//" matches
// first and gives "/", the scan moves on by two, and P is copied as it stands. The result is "/P",
// not a plus sign.
std::string SWordMap::Rewrite(const Table& table, const Index& index, std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        const Table::value_type* match = nullptr;
        if (index.starts.test(static_cast<unsigned char>(c))) {
            // When case is ignored the search starts at the lower-case letter, so keys of such a
            // map must begin in lower case to be found.
            char probe =
                m_caseSensitive ? c : static_cast<char>(Lower(static_cast<unsigned char>(c)));
            // Among keys that begin with this character the first one in byte
            // order that matches wins, so a prefix is tried before its longer key.
            for (auto it = table.lower_bound(std::string_view(&probe, 1)); it != table.end();
                 ++it) {
                const std::string& key = it->first;
                // Keys with the same first character lie together in the sorted table, so the
                // first different one ends the search.
                if (key.empty() || !SameChar(key[0], c, m_caseSensitive)) break;
                if (KeyAt(text, p, key, m_caseSensitive)) {
                    // The table is not changed during the pass, so a pointer to its entry stays
                    // valid.
                    match = &*it;
                    break;
                }
            }
        }
        if (match) {
            out += match->second;
            // Moves past the whole key in the source. The replacement went straight to the output,
            // so a slash doubled by a codec is not doubled again.
            p += match->first.size();
        } else {
            out += c;
            ++p;
        }
    }
    return out;
}

std::string SWordMap::Apply(std::string_view text) const {
    return Rewrite(m_forward, m_forwardIndex, text);
}

// Not const, because the first call fills the reverse table.
std::string SWordMap::ApplyReverse(std::string_view text) {
    if (!m_reverseBuilt) {
        m_reverse.clear();
        // If two left texts share a right text, the one later in byte order wins, since the
        // forward table is walked in that order.
        for (const auto& [key, value] : m_forward) m_reverse[value] = key;
        BuildIndex(m_reverse, m_caseSensitive, m_reverseIndex);
        // Set last, so a build cut short by an exception is started afresh on the next call.
        m_reverseBuilt = true;
    }
    return Rewrite(m_reverse, m_reverseIndex, text);
}

namespace {
// Only the pair of carriage return and line feed is replaced; either one alone passes through.
const SWordMap::SPair kMotd[] = {{"\r\n", "~~"}, {"'", "\\'"}};
// A space takes over the plus sign, so a real plus needs its own escape, and the slash that starts
// escapes is doubled: "a+b c/d" becomes "a/Pb+c//d".
const SWordMap::SPair kPlace[] = {{" ", "+"}, {"/", "//"}, {"+", "/P"}, {"~", "/T"}};
const SWordMap::SPair kNotice[] = {{"*", "/M"}, {"/", "//"}, {"\r", "/R"}, {"\n", "/N"}};
// The underscore stands for a space here, so a real one is escaped: "a_b c" becomes "a/Ub_c".
const SWordMap::SPair kUnderscoreSpace[] = {
    {" ", "_"}, {"/", "//"}, {"_", "/U"}, {"\r", "/R"}, {"\n", "/N"}};
const SWordMap::SPair kPlusSpace[] = {
    {" ", "+"}, {"/", "//"}, {"+", "/P"}, {"*", "/M"}, {"_", "/U"}};
// Spaces are left alone in this table: "#1: 50%" becomes "/H1/C 50/E".
const SWordMap::SPair kReservedChar[] = {{"/", "//"}, {"#", "/H"}, {"$", "/D"}, {"%", "/E"},
                                         {"&", "/A"}, {":", "/C"}, {"@", "/O"}};
// Offensive words and the milder words that replace them, matched in any case.
// The two keys with a space on each side match only between spaces.
const SWordMap::SPair kChatWordFilter[] = {
    {"asshole", "sphincter"}, {"bitch", "witch"},     {"cunt", "****"},     {"piss", "pee"},
    {"bastard", "varmint"},   {" cock ", " member "}, {"fuck", "boink"},    {"shit", "poop"},
    {"damn", "dang"},         {"pussy", "kitten"},    {" hell ", " heck "}, {"twat", "twit"}};
// Case separates some entries: "/t" takes a moment while "/T" gives thanks, so the map must stay
// case-sensitive.
const SWordMap::SPair kChatEmote[] = {{"/a", "blushes and stammers an apology"},
                                      {"/b", "gives a blank look"},
                                      {"/c", "cheers"},
                                      {"/d", "does a little dance"},
                                      {"/f", "frowns"},
                                      {"/g", "grins"},
                                      {"/h", "howls with laughter"},
                                      {"/i", "ignores"},
                                      {"/j", "jokes"},
                                      {"/k", "knows what you mean"},
                                      {"/l", "laughs"},
                                      {"/m", "moans"},
                                      {"/n", "nods"},
                                      {"/p", "pouts"},
                                      {"/q", "congratulates you on your good play"},
                                      {"/r", "runs away"},
                                      {"/s", "shakes a fist"},
                                      {"/t", "takes a moment"},
                                      {"/u", "understands your pain"},
                                      {"/v", "vents rage"},
                                      {"/w", "wonders what you're thinking"},
                                      {"/x", "chortles"},
                                      {"/y", "yodels"},
                                      {"/z", "snores"},
                                      {"/T", "thanks you"},
                                      {"/G", "wishes you a good game"},
                                      {"/C", "concedes the point"}};
} // namespace

// The accessors return a non-const reference because callers need ApplyReverse, which may change
// the map.
SWordMap& GetMotdCodec() {
    static SWordMap map(std::begin(kMotd), std::end(kMotd), true);
    return map;
}
SWordMap& GetPlaceCodec() {
    static SWordMap map(std::begin(kPlace), std::end(kPlace), true);
    return map;
}
SWordMap& GetNoticeCodec() {
    static SWordMap map(std::begin(kNotice), std::end(kNotice), true);
    return map;
}
SWordMap& GetUnderscoreSpaceCodec() {
    static SWordMap map(std::begin(kUnderscoreSpace), std::end(kUnderscoreSpace), true);
    return map;
}
SWordMap& GetPlusSpaceCodec() {
    static SWordMap map(std::begin(kPlusSpace), std::end(kPlusSpace), true);
    return map;
}
SWordMap& GetReservedCharCodec() {
    static SWordMap map(std::begin(kReservedChar), std::end(kReservedChar), true);
    return map;
}
// The one map here that ignores case. Replacements come out as the table spells them, so "DAMN"
// becomes "dang", and keys also match inside longer words: "damned" becomes "danged".
SWordMap& GetChatWordFilter() {
    static SWordMap map(std::begin(kChatWordFilter), std::end(kChatWordFilter), false);
    return map;
}
SWordMap& GetChatEmoteMap() {
    static SWordMap map(std::begin(kChatEmote), std::end(kChatEmote), true);
    return map;
}
