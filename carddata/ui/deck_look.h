#pragma once
// What the deck dialogs draw with: their pictures, the colour and the font
// of the house descriptions. The graphics subsystem installs the real
// source; until then the plain one answers no pictures, and the dialogs
// fill their places with plain colour.
#include <QColor>
#include <QFont>
#include <QImage>
#include <string>

namespace qvdeckui {

class IDeckLook {
public:
    virtual ~IDeckLook() = default;
    // A picture among the deck images ("house\SelectHouseDlg", "jpg"); a
    // null image when there is none.
    virtual QImage DeckImage(const std::string& name, const std::string& extension) = 0;
    // A picture through the interface image loader.
    virtual QImage InterfaceImage(const std::string& name, const std::string& extension) = 0;
    // The colour table's colour of an index, and the font table's font of an id.
    virtual QColor Colour(int index) = 0;
    virtual QFont Font(int id) = 0;
};

// The installed look (none: the plain one); answers the previous.
IDeckLook* SetDeckLook(IDeckLook* look);
IDeckLook& DeckLook();
} // namespace qvdeckui
