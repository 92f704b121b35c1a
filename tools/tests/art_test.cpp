// The art the media is drawn from: the icon set, the authored art table and
// its coverage of everything the screens and the help show, the painting,
// the synthesised sounds, and the credits the icon set's licence asks for.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/monster_templates.h"
#include "model/vocabulary.h"
#include "testsupport/test_dirs.h"
#include "tools/media/art_table.h"
#include "tools/media/icon_set.h"
#include "tools/media/media_art.h"
#include "tools/media/media_generator.h"
#include "tools/media/painting.h"
#include "tools/media/sound_cues.h"

namespace fs = std::filesystem;

namespace {

// Checks the icon set, the art table, the painted pictures, the sounds and the credits. Some cases
// feed small inputs written in the test, others examine the installed icons and art table, and
// those on card pictures and credits read the built home folder named by QV_BUILD_HOME. Without
// that variable the home path is empty, and the paths built on it become relative to the working
// folder. The coverage case runs the mediagallery program to get the card list, so its column
// layout is shared with that tool.
fs::path BuiltHome() {
    const char* home = std::getenv("QV_BUILD_HOME");
    return home ? fs::path(home) : fs::path();
}

// A file that cannot be opened gives an empty vector, not an error, so callers notice it only
// through their own comparisons.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A pixel counts when its alpha is at least 128, about half covered, so faint edge pixels are left
// out. A null image has no rows and gives 0.
int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) >= 128;
    return n;
}

TEST(IconSet, TheInstalledSetLoadsAndDrawsInTheColourAskedFor) {
    const qvmedia::CIconSet& icons = qvmedia::Icons();
    ASSERT_TRUE(icons.IsLoaded()) << qvmedia::IconSetPath();
    // A lower bound, so a larger icon set still passes.
    EXPECT_GE(icons.Count(), 4133u);
    EXPECT_TRUE(icons.Has("broadsword"));
    EXPECT_TRUE(icons.Has("eskimo")); // an alias of another icon
    const QImage sword = icons.Render("broadsword", 64, QColor(200, 40, 30));
    ASSERT_EQ(sword.size(), QSize(64, 64));
    const int covered = OpaquePixels(sword);
    // Out of 4096 pixels, more than 200 and fewer than 3072 must be covered: this rules out both a
    // blank picture and a filled square.
    EXPECT_GT(covered, 200);
    EXPECT_LT(covered, 64 * 64 * 3 / 4);
    // Opaque pixels are the fill colour (premultiplied by a full alpha).
    bool found = false;
    // Stops at the first fully opaque pixel. Partly covered edge pixels hold premultiplied, darker
    // values and could not be compared with the fill colour; the flag catches a picture with no
    // opaque pixel at all.
    for (int y = 0; y < 64 && !found; ++y)
        for (int x = 0; x < 64 && !found; ++x)
            if (qAlpha(sword.pixel(x, y)) == 255) {
                EXPECT_EQ(QColor(sword.pixel(x, y)), QColor(200, 40, 30));
                found = true;
            }
    EXPECT_TRUE(found);
    // An unknown name must draw nothing.
    EXPECT_EQ(OpaquePixels(icons.Render("no-such-icon", 16, Qt::red)), 0);
}

