// The Making and Mind layers over small compositions in a real game: moves
// onto structures, a withdrawal decided at the start of a battle, a
// structure's mana replaced and re-chosen, spells noted as they are cast,
// one spell per player and monster art.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_policies.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "kernel/game/game_player.h"
#include "model/recruit_factory.h"
#include "model/town.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// A creature spell that counts the moves and the actions it hears.
class SMoveCounter : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    // Counts only the moves that the layer above passes down, which lets a test see that none are.
    void OnMove(CGroup*, CSquare*) override { ++moves; }
    int moves = 0;
    int actions = 0;
};
struct SCountAction {
    void operator()(CSpell* spell, CGroup*, CSquare*) const {
        // Works only on a spell built over SMoveCounter; for another kind the cast yields null.
        ++dynamic_cast<SMoveCounter*>(spell)->actions;
    }
};
template <class Action> class SOnEnter : public TOnEnterStructure<Action, SMoveCounter> {
public:
    using TOnEnterStructure<Action, SMoveCounter>::TOnEnterStructure;
    int GetNumber() const override { return 9980; }
};

// Looks for recruits of house 256 in either class, since 12288 is 0x1000 + 0x2000, and withdraws
// from round 3 on.
class SWithdrawProbe
    : public TWithdrawInRoundIf<TMinionHouse<256, 12288>, 3, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TWithdrawInRoundIf::TWithdrawInRoundIf;
    int GetNumber() const override { return 9981; }
    // Counts the matches, so a test can tell a new match from one that merely still stands.
    void OnEnemyMatched() override { ++matched; }
    int matched = 0;
};

// Two layers work together: the outer one ends the spell at its seventh turn, and the inner one
// puts one mana of a changing sphere in place of the structure's own.
class SManaSequence
    : public TFinite2<7, TReplaceStructureMana<TManaSeqByDur<1>, ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 9982; }
};

class SRechoose : public TRechooseTownMana<ESpell<CSpell, 4, 64>> {
public:
    using TRechooseTownMana::TRechooseTownMana;
    int GetNumber() const override { return 9983; }
};

// The comparator accepts spells of other casters; one cast by the noter's own player is not noted.
class SNoter : public TNoteSafeEnchant<TCmpCaster<2>, ESpell<CSpell, 4, 128>> {
public:
    using TNoteSafeEnchant::TNoteSafeEnchant;
    int GetNumber() const override { return 9984; }
    void OnNoted(CSpell* spell) override { reported.push_back(spell); }
    std::vector<CSpell*> reported;
};

// N changes only the number this spell reports; the layer below stays fixed at 9985.
template <int N = 9985> class SOnePer : public TOnePerPlayer<9985, ESpell<CSpell, 4, 128>> {
public:
    using TOnePerPlayer<9985, ESpell<CSpell, 4, 128>>::TOnePerPlayer;
    int GetNumber() const override { return N; }
    // This is the text that a refusal puts into the reason list.
    std::string GetName() const override { return "One Per Player"; }
};

class SMonsterArt : public TMonsterTileArt<ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TMonsterTileArt::TMonsterTileArt;
    int GetNumber() const override { return 9986; }
};

// Comparators that answer what the asking spell holds, and count the asks.
class SAsker : public ESpell<CSpell, 4, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9987; }
    bool first = false, second = false;
    // The counters tell whether a comparator was asked at all, which the combined answer alone
    // cannot show.
    int firstAsked = 0, secondAsked = 0;
};
struct SFirst {
    bool operator()(CSpell* self, CSpell*) const {
        // The asking spell must be an SAsker, as the cast is not checked. The second argument is
        // ignored, so the test may pass null.
        auto* asker = static_cast<SAsker*>(self);
        ++asker->firstAsked;
        return asker->first;
    }
};
struct SSecond {
    bool operator()(CSpell* self, CSpell*) const {
        auto* asker = static_cast<SAsker*>(self);
        ++asker->secondAsked;
        return asker->second;
    }
};

struct MakingMindLayersTest : ::testing::Test {
    HouseGame house;
    // A reference into house, so it must stay declared after it.
    qvtest::CardGame& game = house.game;

