// The Duskmere cards built from layers alone, one row each: cast in the
// fixture game through the kernel's cast path, turns run by the runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/pool_catalogue.h"

namespace {

using namespace duskmere;

constexpr int kPlains = 0;
constexpr int kWater = 2;

// Three monsters of card 401's template in one summoning, joining a group
// of the caster's that stands on the square.
class SThreeMonsters : public TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 401; }
};

struct CompositionTest;

struct CompositionCase {
    const char* name;
    int card;
    void (*run)(CompositionTest&, int card);
};

void PrintTo(const CompositionCase& c, std::ostream* os) {
    *os << c.name;
}

struct CompositionTest : ::testing::TestWithParam<CompositionCase>, HouseGame {
    CGroup* Monsters(CPlayer* owner, int x, int y) {
        CSpell* spell = new SThreeMonsters(owner);
        spell->SetTarget(game.At(x, y));
        if (!game.Cast(spell)) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    void Pave(int x, int y, int terrain) {
        AddHelperToTarget(game.At(x, y), terrain, game.Red(), true, true);
    }
    static std::vector<QVCreature*> Living(CGroup* group) {
        std::vector<QVCreature*> out;
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            if (c->IsAlive()) out.push_back(c);
        return out;
    }
    static int Wounds(QVCreature* c) { return c->GetMaxHitPoints() - c->GetHitPoints(); }
};

// Monsters die on every square when their group is led by a monster or a
// novice; a recruit at the head spares them.
void Putrefaction(CompositionTest& t, int card) {
    auto& game = t.game;
    ASSERT_TRUE(game.CastOn(401, game.Red(), game.At(2, 2)));
    CGroup* theirs = t.Monsters(game.Blue(), 8, 8);
    CGroup* led = t.Monsters(game.Blue(), 5, 5);
    CGroup* novices = t.Monsters(game.Blue(), 8, 2);
    ASSERT_TRUE(theirs && led && novices);
    ASSERT_TRUE(MakeRecruitForGroup(led, game.At(5, 5), 1, 0x1000, 0));
    ASSERT_EQ(CompositionTest::Living(led).size(), 4u);
    ASSERT_TRUE(IsOfHouseAndClass(led->GetFirstCreature(), 4095, 0x1000));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(8, 2), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    if (!novice->GetGroup()) novices->AddCreature(novice, 0);
    ASSERT_EQ(novices->GetFirstCreature(), novice);
    ASSERT_EQ(CompositionTest::Living(novices).size(), 4u);
    ASSERT_TRUE(game.CastOn(card, game.Red(), &game.world));
    EXPECT_TRUE(CompositionTest::Living(game.At(2, 2)->GetGroup()).empty());
    EXPECT_TRUE(CompositionTest::Living(game.At(8, 8)->GetGroup()).empty());
    EXPECT_EQ(CompositionTest::Living(game.At(5, 5)->GetGroup()).size(), 4u);
    // Only the novice is left of its group.
    std::vector<QVCreature*> left = CompositionTest::Living(game.At(8, 2)->GetGroup());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], novice);
}

// New novices of both players are of Abomination; earlier ones keep their
// house.
void DjibarisLegacy(CompositionTest& t, int card) {
    auto& game = t.game;
    t.Town(2, 2, game.Red());
    t.Town(9, 9, game.Blue());
    CRecruitFactory* red = game.At(2, 2)->GetFactory();
    CRecruitFactory* blue = game.At(9, 9)->GetFactory();
    red->AddNovices(1, 0, false);
    ASSERT_EQ(red->NoviceCount(), 1);
    const int earlier = red->NoviceAt(0)->GetHouseBit();
    EXPECT_NE(earlier, 64);
    ASSERT_TRUE(game.CastOn(card, game.Red(), &game.world));
    red->AddNovices(1, 0, false);
    blue->AddNovices(1, 0, false);
    EXPECT_EQ(red->NoviceAt(0)->GetHouseBit(), earlier);
    EXPECT_EQ(red->NoviceAt(1)->GetHouseBit(), 64);
    EXPECT_EQ(blue->NoviceAt(0)->GetHouseBit(), 64);
}

// One more melee and missile; one more again only against Nature swordsmen
// and archers.
void BiliousRage(CompositionTest& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* raging = group->GetFirstCreature();
    const int melee = raging->GetMelee();
    const int missile = raging->GetMissile();
    ASSERT_TRUE(game.CastOn(card, game.Red(), raging));
    EXPECT_EQ(raging->GetMelee(), melee + 1);
    EXPECT_EQ(raging->GetMissile(), missile + 1);
    CGroup* nature = game.Group(game.Blue(), 5, 4, 1, 1, 512);
    CGroup* body = game.Group(game.Blue(), 6, 4, 1, 0, 1);
    for (QVCreature* victim : nature->Walk()) {
        raging->SetVictim(victim);
        EXPECT_EQ(raging->GetMelee(), melee + 2);
        EXPECT_EQ(raging->GetMissile(), missile + 2);
    }
    raging->SetVictim(body->GetFirstCreature());
    EXPECT_EQ(raging->GetMelee(), melee + 1);
    raging->SetVictim(nullptr);
}

