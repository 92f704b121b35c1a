// The Frostvale Unmaking cards in a real game, with the turns run for real.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;

// House bit expected on recruits that these cards make themselves: Devolution's replacements and
// the Hollow Jester.
constexpr int kUnmaking = 256;

// Pool sources the tests install: the summonings Legion of the Dead (eight
// undead) and Trolls (three) for Instability's pool, Carapace for Chaos
// Feature's; and none at all.
std::vector<CardPoolEntry> PoolCards() {
    // The order of the first two rows matters. The Instability test expects its pool to read 15,
    // 60, so a drawn start of 0 brings eight monsters and 1 brings three. Swapping the rows would
    // turn its expected sizes round.
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}, {293, 3, 3, 0, 1, 1}};
}
std::vector<CardPoolEntry> NoCards() {
    return {};
}
// Looked up on a creature to see that a Chaos Feature really cast something, beside the feature's
// own counter 4199.
constexpr int kCarapace = 293;

// Gives every test a new game, since the framework builds the fixture afresh for each one. The
// headless member stands before the game because members are built in declaration order and
// destroyed in reverse, so it is up before the game starts and outlives it. The helpers put small
// groups, novices, monsters and towns on chosen squares and return null where a step failed, which
// the tests catch with ASSERT_TRUE.
struct FrostvaleUnmakingTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // Makes a group of exactly one, so its first creature is the one wanted; the archer flag moves
    // the count of 1 from the first class to the second.
    QVCreature* Recruit(CPlayer* owner, int x, int y, bool archer = false, int houseBit = 1) {
        return game.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0, houseBit)
            ->GetFirstCreature();
    }
    // Adds a novice, kind 8, to an existing group. The result is null both when no recruit could
    // be made and when it ended up in some other group, so asserting on it also proves membership.
    QVCreature* Novice(CGroup* group) {
        CSquare* square = group->GetSquare();
        QVCreature* novice = MakeRecruitForGroup(group, square, 1, 0x8000, -1);
        if (!novice) return nullptr;
        novice->SetKind(8);
        // Joins by hand only a recruit that has no group yet, so one already placed is not added a
        // second time.
        if (!novice->GetGroup()) group->AddCreature(novice, -1);
        return novice->GetGroup() == group ? novice : nullptr;
    }
    // Three trolls of the player's on the square.
    CGroup* Trolls(CPlayer* owner, int x, int y) {
        // A refused cast gives null here; otherwise the group is read back from the square, as the
        // summoning places it there itself.
        if (!game.CastOn(60, owner, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // Puts a town on the square and hands its ownership over, so callers keep only the square.
    // Tests that need a Quorvel change the structure kind afterwards.
    CSquare* Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        return square;
    }
    // Reads the number a spell shows on a creature. A null creature or a missing spell counts as
    // 0, so tests can add up a whole group without checking who carries the spell.
    static int Counter(QVCreature* creature, int number) {
        CSpell* spell = creature ? creature->FindSpell(number) : nullptr;
        if (!spell) return 0;
        int value = 0;
        std::string label;
        spell->GetCounter(value, label);
        return value;
    }
    // The count runs on through the whole process, so tests take it before and after a cast and
    // compare the difference.
    static int Draws() { return GetSharedRandomizer()->GetDrawCount(); }
    std::string LastChat() const { return game.ui.chat.empty() ? "" : game.ui.chat.back().text; }
};

TEST_F(FrostvaleUnmakingTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // The columns are number, name, type and target.
    qvtest::ExpectCardIdentities(game.Red(), {{907, "Cruel Greaves", 2, 1},
                                              {908, "Devolution", 2, 8},
                                              {909, "Ergotism", 4, 1},
                                              {910, "Gyre", 2, 12},
                                              {911, "Hollow Jester", 2, 4},
                                              {912, "Instability", 2, 128},
                                              {913, "Maelstrom", 4, 64},
                                              {914, "Magnetic Accrual", 2, 1},
                                              {915, "Ort", 2, 4},
                                              {916, "Runts", 4, 64},
                                              {917, "Rust", 4, 64}});
    // Being unregistered does not keep a helper off the board: the Magnetic Accrual test finds
    // 4335 on recruits.
    for (int helper : {4332, 4333, 4336}) EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
    for (int helper : {4334, 4335}) EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
    EXPECT_EQ(SpellRef(CreateSpell(913, game.Red()))->GetHelperId(), 4102);
    // The same helper that the Runts test finds on each recruit coming out of the town.
    EXPECT_EQ(SpellRef(CreateSpell(916, game.Red()))->GetHelperId(), 4336);
}

// The layer-only cards Ergotism and Rust are rows of the table of the
// composed cards in the Nature test.

// ------------------------------------------------------------ Cruel Greaves

TEST_F(FrostvaleUnmakingTest, CruelGreavesDealsTheArmourAlterationsIncluded) {
    QVCreature* armoured = Recruit(game.Red(), 3, 3);
    // Carapace makes the current armour differ from the recruit's own, so damage worked out from
    // the unaltered value would be one point short and fail below.
    ASSERT_TRUE(game.CastOn(293, game.Red(), armoured)) << "Carapace, +1 armour";
    const int armour = armoured->GetArmor(), hp = armoured->GetHitPoints();
    // Armour above zero makes the loss visible, and hit points above the armour let the recruit
    // survive it, so the subtraction below is exact.
    ASSERT_GT(armour, 0);
    ASSERT_GT(hp, armour);
    ASSERT_TRUE(game.CastOn(907, game.Blue(), armoured));
    EXPECT_EQ(armoured->GetHitPoints(), hp - armour);

    QVCreature* bare = Recruit(game.Red(), 4, 4);
    ASSERT_TRUE(game.CastOn(49, game.Red(), bare)) << "Armor to Meat, -3 armour";
    // With no armour the cast must still succeed and take nothing.
    ASSERT_EQ(bare->GetArmor(), 0);
    const int full = bare->GetHitPoints();
    ASSERT_TRUE(game.CastOn(907, game.Blue(), bare));
    EXPECT_EQ(bare->GetHitPoints(), full);
}

// ------------------------------------------------------------ Devolution

TEST_F(FrostvaleUnmakingTest, DevolutionTurnsTheCastersOwnMonstersIntoNeutralWeakRecruits) {
    // Eight undead warriors of the caster's own, four of them gone.
    ASSERT_TRUE(game.CastOn(15, game.Red(), game.At(5, 5)));
    CGroup* trolls = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(trolls);
    std::vector<QVCreature*> monsters = trolls->Walk();
    ASSERT_EQ(monsters.size(), 8u);
    // The walk was copied before any kick, so these indexes keep meaning the original eight while
    // members go. Gaps are left on purpose between the survivors at 0, 2, 5 and 7.
    for (int i : {1, 3, 4, 6}) monsters[i]->Kick(nullptr, nullptr, 4);
    const int living = trolls->CountLiving();
    ASSERT_EQ(living, 4);

    // Predict each recruit's class from the randomizer's state.
    QVRandomizer probe(GetSharedRandomizer()->GetState());
    // The probe copies the state just before the cast; anything drawn between the two would put
    // the prediction out of step.
    const int before = Draws();
    ASSERT_TRUE(game.CastOn(908, game.Red(), trolls));
    EXPECT_EQ(Draws() - before, living) << "one class draw per recruit";
    CGroup* made = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetController(), game.Neutral());
    std::vector<QVCreature*> recruits = made->Walk();
    ASSERT_EQ(recruits.size(), 4u);
    for (QVCreature* r : recruits) {
        // One probe draw per recruit, in walk order, mirrors the cast. A value of 69 predicts kind
        // 1, a value of 70 kind 2.
        const bool swordsman = probe.Draw(99, "probe") % 100 < 70;
        EXPECT_FALSE(r->IsMonster());
        EXPECT_EQ(r->GetHouseBit(), kUnmaking);
        EXPECT_EQ(r->GetKind(), swordsman ? 1 : 2);
        CSpell* devolved = r->FindSpell(4332);
        ASSERT_TRUE(devolved);
        // AlterLevel changes the number in place, so a starting level of 3 must come back as 2.
        int level = 3;
        devolved->AlterLevel(&level);
        EXPECT_EQ(level, 2) << "level -1";
        EXPECT_TRUE(r->FindSpell(4259)) << "computer control";
    }
    // The first cast left recruits on the square, so the same card now finds no monsters to turn.
    EXPECT_FALSE(game.CastOn(908, game.Red(), made)) << "monster groups only";
}

