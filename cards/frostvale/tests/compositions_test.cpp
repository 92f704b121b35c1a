// The Frostvale cards that only compose layers, one data-driven table for
// the house files: each row casts its card in a real game, checks what the
// layers do and, where the card has one, its castability refusal.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct FrostvaleComposition;
struct CompositionCase {
    const char* name;
    int card;
    void (*run)(FrostvaleComposition&, int card);
};
void PrintTo(const CompositionCase& c, std::ostream* os) {
    *os << c.name;
}

struct FrostvaleComposition : ::testing::TestWithParam<CompositionCase> {
    qvtest::Headless headless;
    CardGame game;
    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
};

// No town or colony of either player makes mana for four turns; a Quorvel
// still does.
void Corrosion(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    CSquare* quorvelAt = game.At(2, 2);
    quorvelAt->TakeStructure(std::make_unique<CKeep>(quorvelAt, game.Red(), 0, 0));
    PlaceTown(game.At(4, 4), 0);
    PlaceTown(game.At(8, 8), 1);
    PlaceColonyTown(game.At(9, 3), 1, nullptr);
    CRecruitFactory* quorvel = quorvelAt->GetFactory();
    std::vector<CRecruitFactory*> towns{game.At(4, 4)->GetFactory(), game.At(8, 8)->GetFactory(),
                                        game.At(9, 3)->GetFactory()};
    ASSERT_TRUE(quorvel && towns[0] && towns[1] && towns[2]);
    ASSERT_EQ(towns[2]->GetKind(), 8);
    auto mana = [](CRecruitFactory* f) {
        int total = 0;
        for (int sphere : CSpellCost::kSpheres) total += f->CreateMana(sphere);
        return total;
    };
    std::vector<int> before;
    for (CRecruitFactory* f : towns) {
        f->SetManaSphere(1);
        before.push_back(mana(f));
    }
    quorvel->SetManaSphere(1);
    const int quorvelMana = mana(quorvel);
    for (int m : before) ASSERT_GT(m, 0);
    ASSERT_GT(quorvelMana, 0);
    SpellRef corrosion(t.OnWorld(card, game.Red()));
    ASSERT_TRUE(corrosion);
    for (int turn = 0; turn < 4; ++turn) {
        for (CRecruitFactory* f : towns) EXPECT_EQ(mana(f), 0) << turn;
        EXPECT_EQ(mana(quorvel), quorvelMana) << turn;
        game.RunTurn();
    }
    EXPECT_TRUE(corrosion->HasEnded());
    for (std::size_t i = 0; i < towns.size(); ++i) EXPECT_EQ(mana(towns[i]), before[i]);
}

