#include <gtest/gtest.h>

#include "foundation/archive.h"
#include "model/model_rules.h"
#include "model/tests/model_fixture.h"
#include "spells/spell_registry.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::ModelGame;
using qvtest::TestCreatureSpell;

// A red swordsman and a blue one facing it, on neighbouring squares.
struct Duel : ModelGame {
    Duel() {
        reds = MakeGroup(red, At(5, 5), {QVCreature::kSwordsman});
        blues = MakeGroup(blue, At(5, 4), {QVCreature::kSwordsman});
        reds->SetOpponent(blues);
        blues->SetOpponent(reds);
        a = reds->GetFirstCreature();
        v = blues->GetFirstCreature();
        a->SetVictim(v);
    }
    CGroup* reds;
    CGroup* blues;
    QVCreature* a;
    QVCreature* v;
};

TEST(Creature, MissRuleAgainstHigherLevels) {
    Duel d;
    d.v->SetLevel(2);
    std::string pattern;
    for (int i = 0; i < 6; ++i) pattern += d.a->RollHit(d.v) ? 'H' : 'm';
    EXPECT_EQ(pattern, "mmHmmH");
    EXPECT_EQ(d.a->GetMisses(), 0);

    // Levels are capped at 5: a level-0 attacker misses five times at most.
    d.v->SetLevel(9);
    pattern.clear();
    for (int i = 0; i < 6; ++i) pattern += d.a->RollHit(d.v) ? 'H' : 'm';
    EXPECT_EQ(pattern, "mmmmmH");

    // Equal or lower victims are struck unless a spell objects.
    d.v->SetLevel(0);
    EXPECT_TRUE(d.a->RollHit(d.v));
    TestCreatureSpell* veto = d.Give(d.a, 960);
    veto->willHit = 4;
    EXPECT_FALSE(d.a->RollHit(d.v));
    EXPECT_EQ(d.a->GetMisses(), 0);
}

TEST(Creature, DamageOutcomes) {
    Duel d;
    struct Case {
        int hp, armour, amount, flavour;
        SDamageResult result;
        int hpAfter, armourAfter;
    } cases[] = {
        {4, 0, 9, kFlavourHand, {kDying, 4}, 0, 0}, // cut to the hit points
        {6, 0, 2, kFlavourHand, {kWounded, 2}, 4, 0},
        {6, 3, 2, kFlavourHand, {kUnharmed, 0}, 6, 1}, // all absorbed
        {6, 3, 5, kFlavourHand, {kWounded, 2}, 4, 0},
        {6, 3, 2, kFlavourPiercing, {kWounded, 2}, 4, 3}, // armour skipped
        {6, 0, -3, kFlavourHand, {kUnharmed, 0}, 6, 0},
    };
    for (const Case& c : cases) {
        d.v->SetHitPoints(c.hp);
        d.v->SetMaxHitPoints(10);
        d.v->SetCurrentArmor(c.armour);
        d.v->SetAlive();
        EXPECT_EQ(d.v->TakeDamage_(d.a, c.amount, c.flavour), c.result) << c.amount;
        EXPECT_EQ(d.v->GetStoredHitPoints(), c.hpAfter);
        EXPECT_EQ(d.v->GetCurrentArmor(), c.armourAfter);
    }
    // Fully absorbed strikes never ask ON_TAKE_DAMAGE; a refusal there keeps
    // the creature unharmed.
    TestCreatureSpell* s = d.Give(d.v, 961);
    d.v->SetHitPoints(6);
    d.v->SetCurrentArmor(5);
    d.v->TakeDamage_(d.a, 2, kFlavourHand);
    EXPECT_TRUE(s->seen.empty());
    s->takeAnswer = 4;
    d.v->SetCurrentArmor(0);
    EXPECT_EQ(d.v->TakeDamage_(d.a, 3, kFlavourHand), (SDamageResult{kUnharmed, 3}));
    EXPECT_EQ(d.v->GetStoredHitPoints(), 6);
    // One sound per outcome, the defaults by outcome.
    d.screen.sounds.clear();
    d.v->TakeDamage_(d.a, 1, kFlavourHand);
    EXPECT_EQ(d.screen.sounds, std::vector<int>{16});
}