// Monster blows on the bearer come to nothing, unless flagged with bit 4;
// recruits' blows are untouched.
void Immersion(CompositionTest& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* recruit = group->GetFirstCreature();
    CSpell* immersion = game.CastOn(card, game.Red(), recruit);
    ASSERT_TRUE(immersion);
    ASSERT_TRUE(game.CastOn(509, game.Blue(), game.At(5, 5)));
    QVCreature* monster = game.At(5, 5)->GetGroup()->GetFirstCreature();
    QVCreature* swordsman = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    int blow = 5;
    immersion->AlterDamageTaken(monster, &blow, 1);
    EXPECT_EQ(blow, 0);
    blow = 5;
    immersion->AlterDamageTaken(monster, &blow, 4 | 1);
    EXPECT_EQ(blow, 5);
    blow = 5;
    immersion->AlterDamageTaken(swordsman, &blow, 1);
    EXPECT_EQ(blow, 5);
}

// Nine squares turn Plains, but a square with a structure and a part of a
// Quorvel's grounds keep their terrain.
void Savannah(CompositionTest& t, int card) {
    auto& game = t.game;
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) t.Pave(x, y, kWater);
    t.Town(4, 4, game.Blue());
    game.At(6, 6)->SetKeepPart(2);
    const int townTerrain = game.At(4, 4)->GetTerrainKind();
    const int groundsTerrain = game.At(6, 6)->GetTerrainKind();
    ASSERT_EQ(groundsTerrain, kWater);
    ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(5, 5)));
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) {
            if ((x == 4 && y == 4) || (x == 6 && y == 6)) continue;
            EXPECT_EQ(game.At(x, y)->GetTerrainKind(), kPlains) << x << "," << y;
        }
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), townTerrain);
    EXPECT_TRUE(game.At(4, 4)->HasStructure());
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), groundsTerrain);
    EXPECT_EQ(game.At(6, 6)->GetKeepPart(), 2);
    EXPECT_EQ(game.At(7, 7)->GetTerrainKind(), kPlains);
    game.RunTurn();
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), townTerrain);
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), groundsTerrain);
}

// A monster whose group flies, and keeps flying.
void Makva(CompositionTest& t, int card) {
    auto& game = t.game;
    ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetFirstCreature()->GetName(), "Makva");
    EXPECT_TRUE(group->GetFirstCreature()->HasWalkAbility(32));
    game.RunTurn();
    EXPECT_TRUE(group->GetFirstCreature()->HasWalkAbility(32));
}

// The whole group turns to Despair for good; a later joiner keeps its house.
void Penumbra(CompositionTest& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 5, 5, 2, 1, 32);
    ASSERT_TRUE(game.CastOn(card, game.Blue(), group));
    for (QVCreature* c : group->Walk()) EXPECT_EQ(c->GetHouseBit(), 1024);
    game.RunTurn();
    QVCreature* joiner = t.AddRecruit(group, 0x1000, 32);
    group->SpreadInfections();
    game.RunTurn();
    for (QVCreature* c : group->Walk()) EXPECT_EQ(c->GetHouseBit(), c == joiner ? 32 : 1024);
}

// Three monsters for the neutral player from the start.
void Goldcaps(CompositionTest& t, int card) {
    auto& game = t.game;
    ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->CountLiving(), 3);
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->GetController(), game.Neutral());
        EXPECT_EQ(c->GetName(), "Goldcap");
    }
    game.RunTurn();
    ASSERT_TRUE(group->GetFirstCreature());
    EXPECT_EQ(group->GetController(), game.Neutral());
}

