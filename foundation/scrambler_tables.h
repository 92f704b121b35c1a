#pragma once
// The scrambler's fixed data, shared by the client and the server. See
// scrambler_tables.cpp; code outside the scrambler uses scrambler.h.

namespace scrambler {

constexpr int kAlphabetSize = 89;
constexpr int kKeyLength = 96;
// Key positions run 0, 1, ..., 89, 1, 2, ..., so a key needs 90 characters.
constexpr int kMinKeyLength = 90;
constexpr int kBuiltInKeyCount = 6;
// The last two built-in keys live in writable slots.
constexpr int kFirstWritableKey = 4;
constexpr int kSelectorCount = 8;

struct SKeySelector {
    int selector;
    int key; // index into kBuiltInKeys
};

// The log-on handshake's two fixed keys, by selector: the nonce key scrambles
// the nonce and the PONG payload, the challenge key the server's token.
constexpr int kNonceKeySelector = 2;
constexpr int kChallengeKeySelector = 3;
// The echo test looks for this character in the session key, from this
// position on.
constexpr char kEchoMarkerChar = '~';
constexpr int kEchoMarkerStart = 3;

extern const char kAlphabet[kAlphabetSize + 1];
extern const char kBuiltInKeys[kBuiltInKeyCount][kKeyLength + 1];
extern const SKeySelector kSelectors[kSelectorCount];

} // namespace scrambler
