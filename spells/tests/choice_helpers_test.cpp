// A helper cast on a board choice around a spell's target: the choice, the
// effect shown, the seed handed over, the helper's group answered, and the
// failures (no target, no square chosen, a refused cast).
#include "spells/choice_helpers.h"

#include <gtest/gtest.h>

#include "foundation/randomizer.h"
#include "model/board_choice.h"
#include "model/random_terrain.h"
#include "model/realm_terrain.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square_array.h"
#include "spells/spell_registry.h"
#include "spells/tests/framework_fixture.h"
#include "testsupport/fake_ui.h"

namespace {

using namespace qvtest;

// A square helper that raises a group of its owner where it is cast; it
// refuses squares that already hold a group.
class RaiseGroup : public CSpell {
public:
    static constexpr int kNumber = 8150;
    explicit RaiseGroup(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return kNumber; }
    void SetSeed(int s) override { seed = s; }
    int CheckRequirementsOn(CSpellTarget* target) override {
        auto* square = dynamic_cast<CSquare*>(target);
        return square && !square->HasGroup() ? 5 : 4;
    }
    void Execute() override {
        CSpell::Execute();
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        SetGroup(CreateGroupOnSquare(GetOwner(), square));
    }
    int seed = 0;
};

// Records the effects the game window is asked to show.
class EffectUI : public FakeUI {
public:
    void ShowSpellZoom(CSpell* spell, CSpellTarget* target, int style) override {
        shown.emplace_back(spell, target);
        EXPECT_EQ(style, 23);
    }
    std::vector<std::pair<CSpell*, CSpellTarget*>> shown;
};

class ChoiceHelpersTest : public ::testing::Test, public FrameworkGame {
protected:
    static void SetUpTestSuite() { RegisterHelper(RaiseGroup::kNumber, &MakeSpellOf<RaiseGroup>); }
    void SetUp() override {
        game.context.SetUI(&effects);
        card->SetOwner(&red);
    }
    void TearDown() override { game.context.SetUI(&game.ui); }

    EffectUI effects;
    SpellRef card{new TestSquareSpell(765, CSpell::kSquare, CSpell::kConjuration)};
};

TEST_F(ChoiceHelpersTest, HelperCastOnTheChosenSquareAnswersItsGroup) {
    CSquare* centre = At(4, 4);
    card->SetTarget(centre);
    // The four neighbours, without groups: (4, 3) holds one.
    MakeGroup(blue, At(4, 3), {1});
    ChoiceFilter filter;
    filter.Init(&red);
    SquareList expected = SelectTargetsInto(4, centre, 1, &filter);
    ASSERT_TRUE(expected);
    CSquare* first = expected->Value();
    EXPECT_NE(first, At(4, 3));

    CGroup* group = CastHelperOnChoice(RaiseGroup::kNumber, 1, 4, card.get(), 99);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetSquare(), first);
    // Every chosen square got its helper.
    for (const QVNode<CSquare>* n = expected.get(); n; n = n->Next())
        EXPECT_TRUE(n->Value()->FindSpell(RaiseGroup::kNumber)) << n->Value()->GetPosition().x;
    EXPECT_EQ(first->GetGroup(), group);
    EXPECT_EQ(group->GetController(), &red);
    auto* helper = static_cast<RaiseGroup*>(first->FindSpell(RaiseGroup::kNumber));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->seed, 99);
    EXPECT_EQ(helper->GetOwner(), &red);
    EXPECT_TRUE(effects.shown.empty()); // kind 4 shows no effect
}

TEST_F(ChoiceHelpersTest, OtherKindsShowTheEffectOnEveryChosenSquare) {
    card->SetTarget(At(7, 2));
    ChoiceFilter filter;
    filter.Init(&red);
    SquareList expected = SelectTargetsInto(8, At(7, 2), 1, &filter);
    std::vector<CSquare*> chosen;
    for (const QVNode<CSquare>* n = expected.get(); n; n = n->Next())
        if (n->Value()) chosen.push_back(n->Value());
    ASSERT_FALSE(chosen.empty());
    CGroup* group = CastHelperOnChoice(RaiseGroup::kNumber, 1, 8, card.get(), 1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetSquare(), chosen.front());
    ASSERT_EQ(effects.shown.size(), chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        EXPECT_EQ(effects.shown[i].first, card.get());
        EXPECT_EQ(effects.shown[i].second, chosen[i]);
        EXPECT_TRUE(chosen[i]->FindSpell(RaiseGroup::kNumber)) << i;
    }
}

