// A game saved with Husks running, a Cessao Rift waiting on a taken square,
// a Mask of Woad with its children and a Scrying Pool with its child (and, in
// one game with all of these, a Master Vampire with its children) loads into
// a fresh game and plays on as the unsaved game does, no child doubled.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"
#include "kernel/orders/game_summary.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The saved-state text with each creature's mask children, the board's
// terrain and Duskmere square spells with their counters, and the world's
// pool children; the randomizer by its state. Full adds every summary
// category and each creature's spells in the order they were attached.
std::string Summary(CardGame& g, bool full = false) {
    std::string text =
        qvtest::SavedStateText(g, [full](std::ostream& out, QVCreature* c, CGamePlayer*) {
            int children = 0;
            for (const SpellRef& s : AttachedSpells(c)) children += s->GetNumber() == 4204 ? 1 : 0;
            out << c->GetHitPoints() << " " << c->GetMelee() << " m" << children;
            if (!full) return;
            out << " " << c->IsAlive() << " " << c->GetName() << " " << c->GetMaxHitPoints() << " "
                << c->GetHouseBit() << " " << c->GetArmor();
            for (const SpellRef& s : AttachedSpells(c)) out << " " << s->GetNumber();
        });
    SGameSentry scope(g.context);
    if (full) {
        SGameSum_ sum(g.kernel.IsViewTurned());
        sum.Compute(g.kernel.GetBoard());
        sum.AddPlayers(g.kernel);
        std::string head = sum.TerseText();
        for (int category = 1; category < SGameSum_::kCategories; ++category)
            head += "\n" + sum.DetailText(category);
        text = head + "\n" + text;
    }
    text = text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState()) + "\n";
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y)) {
                text += std::to_string(s->GetTerrainKind());
                for (int number : {502, 510, 568})
                    if (CSpell* spell = s->FindSpell(number))
                        text += "/" + std::to_string(number) + ":" +
                                std::to_string(spell->GetRemainingTurns());
                if (CGroup* group = s->GetGroup())
                    text += "g" + std::to_string(group->CountLiving());
                text += " ";
            }
    int pools = 0;
    for (const SpellRef& s : AttachedSpells(&g.world)) pools += s->GetNumber() == 4229 ? 1 : 0;
    text += "\npools " + std::to_string(pools);
    return text;
}

struct DuskmereSaved : ::testing::Test {
    DuskmereSaved() {
        qvplatform::SetHeadlessMode(1);
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(502, a.Red(), a.At(5, 5)));
        EXPECT_TRUE(a.CastOn(510, a.Blue(), a.At(8, 8)));
        a.Group(a.Red(), 8, 8, 1);
        CGroup* masked = a.Group(a.Red(), 2, 2, 2, 1);
        EXPECT_TRUE(a.CastOn(514, a.Red(), masked->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(568, a.Blue(), a.At(3, 9)));
        a.Group(a.Blue(), 3, 9, 1);
        a.RunTurn();
    }
    ~DuskmereSaved() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame a{4711};
};

TEST_F(DuskmereSaved, HusksTheRiftTheMaskAndThePoolLoadAndPlayOnAsTheSavedGame) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    {
        SGameSentry scope(b.context);
        EXPECT_NE(Summary(b).find("pools 1"), std::string::npos);
        for (QVCreature* c : b.At(2, 2)->GetGroup()->Walk()) {
            int children = 0;
            for (const SpellRef& s : AttachedSpells(c)) children += s->GetNumber() == 4204 ? 1 : 0;
            EXPECT_EQ(children, 1);
        }
    }
    for (int turn = 1; turn <= 5; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            // The rift's square is freed after the first turn: it spills.
            if (turn == 2) CompleteGroupMoveTo(g->At(8, 8)->GetGroup(), g->At(8, 9));
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn != 2) continue;
        // The freed square spilled at the next commencement.
        SGameSentry scope(b.context);
        CGroup* spilled = b.At(8, 8)->GetGroup();
        ASSERT_TRUE(spilled);
        EXPECT_TRUE(spilled->GetFirstCreature()->FindSpell(4259));
    }
}

// The bear's helper carries a number that older lists used for the Colony:
// a saved bear comes back with its own helper, and no Colony is made.
struct DuskmereSavedBear : ::testing::Test {
    DuskmereSavedBear() {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
    }
    ~DuskmereSavedBear() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame a{4711};
};