// Forest on the square and its neighbours but for a structure and a
// Quorvel's grounds; at the board's edge only the squares that exist.
void SeedOnTheWind(CompositionTest& t, int card) {
    constexpr int kForest = 1;
    auto& game = t.game;
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) t.Pave(x, y, kWater);
    t.Town(4, 4, game.Blue());
    game.At(6, 6)->SetKeepPart(2);
    const int townTerrain = game.At(4, 4)->GetTerrainKind();
    ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(5, 5)));
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) {
            const bool kept = (x == 4 && y == 4) || (x == 6 && y == 6);
            const int expected = x == 4 && y == 4 ? townTerrain : kept ? kWater : kForest;
            EXPECT_EQ(game.At(x, y)->GetTerrainKind(), expected) << x << "," << y;
        }
    EXPECT_NE(game.At(7, 7)->GetTerrainKind(), kForest);

    // A square on the edge: some of its neighbours are off the board.
    CSquare* edge = nullptr;
    CPoint at{};
    for (int y = 0; y < 12 && !edge; ++y)
        for (int x = 0; x < 12 && !edge; ++x) {
            if (!game.At(x, y) || game.At(x, y)->HasStructure() || game.At(x, y)->IsQuorvelPart())
                continue;
            for (int d = 0; d < 4; ++d)
                if (!game.At(x + (d == 0) - (d == 1), y + (d == 2) - (d == 3))) {
                    edge = game.At(x, y);
                    at = {x, y};
                }
        }
    ASSERT_TRUE(edge);
    ASSERT_TRUE(game.CastOn(card, game.Red(), edge));
    int paved = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (CSquare* s = game.At(at.x + dx, at.y + dy);
                s && !s->HasStructure() && !s->IsQuorvelPart()) {
                EXPECT_EQ(s->GetTerrainKind(), kForest) << at.x + dx << "," << at.y + dy;
                ++paved;
            }
    EXPECT_LT(paved, 9);
}

// Two to eight monsters for the caster, one shared draw a cast; each gnax
// carries its own helper, which gives a Making swordsman or archer it
// damages a Chaos Feature.
std::vector<CardPoolEntry> NoPoolCards() {
    return {};
}

void Gnax(CompositionTest& t, int card) {
    auto& game = t.game;
    // Chaos Feature casts nothing: the pool's cards (whatever an earlier
    // test left in the card table) would change the victims.
    qvtest::PoolCatalogueScope pools(&NoPoolCards);
    const unsigned draws[] = {0, 6, 3};
    for (int i = 0; i < 3; ++i) {
        qvtest::NextDrawIs(7, draws[i]);
        const int before = GetSharedRandomizer()->GetDrawCount();
        ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(2 + 3 * i, 2)));
        EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), before + 1);
        std::vector<QVCreature*> swarm = CompositionTest::Living(game.At(2 + 3 * i, 2)->GetGroup());
        ASSERT_EQ(swarm.size(), 2 + draws[i]);
        std::vector<CSpell*> helpers;
        for (QVCreature* c : swarm) {
            EXPECT_EQ(c->GetController(), game.Red());
            CSpell* helper = c->FindSpell(4200);
            ASSERT_TRUE(helper);
            EXPECT_EQ(std::count(helpers.begin(), helpers.end(), helper), 0);
            helpers.push_back(helper);
        }
    }
    QVCreature* gnax = game.At(2, 2)->GetGroup()->GetFirstCreature();
    CGroup* blue = game.Group(game.Blue(), 2, 3, 1, 1, 4);
    CGroup* nature = game.Group(game.Blue(), 3, 3, 1, 0, 512);
    for (CGroup* g : {blue, nature})
        for (QVCreature* c : g->Walk()) SetMaxHitPointsKeepWounds(c, 60);
    std::vector<QVCreature*> making = blue->Walk();
    for (QVCreature* victim : {making[0], making[1], nature->GetFirstCreature()}) {
        victim->SetCurrentArmor(0);
        HouseGame::Fight(gnax->GetGroup(), victim->GetGroup());
        HouseGame::Strike(gnax, victim);
        ASSERT_GT(CompositionTest::Wounds(victim), 0);
    }
    // Chaos Feature leaves its count helper on the creature it reached.
    for (QVCreature* c : making) EXPECT_TRUE(c->FindSpell(4199));
    EXPECT_EQ(nature->GetFirstCreature()->FindSpell(4199), nullptr);
}

// Ends the structure's other structure enchantments and refuses later
// structure spells with its name; spells of other kinds pass.
void Entropia(CompositionTest& t, int card) {
    auto& game = t.game;
    t.Town(5, 5, game.Red());
    CSquare* square = game.At(5, 5);
    CSpell* panopticon = game.CastOn(553, game.Blue(), square);
    ASSERT_TRUE(panopticon);
    SpellRef held(panopticon);
    CSpell* entropia = game.CastOn(card, game.Red(), square);
    ASSERT_TRUE(entropia);
    EXPECT_TRUE(panopticon->HasEnded());
    EXPECT_FALSE(entropia->HasEnded());
    SpellRef structureSpell(CreateSpell(553, game.Red()));
    ReasonList reasons;
    EXPECT_EQ(entropia->OnAllowEnchant(structureSpell.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"Entropia"});
    EXPECT_FALSE(game.CastOn(553, game.Red(), square));
    SpellRef creatureSpell(CreateSpell(575, game.Red()));
    reasons.clear();
    EXPECT_GE(entropia->OnAllowEnchant(creatureSpell.get(), &reasons), 5);
    EXPECT_TRUE(reasons.empty());
}