TEST(IconSet, AMissingOrDamagedFileIsRefusedWithItsReason) {
    const fs::path dir = qvtest::FreshDir("iconset");
    // One object goes through every failed load and then the good one, so the case also shows that
    // a refusal does not spoil a later load.
    qvmedia::CIconSet set;
    std::string error;
    EXPECT_FALSE(set.Load(dir / "absent.json", &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    // The second string is text the error must contain, except "unterminated", which only marks
    // the cut-off input: there any non-empty message will do.
    const std::pair<const char*, const char*> bad[] = {
        {"{\"icons\": {\"a\": {\"body\": \"<path/>\"", "unterminated"},
        {"{\"prefix\": \"x\"}", "no icons"},
        {"{\"icons\": {\"a\": {\"width\": 3}}}", "no icon has a body"}};
    for (const auto& [text, why] : bad) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Load opens it.
        std::ofstream(dir / "bad.json") << text;
        error.clear();
        EXPECT_FALSE(set.Load(dir / "bad.json", &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(set.IsLoaded()) << text;
        if (std::string(why) != "unterminated") EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    std::ofstream(dir / "good.json") << "{\"icons\": {\"dot\": {\"body\": \"<circle cx='256' cy='256' "
                                        "r='200' fill='currentColor'/>\"}}, \"width\": 512}";
    ASSERT_TRUE(set.Load(dir / "good.json", &error)) << error;
    EXPECT_EQ(set.Count(), 1u);
    // The icon's currentColor must give way to the colour asked for, written as hex: 1, 2, 3 is
    // #010203.
    EXPECT_NE(set.Document("dot", QColor(1, 2, 3)).find("#010203"), std::string::npos);
    // The radius of 200 in a 512-unit box becomes about 7.8 pixels at size 20, an area of roughly
    // 190 pixels, so 150 leaves room for soft edges.
    EXPECT_GT(OpaquePixels(set.Render("dot", 20, Qt::blue)), 150);
}

TEST(ArtTable, BadLinesAreRefusedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"card 4 broadsword #ff0000\nmonster 5 troll #00ff00\n", "line 2: unknown kind"},
        {"card 4 broadsword\n", "line 1: needs a key"},
        {"card 4 a+b+c #ffffff\n", "more than two"},
        {"card 4 a++b #ffffff\n", "empty icon"},
        {"card 4 troll red\n", "tint"},
        {"card 4 troll #12345\n", "tint"},
        {"card 4 troll #123456\ncard 4 ogre #123456\n", "card 4 twice"},
    };
    for (const auto& [text, why] : cases) {
        qvmedia::CArtTable table;
        std::string error;
        EXPECT_FALSE(table.Parse(text, &error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << text << " -> " << error;
        EXPECT_EQ(table.Number(4), nullptr) << text;
    }
    qvmedia::CArtTable table;
    std::string error;
    // Comment lines, blank lines and trailing comments must be skipped, although a tint begins
    // with the same # sign as a comment. Number must find cards, helpers and scenarios alike,
    // while terrain is found by kind and name.
    ASSERT_TRUE(table.Parse("# comment\n\ncard 4 troll+ogre #102030   # Trolls\nhelper 4100 waves #00ff00\n"
                            "scenario 8193 scroll-unfurled #ffffff\nterrain Water waves #0000ff\n",
                            &error))
        << error;
    ASSERT_NE(table.Number(4), nullptr);
    EXPECT_EQ(table.Number(4)->icons, (std::vector<std::string>{"troll", "ogre"}));
    EXPECT_EQ(table.Number(4)->tint, QColor(0x10, 0x20, 0x30));
    EXPECT_NE(table.Number(4100), nullptr);
    EXPECT_NE(table.Number(8193), nullptr);
    EXPECT_NE(table.Find("terrain", "Water"), nullptr);
    EXPECT_EQ(table.Find("terrain", "Lava"), nullptr);
}

// The table covers every card, every helper and scenario spell that shows
// a picture of its own, every terrain kind, race and monster; every icon it
// names is in the set, and no two of its entries look alike.
TEST(ArtTable, EveryCardHelperTerrainAndCreatureHasItsOwnEntry) {
    const qvmedia::CArtTable& table = qvmedia::ArtTable();
    // The card table as the programs fill it from the registries.
    const fs::path list = qvtest::FreshDir("artlist") / "cards.tsv";
    // The two dashes fill the folder arguments the program insists on; --list returns before using
    // them.
    const std::string command = std::string(MEDIAGALLERY_PATH) + " - - --list >" + list.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(list);
    int cards = 0, helpers = 0;
    std::set<std::string> looks;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        // Splits at each tab and keeps empty fields, so later columns do not shift. At the last
        // field tab is npos, substr takes the rest of the line, and the loop ends.
        for (std::size_t from = 0;; ) {
            const std::size_t tab = line.find('\t', from);
            f.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        ASSERT_GE(f.size(), 5u) << line;
        const int number = std::atoi(f[0].c_str());
        if (number == 0) continue;
        // A helper whose art file is another card's shows that card's art.
        if (number >= 4096 && !f[4].empty() && f[4] != f[0] + ".bm_") continue;
        // Helper 4100, for example, gets here with no art file or with "4100.bm_"; with any other
        // file name it was skipped above.
        const qvmedia::SArtEntry* art = table.Number(number);
        ASSERT_NE(art, nullptr) << number << " " << f[3];
        (number < 4096 ? cards : helpers)++;
        // The look is the icon names in order, without the tint, so two entries that differ in
        // colour alone count as alike, while troll+ogre and ogre+troll do not.
        std::string look;
        for (const std::string& icon : art->icons) look += icon + "+";
        EXPECT_TRUE(looks.insert(look).second) << number << " looks like another card: " << look;
    }
    // An exact count of the numbers below 4096: adding or removing a card means changing it here.
    EXPECT_EQ(cards, 613);
    EXPECT_GT(helpers, 200);
    for (int kind = 0; kind <= 12; ++kind)
        EXPECT_NE(table.Find("terrain", TerrainKindName(kind)), nullptr) << TerrainKindName(kind);
    for (int house = 1; house <= 12; ++house)
        EXPECT_NE(table.Find("creature", RaceName(house)), nullptr) << RaceName(house);
    // Templates with card number 0 are passed over; the others are looked up by that number
    // written as text.
    for (const MonsterTemplate& t : MonsterTemplates())
        if (t.cardNumber) EXPECT_NE(table.Find("creature", std::to_string(t.cardNumber)), nullptr) << t.cardNumber;
    // Walks the table itself rather than the card list, so an entry nothing above asked for must
    // also name icons that exist.
    for (const char* kind : {"card", "helper", "scenario", "terrain", "creature"})
        for (const auto& [key, entry] : table.Kind(kind))
            for (const std::string& icon : entry.icons)
                EXPECT_TRUE(qvmedia::Icons().Has(icon)) << kind << " " << key << ": " << icon;
}

// Every picture file of the built home that holds a card's art is its own.
TEST(ArtTable, NoTwoCardPicturesAreAlike) {
    const fs::path dir = BuiltHome() / "bin" / "bitmaps" / "cards" / "big_cards";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    // The key is the file's whole contents, so a second identical file fails to insert and the
    // stored name tells which picture it repeats.
    std::map<std::vector<std::uint8_t>, std::string> seen;
    int pictures = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".bm_" || e.path().stem() == "squandered") continue;
        ++pictures;
        auto [it, fresh] = seen.emplace(ReadBytes(e.path()), e.path().filename().string());
        EXPECT_TRUE(fresh) << e.path().filename() << " is the same picture as " << it->second;
    }
    // Guards against a nearly empty folder, in which the comparison above would pass without
    // proving anything.
    EXPECT_GT(pictures, 800);
}

// The colours a picture shows and the share of the most common one.
// Colours are counted as the 16-bit board shows them (five bits each).
std::pair<std::size_t, double> ColourSpread(const QImage& image) {
    // The mask drops the alpha and the low three bits of each channel, so reds of 200 and 207
    // count as one colour. The image must have pixels, since the share is divided by its area.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xF8F8F8u];
    int most = 0;
    for (const auto& [c, n] : counts) most = std::max(most, n);
    return {counts.size(), double(most) / (image.width() * image.height())};
}

TEST(Painting, BackdropsAreRichAndTerrainJoinsItsNeighbours) {
    const auto [colours, share] = ColourSpread(qvmedia::art::Board());
    std::printf("board: %zu colours, %.4f most common\n", colours, share);
    EXPECT_GT(colours, 1000u);
    EXPECT_LT(share, 0.01);
    // Squares of one terrain laid side by side as the board lays them:
    // across the edges between them the ground changes no more than it
    // does from pixel to pixel inside a square.
    for (const char* kind : {"Plains", "Water", "Lava", "Ice"}) {
        const QImage cell = qvmedia::art::TerrainCell(kind, 0, 1);
        QImage patch(320, 200, QImage::Format_ARGB32_Premultiplied);
        patch.fill(Qt::transparent);
        std::vector<int> owner(320 * 200, -1);
        for (int dx = 0; dx < 3; ++dx)
            for (int dy = 0; dy < 3; ++dy) {
                // Each square is a diamond 80 wide and 40 high: a step in dx moves it 40 right and
                // 20 down, a step in dy 40 left and 20 down. For dx = 2, dy = 1 the origin is
                // (160, 10), so cell rows 50 to 89 land on patch rows 60 to 99. All nine squares
                // fit in the patch.
                const int ox = 120 + (dx - dy) * 40, oy = -50 + (dx + dy) * 20;
                for (int y = 50; y < 90; ++y)
                    for (int x = 0; x < 80; ++x)
                        if (qAlpha(cell.pixel(x, y)) == 255) {
                            patch.setPixel(ox + x, oy + y, cell.pixel(x, y));
                            // Remembers which of the nine squares, 0 to 8, painted the pixel; -1
                            // stays where there is none.
                            owner[(oy + y) * 320 + ox + x] = dx * 3 + dy;
                        }
            }
        double inner = 0, seam = 0;
        int innerN = 0, seamN = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x + 1 < 320; ++x) {
                // Compares each pixel with its right-hand neighbour only. Pairs with an uncovered
                // pixel are dropped, as the step to the empty ground would swamp the averages.
                const int a = owner[y * 320 + x], b = owner[y * 320 + x + 1];
                if (a < 0 || b < 0) continue;
                const QRgb p = patch.pixel(x, y), q = patch.pixel(x + 1, y);
                const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                              std::abs(qBlue(p) - qBlue(q));
                (a == b ? inner : seam) += d;
                ++(a == b ? innerN : seamN);
            }
        // Makes sure enough pairs straddle an edge for an average, and that the division below is
        // not by zero.
        ASSERT_GT(seamN, 50) << kind;
        // Compares the mean change per pair: with 10 inside the squares, the edges must stay below
        // 13.5.
        EXPECT_LT(seam / seamN, 1.35 * inner / innerN) << kind;
        EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0) << kind; // the key's corner stays clear
    }
}

