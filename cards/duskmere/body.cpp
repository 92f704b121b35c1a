// The Duskmere Body house: the Blue Auk and the Great Bear, Cessao Rift,
// Immersion, Ancestral Home, Mask of Woad, and the strays Scrying Pool and
// Savannah.
#include "cards/duskmere/body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/duskmere/body_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/death_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/conditional_stat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace DuskmereLayers {

// Most cards here are assembled from layered templates, and the code shown fills in what the
// layers leave open: fighting, spilling recruits, moving a structure and answering visibility
// questions. Control enters through overrides such as OnNewCombatRound, OnTrained and RevealsTo,
// which mostly reach the board through the spell's creature, target square or mother. Random
// choices come from SharedRandom, so the number and order of draws are part of the behaviour.
// SSpellHold guards the overrides whose own actions may end the spell. The small functions at the
// top serve the templates of body_layers.h, and the registration at the end ties card and helper
// numbers to classes.
bool IsTrainedRecruit(QVCreature* creature) {
    return creature && CardLayers::IsMadeByTraining();
}

// A missing spell, creature or victim gives false, so a bonus that depends on the pair is off
// while the creature has no victim. The victim is read afresh at each call, and the answer follows
// every change of target.
bool PairIs(const CSpell* spell, int houses, int kinds, int victimHouses, int victimKinds) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (!creature || !IsOfHouseAndClass(creature, houses, kinds)) return false;
    QVCreature* victim = creature->GetVictim();
    return victim && IsOfHouseAndClass(victim, victimHouses, victimKinds);
}

void ShowOnTarget(CSpell* spell) {
    ShowTargetEffect(spell, spell ? spell->GetTarget() : nullptr);
}

} // namespace DuskmereLayers

// ------------------------------------------------------------ Blue Auk

class SBlueAuk
    : public TCheckReq<TCheckAdjIter<TCheckTerrain<2, 1>, 10, 0, 1, 1>,
                       TAddOneSpell<TMakeSpell<43, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 508; }
    std::string GetName() const override { return "Blue Auk"; }
};

// ------------------------------------------------------------ Great Bear

// On the bear: Mind spells are refused; each round it seeks a Mind recruit
// of its opponent, and its strike hurts the struck group's other Mind
// creatures too.
class HGreatBear
    : public THelper<4234, 0, TSquander<TCmpHouse<2>, ESpell<QVCreatureSpell, 3, 2>, 5, 4>> {
public:
    using THelper::THelper;
    HGreatBear* NewInstance() const override { return new HGreatBear(GetOwner()); }
    // The first living match in group order becomes the victim. When nobody matches, the victim
    // chosen before this call stays as it was.
    int OnNewCombatRound(int round) override {
        THelper::OnNewCombatRound(round);
        QVCreature* bear = GetCreature();
        CGroup* own = bear ? bear->GetGroup() : nullptr;
        CGroup* enemy = own ? own->GetOpponent() : nullptr;
        if (!enemy) return 5;
        for (QVCreature* c : enemy->Walk())
            if (c->IsAlive() && IsOfHouseAndClass(c, 2, 0x3000)) {
                bear->SetVictim(c);
                break;
            }
        return 5;
    }
    // The struck creature is skipped here, so this adds damage only to the others. The test is on
    // the house bit alone, wider than the search in OnNewCombatRound, which also asks for class
    // 0x3000.
    void OnStrikeEnemy(QVCreature* struck) override {
        THelper::OnStrikeEnemy(struck);
        QVCreature* bear = GetCreature();
        CGroup* group = struck ? struck->GetGroup() : nullptr;
        if (!bear || !group) return;
        SSpellHold hold(this);
        // Read once before the loop, so each creature is dealt the same amount even if a hit
        // changes the bear's melee. A melee of -2 gives 0 rather than negative damage.
        const int damage = std::max(0, bear->GetMelee());
        // A held list: a hit may take a creature out of the chain.
        for (QVCreature* c : group->Walk())
            if (c != struck && c->IsAlive() && (c->GetHouseBit() & 2))
                c->Ding(bear, this, damage, 1);
    }
};

// The card holds no combat logic. It makes the creature and adds spell 4234, which is found by
// number, so that number must stay equal to the one HGreatBear is registered under.
class SGreatBear : public TAddOneSpell<TMakeSpell<4234, 0>,
                                       TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 509; }
    std::string GetName() const override { return "Great Bear"; }
};

