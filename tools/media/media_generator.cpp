#include "tools/media/media_generator.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <QImage>

#include "carddata/card_data.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/dib_file.h"
#include "graphics/dib_header.h"
#include "graphics/image_arch.h"
#include "graphics/jpeg_encode.h"
#include "graphics/pixel_traits.h"
#include "graphics/sprite_rle.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/text_dc.h"
#include "model/monster_templates.h"
#include "model/vocabulary.h"
#include "tools/media/wav_writer.h"

namespace qvmedia {
namespace {

// ---------------------------------------------------------------- colours

struct SRgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const SRgb&) const = default;
};
constexpr SRgb kKey{255, 0, 255};

// A channel that survives the 5-bit round trip exactly (the bitmaps'
// widening rule).
int Channel(int five) {
    return static_cast<int>(pixel::Widen5(static_cast<std::uint32_t>(five & 31)));
}
SRgb FromFive(int r, int g, int b) {
    return {Channel(r), Channel(g), Channel(b)};
}

std::uint32_t Hash(std::uint32_t h, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
    return h;
}
std::uint32_t HashText(std::uint32_t h, const std::string& text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}
constexpr std::uint32_t kSeed = 2166136261u;

// Flat, distinct colours per seed; never the key.
SRgb SeedColour(std::uint32_t seed) {
    const std::uint32_t h = Hash(kSeed, seed);
    SRgb c = FromFive(int(h & 31), int((h >> 5) & 31), int((h >> 10) & 31));
    if (c == kKey) c.g = Channel(4);
    return c;
}
SRgb Snap(SRgb c) {
    return FromFive(c.r >> 3, c.g >> 3, c.b >> 3);
}
SRgb Darker(SRgb c, int by = 2) {
    return Snap({c.r / by, c.g / by, c.b / by});
}
SRgb Lighter(SRgb c) {
    return Snap({(c.r + 255) / 2, (c.g + 255) / 2, (c.b + 255) / 2});
}

// House palettes: a base colour per house (0 for none).
SRgb HouseColour(int house) {
    static const SRgb base[13] = {{128, 128, 128}, {176, 120, 64},  {64, 168, 72},  {232, 208, 96},
                                  {48, 128, 48},   {224, 224, 232}, {192, 64, 64},  {96, 72, 136},
                                  {40, 40, 48},    {64, 88, 160},   {120, 160, 40}, {200, 48, 24},
                                  {120, 64, 200}};
    return Snap(base[house >= 0 && house <= 12 ? house : 0]);
}

// ---------------------------------------------------------------- canvas

// A 24-bit picture drawn pixel by pixel; (0, 0) is the top-left pixel.
class CCanvas {
public:
    CCanvas(int w, int h) : dib(std::make_unique<CDIB>()) { dib->Create(CSize(w, h), 24); }
    int W() const { return dib->GetWidth(); }
    int H() const { return dib->GetHeight(); }
    void Set(int x, int y, SRgb c) {
        if (x < 0 || y < 0 || x >= W() || y >= H()) return;
        std::uint8_t* p = dib->GetBits() + DibRowBytes(W(), 24) * (H() - 1 - y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(c.b);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.r);
    }
    SRgb Get(int x, int y) const {
        const std::uint8_t* p = dib->GetBits() + DibRowBytes(W(), 24) * (H() - 1 - y) + 3 * x;
        return {p[2], p[1], p[0]};
    }
    void Fill(int l, int t, int r, int b, SRgb c) {
        for (int y = std::max(t, 0); y < std::min(b, H()); ++y)
            for (int x = std::max(l, 0); x < std::min(r, W()); ++x) Set(x, y, c);
    }
    void Fill(SRgb c) { Fill(0, 0, W(), H(), c); }
    void Frame(int l, int t, int r, int b, SRgb c) {
        Fill(l, t, r, t + 1, c);
        Fill(l, b - 1, r, b, c);
        Fill(l, t, l + 1, b, c);
        Fill(r - 1, t, r, b, c);
    }
    // Shapes inside the box (l, t, r, b).
    void Ellipse(int l, int t, int r, int b, SRgb c) {
        const int cx2 = l + r, cy2 = t + b, rx = std::max(1, r - l), ry = std::max(1, b - t);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                const long long dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                if (dx * dx * ry * ry + dy * dy * rx * rx <= 1LL * rx * rx * ry * ry) Set(x, y, c);
            }
    }
    void Diamond(int l, int t, int r, int b, SRgb c) {
        const int cx2 = l + r, cy2 = t + b, rx = std::max(1, r - l), ry = std::max(1, b - t);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                const long long dx = std::abs(2 * x + 1 - cx2), dy = std::abs(2 * y + 1 - cy2);
                if (dx * ry + dy * rx <= 1LL * rx * ry) Set(x, y, c);
            }
    }
    void Triangle(int l, int t, int r, int b, SRgb c, bool down) {
        for (int y = t; y < b; ++y) {
            const int row = down ? b - 1 - y : y - t;
            const int half = (r - l) * (row + 1) / (2 * std::max(1, b - t));
            const int mid = (l + r) / 2;
            Fill(mid - half, y, mid + half + 1, y + 1, c);
        }
    }
    std::unique_ptr<CDIB> dib;
};

// A figure of one of several kinds inside the box.
void Figure(CCanvas& c, int kind, int l, int t, int r, int b, SRgb colour) {
    switch (kind % 6) {
    case 0:
        c.Ellipse(l, t, r, b, colour);
        break;
    case 1:
        c.Diamond(l, t, r, b, colour);
        break;
    case 2:
        c.Triangle(l, t, r, b, colour, false);
        break;
    case 3:
        c.Fill(l + (r - l) / 4, t, r - (r - l) / 4, b, colour);
        break;
    case 4:
        c.Ellipse(l, t, r, b, colour);
        c.Ellipse(l + (r - l) / 4, t + (b - t) / 4, r - (r - l) / 4, b - (b - t) / 4,
                  Darker(colour));
        break;
    default:
        c.Triangle(l, t, r, b, colour, true);
        break;
    }
}