    // The square takes ownership of the new town, and the returned factory is only borrowed from
    // the square. The sphere is set last, through the factory the square then has.
    CRecruitFactory* Town(int x, int y, CPlayer* owner, int sphere) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(sphere);
        return square->GetFactory();
    }
    int Mana(CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
    }
    // Sets the target before casting and gives back null when the cast is refused. A test that
    // goes on to end the spell takes a SpellRef to it first.
    template <class Spell> Spell* OnCreature(CPlayer* owner, QVCreature* creature) {
        auto* spell = new Spell(owner);
        spell->SetCreature(creature);
        return static_cast<Spell*>(game.Cast(spell));
    }
    template <class Spell> Spell* OnTarget(CPlayer* owner, CSpellTarget* target) {
        auto* spell = new Spell(owner);
        spell->SetTarget(target);
        return static_cast<Spell*>(game.Cast(spell));
    }
};

TEST_F(MakingMindLayersTest, AMoveOntoAStructureRunsTheActionAndTheInnerMoveIsNotHeard) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    Town(6, 5, game.Blue(), 4);
    auto* counter = OnCreature<SOnEnter<SCountAction>>(game.Red(), group->GetFirstCreature());
    ASSERT_TRUE(counter);
    // The hook is called with a destination while the group stays where it is, so only the square
    // handed in decides: (5,6) is bare and (6,5) holds the town.
    counter->OnMove(group, game.At(5, 6));
    EXPECT_EQ(counter->actions, 0);
    counter->OnMove(group, game.At(6, 5));
    EXPECT_EQ(counter->actions, 1);
    // The layer keeps both moves to itself, so the counter below it never hears one.
    EXPECT_EQ(counter->moves, 0);

    // The dispelling action ends the spell there, and only there.
    CGroup* other = game.Group(game.Red(), 7, 7, 1);
    auto* horn = OnCreature<SOnEnter<SSGQZoomDispel>>(game.Red(), other->GetFirstCreature());
    ASSERT_TRUE(horn);
    SpellRef held(horn);
    horn->OnMove(other, game.At(5, 6));
    EXPECT_FALSE(horn->HasEnded());
    horn->OnMove(other, game.At(6, 5));
    EXPECT_TRUE(horn->HasEnded());
}

// The match is decided once, when the battle begins, and then holds for that battle whatever
// happens to either group. An answer of 5 fights on, 4 withdraws.
TEST_F(MakingMindLayersTest, AMatchAtTheBattleStartWithdrawsFromRoundThreeShownOnce) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1, 0, 256);
    auto* probe = OnCreature<SWithdrawProbe>(game.Red(), own->GetFirstCreature());
    ASSERT_TRUE(probe);
    HouseGame::Fight(own, enemy);
    // Counted after the cast, so that only pictures shown during the battles are compared.
    const int zooms = game.ui.Count("ShowSpellZoom");
    EXPECT_EQ(probe->OnBeginCombat(), 5);
    EXPECT_EQ(probe->matched, 1);
    EXPECT_EQ(probe->OnNewCombatRound(1), 5);
    // The match stands though the recruit died in the battle.
    enemy->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(probe->OnNewCombatRound(2), 5);
    EXPECT_EQ(probe->OnNewCombatRound(3), 4);
    // The answer stays 4 in later rounds, but the picture is not shown again.
    EXPECT_EQ(probe->OnNewCombatRound(4), 4);
    probe->OnEndCombat();
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 1);

    // A battle against no match: a matching recruit joining later does not
    // count.
    CGroup* plain = game.Group(game.Blue(), 6, 5, 1, 0, 1);
    HouseGame::Fight(own, plain);
    EXPECT_EQ(probe->OnBeginCombat(), 5);
    // Joins after OnBeginCombat, so the five rounds below must all answer 5 although a matching
    // recruit now stands in the enemy group.
    house.AddRecruit(plain, 0x1000, 256);
    for (int round = 1; round <= 5; ++round) EXPECT_EQ(probe->OnNewCombatRound(round), 5) << round;
    probe->OnEndCombat();
    EXPECT_EQ(probe->matched, 1);

    // A new turn shows the withdrawal again.
    probe->OnCommencePhase();
    CGroup* again = game.Group(game.Blue(), 4, 5, 1, 0, 256);
    HouseGame::Fight(own, again);
    probe->OnBeginCombat();
    EXPECT_EQ(probe->OnNewCombatRound(3), 4);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 2);

    // No enemy group: no match.
    own->SetOpponent(nullptr);
    // Asked anew without an opponent, the spell must also forget the match of the battle before.
    probe->OnBeginCombat();
    EXPECT_FALSE(probe->EnemyMatched());
}

