// The art and mana layers over small compositions in a real game: corner
// pictures stacked by several spells and shown by relation, a child stepped
// through a fixed sequence, and a square's mana captured and chosen.
#include <gtest/gtest.h>

#include <string>

#include "cards/duskmere/art_mana_layers.h"
#include "cards/duskmere/tests/relation_support.h"
#include "kernel/game/game_player.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using duskmere::Headless;
using qvtest::CardGame;

using WorldSpell = ESpell<CSpell, 4, 128>;

// A world spell that shows its picture in corner 2 on the clients Who names.
template <int Who, int Number = 9960> class SCornerPicture : public TBoardArt<2, Who, WorldSpell> {
public:
    SCornerPicture(CPlayer* owner, std::string picture)
        : TBoardArt<2, Who, WorldSpell>(owner), m_picture(std::move(picture)) {}
    int GetNumber() const override { return Number; }
    std::string GetBoardArt() override { return m_picture; }

private:
    std::string m_picture;
};

// Plain world helpers the sequence makes, put in place for one test.
template <int N> class HStage : public THelper<N, 0, WorldSpell> {
public:
    using THelper<N, 0, WorldSpell>::THelper;
};
struct StageHelpers {
    static constexpr int kA = 9971, kB = 9972, kC = 9973;
    SpellFactory saved[3];
    StageHelpers() {
        saved[0] = SwapHelperFactory(kA, &MakeSpellOf<HStage<kA>>);
        saved[1] = SwapHelperFactory(kB, &MakeSpellOf<HStage<kB>>);
        saved[2] = SwapHelperFactory(kC, &MakeSpellOf<HStage<kC>>);
    }
    ~StageHelpers() {
        SwapHelperFactory(kA, saved[0]);
        SwapHelperFactory(kB, saved[1]);
        SwapHelperFactory(kC, saved[2]);
    }
};

constexpr int kRepeating[] = {StageHelpers::kA, StageHelpers::kA, StageHelpers::kB,
                              StageHelpers::kC};

template <int Steps> class SStages : public TSeqOneChild<CSpell, const int*, WorldSpell> {
public:
    using TSeqOneChild::TSeqOneChild;
    int GetNumber() const override { return 9962; }
    const int* SequenceBegin() override { return kRepeating; }
    const int* SequenceEnd() override { return kRepeating + Steps; }
};
using SRepeating = SStages<4>;
using SEmpty = SStages<0>;

// A square whose mana its holder captures.
class SGrove : public TCapturableMana<ESpell<CSpell, 4, 128>> {
public:
    using TCapturableMana::TCapturableMana;
    int GetNumber() const override { return 9963; }
};

struct ArtManaTest : ::testing::Test {
    Headless headless;
    CardGame game;

    template <class Spell, class... Args> SpellRef CastWorld(CPlayer* owner, Args&&... args) {
        auto* spell = new Spell(owner, std::forward<Args>(args)...);
        spell->SetTarget(&game.world);
        return SpellRef(game.Cast(spell));
    }
    std::string Shown() const { return game.ui.corners.Shown(2); }
    int Mana(CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
    }
};

TEST_F(ArtManaTest, TheNewestPictureOfACornerIsDrawnAndTheEarlierComesBack) {
    SpellRef first = CastWorld<SCornerPicture<7>>(game.Red(), std::string("board_UR_void"));
    SpellRef second =
        CastWorld<SCornerPicture<7, 9961>>(game.Blue(), std::string("board_UR_glamour"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Shown(), "board_UR_glamour");
    second->ExpireNow();
    EXPECT_EQ(Shown(), "board_UR_void");
    first->ExpireNow();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(game.ui.corners.Stack(2).empty());

    // The earlier one ending first changes nothing shown.
    first = CastWorld<SCornerPicture<7>>(game.Red(), std::string("board_UR_void"));
    second = CastWorld<SCornerPicture<7, 9961>>(game.Red(), std::string("board_UR_glamour"));
    first->ExpireNow();
    EXPECT_EQ(Shown(), "board_UR_glamour");
    EXPECT_EQ(game.ui.corners.Stack(2).size(), 1u);
    second->ExpireNow();
    EXPECT_EQ(Shown(), "");
}

TEST_F(ArtManaTest, APictureForTheOwnersClientOnlyIsNotShownForTheOpponent) {
    SpellRef own = CastWorld<SCornerPicture<7>>(game.Red(), std::string("board_UR_void"));
    int adds = game.ui.Count("BoardCornerAddArt 2");
    SpellRef theirs =
        CastWorld<SCornerPicture<1, 9961>>(game.Blue(), std::string("board_UR_glamour"));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(game.ui.Count("BoardCornerAddArt 2"), adds);
    EXPECT_EQ(Shown(), "board_UR_void");
    theirs->ExpireNow();
    EXPECT_EQ(game.ui.Count("BoardCornerRemoveArt 2"), 0);
    EXPECT_EQ(Shown(), "board_UR_void");

    SpellRef mine = CastWorld<SCornerPicture<1, 9964>>(game.Red(), std::string("board_UR_mine"));
    EXPECT_EQ(Shown(), "board_UR_mine");
    mine->ExpireNow();
    EXPECT_EQ(Shown(), "board_UR_void");
}

TEST_F(ArtManaTest, ASpellEndedAtTeardownTouchesNoCorner) {
    {
        SpellRef art = CastWorld<SCornerPicture<7>>(game.Red(), std::string("board_UR_void"));
        ASSERT_TRUE(art);
        SetGameClosing(true);
        art->ExpireNow();
        SetGameClosing(false);
    }
    EXPECT_EQ(game.ui.Count("BoardCornerRemoveArt 2"), 0);
}

TEST_F(ArtManaTest, ARepeatedNumberKeepsItsChildAndTheLastChildStaysAtTheEnd) {
    StageHelpers helpers;
    SpellRef mother = CastWorld<SRepeating>(game.Red());
    ASSERT_TRUE(mother);
    auto* stages = static_cast<SRepeating*>(mother.get());
    CSpell* a = stages->GetChild();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetNumber(), StageHelpers::kA);
    EXPECT_EQ(a->GetOwner(), game.Red());

    EXPECT_TRUE(stages->Advance());
    EXPECT_EQ(stages->GetChild(), a);
    EXPECT_FALSE(a->HasEnded());
    EXPECT_TRUE(stages->Advance());
    ASSERT_TRUE(stages->GetChild());
    EXPECT_EQ(stages->GetChild()->GetNumber(), StageHelpers::kB);
    EXPECT_TRUE(a->HasEnded());
    EXPECT_EQ(game.world.FindSpell(StageHelpers::kA), nullptr);
    EXPECT_TRUE(stages->Advance());
    CSpell* c = stages->GetChild();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetNumber(), StageHelpers::kC);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stages->Advance());
    EXPECT_EQ(stages->GetChild(), c);
    EXPECT_FALSE(c->HasEnded());
    EXPECT_EQ(stages->Cursor(), 4);

    // The cursor is saved as its index.
    CLayerState state;
    stages->SaveLayerState(state);
    SRepeating restored(game.Red());
    restored.RestoreLayerState(state);
    EXPECT_EQ(restored.Cursor(), 4);

    mother->ExpireNow();
    EXPECT_TRUE(c->HasEnded());
}

