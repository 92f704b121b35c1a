// The Justice and Life layers on their own, with stand-in cards outside
// the set's numbers, in a real game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_ii/mana_layers.h"
#include "cards/frostvale/justice_life_layers.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/vocabulary.h"
#include "spells/has_secondary.h"
#include "spells/layer_state.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// A plain card of a number and target type that a watcher can be asked about.
class SProbe : public ESpell<QVCreatureSpell, 3, 1> {
public:
    // Two probes can differ in nothing but this number, as 961 and 962 do in the list test, so a
    // different answer there must come from the number.
    explicit SProbe(CPlayer* owner, int number = 961) : ESpell(owner), m_number(number) {}
    int GetNumber() const override { return m_number; }
    std::string GetName() const override { return "Probe"; }

private:
    int m_number;
};

// Besides carrying the list of refused numbers, this card stands in for a world spell in later
// tests, where TCmpTT<3> has to turn it down while accepting SProbe.
class SBanner : public TSquanderId<ESpell<CSpell, 3, 128>> {
public:
    using TSquanderId::TSquanderId;
    int GetNumber() const override { return 960; }
    std::string GetName() const override { return "Banner"; }
};

TEST(JusticeLifeSquanderId, RefusesOnlyListedNumbersAndKeepsTheListInTheRecord) {
    SpellRef banner(new SBanner(nullptr));
    // The typed pointer is a second view of the object that banner holds, so it is good for as
    // long as that reference lives.
    auto* ban = static_cast<SBanner*>(banner.get());
    SpellRef probe(new SProbe(nullptr, 961)), other(new SProbe(nullptr, 962));
    ReasonList reasons;
    // In these tests 5 is the answer that lets a spell through and 4 is the refusal.
    EXPECT_EQ(ban->OnAllowEnchant(probe.get(), &reasons), 5) << "an empty list refuses nothing";
    EXPECT_TRUE(reasons.empty());
    EXPECT_TRUE(ban->NoteNumber(961));
    EXPECT_FALSE(ban->NoteNumber(961)) << "a number enters once";
    EXPECT_EQ(ban->OnAllowEnchant(probe.get(), &reasons), 4);
    // The reason is the name of the refusing card, not of the spell refused, and it is written
    // once for the one refusal so far.
    EXPECT_EQ(reasons, ReasonList{"Banner"});
    EXPECT_EQ(ban->OnAllowEnchant(other.get(), nullptr), 5);

    CLayerState state;
    ban->SaveLayerState(state);
    CLayerState read;
    // The state goes through its text form and back, so the test covers what a stored record can
    // carry and not just a copy in memory. The assert stops here because restoring from an unread
    // state would prove nothing.
    ASSERT_TRUE(CLayerState::Read(state.Text(), read));
    SpellRef reloaded(new SBanner(nullptr));
    reloaded->RestoreLayerState(read);
    EXPECT_EQ(static_cast<SBanner*>(reloaded.get())->Numbers(), std::vector<int>{961});
    EXPECT_EQ(reloaded->OnAllowEnchant(probe.get(), nullptr), 4) << "the ban outlives a reload";

    // A damaged count leaves the list as the cast made it.
    for (const char* damaged : {"L1 1 -3", "L1 2 5 961"}) {
        CLayerState bad;
        // Both texts must parse, which leaves it to RestoreLayerState to turn the bad count down.
        // The fresh card starts with an empty list, so an empty list afterwards means nothing was
        // taken over.
        ASSERT_TRUE(CLayerState::Read(damaged, bad)) << damaged;
        SpellRef fresh(new SBanner(nullptr));
        fresh->RestoreLayerState(bad);
        EXPECT_TRUE(static_cast<SBanner*>(fresh.get())->Numbers().empty()) << damaged;
    }
}

// --- The two watchers, on every cast mode and flag that matters.

template <template <class, class> class Layer>
class TWatcher : public Layer<TCmpTT<3>, ESpell<CSpell, 3, 128>> {
public:
    using Layer<TCmpTT<3>, ESpell<CSpell, 3, 128>>::Layer;
    int GetNumber() const override { return 963; }
    // Records the number of the spell heard, so the length of the list tells how often the layer
    // let a spell through.
    void OnNoted(CSpell* spell) override { noted.push_back(spell->GetNumber()); }
    std::vector<int> noted;
};

