// mediagallery <home> <out folder> [--list]: contact sheets (PNG) of the
// generated media of a built home folder, for review at a glance: every
// card's art, every creature frame, every terrain, structure and interface
// picture, each read back through the client's own bitmap loader. With
// --list it prints the card table's numbers, houses and names instead (for
// authoring the art table).
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cards/card_sets.h"
#include "carddata/card_data.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/tables/tables_startup.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "platform/message_box.h"
#include "tools/media/media_generator.h"

namespace fs = std::filesystem;

namespace {

// Reads the pictures of a home folder, lays them out as labelled tiles and writes the tiles as
// numbered PNG sheets. Each section of main gathers tiles through Load and passes them to the
// write lambda, which calls WriteSheets and adds to one running sheet count. A picture that cannot
// be loaded stays in its tile as a null image and is drawn as "missing", so it does not stop the
// run; a sheet that cannot be saved does. With --list the program prints the card table and
// returns before it uses either folder argument.
struct STile {
    std::string label;
    QImage image;
};

// A picture file of the home folder as the client reads it; a sprite
// strip is decoded as the animation cache does.
QImage Load(const fs::path& path) {
    CDIB file;
    if (!file.LoadFile(path.string())) return QImage();
    CDIB decoded;
    if (!decoded.CopyFrom(&file, CSize(), 16)) return QImage();
    // The key colour shows as the sheet's ground.
    QImage image = DibToQImage(decoded);
    // The test masks off the alpha byte, so a key pixel matches whatever its alpha is. The
    // replacement is the same 36, 36, 40 that WriteSheets fills a sheet with; change the two
    // together.
    for (int y = 0; y < image.height(); ++y) {
        // Reading the row as QRgb needs an image with 32 bits per pixel from DibToQImage.
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFFu) == 0xFF00FFu) row[x] = qRgb(36, 36, 40);
    }
    return image;
}

// Table names are written with backslashes, which Linux does not treat as folder separators.
// "cards\big_cards\Ambervale.jpg" becomes bin/bitmaps/cards/big_cards/Ambervale.jpg below the home
// folder.
fs::path PathOf(const fs::path& home, const std::string& name) {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    return home / "bin" / "bitmaps" / rel;
}