// ---------------------------------------------------------------- files

struct SWriter {
    std::filesystem::path root;
    int files = 0;
    bool failed = false;
    std::set<std::filesystem::path> written;

    // Files of the media folders that this run did not write are left over
    // from earlier runs: removed, so the tree is the same as a clean build's.
    void RemoveStale() {
        for (const char* folder : {"bin/bitmaps", "bin/images", "bin/sounds"}) {
            std::error_code ec;
            if (!std::filesystem::is_directory(root / folder, ec)) continue;
            std::vector<std::filesystem::path> stale;
            for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder, ec))
                if (e.is_regular_file() && !written.count(e.path())) stale.push_back(e.path());
            for (const auto& path : stale) std::filesystem::remove(path, ec);
        }
    }

    std::filesystem::path PathOf(const std::string& folder, const std::string& name) const {
        std::string rel = name;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        return root / folder / rel;
    }
    void Bytes(const std::string& folder, const std::string& name,
               const std::vector<std::uint8_t>& bytes) {
        const auto path = PathOf(folder, name);
        std::filesystem::create_directories(path.parent_path());
        written.insert(path);
        // Unchanged files are left alone, so that their times stay too.
        {
            std::ifstream in(path, std::ios::binary);
            if (in) {
                std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), {});
                if (old == bytes) {
                    ++files;
                    return;
                }
            }
        }
        // A build output needs no flush to disk: a temporary file and a rename.
        const std::string tmp = path.string() + ".new";
        {
            std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
            if (!o) failed = true;
        }
        std::error_code ec;
        std::filesystem::rename(tmp, path, ec);
        if (ec) failed = true;
        ++files;
    }
    void Bmp(const std::string& name, CDIB& dib, const std::string& folder = "bin/bitmaps") {
        const auto path = PathOf(folder, name);
        std::filesystem::create_directories(path.parent_path());
        const auto tmp = path.string() + ".bmp-new";
        if (!SaveDibFile(dib, tmp)) {
            failed = true;
            return;
        }
        std::ifstream in(tmp, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::filesystem::remove(tmp);
        Bytes(folder, name, bytes);
    }
    void Jpeg(const std::string& name, CDIB& dib, int quality) {
        Bytes("bin/bitmaps", name, EncodeJpeg(dib, quality));
    }
};

bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// ---------------------------------------------------------------- pictures

struct SPicture {
    std::string name;
    int w = 0, h = 0;
    bool keyed = false;
    std::uint32_t seed = 0;
    int frames = 1; // strips: frames side by side
};

// A flat picture of its seed's colour, a frame and a figure; keyed ones
// have the key behind the figure and at their top-left pixel.
std::unique_ptr<CDIB> DrawPicture(const SPicture& p) {
    CCanvas c(p.w, p.h);
    const SRgb colour = SeedColour(p.seed);
    const int fw = p.w / std::max(1, p.frames);
    if (p.keyed) {
        c.Fill(kKey);
        for (int f = 0; f < p.frames; ++f) {
            const int l = f * fw;
            Figure(c, int(Hash(p.seed, f) % 6), l + fw / 6, p.h / 6, l + fw - fw / 6, p.h - p.h / 6,
                   colour);
        }
        c.Set(0, 0, kKey);
    } else {
        c.Fill(colour);
        for (int f = 0; f < p.frames; ++f) {
            const int l = f * fw;
            c.Frame(l, 0, l + fw, p.h, Darker(colour));
            if (p.frames > 1)
                c.Ellipse(l + fw / 3 + f * 3, p.h / 3, l + 2 * fw / 3 + f * 3, 2 * p.h / 3,
                          Lighter(colour));
        }
    }
    return std::move(c.dib);
}

void Save(SWriter& out, const SPicture& p, std::unique_ptr<CDIB> dib) {
    // Keyed pictures stay lossless; other ".jpg" and ".bm_" pictures are JPEG.
    if (!p.keyed && (EndsWith(p.name, ".jpg") || EndsWith(p.name, ".bm_")))
        out.Jpeg(p.name, *dib, 90);
    else
        out.Bmp(p.name, *dib);
}

CSize InterfaceSize(int id, bool& keyed, int& frames) {
    keyed = false;
    frames = 1;
    auto in = [id](int a, int b) { return id >= a && id <= b; };
    if (id == 1) return {94, 125};
    if (id == 2) return {105, 149};
    if (in(3, 8)) return keyed = true, CSize{13, 13};
    if (in(9, 20)) return {24, 24};
    if (in(21, 42)) return {7, 11};
    if (in(43, 49)) return {120, 8};
    if (id == 50) return {160, 72};
    if (id == 51) return keyed = true, CSize{94, 125};
    if (id == 52 || id == 54 || id == 55) return {160, 176};
    if (id == 53) return {232, 500};
    if (in(56, 57)) return {98, 81};
    if (in(58, 59)) return keyed = true, CSize{9, 9};
    if (in(60, 63)) return {6, 64};
    if (in(64, 75)) return keyed = true, CSize{12, 12};
    if (in(76, 82) || id == 212) return keyed = true, CSize{85, 63};
    if (in(83, 91) || in(108, 121)) return keyed = true, CSize{80, 90};
    if (in(98, 107)) return frames = 4, CSize{320, 90};
    if (in(122, 145)) return keyed = true, CSize{80, 40};
    if (in(213, 222)) return keyed = true, CSize{16, 16};
    if (id == 92 || id == 93 || id == 208) return keyed = true, CSize{90, 90};
    if (id == 94) return keyed = true, CSize{576, 100};
    if (id == 95) return keyed = true, CSize{406, 25};
    if (id == 96) return keyed = true, CSize{40, 266};
    if (id == 97) return keyed = true, CSize{40, 228};
    if (in(146, 158)) return {50, 60};
    if (in(159, 160)) return {112, 25};
    if (in(161, 166)) return {30, 29};
    if (id == 167) return keyed = true, CSize{231, 621};
    if (in(168, 179)) return {37, 29};
    if (in(180, 195)) return {228, 438};
    if (in(196, 205)) return keyed = true, CSize{80, 90};
    if (id == 206) return {346, 44};
    if (id == 207) return {384, 256};
    if (in(209, 211)) return {8, 8};
    if (in(223, 236)) return {40, 24};
    return {0, 0};
}

