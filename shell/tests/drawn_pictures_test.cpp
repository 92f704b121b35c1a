// Finding a picture where a window draws it: drawn through the game's own
// blits onto a 16-bit ground, as the board and the panes are.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/image_dc.h"
#include "graphics/tests/dib_fixtures.h"
#include "shell/drawn_pictures.h"

namespace {

constexpr std::uint32_t kAutoKey = 0xFFFFFFFFu;

// A 24-bit picture of many colours, its low bits set (the 16-bit copy
// loses them), inside a border of the pictures' key colour.
std::unique_ptr<CDIB> Picture(int w, int h, int seed) {
    auto dib = fx::Make(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const std::uint32_t colour =
                border ? 0xFF00FFu
                       : (static_cast<std::uint32_t>((x * 37 + seed) % 256) << 16) |
                             (static_cast<std::uint32_t>((y * 53 + seed) % 256) << 8) |
                             static_cast<std::uint32_t>((x * y + 7) % 256) | 0x030303u;
            fx::Set(*dib, x, y, colour);
        }
    return dib;
}

// The ground the picture is drawn on: 16 bits, a pattern of its own.
std::unique_ptr<CDIB> Ground(int w, int h) {
    auto dib = fx::Make(w, h, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fx::Set(*dib, x, y, static_cast<std::uint32_t>((x * 7 + y * 13) & 0x7FFF));
    return dib;
}

// Covers the left `columns` of a drawn picture with the ground's colour 0.
void Cover(CDIB& ground, QPoint at, int columns, int rows) {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) fx::Set(ground, at.x() + x, at.y() + y, 0);
}

TEST(DrawnPictures, APictureIsFoundWhereTheGameDrewItInTheScreensColours) {
    auto picture = Picture(30, 12, 5);
    auto ground = Ground(200, 150);
    BlitKeyed(picture.get(), ground.get(), CPoint(37, 21), CPoint(), CSize(), kAutoKey);
    const QImage shown = DibToQImage(*ground);
    const auto found = FindDrawnPicture(shown, ScreenColours(picture.get()), shown.rect(), 0.9);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at, QRect(37, 21, 30, 12));
    EXPECT_DOUBLE_EQ(found->share, 1.0);
    // The picture's own 24-bit colours are not what the screen shows.
    EXPECT_FALSE(FindDrawnPicture(shown, DibToQImage(*picture), shown.rect(), 0.9));
}

TEST(DrawnPictures, APictureMustShowTheShareAskedForInsideTheArea) {
    struct SCase {
        const char* what;
        QPoint at;     // where it is drawn; (-1, -1) not at all
        int covered;   // columns of it covered by something in front
        QRect area;    // where it is looked for
        double least;
        bool found;
    };
    const QRect all(0, 0, 200, 150);
    const SCase cases[] = {
        {"a third covered, little asked", {60, 40}, 10, all, 0.6, true},
        {"a third covered, most asked", {60, 40}, 10, all, 0.9, false},
        {"not drawn", {-1, -1}, 0, all, 0.5, false},
        {"drawn outside the area", {60, 40}, 0, QRect(100, 90, 100, 60), 0.5, false},
        {"over the grab's bottom edge by a row", {60, 139}, 0, all, 0.9, true},
        {"over it by half", {60, 144}, 0, all, 0.9, false},
    };
    auto picture = Picture(30, 12, 9);
    const QImage wanted = ScreenColours(picture.get());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ground = Ground(200, 150);
        if (c.at.x() >= 0) {
            BlitKeyed(picture.get(), ground.get(), CPoint(c.at.x(), c.at.y()), CPoint(), CSize(),
                      kAutoKey);
            Cover(*ground, c.at, c.covered, 12);
        }
        const auto found = FindDrawnPicture(DibToQImage(*ground), wanted, c.area, c.least);
        EXPECT_EQ(found.has_value(), c.found);
        if (found && c.found) EXPECT_EQ(found->at.topLeft(), c.at);
    }
}

// The dots under a group: one picture drawn side by side, once a creature.
TEST(DrawnPictures, EveryCopyDrawnIsFoundOnce) {
    auto dot = Picture(8, 8, 3);
    auto ground = Ground(120, 60);
    for (int i = 0; i < 3; ++i)
        BlitCopy(dot.get(), ground.get(), CPoint(40 + 8 * i, 30));
    const QImage shown = DibToQImage(*ground);
    const auto found = FindAllDrawn(shown, ScreenColours(dot.get()), shown.rect(), 0.9);
    ASSERT_EQ(found.size(), 3u);
    for (const SDrawnPicture& f : found) EXPECT_EQ(f.at.top(), 30);
}

} // namespace
