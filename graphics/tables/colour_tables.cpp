/*
 * Serves two fixed lists of named colours, one general and one for the interface, by position. The
 * constants are written with red in the high byte and turned into COLORREF values when a list is
 * first asked for; later calls share that same table. Lookups of one index or of several go
 * through one bounds check, which answers 0 for a position that does not exist.
 */
#include "graphics/tables/colour_tables.h"

namespace {

// A colour as it is written in the lists below. The rgb value has its bytes in the opposite order
// to a COLORREF, so it must pass through Build before it is used as one.
struct SFixedColour {
    std::uint32_t rgb; // 0xRRGGBB
    const char* name;
};

// The colour keywords of the web's colour standard, without the names spelt
// "grey" and the aliases cyan and magenta, in ascending order of value.
constexpr SFixedColour kNamed[] = {
    {0x000000, "black"},
    {0x000080, "navy"},
    {0x00008B, "darkblue"},
    {0x0000CD, "mediumblue"},
    {0x0000FF, "blue"},
    {0x006400, "darkgreen"},
    {0x008000, "green"},
    {0x008080, "teal"},
    {0x008B8B, "darkcyan"},
    {0x00BFFF, "deepskyblue"},
    {0x00CED1, "darkturquoise"},
    {0x00FA9A, "mediumspringgreen"},
    {0x00FF00, "lime"},
    {0x00FF7F, "springgreen"},
    {0x00FFFF, "aqua"},
    {0x191970, "midnightblue"},
    {0x1E90FF, "dodgerblue"},
    {0x20B2AA, "lightseagreen"},
    {0x228B22, "forestgreen"},
    {0x2E8B57, "seagreen"},
    {0x2F4F4F, "darkslategray"},
    {0x32CD32, "limegreen"},
    {0x3CB371, "mediumseagreen"},
    {0x40E0D0, "turquoise"},
    {0x4169E1, "royalblue"},
    {0x4682B4, "steelblue"},
    {0x483D8B, "darkslateblue"},
    {0x48D1CC, "mediumturquoise"},
    {0x4B0082, "indigo"},
    {0x556B2F, "darkolivegreen"},
    {0x5F9EA0, "cadetblue"},
    {0x6495ED, "cornflowerblue"},
    {0x66CDAA, "mediumaquamarine"},
    {0x696969, "dimgray"},
    {0x6A5ACD, "slateblue"},
    {0x6B8E23, "olivedrab"},
    {0x708090, "slategray"},
    {0x778899, "lightslategray"},
    {0x7B68EE, "mediumslateblue"},
    {0x7CFC00, "lawngreen"},
    {0x7FFF00, "chartreuse"},
    {0x7FFFD4, "aquamarine"},
    {0x800000, "maroon"},
    {0x800080, "purple"},
    {0x808000, "olive"},
    {0x808080, "gray"},
    {0x87CEEB, "skyblue"},
    {0x87CEFA, "lightskyblue"},
    {0x8A2BE2, "blueviolet"},
    {0x8B0000, "darkred"},
    {0x8B008B, "darkmagenta"},
    {0x8B4513, "saddlebrown"},
    {0x8FBC8F, "darkseagreen"},
    {0x90EE90, "lightgreen"},
    {0x9370DB, "mediumpurple"},
    {0x9400D3, "darkviolet"},
    {0x98FB98, "palegreen"},
    {0x9932CC, "darkorchid"},
    {0x9ACD32, "yellowgreen"},
    {0xA0522D, "sienna"},
    {0xA52A2A, "brown"},
    {0xA9A9A9, "darkgray"},
    {0xADD8E6, "lightblue"},
    {0xADFF2F, "greenyellow"},
    {0xAFEEEE, "paleturquoise"},
    {0xB0C4DE, "lightsteelblue"},
    {0xB0E0E6, "powderblue"},
    {0xB22222, "firebrick"},
    {0xB8860B, "darkgoldenrod"},
    {0xBA55D3, "mediumorchid"},
    {0xBC8F8F, "rosybrown"},
    {0xBDB76B, "darkkhaki"},
    {0xC0C0C0, "silver"},
    {0xC71585, "mediumvioletred"},
    {0xCD5C5C, "indianred"},
    {0xCD853F, "peru"},
    {0xD2691E, "chocolate"},
    {0xD2B48C, "tan"},
    {0xD3D3D3, "lightgray"},
    {0xD8BFD8, "thistle"},
    {0xDA70D6, "orchid"},
    {0xDAA520, "goldenrod"},
    {0xDB7093, "palevioletred"},
    {0xDC143C, "crimson"},
    {0xDCDCDC, "gainsboro"},
    {0xDDA0DD, "plum"},
    {0xDEB887, "burlywood"},
    {0xE0FFFF, "lightcyan"},
    {0xE6E6FA, "lavender"},
    {0xE9967A, "darksalmon"},
    {0xEE82EE, "violet"},
    {0xEEE8AA, "palegoldenrod"},
    {0xF08080, "lightcoral"},
    {0xF0E68C, "khaki"},
    {0xF0F8FF, "aliceblue"},
    {0xF0FFF0, "honeydew"},
    {0xF0FFFF, "azure"},
    {0xF4A460, "sandybrown"},
    {0xF5DEB3, "wheat"},
    {0xF5F5DC, "beige"},
    {0xF5F5F5, "whitesmoke"},
    {0xF5FFFA, "mintcream"},
    {0xF8F8FF, "ghostwhite"},
    {0xFA8072, "salmon"},
    {0xFAEBD7, "antiquewhite"},
    {0xFAF0E6, "linen"},
    {0xFAFAD2, "lightgoldenrodyellow"},
    {0xFDF5E6, "oldlace"},
    {0xFF0000, "red"},
    {0xFF00FF, "fuchsia"},
    {0xFF1493, "deeppink"},
    {0xFF4500, "orangered"},
    {0xFF6347, "tomato"},
    {0xFF69B4, "hotpink"},
    {0xFF7F50, "coral"},
    {0xFF8C00, "darkorange"},
    {0xFFA07A, "lightsalmon"},
    {0xFFA500, "orange"},
    {0xFFB6C1, "lightpink"},
    {0xFFC0CB, "pink"},
    {0xFFD700, "gold"},
    {0xFFDAB9, "peachpuff"},
    {0xFFDEAD, "navajowhite"},
    {0xFFE4B5, "moccasin"},
    {0xFFE4C4, "bisque"},
    {0xFFE4E1, "mistyrose"},
    {0xFFEBCD, "blanchedalmond"},
    {0xFFEFD5, "papayawhip"},
    {0xFFF0F5, "lavenderblush"},
    {0xFFF5EE, "seashell"},
    {0xFFF8DC, "cornsilk"},
    {0xFFFACD, "lemonchiffon"},
    {0xFFFAF0, "floralwhite"},
    {0xFFFAFA, "snow"},
    {0xFFFF00, "yellow"},
    {0xFFFFE0, "lightyellow"},
    {0xFFFFF0, "ivory"},
    {0xFFFFFF, "white"},
};

// The position in this list is the index that GetUIColourByIndex takes, from 0 for black to 8 for
// "QV gold". Inserting or moving an entry changes the colour that callers get for the indices
// after it, so new ones belong at the end. The same holds for kNamed, where keeping the ascending
// order means that an added colour shifts those behind it.
constexpr SFixedColour kInterface[] = {
    {0x000000, "black"},        {0x808080, "gray"},           {0xFF0000, "chat red"},
    {0x004FD0, "chat blue"},    {0x141414, "lobby picogray"}, {0x282800, "lobby nanobrown"},
    {0xE9A82E, "QV goldenlit"}, {0xCE9C21, "QV goldendim"},   {0xFFD732, "QV gold"},
};

// N is deduced from the array, so the table follows the list's length by itself. RGB keeps the low
// byte of each argument, which is why the shifted values need no mask: 0x1E90FF gives 0x1E, 0x90
// and 0xFF, stored as the COLORREF 0x00FF901E.
template <std::size_t N> std::vector<SColourEntry> Build(const SFixedColour (&fixed)[N]) {
    std::vector<SColourEntry> table;
    table.reserve(N);
    for (const SFixedColour& c : fixed)
        table.push_back({RGB(c.rgb >> 16, c.rgb >> 8, c.rgb), c.name});
    return table;
}

// The sign is tested before the cast to an unsigned type. A result of 0 is also the value of
// black, the first entry in both tables, so a caller cannot tell a bad index from black by the
// result alone.
COLORREF Lookup(const std::vector<SColourEntry>& table, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[index].value : 0;
}

} // namespace