TEST_F(MakingMindLayersTest, ASevenTurnSpellWalksTheSpheresThenTheOwnManaReturns) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    ASSERT_EQ(town->GetStructureMana().GetCount(4), 1);
    auto* spell = OnTarget<SManaSequence>(game.Red(), game.At(5, 5));
    ASSERT_TRUE(spell);
    SpellRef held(spell);
    // Sums all six spheres, so a sphere left behind by an earlier step would make the total 2 even
    // though the expected one is right.
    auto total = [&] {
        CSpellCost mana = town->GetStructureMana();
        int sum = 0;
        for (int sphere : {1, 2, 4, 8, 16, 32}) sum += mana.GetCount(sphere);
        return sum;
    };
    // Straight after the cast the town gives nothing: its own mana is already suppressed and the
    // first sphere comes with the first phase.
    EXPECT_EQ(total(), 0);
    // Phases one to six give the spheres 1, 2, 4, 8, 16 and 32 in turn; the seventh, after the
    // loop, ends the spell and brings back sphere 4.
    for (int sphere : {1, 2, 4, 8, 16, 32}) {
        spell->OnCommencePhase();
        EXPECT_EQ(town->GetStructureMana().GetCount(sphere), 1) << sphere;
        EXPECT_EQ(total(), 1) << sphere;
    }
    spell->OnCommencePhase();
    EXPECT_TRUE(spell->HasEnded());
    EXPECT_EQ(town->GetStructureMana().GetCount(4), 1);
    EXPECT_EQ(total(), 1);
}

// Each change of choice costs the owner one mana of the sphere given up: one of 4 at the cast, one
// of 8 at the end. Only the first change asks the player.
TEST_F(MakingMindLayersTest, OnItsOwnTownTheCasterChoosesAndTheEndRestoresWithoutAsking) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    int clarity = Mana(game.Red(), 4);
    game.ui.chosenSphere = 8;
    int asked = game.ui.Count("ChooseManaFor");
    auto* spell = OnTarget<SRechoose>(game.Red(), game.At(5, 5));
    ASSERT_TRUE(spell);
    SpellRef held(spell);
    EXPECT_EQ(Mana(game.Red(), 4), clarity - 1);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), asked + 1);
    EXPECT_EQ(town->GetManaSphere(), 8);
    EXPECT_EQ(spell->PreviousChoice(), 4);

    // Read after the cast, because the mana to be taken at the end is of the newly chosen sphere.
    int mystery = Mana(game.Red(), 8);
    spell->Expire();
    EXPECT_EQ(Mana(game.Red(), 8), mystery - 1);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), asked + 1);
    EXPECT_EQ(town->GetManaSphere(), 4);

    // The remembered choice is saved with the spell.
    CLayerState state;
    spell->SaveLayerState(state);
    // Never cast; it gets its remembered choice through the saved state alone.
    SRechoose restored(game.Red());
    restored.RestoreLayerState(state);
    EXPECT_EQ(restored.PreviousChoice(), spell->PreviousChoice());
}

// On a town that is not the caster's, nobody is asked: the choice becomes 0, the town yields none
// of its old sphere, and the end puts 4 back.
TEST_F(MakingMindLayersTest, OnAnotherPlayersTownTheChoiceGoesToNoneAndComesBack) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    int asked = game.ui.Count("ChooseManaFor");
    auto* spell = OnTarget<SRechoose>(game.Blue(), game.At(5, 5));
    ASSERT_TRUE(spell);
    SpellRef held(spell);
    EXPECT_EQ(town->GetManaSphere(), 0);
    EXPECT_EQ(town->GetStructureMana().GetCount(4), 0);
    spell->Expire();
    EXPECT_EQ(town->GetManaSphere(), 4);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), asked);

    // The client that does not hold the town changes nothing but the mana.
    CRecruitFactory* theirs = Town(7, 7, game.Blue(), 2);
    int strife = Mana(game.Blue(), 2);
    auto* other = OnTarget<SRechoose>(game.Blue(), game.At(7, 7));
    ASSERT_TRUE(other);
    EXPECT_EQ(Mana(game.Blue(), 2), strife - 1);
    EXPECT_EQ(theirs->GetManaSphere(), 2);
    // 0 means that no choice was remembered, in keeping with the sphere that was left as it was.
    EXPECT_EQ(other->PreviousChoice(), 0);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), asked);
}

