// The Frostvale Body cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "kernel/orders/order_packets.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "spells/terrain_kinds.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// Casts the cards numbered 811 to 820 in a real game and checks the stats, tiles, refusals and
// helper spells that result. The base fixture makes single recruits and monsters; the fixtures
// derived from it set up a wolf pack, the striders or a shapeshifter and keep pointers to them for
// the test. Many checks call a spell's event directly on the object that the cast returned. Where
// a form is random, the next draw is fixed just before the cast or turn that consumes it, and
// baseline stats are read before the cast that changes them.
struct FrostvaleBodyTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    // Makes a group of one, so its first creature is the recruit. The archer flag swaps the two
    // counts passed to Group: 1 and 0 for a fighter, 0 and 1 for an archer.
    QVCreature* Recruit(CPlayer* owner, int x, int y, bool archer = false, int houseBit = 1) {
        return game.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0, houseBit)
            ->GetFirstCreature();
    }
    // A monster of the blue player's.
    QVCreature* Monster(int x, int y) {
        // The monster is the first of the group that card 810 summons. This is a genuine summoning
        // through the cast path, so a Spirit Binding that is waiting will react to it.
        EXPECT_TRUE(game.CastOn(810, game.Blue(), game.At(x, y)));
        return game.At(x, y)->GetGroup()->GetFirstCreature();
    }
};

TEST_F(FrostvaleBodyTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{811, "Big Rock", 3, 1},
                                              {812, "Brother Wolf", 2, 4},
                                              {813, "Brown Striders", 1, 128},
                                              {814, "Eagle Spirit", 3, 1},
                                              {815, "Lion Spirit", 3, 1},
                                              {816, "Lizard Spirit", 3, 1},
                                              {817, "Shapeshifter", 3, 1},
                                              {818, "Spirit Binding", 3, 1},
                                              {819, "Vision Quest", 2, 1},
                                              {820, "Visionary", 3, 1}});
    EXPECT_TRUE(IsHelperRegistered(4295));
    EXPECT_TRUE(IsHelperRegistered(4297));
    EXPECT_TRUE(IsHelperRegistered(4298));
    // These helpers are not in the general registry. The restore-only path below can still build
    // 4293, which a saved game with a wolf in it needs.
    for (int helper : {4293, 4294, 4296, 4299}) EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
    SpellRef wolf(MakeRestoreOnlySpell(4293, game.Red()));
    ASSERT_TRUE(wolf);
    EXPECT_EQ(wolf->GetNumber(), 4293);
    EXPECT_FALSE(wolf->GetEnchantFlag());
}

TEST_F(FrostvaleBodyTest, BigRockGoesOnlyOnABodyArcher) {
    EXPECT_FALSE(game.CastOn(811, game.Red(), Recruit(game.Red(), 2, 2)));
    // An archer, but with house bit 2: the right weapon alone is not enough. The fighter above has
    // the right house and the wrong weapon.
    EXPECT_FALSE(game.CastOn(811, game.Red(), Recruit(game.Red(), 3, 3, true, 2)));
    QVCreature* archer = Recruit(game.Red(), 4, 4, true, 1);
    const int missile = archer->GetMissile(), level = archer->GetLevel();
    ASSERT_TRUE(game.CastOn(811, game.Red(), archer));
    EXPECT_EQ(archer->GetMissile(), missile + 3);
    // The level drops by one but stops at 0, so a recruit of level 0 stays there.
    EXPECT_EQ(archer->GetLevel(), std::max(level - 1, 0));
}

TEST_F(FrostvaleBodyTest, EagleSpiritKillsAMonsterItHurtsOnlyInEagleForm) {
    EXPECT_FALSE(game.CastOn(814, game.Red(), Recruit(game.Red(), 2, 2)));
    QVCreature* archer = Recruit(game.Red(), 4, 4, true);
    const int missile = archer->GetMissile();
    CSpell* eagle = game.CastOn(814, game.Red(), archer);
    ASSERT_TRUE(eagle);
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    QVCreature* prey = Monster(7, 7);
    // The call only reports a hit of 1; the test takes no hit points off. The death therefore
    // comes from the spell's reaction and not from the damage.
    eagle->OnDealDamage(prey, 1);
    EXPECT_FALSE(prey->IsAlive());
    // Back in its own form (the next draw of 4 answers 0): no kill.
    qvtest::NextDrawIs(4, 0);
    // The turn consumes the draw fixed above, so the two calls must stay together and in this
    // order.
    game.RunTurn();
    EXPECT_EQ(archer->GetMissile(), missile);
    QVCreature* spared = Monster(8, 8);
    // The same report against the same kind of monster as before: only the form has changed, and
    // so the monster lives.
    eagle->OnDealDamage(spared, 1);
    EXPECT_TRUE(spared->IsAlive());
}

