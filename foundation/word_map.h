#pragma once
// Word maps: tables of text pairs that rewrite a text by replacing each
// left-hand text with its right-hand text, or the other way round. The
// protocol codecs escape separator characters with them (the writer applies
// a map forward, the reader in reverse); the chat display filters words and
// turns emotes into action texts.
#include <bitset>
#include <map>
#include <string>
#include <string_view>

class SWordMap {
public:
    struct SPair {
        const char* left;
        const char* right;
    };

    // Enters the pairs in order; a later pair with the same left text wins.
    SWordMap(const SPair* first, const SPair* last, bool caseSensitive);
    SWordMap(const SWordMap&) = delete;
    SWordMap& operator=(const SWordMap&) = delete;

    std::string Apply(std::string_view text) const;
    // Builds the reverse table on first use.
    std::string ApplyReverse(std::string_view text);

    bool IsCaseSensitive() const { return m_caseSensitive; }
    bool HasReverse() const { return m_reverseBuilt; }

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    struct Index {
        // Bytes that begin some key (both cases for a case-insensitive map),
        // so the rewrite skips plain characters without a table search.
        std::bitset<256> starts;
    };

    static void BuildIndex(const Table& table, bool caseSensitive, Index& index);
    std::string Rewrite(const Table& table, const Index& index, std::string_view text) const;

    bool m_caseSensitive;
    Table m_forward;
    Table m_reverse;
    bool m_reverseBuilt = false;
    Index m_forwardIndex;
    Index m_reverseIndex;
};

// The built-in maps, built on first use and kept until exit.
SWordMap& GetMotdCodec();
SWordMap& GetPlaceCodec();
SWordMap& GetNoticeCodec();
SWordMap& GetUnderscoreSpaceCodec();
SWordMap& GetPlusSpaceCodec();
SWordMap& GetReservedCharCodec();
SWordMap& GetChatWordFilter();
SWordMap& GetChatEmoteMap();
