#pragma once
// Named texts the editor keeps between runs in "Quillmark.xml" in the
// Decks folder (the filter bars' skins, for instance). Every key asked for
// is written out at exit, with its default when nobody set it.
#include <map>
#include <string>

// Reads the file into the table; a missing file is logged once and the
// table starts empty.
void LoadPreferenceTexts();
// Writes the whole table, in key order.
bool SavePreferenceTexts();
// The stored text; without one the default is stored and returned.
std::string GetPreferenceText(const std::string& key, const std::string& fallback);
void SetPreferenceText(const std::string& key, const std::string& text);
// The table itself (tests clear it).
std::map<std::string, std::string>& PreferenceTexts();
// "<Decks folder>/Quillmark.xml".
std::string PreferenceTextsPath();