TEST_F(FrostvaleBodyTest, AnEagleKillIsUndoneByAnOnDyingSave) {
    QVCreature* archer = Recruit(game.Red(), 4, 4, true);
    CSpell* eagle = game.CastOn(814, game.Red(), archer);
    ASSERT_TRUE(eagle);
    QVCreature* prey = Monster(7, 7);
    // The save has to be on the monster before the eagle's hit, since it acts as the monster dies.
    ASSERT_TRUE(game.CastOn(167, game.Blue(), prey)) << "Reanimate";
    eagle->OnDealDamage(prey, 1);
    EXPECT_TRUE(prey->IsAlive());
    // Being alive is not enough: the monster must not have been marked as removed on the way
    // through its death.
    EXPECT_FALSE(prey->IsRemoved());
}

TEST_F(FrostvaleBodyTest, LionSpiritStopsMonstersWeaponsAndEndsOtherEnchantments) {
    QVCreature* lionheart = Recruit(game.Red(), 4, 4);
    ASSERT_TRUE(game.CastOn(809, game.Red(), lionheart));
    // Read while Soul Eater still adds its 1. A recruit of melee 3 shows 4 here and 5 after the
    // lion: Soul Eater's 1 goes and the lion's 2 comes.
    const int melee = lionheart->GetMelee();
    CSpell* lion = game.CastOn(815, game.Red(), lionheart);
    ASSERT_TRUE(lion);
    EXPECT_FALSE(lionheart->FindSpell(809)) << "Soul Eater ends as the lion form is taken";
    EXPECT_EQ(lionheart->GetMelee(), melee - 1 + 2);
    QVCreature* monster = Monster(7, 7);
    QVCreature* recruit = Recruit(game.Blue(), 8, 8);
    // Each row gives an attacker, the flags of the hit and the damage left of 5. A monster's hit
    // is stopped with flags 1 and 2 but passes with 12; a recruit's passes even with 1.
    struct Case {
        QVCreature* attacker;
        int flags;
        int left;
    } cases[] = {{monster, 1, 0}, {monster, 2, 0}, {monster, 12, 5}, {recruit, 1, 5}};
    for (const Case& c : cases) {
        // The hook changes the value in place, so every case needs a fresh 5.
        int damage = 5;
        lion->AlterDamageTaken(c.attacker, &damage, c.flags);
        EXPECT_EQ(damage, c.left) << c.flags;
    }
}

