#pragma once
// Layers of the Making and Mind houses: an action when the group moves
// onto a structure, a withdrawal decided at the start of a battle, a
// structure's mana replaced or re-chosen, spells noted as they are cast
// and reported once their cast is complete, a card put on top of the
// local deck, one spell of a number per player, and monster art for a
// recruit's group.
#include <optional>
#include <string>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/duskmere/art_mana_layers.h"
#include "cards/duskmere/making_mind_layer_support.h"
#include "cards/legends/legend_layers.h"
#include "spells/combat_layers.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"

// Runs Action(spell, group, square) when the spell's group moves onto a
// square that holds a structure; other moves do nothing, and the inner
// layers do not hear the move.
template <class Action, class Base> class TOnEnterStructure : public Base {
public:
    using Base::Base;
    void OnMove(CGroup* group, CSquare* square) override {
        if (MakingMindLayers::HoldsStructure(square)) Action{}(this, group, square);
    }
};

// The action that dispels the spell.
struct SSGQZoomDispel {
    void operator()(CSpell* spell, CGroup*, CSquare*) const { MakingMindLayers::DispelSelf(spell); }
};

// Withdraws from round Round on, in a battle whose enemy group held a
// creature Cond accepts at its start. The match is decided once, at the
// start; OnEnemyMatched then runs.
template <class Cond, int Round, class Base>
class TWithdrawInRoundIf : public TWithdrawAgainst<Cond, TInCombatRound<Base>> {
    using Inner = TWithdrawAgainst<Cond, TInCombatRound<Base>>;

public:
    using Inner::Inner;
    int OnBeginCombat() override {
        m_enemyMatched = this->ConsultEnemy() == 4;
        if (m_enemyMatched) OnEnemyMatched();
        return Inner::OnBeginCombat();
    }
    bool WithdrawsNow() override { return m_enemyMatched && this->GetRound() >= Round; }
    virtual void OnEnemyMatched() {}
    bool EnemyMatched() const { return m_enemyMatched; }

private:
    bool m_enemyMatched = false;
};

// The structure's basic mana is what ManaPolicy(spell, mana) puts into it
// from empty; the inner layers are not asked.
template <class ManaPolicy, class Base> class TReplaceStructureMana : public Base {
public:
    using Base::Base;
    void AlterBasicStructureMana(CSpellCost* cost) override {
        if (!cost) return;
        cost->Clear();
        ManaPolicy{}(this, cost);
    }
};

// N mana of the sphere that the remaining turns (of seven) select: none at
// 7, then Order, Strife, Clarity, Mystery, Will and World.
template <int N> struct TManaSeqByDur {
    void operator()(CSpell* spell, CSpellCost* cost) const {
        int sphere = MakingMindLayers::SphereForRemainingTurns(spell->GetRemainingTurns());
        if (sphere != 0) cost->AddCount(sphere, N);
    }
};

// Every mana count gains N.
template <int N> struct TAllMana {
    bool operator()(int* value, int, CSpell*) const {
        if (!value) return false;
        *value += N;
        return true;
    }
};

// Either comparator; B is asked only when A fails.
template <class A, class B> struct TCmpOr {
    bool operator()(CSpell* self, CSpell* other) const {
        return A{}(self, other) || B{}(self, other);
    }
};

// Re-chooses the mana sphere of the town on the spell's square and keeps
// the choice it had before. The chooser runs only on the town owner's
// client, as after a capture; the choice reaches the other client in the
// owner's orders.
template <class Base> class TRechoosesTownMana : public TRechoosesMana<Base> {
    using Inner = TRechoosesMana<Base>;

public:
    using Inner::Inner;
    void SetMana(int choice, CPlayer* player) override {
        MakingMindLayers::SetTownMana(this, choice, player, m_previousChoice);
    }
    void RechooseTownMana() {
        MakingMindLayers::RechooseTownMana(this, static_cast<ISetMana*>(this), m_previousChoice);
    }
    int PreviousChoice() const { return m_previousChoice; }

    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_previousChoice);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        int choice = 0;
        if (state.Take(choice) && choice >= -1 && choice <= 63) m_previousChoice = choice;
    }

private:
    int m_previousChoice = 0;
};

// The re-choice when the spell takes effect and again when it ends.
template <class Base> class TRechooseTownMana : public TRechoosesTownMana<Base> {
public:
    using TRechoosesTownMana<Base>::TRechoosesTownMana;
    void Execute() override {
        // A reloaded game's recast keeps the choice it restored.
        if (IsFreshCast(this->GetCastMode())) this->RechooseTownMana();
    }
    void Undo() override { this->RechooseTownMana(); }
};

