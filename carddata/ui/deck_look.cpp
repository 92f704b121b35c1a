/*
 * Keeps a pointer to the installed look and falls back to a plain one, with null images, one fixed
 * colour and the application's font, while that pointer is null.
 */
#include "carddata/ui/deck_look.h"

#include <QApplication>

namespace qvdeckui {
namespace {

class SPlainLook : public IDeckLook {
public:
    QImage DeckImage(const std::string&, const std::string&) override { return {}; }
    QImage InterfaceImage(const std::string&, const std::string&) override { return {}; }
    QColor Colour(int) override { return QColor(240, 224, 160); }
    QFont Font(int) override { return QApplication::font(); }
};

IDeckLook*& Installed() {
    static IDeckLook* look = nullptr;
    return look;
}

} // namespace

// Only the pointer is kept, so the look must stay alive until it is replaced.
IDeckLook* SetDeckLook(IDeckLook* look) {
    IDeckLook* previous = Installed();
    Installed() = look;
    return previous;
}

IDeckLook& DeckLook() {
    static SPlainLook plain;
    return Installed() ? *Installed() : plain;
}

} // namespace qvdeckui
