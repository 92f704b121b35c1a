// The relation layers over the two relation cards (Alabaster Guardian and
// Tindelhunden) and small compositions, in a real game: creating, keeping
// and breaking a relation, its art, hunting the partner, and the smaller
// layers of the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/duskmere/relation_layers.h"
#include "cards/duskmere/tests/relation_support.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Casts the relation cards in a headless game and checks how the two groups they tie together
// affect each other. Hounds and Guardian cast a card and return the new monster group, which
// carries the front relation (4209 or 4207), while the target's creatures carry the back one (4210
// or 4208). The tests then kill, merge or move a side, or expire single copies, and read the
// outcome from the partners, the spells left on the creatures and the log. A log capture has to be
// opened before the step whose lines it counts. The last tests turn to the reentry guard and the
// smaller layers.
struct RelationTest : ::testing::Test {
    Headless headless;
    CardGame game;

    // Tindelhunden of red on the group; the hound group.
    CGroup* Hounds(CGroup* hunted) {
        if (!game.CastOn(536, game.Red(), hunted)) return nullptr;
        // Several packs can be on the board at once, as in the test with two hunted groups, so the
        // right one is known by its partner and not by the spell number alone.
        for (CGroup* pack : GroupsWith(game, 4209))
            if (Relations(pack, 4209)[0]->GetPartner() == hunted) return pack;
        return nullptr;
    }
    // Alabaster Guardian of red on its group; the guardian's group.
    CGroup* Guardian(CGroup* ward) {
        if (!game.CastOn(537, game.Red(), ward)) return nullptr;
        for (CGroup* guard : GroupsWith(game, 4207))
            if (Relations(guard, 4207)[0]->GetPartner() == ward) return guard;
        return nullptr;
    }
    // Ends the creatures one at a time without a battle, so each relation copy but the last ends
    // while a mate is still there.
    static void KillAll(CGroup* group) {
        for (QVCreature* c : group->Walk()) c->Kick(nullptr, nullptr, 3);
    }
    static BCustomTargetAlgorithm* AlgorithmOf(CGroup* group, int number) {
        QVCreature* first = group->GetFirstCreature();
        BCustomTargetAlgorithm* algorithm = nullptr;
        // The spell hands its algorithm out through the pointer, which stays null if it has none.
        // The group's first creature must carry the spell of this number.
        first->FindSpell(number)->AlterTargetAlgorithm(first, &algorithm);
        return algorithm;
    }
};

TEST_F(RelationTest, ACardBindsANewMonsterGroupToTheTargetGroupAndEndsAtOnce) {
    CGroup* ward = game.Group(game.Red(), 5, 5, 2);
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 3);
    CSpell* guardian = game.CastOn(537, game.Red(), ward);
    CSpell* hounds = game.CastOn(536, game.Red(), hunted);
    ASSERT_TRUE(guardian && hounds);
    // The card is over once the groups are tied; from here on only the helpers on the creatures
    // hold the relation.
    EXPECT_TRUE(guardian->HasEnded());
    EXPECT_TRUE(hounds->HasEnded());
    // Each row gives the target, the number on the monsters, the number on the target's creatures
    // and the expected monsters: one guardian, two hounds.
    struct Case {
        CGroup* target;
        int front, back, monsters;
    } cases[] = {{ward, 4207, 4208, 1}, {hunted, 4209, 4210, 2}};
    for (const Case& c : cases) {
        std::vector<CGroup*> made = GroupsWith(game, c.front);
        ASSERT_EQ(made.size(), 1u) << c.front;
        EXPECT_EQ(made[0]->CountLiving(), c.monsters);
        EXPECT_TRUE(CardLayers::MinionIs(made[0]->GetFirstCreature(), 4095, 0x4000));
        for (IPactRelation* r : Relations(made[0], c.front)) EXPECT_EQ(r->GetPartner(), c.target);
        std::vector<IPactRelation*> back = Relations(c.target, c.back);
        // The list is as long as the group and no entry may be null, so every creature of the
        // target is marked, not just the first.
        ASSERT_EQ(back.size(), c.target->Walk().size());
        for (IPactRelation* r : back) {
            ASSERT_TRUE(r) << c.back;
            EXPECT_EQ(r->GetPartner(), made[0]);
        }
    }
    // The guardian stands next to its ward; the hounds fly.
    CGroup* guard = GroupsWith(game, 4207)[0];
    // A squared distance of 1 is a square straight beside the ward; a diagonal one would already
    // give 2.
    EXPECT_LE(guard->GetSquare()->DistanceSquaredTo(ward->GetSquare()), 1);
    EXPECT_TRUE(GroupsWith(game, 4209)[0]->GetFirstCreature()->FindSpell(371));
}

