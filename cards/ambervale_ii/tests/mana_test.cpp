// The houseless mana cards in a real game: the mana each player is paid,
// as the turn's collection counts it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "model/recruit_factory.h"
#include "model/vocabulary.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

// Members are destroyed in reverse order, so the message box object declared first outlives the
// game.
struct ManaTest : ::testing::Test {
    HeadlessBoxes boxes;
    CardGame game;
    // The live spells of the number in every player's list.
    std::vector<CSpell*> InPlay(int number) {
        // Nodes without a spell, dead nodes and ended spells are skipped, since a list may still
        // hold them. Red's list is walked before blue's, but callers should pick by owner.
        std::vector<CSpell*> out;
        for (CPlayer* p : {game.Red(), game.Blue()})
            for (CSpellNode* n = static_cast<CGamePlayer*>(p)->GetSpellList(); n; n = n->Next())
                if (CSpell* s = n->Spell();
                    s && !n->IsDead() && !s->HasEnded() && s->GetNumber() == number)
                    out.push_back(s);
        return out;
    }
    // One entry per sphere, in the order of kSpheres. Plus relies on that order to match entries
    // with spheres.
    std::vector<int> Incomes(CPlayer* player) {
        std::vector<int> out;
        for (int sphere : CSpellCost::kSpheres) out.push_back(Income(player, sphere));
        return out;
    }
    // The incomes with the amount added to the sphere.
    static std::vector<int> Plus(std::vector<int> base, int sphere, int amount) {
        // The sphere argument is a mask, and every matching entry gets the full amount: 16 | 4
        // with an amount of 1 adds one to each of two entries. The base is taken by value, so the
        // caller's list stays unchanged.
        for (int i = 0; i < 6; ++i)
            if (CSpellCost::kSpheres[i] & sphere) base[static_cast<std::size_t>(i)] += amount;
        return base;
    }
};

