#pragma once
// The board and the economy: paving a square, structures that yield no
// mana or add no novice, novice timers, acting on the recruits trained at a
// structure, mana for a player, and the weapon images a creature shows.
#include <algorithm>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "spells/spell_layers.h"

// Paves the spell's square with the terrain at one moment: -100 execution,
// 13 a completed summoning, -101 the creature's group wiped out, 32 after
// all battles of the turn.
template <int Code, int Terrain, class Base> class TPave : public Base {
public:
    using Base::Base;
    void Pave(int code) {
        if (code == Code) CardLayers::Pave(this, Terrain);
    }
    // A recast (a reloaded game) finds the square paved already.
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) Pave(-100);
    }
    void OnSummoning(CSquare* square) override { Base::OnSummoning(square), Pave(13); }
    void OnDies(QVCreature* attacker) override {
        Base::OnDies(attacker);
        if (CardLayers::SpellGroupWipedOut(this)) Pave(-101);
    }
    void OnAllCombatOver() override { Base::OnAllCombatOver(), Pave(32); }
};

template <int Kinds, class Base> class TCancelStructureMana : public Base {
public:
    using Base::Base;
    virtual bool CancelsMana(CRecruitFactory* structure) {
        return (CardLayers::StructureKind(structure) & Kinds) != 0;
    }
    int OnStructureCreateMana(CRecruitFactory* structure) override {
        return CancelsMana(structure) ? 4 : Base::OnStructureCreateMana(structure);
    }
};

template <class Base> class TCancelNovice : public Base {
public:
    using Base::Base;
    virtual void OnNoviceCancelled() {}
    int OnStructureAddNovice() override {
        OnNoviceCancelled();
        return 4;
    }
};

template <class Policy, class Base> class TAlterNovicePeriod : public Base {
public:
    using Base::Base;
    void AlterNovicePeriod(int* value) override { Policy{}(this, value, 0); }
    void AlterNoviceUntil(int* value, int amount) override { Policy{}(this, value, amount); }
};

// Collects the recruits trained during the order phase and applies them at
// the next pre-move phase; recruits made otherwise are applied at once.
// Training is told by the trainee scope, which holds on both clients alike;
// the groups are visited by group number.
template <class Base> class TApplyToTrainees : public Base {
public:
    using Base::Base;
    virtual bool WantsToApply(int) { return true; }
    virtual bool ApplyToGroup(CGroup*, const std::vector<QVCreature*>&) { return false; }
    virtual void ApplyNow(QVCreature*) {}

    void OnCreateRecruit(QVCreature* creature) override {
        Base::OnCreateRecruit(creature);
        if (!IsTrainee(creature)) return;
        if (CardLayers::IsMadeByTraining()) {
            if (std::find(m_trainees.begin(), m_trainees.end(), creature) == m_trainees.end())
                m_trainees.push_back(creature);
            return;
        }
        m_applying = true;
        ApplyNow(creature);
        m_applying = false;
    }
    void OnUncreateRecruit(QVCreature* creature) override {
        Base::OnUncreateRecruit(creature);
        if (IsTrainee(creature)) std::erase(m_trainees, creature);
    }
    void OnRemoveMinionFromGameOf(QVCreature* cause, QVCreature* creature) override {
        Base::OnRemoveMinionFromGameOf(cause, creature);
        TApplyToTrainees::OnUncreateRecruit(creature);
    }
    void OnPreMovePhase() override {
        Base::OnPreMovePhase();
        ApplyAll();
        m_trainees.clear();
    }
    bool IsTrainee(QVCreature* creature) { return !m_applying && CardLayers::IsTraineeKind(creature); }
    void ApplyAll() {
        if (!WantsToApply(static_cast<int>(m_trainees.size()))) return;
        auto groups = CardLayers::TraineesByGroup(m_trainees);
        m_applying = true;
        for (auto& [group, creatures] : groups)
            if (!ApplyToGroup(group, creatures)) break;
        m_applying = false;
    }
    const std::vector<QVCreature*>& Trainees() const { return m_trainees; }

private:
    std::vector<QVCreature*> m_trainees;
    bool m_applying = false;
};

// Amount 0: the spell's charge. House 0: the house of the spell's creature,
// else of its player.
template <int Amount, int House> struct THouseMana {
    bool operator()(int* amount, int sphere, CSpell* spell) const {
        return CardLayers::AddHouseMana(spell, Amount, House, amount, sphere);
    }
};

template <class ManaPolicy, class Base> class TAddMana : public Base {
public:
    using Base::Base;
    void AlterMana(CPlayer* player, int* value, int sphere) override {
        Base::AlterMana(player, value, sphere);
        if (CardLayers::IsSpellPlayer(this, player)) ManaPolicy{}(value, sphere, this);
    }
};

// A creature's weapon images; none until the game screen supplies them,
// asked again on the next request.
template <class Base> class TTrophyArt : public Base {
public:
    using Base::Base;
    virtual std::string ArtName() { return {}; }
    virtual bool HasWeaponArt() { return true; }
    CDIB* GetWeaponArt(int flavour, int flags) override {
        return HasWeaponArt() ? LoadArt("", m_plain) : nullptr;
    }
    CDIB* LoadArt(const char* suffix, CDIB*& image) {
        if (!image) image = CardLayers::LoadTrophyImage(ArtName(), suffix);
        return image;
    }
    // The next trophy request loads the image again (under a new name).
    void DropTrophyImage() { m_plain = nullptr; }

private:
    CDIB* m_plain = nullptr;
};

template <class Base> class TWeaponArt : public TTrophyArt<Base> {
public:
    using TTrophyArt<Base>::TTrophyArt;
    CDIB* GetWeaponArt(int flavour, int flags) override {
        if (!this->HasWeaponArt()) return nullptr;
        if (!(flags & 2)) return TTrophyArt<Base>::GetWeaponArt(flavour, flags);
        if (flavour & 1) return this->LoadArt("swing", m_swing);
        if (flavour & 2) return this->LoadArt("shoot", m_shoot);
        return nullptr;
    }

private:
    CDIB* m_swing = nullptr;
    CDIB* m_shoot = nullptr;
};
