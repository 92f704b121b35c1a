// The Duskmere Nature cards in a real game: cast through the kernel's cast
// path, battles started as the kernel starts them, turns run by the runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/duskmere/tests/house_support.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// Plays the Duskmere Nature cards on a live board and checks terrain, group members, stats and
// combat hooks. These kinds are what Pave lays down and what GetTerrainKind is compared with.
// Several tests also compare the shared randomizer's draw count before and after an effect,
// because a choice with one candidate must not use a draw. Battles are set up with Fight, after
// which the tests call a spell's hook or strike a blow themselves.
constexpr int kPlains = 0, kForest = 1, kWater = 2, kBarren = 12;

// Counts the deaths the creature it sits on hears.
class SDeathWatch : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    // A number that no FindSpell call here asks for, so the watch cannot be mistaken for a spell
    // under test.
    int GetNumber() const override { return 976; }
    // Counts first, then passes the event to the base class so that its usual handling still
    // happens.
    void OnDies(QVCreature* killer) override {
        ++deaths;
        ESpell::OnDies(killer);
    }
    int deaths = 0;
};

// Inherits HouseGame instead of holding one, so the tests can use game and AddRecruit directly.
struct NatureTest : ::testing::Test, HouseGame {
    // A running total, useful as a difference: read it just before the effect and compare
    // afterwards.
    int Draws() { return static_cast<int>(game.context.SharedRandomizer()->GetDrawCount()); }
    // Lays terrain through the game's own helper, the way a card would, instead of setting the
    // square's field.
    void Pave(int x, int y, int kind) {
        AddHelperToTarget(game.At(x, y), kind, game.Red(), true, false);
    }
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    // Gives the first carrier in walking order, or null when no creature of the group has the
    // spell.
    static QVCreature* Carrier(CGroup* group, int number) {
        for (QVCreature* c : group->Walk())
            if (c->FindSpell(number)) return c;
        return nullptr;
    }
    // Counts creatures, not spells: one that carries the spell twice still adds 1.
    int CountOn(CGroup* group, int number) {
        int n = 0;
        for (QVCreature* c : group->Walk()) n += c->FindSpell(number) != nullptr;
        return n;
    }
};

