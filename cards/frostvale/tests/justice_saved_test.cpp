// A game with a Hapax Legomenon holding its ban, a Jade Gargoyle with its
// group copies, a Law of the Land and a Vale of Peace with their squares,
// an Injunction and an Orrery is saved, loaded into a fresh game and played on: the ban still
// holds, no child is made twice, the load notes no spell, and the turns
// match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The Justice cards and helpers, and Vale of Peace with its helper.
bool IsSaved(int number) {
    return (number >= 851 && number <= 861) || (number >= 4310 && number <= 4315) ||
           number == 848 || number == 4305;
}

std::string Records(CSpellTarget* target, const std::string& label) {
    std::string text;
    for (const SpellRef& s : AttachedSpells(target))
        if (s && !s->HasEnded() && IsSaved(s->GetNumber())) {
            CLayerState state;
            s->SaveLayerState(state);
            text += " " + label + std::to_string(s->GetNumber()) + "[" + state.Text() + "]/" +
                    std::to_string(s->GetRemainingTurns());
        }
    return text;
}

// The saved state, with every Justice spell's layer record on creatures,
// the law's squares and the world; hand drawing and the corner art.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetHouseBit() << Records(c, "");
        });
    SGameSentry scope(g.context);
    text += Records(g.kernel.GetWorld(), "world ");
    for (CPoint centre : {CPoint{4, 8}, CPoint{8, 3}})
        for (int x = centre.x - 1; x <= centre.x + 1; ++x)
            for (int y = centre.y - 1; y <= centre.y + 1; ++y)
                text += Records(SpellBoard::AsTarget(g.At(x, y)),
                                "sq" + std::to_string(x) + std::to_string(y) + " ");
    text += g.kernel.Hand().IsDrawing() ? " drawing" : " not drawing";
    text += " corner " + g.ui.corners.Shown(2);
    return text;
}

int Notes(CardGame& g) {
    int n = 0;
    for (const auto& line : g.ui.chat)
        n += line.text.find("may not be cast again") != std::string::npos;
    return n;
}

struct FrostvaleJusticeSaved : ::testing::Test {
    FrostvaleJusticeSaved() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(854, a.Red(), &a.world));
        EXPECT_TRUE(a.CastOn(851, a.Blue(), &a.world));
        EXPECT_EQ(Notes(a), 1);
        CGroup* guarded = a.Group(a.Red(), 2, 2, 3);
        EXPECT_TRUE(a.CastOn(856, a.Red(), guarded->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(858, a.Blue(), SpellBoard::AsTarget(a.At(4, 8))));
        EXPECT_TRUE(a.CastOn(855, a.Red(), &a.world));
        PlaceTown(a.At(8, 3), 0);
        EXPECT_TRUE(a.CastOn(848, a.Red(), SpellBoard::AsTarget(a.At(8, 3))));
        a.RunTurn();
        // The mirrored copy is part of what the gargoyle carries.
        EXPECT_TRUE(a.CastOn(809, a.Blue(), guarded->Walk()[1]));
        EXPECT_TRUE(a.CastOn(859, a.Blue(), a.Group(a.Blue(), 8, 8, 1)->GetFirstCreature()));
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleJusticeSaved, TheBanTheGargoyleTheLawTheInjunctionAndTheOrreryPlayOn) {
    const std::string before = Summary(a);
    EXPECT_NE(before.find("world 854[L1 3 0 1 851]"), std::string::npos) << before;
    EXPECT_NE(before.find("not drawing"), std::string::npos);
    EXPECT_NE(before.find("corner board_UR_orrery"), std::string::npos);
    EXPECT_NE(before.find("sq83 848"), std::string::npos) << before;
    EXPECT_NE(before.find(" 4305["), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    {
        SGameSentry scope(b.context);
        EXPECT_EQ(Notes(b), 0) << "the load notes no spell";
        // The ban holds for both players.
        EXPECT_FALSE(b.CastOn(851, b.Red(), &b.world));
        EXPECT_FALSE(b.CastOn(851, b.Blue(), &b.world));
        // One of each child: a copy per creature, a helper per square, one
        // world helper.
        CGroup* guarded = b.At(2, 2)->GetGroup();
        ASSERT_TRUE(guarded);
        for (QVCreature* c : guarded->Walk()) {
            int copies = 0;
            for (const SpellRef& s : AttachedSpells(c)) copies += s->GetNumber() == 4312;
            EXPECT_EQ(copies, 1);
        }
        for (int x = 3; x <= 9; ++x)
            for (int y = 2; y <= 9; ++y) {
                int helpers = 0;
                for (const SpellRef& s : AttachedSpells(SpellBoard::AsTarget(b.At(x, y))))
                    helpers += s->GetNumber() == 4305 || s->GetNumber() == 4313;
                EXPECT_LE(helpers, 1) << x << "," << y;
            }
        int orreries = 0;
        for (const SpellRef& s : AttachedSpells(b.kernel.GetWorld()))
            orreries += s->GetNumber() == 4314;
        EXPECT_EQ(orreries, 1);
        EXPECT_EQ(b.ui.corners.Stack(2).size(), 1u);
        // The gargoyle still refuses, and still mirrors.
        QVCreature* gargoyle = guarded->GetFirstCreature();
        EXPECT_FALSE(b.CastOn(809, b.Blue(), gargoyle));
    }
    qvtest::ExpectTurnsAlike(a, b, 4, Summary);
}

} // namespace