TEST_F(DuskmereSavedBear, GreatBearComesBackWithItsOwnHelper) {
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(a.CastOn(509, a.Red(), a.At(4, 4)));
        ASSERT_TRUE(a.At(4, 4)->GetGroup()->GetFirstCreature()->FindSpell(4234));
    }
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    {
        SGameSentry scope(b.context);
        CGroup* bears = b.At(4, 4)->GetGroup();
        ASSERT_TRUE(bears);
        EXPECT_TRUE(bears->GetFirstCreature()->FindSpell(4234));
        for (int i = 0; i < 3; ++i)
            for (CSpellNode* n = b.kernel.Player(i)->GetSpellList(); n; n = n->Next())
                if (n->Spell()) EXPECT_NE(n->Spell()->GetNumber(), 4235);
        EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    }
    EXPECT_EQ(Summary(b, true), Summary(a, true));
}

// All five in one game: the vampire feeds beside the mask, the pool, the
// rift and the Husks until a novice has joined, then the game is saved.
struct DuskmereSavedTogether : ::testing::Test {
    DuskmereSavedTogether() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(502, a.Red(), a.At(5, 5)));
        EXPECT_TRUE(a.CastOn(510, a.Blue(), a.At(8, 8)));
        a.Group(a.Red(), 8, 8, 1);
        CGroup* masked = a.Group(a.Red(), 2, 2, 2, 1);
        EXPECT_TRUE(a.CastOn(514, a.Red(), masked->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(568, a.Blue(), a.At(3, 9)));
        a.Group(a.Blue(), 3, 9, 1);
        EXPECT_TRUE(a.CastOn(515, a.Red(), a.At(6, 4)));
        a.Group(a.Blue(), 6, 3, 2);
        for (int turn = 0; turn < 6 && Vampires() && Vampires()->CountLiving() < 2; ++turn)
            a.RunTurn();
    }
    CGroup* Vampires() { return Vampires(a); }
    static CGroup* Vampires(CardGame& g) {
        std::vector<CGroup*> groups = duskmere::GroupsWith(g, 4203);
        return groups.empty() ? nullptr : groups[0];
    }
    // The mother's children by their creatures' places, in joining order.
    static std::vector<int> ChildOrder(CardGame& g) {
        SGameSentry scope(g.context);
        std::vector<int> order;
        CGroup* vampires = Vampires(g);
        BChildList* list =
            vampires ? ChildListOf(vampires->GetFirstCreature()->FindSpell(4203)) : nullptr;
        if (!list) return order;
        for (CSpell* child : list->Children())
            order.push_back(vampires->IndexOfCreature(child->GetCreature()));
        return order;
    }
    static int Draws(CardGame& g) { return g.context.SharedRandomizer()->GetDrawCount(); }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(DuskmereSavedTogether, AllFiveLoadOnceAndPlayOnAsTheSavedGame) {
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(Vampires());
        ASSERT_GE(Vampires()->CountLiving(), 2);
    }
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(Summary(b, true), Summary(a, true));
    EXPECT_EQ(ChildOrder(b), ChildOrder(a));
    {
        SGameSentry scope(b.context);
        const std::string loaded = Summary(b);
        EXPECT_NE(loaded.find("pools 1"), std::string::npos);
        EXPECT_NE(loaded.find("/502:"), std::string::npos);
        EXPECT_NE(loaded.find("/510:"), std::string::npos);
        for (QVCreature* c : b.At(2, 2)->GetGroup()->Walk()) {
            int children = 0;
            for (const SpellRef& s : AttachedSpells(c)) children += s->GetNumber() == 4204 ? 1 : 0;
            EXPECT_EQ(children, 1);
        }
        CGroup* vampires = Vampires(b);
        ASSERT_TRUE(vampires);
        CSpell* mother = vampires->GetFirstCreature()->FindSpell(4203);
        BChildList* list = ChildListOf(mother);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Children().size(), static_cast<std::size_t>(vampires->CountLiving()));
        for (QVCreature* c : vampires->Walk()) {
            int copies = 0;
            for (const SpellRef& s : AttachedSpells(c)) copies += s->GetNumber() == 4285;
            EXPECT_EQ(copies, 1) << c->GetName();
            EXPECT_EQ(c->FindSpell(4285)->GetMother(), mother);
        }
    }
    for (int turn = 1; turn <= 4; ++turn) {
        const int drawsA = Draws(a), drawsB = Draws(b);
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            // Free the rift's square so it spills at the next commencement.
            if (turn == 2) CompleteGroupMoveTo(g->At(8, 8)->GetGroup(), g->At(8, 9));
            g->RunTurn();
        }
        ASSERT_EQ(Summary(b, true), Summary(a, true)) << "turn " << turn;
        EXPECT_EQ(Draws(b) - drawsB, Draws(a) - drawsA) << "turn " << turn;
        EXPECT_EQ(ChildOrder(b), ChildOrder(a)) << "turn " << turn;
    }
}

} // namespace