TEST(JusticeLifeNotes, TheWatchersAcceptTheirCastModesAndFlagsOnly) {
    // The last two fields are the expected answers of the two watchers. With the flag set, 0x20
    // silences both, 0x60 is heard by the post-enchant watcher alone, and 0x61 silences both again
    // because of the added 0x1. Modes 0, 0x80 and 0x180 reach both. Without the flag, neither 0
    // nor 0x60 is heard.
    struct Case {
        int castMode;
        bool enchant;
        bool atEnchant;
        bool afterEnchant;
    } cases[] = {
        {0, true, true, true},     {0x80, true, true, true},    {0x20, true, false, false},
        {0x60, true, false, true}, {0x1, true, false, false},   {0x61, true, false, false},
        {0, false, false, false},  {0x60, false, false, false}, {0x180, true, true, true},
    };
    for (const Case& c : cases) {
        // New watchers are made for each case so that their lists start empty and the sizes below
        // count this case alone.
        SpellRef at(new TWatcher<TNoteEnchant>(nullptr));
        SpellRef after(new TWatcher<TNotePostEnchant>(nullptr));
        SpellRef probe(new SProbe(nullptr, 964));
        probe->SetCastMode(c.castMode);
        probe->SetEnchantFlag(c.enchant);
        at->OnEnchant(probe.get());
        after->OnPostEnchant(probe.get());
        // Each watcher hears only its own hook.
        at->OnPostEnchant(probe.get());
        after->OnEnchant(probe.get());
        // The sizes are read after both hooks have been called on both watchers. One that also
        // answered the other's hook would show 2 for mode 0, where 1 is expected.
        const auto& heardAt = static_cast<TWatcher<TNoteEnchant>*>(at.get())->noted;
        const auto& heardAfter = static_cast<TWatcher<TNotePostEnchant>*>(after.get())->noted;
        EXPECT_EQ(heardAt.size(), c.atEnchant ? 1u : 0u) << std::hex << c.castMode;
        EXPECT_EQ(heardAfter.size(), c.afterEnchant ? 1u : 0u) << std::hex << c.castMode;
    }
    // Cmp still decides: a world spell is no minion spell.
    SpellRef at(new TWatcher<TNoteEnchant>(nullptr));
    SpellRef world(new SBanner(nullptr));
    at->OnEnchant(world.get());
    EXPECT_TRUE(static_cast<TWatcher<TNoteEnchant>*>(at.get())->noted.empty());
}

// --- The switchable refusal.

class SSwitched : public TSquanders<TCmpTT<3>, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TSquanders::TSquanders;
    int GetNumber() const override { return 965; }
    std::string GetName() const override { return "Switched"; }
};

TEST(JusticeLifeSquanders, TheSwitchDecidesAndAPauseAlwaysPutsItBack) {
    SpellRef holder(new SSwitched(nullptr));
    auto* sw = static_cast<SSwitched*>(holder.get());
    SpellRef minion(new SProbe(nullptr)), world(new SBanner(nullptr));
    ReasonList reasons;
    EXPECT_EQ(sw->OnAllowEnchant(minion.get(), &reasons), 5) << "off: everything passes";
    EXPECT_TRUE(reasons.empty());
    sw->SetSquandering(true);
    EXPECT_EQ(sw->OnAllowEnchant(minion.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"Switched"});
    EXPECT_EQ(sw->OnAllowEnchant(world.get(), nullptr), 5) << "Cmp still decides";
    try {
        // The pause turns the refusal off for its scope. The throw leaves that scope early, and
        // unwinding destroys the pause before the handler is entered, so the switch is already
        // back when it is checked below.
        SSwitched::Pause pause(*sw);
        EXPECT_EQ(sw->OnAllowEnchant(minion.get(), nullptr), 5);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(sw->IsSquanderingOn()) << "an early way out turns it on again";
    {
        // Starting the pause with the switch off tells restoring from switching on: a pause that
        // always ended by setting true would pass the check above and fail the one below.
        sw->SetSquandering(false);
        SSwitched::Pause pause(*sw);
    }
    EXPECT_FALSE(sw->IsSquanderingOn()) << "back as it was, not simply on";

    // A new card starts with the switch off, so it has to be on when saved; otherwise the reloaded
    // card would look right even if nothing had been restored.
    sw->SetSquandering(true);
    CLayerState state;
    sw->SaveLayerState(state);
    SpellRef reloaded(new SSwitched(nullptr));
    reloaded->RestoreLayerState(state);
    EXPECT_TRUE(static_cast<SSwitched*>(reloaded.get())->IsSquanderingOn());
}

// --- Replacing a recruit in its place.

class SReplace : public TReplaceRecruit<16, 4096, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TReplaceRecruit::TReplaceRecruit;
    int GetNumber() const override { return 966; }
    std::string GetName() const override { return "Replace"; }
    void OnRecruitMade(QVCreature* recruit) override {
        // The placeholder is looked at before the base handler runs, because it is gone by the
        // time the cast has finished.
        placeholderSeen = Placeholder() != nullptr;
        TReplaceRecruit::OnRecruitMade(recruit);
        made = recruit;
    }
    bool placeholderSeen = false;
    // Points at the recruit the layer made, for comparing with what stands in the group; the spell
    // does not own it.
    QVCreature* made = nullptr;
};

