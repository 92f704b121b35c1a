/*
 * Lets a test script a spell's answers and watch in what order the framework calls it. Hooks that
 * log add a line such as "S5:commence" to a list the spells of a test can share, so one log shows
 * the order of calls across spells. Answers come from public fields and side effects from
 * callbacks, both set after construction. FakeTarget gives such spells a holder without a board,
 * and AttachNew joins the two without a cast.
 */
#pragma once
// Scriptable spells and targets for the framework's tests.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace qvtest {

// The calls the spells of one test make, in order.
using SpellCalls = std::vector<std::string>;

// A spell whose answers and side effects a test sets per hook.
class ScriptSpell : public CSpell {
public:
    // The log is borrowed and may be null, in which case Note records nothing.
    ScriptSpell(int number, SpellCalls* log, int type = kAlteration, int mask = kSquare)
        : CSpell(type, nullptr, mask), m_number(number), m_log(log) {}
    // Reports the moment of destruction through a flag the test owns, so the flag must outlive the
    // spell.
    ~ScriptSpell() override {
        if (m_destroyed) *m_destroyed = true;
    }

    int GetNumber() const override { return m_number; }
    std::string GetName() const override { return "S" + std::to_string(m_number); }

    void Note(const std::string& what) {
        if (m_log) m_log->push_back(GetName() + ":" + what);
    }

    void OnCommencePhase() override {
        // Logged before the callback runs, so whatever the callback causes appears after this
        // line.
        Note("commence");
        if (onEvent) onEvent(this);
    }
    int OnPostMove() override {
        Note("postmove");
        if (onEvent) onEvent(this);
        return answer;
    }
    int OnAllowEnchant(CSpell* spell, ReasonList* reasons) override {
        Note("allow");
        // The list is touched only when a reason is set; a test that sets one needs a caller that
        // passes a list.
        if (!reason.empty()) reasons->push_back(reason);
        return allowAnswer;
    }
    void OnEnchant(CSpell*) override { Note("enchant"); }
    void OnSummoning(CSquare*) override { Note("summoning"); }
    int CheckRequirements() override { return requirement; }
    void Execute() override {
        // The state is read before the callback, which may change it.
        Note("execute state " + std::to_string(GetState()));
        if (onExecute) onExecute(this);
    }
    void Undo() override { Note("undo"); }
    void AlterNoviceQuantity(int* value) override {
        // Logs the incoming value, so a chain of alterations can be followed. With multiply 2 and
        // add 1, a value of 3 logs "alter 3" and becomes 7.
        Note("alter " + std::to_string(*value));
        *value = *value * multiply + add;
    }
    void AlterSpellCost(CSpell* spell, CSpellCost* cost) override {
        Note("cost");
        if (onCost) onCost(this, spell, cost);
    }
    void AlterOwnCost(CSpellCost* cost) override { cost->AddCount(4, ownCostDelta); }
    int OnDying() override { return Note("dying"), 5; }
    int OnDyingOf(QVCreature*) override { return Note("dyingof"), 5; }
    void AlterOwner(QVCreature*, int* value) override { Note("owner"), ++*value; }
    // Own and foreign hooks add different amounts, so a rise of 11 means one call of each.
    void AlterMaxHp(int* value) override { Note("maxhp"), *value += 1; }
    void AlterMaxHpOf(QVCreature*, int* value) override { Note("maxhpof"), *value += 10; }
    void OnDies(QVCreature*) override { Note("dies"); }
    void OnDiesOf(QVCreature*, QVCreature*) override { Note("diesof"); }
    CDIB* GetWeaponArt(int, int) override { return art; }

    int m_number;
    SpellCalls* m_log;
    int answer = 5;
    int allowAnswer = 5;
    std::string reason;
    // Setting 4 makes the requirement fail, and a revalidation then ends the spell.
    int requirement = 5;
    int multiply = 1;
    int add = 0;
    int ownCostDelta = 0;
    CDIB* art = nullptr;
    bool* m_destroyed = nullptr;
    std::function<void(ScriptSpell*)> onEvent;
    std::function<void(ScriptSpell*)> onExecute;
    std::function<void(ScriptSpell*, CSpell*, CSpellCost*)> onCost;
};

// A target that names itself, optionally stands for a creature, and may
// have an outer target.
class FakeTarget : public CSpellTarget {
public:
    // The outer target is borrowed and has to outlive this one.
    explicit FakeTarget(std::string name, bool creature = false, CSpellTarget* outer = nullptr)
        : m_name(std::move(name)), m_creature(creature), m_outer(outer) {}
    bool IsTargetable(CSpell*, int) override { return true; }
    std::ostream& Describe(std::ostream& out) const override { return out << m_name; }
    CSpellTarget* GetOuterTarget() const override { return m_outer; }
    bool IsCreature() const override { return m_creature; }

    std::string m_name;
    bool m_creature;
    CSpellTarget* m_outer;
};

// Attaches a new spell to the target (the list holds the only reference).
inline ScriptSpell* AttachNew(CSpellTarget& target, int number, SpellCalls* log) {
    auto* s = new ScriptSpell(number, log);
    s->SetTarget(&target);
    // No cast runs here, so target and state are set by hand before the spell joins the list.
    s->SetState(CSpell::kInEffect);
    target.AttachDirect(s);
    // The caller's pointer is good only while the list keeps the spell.
    return s;
}

} // namespace qvtest