// Tiles in rows on a dark sheet, each with its label below, scaled to fit
// the cell when larger.
int WriteSheets(const std::vector<STile>& tiles, int cellW, int cellH, int columns, int rowsPerSheet,
                const fs::path& out, const std::string& stem) {
    // Columns and rows must be above zero, since their product is the step of the sheet loop. The
    // result is the number of sheets, 0 for no tiles, or -1 at the first failed save; sheets saved
    // before that stay on disk.
    const int perSheet = columns * rowsPerSheet;
    int sheets = 0;
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    for (std::size_t first = 0; first < tiles.size(); first += perSheet, ++sheets) {
        const int count = static_cast<int>(std::min<std::size_t>(perSheet, tiles.size() - first));
        // Rounds up, so the last sheet is only as tall as it needs to be: 100 tiles at 12 columns
        // by 8 rows leave 4 for the second sheet, and (4 + 11) / 12 gives one row.
        const int rows = (count + columns - 1) / columns;
        QImage sheet(columns * (cellW + 8) + 8, rows * (cellH + 22) + 8, QImage::Format_RGB32);
        sheet.fill(QColor(36, 36, 40));
        QPainter p(&sheet);
        p.setFont(font);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < count; ++i) {
            const STile& t = tiles[first + i];
            // The steps must match the sheet size above. With cells of 94 by 125, tile 13 of a
            // 12-column sheet (i = 13) is in column 1, row 1, at x = 110, y = 155.
            const int x = 8 + (i % columns) * (cellW + 8), y = 8 + (i / columns) * (cellH + 22);
            if (!t.image.isNull()) {
                QSize size = t.image.size();
                // Pictures are only ever shrunk. In a 400 by 300 cell an 800 by 400 picture
                // becomes 400 by 200 and is centred 50 pixels down.
                if (size.width() > cellW || size.height() > cellH) size.scale(cellW, cellH, Qt::KeepAspectRatio);
                p.drawImage(QRect(x + (cellW - size.width()) / 2, y + (cellH - size.height()) / 2, size.width(),
                                  size.height()),
                            t.image);
            } else {
                p.setPen(QColor(255, 80, 80));
                p.drawText(QRect(x, y, cellW, cellH), Qt::AlignCenter, "missing");
            }
            p.setPen(QColor(220, 220, 210));
            p.drawText(QRect(x - 4, y + cellH + 2, cellW + 8, 18), Qt::AlignHCenter | Qt::AlignTop,
                       QString::fromStdString(t.label));
        }
        p.end();
        const fs::path file = out / (stem + "-" + std::to_string(sheets + 1) + ".png");
        if (!sheet.save(QString::fromStdString(file.string()))) return -1;
    }
    return sheets;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mediagallery <home folder> <output folder> [--list]\n");
        return 2;
    }
    // Qt picks its platform when the application object is made, so this must come first;
    // offscreen drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qvplatform::SetHeadlessMode(1);
    RegisterGameScreenTables();
    // The registries must be filled before the card list and the card table's entries are read.
    InstallCardSets();
    const auto cards = qvmedia::CardList(QV_SOURCE_TREE);
    CardDataManager& data = GetCardDataManager();
    if (argc > 3 && std::string(argv[3]) == "--list") {
        // Maps a helper to the entry that names it. This needs a pass of its own because a helper
        // may be listed before its carrier; emplace keeps the first carrier met when several share
        // a helper.
        std::map<int, int> carriers;
        for (const auto& [number, entry] : data.Entries())
            if (entry.helper) carriers.emplace(entry.helper, number);
        for (const auto& [number, entry] : data.Entries()) {
            const int carrier = carriers.count(number) ? carriers[number] : 0;
            // The art table test splits these lines at the tabs and reads the number, name and art
            // file by position (0, 3 and 4), so the column order must hold.
            std::printf("%d\t%d\t%d\t%s\t%s\t%d\t%s\n", number, entry.cost.GetHouse(), entry.record.spellType,
                        entry.record.name.c_str(), entry.record.artFile.c_str(), carrier,
                        entry.texts[0].c_str());
        }
        return 0;
    }
    const fs::path home = argv[1], out = argv[2];
    std::error_code ec;
    // The error code is not looked at here; an output folder that cannot be made shows up as a
    // failed save in WriteSheets.
    fs::create_directories(out, ec);
    int sheets = 0;
    auto write = [&](const std::vector<STile>& tiles, int w, int h, int columns, int rows, const char* stem) {
        const int n = WriteSheets(tiles, w, h, columns, rows, out, stem);
        if (n < 0) {
            std::fprintf(stderr, "mediagallery: %s could not be written\n", stem);
            std::exit(1);
        }
        sheets += n;
    };
    // Card art, one tile per picture file.
    std::vector<STile> art;
    std::map<std::string, bool> seen;
    for (const auto& card : cards) {
        // Looking up a new name in the map inserts false, so the first card with a given art file
        // passes and later ones sharing it are skipped. The tile's label therefore names the first
        // card only.
        if (card.artFile.empty() || seen[card.artFile]) continue;
        seen[card.artFile] = true;
        art.push_back({std::to_string(card.number) + " " + card.name.substr(0, 18),
                       Load(PathOf(home, "cards\\big_cards\\" + card.artFile))});
    }
    write(art, 94, 125, 12, 8, "cards");
    // Creatures: every frame of every strip.
    std::vector<STile> frames;
    for (const auto& [name, count] : qvmedia::SpriteStripNames()) {
        std::string rel = name;
        for (char& c : rel)
            if (c == '\\') c = '/';
        // A strip is loaded once and cut into 90-pixel squares from left to right, the third
        // starting at x = 180. If it fails to load, each of its frames still gets a "missing"
        // tile.
        const QImage strip = Load(home / "bin" / "bitmaps" / "groups" / "sprites" / rel);
        for (int f = 0; f < count; ++f)
            frames.push_back({name.substr(name.find_last_of('\\') + 1).substr(0, 14) + " " + std::to_string(f + 1),
                              strip.isNull() ? QImage() : strip.copy(90 * f, 0, 90, 90)});
    }
    write(frames, 90, 90, 14, 10, "creatures");
    // The numbered interface pictures (terrain, squares, arrows, structures...).
    std::vector<STile> pictures;
    for (int id = 1; id < kImageCount; ++id) {
        const std::string name = ImageTable()[id].fileName;
        // For a name without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the
        // whole name is kept.
        pictures.push_back({std::to_string(id) + " " + name.substr(name.find_last_of('\\') + 1).substr(0, 16),
                            Load(PathOf(home, name))});
    }
    write(pictures, 120, 100, 12, 10, "interface");
    // Large pictures: the board, the splash, panels and frames.
    std::vector<STile> large;
    for (const char* name : {"intrface\\game\\mainboard.bm_", "intrface\\intro\\SwapView.jpg",
                             "intrface\\intro\\SplashPanel.jpg", "intrface\\intro\\LoginPanel.jpg",
                             "cards\\big_cards\\Ambervale.jpg", "cards\\big_cards\\Cindermarch.jpg",
                             "intrface\\game\\MenuDlg.jpg", "intrface\\JmdMedium.jpg",
                             "sidebars\\terrain\\Forest.jpg", "sidebars\\terrain\\Water.jpg",
                             "structrs\\keep-Making.bmp", "structrs\\keep-Death.bmp"})
        large.push_back({name, Load(PathOf(home, name))});
    write(large, 400, 300, 3, 4, "large");
    // Buttons.
    std::vector<STile> buttons;
    // With the error code passed, a folder that cannot be opened gives an empty range, and so no
    // button sheets, instead of an exception.
    for (const auto& e : fs::directory_iterator(home / "bin" / "bitmaps" / "buttons", ec))
        if (e.path().extension() == ".bmp") buttons.push_back({e.path().stem().string(), Load(e.path())});
    // Directory order is unspecified; sorting keeps the sheets alike from run to run.
    std::sort(buttons.begin(), buttons.end(), [](const STile& a, const STile& b) { return a.label < b.label; });
    write(buttons, 190, 80, 8, 12, "buttons");
    std::printf("%d sheets in %s\n", sheets, out.string().c_str());
    return 0;
}
