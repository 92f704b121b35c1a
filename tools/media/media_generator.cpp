/*
 * Paints the client's pictures, renders its sounds and writes them as bitmaps, JPEGs, run-length
 * sprites, image archives and sound files below a home folder. GenerateMedia moves the whole run
 * onto a pool thread, where GenerateHere walks the picture, sprite, button, cursor, cue and card
 * lists. Each picture goes from a size list to a paint function, then to a bitmap and to the one
 * SWriter, which names, compares, counts and stores files. Sprite strips and card art are computed
 * by InParallel as plain bytes, but the writer is used from the generating thread alone, since it
 * has no lock. Texture seeds are constants or follow list order, so reordering a list changes
 * pictures.
 */
#include "tools/media/media_generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include "carddata/card_data.h"
#include "carddata/house_places.h"
#include "foundation/qt_geometry.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/dib_file.h"
#include "graphics/dib_header.h"
#include "graphics/image_arch.h"
#include "graphics/jpeg_encode.h"
#include "graphics/media_credits.h"
#include "graphics/sprite_rle.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/text_dc.h"
#include "model/monster_templates.h"
#include "model/vocabulary.h"
#include "tools/media/art_table.h"
#include "tools/media/icon_set.h"
#include "tools/media/media_art.h"
#include "tools/media/painting.h"
#include "tools/media/sound_cues.h"
#include "tools/media/wav_writer.h"

namespace qvmedia {
namespace {

using paint::Hash;
using paint::HashText;
using paint::kSeed;

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// The board: the game window keeps it at the depth of its file and draws
// on it, so it is written lossless and in full colour.
constexpr const char* kBoardName = "intrface\\game\\mainboard.bm_";

// The picture, keyed or plain, as a bitmap.
std::unique_ptr<CDIB> Dib(const QImage& image, bool keyed, bool fullColour = false) {
    // The third argument matters for plain pictures only; a keyed one takes the same path whatever
    // the caller passes for it.
    return keyed ? paint::ToKeyedDib(image) : paint::ToDib(image, fullColour);
}

// A plain picture painted over a black ground, so that nothing of it is
// left transparent.
QImage Opaque(const QImage& image) {
    // A QImage made from a size and a format starts with undefined pixels, so the fill has to come
    // before the painting and not only where the source is transparent.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

// ---------------------------------------------------------------- files

struct SWriter {
    // The home folder. Paths below it are built by PathOf, except in RemoveStale, which joins root
    // and folder in the same way so that its paths compare equal to those in written.
    std::filesystem::path root;
    // Counts files whose content was already right as well as those replaced, so an unchanged tree
    // still reports its full number.
    int files = 0;
    // Set by a write that goes wrong and not cleared again. The run carries on, but GenerateHere
    // then returns -1 and leaves stale files in place.
    bool failed = false;
    // The paths this run vouches for, unchanged files included. RemoveStale deletes what is in the
    // media folders and not in here.
    std::set<std::filesystem::path> written;
    // 1: every file; n: of each kind only the first and every n-th after it.
    std::size_t every = 1;
    // How many files of each kind Takes has been asked about. It stays empty while every is 0 or
    // 1, because the test ends before it gets here.
    std::map<std::string, std::size_t> seen;

    // Whether the file is drawn in this run, asked before it is drawn.
    bool Takes(const std::string& folder, const std::string& name) {
        // Asking counts the file, so ask once for each file and in a fixed order. With every at 3
        // the counter of a kind reads 0, 1, 2, 3 and so on, and the files that meet 0, 3 and 6 are
        // taken. The first test also keeps an every of 0 away from the remainder.
        return every <= 1 || seen[MediaFileKind(folder + "/" + name)]++ % every == 0;
    }

    // Files of the media folders that this run did not write are left over
    // from earlier runs: removed, so the tree is the same as a clean build's.
    void RemoveStale() {
        // Only these three folders are swept. Credits.txt in the home folder and the pictures in
        // Cache lie outside them and stay, whatever this run wrote.
        for (const char* folder : {"bin/bitmaps", "bin/images", "bin/sounds"}) {
            // The error code form keeps a missing or unreadable folder from throwing; such a
            // folder is passed over.
            std::error_code ec;
            if (!std::filesystem::is_directory(root / folder, ec)) continue;
            // Paths are gathered first and removed afterwards, because deleting entries while the
            // iterator walks the same folders leaves it unspecified what the iterator still sees.
            std::vector<std::filesystem::path> stale;
            for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder, ec))
                if (e.is_regular_file() && !written.count(e.path())) stale.push_back(e.path());
            for (const auto& path : stale) std::filesystem::remove(path, ec);
        }
    }