TEST_F(ChoiceHelpersTest, NoTargetNoChoiceOrARefusedCastAnswerNull) {
    EXPECT_EQ(CastHelperOnChoice(RaiseGroup::kNumber, 1, 4, card.get(), 1), nullptr);
    EXPECT_EQ(CastHelperOnChoice(RaiseGroup::kNumber, 1, 4, nullptr, 1), nullptr);
    // Every neighbour of a corner holds a group: the choice (groups
    // refused by flag 1) is empty.
    card->SetTarget(At(4, 0));
    MakeGroup(blue, At(5, 0), {1});
    MakeGroup(blue, At(4, 1), {1});
    EXPECT_EQ(CastHelperOnChoice(RaiseGroup::kNumber, 1, 4, card.get(), 1), nullptr);
    // Without flag 1 the occupied square is chosen and the helper refuses it.
    EXPECT_EQ(CastHelperOnChoice(RaiseGroup::kNumber, 0, 4, card.get(), 1), nullptr);
    EXPECT_EQ(At(5, 0)->FindSpell(RaiseGroup::kNumber), nullptr);
    EXPECT_EQ(At(4, 1)->FindSpell(RaiseGroup::kNumber), nullptr);
}

TEST_F(ChoiceHelpersTest, CastHelperOnTargetsCastsOnEverySquareOfTheChoice) {
    SquareList targets = std::make_unique<QVNode<CSquare>>();
    targets->Append(At(9, 9));
    targets->Append(At(9, 8));
    CSpell* helper =
        CastHelperOnTargets(MakeHelperSpell(RaiseGroup::kNumber, &blue), targets.get(), card.get());
    ASSERT_TRUE(helper);
    EXPECT_EQ(At(9, 9)->FindSpell(RaiseGroup::kNumber), helper);
    CSpell* second = At(9, 8)->FindSpell(RaiseGroup::kNumber);
    ASSERT_TRUE(second);
    EXPECT_NE(second, helper);
    EXPECT_EQ(second->GetOwner(), &blue);
    // Cast on the card's behalf: a secondary cast.
    EXPECT_EQ(helper->GetCastMode() & 1, 1);
    // No square: the helper is let go, nothing is cast.
    EXPECT_EQ(CastHelperOnTargets(MakeHelperSpell(RaiseGroup::kNumber, &blue), nullptr, card.get()),
              nullptr);
    EXPECT_EQ(CastHelperOnTargets(nullptr, targets.get(), card.get()), nullptr);
}

TEST_F(ChoiceHelpersTest, TerrainRolledAgainOnEverySquareByTheBoardsRule) {
    int squares = 0;
    for (CSquare* s : BoardSquares()) {
        s->GetTerrainChoice()->SetRealmAndZone(RealmTerrain(2), 1);
        ++squares;
    }
    EXPECT_EQ(squares, 94);
    // No structure anywhere: one roll for every square.
    int before = game.context.SharedRandomizer()->GetDrawCount();
    EXPECT_EQ(RollTerrainIndependent(), squares);
    EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount() - before, squares);
    for (CSquare* s : BoardSquares())
        EXPECT_EQ(s->GetTerrainKind(), s->GetTerrainChoice()->GetChosenKind());

    // A town's square takes Plains without a roll (its neighbours may take
    // the realm's fixed kind, without a roll either).
    CSquare* town = At(6, 6);
    town->SetStructure(std::make_unique<CRecruitFactory>(town, CRecruitFactory::kTown));
    town->SetStructureKind(CSquare::kTown);
    before = game.context.SharedRandomizer()->GetDrawCount();
    EXPECT_EQ(RollTerrainIndependent(), squares);
    const int draws = game.context.SharedRandomizer()->GetDrawCount() - before;
    EXPECT_LE(draws, squares - 1);
    EXPECT_GE(draws, squares - 5);
    EXPECT_EQ(town->GetTerrainKind(), 0);
}

} // namespace