// ------------------------------------------------------------ Cessao Rift

class SCessaoRift : public TFinite2<7, TVariadic<1, 3, TStochastic<1, 3, ESpell<CSpell, 4, 16>>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 510; }
    std::string GetName() const override { return "Cessao Rift"; }
    void Act() override { Rift(); }
    // The retry runs the same code as the first attempt, so a square that is still taken simply
    // sets the wait again.
    bool OnCountdownEnd() override {
        Rift();
        return false;
    }
    // Spills a neutral group of random recruits, or waits a turn when the
    // square is taken. Every draw is its own statement, in a fixed order.
    void Rift() {
        CSquare* square = DuskmereLayers::TargetSquare(this);
        if (!square) return;
        // This leaves before the first draw, so a turn spent waiting uses up no shared random
        // numbers.
        if (square->GetGroup()) {
            SetCountdown(1);
            return;
        }
        SetCountdown(-1);
        IFWKernel* kernel = GetKernel();
        CPlayer* neutral = kernel ? kernel->GetNeutralPlayer() : nullptr;
        if (!neutral) return;
        SSpellHold hold(this);
        // The draws give 0 to 2 and 0 to 3, and the added 1 makes a count of 1 to 6: draws of 2
        // and 3 make six recruits. Counts of 3 and 4 are the likeliest, with three of the twelve
        // pairs each. Joined in one expression, the two draws could run in either order, since C++
        // does not fix the order of operands.
        int count = SharedRandom(3);
        count += SharedRandom(4);
        count += 1;
        CGroup* group = CreateGroupOnSquare(neutral, square);
        if (!group) return;
        // Drawn once, outside the loop, so all recruits of one rift are made with the same house
        // bit.
        const int house = RandomHouseBit();
        for (int i = 0; i < count; ++i) MakeRandomRecruit(group, house, 0, 0.09, 0.7, -1);
        // Cast after the recruits are made, so the group is already filled. The spell belongs to
        // the rift's owner although the group belongs to the neutral player.
        if (CSpell* control = MakeSpell(4259, GetOwner(), 0))
            CastSpellOnGroupObject(control, group, this, 0);
        for (QVCreature* c : group->Walk()) {
            if (!c->IsAlive()) continue;
            // The draw stays below the current hit points: with 5 it is 0 to 4. The floor at 0
            // matters because a negative value cast to unsigned would become a huge range.
            const int wound = SharedRandom(static_cast<unsigned>(std::max(0, c->GetHitPoints())));
            c->Ding(nullptr, this, wound, 12);
            // Each feature needs a draw of 0 out of four, and the first other draw ends the run:
            // one or more has a chance of 1 in 4, two or more 1 in 16, and six is the limit. A
            // creature killed by its wound or by a feature takes no further draw.
            for (int k = 0; k < 6 && c->IsAlive(); ++k) {
                if (SharedRandom(4) != 0) break;
                if (CSpell* feature = MakeSpell(710, GetOwner(), 0))
                    CastSpellOnCreatureObject(feature, c, this, 0);
            }
        }
    }
};

// ------------------------------------------------------------ Immersion

class SImmersion : public TAlterDamageZero<0, 4095, 16384, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlterDamageZero::TAlterDamageZero;
    int GetNumber() const override { return 511; }
    std::string GetName() const override { return "Immersion"; }
};

// ------------------------------------------------------------ Ancestral Home

// A home that wanders: after a training at its structure, the structure
// moves to a free orthogonal neighbour and a new home goes with it.
class SAncestralHome : public TWrack<64, TWhileUntrained<ESpell<CSpell, 3, 64>>> {
public:
    using TWrack::TWrack;
    int GetNumber() const override { return 513; }
    std::string GetName() const override { return "Ancestral Home"; }
    // Replaces the default, which would end the spell at once. The count is ignored, so three
    // recruits trained together still cause one move. Each early return leaves this home in place,
    // and as the caller has already cleared its count, a later training can try again.
    void OnTrained(int) override {
        SSpellHold hold(this);
        CSquare* square = DuskmereLayers::TargetSquare(this);
        if (!square || !square->HasStructure()) return;
        std::vector<CSquare*> free = AreaLayers::SelectSquares(4, square, 11, GetOwner());
        // Must come before the draw, which needs at least one square to index.
        if (free.empty()) return;
        CSquare* to =
            free[static_cast<std::size_t>(SharedRandom(static_cast<unsigned>(free.size())))];
        // A Quorvel never moves.
        std::unique_ptr<CRecruitFactory> structure = square->RemoveStructure(false);
        // Without a structure in hand nothing has been changed yet, so the home stays where it is.
        if (!structure) return;
        // Ownership passes to the new square before the new home is cast, so that spell arrives
        // where the structure already stands.
        to->TakeStructure(std::move(structure));
        CSpell* home = new SAncestralHome(GetOwner());
        CastSpellOnTargetObject(home, to, nullptr, 0);
        // The cast above may already have ended this spell, and the test avoids expiring it twice.
        // The hold keeps the object valid until this point.
        if (!HasEnded()) Expire();
    }
};

