// The Emberlight layer families with stand-in spells outside the set's
// numbers: a copied monster look and the refusal of discards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/frostvale/emberlight_layers.h"
#include "kernel/game/game_player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// These tests call two layer families' hooks directly, using small spells built on the library
// templates. The first test steps a copier's phase hooks by hand and reads the picture name it
// writes, while a SpriteLog installed as the board screen records the refreshes. The second asks
// discard guards for their raw answers while unattached, then attaches them to players and asks
// the kernel, which shows how opposing answers combine. The fixture owns the game and the log, and
// installs the log for one test at a time.
class HCopier : public TCopiesSprite<ESpell<QVCreatureSpell, 3, 2>> {
public:
    explicit HCopier(CPlayer* owner) : TCopiesSprite(owner) { SetCopiedNumber(956); }
    int GetNumber() const override { return 956; }
};

// Whom chooses whose cards are refused. With 0 the guard answers 4 whoever owns it; with 6 it
// answers 4 for Red's guard and 6 for Blue's or the neutral player's. The name below is the reason
// a refusal reports.
template <int Whom> class SNoDiscard : public TAllowDiscard<Whom, ESpell<CSpell, 4, 128>> {
public:
    using TAllowDiscard<Whom, ESpell<CSpell, 4, 128>>::TAllowDiscard;
    int GetNumber() const override { return 957; }
    std::string GetName() const override { return "No Discard"; }
};

// Counts the sprite refreshes the game asks of the screen.
struct SpriteLog : IBoardScreen {
    void UpdateGroupSprite(CGroup* group, int flags) override {
        updates.push_back(group);
        lastFlags = flags;
    }
    std::vector<CGroup*> updates;
    int lastFlags = 0;
};

struct EmberlightLayers : ::testing::Test {
    // The destructor takes the log out again before the members go, so the global screen pointer
    // does not outlive sprites.
    EmberlightLayers() { SetBoardScreen(&sprites); }
    ~EmberlightLayers() override { SetBoardScreen(nullptr); }
    // Starting from "own" makes an untouched string visible: getting "own" back means the copier
    // left the group's picture alone.
    std::string Picture(HCopier& copier) {
        std::string name = "own";
        copier.AlterGroupBmpString(&name);
        return name;
    }
    qvtest::Headless headless;
    CardGame game;
    SpriteLog sprites;
};

TEST_F(EmberlightLayers, CopiedLookByPhaseWithRefreshesOnlyForCombatOnlyLooks) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    HCopier copier(game.Red());
    copier.SetCreature(group->GetFirstCreature());
    // Placing the group may already have asked for refreshes; only those caused by the phase hooks
    // should count.
    sprites.updates.clear();
    // Nothing copied: the constructor's number in every phase, no refresh.
    for (int phase = 0; phase < 2; ++phase) {
        copier.OnPreMovePhase();
        EXPECT_EQ(Picture(copier), "monsters\\956\\956");
        copier.OnPreCombatPhase();
        EXPECT_EQ(Picture(copier), "monsters\\956\\956");
    }
    EXPECT_TRUE(sprites.updates.empty());
    std::string tile = "nations\\plain\\";
    copier.AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\plain\\");

    // The Jade Dragon shows only in combat, redrawn at both switches.
    copier.SetCopiedNumber(565);
    copier.OnPreMovePhase();
    EXPECT_EQ(Picture(copier), "own");
    ASSERT_EQ(sprites.updates.size(), 1u);
    EXPECT_EQ(sprites.updates[0], group);
    EXPECT_EQ(sprites.lastFlags, 14);
    copier.OnPreCombatPhase();
    EXPECT_EQ(Picture(copier), "monsters\\565\\565");
    EXPECT_EQ(sprites.updates.size(), 2u);

    // Any other monster stays in every phase without refreshes.
    copier.SetCopiedNumber(512);
    // The log is not cleared after the Dragon, so the total of 2 below is still its two switches
    // and 512 has added none.
    copier.OnPreMovePhase();
    EXPECT_EQ(Picture(copier), "monsters\\512\\512");
    copier.OnPreCombatPhase();
    EXPECT_EQ(Picture(copier), "monsters\\512\\512");
    EXPECT_EQ(sprites.updates.size(), 2u);
}

CGamePlayer* Player(CPlayer* player) {
    return static_cast<CGamePlayer*>(player);
}

// The kernel's discard check on this client (red local).
bool CanDiscard(CardGame& game, CSpell* card, std::string& reason) {
    // A refusal writes the refusing spell's name into reason. Tests that check the text clear it
    // first, so an older name cannot pass for a new one.
    return game.kernel.WhirlpoolFacet().CanDiscard(card, reason);
}

TEST_F(EmberlightLayers, DiscardRefusalsByOwnerRoleAndTheirRankAgainstAllowances) {
    SpellRef card(CreateSpell(907, game.Red()));
    ASSERT_TRUE(card);
    std::string reason;
    // With no guard attached the card can be discarded, so each later refusal comes from a guard
    // the test adds.
    ASSERT_TRUE(CanDiscard(game, card.get(), reason));

    struct Case {
        int whom;
        CPlayer* owner;
        int answer;
    } cases[] = {
        {0, game.Red(), 4}, {0, game.Blue(), 4}, {0, game.Neutral(), 4},
        {6, game.Red(), 4}, {6, game.Blue(), 6}, {6, game.Neutral(), 6},
    };
    for (const Case& c : cases) {
        // The two instantiations are unrelated pointer types, so one branch is cast to CSpell* to
        // give the conditional a common type.
        SpellRef guard(c.whom == 0 ? static_cast<CSpell*>(new SNoDiscard<0>(c.owner))
                                   : new SNoDiscard<6>(c.owner));
        ReasonList reasons;
        EXPECT_EQ(guard->OnAllowDiscard(card.get(), &reasons), c.answer) << c.whom;
        EXPECT_EQ(reasons, c.answer == 4 ? ReasonList{"No Discard"} : ReasonList{}) << c.whom;
    }

    // Whom 0 refuses the discard of either player's card.
    SpellRef blueCard(CreateSpell(907, game.Blue()));
    SpellRef world(new SNoDiscard<0>(game.Blue()));
    Player(game.Neutral())->AttachSpell(world.get());
    for (CSpell* c : {card.get(), blueCard.get()}) {
        reason.clear();
        EXPECT_FALSE(CanDiscard(game, c, reason));
        EXPECT_EQ(reason, "No Discard");
    }
    // Left attached, this guard would go on refusing and the allowance check below could not pass.
    Player(game.Neutral())->ExpireSpell(world.get());

    // An allowance (blue's spell seen from red) loses to a refusal.
    SpellRef allow(new SNoDiscard<6>(game.Blue()));
    Player(game.Blue())->AttachSpell(allow.get());
    EXPECT_TRUE(CanDiscard(game, card.get(), reason));
    SpellRef refuse(new SNoDiscard<6>(game.Red()));
    // Both guards are now attached, Blue's answering 6 and Red's 4, and the 4 decides.
    Player(game.Red())->AttachSpell(refuse.get());
    reason.clear();
    EXPECT_FALSE(CanDiscard(game, card.get(), reason));
    EXPECT_EQ(reason, "No Discard");
    Player(game.Red())->ExpireSpell(refuse.get());
    Player(game.Blue())->ExpireSpell(allow.get());
}

} // namespace