TEST_F(RelationTest, WithoutAGroupOrASquareNothingIsBound) {
    // No group on the target square.
    CSpell* card = CreateSpell(536, game.Red());
    // The target is set and the spell executed directly, without CastOn, to reach the card's own
    // handling of an empty square.
    card->SetTarget(game.At(6, 6));
    SpellRef hold(card);
    card->Execute();
    EXPECT_TRUE(GroupsWith(game, 4209).empty());
    // No free square around the ward: every neighbour holds a group.
    CGroup* ward = game.Group(game.Red(), 5, 5, 1);
    // Only the four straight neighbours are filled. The diagonals stay free, so the refusal below
    // shows that they do not serve as a place for the guardian.
    for (CPoint p : {CPoint{4, 5}, CPoint{6, 5}, CPoint{5, 4}, CPoint{5, 6}})
        game.Group(game.Blue(), p.x, p.y, 1);
    EXPECT_FALSE(game.CastOn(537, game.Red(), ward));
    // The refused cast never gets as far as creating a group, so the card is also executed
    // directly; it must still leave no guardian and no mark on the ward.
    SpellRef direct(CreateSpell(537, game.Red()));
    direct->SetTarget(game.At(5, 5));
    direct->Execute();
    EXPECT_TRUE(GroupsWith(game, 4207).empty());
    EXPECT_EQ(ward->GetFirstCreature()->FindSpell(4208), nullptr);
}

TEST_F(RelationTest, AMergedGroupIsFollowedByEveryMonsterCopy) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 2);
    CGroup* absorbing = game.Group(game.Blue(), 8, 9, 1);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    qvtest::LogCapture log(5);
    hunted->MergeInto(absorbing);
    // One line for each of the two hounds, since each copy keeps its own partner and has to be
    // updated.
    EXPECT_EQ(Count(log.Text(), ": Updated Group $"), 2) << log.Text();
    for (IPactRelation* r : Relations(pack, 4209)) EXPECT_EQ(r->GetPartner(), absorbing);
    // The relation holds: every creature of the absorbing group is marked.
    ASSERT_EQ(absorbing->CountLiving(), 3);
    for (IPactRelation* r : Relations(absorbing, 4210)) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->GetPartner(), pack);
    }
    // And it still breaks: the absorbing group's end takes the hounds.
    KillAll(absorbing);
    EXPECT_FALSE(pack->HasLivingCreature());
}

TEST_F(RelationTest, ACreatureOfAnotherRelationMayNotJoin) {
    CGroup* first = game.Group(game.Blue(), 3, 8, 2);
    CGroup* second = game.Group(game.Blue(), 8, 8, 2);
    CGroup* plain = game.Group(game.Blue(), 8, 3, 1);
    ASSERT_TRUE(Hounds(first) && Hounds(second));
    QVCreature* marked = first->GetFirstCreature();
    CSpell* mark = second->GetFirstCreature()->FindSpell(4210);
    // The answer 4 goes with a refused join and 5 with an allowed one, as the JoinAllowed checks
    // show. The creature asked about bears a 4210 too, but one tied to another pack.
    EXPECT_EQ(mark->OnPlanRecruitJoinGroupOf(marked), 4);
    EXPECT_FALSE(second->JoinAllowed(marked));
    EXPECT_EQ(mark->OnPlanRecruitJoinGroupOf(plain->GetFirstCreature()), 5);
    EXPECT_TRUE(second->JoinAllowed(plain->GetFirstCreature()));
    // A mate of the same relation may.
    EXPECT_EQ(mark->OnPlanRecruitJoinGroupOf(second->CreatureAt(1)), 5);
}