TEST_F(NatureTest, EveryCardAndHelperAnswersItsNumberAndName) {
    const struct {
        int number;
        const char* name;
    } cases[] = {{512, "Bellwether"},      {565, "Jade Dragon"},      {566, "Goldcaps"},
                 {567, "Revelers"},        {569, "Seed on the Wind"}, {570, "Tornado"},
                 {571, "Protective Cover"}};
    for (const auto& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    SpellRef dragon(CreateSpell(4228, game.Red()));
    ASSERT_TRUE(dragon);
    EXPECT_FALSE(dragon->GetEnchantFlag());
    SpellRef card(CreateSpell(565, game.Red()));
    EXPECT_EQ(card->GetHelperId(), 4100);
    // These two helpers are not in the registry and can be built only through
    // MakeRestoreOnlySpell, yet they must still answer their number and a name.
    for (int helper : {4230, 4231}) {
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_FALSE(spell->GetEnchantFlag());
        EXPECT_FALSE(spell->GetName().empty());
    }
}

TEST_F(NatureTest, TheBellwetherNeverFightsShowsAsACowAndShieldsItsHerd) {
    // A group of 8 has no room for the cow. The refusal must leave it as it was, while the herd of
    // 2 below grows to 3.
    CGroup* full = game.Group(game.Red(), 3, 3, 8);
    EXPECT_FALSE(game.CastOn(512, game.Red(), full));
    EXPECT_EQ(full->CountLiving(), 8);

    CGroup* herd = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(512, game.Red(), herd));
    ASSERT_EQ(herd->CountLiving(), 3);
    // Found by the mother spell it carries, so the test does not depend on where in the group the
    // cow was placed.
    QVCreature* cow = Carrier(herd, 4230);
    ASSERT_TRUE(cow);
    EXPECT_EQ(cow->GetHouseBit(), 512);
    EXPECT_EQ(cow->GetMaxHitPoints(), 10);
    EXPECT_EQ(cow->GetHitPoints(), 10);
    // The cow has 10 hit points but zero in the fighting values, so it can be hit and cannot hit
    // back.
    EXPECT_EQ(cow->GetLevel(), 0);
    EXPECT_EQ(cow->GetArmor(), 0);
    EXPECT_EQ(cow->GetMelee(), 0);
    EXPECT_EQ(cow->GetMissile(), 0);
    EXPECT_EQ(cow->GetAttacksPerTurn(), 0);
    EXPECT_EQ(cow->FindSpell(4135), nullptr);
    CSpell* mother = cow->FindSpell(4230);
    std::string folder;
    mother->AlterRecruitTile(&folder);
    EXPECT_EQ(folder, "nations\\cow\\");
    int card = 0;
    mother->AlterRecruitInspectionCardId(&card);
    // The helper's own art, which it takes from the card that cast it.
    EXPECT_EQ(card, mother->GetArtNumber());
    EXPECT_EQ(card, 512);

    // Every creature of the group carries the herd spell, which refuses the
    // other player's group spells with its name, and only those.
    EXPECT_EQ(CountOn(herd, 4231), 3);
    EXPECT_FALSE(game.CastOn(567, game.Blue(), herd));
    // The refused cast gives no reason, so the same spell is built again and put to the hook
    // directly. It needs a creature set first, as the cast would have done.
    SpellRef enemyGroupSpell(CreateSpell(567, game.Blue()));
    static_cast<QVCreatureSpell*>(enemyGroupSpell.get())->SetCreature(cow);
    ReasonList reasons;
    EXPECT_EQ(cow->FindSpell(4231)->OnAllowEnchant(enemyGroupSpell.get(), &reasons), 4);
    EXPECT_EQ(reasons, (ReasonList{"Bellwether's Herd"}));
    SpellRef ownGroupSpell(CreateSpell(567, game.Red()));
    static_cast<QVCreatureSpell*>(ownGroupSpell.get())->SetCreature(cow);
    // The owner's group spell gets 5, allowed, and no reason list is needed for that answer.
    EXPECT_EQ(cow->FindSpell(4231)->OnAllowEnchant(ownGroupSpell.get(), nullptr), 5);
    // Blue's spell on a single creature passes although blue's group spell did not, so the shield
    // looks at the kind of spell as well as its owner.
    EXPECT_TRUE(game.CastOn(571, game.Blue(), herd->GetFirstCreature()));
    EXPECT_TRUE(game.CastOn(567, game.Red(), herd));

    // A turn in play keeps all of it.
    game.RunTurn();
    EXPECT_EQ(cow->GetMaxHitPoints(), 10);
    EXPECT_EQ(cow->GetMelee(), 0);
    EXPECT_EQ(CountOn(herd, 4231), 3);

    // The mother ends with her last child.
    SpellRef held(mother);
    // Ending the cow's own copy is enough: the count falls from 3 to 0 and the mother ends too.
    cow->FindSpell(4231)->Expire();
    EXPECT_EQ(CountOn(herd, 4231), 0);
    EXPECT_TRUE(mother->HasEnded());
    EXPECT_EQ(cow->FindSpell(4230), nullptr);
}

TEST_F(NatureTest, JadeDragonDrownsItsSquareKillsOneAbominationRecruitAndLeavesWithoutDying) {
    // Guards the next check, which would prove nothing if the square were water already.
    ASSERT_NE(game.At(5, 5)->GetTerrainKind(), kWater);
    ASSERT_TRUE(game.CastOn(565, game.Red(), game.At(5, 5)));
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), kWater);
    CGroup* dragons = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(dragons);
    ASSERT_EQ(dragons->CountLiving(), 1);
    QVCreature* dragon = dragons->GetFirstCreature();
    EXPECT_EQ(dragon->GetController(), game.Red());
    EXPECT_TRUE(dragon->HasWalkAbility(2));
    CSpell* helper = dragon->FindSpell(4228);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->OnPlanMove(dragons, game.At(5, 6)), 4);

    // No Abomination recruit among the enemies: no one dies, nothing drawn.
    CGroup* plain = game.Group(game.Blue(), 5, 6, 2, 0, 1);
    // Fight makes the two groups opponents, which is where the hook looks for enemies. The hook is
    // then called by hand, so no blows are struck.
    HouseGame::Fight(dragons, plain);
    int draws = Draws();
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_EQ(plain->CountLiving(), 2);
    EXPECT_EQ(Draws(), draws);

    // One candidate: it dies, nothing drawn.
    CGroup* one = game.Group(game.Blue(), 6, 5, 1, 0, 1);
    // The last argument is the house bit, and 64 marks the Abomination recruit. The other creature
    // of this group has house bit 1 and must survive.
    QVCreature* only = AddRecruit(one, 0x2000, 64);
    HouseGame::Fight(dragons, one);
    draws = Draws();
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_FALSE(only->IsAlive());
    EXPECT_EQ(one->CountLiving(), 1);
    EXPECT_EQ(Draws(), draws);

    // Two candidates and a monster of the house: one recruit, by one draw.
    CGroup* two = game.Group(game.Blue(), 4, 5, 1, 1, 64);
    AddRecruit(two, 0x1000, 1);
    HouseGame::Fight(dragons, two);
    draws = Draws();
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_EQ(two->CountLiving(), 2);
    EXPECT_EQ(two->CountLivingOfClass(3), 2);
    EXPECT_EQ(Draws(), draws + 1);
    // The dragon was set against three groups in turn. These links are cleared so that the turn
    // below does not start from a battle left half set up.
    for (CGroup* g : {dragons, plain, one, two}) g->SetOpponent(nullptr);

    // The next commence phase takes the dragon off without a death.
    auto* watch = new SDeathWatch(game.Red());
    watch->SetCreature(dragon);
    ASSERT_TRUE(game.Cast(watch));
    // The dragon leaves the board during the turn; the reference keeps the counter readable after
    // that.
    SpellRef heldWatch(watch);
    game.RunTurn();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // Zero deaths heard tells a removal from a kill. The water stays behind after the dragon has
    // gone.
    EXPECT_EQ(watch->deaths, 0);
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), kWater);
}