// ------------------------------------------------------------ Gyre

TEST_F(FrostvaleUnmakingTest, GyreCastsItsCostOfChaosFeaturesOnNonNovices) {
    // Each Chaos Feature casts Carapace, its pool's only card.
    qvtest::PoolCatalogueScope pools(&PoolCards);
    // One archer and two novices: the archer is the only member that can be picked, which makes
    // the outcome certain without arranging any draw.
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 1);
    QVCreature* archer = group->GetFirstCreature();
    ASSERT_TRUE(Novice(group));
    ASSERT_TRUE(Novice(group));
    SpellRef gyre(CreateSpell(910, game.Red()));
    CSpellCost cost;
    // The second value sets how many features are cast: 2 here, and 3 for the revolved spell
    // further down.
    cost.Set(7, 2, 0);
    gyre->SetCost(cost);
    gyre->SetGroup(group);
    ASSERT_TRUE(game.Cast(gyre.get()));
    EXPECT_EQ(Counter(archer, 4199), 2) << "both draws pick the archer";
    EXPECT_TRUE(archer->FindSpell(kCarapace));
    for (QVCreature* c : group->Walk()) {
        if (c != archer) {
            EXPECT_FALSE(c->FindSpell(kCarapace)) << "a novice";
        }
    }

    // With no non-novice left to draw, the loop stops without a draw.
    CGroup* novices = CreateGroupOnSquare(game.Red(), game.At(6, 6));
    QVCreature* lone = Novice(novices);
    ASSERT_TRUE(lone);
    SpellRef idle(CreateSpell(910, game.Red()));
    idle->SetCost(cost);
    // Setting the creature and calling Execute directly runs the effect itself on a lone novice.
    // The cost still asks for two features, so an unchanged draw count shows that the loop stopped
    // at once.
    static_cast<QVCreatureSpell*>(idle.get())->SetCreature(lone);
    const int before = Draws();
    idle->Execute();
    EXPECT_EQ(Draws(), before);
    EXPECT_EQ(Counter(lone, 4199), 0);

    // A revolved cost makes more draws.
    CGroup* pair = game.Group(game.Red(), 8, 8, 2);
    SpellRef revolved(CreateSpell(910, game.Red()));
    cost.Set(7, 3, 0);
    revolved->SetCost(cost);
    revolved->SetGroup(pair);
    ASSERT_TRUE(game.Cast(revolved.get()));
    int features = 0;
    // The three features may fall 3 and 0 or 2 and 1 on the two recruits, so only their sum is
    // certain.
    for (QVCreature* c : pair->Walk()) features += Counter(c, 4199);
    EXPECT_EQ(features, 3);
}