TEST(Creature, FirstRoundRules) {
    Duel d;
    d.v->SetHitPoints(4);
    d.v->SetMaxHitPoints(4);
    TestCreatureSpell* seen = d.Give(d.a, 962);
    // A hand weapon does nothing in round 1 and publishes nothing more.
    d.a->DealDamage_(1);
    EXPECT_EQ(d.v->GetStoredHitPoints(), 4);
    EXPECT_TRUE(seen->seen.empty());
    // With flavour bit 32 it strikes in round 1 too.
    seen->flavourBits = kFlavourHandInFirstRound;
    d.a->DealDamage_(1);
    EXPECT_EQ(d.v->GetStoredHitPoints(), 2);
    EXPECT_EQ(seen->seen.front(), "targeting");

    // An archer's missile of 1 does 0 in round 1, 1 later.
    Duel e;
    e.a->SetMelee(0);
    e.a->SetMissile(1);
    e.Give(e.a, 963)->bow = true;
    e.v->SetHitPoints(4);
    e.v->SetMaxHitPoints(4);
    EXPECT_EQ(e.a->GetWeaponFlavour(1), kFlavourMissile | kFlavourFirstRound);
    e.a->DealDamage_(1);
    EXPECT_EQ(e.v->GetStoredHitPoints(), 4);
    e.a->DealDamage_(2);
    EXPECT_EQ(e.v->GetStoredHitPoints(), 3);
}

TEST(Creature, DyingVetoesAndKicks) {
    Duel d;
    TestCreatureSpell* saver = d.Give(d.v, 964);
    saver->dyingAnswer = 4;
    // Saved while hit points remain.
    d.v->SetHitPoints(2);
    EXPECT_EQ(d.v->Kick(d.a, nullptr, 3), 4);
    EXPECT_TRUE(d.v->IsAlive());
    // Not with none left: it dies, and both removal events are published.
    d.v->SetHitPoints(0);
    EXPECT_EQ(d.v->Kick(d.a, nullptr, 3), 5);
    EXPECT_TRUE(d.v->IsRemoved());
    EXPECT_EQ(saver->seen, (std::vector<std::string>{"dying", "dying", "dies", "remove"}));
    // The emptied group left its square and the dead creature is buried.
    EXPECT_FALSE(d.At(5, 4)->HasGroup());
    ASSERT_EQ(d.blue.graveyard.size(), 2u);
    EXPECT_EQ(d.v->GetGroup(), d.blue.graveyard[1]);
    EXPECT_EQ(d.v->Kick(nullptr, nullptr, 3), 5); // already dead: nothing

    // During creation a kick removes without ON_DYING or ON_DIES.
    Duel e;
    TestCreatureSpell* watch = e.Give(e.v, 965);
    e.game.context.SetCreating(true);
    e.v->Kick(nullptr, nullptr, 3);
    e.game.context.SetCreating(false);
    EXPECT_EQ(watch->seen, std::vector<std::string>{"remove"});

    // A creature whose group is not on its square is not kicked.
    Duel f;
    f.At(5, 4)->RemoveGroup(f.blues);
    EXPECT_EQ(f.v->Kick(nullptr, nullptr, 3), 2);
    EXPECT_TRUE(f.v->IsAlive());
}