// The test the spell-watching layers share: a spell with its enchant flag
// set, not revealed, whose cast mode the layer accepts and that Cmp
// accepts. OnNoted gets what the watching layer reports.
template <class Cmp, class Base> class TNotesSpell : public Base {
public:
    using Base::Base;
    virtual bool AcceptsCastMode(int castMode) = 0;
    virtual void OnNoted(CSpell*) {}
    bool IsNotable(CSpell* spell) {
        if (!spell || !spell->GetEnchantFlag() || MakingMindLayers::IsRevealed(spell)) return false;
        const int mode = spell->GetCastMode();
        if ((mode & 0x20) && !AcceptsCastMode(mode)) return false;
        return Cmp{}(this, spell);
    }
};

// Notes a notable spell at its enchant and reports it at its own
// post-enchant, once its cast is complete. The noted spell is held, so no
// other spell can stand in for it; a spell of cast-mode bit 0x20 counts
// only with 0x40.
template <class Cmp, class Base> class TNoteSafeEnchant : public TNotesSpell<Cmp, Base> {
    using Inner = TNotesSpell<Cmp, Base>;

public:
    using Inner::Inner;
    bool AcceptsCastMode(int castMode) override { return (castMode & 0x40) != 0; }
    virtual bool AcceptsSpell(CSpell*) { return true; }
    void OnEnchant(CSpell* spell) override {
        Inner::OnEnchant(spell);
        if (this->IsNotable(spell) && AcceptsSpell(spell)) m_noted = SpellRef(spell);
    }
    void OnPostEnchant(CSpell* spell) override {
        Inner::OnPostEnchant(spell);
        if (!m_noted || m_noted.get() != spell) return;
        // The report may end this spell: held until the hook returns.
        SSpellHold hold(this);
        SpellRef noted = std::move(m_noted);
        m_noted = SpellRef();
        this->OnNoted(noted.get());
    }
    void Undo() override {
        m_noted = SpellRef();
        Inner::Undo();
    }
    CSpell* Noted() const { return m_noted.get(); }

private:
    SpellRef m_noted;
};

// Whether this client acts for the spell: the owner's role here (1 the
// local player, 2 the remote one, 4 neutral) is in Whom.
template <int Whom, class Base> class TLocalInWhom : public Base {
public:
    using Base::Base;
    bool IsLocalInWhom() const { return MakingMindLayers::OwnerRoleIn(Whom, this); }
};

// Puts a card (Card, or the number given when Card is 0) on top of the
// local player's deck with house index House (14: the deck's own), on the
// client that Whom picks; true when a card went in.
template <int Whom, int Card, int House, class Base>
class TInsertsCard : public TLocalInWhom<Whom, Base> {
public:
    using TLocalInWhom<Whom, Base>::TLocalInWhom;
    bool InsertCard(int number) {
        const int card = Card != 0 ? Card : number;
        if (!this->IsLocalInWhom()) return false;
        return MakingMindLayers::InsertIntoLocalDeck(card, House);
    }
};

// One spell numbered Number per player: refused while another of the
// number is pending on its target (until it is in effect), and it refuses
// its own owner's second one with its name.
template <int Number, class Base> class TOnePerPlayer : public TOneId<Number, Base> {
    using Inner = TOneId<Number, Base>;

public:
    explicit TOnePerPlayer(CPlayer* owner) : Inner(owner) { this->SetStackable(true); }
    int CheckRequirements() override {
        if (!this->IsInEffect() && MakingMindLayers::OtherPending(this, Number)) return 4;
        return Inner::CheckRequirements();
    }
    bool Watches(CSpell* spell) override { return spell && spell->GetOwner() == this->GetOwner(); }
};

// The creature's group shows as a monster group: "monsters\<n>\<n>" with
// the spell's identity number, redrawn when the spell takes effect.
template <class Base> class TMonsterTileArt : public TTileArt<Base> {
    using Inner = TTileArt<Base>;

public:
    using Inner::Inner;
    std::string GetArtRoot() const override { return "monsters"; }
    std::optional<std::string> GetGroupArtName() const override {
        return std::to_string(this->GetIdentityNumber());
    }
    void Execute() override {
        Inner::Execute();
        MakingMindLayers::RefreshGroupSprite(this, 14);
    }
};