// A group spell that lets no recruit join.
class HClosed : public TCantJoin<ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TCantJoin::TCantJoin;
    int GetNumber() const override { return 967; }
    HClosed* NewInstance() const override { return new HClosed(GetOwner()); }
};

struct JusticeLifeReplaceTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    // Casts a replacement on the given recruit and hands the spell back, so a test can read
    // placeholderSeen and made afterwards. The reference is taken before the cast to keep the
    // spell alive past it. The check is an EXPECT because a fatal gtest assertion cannot be used
    // in a function that returns a value.
    SpellRef Replace(QVCreature* old) {
        auto* spell = new SReplace(game.Red());
        spell->SetCreature(old);
        SpellRef held(spell);
        EXPECT_TRUE(game.Cast(held.get()));
        return held;
    }
};

TEST_F(JusticeLifeReplaceTest, ALoneRecruitsGroupSurvivesWithExactlyTheNewRecruit) {
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 1);
    QVCreature* old = group->Walk().front();
    SpellRef spell = Replace(old);
    auto* replace = static_cast<SReplace*>(spell.get());
    EXPECT_TRUE(replace->placeholderSeen);
    EXPECT_EQ(replace->Placeholder(), nullptr) << "forgotten once the new recruit is made";
    // The same group object must still stand on the tile, although its one recruit was replaced.
    // This is asserted before the group is walked again.
    ASSERT_EQ(game.At(4, 4)->GetGroup(), group);
    ASSERT_EQ(group->Walk().size(), 1u);
    QVCreature* recruit = group->Walk().front();
    EXPECT_EQ(recruit, replace->made);
    // The 16 is the first template argument of SReplace.
    EXPECT_EQ(recruit->GetHouseBit(), 16);
    EXPECT_EQ(recruit->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(recruit->GetController(), game.Red());
}

TEST_F(JusticeLifeReplaceTest, TheNewRecruitTakesTheOldPlaceEvenInAFullGroup) {
    CGroup* group = game.Group(game.Red(), 4, 4, 8);
    // Walk's result is kept as a separate vector, so the old order is still there to compare with
    // after the cast.
    std::vector<QVCreature*> before = group->Walk();
    // A recruit from the middle is replaced on purpose. If the new one were merely added at the
    // end, it would stand at index 7 and before[4] would have moved up to index 3.
    SpellRef spell = Replace(before[3]);
    auto* replace = static_cast<SReplace*>(spell.get());
    EXPECT_FALSE(replace->placeholderSeen) << "a group of eight needs no placeholder";
    std::vector<QVCreature*> after = group->Walk();
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after[3], replace->made);
    for (int i : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(JusticeLifeReplaceTest, OnlyTheGroupsJoinAnswerRefuses) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    SpellRef probe(new SReplace(game.Red()));
    static_cast<SReplace*>(probe.get())->SetCreature(group->Walk().front());
    // The probe is never cast, just asked twice. Between the two answers the one change is HClosed
    // on the group, so the step from 5 to 4 is due to it.
    EXPECT_EQ(probe->CheckRequirements(), 5);
    auto* closed = new HClosed(game.Red());
    closed->SetGroup(group);
    ASSERT_TRUE(game.Cast(closed, 1));
    EXPECT_EQ(probe->CheckRequirements(), 4);
}

// --- A child made at a later commencement.

class HLateChild : public THelper<968, 0, TTellsMother<CSpell, ESpell<CSpell, 4, 128>>> {
public:
    using THelper::THelper;
};

// The two numbers set the timetable the tests follow: the child comes when the duration equals 1,
// after the first turn, and the card ends at 2, after the second.
class SLateMother
    : public TCommenceOneChild<HLateChild, TSpDur_eq<1>, TFinite2<2, ESpell<CSpell, 4, 128>>> {
public:
    using TCommenceOneChild::TCommenceOneChild;
    int GetNumber() const override { return 969; }
};

struct JusticeLifeCommenceChildTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    // Returns a bare pointer, which the tests put into a SpellRef at once so that the card can
    // still be questioned after it has ended.
    SLateMother* Cast() {
        auto* mother = new SLateMother(game.Red());
        mother->SetTarget(&game.world);
        EXPECT_TRUE(game.Cast(mother));
        return mother;
    }
};

