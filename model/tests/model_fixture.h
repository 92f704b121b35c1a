/*
 * Builds a complete game state for one test and takes it down in the order its ownership needs.
 * ModelGame wires the players and the board into the fake kernel and installs the recording
 * screen; MakeGroup and Give then fill the board with groups, creatures and attached spells. The
 * spell and screen doubles answer from public fields and note many of the calls they get in public
 * vectors. A test therefore sets the fields first, lets the model run, and reads the vectors
 * afterwards.
 */
#pragma once
// A small game for the model's tests: a fake kernel and screen with three
// players, a board, and spells whose answers the tests set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/terrain_spell.h"
#include "testsupport/fake_game.h"
#include "testsupport/fake_player.h"

namespace qvtest {

// A creature spell with settable answers; it records the hooks it saw.
class TestCreatureSpell : public QVCreatureSpell {
public:
    // Takes the mask before the type, while the base class wants the type first. Both are ints
    // here, so mixing them up would compile.
    explicit TestCreatureSpell(int number, int mask = kMinion, int type = kAlteration)
        : QVCreatureSpell(type, nullptr, mask), number(number) {}
    int GetNumber() const override { return number; }
    std::string GetName() const override { return "T" + std::to_string(number); }
    bool GrantsBow() const override { return bow; }

    // The comma operator notes the call first and then returns the settable answer. Hooks that
    // return a field alone, such as OnAttackWillHit, leave no trace in seen.
    int OnDying() override { return seen.push_back("dying"), dyingAnswer; }
    int OnDyingOf(QVCreature*) override { return seen.push_back("dyingof"), 5; }
    void OnDies(QVCreature*) override { seen.push_back("dies"); }
    void OnDiesOf(QVCreature*, QVCreature*) override { seen.push_back("diesof"); }
    void OnRemoveMinionFromGame(QVCreature*) override { seen.push_back("remove"); }
    void OnRemoveMinionFromGameOf(QVCreature*, QVCreature*) override { seen.push_back("removeof"); }
    int OnAttackWillHit(QVCreature*, QVCreature*) override { return willHit; }
    int OnTakeDamage(QVCreature*, int) override { return seen.push_back("take"), takeAnswer; }
    void OnTargetingEnemy(QVCreature*) override { seen.push_back("targeting"); }
    void OnKill(QVCreature*, QVCreature*) override { seen.push_back("kill"); }
    int OnPlanRecruitJoinGroupOf(QVCreature*) override { return joinAnswer; }
    void AlterLevel(int* v) override { *v += levelDelta; }
    void AlterType(int* v) override {
        // Negative means no override, so that 0 can still be set as a type.
        if (typeOverride >= 0) *v = typeOverride;
    }
    void AlterWeaponFlavor(int* v) override { *v |= flavourBits; }
    void AlterNaturalHealing(int* v) override { *v += healing; }
    void AlterMaxHp(int* v) override { *v += maxHpDelta; }
    void AlterArmorPoints(int* v) override { *v += armourDelta; }
    // Bit 0 of walk grants desertwalk and bit 1 swimming, so 3 grants both. The result is ORed in,
    // which keeps an ability another spell has already granted.
    void AlterDesertwalk(int* v) override { *v |= walk & 1; }
    void AlterSwimming(int* v) override { *v |= (walk & 2) ? 1 : 0; }

