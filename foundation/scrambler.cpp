/*
 * Carries text in two forms: shifted by a key, or hidden in the low nibbles of random characters.
 * enc_string and dec_string share Transform, which adds or subtracts key ranks modulo the alphabet
 * size; hconfound and unconfound work without a key. Both forms rely on the rank table, built on
 * first use. A key set with SetScramblerKeySlot affects only later calls, so it must be in place
 * before the text it is meant for is scrambled or unscrambled.
 */
#include "foundation/scrambler.h"

#include <array>
#include <cstdlib>

#include "foundation/scrambler_tables.h"

namespace {
using namespace scrambler;

// Rank by byte value: the position in the alphabet, 0 for other bytes.
struct SRanks {
    std::array<unsigned char, 256> rank{};
    // Needed beside the rank, because rank 0 means either the space or a byte outside the
    // alphabet.
    std::array<bool, 256> member{};
    SRanks() {
        for (int i = 0; i < kAlphabetSize; ++i) {
            const auto c = static_cast<unsigned char>(kAlphabet[i]);
            rank[c] = static_cast<unsigned char>(i);
            member[c] = true;
        }
    }
};

const SRanks& Ranks() {
    static const SRanks ranks;
    return ranks;
}

inline int RankOf(char c) {
    return Ranks().rank[static_cast<unsigned char>(c)];
}

// Copied from the tables on first use so that the contents can be replaced. BuiltInKey returns
// views into these strings, which hold only until the slot is next set.
std::array<std::string, 2>& WritableSlots() {
    static std::array<std::string, 2> slots = {kBuiltInKeys[kFirstWritableKey],
                                               kBuiltInKeys[kFirstWritableKey + 1]};
    return slots;
}

std::string_view BuiltInKey(int selector, bool& found) {
    for (const auto& s : kSelectors) {
        if (s.selector != selector) continue;
        found = true;
        // Selectors 5 and 7 both name key 4, which is slot 0; 6 and 8 name key 5, slot 1.
        if (s.key >= kFirstWritableKey) return WritableSlots()[s.key - kFirstWritableKey];
        return kBuiltInKeys[s.key];
    }
    found = false;
    return {};
}

// Shared walk of both directions; `sign` is +1 to scramble, -1 to unscramble.
bool Transform(std::string& text, std::string_view key, int selector, int sign) {
    bool builtIn = false;
    std::string_view k = BuiltInKey(selector, builtIn);
    if (!builtIn) k = key;
    // An empty text succeeds even without a usable key.
    if (text.empty()) return true;
    // The whole text is checked before the first change, so a refusal never leaves it half done.
    // Key characters are not checked: one outside the alphabet counts as rank 0 and shifts
    // nothing.
    if (k.size() < static_cast<std::size_t>(kMinKeyLength) || !IsScramblerText(text)) return false;
    std::size_t p = 0;
    for (char& c : text) {
        // Text rank 80 with key rank 20 gives 100, wrapped to 11; going back, 11 - 20 = -9 becomes
        // 80. A difference is never below -88, so one addition is enough.
        int r = RankOf(c) + sign * RankOf(k[p]);
        if (r < 0) r += kAlphabetSize;
        c = kAlphabet[r % kAlphabetSize];
        // After key position 89 the walk returns to 1, not 0, so the key's first character serves
        // only the first character of the text.
        p = (p == static_cast<std::size_t>(kMinKeyLength - 1)) ? 1 : p + 1;
    }
    return true;
}

// A byte hconfound may write: below 127 with a rank other than 0.
inline bool Usable(int b) {
    return b >= 0 && b <= 126 && Ranks().rank[b] != 0;
}

const char kHexUpper[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One confounded byte whose low nibble is `low` (random when < 0) and whose
// high nibble is random; the high nibble is handed back through `source`.
int RandomPair(int& source) {
    // Draws until the byte is usable. A given low nibble stays fixed and only the high one is
    // redrawn. In filler the high nibble returned becomes the next low one: low 4 with high 5
    // makes 0x54, and the next character ends in 5.
    for (;;) {
        const int a = source >= 0 ? source : RandomBelow(16);
        const int b = RandomBelow(8);
        const int byte = b * 16 + a;
        if (Usable(byte)) {
            source = b;
            return byte;
        }
    }
}
} // namespace

bool enc_string(std::string& text, std::string_view key, int selector) {
    return Transform(text, key, selector, +1);
}

bool dec_string(std::string& text, std::string_view key, int selector) {
    return Transform(text, key, selector, -1);
}

bool enc_string(std::string& text, std::string_view key, int selector, int selector2) {
    return enc_string(text, key, selector + selector2);
}

bool dec_string(std::string& text, std::string_view key, int selector, int selector2) {
    return dec_string(text, key, selector + selector2);
}

bool hconfound(std::string& text) {
    if (text.size() > kMaxConfoundLength) return false;
    // Only printable non-space characters come back whole: a space would cut
    // the text, and a control character could fake the end mark.
    for (char c : text)
        if (c <= ' ' || c > '~') return false;
    std::string digits;
    // The added space becomes the digits "20", the end mark that unconfound looks for.
    for (char c : text + ' ') {
        const auto u = static_cast<unsigned char>(c);
        digits += "0123456789abcdef"[u >> 4];
        digits += "0123456789abcdef"[u & 15];
    }
    const int n = static_cast<int>(text.size()) + 1;
    std::string out;
    out.reserve(kConfoundedLength);
    int source = -1;
    for (int i = 0; i < 9; ++i) out += static_cast<char>(RandomPair(source));
    for (char d : digits) {
        // A copy, so the high nibble handed back is dropped and the next character takes its own
        // digit.
        int s = HexValue(d);
        out += static_cast<char>(RandomPair(s));
    }
    source = -1;
    // Fills up to 40 characters: 9 in front, 2n digits, 31 - 2n behind. "A" has n = 2 and digits
    // "4120", so 27 follow; 14 characters leave room for just 1.
    for (int i = 0; i < 31 - 2 * n; ++i) out += static_cast<char>(RandomPair(source));
    text = std::move(out);
    return true;
}

bool unconfound(std::string& text) {
    if (text.size() < 10) return false;
    // The low nibbles from the tenth character on, as hex digits.
    std::string lows;
    for (std::size_t i = 9; i < text.size(); ++i)
        lows += kHexUpper[static_cast<unsigned char>(text[i]) & 15];
    const std::size_t end = lows.find("20");
    // An odd position would split a character's two digits. In hconfound's own output the mark
    // cannot straddle two characters, since no high digit there is 0.
    if (end == std::string::npos || end % 2 != 0) return false;
    std::string out;
    for (std::size_t i = 0; i < end; i += 2)
        out += static_cast<char>(HexValue(lows[i]) * 16 + HexValue(lows[i + 1]));
    text = std::move(out);
    return true;
}

int RandomBelow(int n) {
    const int value = std::rand() & 0x7FFF;
    // The value is at most 32767, so the quotient stays below n: for n = 16, 20000 gives 9.76, cut
    // to 9.
    return static_cast<int>(value * static_cast<double>(n) / 32768.0);
}

std::string FillRandomAlphabet(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        char c;
        do c = kAlphabet[RandomBelow(kAlphabetSize)];
        while (c == ' ');
        out += c;
    }
    return out;
}

bool IsPlainProtocolText(std::string_view text) {
    for (char c : text) {
        // As signed values, bytes from 128 up are negative and fail this test too.
        if (static_cast<signed char>(c) < 32) return false;
        if (std::string_view("#$%&:@").find(c) != std::string_view::npos) return false;
    }
    return true;
}

bool IsScramblerText(std::string_view text) {
    for (char c : text)
        if (!Ranks().member[static_cast<unsigned char>(c)]) return false;
    return true;
}

std::string_view ScramblerAlphabet() {
    return {kAlphabet, kAlphabetSize};
}

bool SetScramblerKeySlot(int slot, std::string_view key) {
    if (slot < 0 || slot > 1) return false;
    // The full 96 characters are required, though Transform reads only the first 90.
    if (key.size() != static_cast<std::size_t>(kKeyLength) || !IsScramblerText(key)) return false;
    WritableSlots()[slot] = std::string(key);
    return true;
}
