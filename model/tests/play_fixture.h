#pragma once
// A game for the rules that cast, fight and train: the model's test game
// with a kernel whose cast does what the real one does (holder, attach,
// execution), a log capture, and test spells that spread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/logstream.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// A kernel whose cast finds the holder, attaches and executes the spell.
class CastingKernel : public FakeKernel {
public:
    bool CastSpell(CSpell* spell, int castMode, CSpell* parent) override {
        FakeKernel::CastSpell(spell, castMode, parent);
        if (!castResult || !spell) return false;
        spell->SetState(CSpell::kBeingCast);
        spell->SetCastMode(castMode);
        spell->GiveInstanceNumber();
        CSpellTarget* holder = TargetOfSpellByKindEx(spell);
        if (!holder) return false;
        SSpellHold hold(spell);
        if (!holder->Attach(spell, castMode)) {
            holder->NoteCast(spell, false);
            return false;
        }
        holder->NoteCast(spell, true);
        // A spell that ended while attached (a group spell) is not executed.
        if (!spell->HasEnded()) {
            ExecuteSpell(holder, spell);
            holder->SendSpellEvent(ON_POST_ENCHANT, spell);
        }
        return true;
    }
};

// The model's game with the casting kernel in place of the plain fake.
struct PlayGame : ModelGame {
    PlayGame() {
        kernel.players = game.kernel.players;
        kernel.view = 0;
        kernel.board = board.get();
        game.context.SetKernel(&kernel);
    }
    ~PlayGame() {
        // Groups go (in the base) while a kernel is still in place.
        for (FakePlayer* p : {&red, &blue, &neutral}) {
            for (CGroup* g : p->groups) delete g;
            p->groups.clear();
            p->PurgeGraveyard();
        }
        board.reset();
        kernel.board = game.kernel.board = nullptr;
        game.context.SetKernel(&game.kernel);
    }
    CastingKernel kernel;
};

// An infectious spell that records where it was cast and can refuse one
// creature.
class TestInfection : public CInfectiousCreatureSpell {
public:
    explicit TestInfection(int number, CPlayer* owner = nullptr, bool singleCopy = false)
        : CInfectiousCreatureSpell(kAlteration, owner, kGroup, singleCopy), number(number) {}
    int GetNumber() const override { return number; }
    CInfectiousCreatureSpell* NewInstance() const override {
        auto* copy = new TestInfection(number, GetOwner(), IsSingleCopy());
        copy->refuse = refuse;
        copy->modes = modes;
        copy->undos = undos;
        return copy;
    }
    int CheckRequirements() override {
        if (refuse && GetCreature() == refuse) return 4;
        return 5;
    }
    void Execute() override {
        if (modes) modes->push_back(GetCastMode());
    }
    void Undo() override {
        if (undos) ++*undos;
    }
    int number;
    QVCreature* refuse = nullptr;
    // Shared by the copies: the cast mode of each copy executed, and how
    // many copies were undone.
    std::vector<int>* modes = nullptr;
    int* undos = nullptr;
};

// A spell on a square (or any target) that records the events it hears and
// answers the planning events as the test says.
class EventRecorder : public CSpell {
public:
    explicit EventRecorder(int number = 9000, int mask = kSquare)
        : CSpell(kAlteration, nullptr, mask), number(number) {
        SetState(kInEffect);
    }
    int GetNumber() const override { return number; }
    void OnCreateRecruit(QVCreature* c) override {
        seen.push_back("create");
        if (onCreate) onCreate(c);
    }
    int OnPlanRecruitJoinGroup() override { return seen.push_back("join"), joinAnswer; }
    int OnPlanRecruitJoinGroupOf(QVCreature*) override { return joinAnswer; }
    int OnDying() override { return seen.push_back("dying"), 5; }
    void OnDies(QVCreature*) override { seen.push_back("dies"); }
    void OnEnchant(CSpell*) override { seen.push_back("enchant"); }
    int OnPlanExit(CGroup*, CSquare*) override { return seen.push_back("planexit"), exitAnswer; }
    int OnPlanMove(CGroup*, CSquare*) override { return seen.push_back("planmove"), 5; }
    int OnPlanEnter(CGroup*, CSquare*) override { return seen.push_back("planenter"), enterAnswer; }
    void OnExit(CGroup*, CSquare*) override { seen.push_back("exit"); }
    void OnMove(CGroup*, CSquare*) override { seen.push_back("move"); }
    void OnEnter(CGroup*, CSquare*) override { seen.push_back("enter"); }
    int OnStructureAddNovice() override { return seen.push_back("addnovice"), noviceAnswer; }
    void OnStructureCapture() override { seen.push_back("capture"); }
    void OnStructureChangeOwner() override { seen.push_back("changeowner"); }
    void OnUncreateRecruit(QVCreature*) override { seen.push_back("uncreate"); }
    int OnBeginCombat() override { return seen.push_back("begin"), beginAnswer; }
    void OnCreateBattle(CGroup*, CGroup*) override { seen.push_back("create battle"); }
    void OnEndCombat() override { seen.push_back("end"); }
    void OnWinBattle() override { seen.push_back("win"); }
    void OnPostCombat() override { seen.push_back("post"); }
    void AlterNoviceUntil(int* v, int) override {
        if (untilOverride != -100) *v = untilOverride;
    }
    void AlterMana(CPlayer*, int* v, int sphere) override {
        if (sphere == manaSphere) *v += manaDelta;
    }

    int number;
    int joinAnswer = 5, exitAnswer = 5, enterAnswer = 5, noviceAnswer = 5, beginAnswer = 5;
    int untilOverride = -100;
    int manaSphere = 0, manaDelta = 0;
    std::function<void(QVCreature*)> onCreate;
    std::vector<std::string> seen;
};

// Puts a recorder on a target (its list holds it).
inline EventRecorder* Record(CSpellTarget* target, int number = 9000) {
    auto* recorder = new EventRecorder(number);
    recorder->SetTarget(target);
    target->AttachDirect(recorder);
    return recorder;
}

} // namespace qvtest