// ------------------------------------------------------------ Mask of Woad

class SMaskOfWoad;

// On every creature of the masked recruit's group: +1 melee for a Body
// swordsman or archer fighting a Mind one.
class HMaskOfWoad
    : public THelper<
          4204, 0,
          TTellsMother<SMaskOfWoad, TAlterIf<1, 1, TPairClassHouse<1, 12288, 2, 12288>,
                                             TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>> {
public:
    using THelper::THelper;
    // A bare new object would start with default layer state, so the state of this one is copied
    // over.
    HMaskOfWoad* NewInstance() const override {
        auto* fresh = new HMaskOfWoad(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The bearer's own +1 melee is fixed and asks nothing about its victim; the conditional bonus
// comes from the HMaskOfWoad copies. House mask 4095 has all twelve low bits set, so the class bit
// 4096 does the narrowing. The helper's 12288 is 4096 + 8192, so it admits one class more.
class SMaskOfWoad
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TGroupMother<HMaskOfWoad, TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 514; }
    std::string GetName() const override { return "Mask of Woad"; }
};

// ------------------------------------------------------------ Scrying Pool

class SScryingPool;

// The pool's child on the world: whoever stands on the pool sees what
// visibility hides from them.
class HScryingPool
    : public THelper<4229, 0, TReveal<8, TTellsMother<SScryingPool, ESpell<CSpell, 4, 128>>>> {
public:
    using THelper::THelper;
    HScryingPool* NewInstance() const override { return new HScryingPool(GetOwner()); }
    // Nothing is stored: the pool's square and its group are looked up at each question, so sight
    // ends as soon as the group leaves. The group's controller counts, not the pool's owner, so an
    // opponent standing there sees too. The creature asked about plays no part.
    bool RevealsTo(CPlayer* player, QVCreature*) override {
        CSpell* mother = GetMother();
        CSquare* square = mother ? DuskmereLayers::TargetSquare(mother) : nullptr;
        CGroup* group = square ? square->GetGroup() : nullptr;
        return player && group && group->GetController() == player;
    }
};

class SScryingPool : public TOneChild<HScryingPool, ESpell<CSpell, 3, 16>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 568; }
    std::string GetName() const override { return "Scrying Pool"; }
};

// ------------------------------------------------------------ Savannah

class SSavannah : public TPaveArea<10, 0, ESpell<CSpell, 2, 16>> {
public:
    using TPaveArea::TPaveArea;
    int GetNumber() const override { return 587; }
    std::string GetName() const override { return "Savannah"; }
};

// ------------------------------------------------------------ Registration

void RegisterDuskmereBodyCards() {
    // The numbers repeat what each class returns from GetNumber, so the two must change together.
    RegisterCard(513, &CardFactory<SAncestralHome>);
    RegisterCard(508, &CardFactory<SBlueAuk>);
    RegisterCard(510, &CardFactory<SCessaoRift>);
    RegisterCard(509, &CardFactory<SGreatBear>);
    RegisterCard(511, &CardFactory<SImmersion>);
    RegisterCard(514, &CardFactory<SMaskOfWoad>);
    RegisterCard(587, &CardFactory<SSavannah>);
    RegisterCard(568, &CardFactory<SScryingPool>);
    RegisterHelper(4234, &CardFactory<HGreatBear>);
    // This helper and the next are made by class through their mothers, unlike 4234, which a card
    // makes by number. Their numbers serve to bring them back from a saved game.
    RegisterRestoreOnly(4204, &CardFactory<HMaskOfWoad>);
    RegisterRestoreOnly(4229, &CardFactory<HScryingPool>);
}