// Squares: the diamond in the bottom 40 rows, top vertex at (40, 50).
std::unique_ptr<CDIB> DrawSquare(const SPicture& p) {
    CCanvas c(p.w, p.h);
    c.Fill(kKey);
    const SRgb colour = SeedColour(p.seed);
    c.Diamond(0, 50, 80, 90, colour);
    c.Fill(36, 20 + int(p.seed % 20), 44, 50, Darker(colour));
    c.Set(0, 0, kKey);
    return std::move(c.dib);
}

// The billboards: sphere symbols, house banners, two panels.
std::unique_ptr<CDIB> DrawBillboards() {
    CCanvas c(231, 621);
    c.Fill(kKey);
    for (int r = 0; r <= 12; ++r) c.Fill(5, 20 * r, 178, 20 * r + 20, HouseColour(r));
    const int tops[6] = {301, 281, 321, 341, 361, 381};
    for (int s = 0; s < 6; ++s) {
        const SRgb colour = SeedColour(167 * 16 + s);
        c.Ellipse(7, tops[s], 26, tops[s] + 19, colour);
        c.Frame(7, tops[s], 26, tops[s] + 19, Darker(colour));
    }
    c.Fill(0, 401, 231, 481, SeedColour(1671));
    c.Fill(0, 481, 231, 561, SeedColour(1672));
    for (int t = 0; t < 4; ++t) c.Fill(40 + 40 * t, 571, 70 + 40 * t, 611, SeedColour(1680 + t));
    c.Set(0, 0, kKey);
    return std::move(c.dib);
}

// A card set's frame: art window, cost column, text area, credit band
// (rows 485..496; row 495 plain).
std::unique_ptr<CDIB> DrawSetFrame(int set) {
    CCanvas c(232, 500);
    const SRgb colour = SeedColour(5000 + set);
    c.Fill(colour);
    c.Frame(0, 0, 232, 500, Darker(colour));
    c.Fill(22, 20, 210, 270, Darker(colour, 3));
    c.Fill(5, 284, 22, 480, Lighter(colour));
    c.Fill(26, 284, 208, 480, Snap({232, 224, 200}));
    const CardSetCredit credit = CardSetCreditColours(set);
    c.Fill(30, 485, 203, 497,
           Snap({credit.background.red, credit.background.green, credit.background.blue}));
    c.Fill(30, 487, 203, 494, Darker(colour)); // the strip the credit repair covers
    return std::move(c.dib);
}

std::vector<SPicture> InterfacePictures() {
    std::vector<SPicture> out;
    std::set<std::string> seen;
    for (int id = 1; id < kImageCount; ++id) {
        SPicture p;
        p.name = ImageTable()[id].fileName;
        if (!seen.insert(p.name).second) continue;
        const CSize size = InterfaceSize(id, p.keyed, p.frames);
        p.w = size.cx;
        p.h = size.cy;
        p.seed = static_cast<std::uint32_t>(id);
        out.push_back(p);
    }
    return out;
}