    // Names come from the client's tables with backslashes. Where a backslash is no separator, an
    // unconverted name such as "buttons\HELPU.bmp" would become one oddly named file instead of a
    // file in a folder. An empty folder puts the file directly below root.
    std::filesystem::path PathOf(const std::string& folder, const std::string& name) const {
        std::string rel = name;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        return root / folder / rel;
    }
    // Every file of the run ends up here, Bmp and Jpeg included, so the comparison, the count and
    // the record of written paths are kept in one place.
    void Bytes(const std::string& folder, const std::string& name,
               const std::vector<std::uint8_t>& bytes) {
        const auto path = PathOf(folder, name);
        std::filesystem::create_directories(path.parent_path());
        // Recorded before the comparison, because the early return for an unchanged file would
        // otherwise leave it out and RemoveStale would delete a good file.
        written.insert(path);
        // Unchanged files are left alone, so that their times stay too.
        {
            // The inner block closes the old file before the rename further down; some platforms
            // refuse to replace a file that is still open.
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
            // The temporary file lies beside its target, hence on the same file system, where a
            // rename can put it in place in one step. A reader meets the old content or the new,
            // not a half-written file.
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
    // Goes through a temporary file and reads it back, since SaveDibFile writes to a path while
    // Bytes needs the content in memory to compare it with the file already there. The folder may
    // be given, as the contents pages do with "Cache".
    void Bmp(const std::string& name, CDIB& dib, const std::string& folder = "bin/bitmaps") {
        const auto path = PathOf(folder, name);
        std::filesystem::create_directories(path.parent_path());
        const auto tmp = path.string() + ".bmp-new";
        // A failed save returns without recording the path. The older file is not swept away for
        // that, because the failed flag set here also stops RemoveStale.
        if (!SaveDibFile(dib, tmp)) {
            failed = true;
            return;
        }
        std::ifstream in(tmp, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        // Removed before Bytes runs, so the helper file does not outlive the call. Its ending
        // differs from the ".new" that Bytes adds, so the two temporaries cannot collide.
        std::filesystem::remove(tmp);
        Bytes(folder, name, bytes);
    }
    void Jpeg(const std::string& name, CDIB& dib, int quality) {
        Bytes("bin/bitmaps", name, EncodeJpeg(dib, quality));
    }
};

// The length is tested first: for a name shorter than the tail, s.size() - n would wrap round to a
// huge position and compare would throw. The comparison respects case, so ".JPG" is not ".jpg".
bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// ---------------------------------------------------------------- pictures

// ---------------------------------------------------------------- pictures

struct SPicture {
    // The path below bin/bitmaps with backslashes, as the client's tables spell it. The paint
    // functions also choose the drawing by words in it.
    std::string name;
    int w = 0, h = 0;
    // Decides three things together: whether the transparent parts are kept as the key colour,
    // whether the painting is first laid on black, and that the file is stored without loss.
    bool keyed = false;
    // Feeds the texture of panels and plates. The same seed, size and colour are meant to give the
    // same surface in each run.
    std::uint32_t seed = 0;
    int frames = 1; // strips: frames side by side
};


// JPEG blends neighbouring pixels, which would turn a key colour into near misses that no longer
// count as transparent; this is why keyed pictures are kept out of it whatever their ending.
// "MenuDlg.jpg" is not keyed and becomes a JPEG of quality 90, while a keyed ".bm_" is stored as a
// bitmap under that same name. The bitmap is owned here and freed on return.
void Save(SWriter& out, const SPicture& p, std::unique_ptr<CDIB> dib) {
    // Keyed pictures and the board stay lossless; other ".jpg" and ".bm_"
    // pictures are JPEG.
    const bool lossless = p.keyed || p.name == kBoardName;
    if (!lossless && (EndsWith(p.name, ".jpg") || EndsWith(p.name, ".bm_")))
        out.Jpeg(p.name, *dib, 90);
    else
        out.Bmp(p.name, *dib);
}

// Gives a picture's size by its number and sets keyed and frames on the way. The comma in "return
// keyed = true, CSize{...}" first sets the flag and then yields the size. Keep this in step with
// PaintInterface: keep parts, square marks, arrows and structures come from functions that take no
// size and paint 80 x 90 or 80 x 40 cells, so the size here has to match them.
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
    // Ten strips of four frames side by side, 4 x 80 = 320 pixels wide; PaintInterface divides the
    // width by frames again to find one cell.
    if (in(98, 107)) return keyed = true, frames = 4, CSize{320, 90};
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
    // A number without a size of its own yields an empty picture, so a new entry in the image
    // table needs a line above.
    return {0, 0};
}


// Lists each file of the image table once, under the lowest id that names it. That id settles
// size, keying and seed for the other ids sharing the file. The list rises by id, which the search
// in GenerateHere relies on.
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
        // The seed is the table id and not the position in this list, so dropping a repeated name
        // does not shift the textures of later pictures.
        p.seed = static_cast<std::uint32_t>(id);
        out.push_back(p);
    }
    return out;
}


// The light ground of the pictures the lobby's near-black ink is written on.
const QColor kParchment = QColor(222, 208, 172);

// Pictures named by file (not by number).
std::vector<SPicture> NamedPictures() {
    std::vector<SPicture> out;
    // Starts far above the interface ids, so the two lists do not share seeds. Each add takes the
    // next number: an entry put in the middle gives all later pictures new textures, one appended
    // at the end disturbs nothing.
    std::uint32_t seed = 10000;
    // Pictures are plain unless the caller says otherwise, and always a single frame.
    auto add = [&](std::string name, int w, int h, bool keyed = false) {
        out.push_back({std::move(name), w, h, keyed, seed++, 1});
    };
    add("intrface\\game\\mainboard.bm_", 800, 600);
    add("intrface\\game\\board_UR_globe.bmp", 71, 100, true);
    add("intrface\\game\\board_LR_whirlpool.bmp", 98, 61, true);
    for (const char* corner : {"FoesRed", "FoesBlue", "YourBlue", "YourRed"})
        add(std::string("intrface\\game\\board_LL_") + corner + ".bmp", 80, 60, true);
    // The corner pictures of the world spells that take a corner's place.
    for (const char* corner : {"void", "orrery", "abstention"})
        add(std::string("intrface\\game\\board_UR_") + corner + ".bmp", 71, 100, true);
    for (const char* corner : {"thewell", "stillwater"})
        add(std::string("intrface\\game\\board_LR_") + corner + ".bmp", 98, 61, true);
    add("intrface\\game\\ChooseMinionDlg.bm_", 380, 470);
    add("intrface\\game\\MenuDlg.jpg", 128, 322);
    for (int t = -1; t <= 12; ++t)
        add("sidebars\\terrain\\" + TerrainKindName(t) + ".jpg", 218, 433);
    // Three pictures for each house, all of one size and keyed: the keep, its silhouette and the
    // lit keep. PaintNamed tells them apart again by "-mask" and "-lit" in the path.
    for (int h = 1; h <= 12; ++h) {
        add(KeepImagePath(h, false), 240, 170, true);
        add(KeepImagePath(h, true), 240, 170, true);
        add(LitKeepImagePath(h), 240, 170, true);
    }
    for (int h = 1; h <= 12; ++h) {
        const int bit = HouseBitFromIndex(h);
        for (const char* w : {"great", "bad", "worse"}) add(NationFolder(bit) + w + ".bmp", 85, 80);
        add(NationArtPath(bit), 232, 500);
    }
    // Several templates may carry the same card number. The set keeps one portrait for each and
    // sorts them, which also keeps the seeds independent of the order of the templates.
    std::set<int> monsters;
    for (const MonsterTemplate& t : MonsterTemplates()) monsters.insert(t.cardNumber);
    for (int n : monsters) add("nations\\monsters\\" + std::to_string(n) + ".bmp", 85, 80);
    add("nations\\monsters\\monster.bmp", 85, 80);
    add(LobbyBitmapPath("RadioButton"), 12, 12, true);
    // Pictures that code elsewhere names.
    // The end pictures cover the game window; the ranked overlays stand
    // centred near their foot, at the places the victory agent names.
    add(EndgameImagePath("victory", "bm_"), 800, 600);
    add(EndgameImagePath("vanquished", "bm_"), 800, 600);
    add(EndgameImagePath("RankedWin", "bmp"), 416, 28);
    add(EndgameImagePath("RankedLoss", "bmp"), 496, 28);
    for (int s = 1; s <= 7; ++s) add("labels\\scenario" + std::to_string(s) + ".bm_", 300, 60);
    add("sidebars\\towns\\ColonyBar.bm_", 228, 438);
    for (int h = 1; h <= 12; ++h)
        add("sidebars\\castles\\FortressBar" + std::to_string(h) + ".bm_", 228, 438);
    // The missing-cards dialog: its ground (the list at the top, the text
    // below it, the buttons at the bottom) and the two texts of its modes.
    add(DeckImagePath("usage\\RemoveCardsDlg", "jpg"), 560, 420);
    add(DeckImagePath("usage\\RemCardsPlayText", "bmp"), 482, 70);
    add(DeckImagePath("usage\\RemCardsEditText", "bmp"), 482, 70);
    for (const char* kind : {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"})
        add(std::string(kind) + ".bmp", 120, 90);
    return out;
}

// ---------------------------------------------------------------- sprites

const char* const kSphereNames[6] = {"order", "strife", "clarity", "mystery", "will", "world"};
// In the order of interface ids 98 to 107; PaintInterface indexes it with id - 98, so the order is
// part of the file format. The words must be kinds that TerrainCell knows.
const char* const kTerrainAnims[10] = {"Forest", "Mountain", "Desert", "Void",  "Water",
                                       "Swamp",  "Volcano",  "Ice",    "Barren", "Lava"};

// Finds the sphere whose lower-case name occurs in the text, testing in index order. Callers have
// to lower the case first, as FaceOf does. A text with no sphere name gives 0, the same answer as
// for "order".
int SphereOfName(const std::string& name) {
    for (int s = 0; s < 6; ++s)
        if (name.find(kSphereNames[s]) != std::string::npos) return s;
    return 0;
}

// Matches either the house's name or its race's name, since picture paths use both. The lowest
// house that matches wins, and 0 means that none did; callers then choose a neutral colour or a
// default house.
int HouseOfName(const std::string& name) {
    for (int h = 1; h <= 12; ++h)
        if (name.find(HouseName(h)) != std::string::npos || name.find(RaceName(h)) != std::string::npos)
            return h;
    return 0;
}

// The race icon and tint of a house, from the art table.
std::pair<std::string, QColor> RaceLook(int house) {
    // Called with houses 1 to 12; callers that may hold 0 sort it out first. A race absent from
    // the art table still gets a figure, "person" in the house's own colour, so a gap in the table
    // does not stop the run.
    if (const SArtEntry* e = ArtTable().Find("creature", RaceName(house)))
        return {e->icons.front(), e->tint};
    return {"person", art::HouseTint(house)};
}

// A plain picture with an icon: a panel in the colour with the icon large
// and faint, or clear on small pictures.
QImage IconPanel(int w, int h, QColor face, const std::string& icon, std::uint32_t seed) {
    // The icon is a square of 0.7 of the shorter side, centred. On a 120 x 90 picture that is 63
    // pixels at (28.5, 13.5), and since the longer side is not above 120 it is painted at 0.95
    // opacity. A 228 x 438 side bar gets its icon at 0.22, faint enough for controls and text to
    // stand on. An empty icon name leaves the bare panel.
    QImage image = art::Panel(w, h, face, seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const float size = std::min(w, h) * 0.7f;
    if (!icon.empty()) {
        p.setOpacity(std::max(w, h) > 120 ? 0.22 : 0.95);
        paint::DrawIcon(p, icon, QRectF((w - size) / 2, (h - size) / 2, size, size), paint::Scale(face, 1.7f),
                        false);
    }
    p.end();
    return image;
}

// A digit of a cost, drawn in its ink on a flat plate: the plate's colour
// at the top-left is the key the cost drawing leaves out.
QImage Digit(const std::string& text, QColor ink, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // This fill is what a cost drawing takes as the key, read at the top-left corner. The ink must
    // not reach that pixel, nor be this colour.
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font("Liberation Sans");
    font.setPixelSize(h);
    font.setBold(true);
    // Hard edges: a blended edge pixel is no key colour and would show.
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(ink);
    // The box begins one row above the picture and is one row taller, which moves the centre up by
    // half a pixel; for a height of 11 it covers rows -1 to 10.
    p.drawText(QRect(0, -1, w, h + 1), Qt::AlignCenter, QString::fromStdString(text));
    p.end();
    return image;
}

// Words in light bold serif over a dark shadow, centred in the band.
void DrawTitle(QImage& image, const QRect& band, int pixels, int shadow, const char* words) {
    // The shadow is painted first and the light words over it; the other way round the dark copy
    // would cover them. TitlePanel uses a shadow of 2 pixels and EndPicture one of 3, in keeping
    // with their letter sizes.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Serif");
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 14, 10));
    p.drawText(band.translated(shadow, shadow), Qt::AlignCenter, words);
    p.setPen(QColor(240, 222, 170));
    p.drawText(band, Qt::AlignCenter, words);
}

// A dialog's title box: a panel with its title across it.
QImage TitlePanel(int w, int h, QColor face, const char* title, std::uint32_t seed) {
    QImage image = art::Panel(w, h, face, seed);
    DrawTitle(image, QRect(0, 0, w, h), h / 2, 2, title);
    return image;
}

// A training class's drop zone in a bar. A trained novice wears the zone's
// picture keyed at its face's top-left, and its face is 50 pixels wide: the
// class's icon stands within those, its word beside it.
QImage ClassZone(int w, int h, const std::string& icon, const char* word, std::uint32_t seed) {
    // For a zone of 112 x 25 the icon is 19 pixels square at x 15.5, the middle of the 50-pixel
    // face. The word gets the 58 pixels from x 50 on and leaves 4 free at the right edge. An icon
    // wider than the face would be cut off where the zone is worn on a novice.
    constexpr int kFaceWidth = 50;
    const QColor face = Rgb(90, 70, 50);
    QImage image = art::Panel(w, h, face, seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const float size = h - 6;
    paint::DrawIcon(p, icon, QRectF((kFaceWidth - size) / 2, 3, size, size), paint::Scale(face, 2.2f), false);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(h / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(240, 222, 170));
    p.drawText(QRect(kFaceWidth, 0, w - kFaceWidth - 4, h), Qt::AlignCenter, word);
    p.end();
    return image;
}

// Every picture of the interface image table, painted for what it shows.
QImage PaintInterface(int id, const SPicture& pic) {
    // Chooses the drawing by number, with ranges that follow those of InterfaceSize. Cases return
    // as soon as they match, and a number that none claims falls through to an icon picked from
    // the words of its file name. The id passed in is the lowest one that carries the file name.
    auto in = [id](int a, int b) { return id >= a && id <= b; };
    const int w = pic.w, h = pic.h;
    if (id == 1 || id == 2) return art::CardBlank(w, h, id == 2);
    if (in(3, 8)) return art::ManaOrb(id - 3, w);
    if (in(9, 20)) {
        // Ids 9 to 20 stand for houses 1 to 12, so id 9 is the icon of house 1 on a plate in that
        // house's colour.
        const auto [icon, tint] = RaceLook(id - 8);
        QImage image = art::Plate(w, h, art::HouseTint(id - 8), 'U', pic.seed);
        QPainter p(&image);
        paint::DrawIcon(p, icon, QRectF(2, 2, w - 4, h - 4), paint::Scale(tint, 1.2f), false);
        return image;
    }
    if (in(21, 42)) {
        // Id 21 is a blank, 22 a red minus, 23 to 32 the dark digits 0 to 9 and 33 to 42 the red
        // ones. So 25 is a dark "2" and 35 a red "2".
        const bool red = id == 22 || id >= 33;
        const std::string text = id == 21 ? " " : id == 22 ? "-" : std::to_string(id >= 33 ? id - 33 : id - 23);
        return Digit(text, red ? Rgb(200, 20, 16) : Rgb(16, 12, 8), w, h);
    }
    if (in(43, 49)) {
        // The spheres' colours of their orbs: Clarity yellow, Will blue.
        static const QColor bars[7] = {Rgb(240, 240, 250), Rgb(230, 60, 40), Rgb(250, 200, 60), Rgb(170, 90, 230),
                                       Rgb(80, 170, 255), Rgb(80, 200, 80), Rgb(30, 30, 30)};
        return art::Plate(w, h, bars[id - 43], 'U', pic.seed);
    }
    if (id == 51) {
        // The card highlight: a glowing rim around the small card.
        QImage image = paint::Canvas(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Three outlines, each a pixel further in and weaker than the one before, at alpha 255,
        // 195 and 135: the rim is brightest at the card's edge and fades inwards.
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(255, 230, 120, 255 - 60 * i), 1.5));
            p.drawRoundedRect(QRectF(1 + i, 1 + i, w - 2 - 2 * i, h - 2 - 2 * i), 4, 4);
        }
        return image;
    }
    if (id == 52) return IconPanel(w, h, Rgb(60, 40, 100), "magic-swirl", pic.seed);
    if (id == 53 || id == 55) return IconPanel(w, h, Rgb(70, 60, 56), "burning-book", pic.seed);
    if (id == 54) return IconPanel(w, h, Rgb(90, 70, 44), "", pic.seed);
    if (in(56, 57)) return art::Plate(w, h, id == 57 ? Rgb(150, 120, 70) : Rgb(90, 78, 62), 'U', pic.seed);
    if (in(58, 59)) return art::IconPicture("star-formation", id == 59 ? Rgb(255, 220, 80) : Rgb(150, 140, 120), w, h);
    if (in(60, 63)) {
        static const QColor bars[4] = {Rgb(60, 50, 50), Rgb(70, 200, 70), Rgb(240, 210, 60), Rgb(220, 50, 40)};
        return art::Plate(w, h, bars[id - 60], 'U', pic.seed);
    }
    if (in(64, 75)) {
        static const char* const icons[6] = {"desert", "waves", "mountains", "swamp", "fire", "feathered-wing"};
        static const QColor tints[6] = {Rgb(240, 200, 110), Rgb(110, 190, 255), Rgb(200, 190, 170),
                                        Rgb(150, 180, 90), Rgb(255, 140, 50), Rgb(230, 240, 255)};
        // Ids 64 and 65 both take the first icon, dimmed. From 66 on the ids go in pairs, a dim
        // one and then a bright one: 66 is dim "waves", 67 bright "waves", and 75 gives k = 9 / 2
        // + 1 = 5, the bright "feathered-wing".
        const int k = id <= 65 ? 0 : (id - 66) / 2 + 1;
        const bool hi = id >= 66 && (id - 66) % 2 == 1;
        return art::IconPicture(icons[k], hi ? tints[k] : paint::Scale(tints[k], 0.7f), w, h);
    }
    if (in(83, 87)) {
        static const char* const parts[5] = {"center", "NE", "NW", "SE", "SW"};
        return art::KeepPart(parts[id - 83]);
    }
    if (id == 88) return art::TerrainCell("Plains", 0, 1);
    if (id == 89) return art::SquareMark("select-short");
    if (id == 90) return art::SquareMark("select-tall");
    if (id == 91) return art::SquareMark("canmove");
    if (id == 92) return art::IconPicture("cancel", Rgb(240, 60, 40), w, h);
    if (id == 93) return art::IconPicture("uncertainty", Rgb(250, 220, 90), w, h);
    if (in(94, 97) || id == 208) return paint::Canvas(w, h); // the frame lies behind the squares
    if (in(98, 107)) {
        QImage strip = paint::Canvas(w, h);
        QPainter p(&strip);
        // A strip of 320 pixels with four frames gives cells of 80. The frame number goes to
        // TerrainCell together with the total, so the last cell shows the terrain fully grown.
        const int fw = w / pic.frames;
        for (int f = 0; f < pic.frames; ++f)
            p.drawImage(f * fw, 0, art::TerrainCell(kTerrainAnims[id - 98], f, pic.frames));
        return strip;
    }
    if (id == 108) return art::SquareMark("aura-short");
    if (id == 109) return art::SquareMark("aura-tall");
    if (in(110, 121)) {
        static const char* const colours[3] = {"red", "blue", "white"};
        static const char* const corners[4] = {"NW", "SW", "NE", "SE"};
        // The corner changes fastest and the colour every four ids. Id 117 gives k = 7, corner 3
        // and colour 1, hence "border-SE-blue".
        const int k = id - 110;
        return art::SquareMark(std::string("border-") + corners[k % 4] + "-" + colours[k / 4]);
    }
    if (in(122, 145)) {
        static const char* const dirs[4] = {"NE", "NW", "SE", "SW"};
        static const char* const xdirs[4] = {"N", "S", "E", "W"};
        // The first sixteen ids are diagonal arrows: eight of length 1, then eight of length 2,
        // with two ids for each direction, blocked before open. Id 133 gives k = 11, so length 2,
        // direction NW, open. The last eight are straight arrows, all of length 2; id 140 gives k
        // = 18, a blocked "S".
        const int k = id - 122;
        if (k < 16) return art::Arrow(dirs[(k % 8) / 2], k / 8 + 1, k % 2 == 1);
        return art::Arrow(xdirs[(k - 16) / 2], 2, k % 2 == 1);
    }
    if (id == 146) return IconPanel(w, h, Rgb(70, 60, 90), "hourglass", pic.seed);
    if (in(147, 158)) {
        // The novices' mugs, by race in the table's order.
        static const char* const races[12] = {"Cyclops", "Djinn",  "Dwarf",  "Elf",   "Gargoyle", "Human",
                                              "Imp",     "Keeper", "Misfit", "Satyr", "Shadow",   "Vision"};
        // The table may have no entry for a race, so the pointer is tested twice in the next line
        // and a grey "person" stands in.
        const SArtEntry* e = ArtTable().Find("creature", races[id - 147]);
        return art::Portrait(e ? e->icons.front() : "person", e ? e->tint : Rgb(200, 200, 200), w, h, 0, pic.seed);
    }
    if (in(159, 160)) return ClassZone(w, h, id == 159 ? "broadsword" : "bow-arrow", id == 159 ? "Sword" : "Bow", pic.seed);
    if (in(161, 166)) {
        QImage image = art::Plate(w, h, Rgb(80, 70, 60), 'U', pic.seed);
        QPainter p(&image);
        p.drawImage(4, 4, art::ManaOrb(id - 161, std::min(w, h) - 8));
        return image;
    }
    if (in(168, 179)) {
        // Pairs of ids share a sphere, the second of each pair on the lighter plate. The table
        // beside it puts sphere 1 before sphere 0, so 168 and 169 show sphere 1 while 170 and 171
        // show sphere 0. The orb of 23 pixels sits at x 7 on the 37-pixel plate.
        const int k = id - 168;
        static const int spheres[6] = {1, 0, 2, 3, 4, 5};
        QImage image = art::Plate(w, h, k % 2 ? Rgb(110, 90, 60) : Rgb(70, 60, 50), 'U', pic.seed);
        QPainter p(&image);
        p.drawImage((w - (h - 6)) / 2, 3, art::ManaOrb(spheres[k / 2], h - 6));
        return image;
    }
    if (in(180, 195)) {
        // Ids 184 to 195 are houses 1 to 12, so 190 is house 7. The four ids before them belong to
        // no house and get a plain brown ground, with a castle for 180 and a village for the other
        // three.
        const int house = id >= 184 ? id - 183 : 0;
        const std::string icon = house ? RaceLook(house).first : (id == 180 ? "castle" : "village");
        return IconPanel(w, h, house ? paint::Scale(art::HouseTint(house), 0.6f) : Rgb(84, 70, 52), icon, pic.seed);
    }
    if (in(196, 205)) {
        // Five towns, then five colonies. Within each five come side 0 unlit and lit, side 1 unlit
        // and lit, and last side 2, which has no lit picture. Id 204 gives k = 8, rel 3: a lit
        // colony of side 1.
        const int k = id - 196;
        const bool town = k < 5;
        const int rel = k % 5;
        const int side = rel == 4 ? 2 : rel / 2;
        return art::Structure(town, side, rel < 4 && rel % 2 == 1);
    }
    // The mana dialog's ground, and the title its sphere choices put on it.
    if (id == 206) return TitlePanel(w, h, Rgb(70, 56, 90), "Choose a Mana Type", pic.seed);
    if (id == 207) return art::Panel(w, h, Rgb(70, 56, 90), pic.seed);
    if (in(209, 211)) {
        static const QColor dots[3] = {Rgb(220, 50, 40), Rgb(50, 110, 230), Rgb(240, 240, 240)};
        // A player's badge: a lit gem on a dark setting.
        QImage image = paint::Canvas(w, h);
        // This badge is a plain picture, so its ground is filled; the gem is painted over it with
        // its bright centre up and to the left.
        image.fill(Rgb(28, 20, 12));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(w * 0.35, h * 0.35), w * 0.75);
        g.setColorAt(0, paint::Scale(dots[id - 209], 1.5f));
        g.setColorAt(1, paint::Scale(dots[id - 209], 0.6f));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0.3, 0.3, w - 0.6, h - 0.6));
        return image;
    }
    if (in(213, 222)) {
        // Pending spell counts: a numbered seal.
        const int n = (id - 213) % 5 + 1;
        QImage image = paint::Canvas(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Rgb(60, 20, 80), 1));
        p.setBrush(id < 218 ? Rgb(190, 120, 255) : Rgb(255, 200, 80));
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
        QFont font("Liberation Sans");
        font.setPixelSize(h - 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Rgb(20, 10, 30));
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(n));
        return image;
    }
    if (in(223, 236)) {
        static const char* const icons[7] = {"check-mark", "sunrise", "person", "magic-swirl",
                                             "walking-boot", "crossed-swords", "chest"};
        // Each icon has two ids, lit first and dim second, so 229 is the lit "magic-swirl" and 230
        // the dim one. The dim plate is also drawn in the disabled state.
        const int phase = (id - 223) / 2;
        const bool lit = (id - 223) % 2 == 0;
        QImage image = art::Plate(w, h, lit ? Rgb(80, 110, 170) : Rgb(50, 56, 70), lit ? 'U' : 'X', pic.seed);
        QPainter p(&image);
        paint::DrawIcon(p, icons[phase], QRectF((w - h + 4) / 2.0, 2, h - 4, h - 4),
                        lit ? Rgb(255, 240, 180) : Rgb(150, 150, 150), false);
        return image;
    }
    if (in(76, 82) || id == 212) {
        static const char* const extra[7] = {"invisible", "broadsword", "bow-arrow", "sword-clash",
                                             "high-shot", "hammer-drop", "dodge"};
        const std::string icon = id == 212 ? "cancel" : extra[id - 76];
        return art::IconPicture(icon, Rgb(240, 230, 200), w, h);
    }
    // Reached by ids with no case above. The keyed form gets a bare icon on a clear ground, the
    // plain form a panel, since a picture without a key must cover its whole area.
    const std::string icon = art::IconForName(pic.name);
    return pic.keyed ? art::IconPicture(icon, Rgb(230, 220, 190), w, h)
                     : IconPanel(w, h, Rgb(80, 66, 50), icon, pic.seed);
}