TEST_F(RelationTest, TheHuntedGroupsEndKillsEveryHound) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 3);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    // Listed beforehand so that each hound can be checked after its death, whatever the pack then
    // still holds.
    std::vector<QVCreature*> hounds = pack->Walk();
    qvtest::LogCapture log(5);
    KillAll(hunted);
    // Three hunted creatures die but the partner is notified once, and each of the two hounds then
    // logs its own end.
    EXPECT_EQ(Count(log.Text(), ": Commits suicide!"), 2) << log.Text();
    EXPECT_EQ(Count(log.Text(), ": PRNG Group $"), 1);
    for (QVCreature* h : hounds) EXPECT_FALSE(h->IsAlive());
}

TEST_F(RelationTest, TheHoundsEndDispelsTheMarkOnceForTheWholeGroup) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 3);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    qvtest::LogCapture log(5);
    KillAll(pack);
    // The hunted group loses its mark as a whole: one line for three creatures, all of them alive
    // and without 4210 afterwards.
    EXPECT_EQ(Count(log.Text(), ": Dispels."), 1) << log.Text();
    for (QVCreature* c : hunted->Walk()) {
        EXPECT_TRUE(c->IsAlive());
        EXPECT_EQ(c->FindSpell(4210), nullptr);
    }
}

TEST_F(RelationTest, TheWardsEndFreesTheGuardianWithHelper4260First) {
    CGroup* ward = game.Group(game.Red(), 5, 5, 2);
    CGroup* guard = Guardian(ward);
    ASSERT_TRUE(guard);
    qvtest::LogCapture log(5);
    KillAll(ward);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, ": Dispels."), 1) << text;
    // The guardian outlives its ward, unlike the hounds, which die with their prey. It loses 4207
    // and bears helper 4260 instead.
    EXPECT_TRUE(guard->HasLivingCreature());
    EXPECT_TRUE(guard->GetFirstCreature()->FindSpell(4260));
    EXPECT_EQ(guard->GetFirstCreature()->FindSpell(4207), nullptr);
}

TEST_F(RelationTest, WithThePartnerOffTheBoardTheHoundsOnlyDispel) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 2);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    CPlayer* controller = pack->GetController();
    // Taking the pack out of its player's list is what puts it off the board for the relation; its
    // creatures stay alive. The controller is read first because it is needed again to put the
    // pack back.
    controller->RemoveGroup(pack);
    qvtest::LogCapture log(5);
    KillAll(hunted);
    EXPECT_EQ(Count(log.Text(), ": Dispels (Off the board)."), 1) << log.Text();
    EXPECT_EQ(Count(log.Text(), ": Commits suicide!"), 0);
    EXPECT_TRUE(pack->HasLivingCreature());
    EXPECT_EQ(pack->GetFirstCreature()->FindSpell(4209), nullptr);
    controller->AddGroup(pack);
}

TEST_F(RelationTest, AnEndingCopyWithAMateLeftTellsNobody) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 2);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    qvtest::LogCapture log(5);
    // Only one of the two marks ends. The other creature still holds the relation, so nothing is
    // notified and both hounds keep their partner.
    hunted->CreatureAt(1)->FindSpell(4210)->ExpireNow();
    EXPECT_EQ(Count(log.Text(), ": PRNG"), 0) << log.Text();
    EXPECT_EQ(pack->CountLiving(), 2);
    for (IPactRelation* r : Relations(pack, 4209)) EXPECT_EQ(r->GetPartner(), hunted);
}

TEST_F(RelationTest, TheMarkDispelledFirstTellsTheHoundsThenEndsItself) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 2);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    qvtest::LogCapture log(5);
    hunted->GetFirstCreature()->FindSpell(4210)->Expire();
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, ": Commits suicide!"), 2) << text;
    // Compares positions in the log: the notification must stand before the first suicide. If its
    // line were missing, find would return npos, the largest value, and the check would fail as
    // well.
    EXPECT_LT(text.find(": PRNG Nothing => Nothing."), text.find(": Commits suicide!")) << text;
    EXPECT_FALSE(pack->HasLivingCreature());
    for (QVCreature* c : hunted->Walk()) EXPECT_EQ(c->FindSpell(4210), nullptr);
}