TEST_F(NatureTest, RevelersTakeTheNationAbilityAndGiveItBackToTheLivingAtTheEnd) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2, 1, 512);
    // Starting point: 2 + 1 creatures, and all three have the nation ability that the card must
    // take.
    ASSERT_EQ(CountOn(group, 4135), 3);
    CSpell* revelers = game.CastOn(567, game.Blue(), group);
    ASSERT_TRUE(revelers);
    SpellRef held(revelers);
    EXPECT_EQ(CountOn(group, 4135), 0);
    game.RunTurn();
    // Checked again after a whole turn, in case the ability is handed back too early.
    EXPECT_EQ(CountOn(group, 4135), 0);
    QVCreature* dead = group->GetFirstCreature()->GetNext();
    dead->Kick(nullptr, nullptr, 3);
    // Expiring the spell on one creature must end it for the whole group.
    group->GetFirstCreature()->FindSpell(567)->Expire();
    // Walk still includes the dead creature, which makes the comparison useful: the living must
    // have the ability back and the dead one must not.
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->FindSpell(567), nullptr);
        EXPECT_EQ(c->FindSpell(4135) != nullptr, c->IsAlive());
    }
}

TEST_F(NatureTest, TornadoCarriesTheTerrainToAnEligibleNeighbourAndLeavesBarren) {
    // The order matters, since bit i of a case's blocked field stands for sides[i]. 0b1011 blocks
    // entries 0, 1 and 3 and leaves {-1, 0} open.
    const CPoint sides[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    struct Case {
        const char* what;
        int terrain; // of the target square
        int blocked; // side squares (bits in the order above) with a structure
        int expectedDraws;
    } cases[] = {
        {"four open sides", kForest, 0, 1},
        {"three blocked, one open", kForest, 0b1011, 0},
        {"all blocked", kForest, 0b1111, 0},
        {"on Barren", kBarren, 0, 1},
    };
    // Apart from each other and well inside the board.
    const CPoint places[4] = {{2, 5}, {5, 5}, {8, 5}, {5, 8}};
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CPoint at = places[place++];
        for (const CPoint& d : sides) ASSERT_NE(game.At(at.x + d.x, at.y + d.y), nullptr);
        Pave(at.x, at.y, c.terrain);
        // At (5, 5) with 0b1011 this puts towns on (5, 6), (5, 4) and (6, 5), so (4, 5) is the one
        // place the terrain can go, and no draw is needed.
        for (int i = 0; i < 4; ++i)
            if (c.blocked & (1 << i)) Town(at.x + sides[i].x, at.y + sides[i].y, game.Blue());
        // Taken after the paving and the towns, so that a later difference can come only from the
        // Tornado.
        int before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = game.At(at.x + sides[i].x, at.y + sides[i].y)->GetTerrainKind();
        const int draws = Draws();
        ASSERT_TRUE(game.CastOn(570, game.Red(), game.At(at.x, at.y)));
        EXPECT_EQ(Draws() - draws, c.expectedDraws);
        EXPECT_EQ(game.At(at.x, at.y)->GetTerrainKind(), kBarren);
        int changed = 0;
        for (int i = 0; i < 4; ++i) {
            CSquare* s = game.At(at.x + sides[i].x, at.y + sides[i].y);
            if (s->GetTerrainKind() == before[i]) continue;
            ++changed;
            // A square that changed must be an open one, and it must now have the terrain the
            // target had before the cast.
            EXPECT_FALSE(c.blocked & (1 << i)) << i;
            EXPECT_EQ(s->GetTerrainKind(), c.terrain);
        }
        // One neighbour changes, or none when all four are blocked. Even then the target itself
        // turns Barren.
        EXPECT_EQ(changed, c.blocked == 0b1111 ? 0 : 1);
    }

    // Quorvel grounds do not count either, nor squares off the board.
    CSquare* edge = nullptr;
    CPoint at{};
    for (int y = 0; y < 12 && !edge; ++y)
        for (int x = 0; x < 12 && !edge; ++x) {
            if (!game.At(x, y) || game.At(x, y)->HasStructure()) continue;
            int off = 0;
            for (const CPoint& d : sides) off += !game.At(x + d.x, y + d.y);
            if (off > 0) edge = game.At(x, y), at = {x, y};
        }
    ASSERT_TRUE(edge);
    Pave(at.x, at.y, kForest);
    CSquare* open = nullptr;
    // Leaves the first eligible neighbour open and turns the others into Quorvel grounds.
    // Neighbours with a structure are skipped because they are ineligible anyway.
    for (const CPoint& d : sides)
        if (CSquare* s = game.At(at.x + d.x, at.y + d.y)) {
            if (!open && !s->HasStructure() && !s->IsQuorvelPart())
                open = s;
            else if (!s->HasStructure())
                s->SetKeepPart(2);
        }
    ASSERT_TRUE(open);
    // Made Plains so that the arrival of Forest shows as a change.
    Pave(open->GetPosition().x, open->GetPosition().y, kPlains);
    const int draws = Draws();
    ASSERT_TRUE(game.CastOn(570, game.Red(), edge));
    // With one neighbour left there is nothing to choose, so counting an off-board or Quorvel
    // square as a candidate would show up here as a draw.
    EXPECT_EQ(Draws(), draws);
    EXPECT_EQ(open->GetTerrainKind(), kForest);
    EXPECT_EQ(edge->GetTerrainKind(), kBarren);
}

