// The Death cards and their square, area, dying and counting layers in a
// real game: cast through the kernel's cast path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/death.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/doom_on_undo.h"
#include "town_support.h"

namespace {

using qvtest::CardGame;

// A null group gives an empty list, so the result of a failed group lookup can be passed straight
// in. The vector is returned by value: later deaths or removals do not shift its indices, and the
// tests go on reading c[1] after it has died.
std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}
// The dead are left out even if they still carry the spell. Each true condition adds 1 to the sum.
int CountWithSpell(CGroup* group, int number) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive() && c->FindSpell(number) != nullptr;
    return n;
}

// Records sounds and effects; a sound notes whether the watched creature
// was still alive when it played.
class DeathScreen : public IBoardScreen {
public:
    // Each sound overwrites aliveAtSound, so after several sounds it tells about the last one.
    // With no watched creature just the id is kept.
    void PlaySoundById(int id) override {
        sounds.push_back(id);
        if (watched) aliveAtSound = watched->IsAlive();
    }
    std::vector<int> sounds;
    // Borrowed, and to be set before the cast whose sound is to be judged.
    QVCreature* watched = nullptr;
    // Starts false, so a test that expects true also proves that a sound played while a creature
    // was watched.
    bool aliveAtSound = false;
};

// Installs a recording screen and headless mode for each test. The constructor hands out the
// address of the member screen, so the destructor must take it back while that member still
// exists.
struct DeathTest : ::testing::Test {
    DeathTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~DeathTest() override {
        // The destructor body runs before the members are destroyed, so the pointer is withdrawn
        // before screen goes away.
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Gives the first group of that owner on the square, or null. Tests need it after a card that
    // makes monsters, because CastOn gives back the card and not the group it made.
    CGroup* GroupOnSquare(CSquare* square, CPlayer* owner) {
        for (CGroup* g : square->GetGroups())
            if (g->GetOwner() == owner) return g;
        return nullptr;
    }
    // Gives null when no recruit could be made, so callers assert on the result. The kind is
    // passed as a bit: 0x1000 for a swordsman, 0x2000 for an archer, 0x8000 for the novice.
    QVCreature* AddRecruit(CGroup* group, int kind) {
        QVCreature* c = MakeRecruitForGroup(group, group->GetSquare(), 1, kind, 9);
        // Added by hand just when the recruit has no group yet; adding one that is already a
        // member would enter it twice.
        if (c && !c->GetGroup()) group->AddCreature(c, -1);
        return c;
    }
    // The spell effects shown.
    unsigned Zooms() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
    // Deals 100 damage with flags 12, the flags of card damage. Death is not certain: under
    // Necromancer or Reanimate the creature can be alive again when this returns, so each test
    // checks IsAlive itself.
    void Kill(QVCreature* c) { c->Ding(nullptr, nullptr, 100, 12); }
    // Matches any part of a line, so a test can look for the fixed end of a message without
    // knowing the creature's name in front of it.
    bool ChatHas(const std::string& text) {
        for (const auto& line : game.ui.chat)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    DeathScreen screen;
    CardGame game;
};

// Creates each card by number without casting it, which catches a card registered under the wrong
// number or name.
TEST_F(DeathTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{333, "Apocalypse"},          {97, "Body Rot"},        {691, "Bolstering Spirit"},
                 {136, "Gifts of the Fallen"}, {207, "Haunted Forest"}, {15, "Legion of the Dead"},
                 {137, "Necromancer"},         {176, "Plague"},         {167, "Reanimate"},
                 {109, "Skeletal Horror"},     {41, "Skeleton"},        {690, "Slay Monster"},
                 {24, "Venom'd Arrow"},        {701, "Venom'd Blade"},  {346, "Wasteland"},
                 {692, "Winnowing Sigil"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // 4113 is the number the children of a cast Haunted Forest carry. It can be created by itself,
    // but its identity is the card's, 207.
    SpellRef forest(CreateSpell(4113, game.Red()));
    ASSERT_TRUE(forest);
    EXPECT_EQ(forest->GetIdentityNumber(), 207);
    EXPECT_EQ(forest->GetHelperId(), 4104);
    // 4127 cannot be created by number. Creatures get it through a cast of card 137.
    EXPECT_EQ(CreateSpell(4127, game.Red()), nullptr);
    EXPECT_EQ(SpellRef(CreateSpell(207, game.Red()))->GetHelperId(), 4104);
    EXPECT_EQ(SpellRef(CreateSpell(346, game.Red()))->GetHelperId(), 4118);
}

TEST_F(DeathTest, ApocalypseKicksSwordsmenAndArchersButNotInMonsterLedGroups) {
    CGroup* red = game.Group(game.Red(), 3, 3, 2, 1);
    QVCreature* novice = AddRecruit(red, 0x8000);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    QVCreature* lone = game.Group(game.Blue(), 7, 7, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(41, game.Blue(), game.At(5, 5)));
    CGroup* monsters = GroupOnSquare(game.At(5, 5), game.Blue());
    ASSERT_TRUE(monsters);
    QVCreature* guard = AddRecruit(monsters, 0x1000);
    ASSERT_TRUE(guard);
    // Taken after the novice joined and before the cast. The list is two swordsmen, the archer and
    // the novice, so indices 0 to 2 are the ones that must die.
    std::vector<QVCreature*> r = Creatures(red);

    // The target is the whole world, so one cast must reach both the red group and the lone blue
    // swordsman. The guard is a swordsman as well and lives because a Skeleton leads its group.
    ASSERT_TRUE(game.CastOn(333, game.Red(), &game.world));
    EXPECT_FALSE(r[0]->IsAlive());
    EXPECT_FALSE(r[1]->IsAlive());
    EXPECT_FALSE(r[2]->IsAlive());
    EXPECT_TRUE(novice->IsAlive());
    EXPECT_FALSE(lone->IsAlive());
    EXPECT_TRUE(monsters->GetFirstCreature()->IsAlive());
    EXPECT_TRUE(guard->IsAlive());
}

// Collects over every square first and acts afterwards, in sweep order.
std::vector<QVCreature*>* g_acted = nullptr;
// The applier takes its action as a template type, so the test has no instance to hand a list to
// and the global g_acted carries it. It must point to a list before Apply runs.
struct SNoteAct {
    CSpell* caster;
    void operator()(QVCreature* c) const { g_acted->push_back(c); }
};

TEST_F(DeathTest, TheApplierCollectsEverySquareBeforeItActs) {
    CGroup* a = game.Group(game.Red(), 3, 3, 1, 1);
    CGroup* b = game.Group(game.Blue(), 6, 6, 2);
    std::vector<QVCreature*> acted;
    g_acted = &acted;
    TApplyEachMinion<TMinionHouse<4095, 0x2000>, SNoteAct> archers(nullptr);
    TApplyEachMinion<TMinionHouse<4095, 0x1000>, SNoteAct> swordsmen(nullptr);
    // The sweep goes to (6,6) first. The swordsmen applier collects both of b and then a's first;
    // the archers applier collects a's second. Applying swordsmen and then archers gives b0, b1,
    // a0, a1.
    for (CSquare* s : {game.At(6, 6), game.At(3, 3)}) {
        archers.ForEachMinion(s);
        swordsmen.ForEachMinion(s);
    }
    EXPECT_TRUE(acted.empty());
    swordsmen.Apply();
    archers.Apply();
    // The list is a local of this test, so the global must not outlive it.
    g_acted = nullptr;
    std::vector<QVCreature*> expected = {b->Walk()[0], b->Walk()[1], a->Walk()[0], a->Walk()[1]};
    EXPECT_EQ(acted, expected);
}

// An action that takes the creature's next mate out of the group, as a
// death that carries others with it does.
std::vector<std::unique_ptr<QVCreature>>* g_removed = nullptr;
// Notes the creature, then removes the one after it from the group. The removed mate passes to
// g_removed, which frees it at the end of the test, so the test can still compare its address.
struct SRemoveMateAct {
    CSpell* caster;
    void operator()(QVCreature* c) const {
        g_acted->push_back(c);
        CGroup* group = c->GetGroup();
        // Read before the removal, while the link to the next member still stands. The last member
        // has none and is just noted.
        QVCreature* mate = c->GetNext();
        if (!group || !mate) return;
        group->RemoveCreature(mate);
        g_removed->emplace_back(mate);
    }
};

// A collected creature that an earlier action took away is passed over,
// never acted on (it may be gone).
TEST_F(DeathTest, TheApplierPassesOverACollectedCreatureThatIsGone) {
    CGroup* a = game.Group(game.Red(), 3, 3, 3);
    std::vector<QVCreature*> before = a->Walk();
    std::vector<QVCreature*> acted;
    std::vector<std::unique_ptr<QVCreature>> removed;
    g_acted = &acted;
    g_removed = &removed;
    // With members 0, 1 and 2, the act on 0 removes 1, the applier skips 1, and the act on 2 finds
    // no next mate. That leaves one removal and the acted list 0, 2.
    TApplyEachMinion<TMinionHouse<4095, 0x1000>, SRemoveMateAct> sweep(nullptr);
    sweep.ForEachMinion(game.At(3, 3));
    ASSERT_EQ(sweep.Collected().size(), 3u);
    sweep.Apply();
    g_acted = nullptr;
    g_removed = nullptr;
    EXPECT_EQ(removed.size(), 1u);
    // The first took the second away; the third was still there.
    EXPECT_EQ(acted, (std::vector<QVCreature*>{before[0], before[2]}));
}

TEST_F(DeathTest, NecromancerRevivesEachMateOnceButNeverItsOwnRecruit) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    // Body Rot goes on the mate first, so the dispel that comes with the revival has something to
    // take away.
    ASSERT_TRUE(game.CastOn(97, game.Blue(), c[1]));
    CSpell* card = game.CastOn(137, game.Red(), c[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(CountWithSpell(group, 4127), 3);
    EXPECT_EQ(ChildListOf(card)->Children().size(), 3u);
    // Measured with Body Rot still on, as the base for the loss caused by the weakening spell
    // 4256.
    int max = c[1]->GetMaxHitPoints();

    Kill(c[1]);
    ASSERT_TRUE(c[1]->IsAlive());
    EXPECT_EQ(c[1]->FindSpell(97), nullptr);
    CSpell* weaker = c[1]->FindSpell(4256);
    ASSERT_TRUE(weaker);
    EXPECT_EQ(weaker->GetCharge(), -2);
    // Its house's helper went with the dispel too.
    EXPECT_LE(c[1]->GetMaxHitPoints(), max - 2);
    // The mate comes back unwounded, but at its new and lower maximum.
    EXPECT_EQ(c[1]->GetHitPoints(), c[1]->GetMaxHitPoints());
    EXPECT_TRUE(NecromancerHasRevived(c[1]->FindSpell(4127)));
    EXPECT_GT(Zooms(), 0u);

    // Once only.
    Kill(c[1]);
    // The mate's copy of 4127 remembers that it has been used, so the second killing blow stands.
    EXPECT_FALSE(c[1]->IsAlive());
    // The Necromancer's own recruit stays dead, and its card ends every copy.
    Kill(c[0]);
    EXPECT_FALSE(c[0]->IsAlive());
    EXPECT_EQ(c[2]->FindSpell(4127), nullptr);
}

using SDoomOnUndo = qvtest::TDoomOnUndo<9901>;

TEST_F(DeathTest, ARevivalWhoseDispelRemovesTheCreatureLetsItDie) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> c = Creatures(group);
    ASSERT_TRUE(game.CastOn(137, game.Red(), c[0]));
    auto* doom = new SDoomOnUndo(game.Red());
    // The doom sits on the mate, not on the Necromancer, so it is undone by the dispel inside the
    // mate's revival. The creature is then lost in the middle of being revived, and the kill has
    // to stand.
    doom->SetCreature(c[1]);
    ASSERT_TRUE(game.Cast(doom));
    Kill(c[1]);
    EXPECT_FALSE(c[1]->IsAlive());
    EXPECT_TRUE(ChatHas(" died during dispel!"));
}

TEST_F(DeathTest, ReanimateRevivesEveryTimeAndShowsOnlyAsAnEnchantment) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* c = group->GetFirstCreature();
    CSpell* reanimate = game.CastOn(167, game.Red(), c);
    ASSERT_TRUE(reanimate);
    ASSERT_TRUE(game.CastOn(97, game.Blue(), c));
    for (bool enchant : {true, false}) {
        reanimate->SetEnchantFlag(enchant);
        // Cleared in each round, so the count covers this revival and not the casts or the round
        // before. Two rounds on one creature also show that the card is not used up.
        game.ui.Clear();
        Kill(c);
        ASSERT_TRUE(c->IsAlive()) << enchant;
        EXPECT_EQ(c->GetWounds(), 0);
        EXPECT_EQ(Zooms(), enchant ? 1u : 0u);
    }
    // No dispel: the minion spell stays.
    EXPECT_TRUE(c->FindSpell(97));
}

TEST_F(DeathTest, GiftsOfTheFallenHealsOncePerGroupAndBattleByItsDeaths) {
    CGroup* red = game.Group(game.Red(), 4, 4, 5);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    ASSERT_TRUE(game.CastOn(136, game.Red(), red));
    std::vector<QVCreature*> c = Creatures(red);
    // Collects afresh on each call and skips the dead, because the deaths below change who still
    // has a copy. The list c stays fixed, so its indices keep their meaning.
    auto copies = [&] {
        std::vector<CSpell*> out;
        for (QVCreature* m : c)
            if (m->IsAlive())
                if (CSpell* s = m->FindSpell(136)) out.push_back(s);
        return out;
    };
    ASSERT_EQ(copies().size(), 5u);

    // No battle: a death is not counted and the wounded stay wounded.
    Kill(c[4]);
    c[2]->Ding(nullptr, nullptr, 1, 12);
    c[3]->Ding(nullptr, nullptr, 1, 12);
    for (CSpell* s : copies()) s->OnEndCombat();
    EXPECT_EQ(c[2]->GetWounds(), 1);

    // In a battle nobody dies: nothing at its end.
    CBattle battle(nullptr, red, blue);
    // The kernel is given the address of a local battle, so it is set back to null before the test
    // ends. The hooks are called by hand; no fight is run.
    game.kernel.SetBattle(&battle);
    for (CSpell* s : copies()) s->OnBeginCombat();
    game.ui.Clear();
    for (CSpell* s : copies()) s->OnEndCombat();
    EXPECT_EQ(Zooms(), 0u);
    EXPECT_EQ(c[2]->GetWounds(), 1);

    // Two die: every survivor's copy holds the count, and the group heals
    // once at the end, however many copies see the end.
    for (CSpell* s : copies()) s->OnBeginCombat();
    Kill(c[0]);
    Kill(c[1]);
    std::vector<CSpell*> left = copies();
    // Of five members, c[4] died before the battle and c[0] and c[1] in it, which leaves the
    // copies of c[2] and c[3].
    ASSERT_EQ(left.size(), 2u);
    using Datum = TSingleDatum<unsigned int, ESpell<CInfectiousCreatureSpell, 3, 12>>;
    // The count is 2 and not 3, as the death outside the battle was not counted. The cast names
    // the exact layer type the card is built on; if the card's base changes, the cast gives null
    // and the alias must change with it.
    for (CSpell* s : left) EXPECT_EQ(dynamic_cast<Datum*>(s)->Get(), 2u);
    for (CSpell* s : left) s->OnEndCombat();
    game.kernel.SetBattle(nullptr);
    EXPECT_EQ(Zooms(), 1u);
    EXPECT_EQ(c[2]->GetWounds(), 0);
    EXPECT_EQ(c[3]->GetWounds(), 0);
    // Both copies are back at 0, so these deaths cannot heal the group again after a later battle.
    for (CSpell* s : left) EXPECT_EQ(dynamic_cast<Datum*>(s)->Get(), 0u);
}

TEST_F(DeathTest, SetSharedDoesNothingWhenTheValueIsHeld) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(136, game.Red(), red));
    using Datum = TSingleDatum<unsigned int, ESpell<CInfectiousCreatureSpell, 3, 12>>;
    std::vector<QVCreature*> c = Creatures(red);
    auto* first = dynamic_cast<Datum*>(c[0]->FindSpell(136));
    auto* second = dynamic_cast<Datum*>(c[1]->FindSpell(136));
    ASSERT_TRUE(first && second);
    // Set changes one copy alone, which makes the two differ. SetShared(0) on the first asks for
    // the value it already holds, so nothing is passed on and the second keeps 5; SetShared(3) is
    // a change and reaches both.
    second->Set(5);
    first->SetShared(0);
    EXPECT_EQ(second->Get(), 5u);
    first->SetShared(3);
    EXPECT_EQ(first->Get(), 3u);
    EXPECT_EQ(second->Get(), 3u);
}