TEST_F(ArtManaTest, AnEmptySequenceMakesNoChildAndAnswersFalseAtOnce) {
    StageHelpers helpers;
    SpellRef mother = CastWorld<SEmpty>(game.Red());
    ASSERT_TRUE(mother);
    auto* stages = static_cast<SEmpty*>(mother.get());
    EXPECT_EQ(stages->GetChild(), nullptr);
    EXPECT_FALSE(stages->Advance());
    EXPECT_EQ(stages->GetChild(), nullptr);
}

TEST_F(ArtManaTest, TheGroupOnTheSquareCapturesItsManaAndAnEmptySquareKeepsTheHolder) {
    CSquare* square = game.At(5, 5);
    SpellRef grove(new SGrove(game.Red()));
    auto* mana = static_cast<SGrove*>(grove.get());
    mana->SetTarget(square);

    // Nobody there and nobody holding: the owner given takes it, and its
    // user picks the sphere; one mana of it at once.
    game.ui.chosenSphere = 4;
    int before = Mana(game.Red(), 4);
    EXPECT_TRUE(mana->Capture(game.Red()));
    EXPECT_EQ(mana->GetHolder(), game.Red());
    EXPECT_EQ(mana->GetSphere(), 4);
    EXPECT_EQ(Mana(game.Red(), 4), before + 1);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    // Every income count of that sphere gives one more.
    int income = 0;
    mana->AlterMana(game.Red(), &income, 4 | 8);
    EXPECT_EQ(income, 1);
    mana->AlterMana(game.Blue(), &income, 4);
    mana->AlterMana(game.Red(), &income, 8);
    EXPECT_EQ(income, 1);
    // The holder capturing again changes nothing.
    EXPECT_FALSE(mana->Capture(game.Red()));

    // A blue group on the square: red loses the sphere's mana, blue holds it
    // with a sphere this client does not know.
    CGroup* blue = game.Group(game.Blue(), 5, 5, 2);
    ASSERT_EQ(square->GetGroup(), blue);
    EXPECT_TRUE(mana->Capture(nullptr));
    EXPECT_EQ(mana->GetHolder(), game.Blue());
    EXPECT_EQ(mana->GetSphere(), 0);
    EXPECT_EQ(Mana(game.Red(), 4), before);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    income = 0;
    mana->AlterMana(game.Blue(), &income, 63);
    EXPECT_EQ(income, 0);

    // An empty square stays its holder's.
    SGrove empty(game.Red());
    empty.SetTarget(game.At(8, 8));
    ASSERT_EQ(game.At(8, 8)->GetGroup(), nullptr);
    empty.SetMana(0, game.Blue());
    EXPECT_FALSE(empty.Capture(game.Red()));
    EXPECT_EQ(empty.GetHolder(), game.Blue());

    // The holder is saved as a player index with the sphere known here.
    CLayerState state;
    mana->SaveLayerState(state);
    SGrove restored(game.Red());
    restored.RestoreLayerState(state);
    EXPECT_EQ(restored.GetHolder(), game.Blue());
    EXPECT_EQ(restored.GetSphere(), 0);
}

} // namespace
