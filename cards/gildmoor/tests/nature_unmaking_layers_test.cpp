// The Nature and Unmaking layers with stand-in spells outside the set's
// numbers: the drawn recruit, recruits copied from a group's soldiers and
// the lowering afterwards, the pick of a pending spell with its persistent
// id, and the region-size requirement.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/gildmoor/nature_unmaking_layers.h"
#include "foundation/tests/test_log.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kStandIn = 9631;
constexpr int kNature = 512;
constexpr int kUnmaking = 256;

// The values of the shared draws over n (0..n-1) in a level-7 trace, in order.
std::vector<int> DrawsOver(const std::string& trace, int n) {
    // The search text holds the highest value of the draw, not the count: n = 100 looks for " of
    // 99 (SRandom)".
    std::vector<int> values;
    const std::string over = " of " + std::to_string(n - 1) + " (SRandom)";
    // Each hit starts at the space behind the drawn value. The backward search from there finds
    // the space in front of it, and stoi stops at the first non-digit, so "37 of 99 (SRandom)"
    // yields 37.
    for (std::size_t at = trace.find(over); at != std::string::npos; at = trace.find(over, at + 1))
        values.push_back(std::stoi(trace.substr(trace.rfind(' ', at - 1) + 1)));
    return values;
}

// A null group gives an empty list, so a size check fails cleanly instead of crashing. The list is
// returned by value and does not follow later changes to the group.
std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

class SDrawnRecruit
    : public TAddRandomRecruit<kNature, 0, 50, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TAddRandomRecruit::TAddRandomRecruit;
    int GetNumber() const override { return kStandIn; }
    // Only the owner is handed to the new object. That is enough here because the class adds no
    // state; SCopies and SNoPairs have to pass on their record as well.
    SDrawnRecruit* NewInstance() const override { return new SDrawnRecruit(GetOwner()); }
};

TEST(GildmoorDrawnRecruit, ANatureSwordsmanBelowFiftyAnArcherFromFiftyAndNoHouseDrawn) {
    qvtest::Headless headless;
    CardGame g;
    int swordsmen = 0, archers = 0;
    // Every round uses a fresh group on its own square, so a recruit from an earlier round cannot
    // disturb the count of two, while the one game carries on through all six.
    for (int x = 2; x < 8; ++x) {
        SCOPED_TRACE(x);
        CGroup* group = g.Group(g.Red(), x, 3, 1);
        std::string trace;
        {
            // The capture covers the cast alone, and the text is copied out before the capture
            // ends, so draws made while setting up the group are not counted.
            qvtest::LogCapture log(7);
            auto* spell = new SDrawnRecruit(g.Red());
            spell->SetGroup(group);
            ASSERT_TRUE(g.Cast(spell));
            trace = log.Text();
        }
        EXPECT_TRUE(DrawsOver(trace, 12).empty()) << trace;
        const std::vector<int> draws = DrawsOver(trace, 100);
        ASSERT_EQ(draws.size(), 1u) << trace;
        const std::vector<QVCreature*> now = Creatures(group);
        ASSERT_EQ(now.size(), 2u);
        QVCreature* recruit = now.back();
        EXPECT_EQ(recruit->GetHouseBit(), kNature);
        // 0x3000 is 0x1000 and 0x2000 together, the swordsman and archer bits; the mask drops all
        // other class bits before the comparison.
        const int kind = ClassBitsOf(recruit) & 0x3000;
        EXPECT_EQ(kind, draws[0] < 50 ? 0x1000 : 0x2000) << draws[0];
        (kind == 0x1000 ? swordsmen : archers) += 1;
    }
    // Only the sum is checked, because how the six recruits split into kinds depends on the draws.
    EXPECT_EQ(swordsmen + archers, 6);
}

