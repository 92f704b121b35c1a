// Layer rules over small compositions, outside any card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/card_sets.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

// The comma expression installs the card sets during static initialization, before any test runs,
// so CreateSpell can find card 171 below.
const bool kCardSets = (InstallCardSets(), true);

// A spell whose own requirement answer the test sets.
class FixedAnswer : public CSpell {
public:
    explicit FixedAnswer(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return 991; }
    // Both requirement calls give the same settable answer, so any difference in a result comes
    // from the layer wrapped around this class.
    int CheckRequirements() override { return inner; }
    int CheckRequirementsOn(CSpellTarget*) override { return inner; }
    void CopyLayerStateFrom(const FixedAnswer&) {}
    int inner = 5;
};
// Ignores its arguments, which is why the tests can pass a null target.
template <bool Pass> struct FixedCheck {
    bool operator()(CSpell*, CSpellTarget*) const { return Pass; }
};

// A passing check counts as 5 and a failing one as 4, and the merge keeps the stronger answer.
// Inner 2 and 3 outrank a failure and stay, while inner 1 or 6 gives way to 4. A pass changes only
// inner 0, which becomes 5.
TEST(LayerCompositionTest, CheckReqMergesByRankOverEveryInnerAnswer) {
    struct Case {
        int inner, pass, fail;
    } cases[] = {{0, 5, 4}, {1, 1, 4}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 4}, {6, 6, 4}};
    TCheckReq<FixedCheck<true>, FixedAnswer> passing(nullptr);
    TCheckReq<FixedCheck<false>, FixedAnswer> failing(nullptr);
    for (const Case& c : cases) {
        passing.inner = failing.inner = c.inner;
        EXPECT_EQ(passing.CheckRequirements(), c.pass) << c.inner;
        EXPECT_EQ(failing.CheckRequirements(), c.fail) << c.inner;
        EXPECT_EQ(failing.CheckRequirementsOn(nullptr), c.fail) << c.inner;
    }
}

TEST(LayerCompositionTest, CheckStateHoldsOnlyInTheMaskedStates) {
    // Mask 3 covers the in-hand and being-cast states, where the failing check turns the inner 5
    // into 4. In effect the check is skipped and 5 comes through.
    TCheckState<3, FixedCheck<false>, FixedAnswer> spell(nullptr);
    spell.SetState(CSpell::kInHand);
    EXPECT_EQ(spell.CheckRequirements(), 4);
    spell.SetState(CSpell::kBeingCast);
    EXPECT_EQ(spell.CheckRequirements(), 4);
    spell.SetState(CSpell::kInEffect);
    EXPECT_EQ(spell.CheckRequirements(), 5);
}

// The images the game screen would supply: only the files asked for.
class AskedImages : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int id) override {
        // The # prefix sets requests by id apart from file names, so an unexpected one would show
        // in the comparison.
        asked.push_back("#" + std::to_string(id));
        return nullptr;
    }
    CDIB* NationExtraImage(const std::string& file, int kind) override {
        asked.push_back(file + ":" + std::to_string(kind));
        return nullptr;
    }
    std::vector<std::string> asked;
};

TEST(LayerCompositionTest, WeaponArtAsksForThePlainSwingAndShootImages) {
    AskedImages images;
    CardLayers::SetCardArtImages(&images);
    SpellRef tongue(CreateSpell(171, nullptr));
    EXPECT_EQ(tongue->GetWeaponArt(1, 0), nullptr);
    EXPECT_EQ(tongue->GetWeaponArt(1, 2), nullptr);
    EXPECT_EQ(tongue->GetWeaponArt(2, 2), nullptr);
    EXPECT_EQ(tongue->GetWeaponArt(4, 2), nullptr);
    // No image came back, so the next request asks again.
    EXPECT_EQ(tongue->GetWeaponArt(1, 0), nullptr);
    CardLayers::SetCardArtImages(nullptr);
    std::vector<std::string> expected = {"nations\\extra\\demon.bmp:1", "nations\\extra\\demonswing.bmp:1",
                                         "nations\\extra\\demonshoot.bmp:1", "nations\\extra\\demon.bmp:1"};
    // Five calls give four requests: the one with 4 as its first argument asks for nothing, and
    // the last entry is the repeated first call.
    EXPECT_EQ(images.asked, expected);
    // Headless: no images and nothing asked.
    EXPECT_EQ(tongue->GetWeaponArt(1, 2), nullptr);
    EXPECT_EQ(images.asked.size(), 4u);
}

} // namespace