TEST_F(JusticeLifeCommenceChildTest, TheChildComesAtTheFirstCommencementAndEndsWithTheCard) {
    SLateMother* mother = Cast();
    SpellRef held(mother);
    EXPECT_EQ(mother->GetChild(), nullptr) << "no child at Execute";
    game.RunTurn();
    // The child is held from here on, since it is asked whether it has ended after the next turn,
    // when the world no longer finds it by its number.
    SpellRef child(mother->GetChild());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetNumber(), 968);
    EXPECT_EQ(child->GetOwner(), game.Red());
    EXPECT_TRUE(child->IsInEffect());
    game.RunTurn();
    EXPECT_TRUE(mother->HasEnded());
    EXPECT_TRUE(child->HasEnded());
    EXPECT_FALSE(game.world.FindSpell(968));
}

TEST_F(JusticeLifeCommenceChildTest, DispelledBeforeItsFirstCommencementItNeverMakesItsChild) {
    SLateMother* mother = Cast();
    SpellRef held(mother);
    mother->ExpireNow();
    // Two turns cover both the commencement at which the child would have come and the one at
    // which the card would have ended by itself.
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(mother->GetChild(), nullptr);
    EXPECT_FALSE(game.world.FindSpell(968));
}

// --- Policies.

TEST(JusticeLifePolicies, UnfriendlyTargetsAreTheUnownedAndTheEnemys) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* red = game.Group(game.Red(), 3, 3, 1);
    CGroup* blue = game.Group(game.Blue(), 5, 5, 1);
    struct Case {
        CPlayer* caster;
        CGroup* group;
        bool passes;
    } cases[] = {{game.Red(), red, false},
                 {game.Red(), blue, true},
                 {game.Blue(), red, true},
                 {game.Blue(), blue, false},
                 {game.Red(), nullptr, true}};
    for (const Case& c : cases) {
        SpellRef probe(new SProbe(c.caster));
        // A null group leaves the probe without a creature, which is the unowned case.
        if (c.group) static_cast<SProbe*>(probe.get())->SetCreature(c.group->Walk().front());
        EXPECT_EQ(TCheckIsFriendly<0>{}(probe.get(), nullptr), c.passes);
        // The friendly check is the opposite of the unfriendly one except for the unowned target,
        // which passes both. Red on Blue's group gives true and then false; Red with no creature
        // gives true twice.
        EXPECT_EQ(TCheckIsFriendly<1>{}(probe.get(), nullptr), !c.group || !c.passes);
    }
}

TEST(JusticeLifePolicies, SecondSphereCostsAreFoundAndEachNewSpellIsLoggedOnce) {
    qvtest::Headless headless;
    CardGame game;
    const int house = game.Red()->GetHouse();
    // The house and its two spheres are asked of the game, so the test does not depend on which
    // house Red was given.
    auto [first, second] = HouseManaPair(house);
    auto probe = [&](int firstCount, int secondCount) {
        auto* spell = new SProbe(game.Red());
        CSpellCost cost;
        cost.SetHouse(house);
        cost.SetCount(first, firstCount);
        cost.SetCount(second, secondCount);
        spell->SetCost(cost);
        spell->GiveInstanceNumber();
        return SpellRef(spell);
    };
    SpellRef needs = probe(1, 2), without = probe(3, 0);
    qvtest::LogCapture log(5);
    // The calls are ordered to show when a line is written: needs writes one, needs again writes
    // none, without writes one, and needs writes one more because another spell came between. The
    // null spell answers false and adds none, which makes three.
    EXPECT_TRUE(SHasSecondary{}(nullptr, needs.get()));
    EXPECT_TRUE(SHasSecondary{}(nullptr, needs.get()));
    EXPECT_FALSE(SHasSecondary{}(nullptr, without.get()));
    EXPECT_TRUE(SHasSecondary{}(nullptr, needs.get()));
    EXPECT_FALSE(SHasSecondary{}(nullptr, nullptr));
    // Both probes share this beginning, having the same house and name. What follows it is the
    // count of the second sphere, 2 for needs and 0 for without.
    const std::string line = "SIfSecondary: " + HouseName(house) + ", Probe: ";
    std::string text = log.Text();
    int lines = 0;
    // Searching again from at + 1 moves past the match just counted, without which the loop would
    // find it forever.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++lines;
    EXPECT_EQ(lines, 3) << "the same spell twice in a row writes one line\n" << text;
    EXPECT_NE(text.find(line + "2"), std::string::npos);
    EXPECT_NE(text.find(line + "0"), std::string::npos);
}

} // namespace