// Copies the Unmaking soldiers of its group and lowers them to 5 hit
// points once the copies are made, as the card does.
using SCopyBase = TAddRecruitVec<TAppliesToGroup<TMinionHouse<kUnmaking, 12288>, TLowerCurHpTo<5>,
                                                 ESpell<CInfectiousCreatureSpell, 2, 4>>>;
// The same filter stands twice: in the counting layer for the soldiers to copy, and inside
// SCopyBase for the creatures to lower. 12288 is 0x3000, so swordsmen and archers both pass,
// provided they are of the Unmaking house.
class SCopies : public TCountMinionsVec<TMinionHouse<kUnmaking, 12288>, SCopyBase> {
public:
    using TCountMinionsVec::TCountMinionsVec;
    int GetNumber() const override { return kStandIn + 1; }
    // The group's copy executes: it reports into the same record.
    SCopies* NewInstance() const override {
        auto* copy = new SCopies(GetOwner());
        // The pointer is shared, not the vector's contents. What the executing copy records is
        // therefore visible through the spell the test created; without this line the test would
        // read an empty record.
        copy->reported = reported;
        return copy;
    }
    // The new recruits are already in the group at this point, so one ApplyToGroup reaches the
    // originals and their copies alike.
    void OnRecruitsMade(int count) override {
        reported->push_back(count);
        this->ApplyToGroup();
    }
    std::shared_ptr<std::vector<int>> reported = std::make_shared<std::vector<int>>();
};

// No pairs at all.
class SNoPairs : public SCopyBase {
public:
    using SCopyBase::SCopyBase;
    int GetNumber() const override { return kStandIn + 2; }
    SNoPairs* NewInstance() const override {
        auto* copy = new SNoPairs(GetOwner());
        copy->reported = reported;
        return copy;
    }
    // The list is returned by reference, so it has to be a member that outlives the call. Nothing
    // fills it, which is the case under test.
    const RecruitPairs& GetRecruitPairs() override { return none; }
    void OnRecruitsMade(int count) override { reported->push_back(count); }
    RecruitPairs none;
    std::shared_ptr<std::vector<int>> reported = std::make_shared<std::vector<int>>();
};

TEST(GildmoorCopiedRecruits, WithNoPairsNothingIsMadeAndZeroIsReported) {
    qvtest::Headless headless;
    CardGame g;
    CGroup* group = g.Group(g.Red(), 4, 4, 1, 0, kUnmaking);
    auto* spell = new SNoPairs(g.Red());
    spell->SetGroup(group);
    // The test reads the spell's record after the cast, so it keeps its own reference to the
    // spell.
    SpellRef hold(spell);
    ASSERT_TRUE(g.Cast(spell));
    // One entry of zero, not an empty record: the callback runs once even when no recruit is made.
    EXPECT_EQ(*spell->reported, std::vector<int>{0});
    EXPECT_EQ(Creatures(group).size(), 1u);
}