// What the missing-cards dialog says in each of its modes.
const char* const kRemoveAndPlayText =
    "Your collection lacks the cards listed above. Remove and Play takes them out of the deck and "
    "plays with the cards left; Choose Another Deck goes back to the deck chooser.";
const char* const kRemoveAndEditText =
    "Your collection lacks the cards listed above. Remove and Edit takes them out of the deck and "
    "opens what is left; Choose Another Deck goes back to the deck chooser.";

// A dark plate with a few lines of light text, word-wrapped.
QImage InstructionPlate(int w, int h, const char* text) {
    QImage image = paint::Canvas(w, h);
    image.fill(QColor(34, 26, 20));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(150, 120, 70), 1));
    // The half-pixel offset puts the centre of a one-pixel pen on whole pixels, so the frame is a
    // sharp line just inside the edge.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(232, 214, 170));
    p.drawText(QRect(8, 4, w - 16, h - 8), Qt::AlignVCenter | Qt::TextWordWrap, QString::fromUtf8(text));
    p.end();
    return image;
}

// A game's end: the icon large and faint on a panel, the word across it.
QImage EndPicture(int w, int h, QColor face, const std::string& icon, const char* word,
                  std::uint32_t seed) {
    // The word gets the middle third of the height. For 800 x 600 that is a band of 200 rows from
    // row 200 on, with letters 100 pixels high.
    QImage image = IconPanel(w, h, face, icon, seed);
    DrawTitle(image, QRect(0, h / 3, w, h / 3), h / 6, 3, word);
    return image;
}


// Every picture named by file, painted for what it shows.
QImage PaintNamed(const SPicture& pic) {
    // Picks the drawing by pieces of the path, and the first match wins, so narrow tests have to
    // stay above wide ones. The globe and the whirlpool come before the general "board_UR_" and
    // "board_LR_", and "nations\monsters\" before "nations\", which would otherwise treat a
    // monster's portrait as a house's. Give a new picture a path that none of the earlier tests
    // catches, or put its test first.
    const std::string& n = pic.name;
    const int w = pic.w, h = pic.h;
    auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
    if (has("mainboard")) return art::Board();
    if (has("board_UR_globe")) return art::CornerObject("globe", w, h);
    if (has("board_LR_whirlpool")) return art::CornerObject("whirlpool", w, h);
    if (has("board_UR_") || has("board_LR_")) {
        // Both prefixes are 9 characters long, so "board_UR_void.bmp" leaves "void.bmp", and the
        // cut at the dot in the next line leaves "void".
        const std::string what = n.substr(n.find("board_") + 9);
        return art::CornerObject(what.substr(0, what.find('.')), w, h);
    }
    if (has("board_LL_")) return art::CornerObject(n.substr(n.find("board_LL_") + 9), w, h);
    if (has("sidebars\\terrain\\")) {
        // A terrain's side pane: its ground as a texture with its icon.
        std::string kind = n.substr(n.rfind('\\') + 1);
        kind = kind.substr(0, kind.find('.'));
        QImage image = art::Panel(w, h, Rgb(60, 50, 40), pic.seed);
        QPainter p(&image);
        // Frame 3 of 4 is the last one, so the features stand at full size. The kind "none" has no
        // cell of its own here and borrows the plain ground.
        const QImage cell = art::TerrainCell(kind == "none" ? "Plains" : kind, 3, 4);
        // The 80 x 90 cell is enlarged to the pane's width less 9 pixels on each side, with its
        // proportions kept: 200 x 225 on a pane 218 wide.
        p.drawImage(QRectF(9, 60, w - 18, (w - 18) * 90 / 80.0), cell);
        if (const SArtEntry* e = ArtTable().Find("terrain", kind)) {
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, e->icons.front(), QRectF(w / 2.0 - 40, h - 130, 80, 80), e->tint);
        }
        return image;
    }
    if (has("structrs\\keep-")) return art::Keep(HouseOfName(n), has("-mask"), has("-lit"));
    if (has("nations\\monsters\\")) {
        std::string stem = n.substr(n.rfind('\\') + 1);
        // atoi reads the number before ".bmp". For "monster.bmp" it finds no digits and gives 0,
        // which skips both lookups and leads to the stock icon.
        const int number = std::atoi(stem.c_str());
        const SArtEntry* e = number ? ArtTable().Find("creature", std::to_string(number)) : nullptr;
        // A creature entry under the number comes first; the card's own entry is the second
        // choice, so a monster without a figure of its own still looks like its card.
        if (!e && number) e = ArtTable().Number(number);
        return art::Portrait(e ? e->icons.front() : "monster-grasp", e ? e->tint : Rgb(200, 160, 120), w, h, 0,
                             pic.seed);
    }
    if (has("nations\\")) {
        const int house = HouseOfName(n);
        const auto [icon, tint] = RaceLook(house ? house : 1);
        // "great", and the house's large art, come out as mood 0. The large art is found to be a
        // portrait just like the small ones, because its path is tested by the same words.
        const int mood = has("worse") ? 2 : has("bad") ? 1 : 0;
        return art::Portrait(icon, tint, w, h, mood, pic.seed);
    }
    if (has("victory")) return EndPicture(w, h, Rgb(120, 96, 40), "laurel-crown", "Victory", pic.seed);
    if (has("vanquished")) return EndPicture(w, h, Rgb(70, 40, 50), "broken-shield", "Defeat", pic.seed);
    if (has("RankedWin")) return InstructionPlate(w, h, "Ranked game: your win counts in the ranking.");
    if (has("RankedLoss")) return InstructionPlate(w, h, "Ranked game: your loss counts in the ranking.");
    // The compose dialog's marker, on its parchment.
    if (has("RadioButton")) return art::IconPicture("circle", Rgb(150, 30, 40), w, h);
    if (has("labels\\scenario")) return IconPanel(w, h, Rgb(70, 80, 110), "scroll-unfurled", pic.seed);
    if (has("RemoveCardsDlg")) return IconPanel(w, h, Rgb(66, 50, 40), "card-discard", pic.seed);
    // One word in the name decides the text, so the two missing-cards plates must keep "Edit" and
    // "Play" apart in their file names.
    if (has("RemCards")) return InstructionPlate(w, h, has("Edit") ? kRemoveAndEditText : kRemoveAndPlayText);
    if (has("ColonyBar") || has("FortressBar")) {
        const int house = HouseOfName(n);
        return IconPanel(w, h, house ? paint::Scale(art::HouseTint(house), 0.6f) : Rgb(84, 70, 52),
                         has("Colony") ? "village" : "castle", pic.seed);
    }
    const std::string icon = art::IconForName(n);
    if (pic.keyed) return art::IconPicture(icon, Rgb(230, 220, 190), w, h);
    // Dialogs and panels: painted surfaces the controls stand on.
    return art::Panel(w, h, Rgb(84, 70, 52), pic.seed);
}

// ---------------------------------------------------------------- sprites

