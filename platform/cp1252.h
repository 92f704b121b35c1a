#pragma once
// Text inside the programs is Windows-1252 bytes; files and widgets speak
// UTF-8. These convert at those boundaries.
#include <string>
#include <string_view>

namespace qvplatform {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become `replacement`; a malformed
// UTF-8 sequence counts as one such character per bad byte.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');

} // namespace qvplatform
