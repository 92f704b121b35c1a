// The framework inside a running game: the world from the kernel, pane
// notices, per-game spell numbers and the saved spell list's round trip.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/archive.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/tests/spell_fixtures.h"
#include "testsupport/fake_game.h"

namespace {

using qvtest::ScriptSpell;
using qvtest::SpellCalls;

// A kernel whose cast does what the game kernel's does on the holder.
struct CastingKernel : qvtest::FakeKernel {
    // Answers false when there is no holder or the holder refuses the spell; the base call comes
    // first in either case.
    bool CastSpell(CSpell* spell, int mode, CSpell* parent) override {
        FakeKernel::CastSpell(spell, mode, parent);
        // State, mode and instance number are set before Attach, so hooks that run while attaching
        // find them in place.
        spell->SetState(CSpell::kBeingCast);
        spell->SetCastMode(mode);
        spell->GiveInstanceNumber();
        CSpellTarget* holder = TargetOfSpellByKindEx(spell);
        // The lowest bit of the mode asks for inheritance. A plain cast with mode 0 skips it; a
        // recast with mode 7 has the bit set and passes the spell as its own parent.
        if (mode & 1) spell->InheritFrom(parent);
        if (!holder || !holder->Attach(spell, mode)) return false;
        // Attaching may already have ended the spell. It is then not executed, yet the cast still
        // counts as done.
        if (!spell->HasEnded()) ExecuteSpell(holder, spell);
        return true;
    }
};

// Member order matters: the sentry needs the game's context, and being declared last it is
// destroyed first, while the game, kernel and world still exist.
struct Game {
    qvtest::FakeGame game{"game"};
    CastingKernel kernel;
    CRuleTarget world;
    SGameSentry sentry{game.context};
    Game() {
        game.context.SetKernel(&kernel);
        kernel.world = &world;
    }
};

constexpr int kWorldSpell = 953;
// A registered factory receives only a player, so the log reaches MakeWorldSpell through this
// global. Tests that set it clear it again before their local log goes out of scope.
SpellCalls* g_calls = nullptr;

CSpell* MakeWorldSpell(CPlayer*) {
    return new ScriptSpell(kWorldSpell, g_calls, CSpell::kConjuration, CSpell::kWorld);
}

TEST(SpellInGameTest, WorldSpellsLiveOnTheKernelsWorld) {
    Game g;
    SpellCalls calls;
    // This reference keeps the spell alive for the checks after the world has let go of it.
    SpellRef spell(new ScriptSpell(5, &calls, CSpell::kConjuration, CSpell::kWorld));
    EXPECT_EQ(TargetOfSpellByKind(spell.get()), &g.world);
    g.world.AddPending(spell.get());
    // Being pending is enough for the pane: both notices arrive before any cast.
    EXPECT_EQ(g.game.ui.Count("PaneAddSpell"), 1);
    EXPECT_EQ(g.game.ui.Count("ShowSideBar 9"), 1);
    ASSERT_TRUE(g.kernel.CastSpell(spell.get(), 0, nullptr));
    EXPECT_TRUE(spell->IsInEffect());
    EXPECT_EQ(g.world.GetPendingList(), nullptr);
    EXPECT_EQ(g.world.FindSpell(5), spell.get());
    spell->ExpireNow();
    EXPECT_EQ(g.world.FindSpell(5), nullptr);
    EXPECT_EQ(g.game.ui.Count("PaneRemoveSpell"), 1);
}

TEST(SpellInGameTest, SpellNumbersArePerGame) {
    SpellCalls calls;
    qvtest::FakeGame a("a"), b("b");
    SpellRef first(new ScriptSpell(1, &calls)), second(new ScriptSpell(2, &calls));
    {
        // The counter belongs to the game that is current. Each spell is the first numbered in its
        // own game, so the two numbers match; a shared counter would set them apart.
        SGameSentry in(a.context);
        first->GiveInstanceNumber();
    }
    {
        SGameSentry in(b.context);
        second->GiveInstanceNumber();
    }
    EXPECT_EQ(first->GetInstanceIndex(), second->GetInstanceIndex());
}

TEST(SpellInGameTest, SavedListRoundTripCastsAgainAndKeepsState) {
    SpellCalls calls;
    g_calls = &calls;
    RegisterCard(kWorldSpell, &MakeWorldSpell);
    CSpellNode* saved = nullptr;
    std::vector<int> instances;
    XQ::CArchive out;
    {
        Game g;
        for (int i = 0; i < 3; ++i) {
            CSpell* s = MakeWorldSpell(nullptr);
            s->SetStackable(true); // three of one number on the world
            CSpellNode::Append(saved, s);
            ASSERT_TRUE(g.kernel.CastSpell(s, 0, nullptr));
            // The values depend on i, so a record restored to the wrong node shows up. The middle
            // spell gets charge 11, 1 turn, art 71 and identity 33.
            s->SetCharge(10 + i);
            s->SetRemainingTurns(i);
            s->SetArtNumber(70 + i);
            s->SetIdentityNumber(i == 1 ? 33 : 0);
            instances.push_back(s->GetInstanceIndex());
        }
        saved->Serialize(out);
        // The first list and its game are gone before reading starts; only the bytes in the
        // archive carry over.
        CSpellNode::ClearSpellList(saved);
    }
    Game g;
    XQ::CArchive in(out.Buffer());
    // Reading fills this one empty node and links further nodes behind it.
    CSpellNode head;
    head.Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    // Cast again tail first, each as its own parent with cast mode 7 and
    // the recast mark (not a fresh cast).
    ASSERT_EQ(g.kernel.casts.size(), 3u);
    for (const auto& [spell, mode, parent] : g.kernel.casts) {
        EXPECT_EQ(mode, 7 | kRecastMark);
        EXPECT_FALSE(IsFreshCast(mode));
        EXPECT_EQ(parent, spell);
    }
    // The first recast belongs to the last of the three nodes.
    EXPECT_EQ(std::get<0>(g.kernel.casts[0]), head.Next()->Next()->Spell());
    int i = 0;
    for (CSpellNode* n = &head; n; n = n->Next(), ++i) {
        CSpell* s = n->Spell();
        ASSERT_TRUE(s) << i;
        EXPECT_TRUE(s->IsInEffect());
        EXPECT_EQ(s->GetCharge(), 10 + i);
        EXPECT_EQ(s->GetRemainingTurns(), i);
        EXPECT_EQ(s->GetArtNumber(), 70 + i);
        // An identity saved as 0 reads back as the card number, 953.
        EXPECT_EQ(s->GetIdentityNumber(), i == 1 ? 33 : kWorldSpell);
        EXPECT_EQ(s->GetInstanceIndex(), instances[i]);
        // The list and the new world hold the same spell object, not two copies.
        EXPECT_EQ(g.world.FindAttachedSpell(s), s);
    }
    // A new spell is numbered above every restored one.
    SpellRef fresh(MakeWorldSpell(nullptr));
    fresh->GiveInstanceNumber();
    // Numbering has to continue past the restored numbers, or two spells in one game could share
    // one.
    EXPECT_GT(fresh->GetInstanceIndex(), instances.back());
    g_calls = nullptr;
}

// While a saved game casts its spells again, a revalidation ends nothing: a
// spell whose requirement fails now stays until the game has loaded.
TEST(SpellInGameTest, RevalidationEndsNothingWhileAGameLoads) {
    for (bool restoring : {true, false}) {
        Game g;
        qvtest::FakeTarget square("square");
        ScriptSpell* weak = qvtest::AttachNew(square, 1, nullptr);
        weak->requirement = 4;
        {
            // The optional lets one body run with and without the restoring scope, which closes
            // with this block.
            std::optional<SpellGame::SRestoringScope> scope;
            if (restoring) scope.emplace();
            // Revalidate returns how many spells it ended: none while restoring, otherwise the one
            // whose requirement fails.
            EXPECT_EQ(square.Revalidate(nullptr), restoring ? 0 : 1);
        }
        EXPECT_EQ(weak->HasEnded(), !restoring);
    }
}

TEST(SpellInGameTest, ARefusedRecastLeavesTheNodeEmpty) {
    SpellCalls calls;
    g_calls = &calls;
    RegisterCard(kWorldSpell, &MakeWorldSpell);
    CSpellNode* saved = nullptr;
    CSpellNode::Append(saved, MakeWorldSpell(nullptr));
    XQ::CArchive out;
    saved->Serialize(out);
    CSpellNode::ClearSpellList(saved);
    Game g;
    g.kernel.world = nullptr; // no holder: the cast fails
    XQ::CArchive in(out.Buffer());
    CSpellNode head;
    head.Serialize(in);
    // The factory can make the spell, but with the cast refused the node does not keep it.
    EXPECT_EQ(head.Spell(), nullptr);
    g_calls = nullptr;
}

} // namespace
