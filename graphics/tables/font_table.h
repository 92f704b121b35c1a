#pragma once
// The numbered fonts every window draws its text in. Each id maps to a
// description fixed at start-up; its font is made on first request and
// shared by every window for the rest of the program.
#include <QFont>
#include <string>

struct FontDesc {
    int id = 0;     // 0 marks an empty slot
    int height = 0; // negative: the character height in pixels
    int weight = 400;
    unsigned char italic = 0;
    int quality = 0;
    const char* face = nullptr; // null: the interface font name
};

// A font made from a description. The face is kept as asked for; the face
// that draws it is the installed free face it maps onto.
class CFont {
public:
    bool CreateFont(int height, int weight, bool italic, int quality, const std::string& face);
    bool HasFont() const { return m_made; }
    const QFont& Font() const { return m_font; }
    const std::string& FaceName() const { return m_face; }
    int Height() const { return m_height; }
    int Weight() const { return m_weight; }
    bool Italic() const { return m_italic; }

private:
    QFont m_font;
    std::string m_face;
    int m_height = 0;
    int m_weight = 400;
    bool m_italic = false;
    bool m_made = false;
};

// The installed family that draws a face name: Arial on Liberation Sans,
// the other faces the windows name on DejaVu; any other name unchanged.
QString MappedFontFamily(const std::string& face);
// A font of the description: pixel height, weight, italic, no antialiasing
// (text drawn into bitmaps is key-copied and must have no fringe).
QFont MakeQtFont(int height, int weight, bool italic, const std::string& face);

// Makes the table at least firstId + (last - first) slots long and copies
// the descriptions into slots firstId, firstId + 1 ...; answers its size.
int RegisterFonts(int firstId, const FontDesc* first, const FontDesc* last);
// Ids 5..29, the game screen's own.
int RegisterGameScreenFonts();
// Null outside the table or for an empty slot; the slot's font otherwise,
// made on the first call.
CFont* GetFontById(int id);
// How many fonts the table has made (tests).
int FontTableCreations();