TEST_F(DeathTest, VenomdArrowPlaysItsSoundBeforeTheKick) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 1);
    QVCreature* c = group->GetFirstCreature();
    // Must be set before the cast, since the sound plays during it.
    screen.watched = c;
    ASSERT_TRUE(game.CastOn(24, game.Red(), c));
    EXPECT_EQ(screen.sounds, std::vector<int>{19});
    EXPECT_TRUE(screen.aliveAtSound);
    EXPECT_FALSE(c->IsAlive());
}

TEST_F(DeathTest, HauntedForestPavesItsSquareAndHauntsTheConnectedForest) {
    AddTerrainToSquare(game.At(4, 5), 1, nullptr, false, true);
    AddTerrainToSquare(game.At(4, 6), 1, nullptr, false, true);
    AddTerrainToSquare(game.At(6, 6), 1, nullptr, false, true);
    CGroup* blue = game.Group(game.Blue(), 4, 6, 1);
    CGroup* away = game.Group(game.Blue(), 6, 6, 1);
    int level = away->GetFirstCreature()->GetLevel();
    CSpell* card = game.CastOn(207, game.Red(), game.At(4, 4));
    ASSERT_TRUE(card);
    // Keeps the card in existence after its last child has ended it, so HasEnded can still be
    // asked.
    SpellRef held(card);
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), 1);
    EXPECT_FALSE(card->GetEnchantFlag());
    const std::vector<CSpell*>& children = ChildListOf(card)->Children();
    // One child each for (4,4), (4,5) and (4,6). The target square was not forest before and is
    // turned into it by the card; (6,6) is forest but not connected, so it gets none.
    ASSERT_EQ(children.size(), 3u);
    for (CSpell* child : children) EXPECT_EQ(child->GetNumber(), 4113);
    EXPECT_EQ(game.At(6, 6)->FindSpell(4113), nullptr);
    EXPECT_EQ(blue->GetFirstCreature()->GetLevel(), level - 1);
    EXPECT_EQ(away->GetFirstCreature()->GetLevel(), level);

    // The list belongs to the card, so the children are copied into references of their own before
    // they are expired one by one.
    std::vector<SpellRef> kids(children.begin(), children.end());
    for (std::size_t i = 0; i < kids.size(); ++i) {
        // Checked before each expiry: the card outlasts the first and second child and ends with
        // the third.
        EXPECT_FALSE(card->HasEnded()) << i;
        kids[i]->Expire();
    }
    EXPECT_TRUE(card->HasEnded());
}