TEST_F(ManaTest, TheBurstGlobeAndTownManaFamiliesPayTheirSphere) {
    enum Family { kBurst, kGlobe, kTown };
    struct Case {
        int number;
        Family family;
        int sphere;
    } cases[] = {
        {338, kBurst, 1},  {339, kBurst, 2},  {340, kBurst, 4},  {341, kBurst, 8},
        {337, kBurst, 16}, {336, kBurst, 32}, {287, kGlobe, 1},  {677, kGlobe, 1},
        {288, kGlobe, 2},  {673, kGlobe, 2},  {290, kGlobe, 4},  {679, kGlobe, 4},
        {289, kGlobe, 8},  {674, kGlobe, 8},  {285, kGlobe, 16}, {675, kGlobe, 16},
        {286, kGlobe, 32}, {678, kGlobe, 32}, {280, kTown, 1},   {279, kTown, 2},
        {281, kTown, 4},   {282, kTown, 8},   {283, kTown, 16},  {284, kTown, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh game for each case keeps one card's mana out of the next one's baseline.
        CardGame g;
        SGameSentry scope(g.context);
        PlaceTown(g.At(6, 6), g.Red());
        std::vector<int> red = {}, blue = {};
        // Measured after the town is placed, so whatever the town itself pays is part of the
        // baseline.
        for (int sphere : CSpellCost::kSpheres) {
            red.push_back(Income(g.Red(), sphere));
            blue.push_back(Income(g.Blue(), sphere));
        }
        auto incomes = [&](CPlayer* p) {
            std::vector<int> out;
            for (int sphere : CSpellCost::kSpheres) out.push_back(Income(p, sphere));
            return out;
        };
        CSpell* spell = c.family == kTown ? g.CastOn(c.number, g.Red(), g.At(6, 6))
                                          : CastOnWorld(g, c.number, g.Red());
        ASSERT_TRUE(spell);
        // Keeps the spell readable after it ends, which the burst case needs.
        SpellRef held(spell);
        // Globes pay one, bursts and town cards two. Comparing the full list also shows that no
        // other sphere moved.
        int amount = c.family == kGlobe ? 1 : 2;
        EXPECT_EQ(incomes(g.Red()), Plus(red, c.sphere, amount));
        EXPECT_EQ(incomes(g.Blue()), blue);
        switch (c.family) {
        case kBurst:
            // A Conjuration once in effect, until the next turn's pre-move.
            EXPECT_EQ(spell->GetSpellType(), CSpell::kConjuration);
            // A burst survives the first turn run and ends during the second, after which the
            // income is back at its baseline.
            g.RunTurn();
            EXPECT_FALSE(spell->HasEnded());
            g.RunTurn();
            EXPECT_TRUE(spell->HasEnded());
            EXPECT_EQ(incomes(g.Red()), red);
            break;
        case kGlobe: {
            // Globes stack: each copy adds its own.
            SpellRef second(CastOnWorld(g, c.number, g.Red()));
            ASSERT_TRUE(second);
            // The total is counted from the original baseline: one from each of the two globes.
            EXPECT_EQ(incomes(g.Red()), Plus(red, c.sphere, 2));
            break;
        }
        case kTown:
            // One of a number on a structure; another number is welcome.
            EXPECT_FALSE(g.CastOn(c.number, g.Red(), g.At(6, 6)));
            // Picks a number that differs from the one under test: 280 is paired with 279, and the
            // others with 280.
            EXPECT_TRUE(g.CastOn(c.number == 280 ? 279 : 280, g.Red(), g.At(6, 6)));
            break;
        }
    }
}

TEST_F(ManaTest, TownManaFollowsTheStructuresOwner) {
    PlaceTown(game.At(6, 6), game.Red());
    CSpell* necropolis = game.CastOn(282, game.Red(), game.At(6, 6));
    ASSERT_TRUE(necropolis);
    SpellRef held(necropolis);
    game.At(6, 6)->GetFactory()->ChangeOwner(game.Blue(), true);
    // Both incomes are read after the town has changed hands. Expiring the spell and taking the
    // difference then separates its two mana from whatever the town pays blue by itself.
    int red = Income(game.Red(), 8), with = Income(game.Blue(), 8);
    necropolis->Expire();
    EXPECT_EQ(with - Income(game.Blue(), 8), 2);
    // Red cast the spell but no longer owns the town, so its income must not move when the spell
    // ends.
    EXPECT_EQ(Income(game.Red(), 8), red);
}

// One cast by blue puts a pact in play for each player, and each pact keeps its own count in its
// charge.
TEST_F(ManaTest, PactOfMysteryYieldsOneSpellPerPlayerCountingOnlyItsOwnersLosses) {
    CGroup* red = game.Group(game.Red(), 4, 4, 3);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 2);
    int redMystery = Income(game.Red(), 8), blueMystery = Income(game.Blue(), 8);
    ASSERT_TRUE(CastOnWorld(game, 224, game.Blue()));
    std::vector<CSpell*> pacts = InPlay(224);
    ASSERT_EQ(pacts.size(), 2u);
    // Chooses by owner, so the test does not depend on the order in which the pacts are found.
    CSpell* mine = pacts[0]->GetOwner() == game.Red() ? pacts[0] : pacts[1];
    CSpell* theirs = mine == pacts[0] ? pacts[1] : pacts[0];
    ASSERT_EQ(mine->GetOwner(), game.Red());
    ASSERT_EQ(theirs->GetOwner(), game.Blue());
    SpellRef a(mine), b(theirs);
    for (CSpell* s : {mine, theirs}) {
        EXPECT_EQ(s->GetSpellType(), CSpell::kConjuration);
        EXPECT_FALSE(s->GetEnchantFlag());
        EXPECT_EQ(s->GetCharge(), 0);
    }
    // A count of 0 pays nothing.
    EXPECT_EQ(Income(game.Red(), 8), redMystery);
    // The creatures are copied into a list first, so the indexes stay right while red's are being
    // lost. Red loses two and blue one, giving charges of 2 and 1 and the same amounts of mana.
    std::vector<QVCreature*> r = Creatures(red);
    r[0]->Kick(nullptr, nullptr, 3);
    r[1]->Kick(nullptr, nullptr, 3);
    Creatures(blue)[0]->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(mine->GetCharge(), 2);
    EXPECT_EQ(theirs->GetCharge(), 1);
    EXPECT_EQ(Income(game.Red(), 8), redMystery + 2);
    EXPECT_EQ(Income(game.Blue(), 8), blueMystery + 1);
    // Both pacts stay through the first turn and end in the second.
    game.RunTurn();
    EXPECT_EQ(InPlay(224).size(), 2u);
    game.RunTurn();
    EXPECT_TRUE(mine->HasEnded());
    EXPECT_TRUE(theirs->HasEnded());
    EXPECT_TRUE(InPlay(224).empty());
}