// ------------------------------------------------------------ Hollow Jester

TEST_F(FrostvaleUnmakingTest, HollowJesterJoinsFeedsChaosThenLeavesAndTheGroupOpensAgain) {
    // Each Chaos Feature casts Carapace, its pool's only card.
    qvtest::PoolCatalogueScope pools(&PoolCards);
    EXPECT_FALSE(game.CastOn(911, game.Red(), game.Group(game.Red(), 2, 2, 8))) << "a full group";
    // Three fighters and a novice, who counts for nothing and gets nothing.
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    QVCreature* novice = Novice(group);
    ASSERT_TRUE(novice);
    ASSERT_TRUE(game.CastOn(911, game.Red(), group));
    // Two swordsmen, an archer, the novice and then the jester make five. He joins last, hence
    // back(). This copy is kept for the whole test, because the group's own walk will lose him.
    std::vector<QVCreature*> members = group->Walk();
    ASSERT_EQ(members.size(), 5u);
    QVCreature* jester = members.back();
    EXPECT_EQ(jester->GetHouseBit(), kUnmaking);
    EXPECT_EQ(jester->GetKind(), 1);
    CSpell* helper = jester->FindSpell(4333);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetRemainingTurns(), 3);
    EXPECT_FALSE(GroupCanTakeRecruit(group)) << "no recruit joins while it lives";
    // Five members would leave room below the full eight, so this refusal comes from the jester
    // and not from the size.
    EXPECT_FALSE(AddRecruitToGroupIfRoom(group, 1, 0x1000));

    for (int turn = 1; turn <= 3; ++turn) {
        game.RunTurn();
        int features = 0;
        for (QVCreature* c : members) {
            if (c == jester) continue;
            features += Counter(c, 4199);
            // Ties the two signs together: a member has Carapace exactly when its feature counter
            // is above zero.
            EXPECT_EQ(c->FindSpell(kCarapace) != nullptr, Counter(c, 4199) > 0) << "turn " << turn;
        }
        // One feature a turn, spread over the three fighters, gives totals of 1, 2 and 3.
        EXPECT_EQ(features, turn) << "turn " << turn;
        EXPECT_EQ(Counter(novice, 4199), 0);
        // By the third turn the jester has left the group, so he is questioned only on the first
        // two.
        if (turn < 3) {
            EXPECT_FALSE(jester->FindSpell(kCarapace));
        }
    }
    // Compares addresses only; the departed jester is not read through.
    for (QVCreature* c : group->Walk()) EXPECT_NE(c, jester);
    // The two swordsmen and the archer; the novice is still there but is left out of this count.
    EXPECT_EQ(group->CountLiving(), 3);
    EXPECT_TRUE(GroupCanTakeRecruit(group));
    EXPECT_TRUE(AddRecruitToGroupIfRoom(group, 1, 0x1000));
}

