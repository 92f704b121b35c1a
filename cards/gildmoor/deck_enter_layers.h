#pragma once
// Gildmoor layers of the Making and Mind files: the local deck reordered by
// a card test when a spell takes effect (TPartitionsDeck, TPartitionDeck),
// spells cast on every group that enters the spell's square and passes a
// condition (TCastOnEnter), and the small policies of those files.
#include <type_traits>

#include "cards/duskmere/making_mind_layers.h"
#include "cards/legends/hope_layers.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"

class CGroup;
class CSquare;
class IDeckTest;
class QVCreature;

namespace DeckEnterLayers {

// The kernel reorders this client's local deck by the test; a client
// without a deck changes nothing.
void PartitionLocalDeck(const IDeckTest& test);
// The spell's target effect, with no target.
void ShowEffect(CSpell* spell);
// The creature carries a spell of the number.
bool CarriesSpell(const QVCreature* creature, int number);
// The current turn; -1 without a game.
int Turn();
// A spell of another house than `house` whose own cost holds a positive
// count in one of that house's spheres.
bool SharesHouseCost(const CSpell* spell, int house);
int HouseOfBit(int bit);

} // namespace DeckEnterLayers

// --- Deck partition.

// The partition step: on a client whose view of the owner is in Whom, the
// local deck's cards that Pred accepts come first, in their order; the
// queued cards join the deck in front beforehand. Never for a neutral owner
// with Whom 3.
template <int Whom, class Pred, class Base> class TPartitionsDeck : public TLocalInWhom<Whom, Base> {
public:
    using TLocalInWhom<Whom, Base>::TLocalInWhom;
    void PartitionDeckBy() {
        if (!this->IsLocalInWhom()) return;
        const Pred test{};
        DeckEnterLayers::PartitionLocalDeck(test);
    }
};

// The partition when the spell executes, after the inner layers.
template <int Whom, class Pred, class Base>
class TPartitionDeck : public TPartitionsDeck<Whom, Pred, Base> {
public:
    using TPartitionsDeck<Whom, Pred, Base>::TPartitionsDeck;
    void Execute() override {
        TPartitionsDeck<Whom, Pred, Base>::Execute();
        this->PartitionDeckBy();
    }
};

// --- Enter trigger.

// Every group that enters the spell's square and passes Cond(spell, group)
// gets the spells the layers above collect; the spell stays in play.
template <class Cond, class Base> class TCastOnEnter : public TAddsSpellsToGroup_<Base> {
    using Inner = TAddsSpellsToGroup_<Base>;

public:
    using Inner::Inner;
    void OnEnter(CGroup* group, CSquare* square) override {
        Inner::OnEnter(group, square);
        if (!Passes(group)) return;
        if (AnnouncesOnTrigger()) DeckEnterLayers::ShowEffect(this);
        this->AddSpellsToGroup(group);
    }
    virtual bool AnnouncesOnTrigger() { return true; }

private:
    // Cond takes (spell, group), or the group alone when that is all it needs.
    bool Passes(CGroup* group) {
        if constexpr (std::is_invocable_v<Cond, CSpell*, CGroup*>)
            return Cond{}(this, group);
        else
            return Cond{}(group);
    }
};

// --- Policies.

// First fills the group; Second only when First made all its recruits.
template <class First, class Second> struct TGriAnd {
    bool operator()(CGroup* group, int count) const {
        return First{}(group, count) && Second{}(group, count);
    }
};

// The creature carries no spell numbered Number (the only form, Has 0).
template <int Number, int Has> struct TCrHasSpell {
    static_assert(Has == 0, "only the form without the spell is defined");
    bool operator()(const QVCreature* creature) const {
        return !DeckEnterLayers::CarriesSpell(creature, Number);
    }
    bool operator()(const CSpell*, const QVCreature* creature) const { return (*this)(creature); }
};

// The turn modulo Modulus is Remainder; the remainder keeps the turn's sign,
// so turn -1 (no game) matches no remainder of 0 or more.
template <int Modulus, int Remainder> struct TCheckTurnModulo {
    bool operator()(const CSpell*, const CSpellTarget*) const {
        return DeckEnterLayers::Turn() % Modulus == Remainder;
    }
};

// Sets the spell's remaining turns to Turns.
template <int Turns> struct TSGQSetDuration {
    void operator()(CSpell* spell, CGroup*, CSquare*) const {
        if (spell) spell->SetRemainingTurns(Turns);
    }
};

// A spell not of HouseBit's house whose own cost uses one of its spheres.
template <int HouseBit> struct TSharesHouseCost {
    bool operator()(const CSpell* spell) const {
        return DeckEnterLayers::SharesHouseCost(spell, DeckEnterLayers::HouseOfBit(HouseBit));
    }
};

// The house of the cost being altered.
struct SCostHouse {
    int operator()(const CSpell*, const CSpellCost* cost) const {
        return cost ? cost->GetHouse() : 0;
    }
};

struct SCheckAlways {
    bool operator()(const CSpell*, const CSpellTarget*) const { return true; }
};