// The figure a sprite stem shows: its icon, tint and ring colour.
struct SSpriteLook {
    // The beginning of the sprite's file name. GenerateHere and SpriteStripNames add the motion,
    // the direction and ".bmp" to it.
    std::string stem;
    std::string icon;
    QColor tint, ring;
};

// Lists the monsters by rising card number and after them the houses 1 to 12. GenerateHere finds a
// figure again by its place in this list.
std::vector<SSpriteLook> SpriteLooks() {
    std::vector<SSpriteLook> looks;
    // Number 60 is put in by hand with no house, so it has a figure even when no template names
    // it; a template that does replaces the 0. Where several templates share a number, the house
    // of the last one is kept.
    std::map<int, int> monsters{{60, 0}};
    for (const MonsterTemplate& t : MonsterTemplates()) monsters[t.cardNumber] = t.houseIndex;
    for (const auto& [n, house] : monsters) {
        const SArtEntry* e = ArtTable().Find("creature", std::to_string(n));
        if (!e) e = ArtTable().Number(n);
        // A monster of house 0 gets a neutral brown ring instead of a house colour.
        looks.push_back({MonsterImageStem(n), e ? e->icons.front() : "monster-grasp",
                         e ? e->tint : Rgb(200, 170, 130), house ? art::HouseTint(house) : Rgb(150, 130, 100)});
    }
    for (int h = 1; h <= 12; ++h) {
        const auto [icon, tint] = RaceLook(h);
        looks.push_back({NationImageStem(HouseBitFromIndex(h)), icon, tint, art::HouseTint(h)});
    }
    return looks;
}

std::vector<std::pair<std::string, std::uint32_t>> SpriteStems() {
    std::vector<std::pair<std::string, std::uint32_t>> stems;
    std::uint32_t seed = 20000;
    for (const SSpriteLook& look : SpriteLooks()) stems.push_back({look.stem, seed++});
    return stems;
}

// A strip of frames as a run-length sprite: 8-bit with its own palette,
// the key at index 0 and at the top-left pixel.
std::vector<std::uint8_t> SpriteFromFrames(const std::vector<QImage>& frames) {
    // Turns frames of 90 x 90 premultiplied pixels into one strip: four frames make 360 x 90. It
    // first sorts the opaque pixels into coarse colour cells, then builds a palette from the
    // fullest cells, and last writes each pixel as the index of the palette colour nearest to its
    // cell. Frames of another size would be read beyond their rows.
    const int w = 90 * static_cast<int>(frames.size()), h = 90;
    // The palette: the most used colours at 4 bits a channel, each the mean
    // of the pixels that fall in its cell.
    struct SCell {
        long long r = 0, g = 0, b = 0, n = 0;
    };
    // Four bits for each of three channels make 16 x 16 x 16 = 4096 cells.
    std::vector<SCell> cells(4096);
    // The cell of each pixel of the strip. The -1 stands for a transparent pixel and is the sole
    // mark of transparency in the later passes.
    std::vector<int> cellOf(static_cast<std::size_t>(w * h), -1);
    std::vector<QRgb> colour(static_cast<std::size_t>(w * h), 0);
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (int y = 0; y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(frames[f].constScanLine(y));
            for (int x = 0; x < 90; ++x) {
                const QRgb p = row[x];
                const int a = qAlpha(p);
                // The sprite knows only solid and clear pixels, so soft edges are cut at half
                // opacity: alpha 127 is dropped and 128 is kept in full.
                if (a < 128) continue;
                // The frame holds colours multiplied by their alpha. Dividing it out again
                // restores the full colour, so a soft edge does not come out darker: red 100 at
                // alpha 200 becomes 127. The minimum holds the result within a byte.
                const QRgb c = paint::OffKey(qRgb(std::min(255, qRed(p) * 255 / a), std::min(255, qGreen(p) * 255 / a),
                                                  std::min(255, qBlue(p) * 255 / a)));
                // The high four bits of each channel, side by side. Red 200, green 100 and blue 50
                // give 12, 6 and 3, which is cell 12 * 256 + 6 * 16 + 3 = 3171.
                const int cell = (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4);
                const std::size_t at = static_cast<std::size_t>(y * w + int(f) * 90 + x);
                cellOf[at] = cell;
                colour[at] = c;
                cells[cell].r += qRed(c), cells[cell].g += qGreen(c), cells[cell].b += qBlue(c), ++cells[cell].n;
            }
        }
    std::vector<int> order;
    for (int i = 0; i < 4096; ++i)
        if (cells[i].n) order.push_back(i);
    // A stable sort keeps equally full cells in rising order, so the palette and with it the
    // file's bytes are the same in each run and SWriter can leave the file alone.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cells[a].n > cells[b].n; });
    // An 8-bit picture has 256 colours and one is taken by the key, which leaves 255. Pixels of
    // the cells cut off here are not lost; lookup gives them the nearest colour that stayed.
    if (order.size() > 255) order.resize(255);
    std::vector<QRgb> palette{qRgb(255, 0, 255)};
    for (int i : order) {
        const SCell& c = cells[i];
        // Passed through OffKey a second time: the mean is a new colour, and the care taken with
        // the single pixels does not cover it.
        palette.push_back(paint::OffKey(qRgb(int(c.r / c.n), int(c.g / c.n), int(c.b / c.n))));
    }
    // Each cell maps to its nearest palette colour.
    std::vector<int> nearest(4096, -1);
    // The answer is kept for the whole cell, so the first pixel met in a cell decides for the
    // others, and the palette is searched at most once for each cell. The search starts at 1, so a
    // solid pixel cannot turn into the key. Entry 1 exists whenever this is called, because an
    // opaque pixel has filled at least one cell.
    auto lookup = [&](int cell, QRgb c) {
        if (nearest[cell] >= 0) return nearest[cell];
        int best = 1;
        long long bestD = -1;
        for (std::size_t i = 1; i < palette.size(); ++i) {
            const long long dr = qRed(palette[i]) - qRed(c), dg = qGreen(palette[i]) - qGreen(c),
                            db = qBlue(palette[i]) - qBlue(c);
            // A squared distance in which green counts most and blue least. A difference of 10
            // costs 400 in green, 300 in red and 200 in blue.
            const long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(i);
        }
        return nearest[cell] = best;
    };
    auto dib = std::make_unique<CDIB>();
    // The 1024 bytes hold the colour table, 256 entries of 4 bytes.
    dib->CreateBlank(CSize(w, h), 8, 1024);
    dib->GetHeader()->biClrUsed = 256;
    std::uint8_t* table = dib->GetColourTable();
    std::memset(table, 0, 1024);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // A bitmap's colour entry is stored as blue, green, red and a spare byte; the memset above
        // has already cleared the spare byte and the entries that the palette does not reach.
        table[4 * i] = static_cast<std::uint8_t>(qBlue(palette[i]));
        table[4 * i + 1] = static_cast<std::uint8_t>(qGreen(palette[i]));
        table[4 * i + 2] = static_cast<std::uint8_t>(qRed(palette[i]));
    }
    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(w, 8));
    std::uint8_t* bits = dib->GetBits();
    // Index 0 is the key, so the clearing makes the whole strip transparent, the padding at the
    // row ends included. The loop below writes solid pixels only.
    std::memset(bits, 0, stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * w + x);
            // The top-left pixel keeps the key even if a figure covers it, since that pixel tells
            // a reader which colour is transparent.
            if (cellOf[at] < 0 || (x == 0 && y == 0)) continue;
            // Rows lie bottom-up in the bitmap: picture row 0 goes to stored row 89.
            bits[stride * (h - 1 - y) + x] = static_cast<std::uint8_t>(lookup(cellOf[at], colour[at]));
        }
    return SpriteFileBytes(*dib);
}

// Walks have four frames and attacks three. SpriteStripNames states the same numbers for the
// files, so change both together. It runs on several threads at once and works on its own data
// only.
std::vector<std::uint8_t> SpriteStrip(const SSpriteLook& look, bool attack, bool up) {
    std::vector<QImage> frames;
    for (int f = 0; f < (attack ? 3 : 4); ++f)
        frames.push_back(art::CreatureFrame(look.icon, look.tint, look.ring, attack, f, up));
    return SpriteFromFrames(frames);
}

// ---------------------------------------------------------------- archives

// An archive of pictures by id, each painted by the function.
template <class Paint>
std::vector<std::uint8_t> ArchiveOf(int cx, int cy, const std::vector<std::uint32_t>& ids, Paint paintOne) {
    // Pictures go in by their position in ids, not by the id's value, so ids may have gaps. The
    // paint function has to return a picture of cx by cy, because the copy reads just that area.
    KZUI::CImageArch arch;
    arch.PrepareIds(cx, cy, 0, ids);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const QImage painted = Opaque(paintOne(ids[i]));
        QImage image(cx, cy, QImage::Format_RGB32);
        // The copy sets the top byte of each pixel, since the stored format has no transparency
        // and the whole word should still be the same in each run.
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) image.setPixel(x, y, painted.pixel(x, y) | 0xFF000000u);
        arch.ImageList().Replace(static_cast<int>(i), image);
    }
    XQ::CArchive ar;
    arch.Serialize(ar);
    return ar.Buffer();
}

// The avatars: faces and figures of the set on painted grounds.
std::vector<std::uint8_t> AvatarBytes(const std::vector<std::uint32_t>& ids) {
    static const char* const faces[] = {
        "dwarf-face", "woman-elf-face", "wizard-face", "witch-face", "monk-face", "goblin-head", "troll",
        "ogre", "cyclops", "djinn", "imp", "gargoyle", "vampire-dracula", "werewolf", "dragon-head", "unicorn",
        "griffin-symbol", "lion", "wolf-head", "bear-head", "eagle-head", "skull-crossed-bones", "ghost",
        "spectre", "crowned-skull", "knight-banner", "black-knight-helm", "elf-helmet", "dwarf-helmet",
        "crown", "fairy", "centaur", "minotaur", "medusa-head", "mermaid", "pegasus", "golem-head", "hooded-figure",
        "cultist", "swordman", "bowman", "wizard-staff", "jester-hat", "owl"};
    // The 44 faces are dealt out by remainder and the hue by id * 47. Ids 0 and 396 both get
    // "dwarf-face", but with hues 0 and 252. Adding a face changes the remainder of the high ids,
    // and so their avatars.
    constexpr int count = sizeof faces / sizeof faces[0];
    return ArchiveOf(32, 32, ids, [&](std::uint32_t id) {
        const QColor tint = QColor::fromHsv(int((id * 47) % 360), 110, 235);
        return art::Portrait(faces[id % count], tint, 32, 32, 0, 40000u + id);
    });
}

// The people list's state marks: a small coloured stripe each.
std::vector<std::uint8_t> StateBytes(const std::vector<std::uint32_t>& ids) {
    // Colours follow the state's number, and the remainder keeps a number past 7 within the table.
    // The stock run asks for 1 to 7, so the black of entry 0 does not appear in its archive.
    return ArchiveOf(9, 32, ids, [](std::uint32_t id) {
        static const QColor states[8] = {Rgb(0, 0, 0),    Rgb(80, 200, 90),  Rgb(240, 200, 60), Rgb(220, 70, 50),
                                         Rgb(90, 140, 240), Rgb(180, 100, 220), Rgb(150, 150, 150), Rgb(250, 250, 250)};
        return art::Plate(9, 32, states[id % 8], 'U', 41000u + id);
    });
}