TEST_F(FrostvaleBodyTest, LizardSpiritRefusesTheOpponentsMinionSpellsInLizardForm) {
    QVCreature* lizard = Recruit(game.Red(), 4, 4);
    const int level = lizard->GetLevel();
    CSpell* spirit = game.CastOn(816, game.Red(), lizard);
    ASSERT_TRUE(spirit);
    EXPECT_EQ(lizard->GetLevel(), std::min(level + 1, 5));
    // Built but not cast, so that the hook can be asked directly. It needs its creature set first,
    // as a cast would have done.
    SpellRef theirs(CreateSpell(809, game.Blue()));
    static_cast<QVCreatureSpell*>(theirs.get())->SetCreature(lizard);
    ReasonList reasons;
    // An answer of 4 refuses the enchantment, and the hook adds exactly one reason, the card's own
    // name.
    EXPECT_EQ(spirit->OnAllowEnchant(theirs.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Lizard Spirit");
    EXPECT_FALSE(game.CastOn(809, game.Blue(), lizard));
    // The same card on the same creature is let in when its owner's side casts it, so the refusal
    // depends on who casts.
    EXPECT_TRUE(game.CastOn(809, game.Red(), lizard));
}

TEST_F(FrostvaleBodyTest, SpiritBindingTakesTheFirstSummonedBodyOfEitherPlayerOnce) {
    QVCreature* bound = Recruit(game.Red(), 4, 4);
    const int attacks = bound->GetAttacksPerTurn();
    // What the recruit's other spells add to its maximum stays added.
    const int otherHp = bound->GetMaxHitPoints() - bound->CopyStatBlock().maxHitPoints;
    CSpell* binding = game.CastOn(818, game.Red(), bound);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->GetName(), "Spirit Binding");
    // While the binding waits, this helper sits on the world. It disappears at the first
    // summoning, which is why a later one finds nothing to bind.
    ASSERT_TRUE(game.kernel.GetWorld()->FindSpell(4296));
    QVCreature* monster = Monster(7, 7);
    EXPECT_EQ(binding->GetName(), "Spirit Bound");
    EXPECT_FALSE(game.kernel.GetWorld()->FindSpell(4296));
    EXPECT_EQ(bound->GetMelee(), monster->GetMelee());
    EXPECT_EQ(bound->GetMissile(), monster->GetMissile());
    EXPECT_EQ(bound->GetMaxHitPoints(), monster->CopyStatBlock().maxHitPoints + otherHp);
    EXPECT_EQ(bound->GetArmor(), monster->GetArmor());
    EXPECT_EQ(bound->GetLevel(), monster->GetLevel());
    // Attacks per turn are not among the stats taken over from the monster.
    EXPECT_EQ(bound->GetAttacksPerTurn(), attacks);
    EXPECT_EQ(binding->GetArtNumber(), monster->GetInspectionCardId());
    // A later summoning changes nothing.
    const int melee = bound->GetMelee();
    // This time the summoner is red, the binding's owner; the body already taken stays all the
    // same.
    ASSERT_TRUE(game.CastOn(810, game.Red(), game.At(3, 3)));
    EXPECT_EQ(bound->GetMelee(), melee);
}

TEST_F(FrostvaleBodyTest, ASecondBindingWaitsForTheNextSummoning) {
    CSpell* first = game.CastOn(818, game.Red(), Recruit(game.Red(), 4, 4));
    ASSERT_TRUE(first);
    Monster(7, 7);
    // Cast after the first binding has been satisfied, so the world gets a new waiting helper that
    // belongs to this one.
    CSpell* second = game.CastOn(818, game.Red(), Recruit(game.Red(), 2, 4));
    ASSERT_TRUE(second);
    EXPECT_TRUE(game.kernel.GetWorld()->FindSpell(4296));
    EXPECT_EQ(second->GetName(), "Spirit Binding");
    // A turn without a summoning must neither bind nor end the waiting spell.
    game.RunTurn();
    Monster(3, 7);
    EXPECT_EQ(second->GetName(), "Spirit Bound");
}

TEST_F(FrostvaleBodyTest, ABindingRaisedInHitPointsIsHealedByTheRise) {
    QVCreature* bound = Recruit(game.Red(), 4, 4);
    // Starts far below the maximum, so that healing by the rise can be told apart from a full
    // heal.
    bound->SetHitPoints(1);
    CSpell* binding = game.CastOn(818, game.Red(), bound);
    ASSERT_TRUE(binding);
    // Read after the cast and before the summoning, so the difference measures the binding of the
    // new body alone.
    const int before = bound->GetMaxHitPoints();
    SpellRef fiend(CreateSpell(805, game.Blue()));
    CSpellCost cost;
    cost.Set(10, 9, 0);
    fiend->SetCost(cost);
    fiend->SetTarget(game.kernel.GetWorld());
    ASSERT_TRUE(game.Cast(fiend.get()));
    const int rise = bound->GetMaxHitPoints() - before;
    // The fiend's 9 must give a larger body than the recruit had; otherwise there would be no rise
    // to test.
    ASSERT_GT(rise, 0);
    // If the maximum goes from 5 to 18, the rise is 13 and the single hit point becomes 14, not
    // 18.
    EXPECT_EQ(bound->GetHitPoints(), std::min(1 + rise, bound->GetMaxHitPoints()));
}

TEST_F(FrostvaleBodyTest, TheVisionaryNeverAttacksAndItsComradesShootBetter) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 2);
    std::vector<QVCreature*> all = group->Walk();
    const int missile = all[1]->GetMissile();
    EXPECT_FALSE(
        game.CastOn(820, game.Red(), game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(820, game.Red(), all[0]));
    EXPECT_EQ(all[0]->GetMelee(), 0);
    EXPECT_EQ(all[0]->GetAttacksPerTurn(), 0);
    EXPECT_EQ(all[1]->GetMissile(), missile + 1);
    std::string tile;
    all[0]->FindSpell(820)->AlterRecruitTile(&tile);
    EXPECT_NE(tile.find("visionary"), std::string::npos) << tile;
    // The requirement holds only while it is cast: a recruit gone over to
    // the other side keeps it.
    CSpell* visionary = all[0]->FindSpell(820);
    // The group's owner and each creature's controller are changed by hand, which leaves the spell
    // on a recruit of the other side.
    group->SetOwner(game.Blue());
    for (QVCreature* c : all) c->SetController(game.Blue());
    EXPECT_EQ(visionary->CheckRequirements(), 5);
    game.RunTurn();
    // Compares pointers: the very same spell must have lived through the turn, not a new copy of
    // it.
    EXPECT_EQ(all[0]->FindSpell(820), visionary);
}