TEST(GildmoorCopiedRecruits, EachPassingSoldierIsCopiedOnceThenThoseOfTheHouseKeepAtMostFive) {
    qvtest::Headless headless;
    CardGame g;
    // An Unmaking archer, a swordsman of house 1 and an Unmaking swordsman.
    CGroup* group = g.Group(g.Red(), 4, 4, 0, 1, kUnmaking);
    // New recruits join at the back. The group's order is then 0 the Unmaking archer, 1 the
    // house-1 swordsman, 2 the Unmaking swordsman, and the indexes checked below depend on it.
    MakeRecruitForGroup(group, group->GetSquare(), 1, 0x1000, 1);
    MakeRecruitForGroup(group, group->GetSquare(), kUnmaking, 0x1000, 2);
    for (QVCreature* c : Creatures(group)) {
        // The maximum is raised before the hit points are set. Starting from 8, above the limit of
        // 5, makes the lowering visible.
        c->SetMaxHitPoints(9);
        c->SetHitPoints(8);
    }
    auto* spell = new SCopies(g.Red());
    spell->SetGroup(group);
    SpellRef hold(spell);
    ASSERT_TRUE(g.Cast(spell));
    // Counted before any copy: two copies, in group order.
    EXPECT_EQ(*spell->reported, std::vector<int>{2});
    const std::vector<QVCreature*> now = Creatures(group);
    // Three originals and two copies. The copies follow at the back in the order of their sources:
    // 3 comes from the archer at 0, and 4 from the swordsman at 2.
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[3]->GetHouseBit(), kUnmaking);
    EXPECT_EQ(ClassBitsOf(now[3]) & 0x3000, 0x2000);
    EXPECT_EQ(now[4]->GetHouseBit(), kUnmaking);
    EXPECT_EQ(ClassBitsOf(now[4]) & 0x3000, 0x1000);
    // Lowered only when above 5; the house-1 swordsman keeps its 8.
    for (QVCreature* c : now) {
        SCOPED_TRACE(c->GetHouseBit());
        if (c->GetHouseBit() == kUnmaking)
            EXPECT_LE(c->GetHitPoints(), 5);
        else
            EXPECT_EQ(c->GetHitPoints(), 8);
    }
    // The originals began at 8, so they end at exactly 5; for the copies the loop only asks for at
    // most 5.
    EXPECT_EQ(now[0]->GetHitPoints(), 5);
    EXPECT_EQ(now[2]->GetHitPoints(), 5);
}

// --- The pick.

using SPickBase = TSquander<TCmpAnd<TCmpState<2>, TCmpOr<SCmpPersistentEq, SCmpEqMotherIndex>>,
                            ESpell<CSpell, 3, 128>, 5, 4>;
// The condition given to TSquander needs state 2 together with either of two ways to know the
// pick: by persistent id, or by the index of the mother spell.
class SPicker : public TPickSpellOrder<SPickBase> {
public:
    using TPickSpellOrder::TPickSpellOrder;
    int GetNumber() const override { return kStandIn + 3; }
    CSpell* Picked() const { return pickedSpell.get(); }
};

// A pending world spell, as an order entered this turn.
class SPending : public ESpell<CSpell, 3, 128> {
public:
    // Stackable, since the tests let several spells of this one number wait on the same world
    // target.
    explicit SPending(CPlayer* owner) : ESpell(owner) { SetStackable(true); }
    int GetNumber() const override { return kStandIn + 4; }
};

// Members are destroyed in reverse order, so the reference to the picker goes before the game, and
// the game before the headless setup. Keep the declarations in this order.
struct PickGame {
    qvtest::Headless headless;
    CardGame g;
    SPicker* picker = nullptr;
    SpellRef hold;
    PickGame() {
        picker = new SPicker(g.Red());
        hold = SpellRef(picker);
        picker->SetTarget(&g.world);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value, which
        // neither a constructor nor Pending below can do.
        EXPECT_TRUE(g.Cast(picker));
    }
    CSpell* Pending(int side) {
        CSpell* spell = new SPending(side == 0 ? g.Red() : g.Blue());
        spell->SetTarget(&g.world);
        // The spell is entered in the player's list but not cast, so it is still waiting when the
        // picker looks. Side 0 is Red, side 1 is Blue.
        EXPECT_TRUE(g.kernel.Player(side)->AddPotent(spell));
        return spell;
    }
};