// ------------------------------------------------------------ Instability

TEST_F(FrostvaleUnmakingTest, InstabilityReplacesEveryGroupNotLedByARecruit) {
    CGroup* recruits = game.Group(game.Red(), 2, 2, 2);
    ASSERT_TRUE(Trolls(game.Blue(), 6, 6));
    CGroup* novices = CreateGroupOnSquare(game.Red(), game.At(8, 3));
    // A group led by a novice is replaced as well, although novices are made as recruits.
    ASSERT_TRUE(Novice(novices));
    // The kicked squares in board order, with their controllers.
    struct Kicked {
        int x, y;
        // Row 3 comes before row 6, so (8,3) is first despite its larger x. The index into this
        // array must match the order of the draws in starts.
        CPlayer* controller;
    } kicked[] = {{8, 3, game.Red()}, {6, 6, game.Blue()}};

    // Each square's summoning is the card at its drawn start, one shared
    // draw per square: Legion of the Dead (eight) at 0, Trolls (three) at 1.
    // The first square's start is set, the second's read ahead. The second
    // time the monsters of the first cast are swept in turn.
    {
        qvtest::PoolCatalogueScope pools(&PoolCards);
        ASSERT_EQ(GetPackedPool(16, 1, 4095), (CardPool{15, 60}));
        for (unsigned start : {0u, 1u}) {
            qvtest::NextDrawIs(2, start);
            // Copied after NextDrawIs has arranged the randomizer and before the cast uses it; an
            // earlier copy would predict from the old state.
            QVRandomizer probe(GetSharedRandomizer()->GetState());
            // A braced list is evaluated left to right, so starts[0] really is the first square's
            // draw.
            const unsigned starts[] = {probe.Draw(1, "probe"), probe.Draw(1, "probe")};
            ASSERT_EQ(starts[0], start);
            const int before = Draws();
            ASSERT_TRUE(game.CastOn(912, game.Red(), game.kernel.GetWorld()));
            // One draw for each of the two kicked squares; the recruits' square is passed over
            // without one.
            EXPECT_EQ(Draws() - before, 2);
            EXPECT_EQ(game.At(2, 2)->GetGroup(), recruits);
            EXPECT_EQ(recruits->CountLiving(), 2);
            for (int i = 0; i < 2; ++i) {
                const Kicked& k = kicked[i];
                CGroup* now = game.At(k.x, k.y)->GetGroup();
                ASSERT_TRUE(now) << k.x << "," << k.y;
                EXPECT_EQ(now->GetController(), k.controller) << k.x << "," << k.y;
                const std::vector<QVCreature*> made = now->Walk();
                EXPECT_EQ(made.size(), starts[i] == 0 ? 8u : 3u) << k.x << "," << k.y;
                for (QVCreature* creature : made) EXPECT_TRUE(creature->IsMonster());
            }
        }
    }

    // With nothing to cast the groups are kicked all the same, and the
    // squares stay empty.
    qvtest::PoolCatalogueScope none(&NoCards);
    ASSERT_TRUE(game.CastOn(912, game.Red(), game.kernel.GetWorld()));
    EXPECT_EQ(game.At(2, 2)->GetGroup(), recruits);
    for (const Kicked& k : kicked) EXPECT_FALSE(game.At(k.x, k.y)->GetGroup()) << k.x << "," << k.y;
}

