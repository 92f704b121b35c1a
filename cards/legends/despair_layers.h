#pragma once
// The Despair legend file's layers: a stat changed by a helper's quantity
// (TAlterQuantity with SSubQuantity and SAddQuantity), a stat lowered by the
// turns left (SSubtractDuration), a gaze that counts up on every minion its
// creature strikes and kills at a limit (TGazeOnStrikeEnemy), square
// helpers around a creature that follow it (TZoneMother), and the checks
// and cast policies the file's cards use (TCheckIsEmpty, TCastRandom,
// TMinionAndHost, THostMinionHouse).
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "spells/stat_layers.h"

namespace DespairLegendLayers {

// No square among the target, or a square without a group.
bool SquareIsEmpty(CSpellTarget* target);
// The creatures of the minion's group, in group order, living or not.
std::vector<QVCreature*> GroupOf(QVCreature* minion);
// One of the candidates by the shared randomizer (one draw); none, and no
// draw, when there are none.
QVCreature* PickShared(const std::vector<QVCreature*>& candidates);
// The minion's first spell of the number; none for 0 or without a minion.
CSpell* CarriedSpell(QVCreature* minion, int number);
// The counter-spell kills the gazer's own creature, crediting no killer.
void KillByCounter(CSpell* counter, QVCreature* gazer);
// The spell kills the creature with its own creature as the killer.
void KillAsKiller(CSpell* spell, QVCreature* victim);

} // namespace DespairLegendLayers

// True when the group's controller is not the player of the spell's target.
bool IsGroupOfOtherPlayer(const CSpell* spell, CGroup* group);

// --- Policies.

// Value minus the quantity, value plus the quantity.
struct SSubQuantity {
    void operator()(CSpell&, int* value, int quantity) const { *value -= quantity; }
};
struct SAddQuantity {
    void operator()(CSpell&, int* value, int quantity) const { *value += quantity; }
};

// The value less the spell's remaining turns (a TAlterCalc policy).
struct SSubtractDuration {
    static void Apply(CSpell& spell, int* value) { *value -= spell.GetRemainingTurns(); }
};

// Passes without a target square, or when the square holds no group.
template <int A> struct TCheckIsEmpty {
    bool operator()(CSpell*, CSpellTarget* target) const {
        return DespairLegendLayers::SquareIsEmpty(target);
    }
};

// A cast-on target drawn at random: among the creatures of the minion's
// group, in group order, those Test accepts and Once lets through.
template <class Test, class Once> struct TCastRandom {
    QVCreature* operator()(CSpell* spell, QVCreature* minion, int number) const {
        std::vector<QVCreature*> candidates;
        for (QVCreature* c : DespairLegendLayers::GroupOf(minion))
            if (AskMinionPolicy<Test>(spell, c) && Once{}(spell, c, number))
                candidates.push_back(c);
        return DespairLegendLayers::PickShared(candidates);
    }
};

// The spell's creature (its host) is of the house and class.
template <int HouseMask, int KindMask> struct THostMinionHouse {
    bool operator()(CSpell* spell, QVCreature*) const {
        return spell && CardLayers::MinionIs(spell->GetCreature(), HouseMask, KindMask);
    }
};

// The minion passes Minion and the spell's host passes Host.
template <class Minion, class Host> struct TMinionAndHost {
    bool operator()(CSpell* spell, QVCreature* minion) const {
        return AskMinionPolicy<Minion>(spell, minion) && Host{}(spell, minion);
    }
};

// --- Layers.

// Calls Op with the spell, the value and the spell's quantity (a
// TStatChange policy; the spell's Base supplies GetQuantity).
template <class Op> struct SByQuantity {
    template <class Spell> static void Apply(Spell& spell, int* v) {
        Op{}(spell, v, spell.GetQuantity());
    }
};

// One stat of the spell's own creature changes by the quantity: Op is
// called with the spell, the value and the quantity, then the inner hook
// of the same stat runs. Base supplies GetQuantity (THasQuantity).
template <int Stat, class Op, class Base>
class TAlterQuantity : public TStatChange<Stat, SByQuantity<Op>, Base> {
    static_assert(Stat == 1 || Stat == 2 || Stat == 4 || Stat == 8 || Stat == 16 || Stat == 32,
                  "one stat bit");

public:
    using TStatChange<Stat, SByQuantity<Op>, Base>::TStatChange;
};

// A gaze: every minion the creature strikes gets one more Gaze helper (a
// counting helper), and dies by this spell at N. A struck minion that
// carries the counter-spell (Counter, 0 none) kills the gazer instead.
template <class Gaze, int N, int Counter, class Base>
class TGazeOnStrikeEnemy : public TAddsOnMinion<Gaze, Base> {
    using Inner = TAddsOnMinion<Gaze, Base>;

public:
    using Inner::Inner;
    int OnAdded(QVCreature* minion, int count) override {
        if (count >= N) DespairLegendLayers::KillAsKiller(this, minion);
        return 0;
    }
    void OnStrikeEnemy(QVCreature* minion) override {
        Inner::OnStrikeEnemy(minion);
        SSpellHold hold(this);
        if (CSpell* counter =
                DespairLegendLayers::CarriedSpell(Counter ? minion : nullptr, Counter)) {
            DespairLegendLayers::KillByCounter(counter, this->GetCreature());
            return;
        }
        this->AddOnMinion(minion);
    }
};

// Square children on the selection around the host creature's square,
// made again around the new square whenever the creature moves or comes
// back onto the board, and removed while it is off the board.
template <class Child, int Algorithm, int SquareFlags, class Base>
class TZoneMother : public TSquareMother<Child, Algorithm, SquareFlags, Base> {
    using Inner = TSquareMother<Child, Algorithm, SquareFlags, Base>;

public:
    using Inner::Inner;
    void OnMove(CGroup* group, CSquare* square) override {
        SSpellHold hold(this);
        this->ExpireChildren();
        Inner::OnMove(group, square);
        InstallChildren();
    }
    void OnHopOffBoard(QVCreature* creature) override {
        SSpellHold hold(this);
        Inner::OnHopOffBoard(creature);
        this->ExpireChildren();
    }
    void OnHopOnBoard(QVCreature* creature) override {
        Inner::OnHopOnBoard(creature);
        InstallChildren();
    }
    void InstallChildren() {
        if (this->HasEnded()) return;
        this->MakeChildren();
        this->ReleaseSquares();
    }
};