// Pictures named by file (not by number).
std::vector<SPicture> NamedPictures() {
    std::vector<SPicture> out;
    std::uint32_t seed = 10000;
    auto add = [&](std::string name, int w, int h, bool keyed = false) {
        out.push_back({std::move(name), w, h, keyed, seed++, 1});
    };
    add("intrface\\game\\mainboard.bm_", 800, 600);
    add("intrface\\game\\board_UR_globe.bmp", 71, 100, true);
    add("intrface\\game\\board_LR_whirlpool.bmp", 98, 61, true);
    for (const char* corner : {"FoesRed", "FoesBlue", "YourBlue", "YourRed"})
        add(std::string("intrface\\game\\board_LL_") + corner + ".bmp", 80, 60, true);
    add("intrface\\game\\ChooseMinionDlg.bm_", 380, 470);
    add("intrface\\game\\MenuDlg.jpg", 128, 322);
    for (int t = -1; t <= 12; ++t)
        add("sidebars\\terrain\\" + TerrainKindName(t) + ".jpg", 218, 433);
    for (int h = 1; h <= 12; ++h) {
        add(KeepImagePath(h, false), 240, 170, true);
        add(KeepImagePath(h, true), 240, 170, true);
    }
    for (int h = 1; h <= 12; ++h) {
        const int bit = HouseBitFromIndex(h);
        for (const char* w : {"great", "bad", "worse"}) add(NationFolder(bit) + w + ".bmp", 85, 80);
        add(NationArtPath(bit), 232, 500);
    }
    std::set<int> monsters;
    for (const MonsterTemplate& t : MonsterTemplates()) monsters.insert(t.cardNumber);
    for (int n : monsters) add("nations\\monsters\\" + std::to_string(n) + ".bmp", 85, 80);
    add("nations\\monsters\\monster.bmp", 85, 80);
    add("intrface\\Lobby\\LobbyView.jpg", 800, 600);
    add(LobbyLinkImagePath("Gorsley"), 330, 60);
    add("intrface\\Lobby\\ChallengePonderDlg.jpg", 500, 340);
    add(LobbyBitmapPath("RadioButton"), 12, 12, true);
    add(LobbyBitmapPath("rankedfd"), 122, 22);
    add(LobbyBitmapPath("unrankedfd"), 122, 22);
    add(LobbyBitmapPath("NoChoice"), 137, 22);
    // Pictures that code elsewhere names.
    add(EndgameImagePath("victory", "bm_"), 400, 300);
    add(EndgameImagePath("vanquished", "bm_"), 400, 300);
    add(EndgameImagePath("RankedWin", "bmp"), 200, 24, true);
    add(EndgameImagePath("RankedLoss", "bmp"), 200, 24, true);
    for (int s = 1; s <= 7; ++s) add("labels\\scenario" + std::to_string(s) + ".bm_", 300, 60);
    add("sidebars\\towns\\ColonyBar.bm_", 228, 438);
    for (int h = 1; h <= 12; ++h)
        add("sidebars\\castles\\FortressBar" + std::to_string(h) + ".bm_", 228, 438);
    add(DeckImagePath("house\\SelectHouseDlg", "jpg"), 800, 600);
    for (int h = 1; h <= 12; ++h) {
        add(InterfaceImagePath("house\\nation-portrait-" + RaceName(h), "jpg"), 200, 150);
        add(InterfaceImagePath("house\\house-assign-" + HouseName(h), "jpg"), 114, 183);
    }
    for (const char* kind : {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"})
        add(std::string(kind) + ".bmp", 120, 90);
    return out;
}

// ---------------------------------------------------------------- sprites

// A run-length sprite strip of 90 x 90 frames; the figure stands in the
// lower half and the key is at the top-left.
std::vector<std::uint8_t> SpriteStrip(std::uint32_t seed, int frames, bool attack) {
    auto dib = std::make_unique<CDIB>();
    const int w = 90 * frames, h = 90;
    dib->CreateBlank(CSize(w, h), 8, 1024);
    dib->GetHeader()->biClrUsed = 256;
    std::uint8_t* table = dib->GetColourTable();
    std::memset(table, 0, 1024);
    auto entry = [&](int i, SRgb c) {
        table[4 * i] = static_cast<std::uint8_t>(c.b);
        table[4 * i + 1] = static_cast<std::uint8_t>(c.g);
        table[4 * i + 2] = static_cast<std::uint8_t>(c.r);
    };
    entry(0, kKey);
    const SRgb body = SeedColour(seed);
    entry(1, body);
    entry(2, Darker(body));
    entry(3, Lighter(body));
    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(w, 8));
    std::uint8_t* bits = dib->GetBits();
    std::memset(bits, 0, stride * h);
    auto set = [&](int x, int y, int i) {
        if (x >= 0 && y >= 0 && x < w && y < h) bits[stride * (h - 1 - y) + x] = std::uint8_t(i);
    };
    for (int f = 0; f < frames; ++f) {
        const int left = 90 * f;
        const int sway = attack ? f * 6 : (f % 2) * 3;
        // Body, head and a limb, all in rows 45..89.
        for (int y = 55; y < 88; ++y)
            for (int x = 30; x < 60; ++x) set(left + x + sway / 2, y, 1);
        for (int y = 45; y < 57; ++y)
            for (int x = 38; x < 52; ++x) set(left + x + sway / 2, y, 3);
        for (int y = 60; y < 66; ++y)
            for (int x = 60; x < 66 + sway; ++x) set(left + x, y, 2);
    }
    return SpriteFileBytes(*dib);
}

std::vector<std::pair<std::string, std::uint32_t>> SpriteStems() {
    std::vector<std::pair<std::string, std::uint32_t>> stems;
    std::set<int> monsters{60};
    for (const MonsterTemplate& t : MonsterTemplates()) monsters.insert(t.cardNumber);
    for (int n : monsters) stems.push_back({MonsterImageStem(n), 20000u + n});
    for (int h = 1; h <= 12; ++h)
        stems.push_back({NationImageStem(HouseBitFromIndex(h)), 21000u + h});
    return stems;
}

// ---------------------------------------------------------------- archives

std::vector<std::uint8_t> ArchiveBytes(int cx, int cy, const std::vector<std::uint32_t>& ids,
                                       std::uint32_t seedBase) {
    static std::uint32_t s_base = 0;
    s_base = seedBase;
    KZUI::CImageArch arch;
    arch.PrepareIds(cx, cy, 0, ids);
    arch.LoadEntries([](CImageList& list, int position, std::uint32_t id) {
        const QSize size = list.GetImage(0).size();
        QImage image(size.width(), size.height(), QImage::Format_RGB32);
        const SRgb c = SeedColour(s_base + id);
        image.fill(qRgb(c.r, c.g, c.b));
        for (int y = size.height() / 4; y < 3 * size.height() / 4; ++y)
            image.setPixel(size.width() / 2, y, qRgb(255 - c.r, 255 - c.g, 255 - c.b));
        list.Replace(position, image);
    });
    XQ::CArchive ar;
    arch.Serialize(ar);
    return ar.Buffer();
}

// The filter bars' skin: per bar kind one archive of button pictures for
// each of the normal, disabled and hot states, 16 x 15 each.
std::vector<std::uint8_t> SkinBytes(std::uint32_t seedBase, int count, int state) {
    KZUI::CImageArch arch;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<std::uint32_t>(i));
    arch.PrepareIds(16, 15, 0, ids);
    for (int i = 0; i < count; ++i) {
        SRgb c = SeedColour(seedBase + static_cast<std::uint32_t>(i));
        if (state == 1) {
            const int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
            c = {(grey + 384) / 3, (grey + 384) / 3, (grey + 384) / 3};
        } else if (state == 2) {
            c = {(c.r + 255) / 2, (c.g + 255) / 2, (c.b + 255) / 2};
        }
        QImage image(16, 15, QImage::Format_RGB32);
        image.fill(qRgb(c.r, c.g, c.b));
        // A frame and one mark per position, so neighbours differ.
        const QRgb ink = state == 1 ? qRgb(150, 150, 150) : qRgb(20, 20, 20);
        for (int x = 0; x < 16; ++x) image.setPixel(x, 0, ink), image.setPixel(x, 14, ink);
        for (int y = 0; y < 15; ++y) image.setPixel(0, y, ink), image.setPixel(15, y, ink);
        for (int d = 0; d <= i % 8; ++d) image.setPixel(3 + d, 7, ink);
        arch.ImageList().Replace(i, image);
    }
    XQ::CArchive ar;
    arch.Serialize(ar);
    return ar.Buffer();
}