const std::vector<SColourEntry>& NamedColourTable() {
    // Built on the first call, which the language makes safe between threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const std::vector<SColourEntry> table = Build(kNamed);
    return table;
}

const std::vector<SColourEntry>& UIColourTable() {
    // Set up in the same way as the named table but separate from it, so using one does not build
    // the other.
    static const std::vector<SColourEntry> table = Build(kInterface);
    return table;
}

// Index 4 is "blue", 0x0000FF in the list, and comes back as 0x00FF0000.
COLORREF GetColourByIndex(int index) {
    return Lookup(NamedColourTable(), index);
}

// The result has one colour for each index, in the same order and with duplicates kept. The
// indices 4, 1, 4, -1 give blue, navy, blue and 0, so a bad index does not shift the colours after
// it.
std::vector<COLORREF> GetColoursByIndex(const std::vector<int>& indices) {
    std::vector<COLORREF> out;
    out.reserve(indices.size());
    for (int i : indices) out.push_back(GetColourByIndex(i));
    return out;
}

// These indices are not interchangeable with those of GetColourByIndex: 1 is gray here but navy
// there.
COLORREF GetUIColourByIndex(int index) {
    return Lookup(UIColourTable(), index);
}

// Follows the same rules as GetColoursByIndex on the interface table: 2 and 9 give chat red,
// 0x000000FF, and then 0, because 8 is the last position. An empty list gives an empty result.
std::vector<COLORREF> GetUIColoursByIndex(const std::vector<int>& indices) {
    std::vector<COLORREF> out;
    out.reserve(indices.size());
    for (int i : indices) out.push_back(GetUIColourByIndex(i));
    return out;
}
