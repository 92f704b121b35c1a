// Move orders given as the board gives them (the group's destination set
// and recorded with its player's orders), carried out by whole turns on the
// real kernel: a group goes where the rules let it, and where they stop it
// the player who ordered the move reads why in the message area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spells/spell.h"
#include "testsupport/kernel_game.h"

namespace {

constexpr int kMind = 2, kMaking = 4, kJustice = 16, kWar = 32;
constexpr int kForest = 1, kWater = 2, kMountain = 3, kSwamp = 7;

// Red's client: red has the edge and is the local player.
struct MoveGame : qvtest::KernelGame {
    MoveGame() : KernelGame("moves", 777) {}

    CSquare* At(CPoint p) { return KernelGame::At(p.x, p.y); }
    void Terrain(CPoint at, int kind) {
        ASSERT_TRUE(AddTerrainToSquare(At(at), kind, Red(), false, false));
    }
    // Swordsmen of the house: recruits with the house's walk abilities.
    CGroup* Group(CPlayer* player, CPoint at, int houseBit, int count = 2) {
        return KernelGame::Group(player, at.x, at.y, count, 0, houseBit);
    }
    // The move as a drop on the board gives it, then the whole turn.
    void MoveAndRun(CGroup* group, CPoint to) {
        CompleteGroupMoveTo(group, At(to));
        RunTurn();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& line : ui.chat) lines.push_back(line.text);
        return lines;
    }
};

const CPoint kFrom{6, 8}, kTo{6, 7};

TEST(MoveOrders, AGroupEntersTheTerrainItsCreaturesCanWalkAndIsToldWhyNotElsewhere) {
    struct Case {
        int house;
        int terrain;
        bool moves;
        const char* line; // the message-area line when it stays
    } cases[] = {
        {kMind, kWater, true, ""},
        {kJustice, kWater, false,
         "Your Gargoyle group stayed where it stood: every creature in it must swim to enter "
         "the Water."},
        {kMaking, kMountain, true, ""},
        {kWar, kMountain, false,
         "Your Human group stayed where it stood: every creature in it must climb to enter the "
         "Mountain."},
        {kJustice, kForest, true, ""},
        {kJustice, kSwamp, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house * 100 + c.terrain);
        MoveGame game;
        game.Terrain(kTo, c.terrain);
        CGroup* group = game.Group(game.Red(), kFrom, c.house);
        game.MoveAndRun(group, kTo);
        EXPECT_EQ(group->GetSquare(), game.At(c.moves ? kTo : kFrom));
        EXPECT_EQ(group->CountLiving(), 2);
        EXPECT_EQ(game.Lines(),
                  c.moves ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_FALSE(group->PeekMove() && !group->PeekMove()->Stays());
    }
}

TEST(MoveOrders, OnlyThePlayerWhoseGroupStayedIsTold) {
    MoveGame game;
    game.Terrain(kTo, kWater);
    CGroup* blue = game.Group(game.Blue(), kFrom, kJustice);
    game.MoveAndRun(blue, kTo);
    EXPECT_EQ(blue->GetSquare(), game.At(kFrom));
    EXPECT_TRUE(game.Lines().empty());
}

// A spell with a name that lets its group make no move.
class Shackles : public QVCreatureSpell {
public:
    Shackles() : QVCreatureSpell(kAlteration, nullptr, kMinion) {}
    int GetNumber() const override { return 996; }
    std::string GetName() const override { return "Shackles"; }
    int OnPlanMove(CGroup*, CSquare*) override { return 4; }
};

TEST(MoveOrders, TheLineNamesWhatStoppedTheGroup) {
    const std::string stayed = "Your Gargoyle group stayed where it stood: ";
    // A group of the other side on the square.
    {
        MoveGame game;
        game.Group(game.Blue(), kTo, kWar);
        CGroup* red = game.Group(game.Red(), kFrom, kJustice);
        game.MoveAndRun(red, kTo);
        EXPECT_EQ(red->GetSquare(), game.At(kFrom));
        ASSERT_FALSE(game.Lines().empty());
        EXPECT_EQ(game.Lines()[0],
                  stayed + "the Human group of the other side holds the square it was sent to.");
    }
    // A group of its own side with too little room.
    {
        MoveGame game;
        CGroup* full = game.Group(game.Red(), kTo, kJustice, 7);
        CGroup* red = game.Group(game.Red(), kFrom, kJustice);
        game.MoveAndRun(red, kTo);
        EXPECT_EQ(red->GetSquare(), game.At(kFrom));
        EXPECT_EQ(full->CountLiving(), 7);
        EXPECT_EQ(game.Lines(),
                  std::vector<std::string>{
                      stayed + "the Gargoyle group it was sent to has no room for it."});
    }
    // A spell on one of its creatures.
    {
        MoveGame game;
        CGroup* red = game.Group(game.Red(), kFrom, kJustice);
        auto* spell = new Shackles;
        spell->SetCreature(red->GetFirstCreature());
        spell->SetState(CSpell::kInEffect);
        red->GetFirstCreature()->AttachDirect(spell);
        game.MoveAndRun(red, kTo);
        EXPECT_EQ(red->GetSquare(), game.At(kFrom));
        EXPECT_EQ(game.Lines(), std::vector<std::string>{stayed + "Shackles holds it."});
    }
    // A swamp left another way than the way in.
    {
        MoveGame game;
        game.Terrain(kTo, kSwamp);
        CGroup* red = game.Group(game.Red(), kFrom, kJustice);
        game.MoveAndRun(red, kTo);
        ASSERT_EQ(red->GetSquare(), game.At(kTo));
        game.MoveAndRun(red, {7, 7});
        EXPECT_EQ(red->GetSquare(), game.At(kTo));
        EXPECT_EQ(game.Lines(), std::vector<std::string>{
                                    stayed + "it may leave the Swamp only the way it came unless "
                                             "every creature in it can swampwalk."});
        // Back the way it came it may go.
        game.MoveAndRun(red, kFrom);
        EXPECT_EQ(red->GetSquare(), game.At(kFrom));
    }
}

} // namespace