TEST_F(FrostvaleBodyTest, AVisionQuestRenewsTheRecruitAndTakesItOffTheBoardAlone) {
    EXPECT_FALSE(game.CastOn(819, game.Red(), Recruit(game.Blue(), 8, 8)));
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    QVCreature* seeker = pair[0];
    // Gives the quest an enchantment to strip; the wound that follows gives it something to heal.
    ASSERT_TRUE(game.CastOn(809, game.Red(), seeker));
    seeker->Ding(nullptr, nullptr, 1, 12);
    // Read after Soul Eater and the wound but before the quest, as the starting point for the +2
    // below.
    const int level = seeker->GetLevel();
    ASSERT_TRUE(game.CastOn(819, game.Red(), seeker));
    EXPECT_FALSE(seeker->FindSpell(809)) << "rejuvenated";
    EXPECT_EQ(seeker->GetWounds(), 0);
    CSpell* grown = seeker->FindSpell(4298);
    ASSERT_TRUE(grown);
    // The helper has its own number, 4298, but identifies itself as the card that made it.
    EXPECT_EQ(grown->GetIdentityNumber(), 819);
    EXPECT_TRUE(seeker->FindSpell(6)) << "Rite of Growth";
    // Off the board its group hears no level alteration; the helper gives +2.
    int raised = level;
    // The alteration works in place on the number passed in, so the helper can be asked without
    // going through a group.
    grown->AlterLevel(&raised);
    EXPECT_EQ(raised, level + 2);
    // Off the board in a group of its own; its mate stays on the square.
    EXPECT_NE(seeker->GetGroup(), game.At(4, 4)->GetGroup());
    ASSERT_TRUE(game.At(4, 4)->GetGroup());
    EXPECT_EQ(game.At(4, 4)->GetGroup()->GetFirstCreature(), pair[1]);
}

// Kills its creature when it is dispelled.
class SDeadlyBond : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    // Must match the number given to the scoped factory in the test below, as the cast looks the
    // card up by it.
    int GetNumber() const override { return 940; }
    // Runs when the spell is taken off, so the creature dies in the middle of the quest's dispel.
    // The check for life keeps a creature that is already dead from being killed again.
    void Undo() override {
        if (QVCreature* c = GetCreature(); c && c->IsAlive()) c->Kick(nullptr, nullptr, 3);
    }
};

TEST_F(FrostvaleBodyTest, AQuesterThatDiesDuringTheDispelStopsTheQuest) {
    // Registers the card for as long as this object lives, so it must be made before the first
    // cast of 940.
    qvtest::ScopedFactory bond(qvtest::ScopedFactory::kCard, 940,
                               [](CPlayer* owner) -> CSpell* { return new SDeadlyBond(owner); });
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    QVCreature* seeker = group->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(940, game.Red(), seeker));
    // Drops earlier lines so that the message searched for can only come from the quest.
    game.ui.chat.clear();
    game.CastOn(819, game.Red(), seeker);
    // Neither the quest's helper nor Rite of Growth may be put on a recruit that died during the
    // dispel.
    EXPECT_TRUE(seeker->IsRemoved());
    EXPECT_FALSE(seeker->FindSpell(4298));
    EXPECT_FALSE(seeker->FindSpell(6));
    bool told = false;
    // Looks for the fixed end of the line, so the creature's name in front of it doesn't matter.
    for (const auto& line : game.ui.chat)
        told = told || line.text.find(" died during dispel!") != std::string::npos;
    EXPECT_TRUE(told);
}

// ------------------------------------------------------------ Brother Wolf

struct BrotherWolfTest : FrostvaleBodyTest {
    CGroup* pack = nullptr;
    QVCreature* wolf = nullptr;
    // Casts the card on two recruits and expects three members; the wolf joins last, so it is the
    // last in the walk. The results go into the fixture because ASSERT macros need a function that
    // returns nothing.
    void Wolf() {
        pack = game.Group(game.Red(), 4, 4, 2);
        ASSERT_TRUE(game.CastOn(812, game.Red(), pack));
        std::vector<QVCreature*> all = pack->Walk();
        ASSERT_EQ(all.size(), 3u);
        wolf = all.back();
    }
};

TEST_F(BrotherWolfTest, TheWolfJoinsWithItsStatsTileAndWhippingBoy) {
    EXPECT_FALSE(game.CastOn(812, game.Red(), game.Group(game.Blue(), 8, 8, 1)));
    // Starts empty and is filled until there is no room, whatever the limit is; a wolf would have
    // no place in it.
    CGroup* full = game.Group(game.Red(), 2, 2, 0);
    while (full->HasRoom()) MakeRecruitForGroup(full, full->GetSquare(), 1, 0x1000, -1);
    EXPECT_FALSE(game.CastOn(812, game.Red(), full));
    Wolf();
    EXPECT_TRUE(IsOfHouseAndClass(wolf, 1, 0x1000));
    // Whipping Boy adds its 4 to the wolf's 6.
    EXPECT_EQ(wolf->CopyStatBlock().maxHitPoints, 6);
    EXPECT_EQ(wolf->GetMaxHitPoints(), 10);
    EXPECT_EQ(wolf->GetArmor(), 0);
    EXPECT_FALSE(wolf->FindSpell(4135));
    CSpell* brother = wolf->FindSpell(4293);
    ASSERT_TRUE(brother);
    EXPECT_FALSE(brother->GetEnchantFlag());
    EXPECT_EQ(brother->GetArtNumber(), 812);
    std::string tile;
    brother->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\wolf\\");
    int card = 0;
    brother->AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, 812);
    EXPECT_TRUE(wolf->FindSpell(121)) << "Whipping Boy";
    // The mark goes on every member, the wolf included, so any of them can refuse a second wolf or
    // a stranger.
    for (QVCreature* c : pack->Walk()) EXPECT_TRUE(c->FindSpell(4294));
}