TEST(Creature, KillsPromoteAtRecovery) {
    Duel d;
    qvtest::ScopedFactory standIn(qvtest::ScopedFactory::kHelper, 4106,
                                  [](CPlayer* owner) -> CSpell* {
                                      auto* s = new TestCreatureSpell(4106);
                                      s->SetOwner(owner);
                                      return s;
                                  });
    d.v->SetHitPoints(2);
    d.v->SetMaxHitPoints(2);
    d.a->SetMelee(5);
    d.a->AttackVictim(2);
    EXPECT_TRUE(d.v->IsRemoved());
    EXPECT_EQ(d.a->GetKillState(), 2);
    d.a->Recover();
    EXPECT_EQ(d.a->GetKillState(), 3);
    ASSERT_EQ(d.game.kernel.casts.size(), 1u);
    EXPECT_EQ(std::get<0>(d.game.kernel.casts[0])->GetNumber(), 4106);
    EXPECT_EQ(std::get<0>(d.game.kernel.casts[0])->GetCreature(), d.a);
    SpellRef cast(std::get<0>(d.game.kernel.casts[0])); // the fake kernel keeps none

    // Monsters are not promoted.
    Duel e;
    CGroup* monsters = e.MakeGroup(e.blue, e.At(6, 5), {QVCreature::kMonster});
    QVCreature* m = monsters->GetFirstCreature();
    m->MarkKillAndPromote();
    EXPECT_EQ(m->GetKillState(), 3);
    EXPECT_TRUE(e.game.kernel.casts.empty());
}

TEST(Creature, RecoveryHealsWithinTheMaximum) {
    Duel d;
    d.a->SetMaxHitPoints(6);
    d.a->SetHitPoints(3);
    d.Give(d.a, 966)->healing = 10;
    d.a->Recover();
    EXPECT_EQ(d.a->GetHitPoints(), 6);
    // Maximum hit points of 0: kicked at the first recovery.
    d.v->SetMaxHitPoints(0);
    d.v->SetHitPoints(0);
    d.v->Recover();
    EXPECT_TRUE(d.v->IsRemoved());
}

TEST(Creature, AlteredValuesAndTests) {
    Duel d;
    TestCreatureSpell* s = d.Give(d.a, 967);
    s->levelDelta = 9;
    EXPECT_EQ(d.a->GetLevel(), 5);
    s->maxHpDelta = -10;
    EXPECT_EQ(d.a->GetMaxHitPoints(), 0);
    EXPECT_EQ(d.a->GetHitPoints(), 0); // clamped to the altered maximum
    s->walk = 2;
    EXPECT_TRUE(d.a->HasWalkAbility(2));
    EXPECT_FALSE(d.a->HasWalkAbility(1));
    EXPECT_TRUE(IsOfHouseAndClass(d.a, 1, 0x1000));
    EXPECT_FALSE(IsOfHouseAndClass(d.a, 2, 0x1000));
    s->typeOverride = 8; // a novice
    EXPECT_FALSE(IsOfHouseAndClass(d.a, 4095, 0xF000));
    CGroup* monsters = d.MakeGroup(d.blue, d.At(6, 5), {QVCreature::kMonster});
    EXPECT_TRUE(IsOfHouseAndClass(monsters->GetFirstCreature(), 2048, 0x4000));
    EXPECT_EQ(StatBlockText({2, 1, 7, 3, 1, 2, 0x40}), "{2/1x1 3/7/2  40}");
}

TEST(Creature, CastabilityOnACreature) {
    Duel d;
    TestCreatureSpell recruitOnly(908, CSpell::kRecruit);
    TestCreatureSpell monsterOnly(909, CSpell::kMonster);
    EXPECT_TRUE(d.a->IsCastable(&recruitOnly, 0, nullptr));
    EXPECT_EQ(recruitOnly.GetCreature(), d.a);
    EXPECT_FALSE(d.a->IsCastable(&monsterOnly, 0, nullptr));
    // Off the board only with cast-mode bit 1; never when not alive.
    d.At(5, 5)->RemoveGroup(d.reds);
    EXPECT_FALSE(d.a->IsCastable(&recruitOnly, 0, nullptr));
    EXPECT_TRUE(d.a->IsCastable(&recruitOnly, 1, nullptr));
    d.a->SetDying();
    EXPECT_FALSE(d.a->IsCastable(&recruitOnly, 1, nullptr));
    EXPECT_EQ(recruitOnly.GetCreature(), nullptr);
    d.At(5, 5)->SetGroup(d.reds);
}

