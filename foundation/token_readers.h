#pragma once
// Token readers over a text stream. Each does nothing when the stream is at
// its end or has failed; all but ReadEnclosed first skip white space. A
// delimiter is any character of a set, or one given character.
#include <istream>
#include <string>
#include <string_view>

// Consumes the next character when it is a delimiter.
std::istream& SkipDelimiter(std::istream& in, std::string_view set);
std::istream& SkipDelimiter(std::istream& in, char c);
// Reads the characters before the next delimiter into `text`, consumes the
// delimiter and stores it in `found`. With no delimiter before the end,
// `text` is empty, `found` is 0 and the stream is left at its end.
std::istream& ReadToDelimiter(std::istream& in, char& found, std::string& text,
                              std::string_view set);
std::istream& ReadToDelimiter(std::istream& in, char& found, std::string& text, char c);
// SkipDelimiter, then ReadToDelimiter.
std::istream& ReadToken(std::istream& in, char& found, std::string& text, std::string_view set);
std::istream& ReadToken(std::istream& in, char& found, std::string& text, char c);
// Without skipping white space: when the next character is `lead`, consumes
// it and reads up to `delimiter`, which is consumed (or to the end).
std::istream& ReadEnclosed(std::istream& in, std::string& text, char lead, char delimiter);
