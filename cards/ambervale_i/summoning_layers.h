#pragma once
// Making things: a monster group on the spell's square (THasSeed,
// TCreatesMonsterGroup, TCreateMonsterGroup) with spells on every monster
// (TAddOneSpell and the makers), the catalogue's helper id (THasHelper),
// casting a made spell on a minion (SCastsHelper and the cast-on layers)
// and counting the visible spells that reach a creature (TCountVisible).
#include <string>
#include <vector>

#include "cards/ambervale_i/body_layer_support.h"
#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/timing_layers.h"
#include "model/rules_players.h"
#include "spells/spell_registry.h"

// --- Makers: called with the owner, answer a new spell or none.
template <int Number, int Mask> struct TMakeSpell {
    static constexpr int kNumber = Number;
    CSpell* operator()(CPlayer* owner) const { return MakeSpell(Number, owner, Mask); }
};
template <int Number, int Mask> struct TMakeGroupSpell : TMakeSpell<Number, Mask> {};
template <class Maker, int Flag> struct TVisible {
    static constexpr int kNumber = Maker::kNumber;
    CSpell* operator()(CPlayer* owner) const {
        CSpell* spell = Maker{}(owner);
        if (spell) spell->SetEnchantFlag(Flag != 0);
        return spell;
    }
};

// Keeps the seed both clients share (a value, never an address).
template <class Base> class THasSeed : public Base {
public:
    using Base::Base;
    void SetSeed(int seed) override { m_seed = seed; }
    int GetSeed() const { return m_seed; }
    void CopyLayerStateFrom(const THasSeed& from) {
        Base::CopyLayerStateFrom(from);
        m_seed = from.m_seed;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_seed);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_seed);
    }

private:
    int m_seed = 0;
};

template <int Id, class Base> class THasHelper : public Base {
public:
    explicit THasHelper(CPlayer* owner) : Base(owner) { this->SetHelperId(Id); }
};

template <int Relation, class Base> class TCreatesMonsterGroup : public Base {
public:
    using Base::Base;
    virtual const std::string* CreatureName() { return nullptr; }
    virtual int GetNumberOffset() { return 0; }
    virtual const MonsterTemplate* GetMonsterTemplate(int) { return nullptr; }
    virtual void CollectGroupSpells(CPlayer*, std::vector<CSpell*>&) {}
    virtual CGroup* MakeGroup(int count, int number, std::vector<CSpell*>& spells) {
        int monster = number + GetNumberOffset();
        return CardLayers::MakeMonsterGroup(this, this->GetSeed(), count, number, monster, spells,
                                            CreatureName(), GetMonsterTemplate(monster));
    }
    virtual void OnGroupCreated(CGroup* group) { this->SetGroup(group); }

    CGroup* CreateGroup(int count, int number, CPlayer* player) {
        if (number == 0) number = this->GetArtNumber();
        std::vector<CSpell*> spells;
        CollectGroupSpells(this->GetOwner(), spells);
        CGroup* group = nullptr;
        {
            ScopedSpellOwner owner(this, player, Relation);
            group = MakeGroup(count, number, spells);
        }
        OnGroupCreated(group);
        return group;
    }
};

template <int Relation, int Count, class Base>
class TCreateMonsterGroup : public TCreatesMonsterGroup<Relation, Base> {
public:
    explicit TCreateMonsterGroup(CPlayer* owner) : TCreatesMonsterGroup<Relation, Base>(owner) {
        this->SetCharge(Count);
    }
    void Execute() override {
        TCreatesMonsterGroup<Relation, Base>::Execute();
        // A recast finds its monsters on the board already.
        if (IsFreshCast(this->GetCastMode()))
            this->CreateGroup(this->GetCharge(), this->GetArtNumber(), nullptr);
    }
};

// Adds the maker's spell to the list; nested layers list outermost first.
template <class Maker, class Base> class TAddOneSpell : public Base {
public:
    using Base::Base;
    void CollectGroupSpells(CPlayer* owner, std::vector<CSpell*>& spells) override {
        if (CSpell* spell = Maker{}(owner)) spells.push_back(spell);
        Base::CollectGroupSpells(owner, spells);
    }
};

// The interface of the cast-on classes, their first base: their CSpell
// part does not sit at the start of the object.
class SCastsHelper {
public:
    virtual ~SCastsHelper() = default;
    virtual CSpell* Cast(CSpell* made, QVCreature* target, CSpell* parent) {
        return CastPlain(made, target, parent);
    }
    virtual CSpell* CastGroup(CSpell* spell, CGroup* group, CSpell* parent) {
        return CardLayers::CastOnGroup(spell, group, parent);
    }
    static CSpell* CastPlain(CSpell* made, QVCreature* target, CSpell* parent) {
        return CardLayers::CastPlain(made, target, parent);
    }
};

template <class Pred, class CastPolicy, class Maker> class TCastsOnMinion_mi : public SCastsHelper {
public:
    virtual QVCreature* CastOn(CSpell* parent, QVCreature* minion) {
        if (!minion || !Pred{}(parent, minion)) return nullptr;
        QVCreature* target = CastPolicy{}(parent, minion, Maker::kNumber);
        if (!target) return nullptr;
        if (CSpell* made = Maker{}(parent->GetOwner())) AfterCast(target, this->Cast(made, target, parent));
        return target;
    }
    virtual void AfterCast(QVCreature*, CSpell*) {}
};

template <class Pred, class CastPolicy, class Maker, class Base>
class TCastsOnMinion : public TCastsOnMinion_mi<Pred, CastPolicy, Maker>, public Base {
public:
    explicit TCastsOnMinion(CPlayer* owner) : Base(owner) {}
    virtual QVCreature* CastOnMinion(QVCreature* minion) { return this->CastOn(this, minion); }
};

// Casts the made spell on the enemy group's first creature at the start of
// every battle of the spell's creature.
template <class Pred, class CastPolicy, class Maker, class Base>
class TCastOnBeginCombat : public TCastsOnMinion<Pred, CastPolicy, Maker, TGetEnemy<27, Base>> {
    using Inner = TCastsOnMinion<Pred, CastPolicy, Maker, TGetEnemy<27, Base>>;

public:
    using Inner::Inner;
    CSpell* Cast(CSpell* made, QVCreature* target, CSpell* parent) override {
        return CardLayers::CastFull(made, target, parent);
    }
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        this->CastOnMinion(CardLayers::FirstCreature(enemy));
        return 5;
    }
};

// Counts the visible spells of one type announced to the creature.
template <int Type, class Base> class TCountVisible : public Base {
public:
    using Base::Base;
    // A saved game casting its spells again counts none of them: the count
    // comes back with the saved state, and the bearer's hit points with the
    // board.
    void OnEnchant(CSpell* spell) override {
        Base::OnEnchant(spell);
        if (!spell || !spell->GetEnchantFlag() || spell->GetSpellType() != Type) return;
        if (BodyLayers::IsRestoring()) return;
        OnCountChanged(++m_count);
    }
    virtual void OnCountChanged(int) {}
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    void CopyLayerStateFrom(const TCountVisible& from) {
        Base::CopyLayerStateFrom(from);
        m_count = from.m_count;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_count);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_count);
    }

private:
    int m_count = 0;
};