TEST(Creature, RecordsRoundTrip) {
    std::vector<std::uint8_t> bytes;
    {
        ModelGame g;
        CGroup* group =
            g.MakeGroup(g.neutral, g.At(3, 3), {QVCreature::kBoth, QVCreature::kMonster},
                        StatBlock{3, 2, 9, 2, 2, 1, 0x40});
        QVCreature* first = group->GetFirstCreature();
        first->SetHitPoints(5);
        first->SetMisses(2);
        first->MarkKill(); // a pending promotion
        XQ::CArchive ar;
        ar.WriteObject(first);
        bytes = ar.Buffer();
    }
    ModelGame h;
    XQ::CArchive in(bytes);
    std::unique_ptr<QVCreature> first = ReadCreatureObject(in);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKind(), QVCreature::kBoth);
    EXPECT_EQ(first->GetOwner(), &h.neutral);
    EXPECT_EQ(first->GetControllerField(), &h.neutral);
    EXPECT_EQ(first->GetStats(), (StatBlock{3, 2, 9, 2, 2, 1, 0x40}));
    EXPECT_EQ(first->GetStoredHitPoints(), 5);
    EXPECT_EQ(first->GetMisses(), 2);
    EXPECT_EQ(first->GetKillState(), 2);
    auto* monster = dynamic_cast<COtherCreature*>(first->GetNext());
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->GetPrevious(), first.get());
    EXPECT_EQ(monster->GetName(), "Wyrm");
    EXPECT_EQ(monster->GetHouseIndex(), 3);
    EXPECT_EQ(monster->GetTileNumber(), 8);

    // The first creature's extension closes the record: its player index
    // must name a player; a record cut short is refused too.
    std::vector<std::uint8_t> bad = bytes;
    bad[bad.size() - 24] = 7;
    XQ::CArchive badIndex(bad);
    EXPECT_THROW(ReadCreatureObject(badIndex), XQ::CArchiveException);
    XQ::CArchive shortRead(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20));
    EXPECT_THROW(ReadCreatureObject(shortRead), XQ::CArchiveException);
}

TEST(Creature, DescriptionsNameTheGroupAndPlace) {
    Duel d;
    std::ostringstream a;
    d.a->Describe(a);
    EXPECT_EQ(a.str(), "Minion %" + std::to_string(d.a->GetInstanceIndex()) + " $" +
                           std::to_string(d.reds->GetInstanceIndex()) + "#0 <05, 05>");
    CWarrior loose(&d.red, nullptr, 1, StatBlock{});
    std::ostringstream b;
    loose.Describe(b);
    EXPECT_EQ(b.str(), "Minion %" + std::to_string(loose.GetInstanceIndex()) + " $-1#-1");
}

} // namespace

namespace {

TEST(Creature, NumberedPerGame) {
    qvtest::ModelGame a;
    CGroup* first = a.MakeGroup(a.red, a.At(5, 5), {QVCreature::kSwordsman});
    {
        qvtest::ModelGame b;
        CGroup* other = b.MakeGroup(b.blue, b.At(5, 5), {QVCreature::kArcher});
        EXPECT_EQ(other->GetFirstCreature()->GetInstanceIndex(), 1);
        // The shared randomizer is the game's first, the group's the next.
        EXPECT_EQ(other->GetInstanceIndex(), 2);
    }
    EXPECT_EQ(first->GetFirstCreature()->GetInstanceIndex(), 1);
    EXPECT_EQ(a.MakeCreature(a.red, 1, StatBlock{})->GetInstanceIndex(), 2);
}

} // namespace