void DrawFilterBarSkins(SWriter& out) {
    struct SKind {
        const char* kind;
        int count;
    };
    static const SKind kKinds[] = {{"house", 12},  {"mana", 6}, {"rarity", 7}, {"set", 6},
                                   {"target", 10}, {"type", 5}, {"user", 5}};
    static const char* const kStates[] = {"", ".disabled", ".hot"};
    std::uint32_t seed = 62000;
    for (const SKind& k : kKinds) {
        for (int state = 0; state < 3; ++state)
            out.Bytes("bin/images",
                      std::string("filterbars\\Default\\Newbie\\") + k.kind + kStates[state] +
                          ".nia",
                      SkinBytes(seed, k.count, state));
        seed += 100;
    }
}

// ---------------------------------------------------------------- buttons

struct SButton {
    const char* caption;
    int w, h;
    bool x;
};
const SButton kButtons[] = {{"VS_LOGIN", 160, 79, false},
                            {"VS_CREATE_ACCOUNT", 160, 79, false},
                            {"VS_TRAINER", 160, 79, false},
                            {"VS_EXIT", 160, 79, false},
                            {"VL_CONTINUE", 160, 47, false},
                            {"VL_HELP", 187, 47, false},
                            {"VL_BACK", 160, 47, false},
                            {"VY_SEND", 58, 28, false},
                            {"VY_CHALLENGE", 249, 28, true},
                            {"VY_WHOS_ON", 69, 28, false},
                            {"VY_HELP", 54, 28, false},
                            {"VY_RETURN", 54, 28, false},
                            {"VY_TOGGLE", 16, 16, false},
                            {"CHALLENGE_CANCEL", 99, 30, false},
                            {"CHALLENGE_SEND", 175, 30, false},
                            {"CHALLENGE_ACCEPT", 98, 28, false},
                            {"CHALLENGE_DECLINE", 98, 28, false},
                            {"CHALLENGE_COUNTER", 98, 28, false},
                            {"MENU_CONCEDE", 112, 21, false},
                            {"MENU_OFFERDRAW", 112, 22, false},
                            {"MENU_MINIMIZE", 112, 22, false},
                            {"MENU_SWITCH", 112, 23, false},
                            {"MENU_HELP", 112, 22, false},
                            {"MENU_ABOUT", 112, 19, false},
                            {"MENU_CLOSEMENU", 112, 22, false},
                            {"MANA_ORDER", 164, 36, true},
                            {"MANA_STRIFE", 164, 36, true},
                            {"MANA_CLARITY", 164, 36, true},
                            {"MANA_MYSTERY", 164, 36, true},
                            {"MANA_WILL", 164, 36, true},
                            {"MANA_WORLD", 164, 36, true},
                            {"MANA_OK", 148, 31, false},
                            {"HELP", 60, 24, false},
                            {"MAGE_ENDTURN", 117, 48, true},
                            {"MAGE_CLOSETOWN", 22, 21, false},
                            {"MAGE_MENU", 117, 24, false},
                            {"MAGE_EXIT", 117, 24, false},
                            {"TRGT_CANCEL", 110, 44, false},
                            {"TRGT_HELP", 110, 44, false},
                            {"RC_CHOOSE", 100, 30, false},
                            {"JM_OK", 67, 26, true},
                            {"JM_YES", 67, 26, true},
                            {"JM_NO", 67, 26, true},
                            {"JM_NEXT", 67, 26, true},
                            {"JM_BACK", 67, 26, true},
                            {"JM_PLAY", 67, 26, true},
                            {"JM_EXIT", 67, 26, true},
                            {"JM_BLANK", 67, 26, true}};

// The caption shown on a face: the words after the prefix.
std::string FaceText(const std::string& caption) {
    const std::size_t us = caption.find('_');
    std::string text = us == std::string::npos ? caption : caption.substr(us + 1);
    std::replace(text.begin(), text.end(), '_', ' ');
    // The message box's faces say what they do.
    if (caption == "JM_PLAY") return "Done";
    if (caption == "JM_EXIT") return "Close";
    if (caption.rfind("JM_", 0) == 0 && text.size() > 1)
        std::transform(text.begin() + 1, text.end(), text.begin() + 1,
                       [](unsigned char ch) { return char(std::tolower(ch)); });
    return caption == "JM_BLANK" ? std::string() : text;
}

std::unique_ptr<CDIB> ButtonFace(const SButton& b, char state, std::uint32_t seed) {
    CCanvas c(b.w, b.h);
    SRgb face = SeedColour(seed);
    if (state == 'D') face = Darker(face);
    if (state == 'X') face = Snap({(face.r + 128) / 2, (face.g + 128) / 2, (face.b + 128) / 2});
    c.Fill(face);
    c.Frame(0, 0, b.w, b.h, state == 'D' ? Lighter(face) : Darker(face));
    if (state == 'F') c.Frame(2, 2, b.w - 2, b.h - 2, Snap({255, 255, 255}));
    // The menu's switches share one face: the program writes each option's
    // name on it, and a lamp at the right is lit while the switch is on.
    if (std::string(b.caption) == "MENU_SWITCH") {
        const int x = b.w - 20, y = b.h / 2 - 5;
        c.Fill(x - 1, y - 1, x + 12, y + 12, Snap({16, 16, 16}));
        c.Fill(x, y, x + 11, y + 11, state == 'D' ? Snap({64, 232, 64}) : Snap({72, 56, 48}));
        return std::move(c.dib);
    }
    const std::string text = FaceText(b.caption);
    if (!text.empty() && b.w > 24) {
        CFont* font = GetFontById(b.h >= 40 ? 25 : 20);
        const COLORREF ink = state == 'X' ? RGB(96, 96, 96) : RGB(0, 0, 0);
        DrawTextBoxOnDib(c.dib.get(), CPoint(0, 0), text, font, ink, 0x25, CSize(b.w, b.h));
    }
    return std::move(c.dib);
}