// The filter bars' skin: per bar kind one archive of button pictures for
// each of the normal, disabled and hot states, 16 x 15 each: an icon for
// each button.
std::vector<std::uint8_t> SkinBytes(const char* kind, int count, int state) {
    // Gives a button's icon and colour by the kind of its bar. A kind that no test knows ends at
    // the last table, which serves "user". The remainders keep a count larger than a table from
    // reading past it; icons then repeat.
    auto iconOf = [&](int i) -> std::pair<std::string, QColor> {
        const std::string k = kind;
        if (k == "house") return RaceLook(i + 1);
        if (k == "mana") {
            static const QColor c[6] = {Rgb(240, 240, 250), Rgb(230, 60, 40), Rgb(80, 170, 255),
                                        Rgb(170, 90, 230), Rgb(250, 200, 60), Rgb(80, 200, 80)};
            return {"orb-wand", c[i % 6]};
        }
        if (k == "rarity") {
            static const char* const r[7] = {"round-star", "star-formation", "diamond-hard", "cut-diamond",
                                             "crown", "laurel-crown", "sparkles"};
            return {r[i % 7], QColor::fromHsv(40 + 30 * i, 120, 250)};
        }
        if (k == "set") {
            static const char* const s[6] = {"crossed-swords", "crystal-ball", "scroll-unfurled", "snowflake-1",
                                             "gold-bar", "fire"};
            return {s[i % 6], QColor::fromHsv(60 * i, 100, 240)};
        }
        if (k == "target") {
            static const char* const t[10] = {"person", "swordman", "castle", "grass", "world", "monster-grasp",
                                              "village", "magic-swirl", "crossed-swords", "hand"};
            return {t[i % 10], Rgb(230, 220, 190)};
        }
        if (k == "type") {
            static const char* const t[5] = {"pentacle", "lightning-trio", "magic-swirl", "potion-ball", "knight-banner"};
            return {t[i % 5], Rgb(240, 220, 160)};
        }
        static const char* const u[5] = {"person", "three-friends", "chest", "book-cover", "magnifying-glass"};
        return {u[i % 5], Rgb(220, 230, 250)};
    };
    KZUI::CImageArch arch;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(static_cast<std::uint32_t>(i));
    // The ids are 0 to count - 1, so here a button's position and its id are the same.
    arch.PrepareIds(16, 15, 0, ids);
    for (int i = 0; i < count; ++i) {
        auto [icon, tint] = iconOf(i);
        QColor face = state == 2 ? Rgb(120, 110, 80) : Rgb(70, 62, 52);
        // Disabled buttons lose their colour altogether, icon and face, while hot ones get a
        // lighter face here and an icon 1.3 times as bright further down. The plate's seed does
        // not depend on the state, so the texture stays still when a button changes from one state
        // to another.
        if (state == 1) tint = Rgb(130, 130, 130), face = Rgb(96, 96, 96);
        QImage plate = art::Plate(16, 15, face, state == 1 ? 'X' : 'U', 62000u + i);
        {
            QPainter p(&plate);
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, icon, QRectF(1.5, 1, 13, 13), state == 2 ? paint::Scale(tint, 1.3f) : tint, false);
        }
        QImage image(16, 15, QImage::Format_RGB32);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) image.setPixel(x, y, plate.pixel(x, y) | 0xFF000000u);
        arch.ImageList().Replace(i, image);
    }
    XQ::CArchive ar;
    arch.Serialize(ar);
    return ar.Buffer();
}

// Writes 21 archives, three for each of seven bars. The position in kStates is the state number
// that SkinBytes expects, so the endings and the numbers must stay in the same order. Takes is not
// asked here, hence a sampled run draws them too.
void DrawFilterBarSkins(SWriter& out) {
    struct SKind {
        const char* kind;
        int count;
    };
    static const SKind kKinds[] = {{"house", 12},  {"mana", 6}, {"rarity", 7}, {"set", 6},
                                   {"target", 10}, {"type", 5}, {"user", 5}};
    static const char* const kStates[] = {"", ".disabled", ".hot"};
    for (const SKind& k : kKinds)
        for (int state = 0; state < 3; ++state)
            out.Bytes("bin/images",
                      std::string("filterbars\\Default\\Newbie\\") + k.kind + kStates[state] + ".nia",
                      SkinBytes(k.kind, k.count, state));
}

// The editor's tool bars: a strip of 16 x 15 plates, an icon each, in the
// order of the bar's buttons.
void DrawEditorToolBars(SWriter& out) {
    using SIcon = std::pair<const char*, QColor>;
    const QColor file = Rgb(236, 230, 214), deck = Rgb(250, 210, 110), tools = Rgb(150, 200, 250);
    const QColor key = Rgb(250, 210, 110), list = Rgb(150, 200, 250), coll = Rgb(160, 230, 150),
                 mine = Rgb(210, 180, 250);
    const struct {
        const char* name;
        std::vector<SIcon> icons;
    } bars[] = {
        {"editor\\MainToolBar.bmp",
         {{"card-pick", file}, {"open-folder", file}, {"save", file}, {"anvil", deck},
          {"stockpiles", deck}, {"organigram", tools}, {"cog", tools}, {"help", file}}},
        {"editor\\SortToolBar.bmp",
         {{"key", key}, {"bookmark", Rgb(236, 230, 214)}, {"trash-can", Rgb(250, 160, 150)}, {"broom", key},
          {"anticlockwise-rotation", Rgb(236, 230, 214)}, {"save", Rgb(236, 230, 214)}, {"checklist", list},
          {"linked-rings", list}, {"split-arrows", list}, {"card-random", coll}, {"funnel", coll},
          {"card-exchange", mine}, {"funnel", mine}, {"help", Rgb(236, 230, 214)}}},
    };
    for (const auto& bar : bars) {
        // One cell of 16 pixels for each button: the main bar has 8 and is 128 wide, the sort bar
        // 14 and is 224 wide.
        const int n = static_cast<int>(bar.icons.size());
        QImage strip(16 * n, 15, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < n; ++i) {
            p.drawImage(16 * i, 0, art::Plate(16, 15, Rgb(70, 62, 52), 'U', 62100u + static_cast<std::uint32_t>(i)));
            paint::DrawIcon(p, bar.icons[i].first, QRectF(16 * i + 1.5, 1, 13, 13), bar.icons[i].second, false);
        }
        // Painting has to end before the strip is converted in the next line.
        p.end();
        out.Bmp(bar.name, *paint::ToDib(strip, true));
    }
}

// ---------------------------------------------------------------- buttons

struct SButton {
    // The name in the button files and at the same time the key from which FaceOf takes the colour
    // and FaceText the words, so renaming a button can change its look.
    const char* caption;
    int w, h;
    // Whether the button has a disabled picture. GenerateHere overrides it for the names that
    // begin with "JM_", "VS_" or "VL_", which get all four states.
    bool x;
};
// A button's seed is 50000 plus its place here, so a new button in the middle gives those after it
// a new texture.
const SButton kButtons[] = {{"VS_LOGIN", 160, 79, false},
                            {"VS_CREATE_ACCOUNT", 160, 79, false},
                            {"VS_TRAINER", 160, 79, false},
                            {"VS_EXIT", 160, 79, false},
                            {"VL_CONTINUE", 160, 47, false},
                            // As wide as its neighbours: its 187-pixel place reaches
                            // the window's edge, over the panel's rim.
                            {"VL_HELP", 160, 47, false},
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
    // "VS_CREATE_ACCOUNT" becomes "CREATE ACCOUNT", "JM_YES" becomes "Yes", and "HELP", having no
    // underscore, stays whole. An empty result tells ButtonFace to leave the plate blank.
    const std::size_t us = caption.find('_');
    std::string text = us == std::string::npos ? caption : caption.substr(us + 1);
    std::replace(text.begin(), text.end(), '_', ' ');
    // The message box's faces say what they do.
    // The program writes the challenge button's caption itself.
    if (caption == "VY_CHALLENGE") return std::string();
    if (caption == "JM_PLAY") return "Done";
    if (caption == "JM_EXIT") return "Close";
    // The length is tested because the lowering starts at the second letter.
    if (caption.rfind("JM_", 0) == 0 && text.size() > 1)
        std::transform(text.begin() + 1, text.end(), text.begin() + 1,
                       [](unsigned char ch) { return char(std::tolower(ch)); });
    return caption == "JM_BLANK" ? std::string() : text;
}

// The plate colour of a button, by the family of its caption.
QColor FaceOf(const std::string& caption) {
    // "MANA_OK" is left out because it names no sphere, and SphereOfName would answer 0 for it.
    // The sphere's name is lowered first, since the search respects case: "MANA_WILL" becomes
    // "will", index 4, the blue.
    if (caption.rfind("MANA_", 0) == 0 && caption != "MANA_OK") {
        std::string sphere = caption.substr(5);
        std::transform(sphere.begin(), sphere.end(), sphere.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        static const QColor c[6] = {Rgb(200, 200, 210), Rgb(190, 60, 40), Rgb(220, 170, 50),
                                    Rgb(140, 80, 200), Rgb(70, 140, 220), Rgb(70, 170, 70)};
        return c[SphereOfName(sphere)];
    }
    if (caption.rfind("VS_", 0) == 0 || caption.rfind("VL_", 0) == 0) return Rgb(150, 112, 60);
    if (caption.rfind("MENU_", 0) == 0) return Rgb(96, 80, 120);
    // Light, for the lobby's near-black ink of its caption.
    if (caption == "VY_CHALLENGE") return Rgb(200, 180, 136);
    // The test for "VY_CHALLENGE" has to stay above this one, which would otherwise give it the
    // blue of the other "VY_" buttons.
    if (caption.rfind("CHALLENGE_", 0) == 0 || caption.rfind("VY_", 0) == 0) return Rgb(70, 100, 130);
    if (caption.rfind("JM_", 0) == 0) return Rgb(176, 150, 100);
    if (caption == "MAGE_ENDTURN") return Rgb(160, 60, 40);
    return Rgb(120, 96, 64);
}

// Paints the plate for one state, then writes the caption into the finished bitmap, because the
// text routine works on a CDIB and not on a QImage. GenerateHere passes the same seed for each
// state of a button, so the texture does not jump when it is pressed.
std::unique_ptr<CDIB> ButtonFace(const SButton& b, char state, std::uint32_t seed) {
    // Buttons show their pictures as they are: in full colour.
    auto dib = paint::ToDib(art::Plate(b.w, b.h, FaceOf(b.caption), state, seed), true);
    // The menu's switches share one face: the program writes each option's
    // name on it, and a lamp at the right is lit while the switch is on.
    if (std::string(b.caption) == "MENU_SWITCH") {
        QImage lamp = paint::Canvas(13, 13);
        {
            QPainter p(&lamp);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Rgb(16, 16, 16), 1.5));
            p.setBrush(state == 'D' ? Rgb(64, 232, 64) : Rgb(72, 56, 48));
            p.drawEllipse(QRectF(0.75, 0.75, 11.5, 11.5));
        }
        // The plate is painted anew with the same seed, since the lamp has to go on before the
        // picture becomes a bitmap. On the 112 x 23 face it stands at (91, 5).
        QImage face = art::Plate(b.w, b.h, FaceOf(b.caption), state, seed);
        {
            QPainter p(&face);
            p.drawImage(b.w - 21, b.h / 2 - 6, lamp);
        }
        return paint::ToDib(face, true);
    }
    const std::string text = FaceText(b.caption);
    // Buttons of 24 pixels or less have no room for words: the 16-pixel toggle and the 22-pixel
    // close button stay bare.
    if (!text.empty() && b.w > 24) {
        CFont* font = GetFontById(b.h >= 40 ? 25 : 20);
        // A dark shadow under light ink, readable on any plate.
        const CPoint at(state == 'D' ? 1 : 0, state == 'D' ? 1 : 0);
        DrawTextBoxOnDib(dib.get(), at + CPoint(1, 1), text, font, RGB(20, 12, 6), 0x25, CSize(b.w, b.h));
        const COLORREF ink = state == 'X' ? RGB(170, 170, 170) : RGB(255, 244, 214);
        DrawTextBoxOnDib(dib.get(), at, text, font, ink, 0x25, CSize(b.w, b.h));
    }
    return dib;
}

// ---------------------------------------------------------------- cursors

// Each cursor's icon: pointers, drags, targets and waits.
std::unique_ptr<CDIB> CursorPicture(int id) {
    static const char* const icons[] = {"pointing",      "crossed-swords", "arrow-flights", "magic-swirl",
                                        "walking-boot",  "cancel",         "hourglass",     "targeting",
                                        "hand",          "broadsword",     "bow-arrow",     "sparkles",
                                        "on-target",     "uncertainty",    "castle",        "person"};
    // With 16 icons, ids 16 apart share a picture, but their hues differ by 16 * 37 = 592, which
    // is 232 degrees round the circle.
    constexpr int count = sizeof icons / sizeof icons[0];
    QImage image = paint::Canvas(32, 32);
    const SCursorSpot spot = CursorHotSpotOf(id);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = QColor::fromHsv((id * 37) % 360, 90, 255);
    paint::DrawIcon(p, icons[id % count], QRectF(3, 3, 26, 26), tint, false);
    // The hot spot is marked by a small bright cross.
    p.setPen(QPen(QColor(20, 10, 0), 3));
    p.drawLine(spot.x - 3, spot.y, spot.x + 3, spot.y);
    p.drawLine(spot.x, spot.y - 3, spot.x, spot.y + 3);
    p.setPen(QPen(QColor(255, 250, 210), 1));
    p.drawLine(spot.x - 2, spot.y, spot.x + 2, spot.y);
    p.drawLine(spot.x, spot.y - 2, spot.x, spot.y + 2);
    p.end();
    return paint::ToKeyedDib(image);
}

} // namespace

// ---------------------------------------------------------------- cards

std::vector<SCardArt> CardList(const std::filesystem::path& sourceDir) {
    // Works on the one shared card data manager, so the costs applied here stay in force for later
    // users of it in the same process.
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
        // A directory yields its entries in no fixed order. Sorting makes the cost lines arrive in
        // the same order each time, which matters as soon as two files speak of the same card.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f);
            std::string line;
            while (std::getline(in, line)) data.ApplyCostLine(line);
        }
    }
    std::vector<SCardArt> cards;
    for (const auto& [number, entry] : data.Entries()) {
        // Entry 0 is not taken as a card, so neither art nor a sound is made for it.
        if (number == 0) continue;
        cards.push_back({number, entry.cost.GetHouse(), entry.record.name, entry.record.artFile});
    }
    return cards;
}