TEST_F(BrotherWolfTest, OneWolfAGroupAndNoJoinerThatCarriesOne) {
    Wolf();
    CSpell* mark = pack->GetFirstCreature()->FindSpell(4294);
    ASSERT_TRUE(mark);
    SpellRef second(CreateSpell(812, game.Red()));
    static_cast<QVCreatureSpell*>(second.get())->SetCreature(pack->GetFirstCreature());
    ReasonList reasons;
    // Here the refusal is 3, with the name of the pack as its single reason. The cast below shows
    // that the kernel honours it and adds nobody.
    EXPECT_EQ(mark->OnAllowEnchant(second.get(), &reasons), 3);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Wolf Pack");
    EXPECT_FALSE(game.CastOn(812, game.Red(), pack));
    EXPECT_EQ(pack->Walk().size(), 3u);
    // A wolf of another group may not join this one.
    CGroup* other = game.Group(game.Red(), 6, 6, 1);
    ASSERT_TRUE(game.CastOn(812, game.Red(), other));
    // The stranger is an ordinary member of the other pack, not its wolf: carrying the mark is
    // enough to be turned away.
    QVCreature* stranger = other->GetFirstCreature();
    ASSERT_TRUE(stranger->FindSpell(4294));
    // An answer of 4 forbids the join and 5 allows it, as the unmarked recruit below shows.
    EXPECT_EQ(mark->OnPlanRecruitJoinGroupOf(stranger), 4);
    QVCreature* plain = game.Group(game.Red(), 7, 7, 1)->GetFirstCreature();
    EXPECT_EQ(mark->OnPlanRecruitJoinGroupOf(plain), 5);
}

TEST_F(BrotherWolfTest, OnlyTheWolfFightsAndItsDeathInBattleWithdrawsTheGroup) {
    Wolf();
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 1);
    // The battle lives on the stack and the kernel only gets its address, so it is taken out again
    // before the test ends. That also sets up the case without a battle below.
    CBattle battle(nullptr, pack, enemy);
    game.kernel.SetBattle(&battle);
    EXPECT_EQ(wolf->FindSpell(4293)->OnBeginCombat(), 5);
    EXPECT_TRUE(wolf->FindSpell(4262));
    // One comparison covers both sides: the wolf must have attacks left, and everyone else must
    // have none.
    for (QVCreature* c : pack->Walk())
        EXPECT_EQ(c->GetAttacksPerTurn() > 0, c == wolf) << c->GetAttacksPerTurn();
    // Dies by the enemy's hand while the kernel has a battle. This is what puts the withdrawal
    // helper on the survivors.
    wolf->Kick(enemy->GetFirstCreature(), nullptr, 3);
    EXPECT_FALSE(wolf->IsAlive());
    CSpell* withdraw = pack->GetFirstCreature()->FindSpell(4267);
    ASSERT_TRUE(withdraw);
    // The helper answers 4 to the second round, where the wolf's own combat hook above answered 5
    // to go on.
    EXPECT_EQ(withdraw->OnNewCombatRound(2), 4);
    game.kernel.SetBattle(nullptr);
    // Out of battle a wolf's death withdraws nothing.
    CGroup* calm = game.Group(game.Red(), 8, 2, 1);
    ASSERT_TRUE(game.CastOn(812, game.Red(), calm));
    // The wolf joined last, so the back of the walk is the wolf here as well.
    calm->Walk().back()->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(calm->GetFirstCreature()->FindSpell(4267));
}

// ------------------------------------------------------------ Brown Striders

class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

struct BrownStridersTest : FrostvaleBodyTest {
    BrownStridersTest() { SetBoardScreen(&screen); }
    // The game belongs to the base fixture and is destroyed after this screen, so the pointer has
    // to be cleared first.
    ~BrownStridersTest() override { SetBoardScreen(nullptr); }
    SoundScreen screen;
    CSpell* card = nullptr;
    std::vector<QVCreature*> striders;
    // The card is cast on the world and not on a square. The scan afterwards proves that no
    // strider stands on the board yet, looking for helper 4295 on both the group and its first
    // creature.
    void Summon() {
        card = game.CastOn(813, game.Red(), static_cast<CSpellTarget*>(&game.world));
        ASSERT_TRUE(card);
        striders.clear();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = game.At(x, y); s && s->GetGroup())
                    ASSERT_FALSE(s->GetGroup()->FindSpell(4295) ||
                                 s->GetGroup()->GetFirstCreature()->FindSpell(4295))
                        << "on the board at " << x << "," << y;
    }
    // Goes row by row and answers the first square whose leading creature carries 4295, or null.
    // Looking at the leader is enough because the striders form a group of their own.
    CSquare* OnBoard() {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = game.At(x, y); s && s->GetGroup() &&
                                                s->GetGroup()->GetFirstCreature() &&
                                                s->GetGroup()->GetFirstCreature()->FindSpell(4295))
                    return s;
        return nullptr;
    }
    void Forest(int x, int y) {
        // Terrain is changed by attaching a helper to the square; the check after it makes sure
        // the square really reports the new kind.
        AddHelperToTarget(game.At(x, y), kForestTerrain, nullptr, true, true);
        ASSERT_EQ(game.At(x, y)->GetTerrainKind(), kForestTerrain);
    }
    static constexpr int kForestTerrain = 1;
};

