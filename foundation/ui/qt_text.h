#pragma once
// Text crosses into widgets here: Windows-1252 bytes inside, QString outside.
#include <QString>
#include <string>
#include <string_view>

namespace KZUI {
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);
} // namespace KZUI
