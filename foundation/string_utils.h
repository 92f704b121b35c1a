#pragma once
// Small string chores shared by the views, dialogs, game screen, lobby and
// log reader, and a few process-wide strings and scratch streams.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

// The empty string lookups return when they find nothing.
const std::string& EmptyString();
// Process-wide scratch streams for converting values to and from text;
// callers clear them before use.
std::ostringstream& ScratchStream();
std::istringstream& ScratchInputStream();

// The face the interface draws with ("Arial" until start-up reads FontName).
const std::string& InterfaceFontName();
void SetInterfaceFontName(const char* name);
void SetInterfaceFontName(const std::string& name);

// a and b, each padded on the left with spaces to the longer length.
std::pair<std::string, std::string> PadToSameWidth(const std::string& a, const std::string& b);
// text without the suffix when it is longer than the suffix and ends with
// it; otherwise the empty text.
std::string StripSuffix(const std::string& text, std::string_view suffix);
// Leading characters on which a and b agree after `transform` (identity
// when none is given).
std::size_t CommonPrefixLength(std::string_view a, std::string_view b,
                               const std::function<char(char)>& transform = {});
std::string TrimLeftChars(const std::string& text, std::string_view set);
std::string TrimLeftChar(const std::string& text, char c);
std::string TrimRightChars(const std::string& text, std::string_view set);
std::string TrimRightChar(const std::string& text, char c);
std::string RemoveChar(const std::string& text, char c);
// Replaces every occurrence of `from`. The search starts again from the
// start after each replacement, except that it goes on after the inserted
// text when that contains `from` (so it always ends). An empty `from`
// changes nothing.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to);
// When the character at `position` is c, erases from there to the end.
bool EraseFromIfChar(std::string& text, char c, std::size_t position);
bool DropLastCharIf(std::string& text, char c);
// Not empty, and both the first and the last character are c.
bool IsWrappedIn(std::string_view text, char c);
// quote + text + quote, unless the text is already wrapped in the quote or
// holds none of the special characters.
std::string QuoteIfNeeded(const std::string& text, char quote, std::string_view specials);
