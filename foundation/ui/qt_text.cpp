/*
 * Both directions go through UTF-8, the encoding QString uses for std::string.
 */
#include "foundation/ui/qt_text.h"

#include "platform/cp1252.h"

namespace KZUI {

QString ToQString(std::string_view text) {
    return QString::fromStdString(qvplatform::Cp1252ToUtf8(text));
}

std::string FromQString(const QString& text) {
    return qvplatform::Utf8ToCp1252(text.toStdString());
}

} // namespace KZUI