TEST_F(ManaTest, DrachasTradePaysWhileItsCounterIsOneThenCancelsATownsManaOnly) {
    PlaceTown(game.At(6, 6), game.Red());
    CRecruitFactory* town = game.At(6, 6)->GetFactory();
    auto [first, second] = HouseManaPair(HouseIndexFromBit(game.Red()->GetHouseBit()));
    // A zero mask would match no sphere in Plus, and the payment check below would then prove less
    // than it seems to.
    ASSERT_NE(first, 0);
    std::vector<int> base = Incomes(game.Red());
    CSpell* trade = game.CastOn(711, game.Red(), game.At(6, 6));
    ASSERT_TRUE(trade);
    SpellRef held(trade);
    // The counter drives the card: at 2 it changes nothing, at 1 it pays 6 and 3 in the two house
    // spheres, and at 0 it stops the town's mana.
    EXPECT_EQ(trade->GetRemainingTurns(), 2);
    EXPECT_EQ(Incomes(game.Red()), base);
    game.RunTurn();
    ASSERT_EQ(trade->GetRemainingTurns(), 1);
    EXPECT_EQ(Incomes(game.Red()), Plus(Plus(base, first, 6), second, 3));
    game.RunTurn();
    ASSERT_EQ(trade->GetRemainingTurns(), 0);
    // Reaching zero does not end the trade; it has to stay in play to keep the town's mana
    // cancelled.
    EXPECT_FALSE(trade->HasEnded());
    // Asks the town directly, because the player's income may include mana from elsewhere.
    for (int sphere : CSpellCost::kSpheres) EXPECT_EQ(town->CreateMana(sphere), 0) << sphere;
    game.RunTurn();
    EXPECT_FALSE(trade->HasEnded());
    for (int sphere : CSpellCost::kSpheres) EXPECT_EQ(town->CreateMana(sphere), 0) << sphere;
}

TEST_F(ManaTest, DrachasTradeNeverCancelsAQuorvelsMana) {
    CSquare* at = game.At(6, 6);
    at->TakeStructure(std::make_unique<CKeep>(at, game.Red(), 0, 0));
    CRecruitFactory* quorvel = at->GetFactory();
    ASSERT_TRUE(quorvel);
    ASSERT_EQ(quorvel->GetKind() & 1, 1);
    std::vector<int> mana;
    // Read before the trade is cast, as the values the keep must still give afterwards.
    for (int sphere : CSpellCost::kSpheres) mana.push_back(quorvel->CreateMana(sphere));
    SpellRef trade(CastOnSquare(game, 711, game.Red(), at));
    ASSERT_TRUE(trade);
    // Three turns take the counter from 2 to zero or below, the stage at which a town would stop
    // paying.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    ASSERT_LE(trade->GetRemainingTurns(), 0);
    std::vector<int> after;
    for (int sphere : CSpellCost::kSpheres) after.push_back(quorvel->CreateMana(sphere));
    EXPECT_EQ(after, mana);
}