TEST_F(BrownStridersTest, TheyWaitOffTheBoardUntilAForestIsFreeAndLeaveAfterCombat) {
    Summon();
    // Keeps the spell object in existence after the card ends, since the end of the test still
    // asks it whether it has ended.
    SpellRef held(card);
    EXPECT_EQ(card->GetSpellType(), 4);
    EXPECT_EQ(card->GetHelperId(), 4297);
    // No forest: they stay off the board.
    card->OnPreCombatPhase();
    EXPECT_FALSE(OnBoard());
    Forest(6, 6);
    game.Group(game.Red(), 6, 7, 1);
    card->OnPreCombatPhase();
    CSquare* forest = OnBoard();
    ASSERT_EQ(forest, game.At(6, 6));
    EXPECT_NE(std::find(screen.sounds.begin(), screen.sounds.end(), 36), screen.sounds.end());
    // These pointers are kept for the rest of the test. The striders leave and return as the same
    // creatures, so the final loop can kill them through this list.
    striders = forest->GetGroup()->Walk();
    ASSERT_EQ(striders.size(), 3u);
    for (QVCreature* s : striders) {
        EXPECT_TRUE(s->FindSpell(4295));
        EXPECT_TRUE(s->FindSpell(4266));
        EXPECT_EQ(s->GetController(), game.Red());
        EXPECT_EQ(s->GetMelee(), 2);
    }
    card->OnAllCombatOver();
    EXPECT_FALSE(OnBoard());
    // A whole turn: on and off again.
    game.RunTurn();
    EXPECT_FALSE(OnBoard());
    EXPECT_FALSE(card->HasEnded());
    // The last one gone ends the card.
    card->OnPreCombatPhase();
    ASSERT_TRUE(OnBoard());
    // The card is asked before each kill: it must still be running with three, two and one alive,
    // and end only after the third death.
    for (QVCreature* s : striders) {
        EXPECT_FALSE(card->HasEnded());
        s->Kick(nullptr, nullptr, 3);
    }
    EXPECT_TRUE(card->HasEnded());
}

TEST_F(BrownStridersTest, EveryHitThatLeavesTheVictimAliveCostsItMeleeForGood) {
    Summon();
    SpellRef held(card);
    Forest(6, 6);
    QVCreature* victim = Recruit(game.Blue(), 6, 7);
    card->OnPreCombatPhase();
    ASSERT_TRUE(OnBoard());
    QVCreature* strider = OnBoard()->GetGroup()->GetFirstCreature();
    const int melee = victim->GetMelee();
    // The reaction to a hit sits in the helper on the strider, not in the card itself.
    CSpell* hits = strider->FindSpell(4295);
    for (int i = 0; i < 3; ++i) hits->OnDealDamage(victim, 1);
    CSpell* wound = victim->FindSpell(4297);
    ASSERT_TRUE(wound);
    EXPECT_EQ(wound->GetIdentityNumber(), 813);
    // Three reported hits cost 3 melee: 5 becomes 2, while 2 stops at 0.
    EXPECT_EQ(victim->GetMelee(), std::max(melee - 3, 0));
    int count = 0;
    // Adds 1 for each match. Three hits must deepen one wound spell and not leave three of them.
    for (const SpellRef& s : AttachedSpells(victim)) count += s->GetNumber() == 4297;
    EXPECT_EQ(count, 1);
    // A dead victim gets nothing.
    QVCreature* dead = Recruit(game.Blue(), 9, 9);
    dead->Kick(nullptr, nullptr, 3);
    hits->OnDealDamage(dead, 1);
    EXPECT_FALSE(dead->FindSpell(4297));
}

// ------------------------------------------------------------ Shapeshifter

