// The Mind legend cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner; Al Hakim's hero and Revelation on both
// clients of one game, each knowing only its own player's cards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/legends/mind.h"
#include "cards/legends/tests/reveal_game.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}
void PlaceTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}

using qvtest::Headless;

struct MindLegendTest : ::testing::Test {
    Headless headless;
    CardGame game;
};

TEST_F(MindLegendTest, EveryCardAndItsHelperAnswerTheirNumbers) {
    struct Case {
        int number;
        const char* name;
    } cards[] = {{415, "Al Hakim"},
                 {452, "Flying Carpet"},
                 {423, "Kumatru Academy"},
                 {449, "Loch Dweller"},
                 {405, "Revelation"}};
    for (const Case& c : cards) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    SpellRef hero(CreateSpell(4163, game.Red()));
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->GetEnchantFlag());
    // The Loch Dweller's hop marks it stackable: it is a World spell.
    EXPECT_TRUE(SpellRef(CreateSpell(449, game.Red()))->IsStackable());
}

// ------------------------------------------------------------ Kumatru Academy

struct AcademyTest : MindLegendTest {
    AcademyTest() { PlaceTown(game.At(5, 5), game.Red()); }
    CSpell* Academy() { return game.CastOn(423, game.Red(), game.At(5, 5)); }
};

TEST_F(AcademyTest, AnArmouredVeteranArcherInPlaceOfANovice) {
    CSpell* academy = Academy();
    ASSERT_TRUE(academy);
    CRecruitFactory* town = game.At(5, 5)->GetFactory();
    const int novices = town->NoviceCount();
    EXPECT_EQ(academy->OnStructureAddNovice(), 4);
    EXPECT_EQ(town->NoviceCount(), novices);
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    QVCreature* archer = group->GetFirstCreature();
    EXPECT_TRUE(IsOfHouseAndClass(archer, 2, 0x2000));
    EXPECT_EQ(archer->GetController(), game.Red());
    EXPECT_EQ(archer->GetStats().armor, 1);
    EXPECT_EQ(archer->GetKillState(), 3);
    EXPECT_TRUE(archer->FindSpell(4106));
    // A second one joins the first.
    academy->OnStructureAddNovice();
    EXPECT_EQ(Creatures(group).size(), 2u);
}

TEST_F(AcademyTest, RefusedOnAnotherPlayersStructure) {
    PlaceTown(game.At(8, 8), game.Blue());
    EXPECT_EQ(game.CastOn(423, game.Red(), game.At(8, 8)), nullptr);
}

TEST_F(AcademyTest, ACapturedStructureFeedsItsNewOwner) {
    CSpell* academy = Academy();
    ASSERT_TRUE(academy);
    SpellRef held(academy);
    game.At(5, 5)->GetFactory()->ChangeOwner(game.Blue(), false);
    ASSERT_FALSE(academy->HasEnded());
    academy->OnStructureAddNovice();
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetController(), game.Blue());
}

TEST_F(AcademyTest, NothingOnAFullGroupOrForTheNeutralPlayer) {
    CSpell* academy = Academy();
    ASSERT_TRUE(academy);
    SpellRef held(academy);
    CGroup* full = game.Group(game.Red(), 5, 5, 8);
    EXPECT_EQ(academy->OnStructureAddNovice(), 4);
    EXPECT_EQ(Creatures(full).size(), 8u);
    game.At(5, 5)->GetFactory()->ChangeOwner(game.Neutral(), false);
    for (QVCreature* c : Creatures(full)) c->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(academy->OnStructureAddNovice(), 4);
    CGroup* after = game.At(5, 5)->GetGroup();
    EXPECT_TRUE(!after || !after->HasLivingCreature());
}

// ------------------------------------------------------------ Loch Dweller

struct LochTest : MindLegendTest {
    CSpell* Dweller() {
        return game.CastOn(449, game.Red(), static_cast<CSpellTarget*>(&game.world));
    }
};

TEST_F(LochTest, ItWaitsOffTheBoardAndRisesOnWaterBesideAGroup) {
    CSpell* dweller = Dweller();
    ASSERT_TRUE(dweller);
    EXPECT_EQ(dweller->GetSpellType(), 4);
    CGroup* monster = LochDwellerParkedGroup(dweller);
    ASSERT_TRUE(monster);
    ASSERT_EQ(Creatures(monster).size(), 1u);
    QVCreature* beast = monster->GetFirstCreature();
    EXPECT_TRUE(beast->FindSpell(4121));
    EXPECT_TRUE(beast->FindSpell(4266));
    EXPECT_EQ(monster->GetController(), game.Red());

    // No candidate: it stays parked.
    dweller->OnPreCombatPhase();
    EXPECT_EQ(LochDwellerParkedGroup(dweller), monster);
    // A Water square beside a blue group.
    AddTerrainToSquare(game.At(6, 6), 2, nullptr, false, true);
    game.Group(game.Blue(), 6, 7, 2);
    dweller->OnPreCombatPhase();
    EXPECT_EQ(LochDwellerParkedGroup(dweller), nullptr);
    EXPECT_EQ(game.At(6, 6)->GetGroup(), monster);
    dweller->OnAllCombatOver();
    EXPECT_EQ(LochDwellerParkedGroup(dweller), monster);
    EXPECT_EQ(game.At(6, 6)->GetGroup(), nullptr);
}

