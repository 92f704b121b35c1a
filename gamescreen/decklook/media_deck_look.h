#pragma once
// The deck dialogs' look as the client and the deck editor show it: deck
// pictures ("deck\<name>.<ext>") and interface pictures ("intrface\...") of
// the bitmaps folder through the interface picture cache, the colour table's
// colours and the font table's fonts.
#include "carddata/ui/deck_look.h"

class CMediaDeckLook : public qvdeckui::IDeckLook {
public:
    QImage DeckImage(const std::string& name, const std::string& extension) override;
    QImage InterfaceImage(const std::string& name, const std::string& extension) override;
    QColor Colour(int index) override;
    QFont Font(int id) override;
};

// Installs the program-wide media look for the deck dialogs.
void InstallMediaDeckLook();

// The start-up of the media and the screen tables for a program with
// windows: the media library, the game screen's tables and this look.
void InitMediaAndTables();