TEST_F(MakingMindLayersTest, WithRecordedOrdersOnlyTheOneManaIsTakenBack) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    int clarity = Mana(game.Red(), 4);
    // Orders count as recorded only during the cast and are set back to live before the results
    // are checked.
    game.kernel.SetKinds(CGameKernel::kNetworkGame, CGameKernel::kRecordedOrders);
    auto* spell = OnTarget<SRechoose>(game.Red(), game.At(5, 5));
    game.kernel.SetKinds(CGameKernel::kNetworkGame, CGameKernel::kLiveOrders);
    ASSERT_TRUE(spell);
    EXPECT_EQ(Mana(game.Red(), 4), clarity - 1);
    EXPECT_EQ(town->GetManaSphere(), 4);
    EXPECT_EQ(spell->PreviousChoice(), 0);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 0);

    // No structure: nothing at all.
    auto* bare = new SRechoose(game.Red());
    SpellRef held(bare);
    // No town stands at (8,8), so the two calls below must do nothing at all, not even take mana.
    bare->SetTarget(game.At(8, 8));
    int before = Mana(game.Red(), 4);
    bare->RechooseTownMana();
    bare->SetMana(8, game.Red());
    EXPECT_EQ(Mana(game.Red(), 4), before);
    EXPECT_EQ(bare->PreviousChoice(), 0);
}

TEST_F(MakingMindLayersTest, OnlyTheSpellNotedLastIsReportedAtItsOwnPostEnchant) {
    auto* noter = OnTarget<SNoter>(game.Red(), &game.world);
    ASSERT_TRUE(noter);
    SpellRef first(CreateSpell(538, game.Blue()));
    SpellRef second(CreateSpell(539, game.Blue()));
    noter->OnEnchant(first.get());
    // There is room for one note, and this replaces the first, so the first spell's OnPostEnchant
    // below finds nothing to report.
    noter->OnEnchant(second.get());
    noter->OnPostEnchant(first.get());
    EXPECT_TRUE(noter->reported.empty());
    noter->OnPostEnchant(second.get());
    ASSERT_EQ(noter->reported.size(), 1u);
    EXPECT_EQ(noter->reported[0], second.get());
    // Reporting clears the note, so the same spell is not reported twice.
    noter->OnPostEnchant(second.get());
    EXPECT_EQ(noter->reported.size(), 1u);

    // The noted spell is held: dropping every other hold keeps it alive.
    SpellRef third(CreateSpell(540, game.Blue()));
    CSpell* raw = third.get();
    noter->OnEnchant(raw);
    // Drops the test's own reference. The raw pointer can still be read below only because the
    // noter holds the spell.
    third = SpellRef();
    EXPECT_EQ(noter->Noted(), raw);
    EXPECT_EQ(raw->GetNumber(), 540);
    noter->Expire();
    EXPECT_EQ(noter->Noted(), nullptr);
}

TEST_F(MakingMindLayersTest, TheNoteTestReadsEnchantFlagRevealAndCastMode) {
    auto* noter = OnTarget<SNoter>(game.Red(), &game.world);
    ASSERT_TRUE(noter);
    // Bit 1 of the cast mode rules a spell out even beside the others, as 0x61 shows. 0x20 rules
    // it out as well, unless 0x40 is set with it: 0x20 is refused, 0x60 is noted.
    struct Case {
        int castMode;
        bool enchant;
        CPlayer* caster;
        bool noted;
    } cases[] = {
        {0, true, game.Blue(), true},     {0x20, true, game.Blue(), false},
        {0x60, true, game.Blue(), true},  {0x40, true, game.Blue(), true},
        {0, false, game.Blue(), false},   {1, true, game.Blue(), false},
        {0x61, true, game.Blue(), false}, {0, true, game.Red(), false},
    };
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(538, c.caster));
        spell->SetCastMode(c.castMode);
        spell->SetEnchantFlag(c.enchant);
        EXPECT_EQ(noter->IsNotable(spell.get()), c.noted) << c.castMode << ' ' << c.enchant;
    }
    EXPECT_FALSE(noter->IsNotable(nullptr));
}