struct ShapeshifterTest : FrostvaleBodyTest {
    QVCreature* shifter = nullptr;
    CSpell* card = nullptr;
    // Stats from before the cast, which later forms and the end of the card are measured against.
    int melee = 0, armour = 0, level = 0, attacks = 0;
    // Cast with the form the next draw gives (0 own, 1 bear, 2 lion, 3 lizard).
    void Shift(int draw, int x = 4) {
        // Each call makes a new recruit in row 4, so a test that calls this twice must pass a
        // different x.
        shifter = Recruit(game.Red(), x, 4);
        melee = shifter->GetMelee();
        armour = shifter->GetArmor();
        level = shifter->GetLevel();
        attacks = shifter->GetAttacksPerTurn();
        // The cast takes the first form at once, so the draw has to be fixed right before it and
        // after the recruit is made.
        qvtest::NextDrawIs(4, draw);
        card = game.CastOn(817, game.Red(), shifter);
        ASSERT_TRUE(card);
    }
};

TEST_F(ShapeshifterTest, EachTurnASharedRandomFormAndZeroIsItsOwn) {
    EXPECT_FALSE(game.CastOn(817, game.Red(), Recruit(game.Red(), 2, 2, true)));
    Shift(1);
    EXPECT_EQ(shifter->GetMelee(), melee + 1) << "bear";
    EXPECT_EQ(shifter->GetAttacksPerTurn(), attacks + 1);
    std::string tile;
    card->AlterRecruitTile(&tile);
    EXPECT_EQ(tile.find("nations\\"), 0u) << tile;
    // From bear to lizard without the own form between: melee must fall back to the baseline, so
    // the old form's bonus is taken off before the new one counts.
    qvtest::NextDrawIs(4, 3);
    game.RunTurn();
    EXPECT_EQ(shifter->GetMelee(), melee) << "lizard";
    EXPECT_EQ(shifter->GetLevel(), std::min(level + 1, 5));
    // Emptied so that the bear's tile can't be mistaken for the lizard's.
    tile.clear();
    card->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\lizardspirit\\");
    // The lizard's refusal, through the Shapeshifter.
    SpellRef theirs(CreateSpell(809, game.Blue()));
    static_cast<QVCreatureSpell*>(theirs.get())->SetCreature(shifter);
    ReasonList reasons;
    EXPECT_EQ(card->OnAllowEnchant(theirs.get(), &reasons), 4);
    qvtest::NextDrawIs(4, 0);
    game.RunTurn();
    EXPECT_EQ(shifter->GetMelee(), melee);
    EXPECT_EQ(shifter->GetLevel(), level);
    EXPECT_EQ(shifter->GetAttacksPerTurn(), attacks);
    // The very spell refused in lizard form gets 5, no objection, once the recruit is itself
    // again. No reason list is needed to ask.
    EXPECT_EQ(card->OnAllowEnchant(theirs.get(), nullptr), 5);
    tile = "own";
    card->AlterRecruitTile(&tile);
    EXPECT_EQ(tile.find("spirit"), std::string::npos) << tile;
}

TEST_F(ShapeshifterTest, InLionFormMonstersWeaponsDoNothingAndTheShapeshifterStays) {
    QVCreature* pre = nullptr;
    {
        // Shift is not used here because Soul Eater must be on the recruit before the lion form is
        // taken.
        pre = Recruit(game.Red(), 4, 4);
        ASSERT_TRUE(game.CastOn(809, game.Red(), pre));
        melee = pre->GetMelee();
        armour = pre->GetArmor();
        shifter = pre;
        qvtest::NextDrawIs(4, 2);
        card = game.CastOn(817, game.Red(), pre);
        ASSERT_TRUE(card);
    }
    EXPECT_FALSE(pre->FindSpell(809)) << "the lion ends the other enchantments";
    // The lion ends other enchantments, and this card is one too, so the clearing has to leave out
    // the spell that is causing it.
    EXPECT_EQ(pre->FindSpell(817), card) << "but not the Shapeshifter";
    EXPECT_TRUE(card->GetEnchantFlag());
    EXPECT_EQ(pre->GetMelee(), melee - 1 + 2);
    EXPECT_EQ(pre->GetArmor(), std::max(armour - 1, 0));
    QVCreature* monster = Monster(7, 7);
    int damage = 5;
    card->AlterDamageTaken(monster, &damage, 1);
    EXPECT_EQ(damage, 0);
    damage = 5;
    card->AlterDamageTaken(monster, &damage, 12);
    EXPECT_EQ(damage, 5) << "a spell's hit passes";
}