// Every creature of both players walks every terrain for two turns.
void Immateriality(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    QVCreature* red = game.Group(game.Red(), 2, 2, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    const int walks[] = {1, 2, 4, 8, 16, 32};
    for (int walk : walks) ASSERT_FALSE(red->HasWalkAbility(walk) || blue->HasWalkAbility(walk));
    SpellRef spell(t.OnWorld(card, game.Red()));
    ASSERT_TRUE(spell);
    for (int turn = 0; turn < 2; ++turn) {
        for (int walk : walks) {
            EXPECT_TRUE(red->HasWalkAbility(walk)) << walk << " turn " << turn;
            EXPECT_TRUE(blue->HasWalkAbility(walk)) << walk << " turn " << turn;
        }
        game.RunTurn();
    }
    EXPECT_TRUE(spell->HasEnded());
    for (int walk : walks) EXPECT_FALSE(red->HasWalkAbility(walk) || blue->HasWalkAbility(walk));
}

// No recruit of either player may plan to join a group for three turns.
void Paranoia(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    CGroup* red = game.Group(game.Red(), 2, 2, 1);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    ASSERT_TRUE(GroupAllowsJoin(red) && GroupAllowsJoin(blue));
    SpellRef spell(t.OnWorld(card, game.Red()));
    ASSERT_TRUE(spell);
    for (int turn = 0; turn < 3; ++turn) {
        for (CGroup* g : {red, blue}) {
            EXPECT_FALSE(GroupAllowsJoin(g)) << turn;
            EXPECT_FALSE(MakeRecruitForGroup(g, g->GetSquare(), 1, 0x1000, -1)) << turn;
        }
        game.RunTurn();
    }
    EXPECT_TRUE(spell->HasEnded());
    for (CGroup* g : {red, blue}) {
        EXPECT_TRUE(GroupAllowsJoin(g));
        EXPECT_TRUE(MakeRecruitForGroup(g, g->GetSquare(), 1, 0x1000, -1));
    }
}

// Desert walk and flame walk for the whole group, and no other walk.
void BoneChariot(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    ASSERT_TRUE(game.CastOn(card, game.Red(), group));
    for (QVCreature* c : group->Walk()) {
        EXPECT_TRUE(c->HasWalkAbility(1));
        EXPECT_TRUE(c->HasWalkAbility(16));
        for (int other : {2, 4, 8, 32}) EXPECT_FALSE(c->HasWalkAbility(other)) << other;
    }
    game.RunTurn();
    EXPECT_TRUE(group->GetFirstCreature()->HasWalkAbility(1));
}

// Refused without a structure; the structure becomes a colony for good, and
// while the card lasts other structure spells are refused with its name.
void GhostTown(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    CSquare* square = game.At(6, 6);
    EXPECT_FALSE(game.CastOn(card, game.Red(), SpellBoard::AsTarget(square)));
    PlaceTown(square, 1);
    ASSERT_FALSE(FindColonyMarker(square));
    SpellRef ghost(game.CastOn(card, game.Red(), SpellBoard::AsTarget(square)));
    ASSERT_TRUE(ghost);
    EXPECT_TRUE(FindColonyMarker(square));
    SpellRef other(CreateSpell(card, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(ghost->OnAllowEnchant(other.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Ghost Town");
    SpellRef groupSpell(CreateSpell(821, game.Blue()));
    EXPECT_EQ(ghost->OnAllowEnchant(groupSpell.get(), nullptr), 5);
    game.RunTurn();
    ghost->Expire();
    EXPECT_TRUE(FindColonyMarker(square));
}

// Everything its caster controls flies and walks every terrain, for as
// many turns as it cost; the opponent's creatures keep their own walks.
void HandOfZana(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    QVCreature* red = game.Group(game.Red(), 2, 4, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    const int walks[] = {1, 2, 4, 8, 16, 32};
    CSpell* spell = CreateSpell(card, game.Red());
    CSpellCost cost;
    cost.Set(3, 2, 0);
    spell->SetCost(cost);
    spell->SetTarget(&game.world);
    SpellRef held(game.Cast(spell));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetRemainingTurns(), 2);
    for (int turn = 0; turn < 2; ++turn) {
        for (int walk : walks) {
            EXPECT_TRUE(red->HasWalkAbility(walk)) << walk;
            EXPECT_FALSE(blue->HasWalkAbility(walk)) << walk;
        }
        game.RunTurn();
    }
    EXPECT_TRUE(held->HasEnded());
    EXPECT_FALSE(red->HasWalkAbility(32));
}

// Refused on a swordsman; an archer shoots harder, rises a level and its
// missiles pierce armour, its hand weapon unchanged.
void DevasQuiver(FrostvaleComposition& t, int card) {
    auto& game = t.game;
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    QVCreature* swordsman = group->GetFirstCreature();
    QVCreature* archer = group->Walk().back();
    EXPECT_FALSE(game.CastOn(card, game.Red(), swordsman));
    const int missile = archer->GetMissile(), level = archer->GetLevel();
    const int hand = swordsman->GetWeaponFlavour(2);
    ASSERT_TRUE(game.CastOn(card, game.Blue(), archer)) << "any player's archer";
    EXPECT_EQ(archer->GetMissile(), missile + 2);
    EXPECT_EQ(archer->GetLevel(), level + 1);
    const int flavour = archer->GetWeaponFlavour(2);
    ASSERT_TRUE(flavour & 2);
    EXPECT_TRUE(flavour & 8);
    EXPECT_EQ(swordsman->GetWeaponFlavour(2), hand);
    game.RunTurn();
    EXPECT_EQ(archer->GetMissile(), missile + 2);
}

TEST_P(FrostvaleComposition, ActsAsItsLayersSay) {
    GetParam().run(*this, GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(Cards, FrostvaleComposition,
                         ::testing::Values(CompositionCase{"BoneChariot", 821, &BoneChariot},
                                           CompositionCase{"GhostTown", 824, &GhostTown},
                                           CompositionCase{"Corrosion", 834, &Corrosion},
                                           CompositionCase{"Immateriality", 838, &Immateriality},
                                           CompositionCase{"Paranoia", 839, &Paranoia},
                                           CompositionCase{"HandOfZana", 843, &HandOfZana},
                                           CompositionCase{"DevasQuiver", 847, &DevasQuiver}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