TEST_F(DeathTest, BolsteringSpiritArmoursTheStructuresFightersAndEndsWithItsOwner) {
    CSquare* square = game.At(5, 5);
    PlaceTestTown(square, game.Red());
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    QVCreature* c = group->GetFirstCreature();
    int armour = c->GetArmor();
    for (bool enchant : {true, false}) {
        CSpell* spirit = game.CastOn(691, game.Red(), square);
        ASSERT_TRUE(spirit);
        // The change of owner ends the spell, and it is still read afterwards. Each round casts a
        // new one, and the armour must first be back at its starting value.
        SpellRef held(spirit);
        EXPECT_EQ(c->GetArmor(), armour + 1);
        spirit->SetEnchantFlag(enchant);
        game.ui.Clear();
        spirit->OnStructureChangeOwner();
        EXPECT_TRUE(spirit->HasEnded());
        EXPECT_EQ(Zooms(), enchant ? 1u : 0u) << enchant;
        EXPECT_EQ(c->GetArmor(), armour);
    }
}

TEST_F(DeathTest, SlayMonsterKillsAMonsterGroupAndIsRefusedOnRecruits) {
    CGroup* recruits = game.Group(game.Blue(), 3, 3, 2);
    // A refused cast gives null. These recruits are blue, like the legion below, so the refusal
    // depends on what they are and not on whose they are.
    EXPECT_EQ(game.CastOn(690, game.Red(), recruits), nullptr);
    EXPECT_TRUE(recruits->GetFirstCreature()->IsAlive());
    ASSERT_TRUE(game.CastOn(15, game.Blue(), game.At(6, 6)));
    CGroup* legion = GroupOnSquare(game.At(6, 6), game.Blue());
    ASSERT_TRUE(legion);
    std::vector<QVCreature*> undead = Creatures(legion);
    ASSERT_EQ(undead.size(), 8u);
    EXPECT_EQ(CreatureNameText(undead[0]), "Undead Warrior");
    EXPECT_TRUE(game.CastOn(690, game.Red(), legion));
    for (QVCreature* u : undead) EXPECT_FALSE(u->IsAlive());
}