TEST_F(ShapeshifterTest, ItsEndDrawsOnceMoreOnlyWhileTransformed) {
    struct Case {
        int form;
        // Ending the card in lion form takes one shared draw, and in its own form none. Both
        // clients must draw equally often or their random streams part.
        unsigned draws;
    } cases[] = {{2, 1}, {0, 0}};
    int x = 2;
    for (const Case& c : cases) {
        Shift(c.form, x += 2);
        // The next draw would give a bear, so a form taken at the end and not undone would show up
        // in the stats below.
        qvtest::NextDrawIs(4, 1);
        // Counted after the draw was fixed, so that only draws made by the card's end enter the
        // difference.
        const unsigned before = game.context.SharedRandomizer()->GetDrawCount();
        card->Expire();
        EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount() - before, c.draws) << c.form;
        EXPECT_FALSE(shifter->FindSpell(817));
        EXPECT_EQ(shifter->GetMelee(), melee) << c.form;
        EXPECT_EQ(shifter->GetArmor(), armour) << c.form;
        // With the record gone, the next round of this loop can cast another Shapeshifter; only
        // one may be in play.
        EXPECT_FALSE(game.kernel.GetWorld()->FindSpell(4265));
    }
}

TEST_F(ShapeshifterTest, OneInPlayForEitherPlayerUntilTheFirstEnds) {
    Shift(0);
    // The limit is kept by a helper on the world, so it binds both players, and here it holds
    // although the recruit is in its own form.
    CSpell* record = game.kernel.GetWorld()->FindSpell(4265);
    ASSERT_TRUE(record);
    QVCreature* blue = Recruit(game.Blue(), 8, 8);
    for (CPlayer* owner : {game.Red(), game.Blue()}) {
        SpellRef second(CreateSpell(817, owner));
        // Each player's card gets a recruit of that player's, so the refusal can't be blamed on a
        // wrong target.
        static_cast<QVCreatureSpell*>(second.get())
            ->SetCreature(owner == game.Red() ? Recruit(game.Red(), 2, 6) : blue);
        ReasonList reasons;
        EXPECT_EQ(record->OnAllowEnchant(second.get(), &reasons), 3);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons[0], record->GetName());
        EXPECT_EQ(reasons[0], "Only One in Play");
    }
    EXPECT_FALSE(game.CastOn(817, game.Blue(), blue));
    // The end of the card takes the record off the world, and the very cast refused just before
    // now succeeds.
    card->Expire();
    EXPECT_FALSE(game.kernel.GetWorld()->FindSpell(4265));
    EXPECT_TRUE(game.CastOn(817, game.Blue(), blue));
}

TEST_F(ShapeshifterTest, TheOwnersSpiritCardsAreFreeOnBothClients) {
    // The spirits' catalogue cost, for this test only.
    struct Restore {
        CSpellCost saved = GetCardDataManager().GetOrCreateEntry(815).cost;
        // The catalogue is shared with other tests, so the old cost is put back in a destructor,
        // which also runs when an ASSERT leaves the test early.
        ~Restore() { GetCardDataManager().GetOrCreateEntry(815).cost = saved; }
    } restore;
    CSpellCost lion;
    lion.Set(6, 2, 0);
    // Set before any game draws the card, so that the copy in hand starts with a known total of 2.
    GetCardDataManager().GetOrCreateEntry(815).cost = lion;
    for (bool localRed : {true, false}) {
        CardGame g(99, localRed);
        QVCreature* c = g.Group(g.Red(), 4, 4, 1)->GetFirstCreature();
        // A draw of 0 leaves the recruit in its own form: the spirit cards are free without any
        // transformation.
        qvtest::NextDrawIs(4, 0);
        CSpell* shapeshifter = g.CastOn(817, g.Red(), c);
        ASSERT_TRUE(shapeshifter);
        // Every client alters the red player's spirit costs alike.
        for (int number : {448, 815, 816, 814}) {
            for (CPlayer* owner : {g.Red(), g.Blue()}) {
                SpellRef spirit(CreateSpell(number, owner));
                CSpellCost cost;
                cost.Set(6, 2, 0);
                shapeshifter->AlterSpellCost(spirit.get(), &cost);
                // Free for red, who owns the Shapeshifter, and never for blue. Number 814 keeps
                // its cost even for red.
                const bool free = owner == g.Red() && number != 814;
                EXPECT_EQ(cost.Total() == 0, free) << number << " local red " << localRed;
            }
        }
        // The local player's hand card costs what the layer says.
        CPlayer* local = g.kernel.GetLocalPlayer();
        // The hand belongs to the local player, so this is red's card in the first game and blue's
        // in the second: the total must be 0, then 2.
        CSpell* inHand = g.kernel.DrawIntoHand(local, 815, 0);
        ASSERT_TRUE(inHand);
        EXPECT_EQ(inHand->GetEffectiveCost().Total(), local == g.Red() ? 0 : 2) << localRed;
        // The order carries the card's base cost, which the peer's check
        // accepts: the peer then applies the same alteration.
        EXPECT_TRUE(CostFitsCard(inHand->GetBaseCost(), 815, inHand));
        shapeshifter->Expire();
        // The discount is worked out while the Shapeshifter is in play and not written into the
        // card, so the full 2 returns when it ends.
        EXPECT_EQ(inHand->GetEffectiveCost().Total(), 2);
    }
}

} // namespace