TEST_F(RelationTest, AMonsterGroupsRelationWithArtShowsTheMonsterArt) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 1);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    CSpell* front = pack->GetFirstCreature()->FindSpell(4209);
    // The art number becomes part of both paths below, so 536 gives 536.bmp for the tile and
    // 536\536 for the group's bitmap.
    ASSERT_EQ(front->GetArtNumber(), 536);
    std::string tile = "tile", bitmap = "bitmap";
    front->AlterRecruitTile(&tile);
    front->AlterGroupBmpString(&bitmap);
    EXPECT_EQ(tile, "nations\\monsters\\536.bmp");
    EXPECT_EQ(bitmap, "monsters\\536\\536");
    // The recruit side and a relation without an art override keep the texts.
    CSpell* back = hunted->GetFirstCreature()->FindSpell(4210);
    std::string backTile = "tile";
    back->AlterRecruitTile(&backTile);
    EXPECT_EQ(backTile, "tile");
    // An art number of 0 means no override, and the text passed in stays as it was.
    front->SetArtNumber(0);
    std::string plain = "bitmap";
    front->AlterGroupBmpString(&plain);
    EXPECT_EQ(plain, "bitmap");
}

TEST_F(RelationTest, HuntersAimAroundTheGoalOrWhereItIsGoing) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 1);
    CGroup* ward = game.Group(game.Red(), 4, 4, 1);
    CGroup* pack = Hounds(hunted);
    CGroup* guard = Guardian(ward);
    ASSERT_TRUE(pack && guard);
    BCustomTargetAlgorithm* four = AlgorithmOf(pack, 4209);
    BCustomTargetAlgorithm* eight = AlgorithmOf(guard, 4207);
    ASSERT_TRUE(four && eight);
    // Offsets from the goal's square. The hounds accept the goal itself and its straight
    // neighbours, the guardian the diagonals too: {1,1} is false for four and true for eight, and
    // {2,0} is too far for both.
    struct Case {
        CPoint offset;
        bool four, eight;
    } cases[] = {{{0, 0}, true, true},  {{1, 0}, true, true},   {{0, -1}, true, true},
                 {{1, 1}, false, true}, {{-1, 1}, false, true}, {{2, 0}, false, false},
                 {{2, 1}, false, false}};
    auto around = [&](CGroup* goal, CPoint d) {
        CPoint at = goal->GetSquare()->GetPosition();
        return game.At(at.x + d.x, at.y + d.y);
    };
    for (const Case& c : cases) {
        // Prepare has to run before IsTarget, because it fixes the goal that IsTarget measures
        // from.
        four->Prepare(pack);
        eight->Prepare(guard);
        EXPECT_EQ(four->IsTarget(pack, around(hunted, c.offset), nullptr), c.four)
            << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(eight->IsTarget(guard, around(ward, c.offset), nullptr), c.eight)
            << c.offset.x << "," << c.offset.y;
    }
    // Once the goal plans a move, the hunters aim around its destination.
    CompleteGroupMoveTo(hunted, game.At(8, 7));
    four->Prepare(pack);
    // The goal still stands on 8,8 but is bound for 8,7. Square 8,6 is one step from the
    // destination and two from the present place, so it counts; 8,9 is the other way round and
    // does not.
    EXPECT_TRUE(four->IsTarget(pack, game.At(8, 6), nullptr));
    EXPECT_FALSE(four->IsTarget(pack, game.At(8, 9), nullptr));
    // The goal is kept until the next Prepare.
    CGroup* other = game.Group(game.Blue(), 4, 8, 1);
    // The partner is exchanged behind the algorithm's back. The old destination stays valid until
    // Prepare reads the new partner on 4,8, whose neighbour 4,7 then counts.
    for (IPactRelation* r : Relations(pack, 4209)) r->SetPartner(other);
    EXPECT_TRUE(four->IsTarget(pack, game.At(8, 6), nullptr));
    four->Prepare(pack);
    EXPECT_FALSE(four->IsTarget(pack, game.At(8, 6), nullptr));
    EXPECT_TRUE(four->IsTarget(pack, game.At(4, 7), nullptr));
    // Ties the hounds to the hunted group again, so that both sides of the relation agree when the
    // game is torn down.
    for (IPactRelation* r : Relations(pack, 4209)) r->SetPartner(hunted);
}

// A pact that tries to notify itself again while it notifies.
class SReenteringPact
    : public THelper<4990, 0,
                     TSuicidePactRelation<4991, 1, ESpell<CInfectiousCreatureSpell, 4, 4>>> {
public:
    using THelper::THelper;
    // Runs in the middle of a notification and tries to start another on the same spell. It keeps
    // what the inner call returned.
    bool NotifyGroup(CGroup* from, CGroup* to) override {
        inner = NotifyPartner(from, to, false);
        reached = true;
        return false;
    }
    // Reached only if a NotifyPartner call gets past the guard, so answered shows whether the
    // inner one did.
    bool NotifyGroupWith(CGroup*, CGroup*, bool) override {
        answered = true;
        return true;
    }
    // inner starts as true so that a false afterwards can only come from the refused inner call.
    bool reached = false, inner = true, answered = false;
};

