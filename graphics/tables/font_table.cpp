/*
 * Keeps the numbered fonts in one process-wide vector whose index is the font id. Registration
 * copies descriptions into slots and drops fonts already built there; a lookup builds the font on
 * the first request and hands out the same object until the slot is registered again. Building
 * passes the face through the family map and turns the signed height into a pixel size.
 */
#include "graphics/tables/font_table.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/string_utils.h"

namespace {

struct SFontSlot {
    FontDesc desc;
    std::unique_ptr<CFont> font;
};

// Starts with one empty slot, so id 0 exists and answers null. Fonts live behind unique_ptr, so
// growing the vector does not move a CFont already handed out.
std::vector<SFontSlot>& Table() {
    static std::vector<SFontSlot> table(1);
    return table;
}

int g_creations = 0;

// Rows must stay in id order without gaps, because the slot is firstId plus the row's position and
// not the id field. The row with id 19 is at position 14, and 5 + 14 = 19.
constexpr FontDesc kGameScreenFonts[] = {
    {5, -8, 400, 0, 0, "Exocet"},    {6, -8, 400, 0, 0, "Arial Rounded MT Bold"},
    {7, -7, 500, 0, 0, "Tahoma"},    {8, -8, 500, 0, 0, "Tahoma"},
    {9, -9, 400, 0, 0, "Tahoma"},    {10, -10, 400, 0, 0, "Tahoma"},
    {11, -11, 400, 0, 0, "Tahoma"},  {12, -7, 500, 0, 0, "Verdana"},
    {13, -8, 500, 0, 0, "Verdana"},  {14, -9, 400, 0, 0, "Verdana"},
    {15, -10, 400, 0, 0, "Verdana"}, {16, -11, 400, 0, 0, "Verdana"},
    {17, -8, 400, 0, 0, nullptr},    {18, -9, 400, 0, 0, nullptr},
    {19, -10, 400, 0, 0, nullptr},   {20, -11, 400, 0, 0, nullptr},
    {21, -12, 400, 0, 0, nullptr},   {22, -12, 700, 0, 0, nullptr},
    {23, -13, 600, 0, 0, nullptr},   {24, -14, 400, 0, 0, nullptr},
    {25, -14, 600, 0, 0, nullptr},   {26, -14, 600, 1, 0, nullptr},
    {27, -15, 700, 0, 0, nullptr},   {28, -16, 700, 0, 0, nullptr},
    {29, -22, 400, 0, 0, nullptr},
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

QString MappedFontFamily(const std::string& face) {
    static const struct {
        const char* face;
        const char* family;
    } kMap[] = {
        {"arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"exocet", "DejaVu Serif"},
        {"arial rounded mt bold", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},
        {"verdana", "DejaVu Sans"},
        {"ms sans serif", "DejaVu Sans"},
    };
    const std::string key = Lower(face);
    for (const auto& m : kMap)
        if (key == m.face) return QString::fromLatin1(m.family);
    // The caller's spelling is returned here, not the lowered key.
    return QString::fromLatin1(face.c_str());
}

QFont MakeQtFont(int height, int weight, bool italic, const std::string& face) {
    QFont font(MappedFontFamily(face));
    // A negative height is the character height; a positive one the cell
    // height, of which the character takes about four fifths.
    int pixels = height < 0 ? -height : height * 4 / 5;
    // Integer division can reach zero: a height of 1 gives 1 * 4 / 5 = 0 and so 12 pixels, while
    // 20 gives 16 and -11 gives 11.
    if (pixels <= 0) pixels = 12;
    font.setPixelSize(pixels);
    // The bold face of a rounded family is drawn bold.
    if (Lower(face) == "arial rounded mt bold") weight = std::max(weight, 700);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 100, 900)));
    font.setItalic(italic);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

bool CFont::CreateFont(int height, int weight, bool italic, int quality, const std::string& face) {
    m_face = face;
    m_height = height;
    m_weight = weight;
    m_italic = italic;
    m_font = MakeQtFont(height, weight, italic, face);
    m_made = true;
    return true;
}

int RegisterFonts(int firstId, const FontDesc* first, const FontDesc* last) {
    std::vector<SFontSlot>& table = Table();
    // A negative start or reversed range changes nothing and still answers the current size.
    if (firstId < 0 || last < first) return static_cast<int>(table.size());
    const std::size_t need =
        static_cast<std::size_t>(firstId) + static_cast<std::size_t>(last - first);
    if (table.size() < need) table.resize(need);
    for (std::size_t i = 0; first + i != last; ++i) {
        SFontSlot& slot = table[firstId + i];
        slot.desc = first[i];
        // The old font was made from the previous description, so it is dropped and the next
        // lookup rebuilds it. Pointers obtained earlier for this slot end here.
        slot.font.reset();
    }
    return static_cast<int>(table.size());
}

int RegisterGameScreenFonts() {
    return RegisterFonts(5, std::begin(kGameScreenFonts), std::end(kGameScreenFonts));
}

CFont* GetFontById(int id) {
    std::vector<SFontSlot>& table = Table();
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return nullptr;
    SFontSlot& slot = table[id];
    // Slots below the first registered id, such as 1 to 4, are filled with default descriptions
    // when the table grows and stop here.
    if (slot.desc.id == 0) return nullptr;
    if (!slot.font) {
        slot.font = std::make_unique<CFont>();
        const FontDesc& d = slot.desc;
        // A null face takes the interface font name at this moment, not at registration, so that
        // name has to be set before the first lookup.
        slot.font->CreateFont(d.height, d.weight, d.italic != 0, d.quality,
                              d.face ? std::string(d.face) : InterfaceFontName());
        ++g_creations;
    }
    return slot.font.get();
}

int FontTableCreations() {
    return g_creations;
}
