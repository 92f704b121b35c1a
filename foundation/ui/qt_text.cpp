#include "foundation/ui/qt_text.h"
// TEMPORARY until the platform's code-page conversion lands.
namespace KZUI {
QString ToQString(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string FromQString(const QString& text) {
    return text.toLatin1().toStdString();
}
} // namespace KZUI