// Only on a Volcano; a neutral flyer whose death in battle gives each
// swordsman and archer it fought one scale (+2 armour), never two; a death
// outside a battle gives none.
void Wyrmling(CompositionTest& t, int card) {
    auto& game = t.game;
    EXPECT_FALSE(game.CastOn(card, game.Red(), game.At(3, 3)));
    std::vector<QVCreature*> wyrms;
    for (int x : {3, 5, 8}) {
        t.Pave(x, 3, 5);
        ASSERT_TRUE(game.CastOn(card, game.Red(), game.At(x, 3))) << x;
        QVCreature* wyrm = game.At(x, 3)->GetGroup()->GetFirstCreature();
        EXPECT_EQ(wyrm->GetController(), game.Neutral());
        EXPECT_TRUE(wyrm->HasWalkAbility(32));
        CSpell* helper = wyrm->FindSpell(4216);
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->GetOwner(), game.Red());
        wyrms.push_back(wyrm);
    }
    CGroup* blue = game.Group(game.Blue(), 4, 4, 1, 1);
    std::vector<QVCreature*> fought = blue->Walk();
    std::vector<int> armour;
    for (QVCreature* c : fought) armour.push_back(c->GetArmor());
    for (int i = 0; i < 2; ++i) {
        HouseGame::Fight(wyrms[i]->GetGroup(), blue);
        HouseGame::StrikeDead(fought[0], wyrms[i]);
        EXPECT_FALSE(wyrms[i]->IsAlive());
    }
    for (std::size_t i = 0; i < fought.size(); ++i) {
        int scales = 0;
        for (const SpellRef& s : AttachedSpells(fought[i])) scales += s->GetNumber() == 4217;
        EXPECT_EQ(scales, 1);
        EXPECT_EQ(fought[i]->GetArmor(), armour[i] + 2);
    }
    // No battle: nobody is armed.
    CGroup* near = game.Group(game.Blue(), 8, 4, 1);
    wyrms[2]->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(wyrms[2]->IsAlive());
    EXPECT_EQ(near->GetFirstCreature()->FindSpell(4217), nullptr);
}

// No combat phase in the turn it is cast and the two after it.
void Armistice(CompositionTest& t, int card) {
    auto& game = t.game;
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    for (CGroup* g : {red, blue}) SetMaxHitPointsKeepWounds(g->GetFirstCreature(), 500);
    CSpell* armistice = game.CastOn(card, game.Red(), &game.world);
    ASSERT_TRUE(armistice);
    SpellRef held(armistice);
    EXPECT_EQ(armistice->OnPreCombatPhase(), 4);
    EXPECT_LE(game.runner.PreCombatAnswer(), 4);
    const int battles = game.steps.BattlesFought();
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        EXPECT_EQ(game.steps.BattlesFought(), battles) << turn;
    }
    EXPECT_TRUE(armistice->HasEnded());
    EXPECT_GT(game.runner.PreCombatAnswer(), 4);
    game.RunTurn();
    EXPECT_GT(game.steps.BattlesFought(), battles);
}

// Only on a swordsman: one more attack.
void Bloodlust(CompositionTest& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> two = group->Walk();
    EXPECT_FALSE(game.CastOn(card, game.Red(), two[1]));
    const int attacks = two[0]->GetAttacksPerTurn();
    ASSERT_TRUE(game.CastOn(card, game.Red(), two[0]));
    EXPECT_EQ(two[0]->GetAttacksPerTurn(), attacks + 1);
}

TEST_P(CompositionTest, TheCardDoesWhatItsLayersSay) {
    const CompositionCase& c = GetParam();
    c.run(*this, c.card);
}

INSTANTIATE_TEST_SUITE_P(Duskmere, CompositionTest,
                         ::testing::Values(CompositionCase{"Putrefaction", 504, &Putrefaction},
                                           CompositionCase{"DjibarisLegacy", 505, &DjibarisLegacy},
                                           CompositionCase{"BiliousRage", 507, &BiliousRage},
                                           CompositionCase{"Immersion", 511, &Immersion},
                                           CompositionCase{"Savannah", 587, &Savannah},
                                           CompositionCase{"Makva", 523, &Makva},
                                           CompositionCase{"Penumbra", 527, &Penumbra},
                                           CompositionCase{"Goldcaps", 566, &Goldcaps},
                                           CompositionCase{"SeedOnTheWind", 569, &SeedOnTheWind},
                                           CompositionCase{"Gnax", 573, &Gnax},
                                           CompositionCase{"Entropia", 576, &Entropia},
                                           CompositionCase{"Wyrmling", 580, &Wyrmling},
                                           CompositionCase{"Armistice", 583, &Armistice},
                                           CompositionCase{"Bloodlust", 584, &Bloodlust}),
                         [](const ::testing::TestParamInfo<CompositionCase>& info) {
                             return info.param.name;
                         });

} // namespace