// ------------------------------------------------------------ Maelstrom

TEST_F(FrostvaleUnmakingTest, MaelstromTakesTheStructureAfterThreeTurnsAndLeavesVoid) {
    CSquare* enemy = Town(2, 2, game.Blue());
    // Red may not cast it on Blue's town, whereas Runts is accepted on an enemy's.
    EXPECT_FALSE(game.CastOn(913, game.Red(), static_cast<CSpellTarget*>(enemy)));
    CSquare* town = Town(4, 4, game.Red());
    CSquare* quorvel = Town(6, 6, game.Red());
    // Cast on a Quorvel the spell is accepted, so the check at the end concerns its effect and not
    // its targeting.
    quorvel->SetStructureKind(1);
    ASSERT_TRUE(game.CastOn(913, game.Red(), static_cast<CSpellTarget*>(town)));
    ASSERT_TRUE(game.CastOn(913, game.Red(), static_cast<CSpellTarget*>(quorvel)));
    // Two turns must leave structure and terrain alone; the third does the work.
    game.RunTurn();
    game.RunTurn();
    EXPECT_TRUE(town->HasStructure());
    EXPECT_NE(town->GetTerrainKind(), 6);
    game.RunTurn();
    EXPECT_FALSE(town->HasStructure());
    EXPECT_EQ(town->GetTerrainKind(), 6);
    EXPECT_TRUE(quorvel->HasStructure()) << "a Quorvel stays";
}

// ------------------------------------------------------------ Magnetic Accrual

TEST_F(FrostvaleUnmakingTest, MagneticAccrualDrawsTheMatesArmourToTheTarget) {
    // Four roles: c[0] is the target, c[1] has one extra armour, c[2] is stripped to none and c[3]
    // stays plain.
    CGroup* group = game.Group(game.Red(), 4, 4, 4);
    std::vector<QVCreature*> c = group->Walk();
    ASSERT_TRUE(game.CastOn(293, game.Red(), c[1]));
    ASSERT_TRUE(game.CastOn(49, game.Red(), c[2]));
    ASSERT_EQ(c[2]->GetArmor(), 0);
    // Read before the cast, which brings the mates' armour to zero.
    const int a1 = c[1]->GetArmor(), a3 = c[3]->GetArmor(), own = c[0]->GetArmor();
    ASSERT_TRUE(game.CastOn(914, game.Red(), c[0]));
    // The target gains just what the mates lose. If plain armour were 3, that would be 3 + 4 + 3 =
    // 10.
    EXPECT_EQ(c[0]->GetArmor(), own + a1 + a3);
    EXPECT_EQ(c[1]->GetArmor(), 0);
    EXPECT_EQ(c[3]->GetArmor(), 0);
    EXPECT_FALSE(c[2]->FindSpell(4335)) << "no armour, no helper";
    EXPECT_TRUE(c[1]->FindSpell(4335));

    QVCreature* lone = Recruit(game.Red(), 7, 7);
    const int alone = lone->GetArmor();
    ASSERT_TRUE(game.CastOn(914, game.Red(), lone));
    // The target gets its helper even with nothing to collect, unlike a mate without armour, who
    // gets none.
    EXPECT_TRUE(lone->FindSpell(4335)) << "a helper of amount 0";
    EXPECT_EQ(lone->GetArmor(), alone);
}

// ------------------------------------------------------------ Ort

