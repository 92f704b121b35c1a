#pragma once
// Towns: recruiting structures that a group of another controller captures
// by standing on their square, and that show the mana they give. A town
// whose square carries the colony marker (helper 4235) is a colony town.
#include <memory>
#include <string>

#include "model/recruit_factory.h"
#include "spells/spell_target.h"

class CTown : public CRecruitFactory {
public:
    static constexpr int kColonyHelper = 4235;

    // For loading: no square and no owner.
    CTown();
    // Bar art 0 becomes 183 and board art 0 becomes 200; the novice period
    // of a town is 2 turns.
    CTown(CSquare* square, CPlayer* owner, int barArt, int boardArt);
    ~CTown() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;

    // Opening the bar computes the mana shown on it; closing drops it.
    bool ShowPane(CPoint point) override;
    void HidePane() override;
    void TraineesChanged(int change) override;
    void ChangeOwner(CPlayer* player, bool show) override;
    // A town that changes hands in a phase skips that phase's novices.
    void OnPhase(int phase) override;
    // 8 for a colony town, else 4.
    int GetKind() const override;
    bool IsColony() const override;
    void UpdateBarImages() override;

    // The created mana of each sphere, through ALTER_MANA of the spells on
    // the town's square, added to the cost.
    void ComputeMana(CSpellCost& cost);
    // The controller of the group on the square takes the town; false for
    // phase 0, without a group, or when it already owns it.
    bool TryCapture(int phase);

    // The mana shown while the bar is open; null otherwise.
    const CSpellCost* GetShownMana() const { return m_shownMana.get(); }

private:
    std::unique_ptr<CSpellCost> m_shownMana;
};

// The discard target: a card dropped on it is discarded, never cast.
class IWhirlpoolWindow {
public:
    virtual ~IWhirlpoolWindow() = default;
    // False, with the reasons in the text, when the spell may not be
    // discarded now.
    virtual bool MayDiscard(CSpell* spell, std::string& reasons) = 0;
    virtual void Discard(CSpell* spell) = 0;
};

class CWhirlpool : public CSpellTarget {
public:
    explicit CWhirlpool(IWhirlpoolWindow* window) : m_window(window) {}
    ~CWhirlpool() override;

    // Hands the spell to the discard and lets go of it; never pending.
    bool AddPending(CSpell* spell) override;
    int GetTargetClass() const override;
    // 1 when the spell may be discarded now, else 2 with the reasons.
    int TargetCheck(CSpell* spell, SpellVerdict& verdict) override;
    std::ostream& Describe(std::ostream& out) const override;

private:
    IWhirlpoolWindow* m_window;
};