TEST(Painting, KeyedPicturesNeverShowTheKeyInsideTheirFigures) {
    // Colours a 16-bit screen would read as the key are moved off it.
    EXPECT_NE(qvmedia::paint::OffKey(qRgb(250, 4, 252)) & 0xFFFFFF, qRgb(250, 4, 252) & 0xFFFFFF);
    // At five bits a channel 250, 4, 252 becomes 31, 0, 31, just as FF00FF does, so it must be
    // moved. A red of 240 becomes 30, which is already distinct, so that colour must come back
    // unchanged.
    EXPECT_EQ(qvmedia::paint::OffKey(qRgb(240, 4, 252)), qRgb(240, 4, 252));
    const QImage arrow = qvmedia::art::Arrow("NE", 1, true);
    EXPECT_GT(OpaquePixels(arrow), 150);
    // The arrow points up and to the right: its tip lies there.
    int right = 0, left = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (qAlpha(arrow.pixel(x, y)) >= 128) (x > 40 ? right : left)++;
    // Only the top 20 rows are counted, split at x = 40, so an arrow drawn towards another corner
    // would fail.
    EXPECT_GT(right, 3 * left);
}

TEST(Sounds, EveryCueIsDistinctLoudEnoughAndNeverClipped) {
    std::set<std::vector<std::int16_t>> seen;
    for (int id = 1; id <= 40; ++id) {
        const auto samples = qvmedia::synth::CueSound(id);
        ASSERT_FALSE(samples.empty()) << id;
        int peak = 0;
        double sum = 0;
        for (std::int16_t s : samples) {
            // The samples are widened to int first, so the lowest one, -32768, has a valid
            // absolute value.
            peak = std::max(peak, std::abs(int(s)));
            sum += double(s) * s;
        }
        // The root mean square as a share of full scale. The limits of 0.05 and 0.3 stand for
        // levels of about 1638 and 9830, and the peak must stay below 31128.
        const double rms = std::sqrt(sum / samples.size()) / 32767.0;
        EXPECT_LT(peak, 32767 * 95 / 100) << id;
        EXPECT_GT(rms, 0.05) << id;
        EXPECT_LT(rms, 0.3) << id;
        EXPECT_TRUE(seen.insert(samples).second) << id;
    }
    // A different first argument alone must change the sound.
    EXPECT_NE(qvmedia::synth::CardSound(4, 7), qvmedia::synth::CardSound(5, 7));
}

TEST(Credits, TheHomeFolderNamesTheIconSetItsAuthorsAndLicence) {
    // A missing file reads as empty text and fails the comparison below.
    const auto bytes = ReadBytes(BuiltHome() / "Credits.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, qvmedia::CreditsText());
    // The file is compared with CreditsText above, so an omission in that function would pass
    // there; the words are therefore looked for one by one.
    for (const char* word : {"game-icons", "Lorc", "Delapouite", "CC BY 3.0", "creativecommons.org"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

} // namespace