TEST_F(LochTest, ItRisesBesideItsPlayersStructure) {
    CSpell* dweller = Dweller();
    ASSERT_TRUE(dweller);
    PlaceTown(game.At(4, 4), game.Red());
    // An enemy next to the square beside the town.
    game.Group(game.Blue(), 4, 6, 1);
    dweller->OnPreCombatPhase();
    CGroup* monster = game.At(4, 5)->GetGroup();
    ASSERT_TRUE(monster);
    EXPECT_TRUE(monster->GetFirstCreature()->IsMonster());
    dweller->OnAllCombatOver();
    EXPECT_EQ(game.At(4, 5)->GetGroup(), nullptr);
}

// ------------------------------------------------------------ Al Hakim and Revelation

// Both clients of a game with red's Al Hakim.
struct RevealTest : legendtest::RevealGame {};

TEST_F(RevealTest, TheOwnerSeesTheDeckTopAndTheOpponentSendsItsHand) {
    Cards(0, 5, 4, 0);
    Cards(1, 4, 2, 7);
    CastAlHakim();
    Commence();
    // Red's client: the three deck cards after a full hand, shown here only.
    ASSERT_EQ(red.ui.chat.size(), 1u);
    EXPECT_EQ(red.ui.chat[0].text, "Your deck: " + Names({301, 28, 300}) + ".");
    EXPECT_EQ(red.ui.chat[0].flags, 4);
    // Both are red's lines: the local player's here, the opponent's there.
    EXPECT_EQ(red.ui.chat[0].colourSpec, 0);
    EXPECT_FALSE(red.ui.chat[0].speaker.empty());
    // Blue's client: its hand of four, sent to red's.
    ASSERT_EQ(blue.ui.chat.size(), 1u);
    EXPECT_EQ(blue.ui.chat[0].text,
              "Opponent's hand: " + Names({300, 214, 64, 90}) + ", (End of hand).");
    EXPECT_EQ(blue.ui.chat[0].flags, 8);
    EXPECT_EQ(blue.ui.chat[0].colourSpec, 0);
}

TEST_F(RevealTest, AShortHandShowsLaterDeckCardsAndAnEndingDeckSaysSo) {
    Cards(0, 3, 3, 0);
    CastAlHakim();
    Commence();
    // Hand of three: the first five are the hand and two deck cards, so
    // the list starts with the deck's third card, here its last.
    ASSERT_EQ(red.ui.chat.size(), 1u);
    EXPECT_EQ(red.ui.chat[0].text, "Your deck: " + Names({301}) + ", (End of deck).");
}

TEST_F(RevealTest, ADeckWithOneCardBeyondAFullHand) {
    Cards(0, 5, 1, 0);
    CastAlHakim();
    Commence();
    ASSERT_EQ(red.ui.chat.size(), 1u);
    EXPECT_EQ(red.ui.chat[0].text, "Your deck: " + Names({301}) + ", (End of deck).");
}

TEST_F(RevealTest, EveryCommenceOfARealTurnRevealsAgain) {
    Cards(0, 5, 4, 0);
    Cards(1, 4, 2, 7);
    CastAlHakim();
    Turns(2);
    int sent = 0, shown = 0;
    for (const qvtest::ChatLine& line : blue.ui.chat) sent += line.flags == 8;
    for (const qvtest::ChatLine& line : red.ui.chat) shown += line.flags == 4;
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(shown, 2);
    // The owner's client sends nothing for this hero.
    for (const qvtest::ChatLine& line : red.ui.chat) EXPECT_NE(line.flags, 8);
}

TEST_F(RevealTest, RevelationShowsNothingToItsCasterAndTheOpponentSends) {
    Cards(0, 2, 2, 0);
    Cards(1, 3, 4, 7);
    Both("revelation", [](CardGame& g) {
        g.ui.chat.clear();
        ASSERT_TRUE(g.CastOn(405, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    EXPECT_TRUE(red.ui.chat.empty());
    ASSERT_EQ(blue.ui.chat.size(), 1u);
    EXPECT_EQ(blue.ui.chat[0].text, "Opponent's deck: " + Names({300, 214, 64, 90, 318}) + ".");
    EXPECT_EQ(blue.ui.chat[0].flags, 8);
}

} // namespace