TEST_F(ManaTest, KumatruLibraryPaysTheControllerOfTheOccupyingGroup) {
    std::vector<int> red = Incomes(game.Red()), blue = Incomes(game.Blue());
    ASSERT_TRUE(game.CastOn(195, game.Red(), game.At(5, 5)));
    // With nobody on the square, the caster gets nothing.
    EXPECT_EQ(Incomes(game.Red()), red);
    EXPECT_EQ(Incomes(game.Blue()), blue);
    game.Group(game.Blue(), 5, 5, 1);
    // Mind's spheres: Will and Clarity.
    EXPECT_EQ(Incomes(game.Blue()), Plus(blue, 16 | 4, 1));
    // Red cast the library, yet blue's group collects from it.
    EXPECT_EQ(Incomes(game.Red()), red);
}

TEST_F(ManaTest, LimboPaysTheCasterOnlyForASwordsmanOrArcherAndAlwaysLowersMelee) {
    std::vector<int> red = Incomes(game.Red()), blue = Incomes(game.Blue());
    ASSERT_TRUE(game.CastOn(64, game.Red(), game.At(5, 5)));
    QVCreature* monster = game.At(5, 5)->GetGroup()->GetFirstCreature();
    // Taken before Limbo is cast, so the drop of one can be measured against it.
    int melee = monster->GetMelee();
    ASSERT_TRUE(CastOnSquare(game, 142, game.Red(), game.At(5, 5)));
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), 12);
    EXPECT_EQ(monster->GetMelee(), melee - 1);
    EXPECT_EQ(Incomes(game.Red()), red);
    // A swordsman or archer there pays the caster Strife, never the
    // opponent, whoever holds the square.
    ASSERT_TRUE(CastOnSquare(game, 142, game.Red(), game.At(7, 7)));
    CGroup* archers = game.Group(game.Red(), 7, 7, 0, 1);
    EXPECT_EQ(Incomes(game.Red()), Plus(red, 2, 1));
    EXPECT_EQ(Incomes(game.Blue()), blue);
    ASSERT_TRUE(CastOnSquare(game, 142, game.Red(), game.At(2, 2)));
    game.Group(game.Blue(), 2, 2, 1);
    EXPECT_EQ(Incomes(game.Blue()), blue);
    // Counted from the first baseline: one for red's archer and one for blue's swordsman, both
    // paid to red as the caster.
    EXPECT_EQ(Incomes(game.Red()), Plus(red, 2, 2));
    (void)archers;
}

TEST_F(ManaTest, ProphetPaysBothPlayersTheRecruitsHouseSpheres) {
    // A Justice recruit: Order and Mystery.
    CGroup* red = game.Group(game.Red(), 4, 4, 1, 0, 16);
    // Read after the recruit is placed but before Prophet, so only the card's mana shows. One cast
    // by red must raise both players' lists equally.
    std::vector<int> r = Incomes(game.Red()), b = Incomes(game.Blue());
    ASSERT_TRUE(game.CastOn(190, game.Red(), red->GetFirstCreature()));
    EXPECT_EQ(Incomes(game.Red()), Plus(r, 1 | 8, 1));
    EXPECT_EQ(Incomes(game.Blue()), Plus(b, 1 | 8, 1));
}

TEST_F(ManaTest, TheClockAndTheStarChamberPayTheStructuresOwner) {
    PlaceTown(game.At(6, 6), game.Red());
    std::vector<int> r = Incomes(game.Red());
    ASSERT_TRUE(game.CastOn(139, game.Red(), game.At(6, 6)));
    EXPECT_EQ(Incomes(game.Red()), Plus(r, 16, 1));
    ASSERT_TRUE(game.CastOn(145, game.Red(), game.At(6, 6)));
    // The two cards add up on one structure: one mana in sphere 16 from the first, and one each in
    // spheres 1 and 8 from the second.
    EXPECT_EQ(Incomes(game.Red()), Plus(Plus(r, 16, 1), 1 | 8, 1));
}

} // namespace