    int number;
    bool bow = false;
    int dyingAnswer = 5;
    int willHit = 5;
    int takeAnswer = 5;
    int joinAnswer = 5;
    int levelDelta = 0;
    int typeOverride = -1;
    int flavourBits = 0;
    int healing = 0;
    int maxHpDelta = 0;
    int armourDelta = 0;
    int walk = 0;
    std::vector<std::string> seen;
};

// A square spell (or terrain) with a fixed number.
class TestSquareSpell : public CSpell {
public:
    TestSquareSpell(int number, int mask, int type, int terrainKind = -1)
        : CSpell(type, nullptr, mask), number(number), terrain(terrainKind) {}
    int GetNumber() const override { return number; }
    int GetTerrainKind() const override { return terrain; }
    int number;
    int terrain;
};

class TestTerrain : public BTerrainSpell {
public:
    TestTerrain(int number, int kind) : BTerrainSpell(nullptr), number(number), kind(kind) {}
    int GetNumber() const override { return number; }
    int GetTerrainKind() const override { return kind; }
    void OnCreatureCannotStay(QVCreature* c) override { harmed.push_back(c); }
    int number;
    int kind;
    // Plain pointers that own nothing; follow them only while the creatures are alive.
    std::vector<QVCreature*> harmed;
};

// A screen that records what the model asks of it.
class RecordingScreen : public IBoardScreen {
public:
    int DisplayFlags() override { return flags; }
    // Image id 0 stands for no art and has no frames, whatever the frames field says.
    int ArtFrameCount(int imageId) override { return imageId ? frames : 0; }
    int StartSquareTimer(CSquare*, int) override { return ++lastTimer; }
    void KillSquareTimer(CSquare*, int id) override { killed.push_back(id); }
    void PlaySoundById(int id) override { sounds.push_back(id); }
    void ShowCreatureEffect(QVCreature*, int bits) override { effects.push_back(bits); }
    void RedrawSquare(CSquare* square, int) override {
        ++redraws;
        redrawn.push_back(square);
    }
    int flags = 0;
    int frames = 4;
    int lastTimer = 100;
    int redraws = 0;
    std::vector<int> killed, sounds, effects;
    std::vector<CSquare*> redrawn;
};

// The game of one test: red, blue and neutral, a board, the local player red.
struct ModelGame {
    ModelGame() : sentry(game.context) {
        game.kernel.players = {&red, &blue, &neutral};
        game.kernel.view = 0;
        game.kernel.board = board.get();
        // A fixed seed makes the draws the same on every run.
        game.context.CreateSharedRandomizer(12345);
        SetBoardScreen(&screen);
    }
    ~ModelGame() {
        // Groups and their creatures go before the board they stand on.
        for (FakePlayer* p : {&red, &blue, &neutral}) {
            for (CGroup* g : p->groups) delete g;
            p->groups.clear();
            p->PurgeGraveyard();
        }
        // The squares' spells leave their owners' lists: before the players go.
        board.reset();
        // The kernel holds a plain pointer to the board, which would dangle after the reset above.
        game.kernel.board = nullptr;
    }

    CSquare* At(int x, int y) const { return board->SquareAtIfOwned({x, y}); }

    // A group of the player on the square with a creature per kind.
    CGroup* MakeGroup(FakePlayer& player, CSquare* square, std::vector<int> kinds,
                      StatBlock stats = {2, 0, 4, 0, 1, 0, 1}) {
        CGroup* g = CGroup::ConstructForPlayer(&player, square);
        // A null square is allowed here: the group then gets its creatures without being placed on
        // the board.
        if (square) square->SetGroup(g);
        for (int kind : kinds) g->AddCreature(MakeCreature(player, kind, stats).release(), -1);
        return g;
    }
    std::unique_ptr<QVCreature> MakeCreature(FakePlayer& player, int kind, StatBlock stats) {
        // Monsters get the fixed name Wyrm, which the hunting tests look for in the log. The stats
        // do not depend on the kind; the caller chooses them.
        if (kind == QVCreature::kMonster)
            return std::make_unique<COtherCreature>(&player, nullptr, stats, 3, "Wyrm", 7, 8);
        if (kind == QVCreature::kArcher || kind == QVCreature::kBoth)
            return std::make_unique<CArcher>(&player, nullptr, kind, stats);
        return std::make_unique<CWarrior>(&player, nullptr, kind, stats);
    }
    // Attaches a new creature spell directly (the list holds it).
    TestCreatureSpell* Give(QVCreature* c, int number) {
        // The creature and state are set before the spell is attached. Do not delete the returned
        // pointer, since the creature's list holds the spell; it is for setting answers and
        // reading seen.
        auto* s = new TestCreatureSpell(number);
        s->SetCreature(c);
        s->SetState(CSpell::kInEffect);
        c->AttachDirect(s);
        return s;
    }

    // Has to stay ahead of sentry, whose constructor takes this object's context; members are
    // built in the order they are declared.
    FakeGame game;
    SGameSentry sentry;
    RecordingScreen screen;
    // Members are destroyed in reverse order, so the players below would go before the board. That
    // is why the destructor resets the board itself while the players still exist.
    std::unique_ptr<CSquareArray> board = std::make_unique<CSquareArray>();
    FakePlayer red{2}, blue{5}, neutral{0};
};

} // namespace qvtest