// ---------------------------------------------------------------- cursors

std::unique_ptr<CDIB> CursorPicture(int id) {
    CCanvas c(32, 32);
    c.Fill(kKey);
    const SRgb colour = SeedColour(30000 + id);
    const SCursorSpot spot = CursorHotSpotOf(id);
    Figure(c, id, 4, 4, 28, 28, colour);
    // The hot spot is marked by a small cross.
    c.Fill(spot.x - 2, spot.y, spot.x + 3, spot.y + 1, Darker(colour));
    c.Fill(spot.x, spot.y - 2, spot.x + 1, spot.y + 3, Darker(colour));
    c.Set(0, 0, kKey);
    return std::move(c.dib);
}

} // namespace

// ---------------------------------------------------------------- cards

std::vector<SCardArt> CardList(const std::filesystem::path& sourceDir) {
    CardDataManager& data = GetCardDataManager();
    data.FillFromRegistries();
    std::error_code ec;
    const auto dir = sourceDir / "data" / "catalogue";
    if (std::filesystem::is_directory(dir, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("costs-", 0) == 0 && EndsWith(name, ".txt")) files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f);
            std::string line;
            while (std::getline(in, line)) data.ApplyCostLine(line);
        }
    }
    std::vector<SCardArt> cards;
    for (const auto& [number, entry] : data.Entries()) {
        if (number == 0) continue;
        cards.push_back({number, entry.cost.GetHouse(), entry.record.name, entry.record.artFile});
    }
    return cards;
}

std::unique_ptr<CDIB> DrawCardArt(int number, int house, const std::string& name) {
    const std::uint32_t h = HashText(Hash(kSeed, static_cast<std::uint32_t>(number)), name);
    CCanvas c(188, 250);
    const SRgb base = HouseColour(house);
    // The house's palette: bands of its colour, darker to the top.
    for (int band = 0; band < 5; ++band) {
        const SRgb shade =
            Snap({base.r * (3 + band) / 8, base.g * (3 + band) / 8, base.b * (3 + band) / 8});
        c.Fill(0, band * 50, 188, band * 50 + 50, shade);
    }
    // The figure, chosen and placed by the hash; drawn on a keyed layer and
    // key-copied over the background.
    CCanvas layer(120, 150);
    layer.Fill(kKey);
    const SRgb figure = Snap({(base.r + int(h >> 24)) / 2 + 32, (base.g + int((h >> 16) & 255)) / 2,
                              (base.b + int((h >> 8) & 255)) / 2});
    Figure(layer, int(h % 6), 10, 10, 110, 140, figure);
    Figure(layer, int((h >> 3) % 6), 40, 40, 80, 90, Lighter(figure));
    layer.Set(0, 0, kKey);
    const int x = 4 + int((h >> 7) % 64), y = 10 + int((h >> 13) % 90);
    BlitKeyed(layer.dib.get(), c.dib.get(), CPoint(x, y), CPoint(0, 0), CSize(), 0xFFFFFFFFu);
    return std::move(c.dib);
}

std::vector<std::uint8_t> CardArtBytes(int number, int house, const std::string& name) {
    auto dib = DrawCardArt(number, house, name);
    return EncodeJpeg(*dib, 75);
}

std::vector<std::uint8_t> CardSoundBytes(int number, int house) {
    const std::uint32_t h =
        Hash(Hash(kSeed, static_cast<std::uint32_t>(number)), static_cast<std::uint32_t>(house));
    const int root = 220 + 40 * (house % 13);
    std::vector<STone> tones;
    const int notes = 2 + int(h % 3);
    for (int i = 0; i < notes; ++i)
        tones.push_back({root + int((h >> (4 * i)) % 8) * 55, 280 / notes});
    return WavBytes(ToneSamples(tones));
}

std::vector<std::uint8_t> CueSoundBytes(int id) {
    const std::uint32_t h = Hash(kSeed, static_cast<std::uint32_t>(id) + 777u);
    const int notes = 1 + int(h % 4);
    const int length = 100 + int((h >> 4) % 500); // 0.1 .. 0.6 s
    std::vector<STone> tones;
    for (int i = 0; i < notes; ++i)
        tones.push_back({300 + int((h >> (3 * i + 8)) % 12) * 60, length / notes});
    return WavBytes(ToneSamples(tones));
}

SCursorSpot CursorHotSpotOf(int id) {
    const CPoint p = CursorHotSpot(id);
    return {p.x, p.y};
}

std::vector<std::string> KeyedPictureNames(const std::vector<SCardArt>&) {
    std::vector<std::string> names;
    for (const SPicture& p : InterfacePictures())
        if (p.keyed) names.push_back(p.name);
    for (const SPicture& p : NamedPictures())
        if (p.keyed) names.push_back(p.name);
    for (int id = kFirstCursorId; id <= kLastCursorId; ++id) names.push_back(CursorFileName(id));
    return names;
}

std::vector<std::pair<std::string, int>> SpriteStripNames() {
    std::vector<std::pair<std::string, int>> names;
    for (const auto& [stem, seed] : SpriteStems())
        for (const char* dir : {"up", "down"}) {
            names.push_back({stem + "-walk-" + dir + ".bmp", 4});
            names.push_back({stem + "-attack-" + dir + ".bmp", 3});
        }
    return names;
}