std::unique_ptr<CDIB> DrawCardArt(int number, int house, const std::string& name) {
    return paint::ToDib(art::CardArt(number, house, name));
}

// Called on several threads at once by GenerateHere, so what it calls must not change shared data.
// The quality is 80, lower than for the interface pictures.
std::vector<std::uint8_t> CardArtBytes(int number, int house, const std::string& name) {
    auto dib = DrawCardArt(number, house, name);
    return EncodeJpeg(*dib, 80);
}

std::vector<std::uint8_t> CardSoundBytes(int number, int house) {
    return WavBytes(synth::CardSound(number, house));
}

std::vector<std::uint8_t> CueSoundBytes(int id) { return WavBytes(synth::CueSound(id)); }

SCursorSpot CursorHotSpotOf(int id) {
    const CPoint p = CursorHotSpot(id);
    return {p.x, p.y};
}

// Lists the files that carry a key colour, in the spelling of the tables. Cursors are added as a
// whole, since CursorPicture always ends in a keyed bitmap. The card list has no bearing on the
// result.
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
            // The numbers are the frames in each strip and have to agree with those that
            // SpriteStrip paints, 4 for a walk and 3 for an attack.
            names.push_back({stem + "-walk-" + dir + ".bmp", 4});
            names.push_back({stem + "-attack-" + dir + ".bmp", 3});
        }
    return names;
}