TEST_F(NatureTest, ProtectiveCoverStopsWeaponBlowsReturnsAbominationOnesAndEndsWithTheBattle) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1, 0, 64);
    QVCreature* covered = own->GetFirstCreature();
    QVCreature* abomination = enemy->GetFirstCreature();
    QVCreature* other = AddRecruit(enemy, 0x1000, 1);
    CSpell* cover = game.CastOn(571, game.Red(), covered);
    ASSERT_TRUE(cover);
    SpellRef held(cover);
    // The cover also disarms its bearer: melee, missile and attacks all read 0 while it lasts.
    EXPECT_EQ(covered->GetMelee(), 0);
    EXPECT_EQ(covered->GetMissile(), 0);
    EXPECT_EQ(covered->GetAttacksPerTurn(), 0);

    struct Case {
        const char* what;
        QVCreature* attacker;
        int flags;
        int left;      // the damage the covered recruit still takes
        int dealtBack; // to the attacker
    } cases[] = {
        {"Abomination hand blow", abomination, 1, 0, 3},
        {"Abomination missile", abomination, 2, 0, 3},
        {"other house's blow", other, 1, 0, 0},
        {"spell damage", abomination, 4 | 1, 3, 0},
        {"no weapon", abomination, 8, 3, 0},
        {"no attacker", nullptr, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both attackers are restored before each row, so damage dealt back in one row cannot
        // affect the next.
        for (QVCreature* a : {abomination, other}) {
            // Armour of 5 exceeds the 3 points dealt back. If armour counted, the attacker would
            // lose nothing, so a loss of 3 with armour still at 5 shows that it was passed.
            a->SetCurrentArmor(5);
            a->SetHitPoints(a->GetMaxHitPoints());
        }
        const int armour = c.attacker ? c.attacker->GetCurrentArmor() : 0;
        const int hp = c.attacker ? c.attacker->GetHitPoints() : 0;
        int damage = 3;
        // Three points go in. A weapon blow comes out as 0, and the Abomination also loses 3,
        // while spell damage, flag 8 or a missing attacker leaves the 3 as it was.
        cover->AlterDamageTaken(c.attacker, &damage, c.flags);
        EXPECT_EQ(damage, c.left);
        if (c.attacker) {
            // Dealt back as spell damage that passes armour.
            EXPECT_EQ(c.attacker->GetHitPoints(), hp - c.dealtBack);
            EXPECT_EQ(c.attacker->GetCurrentArmor(), armour);
        }
    }

    // A real blow: the covered recruit loses nothing.
    HouseGame::Fight(own, enemy);
    // Without armour, an unhurt recruit can be credited to the cover alone.
    covered->SetCurrentArmor(0);
    const int hp = covered->GetHitPoints();
    HouseGame::Strike(other, covered);
    EXPECT_EQ(covered->GetHitPoints(), hp);
    // The battle's end ends it.
    covered->SendEvent(ON_END_COMBAT);
    EXPECT_TRUE(cover->HasEnded());
    EXPECT_EQ(covered->FindSpell(571), nullptr);
}

} // namespace