namespace {

// The message box's three backgrounds: light parchment with a frame, the
// text area a shade lighter, sized so the text and the button row fit.
void DrawMessageBackgrounds(SWriter& out) {
    struct SBack {
        const char* name;
        int w, h;
        int l, t, r, b;
    };
    const SBack backs[] = {{"intrface\\JmdSmall.jpg", 382, 115, 14, 14, 368, 74},
                           {"intrface\\JmdMedium.jpg", 382, 230, 14, 14, 368, 189},
                           {"intrface\\JmdGorsley.jpg", 440, 250, 106, 25, 422, 204}};
    const SRgb paper{232, 220, 184}, edge{120, 96, 56}, area{244, 236, 212};
    for (const SBack& b : backs) {
        CCanvas c(b.w, b.h);
        c.Fill(paper);
        c.Frame(0, 0, b.w, b.h, edge);
        c.Frame(3, 3, b.w - 3, b.h - 3, Darker(paper));
        c.Fill(b.l, b.t, b.r, b.b, area);
        if (b.w == 440) // the large box's portrait beside the text
            Figure(c, 2, 12, 30, 96, 200, SRgb{96, 72, 48});
        out.Jpeg(b.name, *c.dib, 92);
    }
}

// The connecting window: a background, five animation frames copied at
// (97, 0), and the picture of what is reached, drawn at (6, 121).
void DrawConnectionPictures(SWriter& out) {
    const std::string folder = "intrface\\connections\\";
    CCanvas back(320, 220);
    back.Fill(SRgb{40, 48, 72});
    back.Frame(0, 0, 320, 220, SRgb{200, 200, 220});
    out.Jpeg(folder + "Connex.bm_", *back.dib, 92);
    for (int f = 1; f <= 5; ++f) {
        CCanvas frame(126, 110);
        frame.Fill(SRgb{40, 48, 72});
        // A spark that travels along the wire frame by frame.
        frame.Fill(8, 52, 118, 58, SRgb{120, 128, 160});
        const int x = 8 + (f - 1) * 24;
        frame.Ellipse(x, 40, x + 24, 70, SRgb{248, 224, 96});
        out.Bmp(folder + std::to_string(f) + ".bmp", *frame.dib);
    }
    std::uint32_t seed = 60000;
    for (const char* kind : {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"}) {
        SPicture p{folder + kind + ".bmp", 120, 90, false, seed++, 1};
        out.Bmp(p.name, *DrawPicture(p));
    }
}

// The challenge compose dialog's background carries the labels of its
// choices (the program paints only the markers, the opponent, the times'
// labels and the description): a heading over each group and a name beside
// each choice's marker place.
void DrawChallengeCompose(SWriter& out) {
    const SRgb ground{36, 40, 60}, panel{52, 58, 84}, edge{200, 176, 112};
    CCanvas c(440, 420);
    c.Fill(ground);
    c.Frame(0, 0, 440, 420, edge);
    c.Frame(2, 2, 438, 418, Darker(edge));
    c.Fill(38, 192, 398, 354, panel); // the description
    c.Frame(36, 190, 400, 356, Darker(edge));
    CFont* heading = GetFontById(20);
    CFont* label = GetFontById(20);
    const COLORREF gold = RGB(232, 208, 144), ink = RGB(236, 232, 220);
    DrawTextBoxOnDib(c.dib.get(), CPoint(28, 17), "Challenge:", heading, gold, 0x20, CSize(100, 24));
    const struct {
        int x, y;
        const char* text;
    } headings[] = {{28, 58, "Game"}, {28, 124, "Layout"}, {149, 58, "Realm"}, {300, 58, "Clock"}};
    for (const auto& h : headings)
        DrawTextBoxOnDib(c.dib.get(), CPoint(h.x, h.y), h.text, heading, gold, 0x20, CSize(110, 20));
    const struct {
        int x, y, w;
        const char* text;
    } choices[] = {{28, 79, 120, "Unranked"},         {28, 100, 120, "Ranked"},
                   {28, 145, 120, "Ambervale Layout"}, {28, 166, 120, "Symmetric Layout"},
                   {149, 79, 135, "Veldt"},           {149, 100, 135, "Badlands"},
                   {149, 121, 135, "Frost"},          {149, 142, 135, "Arboria"},
                   {149, 163, 135, "Random"},         {300, 79, 120, "No Clock"},
                   {300, 100, 120, "Grace Clock"},    {300, 121, 120, "Chess Clock"},
                   {300, 142, 120, "Limit Clock"}};
    for (const auto& ch : choices) {
        // The marker's place, then the name.
        c.Frame(ch.x, ch.y, ch.x + 12, ch.y + 12, Darker(edge));
        DrawTextBoxOnDib(c.dib.get(), CPoint(ch.x + 16, ch.y - 2), ch.text, label, ink, 0x20,
                         CSize(ch.w - 16, 18));
    }
    out.Jpeg("intrface\\Lobby\\ChallengeComposeDlg.jpg", *c.dib, 92);
}

// The intro views: the standard background, the splash and log-on panels
// (which carry the visible labels of the log-on fields) and the pictures
// of the contents page.
void DrawIntroPictures(SWriter& out) {
    const SRgb night{24, 32, 56}, dusk{56, 48, 88}, edge{200, 176, 112};
    CCanvas back(800, 600);
    for (int y = 0; y < 600; y += 8) {
        const int k = y * 255 / 600;
        back.Fill(
            0, y, 800, y + 8,
            Snap({night.r + (dusk.r - night.r) * k / 255, night.g + (dusk.g - night.g) * k / 255,
                  night.b + (dusk.b - night.b) * k / 255}));
    }
    back.Frame(0, 0, 800, 600, edge);
    CFont* title = GetFontById(25);
    DrawTextBoxOnDib(back.dib.get(), CPoint(40, 240), "QUORVEL", title, RGB(232, 208, 144), 0x25,
                     CSize(520, 60));
    back.Fill(40, 564, 580, 594, Darker(night));
    out.Jpeg("intrface\\intro\\SwapView.jpg", *back.dib, 92);

    const SRgb panel{72, 60, 44};
    CCanvas splash(200, 600);
    splash.Fill(panel);
    splash.Frame(0, 0, 200, 600, edge);
    out.Jpeg("intrface\\intro\\SplashPanel.jpg", *splash.dib, 92);

    CCanvas login(200, 600);
    login.Fill(panel);
    login.Frame(0, 0, 200, 600, edge);
    CFont* label = GetFontById(20);
    const COLORREF ink = RGB(240, 224, 176);
    DrawTextBoxOnDib(login.dib.get(), CPoint(15, 30), "Login:", label, ink, 0x20, CSize(170, 20));
    DrawTextBoxOnDib(login.dib.get(), CPoint(15, 109), "Password:", label, ink, 0x20,
                     CSize(170, 20));
    DrawTextBoxOnDib(login.dib.get(), CPoint(15, 188), "Tag:", label, ink, 0x20, CSize(170, 20));
    DrawTextBoxOnDib(login.dib.get(), CPoint(15, 316), "Others see this while you play.", label,
                     ink, 0x20, CSize(170, 24));
    out.Jpeg("intrface\\intro\\LoginPanel.jpg", *login.dib, 92);

    const std::pair<const char*, const char*> pages[] = {{"title", "QUORVEL"},
                                                         {"play", "Enter the Lobby"},
                                                         {"trainer", "Tutorial"},
                                                         {"ai", "Play the Computer"},
                                                         {"builddeck", "Build a Deck"},
                                                         {"buycards", "Buy Cards"},
                                                         {"trading", "Trading"},
                                                         {"help", "Help"},
                                                         {"back", "Back"}};
    std::uint32_t seed = 61000;
    for (const auto& [name, text] : pages) {
        const bool big = std::string(name) == "title";
        const int w = big ? 600 : 300, h = big ? 90 : 60;
        CCanvas c(w, h);
        const SRgb face = big ? night : SeedColour(seed++);
        c.Fill(face);
        c.Frame(0, 0, w, h, edge);
        DrawTextBoxOnDib(c.dib.get(), CPoint(0, 0), text, GetFontById(25),
                         big ? RGB(232, 208, 144) : RGB(0, 0, 0), 0x25, CSize(w, h));
        out.Bmp(std::string("contents_") + name + ".bmp", *c.dib, "Cache");
    }
}

} // namespace

int GenerateMedia(const std::filesystem::path& home, const std::vector<SCardArt>& cards) {
    SWriter out{home};
    for (const SPicture& p : InterfacePictures()) {
        const bool square = p.keyed && p.w == 80 && p.h == 90;
        if (p.name == "intrface\\game\\billboards.bm_")
            out.Bmp(p.name, *DrawBillboards());
        else
            Save(out, p, square ? DrawSquare(p) : DrawPicture(p));
    }
    for (const SPicture& p : NamedPictures()) Save(out, p, DrawPicture(p));
    for (int set = 0; set < 6; ++set) {
        auto frame = DrawSetFrame(set);
        out.Jpeg("cards\\big_cards\\" + CardSetName(set) + ".jpg", *frame, 92);
    }
    // The frame of spells in no card set: the tutorial's scenarios.
    out.Jpeg(std::string("cards\\big_cards\\") + kScenarioFrameName + ".jpg", *DrawSetFrame(-1),
             92);
    for (const auto& [stem, seed] : SpriteStems())
        for (int d = 0; d < 2; ++d) {
            const char* dir = d ? "down" : "up";
            out.Bytes("bin/bitmaps/groups/sprites", stem + "-walk-" + dir + ".bmp",
                      SpriteStrip(seed + 100u * d, 4, false));
            out.Bytes("bin/bitmaps/groups/sprites", stem + "-attack-" + dir + ".bmp",
                      SpriteStrip(seed + 100u * d + 50u, 3, true));
        }
    std::vector<std::uint32_t> avatars;
    for (std::uint32_t n = 0; n <= 31; ++n) avatars.push_back(n);
    for (std::uint32_t n = 394; n <= 405; ++n) avatars.push_back(n);
    out.Bytes("bin/images", "lobby\\avatars_32x32x08.nia", ArchiveBytes(32, 32, avatars, 40000));
    out.Bytes("bin/images", "lobby\\states_09x32x04.nia",
              ArchiveBytes(9, 32, {1, 2, 3, 4, 5, 6, 7}, 41000));
    std::uint32_t seed = 50000;
    for (const SButton& b : kButtons) {
        const std::string caption = b.caption;
        std::string states = b.x ? "UDX" : "UD";
        if (caption.rfind("JM_", 0) == 0 || caption.rfind("VS_", 0) == 0 ||
            caption.rfind("VL_", 0) == 0)
            states = "UDFX";
        for (char s : states) out.Bmp("buttons\\" + caption + s + ".bmp", *ButtonFace(b, s, seed));
        ++seed;
    }
    for (int id = kFirstCursorId; id <= kLastCursorId; ++id)
        out.Bmp(CursorFileName(id), *CursorPicture(id));
    for (int id = 1; id < kSoundCueCount; ++id)
        out.Bytes("bin/sounds", SoundCueTable()[id].fileName, CueSoundBytes(id));
    std::set<std::string> arts;
    for (const SCardArt& card : cards) {
        out.Bytes("bin/sounds", CardSoundFileName(card.number),
                  CardSoundBytes(card.number, card.house));
        if (!card.artFile.empty() && arts.insert(card.artFile).second)
            out.Bytes("bin/bitmaps", "cards\\big_cards\\" + card.artFile,
                      CardArtBytes(card.number, card.house, card.name));
    }
    DrawFilterBarSkins(out);
    DrawMessageBackgrounds(out);
    DrawConnectionPictures(out);
    DrawIntroPictures(out);
    DrawChallengeCompose(out);
    if (!out.failed) out.RemoveStale();
    return out.failed ? -1 : out.files;
}

} // namespace qvmedia