namespace {

// The message box's three backgrounds: painted parchment with a frame, the
// text area a shade lighter, sized so the text and the button row fit.
void DrawMessageBackgrounds(SWriter& out) {
    struct SBack {
        const char* name;
        int w, h;
        // The edges of the text area within the picture. The small box has its text from (14, 14)
        // to (368, 74), which leaves the 41 rows below for the buttons.
        int l, t, r, b;
    };
    const SBack backs[] = {{"intrface\\JmdSmall.jpg", 382, 115, 14, 14, 368, 74},
                           {"intrface\\JmdMedium.jpg", 382, 230, 14, 14, 368, 189},
                           {"intrface\\JmdGorsley.jpg", 440, 250, 106, 25, 422, 204}};
    // The seed comes from the file's name, so adding or moving a box leaves the textures of the
    // others as they are.
    for (const SBack& b : backs) {
        QImage image = art::Panel(b.w, b.h, Rgb(150, 120, 80), HashText(kSeed, b.name));
        QPainter p(&image);
        paint::SBackdrop area{Rgb(246, 238, 214), Rgb(232, 220, 190), 0.12f, 0.1f, 0.1f, 2.f, 0.5f, 0.3f, 5u};
        QImage inner = paint::Canvas(b.r - b.l, b.b - b.t);
        paint::PaintBackdrop(inner, area);
        p.drawImage(b.l, b.t, inner);
        // The portrait covers columns 12 to 95 and the text area begins at 106, so the two do not
        // touch.
        if (b.w == 440) // the large box's portrait beside the text
            p.drawImage(12, 30, art::Portrait("wizard-face", Rgb(200, 180, 140), 84, 170, 0, 77u));
        p.end();
        out.Jpeg(b.name, *paint::ToDib(image), 92);
    }
}

// The connecting window: a background, five animation frames copied at
// (97, 0), and the picture of what is reached, drawn at (6, 121).
void DrawConnectionPictures(SWriter& out) {
    const std::string folder = "intrface\\connections\\";
    out.Jpeg(folder + "Connex.bm_", *paint::ToDib(art::Panel(320, 220, Rgb(40, 48, 72), 60100u)), 92);
    for (int f = 1; f <= 5; ++f) {
        // The five frames share one seed, which keeps the ground still; only the spark differs
        // from frame to frame.
        QImage frame = art::Panel(126, 110, Rgb(40, 48, 72), 60200u);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        // A spark that travels along the wire frame by frame.
        p.setPen(QPen(Rgb(120, 128, 160), 4));
        p.drawLine(8, 55, 118, 55);
        // The spark moves 24 pixels a frame. Its centre is x + 12, so it goes from 20 in the first
        // frame to 116 in the fifth, just short of the wire's end at 118.
        const int x = 8 + (f - 1) * 24;
        QRadialGradient g(QPointF(x + 12, 55), 14);
        g.setColorAt(0, Rgb(255, 250, 200));
        g.setColorAt(1, QColor(248, 200, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(x + 12, 55), 14, 14);
        p.end();
        out.Bmp(folder + std::to_string(f) + ".bmp", *paint::ToDib(frame));
    }
    std::uint32_t seed = 60000;
    for (const char* kind : {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"})
        out.Bmp(folder + kind + ".bmp",
                *paint::ToDib(IconPanel(120, 90, Rgb(50, 60, 90), art::IconForName(kind), seed++)));
}

// The challenge compose dialog's background carries the labels of its
// choices (the program paints only the markers, the opponent, the times'
// labels and the description): a heading over each group and a name beside
// each choice's marker place.
void DrawChallengeCompose(SWriter& out) {
    // Parchment: the program writes the opponent, the times' labels and the
    // description in the lobby's near-black ink.
    const QColor edge = Rgb(120, 84, 40), dark = edge.darker(150);
    // Works in two passes: frames and marker places are painted with Qt, then the picture is
    // turned into a bitmap and the words are written into that. What Qt paints after the
    // conversion would not reach the file.
    QImage back = art::Panel(440, 420, kParchment, 60300u);
    {
        QPainter p(&back);
        p.setBrush(Qt::NoBrush);
        p.setPen(edge);
        p.drawRect(0, 0, 439, 419);
        p.setPen(dark);
        p.drawRect(2, 2, 435, 415);
        p.fillRect(38, 192, 360, 162, Rgb(240, 232, 210)); // the description
        p.drawRect(36, 190, 363, 165);
        // These places must match the positions in the choices table below, which puts each name
        // beside its marker. An outline drawn with 11 covers 12 x 12 pixels, the size of the
        // RadioButton picture.
        for (const auto& [x, y] : {std::pair{28, 79}, {28, 100}, {28, 145}, {28, 166}, {149, 79},
                                   {149, 100}, {149, 121}, {149, 142}, {149, 163}, {300, 79},
                                   {300, 100}, {300, 121}, {300, 142}})
            p.drawRect(x, y, 11, 11); // a marker's place
    }
    const std::unique_ptr<CDIB> dib = paint::ToDib(back);
    CFont* heading = GetFontById(20);
    CFont* label = GetFontById(20);
    const COLORREF title = RGB(110, 30, 24), ink = RGB(36, 30, 24);
    DrawTextBoxOnDib(dib.get(), CPoint(28, 17), "Challenge:", heading, title, 0x20, CSize(100, 24));
    const struct {
        int x, y;
        const char* text;
    } headings[] = {{28, 58, "Game"}, {28, 124, "Layout"}, {149, 58, "Realm"}, {300, 58, "Clock"}};
    for (const auto& h : headings)
        DrawTextBoxOnDib(dib.get(), CPoint(h.x, h.y), h.text, heading, title, 0x20, CSize(110, 20));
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
    // The name starts 16 pixels right of the marker's place and 2 above it: "Frost" with its
    // marker at (149, 121) is written from (165, 119). The width shrinks by the same 16, so the
    // right edge stays where the table puts it.
    for (const auto& ch : choices)
        DrawTextBoxOnDib(dib.get(), CPoint(ch.x + 16, ch.y - 2), ch.text, label, ink, 0x20,
                         CSize(ch.w - 16, 18));
    out.Jpeg("intrface\\Lobby\\ChallengeComposeDlg.jpg", *dib, 92);
}

// A parchment panel framed in the lobby's brown, on a picture.
void ParchmentPanel(QPainter& p, const QRect& r, std::uint32_t seed) {
    // Leaves the painter with no brush and with the frame's pen, so a caller that goes on painting
    // should set its own.
    p.drawImage(r.topLeft(), art::Panel(r.width(), r.height(), kParchment, seed));
    p.setBrush(Qt::NoBrush);
    p.setPen(Rgb(120, 84, 40));
    // Qt draws a rectangle's outline one pixel beyond its right and bottom edges, so it is drawn
    // one smaller to stay on the panel.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The labels over the six cells of a play-record row at `origin`, which
// the program fills with the record's numbers.
void DrawPlayRecordLabels(QPainter& p, CDIB* dib, CPoint origin, bool drawn) {
    // Called twice with the same origin. With drawn false it paints the six boxes through the
    // painter and does not touch the bitmap, which may be null; with drawn true it writes the
    // labels into the bitmap and does not touch the painter. The calls stand on either side of the
    // conversion to a bitmap.
    static const struct {
        int left, width;
        const char* label;
    } cells[6] = {{0, 51, "Won"},     {61, 51, "Lost"},  {123, 51, "Drawn"},
                  {185, 51, "Won %"}, {261, 120, "Rank"}, {394, 51, "Rating"}};
    if (!drawn) {
        for (const auto& c : cells) {
            const QRect box(origin.x + c.left, origin.y, c.width, 22);
            p.fillRect(box, Rgb(240, 232, 210));
            p.setPen(Rgb(150, 116, 70));
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
        return;
    }
    CFont* font = GetFontById(20);
    for (const auto& c : cells)
        DrawTextBoxOnDib(dib, CPoint(origin.x + c.left, origin.y - 19), c.label, font,
                         RGB(110, 30, 24), 0x25, CSize(c.width, 18));
}

// The lobby's background and the ponder dialog's: the program writes its
// texts in near-black ink (the own name, the realm's line, the selected
// person's title, play record and tag line, the toggles' labels; the
// challenge's terms), so each of them stands on parchment; the play
// record's cell labels and the two web links are part of the pictures.
void DrawLobbyPictures(SWriter& out) {
    {
        QImage back = art::SplashScene();
        QPainter p(&back);
        // Dims the scene before the panels go on; painted later, the veil would darken the
        // parchment as well.
        p.fillRect(back.rect(), QColor(0, 0, 0, 90));
        ParchmentPanel(p, QRect(4, 4, 456, 46), 60400u);    // own name, realm line
        ParchmentPanel(p, QRect(4, 367, 456, 137), 60401u); // the selected person
        ParchmentPanel(p, QRect(474, 501, 256, 30), 60402u); // the toggles' labels
        DrawPlayRecordLabels(p, nullptr, CPoint(10, 417), false);
        p.fillRect(QRect(15, 445, 432, 56), Rgb(240, 232, 210)); // the tag line
        // The web links under the buttons: a plate each, its words above
        // the version line that every view writes at the bottom.
        for (const auto& [x, icon] : {std::pair{6, "open-book"}, {240, "shop"}}) {
            const QRect r(x, 537, 223, 55);
            p.drawImage(r.topLeft(), art::Plate(r.width(), r.height(), Rgb(70, 100, 130), 'U',
                                                60410u + static_cast<std::uint32_t>(x)));
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, icon, QRectF(r.left() + 8, r.top() + 5, 26, 26), Rgb(240, 228, 190));
        }
        p.end();
        const std::unique_ptr<CDIB> dib = paint::ToDib(back);
        // Only fills the parameter: the second pass writes into the bitmap and makes no use of a
        // painter.
        QPainter none;
        DrawPlayRecordLabels(none, dib.get(), CPoint(10, 417), true);
        CFont* link = GetFontById(20);
        // The words begin at the icon's right edge: the plate's left 6, plus 8, plus the icon's 26
        // gives 40, and in the same way 240 + 34 = 274 for the other link.
        DrawTextBoxOnDib(dib.get(), CPoint(40, 540), "Learn to Play", link, RGB(255, 244, 214), 0x24,
                         CSize(185, 26));
        DrawTextBoxOnDib(dib.get(), CPoint(274, 540), "Buy Cards", link, RGB(255, 244, 214), 0x24,
                         CSize(185, 26));
        out.Jpeg("intrface\\Lobby\\LobbyView.jpg", *dib, 92);
    }
    // The locks painted over a choice the challenge does not allow: the
    // choice's name greyed beside a padlock, on the dialog's parchment.
    const struct {
        const char* name;
        int w;
        const char* text;
    } locks[] = {{"rankedfd", 122, "Ranked"},
                 {"unrankedfd", 122, "Unranked"},
                 {"NoChoice", 137, "Volgaria only"}};
    for (const auto& lock : locks) {
        // Each cover has to hide the whole choice beneath it, so it is opaque parchment with its
        // own greyed name; the text starts at 17, just past the padlock.
        QImage face = paint::Canvas(lock.w, 22);
        face.fill(kParchment);
        {
            QPainter p(&face);
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, "padlock", QRectF(1, 3, 14, 16), Rgb(120, 110, 96), false);
        }
        const std::unique_ptr<CDIB> dib = paint::ToDib(face);
        DrawTextBoxOnDib(dib.get(), CPoint(17, 0), lock.text, GetFontById(20), RGB(130, 120, 104),
                         0x24, CSize(lock.w - 17, 22));
        out.Bmp(LobbyBitmapPath(lock.name), *dib);
    }
    {
        // The vendor's advert, painted onto the lobby where the labels of
        // the lower toggles reach: parchment under their ink too.
        QImage ad = art::Panel(330, 60, kParchment, 60430u);
        {
            QPainter p(&ad);
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, "shop", QRectF(278, 12, 40, 40), Rgb(150, 96, 40));
        }
        const std::unique_ptr<CDIB> dib = paint::ToDib(ad);
        DrawTextBoxOnDib(dib.get(), CPoint(12, 18), "Gorsley's Card Emporium", GetFontById(20),
                         RGB(110, 30, 24), 0x24, CSize(260, 36));
        out.Jpeg(LobbyLinkImagePath("Gorsley"), *dib, 92);
    }
    {
        // The same two passes as for the lobby, with the play record at (33, 77), so its labels
        // begin at row 58.
        QImage back = art::Panel(500, 340, kParchment, 60420u);
        QPainter p(&back);
        p.fillRect(QRect(132, 118, 360, 162), Rgb(240, 232, 210)); // the terms
        p.setPen(Rgb(150, 116, 70));
        p.drawRect(QRect(130, 116, 363, 165));
        p.drawRect(QRect(30, 117, 93, 125)); // the realm's picture
        DrawPlayRecordLabels(p, nullptr, CPoint(33, 77), false);
        p.end();
        const std::unique_ptr<CDIB> dib = paint::ToDib(back);
        QPainter none;
        DrawPlayRecordLabels(none, dib.get(), CPoint(33, 77), true);
        out.Jpeg("intrface\\Lobby\\ChallengePonderDlg.jpg", *dib, 92);
    }
}

// The house selection dialog: its picture shows every house in its area
// with its name, the OK and Cancel buttons, the frames of the portrait and
// the description (which the program writes in light ink) and the name
// box's label; each house's "assignment" is the same area lit and framed
// in gold, which the program lays over the chosen house.
void DrawHouseChooser(SWriter& out) {
    const QColor gold = Rgb(232, 196, 96), ground = Rgb(34, 26, 20);
    CFont* font = GetFontById(20);
    auto houseLook = [](int house) {
        // The race's tint is mixed with 0.3 of the house's colour, for the tiles and the large
        // portrait alike, so both show the same figure.
        const auto [icon, tint] = RaceLook(house);
        return std::pair{icon, paint::Mix(tint, art::HouseTint(house), 0.3f)};
    };
    // A house's area: its portrait, darker unless lit, over a band for its name.
    auto houseTile = [&](int house, bool lit) {
        // The tile takes its size from the house's area and its seed from the house alone. The lit
        // and the unlit tile thus have the same ground, and laying one over the other changes the
        // light and not the picture.
        const QRect r = ToQRect(qvhouse::HouseArea(house));
        const auto [icon, tint] = houseLook(house);
        QImage tile = art::Portrait(icon, lit ? tint : paint::Scale(tint, 0.6f), r.width(), r.height(), 0,
                                    60500u + static_cast<std::uint32_t>(house));
        QPainter p(&tile);
        p.fillRect(QRect(0, r.height() - 24, r.width(), 24), QColor(0, 0, 0, lit ? 150 : 190));
        if (lit) {
            p.setPen(QPen(gold, 3));
            // A pen of 3 pixels centred 1.5 from the edge lies wholly within the tile.
            p.drawRect(QRectF(1.5, 1.5, r.width() - 3, r.height() - 3));
        }
        return tile;
    };
    auto nameOn = [&](CDIB* dib, int house, CPoint at, bool lit) {
        // The area is asked for its size only; where the tile begins is given by at. That is the
        // area's corner on the dialog and (0, 0) on a lit tile's own picture. The name starts 23
        // rows above the foot, within the dark band of 24.
        const CRect r = qvhouse::HouseArea(house);
        DrawTextBoxOnDib(dib, at + CPoint(0, r.Height() - 23), HouseName(house), font,
                         lit ? RGB(255, 228, 140) : RGB(236, 226, 200), 0x25, CSize(r.Width(), 22));
    };
    QImage back = art::SplashScene();
    {
        QPainter p(&back);
        p.fillRect(back.rect(), QColor(0, 0, 0, 150));
        for (int h = 1; h <= 12; ++h)
            p.drawImage(ToQRect(qvhouse::HouseArea(h)).topLeft(), houseTile(h, false));
        auto frame = [&](const CRect& place, QColor fill) {
            const QRect r = ToQRect(place);
            p.fillRect(r, fill);
            p.setPen(QPen(Rgb(150, 116, 70), 1));
            p.setBrush(Qt::NoBrush);
            // The outline keeps one pixel of the scene between itself and the filled place on all
            // four sides, so text or a portrait that fills the place does not touch it.
            p.drawRect(r.adjusted(-2, -2, 1, 1));
        };
        frame(qvhouse::kPortraitPlace, ground);
        frame(qvhouse::kDescriptionPlace, ground);
        frame(qvhouse::kNameBoxPlace, Rgb(250, 246, 236));
        for (const auto& [place, seed] : {std::pair{qvhouse::kOkArea, 60520u}, {qvhouse::kCancelArea, 60521u}}) {
            const QRect r = ToQRect(place);
            p.drawImage(r.topLeft(), art::Plate(r.width(), r.height(), Rgb(92, 68, 40), 'U', seed));
        }
    }
    // The painter's block has closed by now. Names, headings and button captions follow on the
    // bitmap, since DrawTextBoxOnDib needs one.
    const std::unique_ptr<CDIB> dib = paint::ToDib(back);
    for (int h = 1; h <= 12; ++h) nameOn(dib.get(), h, qvhouse::HouseArea(h).TopLeft(), false);
    const COLORREF light = RGB(255, 244, 214);
    DrawTextBoxOnDib(dib.get(), CPoint(40, 6), "Choose a house for the deck", GetFontById(25),
                     RGB(232, 196, 96), 0x24, CSize(720, 30));
    DrawTextBoxOnDib(dib.get(), CPoint(40, 36),
                     "Click a house (or Up, Down, the wheel); name the deck; OK or Enter. Escape leaves.",
                     font, light, 0x24, CSize(720, 22));
    DrawTextBoxOnDib(dib.get(), CPoint(586, 466), "Deck name", font, light, 0x24, CSize(171, 20));
    for (const auto& [place, text] : {std::pair{qvhouse::kOkArea, "OK"}, {qvhouse::kCancelArea, "Cancel"}}) {
        DrawTextBoxOnDib(dib.get(), place.TopLeft() + CPoint(1, 1), text, font, RGB(20, 12, 6), 0x25,
                         CSize(place.Width(), place.Height()));
        DrawTextBoxOnDib(dib.get(), place.TopLeft(), text, font, light, 0x25,
                         CSize(place.Width(), place.Height()));
    }
    out.Jpeg(DeckImagePath("house\\SelectHouseDlg", "jpg"), *dib, 92);
    for (int h = 1; h <= 12; ++h) {
        // The file holds one tile by itself, exactly the size of the house's area, so that it fits
        // over the unlit one.
        const auto lit = paint::ToDib(houseTile(h, true));
        nameOn(lit.get(), h, CPoint(0, 0), true);
        out.Jpeg(InterfaceImagePath("house\\house-assign-" + HouseName(h), "jpg"), *lit, 92);
        const auto [icon, tint] = houseLook(h);
        const CRect r = qvhouse::kPortraitPlace;
        out.Jpeg(InterfaceImagePath("house\\nation-portrait-" + RaceName(h), "jpg"),
                 *paint::ToDib(art::Portrait(icon, tint, r.Width(), r.Height(), 0,
                                             60530u + static_cast<std::uint32_t>(h))),
                 92);
    }
}

// The intro views: the standard background, the splash and log-on panels
// (which carry the visible labels of the log-on fields) and the pictures
// of the contents page.
void DrawIntroPictures(SWriter& out) {
    QImage back = art::SplashScene();
    art::PaintTitle(back, "QUORVEL", QRectF(20, 60, 560, 120), 84);
    auto dib = paint::ToDib(back);
    out.Jpeg("intrface\\intro\\SwapView.jpg", *dib, 92);

    const QColor panel(86, 66, 44);
    out.Jpeg("intrface\\intro\\SplashPanel.jpg", *paint::ToDib(art::Panel(200, 600, panel, 61001u)), 92);

    auto login = paint::ToDib(art::Panel(200, 600, panel, 61002u));
    CFont* label = GetFontById(20);
    const COLORREF ink = RGB(250, 234, 190);
    DrawTextBoxOnDib(login.get(), CPoint(15, 30), "Login:", label, ink, 0x20, CSize(170, 20));
    DrawTextBoxOnDib(login.get(), CPoint(15, 109), "Password:", label, ink, 0x20, CSize(170, 20));
    DrawTextBoxOnDib(login.get(), CPoint(15, 188), "Tag:", label, ink, 0x20, CSize(170, 20));
    DrawTextBoxOnDib(login.get(), CPoint(15, 316), "Others see this while you play.", label, ink, 0x20,
                     CSize(170, 24));
    out.Jpeg("intrface\\intro\\LoginPanel.jpg", *login, 92);

    // The contents page's ground: the dusk scene, darkened so that the
    // page's light text reads on it.
    QImage ground = art::SplashScene();
    {
        QPainter p(&ground);
        p.fillRect(ground.rect(), QColor(10, 12, 24, 170));
    }
    // Written in full colour to Cache and not to bin/bitmaps, so these contents pictures are
    // outside the folders that RemoveStale clears.
    out.Bmp("contents_ground.bmp", *paint::ToDib(ground, true), "Cache");

    struct SPage {
        const char* name;
        const char* text;
        const char* icon;
    };
    const SPage pages[] = {{"title", "QUORVEL", "crossed-swords"},
                           {"play", "Enter the Lobby", "castle"},
                           {"trainer", "Tutorial", "teacher"},
                           {"ai", "Play the Computer", "robot-golem"},
                           {"builddeck", "Build a Deck", "card-pickup"},
                           {"buycards", "Buy Cards", "shop"},
                           {"trading", "Trading", "trade"},
                           {"help", "Help", "help"},
                           {"back", "Back", "return-arrow"}};
    std::uint32_t seed = 61000;
    for (const SPage& page : pages) {
        const bool big = std::string(page.name) == "title";
        const int w = big ? 600 : 300, h = big ? 90 : 60;
        // The title is a broad panel, the other pages are raised plates like buttons. Both take
        // the next seed, so a page's place in the table settles its texture.
        QImage plate = big ? art::Panel(w, h, Rgb(40, 36, 60), seed++) : art::Plate(w, h, Rgb(130, 96, 56), 'U', seed++);
        // An icon missing from the set costs the page its picture only; the words are still
        // written.
        if (Icons().Has(page.icon)) {
            QPainter p(&plate);
            p.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(p, page.icon, QRectF(8, 6, h - 12, h - 12), Rgb(250, 226, 160));
            // The second icon of the title mirrors the first: 78 pixels square from x 514 to 592,
            // again 8 from the edge of the 600-pixel plate.
            if (big) paint::DrawIcon(p, page.icon, QRectF(w - h + 4, 6, h - 12, h - 12), Rgb(250, 226, 160));
        }
        auto dib = paint::ToDib(plate);
        DrawTextBoxOnDib(dib.get(), CPoint(1, 1), page.text, GetFontById(25), RGB(20, 12, 6), 0x25, CSize(w, h));
        DrawTextBoxOnDib(dib.get(), CPoint(0, 0), page.text, GetFontById(25),
                         big ? RGB(250, 220, 150) : RGB(255, 244, 214), 0x25, CSize(w, h));
        out.Bmp(std::string("contents_") + page.name + ".bmp", *dib, "Cache");
    }
}

// The credits the icon set's licence asks for, in the home folder.
void WriteCredits(SWriter& out) {
    const std::string text = CreditsText();
    // The empty folder name puts the file straight into the home folder.
    out.Bytes("", "Credits.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The billboards: sphere symbols, house banners, two panels.
std::unique_ptr<CDIB> DrawBillboards() {
    // Fills one keyed sheet at fixed places, which readers of the sheet rely on: 13 banners of 20
    // rows from the top, the orbs from row 281, two panels of 80 rows from 401 and 481, and four
    // plates from row 571. Gaps stay clear and become the key.
    QImage image = paint::Canvas(231, 621);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r <= 12; ++r) {
        QImage banner = art::Plate(173, 20, art::HouseTint(r), 'U', 1670u + r);
        // Banner 0 belongs to no house and stays without an icon; the houses follow at rows 20 to
        // 240.
        if (r) {
            QPainter b(&banner);
            b.setRenderHint(QPainter::Antialiasing);
            paint::DrawIcon(b, RaceLook(r).first, QRectF(2, 2, 16, 16), paint::Scale(art::HouseTint(r), 1.6f), false);
        }
        p.drawImage(5, 20 * r, banner);
    }
    // Indexed by sphere, and not in rising order: sphere 1 has the top place at 281 and sphere 0
    // the one below it at 301. The orbs of 19 pixels fit the steps of 20.
    const int tops[6] = {301, 281, 321, 341, 361, 381};
    for (int s = 0; s < 6; ++s) p.drawImage(7, tops[s], art::ManaOrb(s, 19));
    p.drawImage(0, 401, art::Panel(231, 80, Rgb(70, 60, 100), 1671u));
    p.drawImage(0, 481, art::Panel(231, 80, Rgb(100, 70, 50), 1672u));
    for (int t = 0; t < 4; ++t) p.drawImage(40 + 40 * t, 571, art::Plate(30, 40, QColor::fromHsv(90 * t, 120, 200), 'U', 1680u + t));
    p.end();
    return paint::ToKeyedDib(image);
}

} // namespace

std::string CreditsText() { return "Quorvel and Quillmark - credits\n\n" + MediaCredits(); }

namespace {

// The painting runs in threads of Qt's global pool: there Qt fills each
// shape itself, where from any other thread it hands every large fill out
// to the pool in pieces and waits for them, which costs more than the fill.
template <class Task> auto InPoolThread(Task task) -> decltype(task()) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // A task that is already on a pool thread runs at once. Queuing it and waiting would hold one
    // thread while asking for another, and with a pool of one thread the wait would not end.
    if (pool->contains(QThread::currentThread())) return task();
    // An optional, so that the result type needs no default constructor.
    std::optional<decltype(task())> result;
    QSemaphore finished;
    pool->start([&] {
        result.emplace(task());
        // Released only after the result is in place, and the caller waits for it below. This is
        // also why the lambda may hold references to the caller's locals.
        finished.release();
    });
    finished.acquire();
    return std::move(*result);
}

} // namespace

// The results of work(0) .. work(count - 1), computed on up to four cores;
// the same results in the same order whatever the number of threads. The
// caller works too, so a full pool only makes it slower.
template <class Work>
auto InParallel(std::size_t count, Work work) -> std::vector<decltype(work(0))> {
    using Result = decltype(work(0));
    struct SShared {
        // The next index to hand out. Each worker raises it once more on finding nothing left, so
        // it ends above count.
        std::atomic<std::size_t> next{0};
        std::mutex lock;
        std::condition_variable changed;
        // Results stored so far, guarded by lock. It counts finished work, unlike next, which
        // counts work handed out.
        std::size_t done = 0;
    };
    // The slots are made beforehand, so the result type needs a default constructor; each index is
    // stored in its own slot, which gives the fixed order.
    std::vector<Result> results(count);
    // Held jointly because a helper may start after the call has returned: it still needs next to
    // learn that nothing is left. The results and the work are plain references, touched only for
    // an index below count, and such an index is finished before the caller leaves.
    const auto shared = std::make_shared<SShared>();
    // A helper the pool starts late finds nothing left and touches nothing else.
    std::function<void()> run = [shared, count, &results, &work] {
        for (std::size_t i; (i = shared->next++) < count;) {
            // The work runs outside the lock, which is held only to store the result; inside it
            // the threads would take turns and gain nothing.
            Result r = work(i);
            std::lock_guard<std::mutex> hold(shared->lock);
            results[i] = std::move(r);
            if (++shared->done == count) shared->changed.notify_all();
        }
    };
    // The number of cores may be reported as 0 when it is unknown, and this makes it 2; 16 cores
    // make 4. The caller is one of them, so one helper fewer is started.
    const unsigned threads = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned t = 1; t < threads; ++t) QThreadPool::globalInstance()->start(run);
    // The caller takes indices itself, so the work gets done even when no pool thread is free. One
    // is always taken by the run itself when it comes through InPoolThread.
    run();
    std::unique_lock<std::mutex> hold(shared->lock);
    // The condition is tested before sleeping, so a last result stored in the meantime is not
    // missed, and a count of 0 returns an empty list at once.
    shared->changed.wait(hold, [&] { return shared->done == count; });
    return results;
}

namespace {

// Makes the files in a fixed order and returns how many there are, or -1 after a failure. Only
// this thread asks Takes and writes; InParallel is given nothing but painting.
int GenerateHere(const std::filesystem::path& home, const std::vector<SCardArt>& cards,
                 std::size_t every) {
    SWriter out{home};
    out.every = every;
    // Without the icons or the card art there is nothing sensible to paint, so the run ends before
    // it writes or removes a single file.
    if (!Icons().IsLoaded() || ArtTable().Kind("card").empty()) return -1;
    const std::string bitmaps = "bin/bitmaps";
    int id = 1;
    // The pictures do not carry their table id, so id moves along with them. The list holds the
    // lowest id of each name in rising order, hence the search only goes forward and stops at the
    // very id that set the picture's size.
    for (const SPicture& p : InterfacePictures()) {
        while (id < kImageCount && ImageTable()[id].fileName != p.name) ++id;
        if (!out.Takes(bitmaps, p.name)) continue;
        // The sheet of banners and orbs has a painter of its own, chosen here by file name before
        // the general one by number gets to see it.
        if (p.name == "intrface\\game\\billboards.bm_")
            out.Bmp(p.name, *DrawBillboards());
        else
            Save(out, p, Dib(p.keyed ? PaintInterface(id, p) : Opaque(PaintInterface(id, p)), p.keyed));
    }
    for (const SPicture& p : NamedPictures())
        if (out.Takes(bitmaps, p.name))
            Save(out, p,
                 Dib(p.keyed ? PaintNamed(p) : Opaque(PaintNamed(p)), p.keyed,
                     p.name == kBoardName));
    for (int set = 0; set < 6; ++set) {
        const std::string name = "cards\\big_cards\\" + CardSetName(set) + ".jpg";
        if (!out.Takes(bitmaps, name)) continue;
        const CardSetCredit credit = CardSetCreditColours(set);
        const QColor band(credit.background.red, credit.background.green, credit.background.blue);
        out.Jpeg(name, *paint::ToDib(art::SetFrame(set, band)), 92);
    }
    // The frame of spells in no card set: the tutorial's scenarios.
    if (const std::string name = std::string("cards\\big_cards\\") + kScenarioFrameName + ".jpg";
        out.Takes(bitmaps, name)) {
        // A scenario spell belongs to no set, so it borrows the credit colours of set 0 and the
        // frame of set 3.
        const CardSetCredit credit = CardSetCreditColours(0);
        const QColor band(credit.background.red, credit.background.green, credit.background.blue);
        out.Jpeg(name, *paint::ToDib(art::SetFrame(3, band)), 92);
    }
    const std::vector<SSpriteLook> looks = SpriteLooks();
    // Four strips a figure: walk and attack, away and toward the viewer.
    const std::string sprites = "bin/bitmaps/groups/sprites";
    auto stripName = [&](std::size_t i) {
        // Four numbers for each figure: bit 0 means attack, bit 1 means facing down. Number 6 is
        // figure 1 walking down, number 5 figure 1 attacking up. The call of SpriteStrip below
        // reads the same bits, where up is bit 1 being clear.
        return looks[i / 4].stem + ((i & 1) ? "-attack-" : "-walk-") + ((i & 2) ? "down" : "up") +
               ".bmp";
    };
    // The choice is made here, before the threads start, because Takes changes a counter that has
    // no lock and depends on the order of asking.
    std::vector<std::size_t> stripsDrawn;
    for (std::size_t i = 0; i < 4 * looks.size(); ++i)
        if (out.Takes(sprites, stripName(i))) stripsDrawn.push_back(i);
    const auto strips = InParallel(stripsDrawn.size(), [&](std::size_t k) {
        const std::size_t i = stripsDrawn[k];
        return SpriteStrip(looks[i / 4], (i & 1) != 0, (i & 2) == 0);
    });
    for (std::size_t k = 0; k < strips.size(); ++k)
        out.Bytes(sprites, stripName(stripsDrawn[k]), strips[k]);
    // The ids are 0 to 31 and 394 to 405, 44 avatars in one archive. Takes is not asked for
    // archives, so a sampled run writes them as well.
    std::vector<std::uint32_t> avatars;
    for (std::uint32_t n = 0; n <= 31; ++n) avatars.push_back(n);
    for (std::uint32_t n = 394; n <= 405; ++n) avatars.push_back(n);
    out.Bytes("bin/images", "lobby\\avatars_32x32x08.nia", AvatarBytes(avatars));
    out.Bytes("bin/images", "lobby\\states_09x32x04.nia", StateBytes({1, 2, 3, 4, 5, 6, 7}));
    std::uint32_t seed = 50000;
    for (const SButton& b : kButtons) {
        const std::string caption = b.caption;
        std::string states = b.x ? "UDX" : "UD";
        // These three families also get a focused face. For the others a disabled face depends on
        // the button's own flag.
        if (caption.rfind("JM_", 0) == 0 || caption.rfind("VS_", 0) == 0 || caption.rfind("VL_", 0) == 0)
            states = "UDFX";
        for (char s : states)
            if (const std::string name = "buttons\\" + caption + s + ".bmp";
                out.Takes(bitmaps, name))
                out.Bmp(name, *ButtonFace(b, s, seed));
        // Raised once for each button, whether or not its files were taken, so a sampled run
        // paints the same texture as a full one.
        ++seed;
    }
    for (int c = kFirstCursorId; c <= kLastCursorId; ++c)
        if (out.Takes(bitmaps, CursorFileName(c))) out.Bmp(CursorFileName(c), *CursorPicture(c));
    for (int c = 1; c < kSoundCueCount; ++c)
        if (out.Takes("bin/sounds", SoundCueTable()[c].fileName))
            out.Bytes("bin/sounds", SoundCueTable()[c].fileName, CueSoundBytes(c));
    // Card art is most of the work: painted on every core, written in order.
    std::set<std::string> arts;
    // Pointers into the caller's list, which is not changed and outlives the painting.
    std::vector<const SCardArt*> painted;
    // Cards may share an art file: the first one in the list gives it its number, house and name,
    // and the others are skipped. Takes is asked last, so that repeats and cards without art do
    // not use up its count.
    for (const SCardArt& card : cards)
        if (!card.artFile.empty() && arts.insert(card.artFile).second &&
            out.Takes(bitmaps, "cards\\big_cards\\" + card.artFile))
            painted.push_back(&card);
    const auto artBytes = InParallel(painted.size(), [&](std::size_t i) {
        return CardArtBytes(painted[i]->number, painted[i]->house, painted[i]->name);
    });
    for (std::size_t i = 0; i < painted.size(); ++i)
        out.Bytes(bitmaps, "cards\\big_cards\\" + painted[i]->artFile, artBytes[i]);
    // Sounds go by card number, so cards that share a picture each get their own.
    for (const SCardArt& card : cards)
        if (out.Takes("bin/sounds", CardSoundFileName(card.number)))
            out.Bytes("bin/sounds", CardSoundFileName(card.number),
                      CardSoundBytes(card.number, card.house));
    // From here on the groups are written whole in each run, sampled or not, because none of these
    // functions asks Takes.
    DrawFilterBarSkins(out);
    DrawMessageBackgrounds(out);
    DrawConnectionPictures(out);
    DrawIntroPictures(out);
    WriteCredits(out);
    DrawChallengeCompose(out);
    DrawLobbyPictures(out);
    DrawHouseChooser(out);
    DrawEditorToolBars(out);
    // Only a full run without failures knows every file that belongs here. After a sampled run,
    // written holds just a part, and the sweep would delete the good files that were left out.
    if (!out.failed && every <= 1) out.RemoveStale();
    return out.failed ? -1 : out.files;
}

} // namespace

std::string MediaFileKind(const std::string& path) {
    // Sorts files by their first three folders and their ending, which is what sampling counts by.
    // "bin/bitmaps/intrface\game\MenuDlg.jpg" gives "bin/bitmaps/intrface .jpg", so it is counted
    // with other JPEGs anywhere below intrface.
    std::string rel = path;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    const std::size_t slash = rel.rfind('/');
    const std::size_t dot = rel.rfind('.');
    // A dot counts only after the last slash; one in a folder's name would otherwise be taken for
    // the start of an ending.
    const bool named = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string ext = named ? rel.substr(dot) : "";
    std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash);
    // bin/<kind>/<first folder>: deeper folders are of the same kind.
    for (std::size_t i = 0, parts = 0; i < folder.size(); ++i)
        if (folder[i] == '/' && ++parts == 3) {
            folder.resize(i);
            break;
        }
    return folder + " " + ext;
}

int GenerateMedia(const std::filesystem::path& home, const std::vector<SCardArt>& cards,
                  std::size_t every) {
    // Returns what GenerateHere returns: the number of files, or -1. The call blocks until the run
    // is over, so the references to the caller's arguments stay valid.
    return InPoolThread([&] { return GenerateHere(home, cards, every); });
}

} // namespace qvmedia
