#pragma once
// The layer families of the Frostvale Making and Mind files: a round
// change that comes back every K-th round, a next-turn change of the
// owner's mana income, and a square walk that gathers the creatures a
// joining spell could take, with its group and member tests.
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/frostvale/making_layer_support.h"
#include "spells/conditional_stat_layers.h"

// TAlterRound's change, again every K rounds after the first affected one.
// The battle announces a round before it resets the round's attacks, so
// moving the target at the start of round R + 1 leaves round R changed.
template <int Stat, int Delta, int Round, int K, class Base>
class TAlterEveryKthRound : public TAlterRound<Stat, Delta, Round, Base> {
    using Inner = TAlterRound<Stat, Delta, Round, Base>;

public:
    using Inner::Inner;
    int OnNewCombatRound(int round) override {
        if (this->GetRound() == this->GetTriggerRound()) this->TriggerInRounds(K);
        return Inner::OnNewCombatRound(round);
    }
};

// A world spell that, through the next turn's income, lets the card change
// its owner's mana; other players' income is left alone.
template <class Base> class TBurstMana2 : public TNextTurnOnly<Base> {
    using Inner = TNextTurnOnly<Base>;

public:
    using Inner::Inner;
    virtual void AlterOwnerMana(CSpellCost* cost) = 0;
    void AlterMana2(CPlayer* player, CSpellCost* cost) override {
        Inner::AlterMana2(player, cost);
        if (cost && player && player == this->GetOwner()) AlterOwnerMana(cost);
    }
};

// The square walk's applier: the creatures gathered, in walk order, for
// the spell to draw from afterwards.
class SGatherMinions : public SApplyConst {
public:
    explicit SGatherMinions(CSpell* spell) : m_spell(spell) {}
    CSpell* Spell() const { return m_spell; }
    const std::vector<QVCreature*>& Candidates() const { return m_candidates; }
    void AddCandidate(QVCreature* creature) { m_candidates.push_back(creature); }

private:
    CSpell* m_spell;
    std::vector<QVCreature*> m_candidates;
};

// Gathers the living creatures MemberPolicy accepts from the group of each
// square GroupPolicy lets through.
template <class GroupPolicy, class MemberPolicy> class TGatherMinions : public SGatherMinions {
public:
    using SGatherMinions::SGatherMinions;
    void ForEachMinion(CSquare* square) { GatherSquare(square); }
    void GatherSquare(CSquare* square) {
        CGroup* group = MakingLayers::GroupOn(square);
        if (!GroupPolicy{}(Spell(), group)) return;
        for (QVCreature* creature : MakingLayers::LivingCreatures(group))
            if (MemberPolicy{}(Spell(), creature)) AddCandidate(creature);
    }
};

// The group lets recruits join (a null group does).
struct SGroupCanReplaceRecruit {
    bool operator()(CSpell*, CGroup* group) const { return MakingLayers::AllowsJoin(group); }
};

// The spell's group would accept the creature; without a group, anyone.
struct SCanJoinMember {
    bool operator()(CSpell* spell, QVCreature* creature) const {
        return MakingLayers::CanJoinSpellGroup(spell, creature);
    }
};

// The group the spell acts on can take another recruit (a null group can).
template <int N> struct TCheckCanAdd {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return MakingLayers::SpellGroupCanTakeRecruit(spell);
    }
};