TEST_F(RelationTest, TheBusyGuardDropsANotificationThatReentersTheSpell) {
    SReenteringPact pact(game.Red());
    // Null groups will do, as the overrides only pass them on.
    EXPECT_FALSE(pact.Notify(nullptr, nullptr));
    EXPECT_TRUE(pact.reached);
    EXPECT_FALSE(pact.inner);
    EXPECT_FALSE(pact.answered);
    // Outside a notification it answers.
    EXPECT_TRUE(pact.NotifyPartner(nullptr, nullptr, false));
}

TEST_F(RelationTest, TheBattleMotherOutsideABattleCastsNoChild) {
    CGroup* hunted = game.Group(game.Blue(), 8, 8, 1);
    CGroup* pack = Hounds(hunted);
    ASSERT_TRUE(pack);
    CSpell* mother = MakeRestoreOnlySpell(4201, game.Red());
    ASSERT_TRUE(mother);
    SpellRef hold(mother);
    // The mother is put on a hound while no battle is on. It must take hold and have a child list,
    // but an empty one, and neither group may bear 4211.
    ASSERT_TRUE(CastSpellOnCreatureObject(mother, pack->GetFirstCreature(), nullptr, 0));
    ASSERT_TRUE(ChildListOf(mother));
    EXPECT_TRUE(ChildListOf(mother)->Children().empty());
    for (CGroup* group : {hunted, pack})
        for (QVCreature* c : group->Walk()) EXPECT_EQ(c->FindSpell(4211), nullptr);
}

TEST_F(RelationTest, OneObeisancePerGroupAndNoBearerJoins) {
    CGroup* group = game.Group(game.Red(), 5, 5, 3);
    CGroup* other = game.Group(game.Red(), 5, 6, 1);
    ASSERT_TRUE(game.CastOn(540, game.Red(), group->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(540, game.Red(), other->GetFirstCreature()));
    // The card was cast on the first creature, yet the second bears the child, so the rule of one
    // per group can be asked of any mate.
    CSpell* child = group->CreatureAt(1)->FindSpell(4205);
    ASSERT_TRUE(child);
    // Only aimed at the creature, not cast, so that the child can be asked for its answer and its
    // reason directly.
    SpellRef second(CreateSpell(540, game.Red()));
    static_cast<QVCreatureSpell*>(second.get())->SetCreature(group->CreatureAt(1));
    ReasonList reasons;
    // The answer 3 refuses the spell and adds the child's name as the reason; 5, below, raises no
    // objection.
    EXPECT_EQ(child->OnAllowEnchant(second.get(), &reasons), 3);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], child->GetName());
    EXPECT_FALSE(game.CastOn(540, game.Red(), group->CreatureAt(2)));
    // A spell of another number, or on another group, is no rival.
    SpellRef elsewhere(CreateSpell(540, game.Red()));
    static_cast<QVCreatureSpell*>(elsewhere.get())->SetCreature(other->GetFirstCreature());
    EXPECT_EQ(child->OnAllowEnchant(elsewhere.get(), nullptr), 5);
    // The other group's bearer may not join.
    EXPECT_EQ(child->OnPlanRecruitJoinGroupOf(other->GetFirstCreature()), 4);
    CGroup* plain = game.Group(game.Red(), 6, 6, 1);
    EXPECT_EQ(child->OnPlanRecruitJoinGroupOf(plain->GetFirstCreature()), 5);
}

TEST_F(RelationTest, AMoveIntoASquareWithoutSpellsStillMoves) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(538, game.Red(), group));
    // Sets the move; the turn that follows carries it out. The target square bears no spells, and
    // the group has to arrive there as the same object with 538 still on it.
    CompleteGroupMoveTo(group, game.At(5, 6));
    game.RunTurn();
    EXPECT_EQ(game.At(5, 6)->GetGroup(), group);
    EXPECT_TRUE(group->GetFirstCreature()->FindSpell(538));
}

} // namespace
