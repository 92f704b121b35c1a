#pragma once
// The chat protocol's text scrambler: a keyed substitution over a private
// alphabet (enc_string, dec_string) and a 40-character confounded form of a
// short text (hconfound, unconfound). It is obfuscation against casual
// reading on the wire, not protection: the alphabet and keys are in the
// program (scrambler_tables.cpp) and the server shares them.
//
// Every routine refuses, and leaves the text as it was, what it cannot
// carry: a character outside the alphabet, a key too short, a text too long.
#include <string>
#include <string_view>

// Scrambles `text` in place with the key that `selector` names, or with
// `key` when the selector names no built-in key. False (text unchanged) when
// a character of the text is outside the alphabet or the key is too short.
bool enc_string(std::string& text, std::string_view key, int selector);
bool dec_string(std::string& text, std::string_view key, int selector);
// Two-part selector: the two numbers are added.
bool enc_string(std::string& text, std::string_view key, int selector, int selector2);
bool dec_string(std::string& text, std::string_view key, int selector, int selector2);

// The most characters hconfound carries.
constexpr std::size_t kMaxConfoundLength = 14;
constexpr std::size_t kConfoundedLength = 40;
// Replaces a text of at most 14 printable 7-bit characters (no space) by its
// 40-character confounded form. False, text unchanged, for anything else.
bool hconfound(std::string& text);
// Replaces a confounded form by the text it carries. False, text unchanged,
// when the form is too short or does not decode to whole characters.
bool unconfound(std::string& text);

// 0..n-1 from the C run-time generator (its value taken in 0..32767).
int RandomBelow(int n);
// n random characters of the alphabet, never the space.
std::string FillRandomAlphabet(int n);
// No character below 32 or above 127, and none of "#$%&:@".
bool IsPlainProtocolText(std::string_view text);

// Whether every character of `text` belongs to the alphabet.
bool IsScramblerText(std::string_view text);
std::string_view ScramblerAlphabet();
// Replaces the content of writable key slot 0 or 1. False when the slot does
// not exist or the key is not 96 characters of the alphabet.
bool SetScramblerKeySlot(int slot, std::string_view key);