// Separates two checks: CheckRequirements refuses a new spell while another is pending, and
// OnAllowEnchant lets the spell in effect refuse its owner's second.
TEST_F(MakingMindLayersTest, OnePerPlayerRefusesWhilePendingAndRefusesItsOwnersSecond) {
    for (CPlayer* pendingOwner : {game.Red(), game.Blue()}) {
        SpellRef pending(new SOnePer<>(pendingOwner));
        game.world.AddPending(pending.get());
        SOnePer<> fresh(game.Red());
        fresh.SetTarget(&game.world);
        // A pending spell of either player refuses the new one, so the owner makes no difference
        // here.
        EXPECT_EQ(fresh.CheckRequirements(), 4);
        game.world.RemovePending(pending.get());
        EXPECT_EQ(fresh.CheckRequirements(), 5);
    }
    // Its own pending entry does not refuse it.
    SpellRef self(new SOnePer<>(game.Red()));
    self->SetTarget(&game.world);
    game.world.AddPending(self.get());
    EXPECT_EQ(self->CheckRequirements(), 5);
    game.world.RemovePending(self.get());

    auto* first = OnTarget<SOnePer<>>(game.Red(), &game.world);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsStackable());
    SpellRef pending(new SOnePer<>(game.Blue()));
    game.world.AddPending(pending.get());
    // This spell is already in effect, so another one pending no longer counts against it.
    EXPECT_EQ(first->CheckRequirements(), 5);
    game.world.RemovePending(pending.get());

    SpellRef second(new SOnePer<>(game.Red()));
    ReasonList reasons;
    // The refusal is answered with 3 here, not with the 4 that CheckRequirements gives.
    EXPECT_EQ(first->OnAllowEnchant(second.get(), &reasons), 3);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "One Per Player");
    EXPECT_EQ(OnTarget<SOnePer<>>(game.Red(), &game.world), nullptr);
    // Blue has none yet, so red's spell in effect does not stand in the way.
    EXPECT_TRUE(OnTarget<SOnePer<>>(game.Blue(), &game.world));
}

TEST_F(MakingMindLayersTest, MonsterArtNamesTheGroupByIdentityAndKeepsTextsHandedOut) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    auto* art = OnCreature<SMonsterArt>(game.Red(), group->GetFirstCreature());
    ASSERT_TRUE(art);
    std::string name;
    art->AlterGroupBmpString(&name);
    // The identity number serves as both folder and file name; until another identity is set it is
    // the spell's own number.
    EXPECT_EQ(name, "monsters\\9986\\9986");
    std::optional<std::string> handed = art->GetGroupArtName();

    SMonsterArt other(game.Blue());
    other.SetIdentityNumber(4225);
    std::string second;
    other.AlterGroupBmpString(&second);
    EXPECT_EQ(second, "monsters\\4225\\4225");
    // Naming the second spell's art must not change the text handed out for the first.
    EXPECT_EQ(handed, std::optional<std::string>("9986"));
    // Without a tile folder the recruit's tile is the base answer.
    std::string tile = "nations\\plain\\";
    art->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\plain\\");
}

TEST_F(MakingMindLayersTest, EitherComparatorAsksTheSecondOnlyWhenTheFirstFails) {
    SAsker asker(game.Red());
    TCmpOr<SFirst, SSecond> either;
    asker.first = true;
    EXPECT_TRUE(either(&asker, nullptr));
    EXPECT_EQ(asker.secondAsked, 0);
    asker.first = false;
    EXPECT_FALSE(either(&asker, nullptr));
    EXPECT_EQ(asker.secondAsked, 1);
    asker.second = true;
    EXPECT_TRUE(either(&asker, nullptr));
    // The first comparator is asked at each of the three calls, the second only at the two where
    // the first said no.
    EXPECT_EQ(asker.firstAsked, 3);
    EXPECT_EQ(asker.secondAsked, 2);
}

} // namespace
