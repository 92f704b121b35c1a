#pragma once
// Text inside the programs is Windows-1252 bytes; files and widgets speak
// UTF-8. These convert at those boundaries.
#include <string>
#include <string_view>

namespace qvplatform {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become `replacement`; a malformed
// UTF-8 sequence (a stray or overlong byte, a cut-off sequence) counts as
// one such character per bad byte.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
// The same conversion written over `out`, reusing its room: a loader fills
// its own strings with it, with no string in between. `text` must not lie
// inside `out`.
void AssignUtf8AsCp1252(std::string& out, std::string_view text, char replacement = '?');
// Whether every byte is below 0x80: such a text reads the same in both.
bool IsAscii(std::string_view text);

} // namespace qvplatform
