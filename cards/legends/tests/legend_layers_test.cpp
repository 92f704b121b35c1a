// The shared legend layers on their own: the hero's art answers and the
// flag-word helpers.
#include <gtest/gtest.h>

#include <string>

#include "cards/legends/legend_layers.h"
#include "spells/spell.h"

namespace {

// A hero helper stand-in, outside the set's numbers.
using HStandInHero = THelper<4990, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>>;

// A tile-art spell with a group art name of its own.
class SGroupArt : public TTileArt<ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TTileArt::TTileArt;
    int GetNumber() const override { return 991; }
    std::optional<std::string> GetGroupArtName() const override { return "werebear"; }
};

TEST(LegendLayersTest, AHeroTakesItsTilesAndInspectionCardFromItsLegend) {
    SpellRef first(new HStandInHero(nullptr));
    SpellRef second(new HStandInHero(nullptr));
    first->SetIdentityNumber(400);
    first->SetArtNumber(400);
    second->SetIdentityNumber(416);

    auto* hero = static_cast<HStandInHero*>(first.get());
    std::optional<std::string> handedOut = hero->GetTileFolder();
    // Another hero's answer leaves the first one's text as it was.
    EXPECT_EQ(static_cast<HStandInHero*>(second.get())->GetTileFolder(), "heroes\\416");
    EXPECT_EQ(handedOut, "heroes\\400");

    std::string folder = "nations\\abomination\\";
    first->AlterRecruitTile(&folder);
    EXPECT_EQ(folder, "nations\\heroes\\400\\");
    int card = 4990;
    first->AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, 400);
    // Heroes keep the ordinary group picture.
    std::string picture;
    first->AlterGroupBmpString(&picture);
    EXPECT_EQ(picture, "");
}

TEST(LegendLayersTest, TileArtGroupPictureWithAndWithoutAName) {
    SpellRef named(new SGroupArt(nullptr));
    std::string picture;
    named->AlterGroupBmpString(&picture);
    EXPECT_EQ(picture, "nations\\werebear\\werebear");
    // No tile folder: the creature's own folder stays.
    std::string folder = "nations\\body\\";
    named->AlterRecruitTile(&folder);
    EXPECT_EQ(folder, "nations\\body\\");
}

TEST(LegendLayersTest, FlagHelpersChangeTheWordInPlace) {
    int flags = 0x1000E;
    SetFlagBits(flags, 0x3000000) |= 0;
    EXPECT_EQ(flags, 0x301000E);
    int ring = 0x4000000;
    EXPECT_EQ(&ShiftFlagLeft(ring), &ring);
    EXPECT_EQ(ring, 0x8000000);
    ShiftFlagLeft(ShiftFlagLeft(ring));
    EXPECT_EQ(ring, 0x20000000);
}

} // namespace