TEST(GildmoorPickSpellOrder, OneDrawOverBothListsPlayerOnesFirstAndTheIdTakesThePicksStamp) {
    PickGame p;
    CSpell* red0 = p.Pending(0);
    CSpell* blue0 = p.Pending(1);
    CSpell* blue1 = p.Pending(1);
    // Blue's list comes first and each list keeps its order of entry, so a draw of 0 means blue0,
    // 1 means blue1 and 2 means red0.
    const std::vector<CSpell*> order{blue0, blue1, red0};
    std::set<CSpell*> seen;
    // Each call picks anew from the same three spells. With even draws, twelve equal picks would
    // come up about once in 177147 runs, so the check for more than one spell after the loop can
    // hardly fail by chance.
    for (int round = 0; round < 12; ++round) {
        std::string trace;
        {
            qvtest::LogCapture log(7);
            p.picker->OnPreSpellPhase();
            trace = log.Text();
        }
        const std::vector<int> draws = DrawsOver(trace, 3);
        ASSERT_EQ(draws.size(), 1u) << trace;
        CSpell* picked = p.picker->Picked();
        EXPECT_EQ(picked, order[static_cast<std::size_t>(draws[0])]);
        EXPECT_EQ(p.picker->GetMother(), picked);
        EXPECT_TRUE(p.picker->IsSamePersistentId(picked));
        EXPECT_EQ(p.picker->GetPersistentId().pointer, picked->GetTimeStamp().pointer);
        seen.insert(picked);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(GildmoorPickSpellOrder, WithNothingPendingNothingIsDrawnOrPickedAndTheIdStays) {
    PickGame p;
    CSpell* only = p.Pending(0);
    p.picker->OnPreSpellPhase();
    ASSERT_EQ(p.picker->Picked(), only);
    const SpellTimeStamp id = p.picker->GetPersistentId();
    ASSERT_TRUE(p.g.kernel.Player(0)->CancelPotent(only));
    // The count is taken after the first pick, so only the second call, with both lists empty, is
    // measured. A needless draw there would shift the later results of the shared randomizer.
    const int draws = p.g.context.SharedRandomizer()->GetDrawCount();
    p.picker->OnPreSpellPhase();
    EXPECT_EQ(p.g.context.SharedRandomizer()->GetDrawCount(), draws);
    EXPECT_EQ(p.picker->Picked(), nullptr);
    // The pick is cleared but its id is not, so a spell carrying the earlier stamp can still be
    // recognised.
    EXPECT_EQ(p.picker->GetPersistentId(), id);
    p.picker->ForgetPick();
    EXPECT_EQ(p.picker->GetMother(), nullptr);
}

TEST(GildmoorPickSpellOrder, APickTheGameLetGoIsStillHeldAndComparedWithoutMatchingOthers) {
    PickGame p;
    CSpell* pending = p.Pending(1);
    p.picker->OnPreSpellPhase();
    ASSERT_EQ(p.picker->Picked(), pending);
    // The order is dropped: the game lets go of it, the pick still holds it.
    ASSERT_TRUE(p.g.kernel.Player(1)->CancelPotent(pending));
    EXPECT_GE(pending->RefCount(), 1);
    // Neither numbered: an unnumbered pick matches no spell by index.
    SpellRef other(new SPending(p.g.Red()));
    EXPECT_FALSE(SCmpEqMotherIndex{}(p.picker, other.get()));
    EXPECT_FALSE(SCmpPersistentEq{}(p.picker, other.get()));
    p.picker->ForgetPick();
    // With the pick forgotten there is no mother spell, and the comparison has to answer false for
    // that too.
    EXPECT_FALSE(SCmpEqMotherIndex{}(p.picker, other.get()));
}

TEST(GildmoorPickSpellOrder, ThePickIsRefusedWhenCastAndKnownByTheStampOfItsOrder) {
    PickGame p;
    CSpell* pending = p.Pending(0);
    p.picker->OnPreSpellPhase();
    ASSERT_EQ(p.picker->Picked(), pending);
    // The spell made from the pick's order packet: another object.
    CSpellPacket packet(pending);
    // Make comes before packet.stamp is read below.
    packet.Make();
    SpellRef made(new SPending(p.g.Red()));
    // The new spell starts with a stamp of its own, so the match further down can only come from
    // the stamp taken over from the packet.
    ASSERT_NE(made->GetTimeStamp(), pending->GetTimeStamp());
    made->SetTimeStamp(packet.stamp);
    EXPECT_TRUE(p.picker->IsSamePersistentId(made.get()));
    EXPECT_TRUE(SCmpPersistentEq{}(p.picker, made.get()));
    // A spell of its own stamp is refused when cast, naming the card.
    made->SetTarget(&p.g.world);
    EXPECT_FALSE(p.g.Cast(made.get()));
    SpellRef plain(new SPending(p.g.Red()));
    plain->SetTarget(&p.g.world);
    // The counter-check: same class, number, owner and target, but its own stamp, and the cast
    // goes through. The refusal above therefore rests on the stamp.
    EXPECT_TRUE(p.g.Cast(plain.get()));
}

TEST(GildmoorPersistentId, AFreshIdMatchesNoMadeSpell) {
    qvtest::Headless headless;
    CardGame g;
    SpellRef picker(new SPicker(g.Red()));
    const auto* id = PersistentIdOf(picker.get());
    ASSERT_TRUE(id);
    // A fresh id has pointer 0 while a made spell's stamp has a nonzero one, so it matches neither
    // another spell nor the picker itself.
    EXPECT_EQ(id->GetPersistentId().pointer, 0u);
    SpellRef spell(new SPending(g.Red()));
    SpellTimeStamp sameTime = spell->GetTimeStamp();
    EXPECT_NE(sameTime.pointer, 0u);
    EXPECT_FALSE(id->IsSamePersistentId(spell.get()));
    EXPECT_FALSE(id->IsSamePersistentId(picker.get()));
    // A spell without the persistent id layer yields null, so callers must test the result before
    // using it.
    EXPECT_FALSE(PersistentIdOf(spell.get()));
}

TEST(GildmoorPersistentId, TheIdIsSavedAndTakenBack) {
    qvtest::Headless headless;
    CardGame g;
    SpellRef a(new SPicker(g.Red())), b(new SPicker(g.Red()));
    SpellTimeStamp stamp;
    stamp.pointer = 0x1235;
    // The value is 12884901965, which needs more than 32 bits; a save that cut it to 32 bits would
    // bring back 77.
    stamp.time = (std::int64_t{3} << 32) + 77;
    PersistentIdOf(a.get())->SetPersistentId(stamp);
    CLayerState state;
    a->SaveLayerState(state);
    CLayerState read;
    // The state goes through its text form and is parsed again, so writing and reading are both
    // exercised before the second picker takes it.
    ASSERT_TRUE(CLayerState::Read(state.Text(), read));
    b->RestoreLayerState(read);
    EXPECT_EQ(PersistentIdOf(b.get())->GetPersistentId().pointer, stamp.pointer);
    EXPECT_EQ(PersistentIdOf(b.get())->GetPersistentId().time, stamp.time);
}

// --- Region size.

TEST(GildmoorRegionAtLeast, TheStartSquareCountsAndTwoLinkedSquaresOfItsTerrainAreEnough) {
    qvtest::Headless headless;
    CardGame g;
    using Check = TCheckRegionAtLeastN<32, 74, 3>;
    auto pave = [&](int x, int y) { AddTerrainToSquare(g.At(x, y), 2, nullptr, false, true); };
    pave(5, 5);
    pave(5, 6);
    // Two squares, the start included, are one short of the required three.
    EXPECT_FALSE(Check{}(nullptr, g.At(5, 5)));
    pave(5, 7);
    EXPECT_TRUE(Check{}(nullptr, g.At(5, 5)));
    // From the far end, 5,5 is reached only by way of 5,6, so squares linked through others count
    // as well as direct neighbours.
    EXPECT_TRUE(Check{}(nullptr, g.At(5, 7)));
    // No square: passes.
    EXPECT_TRUE(Check{}(nullptr, nullptr));
    // A target that is not a square, here the world, passes just as null does.
    EXPECT_TRUE(Check{}(nullptr, &g.world));
}

} // namespace