TEST_F(DeathTest, TheOtherCards) {
    // Skeletal Horror's monster climbs and wards off missiles; the Skeleton only wards.
    ASSERT_TRUE(game.CastOn(109, game.Red(), game.At(2, 2)));
    QVCreature* horror = GroupOnSquare(game.At(2, 2), game.Red())->GetFirstCreature();
    EXPECT_TRUE(horror->FindSpell(356));
    EXPECT_TRUE(horror->FindSpell(4269));
    ASSERT_TRUE(game.CastOn(41, game.Red(), game.At(2, 6)));
    QVCreature* skeleton = GroupOnSquare(game.At(2, 6), game.Red())->GetFirstCreature();
    EXPECT_EQ(skeleton->FindSpell(356), nullptr);
    EXPECT_TRUE(skeleton->FindSpell(4269));

    // Body Rot, Venom'd Blade (swordsmen only) and Winnowing Sigil.
    CGroup* group = game.Group(game.Blue(), 5, 5, 1, 1);
    std::vector<QVCreature*> c = Creatures(group);
    int melee = c[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(701, game.Blue(), c[0]));
    // With melee m the steps are m + 2 under Venom'd Blade, m + 1 once Body Rot is added, and m
    // again after Winnowing Sigil has removed both.
    EXPECT_EQ(c[0]->GetMelee(), melee + 2);
    EXPECT_EQ(game.CastOn(701, game.Blue(), c[1]), nullptr);
    ASSERT_TRUE(game.CastOn(97, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), melee + 1);
    ASSERT_TRUE(game.CastOn(692, game.Red(), c[0]));
    EXPECT_EQ(c[0]->FindSpell(701), nullptr);
    EXPECT_EQ(c[0]->FindSpell(97), nullptr);
    EXPECT_EQ(c[0]->GetMelee(), melee);

    // Plague: 2 less maximum and 2 damage at once on every creature.
    int max = c[1]->GetMaxHitPoints();
    // One wound each beforehand shows how the loss adds up. With maximum M, hit points go from M -
    // 1 to M - 3, which is one below the new maximum M - 2.
    for (QVCreature* m : c) m->Ding(nullptr, nullptr, 1, 12);
    ASSERT_TRUE(game.CastOn(176, game.Red(), group));
    for (QVCreature* m : c) {
        EXPECT_EQ(m->GetMaxHitPoints(), max - 2);
        EXPECT_EQ(m->GetHitPoints(), max - 3);
    }

    // Wasteland: the selection around the square becomes desert.
    ASSERT_TRUE(game.CastOn(346, game.Red(), game.At(8, 8)));
    EXPECT_EQ(game.At(8, 8)->GetTerrainKind(), 4);
    EXPECT_EQ(game.At(8, 9)->GetTerrainKind(), 4);
}

} // namespace
