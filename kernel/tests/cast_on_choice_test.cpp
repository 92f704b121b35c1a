// A helper cast on a board choice through the game kernel's own cast: the
// cast records, the holder's list, the owner's list and the helper's group.
#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "model/board_choice.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/choice_helpers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/fake_ui.h"

namespace {

using namespace qvtest;

// A square helper that raises a group of its owner where it is cast.
class RaiseGroup : public CSpell {
public:
    static constexpr int kNumber = 8150;
    explicit RaiseGroup(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return kNumber; }
    std::string GetName() const override { return "Raise Group"; }
    void SetSeed(int s) override { seed = s; }
    int CheckRequirementsOn(CSpellTarget* target) override {
        auto* square = dynamic_cast<CSquare*>(target);
        return square && !square->HasGroup() ? 5 : 4;
    }
    void Execute() override {
        CSpell::Execute();
        SetGroup(CreateGroupOnSquare(GetOwner(), dynamic_cast<CSquare*>(GetTarget())));
    }
    int seed = 0;
};

// A card on a square, for the helper to act on behalf of.
class Card : public CSpell {
public:
    explicit Card(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return 766; }
};

struct CastOnChoiceTest : ::testing::Test {
    CastOnChoiceTest() : sentry(context) {
        RegisterHelper(RaiseGroup::kNumber, &MakeSpellOf<RaiseGroup>);
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(12345);
        kernel.MakeGame();
        kernel.SetView(true);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
    }
    ~CastOnChoiceTest() override { kernel.ClearGame(); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }

    CGameContext context;
    SGameSentry sentry;
    FakeUI ui;
    CGameKernel kernel;
};

TEST_F(CastOnChoiceTest, TheKernelCastsTheHelperOnTheChosenSquare) {
    CPlayer* red = kernel.GetPlayer(0);
    SpellRef card(new Card(red));
    card->SetTarget(At(5, 5));
    ChoiceFilter filter;
    filter.Init(red);
    SquareList choice = SelectTargetsInto(8, At(5, 5), 1, &filter);
    ASSERT_TRUE(choice);
    CSquare* chosen = choice->Value();

    LogCapture log(7);
    CGroup* group = CastHelperOnChoice(RaiseGroup::kNumber, 1, 8, card.get(), 31);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetSquare(), chosen);
    EXPECT_EQ(chosen->GetGroup(), group);
    auto* helper = static_cast<RaiseGroup*>(chosen->FindSpell(RaiseGroup::kNumber));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->seed, 31);
    EXPECT_TRUE(helper->IsInEffect());
    EXPECT_TRUE(log.Has("Raise Group"));

    // Every chosen square got a helper and now holds a group: a second
    // choice finds none left.
    for (const QVNode<CSquare>* n = choice.get(); n; n = n->Next())
        if (n->Value()) EXPECT_TRUE(n->Value()->GetGroup());
    EXPECT_EQ(CastHelperOnChoice(RaiseGroup::kNumber, 1, 8, card.get(), 32), nullptr);
}

TEST_F(CastOnChoiceTest, CastHelperOnTargetsThroughTheKernelAndItsRefusal) {
    CPlayer* blue = kernel.GetPlayer(1);
    SpellRef card(new Card(blue));
    card->SetTarget(At(2, 2));
    SquareList targets = std::make_unique<QVNode<CSquare>>();
    targets->Append(At(2, 3));
    CSpell* helper =
        CastHelperOnTargets(MakeHelperSpell(RaiseGroup::kNumber, blue), targets.get(), card.get());
    ASSERT_TRUE(helper);
    EXPECT_EQ(At(2, 3)->FindSpell(RaiseGroup::kNumber), helper);
    ASSERT_TRUE(helper->GetGroup());
    // The same square again: the kernel refuses the cast, nothing is left.
    EXPECT_EQ(
        CastHelperOnTargets(MakeHelperSpell(RaiseGroup::kNumber, blue), targets.get(), card.get()),
        nullptr);

    // Every chosen square gets a helper of its own, with the seed; the
    // answer is the first one cast.
    SquareList three = std::make_unique<QVNode<CSquare>>();
    for (CSquare* s : {At(6, 6), At(6, 7), At(7, 6)}) three->Append(s);
    CSpell* first = CastHelperOnTargets(MakeHelperSpell(RaiseGroup::kNumber, blue), three.get(),
                                        card.get(), 44);
    ASSERT_TRUE(first);
    EXPECT_EQ(At(6, 6)->FindSpell(RaiseGroup::kNumber), first);
    for (CSquare* s : {At(6, 7), At(7, 6)}) {
        auto* other = static_cast<RaiseGroup*>(s->FindSpell(RaiseGroup::kNumber));
        ASSERT_TRUE(other);
        EXPECT_NE(other, first);
        EXPECT_EQ(other->seed, 44);
        EXPECT_EQ(other->GetOwner(), blue);
        EXPECT_TRUE(s->GetGroup());
    }
}

} // namespace