TEST_F(FrostvaleUnmakingTest, OrtConsumesOrBestowsByItsDrawAndTellsTheCount) {
    // One forced draw with the group before and after. The living figure leaves novices out: in
    // the first row the only swordsman is eaten and it falls to 0 while two novices remain. The
    // two rows for draw 3 show that a full group of eight gains nobody, and that the message says
    // "recruit" for 1 but "recruits" for 0.
    struct Case {
        unsigned draw;
        int swordsmen, novices;
        int living;
        const char* text;
    } cases[] = {
        {0, 1, 2, 0, "A ravenous Ort consumes 1 recruit."},
        {1, 3, 0, 2, "A hungry Ort ingests 1 recruit."},
        {2, 2, 0, 4, "A generous Ort bestows 2 recruits!"},
        {3, 8, 0, 8, "A beneficient Ort adds 0 recruits!"},
        {3, 1, 0, 2, "A beneficient Ort adds 1 recruit."},
    };
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CGroup* group = game.Group(game.Red(), x, 4, c.swordsmen);
        for (int i = 0; i < c.novices; ++i) ASSERT_TRUE(Novice(group));
        // A new column for each case, 2 to 6, keeps the groups apart.
        x += 1;
        // Arranged after the group is complete and right before the cast, so that nothing in the
        // setup can use up the chosen value.
        qvtest::NextDrawIs(4, c.draw);
        ASSERT_TRUE(game.CastOn(915, game.Red(), group));
        EXPECT_EQ(group->CountLiving(), c.living);
        EXPECT_EQ(group->CountLivingCreatures(), c.living + c.novices) << "novices are not eaten";
        EXPECT_EQ(LastChat(), c.text);
    }
}

// ------------------------------------------------------------ Runts

TEST_F(FrostvaleUnmakingTest, RuntsComeOutOfATownForFourTurnsInsteadOfNovices) {
    CSquare* quorvel = Town(2, 2, game.Red());
    quorvel->SetStructureKind(1);
    CSquare* neutral = Town(4, 2, game.Neutral());
    // Three refusals for three reasons: a Quorvel, a neutral town and a square with no structure.
    EXPECT_FALSE(game.CastOn(916, game.Red(), static_cast<CSpellTarget*>(quorvel)));
    EXPECT_FALSE(game.CastOn(916, game.Red(), static_cast<CSpellTarget*>(neutral)));
    EXPECT_FALSE(game.CastOn(916, game.Red(), static_cast<CSpellTarget*>(game.At(8, 2))));

    CSquare* town = Town(6, 6, game.Blue());
    CSpell* runts = game.CastOn(916, game.Red(), static_cast<CSpellTarget*>(town));
    ASSERT_TRUE(runts);
    EXPECT_EQ(runts->OnStructureAddNovice(), 4) << "no novices meanwhile";
    // Group spells on the town's square are refused with its name.
    SpellRef group(CreateSpell(908, game.Red()));
    ReasonList reasons;
    // Devolution targets a group and gets 4 with one reason added; Cruel Greaves targets a single
    // creature and gets 5, with no reason list passed.
    EXPECT_EQ(runts->OnAllowEnchant(group.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Runts");
    SpellRef single(CreateSpell(907, game.Red()));
    EXPECT_EQ(runts->OnAllowEnchant(single.get(), nullptr), 5);

    int before = 0;
    for (int turn = 1; turn <= 4; ++turn) {
        game.RunTurn();
        std::vector<QVCreature*> now = qvtest::Creatures(game, 6, 6);
        // Each turn must bring one or two runts, so four turns end with between 4 and 8.
        EXPECT_GT(static_cast<int>(now.size()), before) << "turn " << turn;
        EXPECT_LE(static_cast<int>(now.size()), before + 2) << "turn " << turn;
        for (QVCreature* c : now) {
            EXPECT_EQ(c->GetKind(), 1);
            EXPECT_TRUE(c->FindSpell(4336)) << "each runt carries its helper";
        }
        before = static_cast<int>(now.size());
        // The runts belong to the town's owner, Blue, though Red cast the spell.
        ASSERT_EQ(game.At(6, 6)->GetGroup()->GetController(), game.Blue());
    }
    EXPECT_LE(before, 8);
    // Asks the square instead of the earlier pointer, since the spell has ended by now.
    EXPECT_FALSE(town->FindSpell(916)) << "ended after the fourth turn";
    game.RunTurn();
    // A fifth turn adds nobody, so the runts stop together with the spell.
    EXPECT_EQ(static_cast<int>(qvtest::Creatures(game, 6, 6).size()), before);
}

} // namespace
