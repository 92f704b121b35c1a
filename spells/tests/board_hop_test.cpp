// Board hops: a creature sent off the board and back, blocked returns,
// parking, hopping across and into another group.
#include "spells/board_hop.h"

#include <gtest/gtest.h>

#include "spells/tests/framework_fixture.h"

namespace {

// Builds on the shared framework game. Every hop test sends creatures off on behalf of the same
// parent spell, and time moves on only when a test sends a square its commence event.
class BoardHopTest : public ::testing::Test, public qvtest::FrameworkGame {
protected:
    // The parentheses matter: they make a vector of count entries, each 1, so count 3 gives {1, 1,
    // 1}. Braces would give a list of two numbers instead.
    CGroup* Swordsmen(qvtest::FakePlayer& player, CSquare* square, int count) {
        return MakeGroup(player, square, std::vector<int>(static_cast<std::size_t>(count), 1));
    }
    void Commence(CSquare* square) { square->SendEvent(ON_COMMENCE_PHASE); }
    bool OnBoard(QVCreature* c) { return CreatureIsOnBoard(c); }

    // A parent spell of the red player that sends creatures off.
    SpellRef parent{new qvtest::TestSquareSpell(700, CSpell::kSquare, CSpell::kConjuration)};
    void SetUp() override { parent->SetOwner(&red); }
};

// The hop counts down once per commence phase of its home square: 2, 1, 0, then -1. It would be
// due at the second phase, but the other swordsman still stands there, so the counter runs below
// zero and the hop stays in effect. It is retried at each later phase, and the first one that
// finds the square empty brings the creature back.
TEST_F(BoardHopTest, SentOffForTurnsAndBackWhenTheSquareIsFree) {
    CSquare* home = At(5, 5);
    CGroup* group = Swordsmen(red, home, 2);
    QVCreature* traveller = group->CreatureAt(1);
    CSpell* hop = BoardHop::SendOffBoard(traveller, 2, parent.get(), nullptr);
    ASSERT_TRUE(hop);
    EXPECT_EQ(hop->GetNumber(), 4257);
    EXPECT_EQ(hop->GetRemainingTurns(), 2);
    EXPECT_EQ(home->FindSpell(4257), hop);
    EXPECT_FALSE(OnBoard(traveller));
    EXPECT_NE(traveller->GetGroup(), group);
    EXPECT_TRUE(OnBoard(group->CreatureAt(0)));

    Commence(home);
    EXPECT_FALSE(OnBoard(traveller));
    // Turns run out while the square is taken: the creature waits.
    Commence(home);
    EXPECT_FALSE(OnBoard(traveller));
    EXPECT_FALSE(hop->HasEnded());
    Commence(home);
    EXPECT_EQ(hop->GetRemainingTurns(), -1);
    EXPECT_FALSE(OnBoard(traveller));

    // Once the square is free it comes back and the hop ends.
    home->RemoveGroup(group);
    At(5, 6)->SetGroup(group);
    // The reference is taken before the phase that ends the hop, so that its ended state can still
    // be read afterwards.
    SpellRef keep(hop);
    Commence(home);
    EXPECT_TRUE(OnBoard(traveller));
    EXPECT_EQ(traveller->GetGroup()->GetSquare(), home);
    EXPECT_TRUE(hop->HasEnded());
    EXPECT_TRUE(traveller->IsAlive());
}

// A group spell whose end takes its creature out of play.
class FatalGroupSpell : public qvtest::TestCreatureSpell {
public:
    // The recruit group target type is what makes this one of the group spells a creature loses
    // when it is sent off.
    FatalGroupSpell() : TestCreatureSpell(9601, CSpell::kRecruitGroup) {}
    // The base class undoes first, then the creature is marked removed, which is how the sender
    // finds it dead halfway through the hop.
    void Undo() override {
        TestCreatureSpell::Undo();
        if (QVCreature* c = GetCreature()) c->SetRemoved();
    }
};

// A creature that dies losing its group spells is not sent off, and the
// message says so under the sending spell's name.
TEST_F(BoardHopTest, DyingWhileLosingGroupSpellsIsToldUnderTheParentsName) {
    CGroup* group = Swordsmen(red, At(5, 5), 2);
    QVCreature* traveller = group->CreatureAt(1);
    // The spell is put in effect by hand rather than cast: creature, owner and state are set
    // first, then it is attached to both the creature and the player.
    auto* fatal = new FatalGroupSpell;
    fatal->SetCreature(traveller);
    fatal->SetOwner(&red);
    fatal->SetState(CSpell::kInEffect);
    traveller->AttachDirect(fatal);
    red.AttachSpell(fatal);
    struct SNamed : qvtest::TestSquareSpell {
        SNamed() : TestSquareSpell(701, CSpell::kSquare, CSpell::kConjuration) {}
        std::string GetName() const override { return "Far Caller"; }
    };
    SpellRef caller(new SNamed);
    caller->SetOwner(&red);
    // Emptying the chat first lets the size check below count just the message of this hop.
    game.ui.chat.clear();
    EXPECT_EQ(BoardHop::SendOffBoard(traveller, 2, caller.get(), nullptr), nullptr);
    EXPECT_EQ(At(5, 5)->FindSpell(4257), nullptr);
    ASSERT_EQ(game.ui.chat.size(), 1u);
    EXPECT_EQ(game.ui.chat[0].speaker, "Far Caller");
    EXPECT_NE(game.ui.chat[0].text.find(" died while losing group spells!"), std::string::npos);
    EXPECT_EQ(game.ui.chat[0].colourSpec, 2);
    EXPECT_EQ(game.ui.chat[0].flags, 20);
}

// Each kind gets its own square with a town, (3, 5) and (5, 5), so the cases cannot disturb each
// other. One turn makes the hop due at the first phase: the swordsman returns and his hop ends,
// while the monster stays off and its hop stays in effect although the square holds no group.
TEST_F(BoardHopTest, MonstersDoNotReturnOntoAStructure) {
    struct Case {
        int kind;
        bool returns;
    } cases[] = {{QVCreature::kSwordsman, true}, {QVCreature::kMonster, false}};
    int x = 3;
    for (auto c : cases) {
        CSquare* home = At(x, 5);
        x += 2;
        home->SetStructure(std::make_unique<CRecruitFactory>(home, CRecruitFactory::kTown));
        home->SetStructureKind(CSquare::kTown);
        CGroup* group = MakeGroup(red, home, {c.kind});
        QVCreature* creature = group->CreatureAt(0);
        SpellRef hop(BoardHop::SendOffBoard(creature, 1, parent.get(), nullptr));
        ASSERT_TRUE(hop);
        EXPECT_FALSE(OnBoard(creature));
        Commence(home);
        EXPECT_EQ(OnBoard(creature), c.returns) << c.kind;
        EXPECT_EQ(hop->HasEnded(), c.returns) << c.kind;
    }
}

// The traveller is the only member, so sending it off leaves its group empty. Ending the hop early
// does not bring the creature back: it is removed, and its watcher spell hears one "remove" and no
// "dies".
TEST_F(BoardHopTest, DispellingTheHopParksTheGroupWithoutDeaths) {
    CSquare* home = At(6, 6);
    CGroup* group = Swordsmen(red, home, 1);
    QVCreature* traveller = group->CreatureAt(0);
    qvtest::TestCreatureSpell* watcher = Give(traveller, 9500);
    SpellRef hop(BoardHop::SendOffBoard(traveller, 3, parent.get(), nullptr));
    ASSERT_TRUE(hop);
    hop->ExpireNow();
    EXPECT_TRUE(traveller->IsRemoved());
    EXPECT_EQ(std::count(watcher->seen.begin(), watcher->seen.end(), "dies"), 0);
    EXPECT_EQ(std::count(watcher->seen.begin(), watcher->seen.end(), "remove"), 1);
    // The emptied group is back with its controller, not lost.
    EXPECT_TRUE(red.OwnsGroup(group) || std::find(red.graveyard.begin(), red.graveyard.end(),
                                                  group) != red.graveyard.end());
}

// Both calls answer the group that now holds the creatures, or null when nothing moved. A group
// holds at most 8: 5 + 4 = 9 is refused and leaves both groups as they were, while 5 + 3 = 8 just
// fits.
TEST_F(BoardHopTest, HopAcrossAndInto) {
    CGroup* five = Swordsmen(red, At(4, 4), 5);
    CGroup* four = Swordsmen(red, At(8, 8), 4);
    EXPECT_EQ(BoardHop::HopAcross(five, At(2, 6), 0, 0), five);
    EXPECT_EQ(five->GetSquare(), At(2, 6));
    EXPECT_TRUE(At(2, 6)->HasGroup(five));
    EXPECT_FALSE(At(4, 4)->HasGroup());
    EXPECT_EQ(BoardHop::HopAcross(five, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(At(2, 6)->HasGroup(five)); // stayed

    EXPECT_EQ(BoardHop::HopInto(five, four, 0), nullptr); // 5 + 4 > 8
    CGroup* three = Swordsmen(red, At(6, 2), 3);
    EXPECT_EQ(BoardHop::HopInto(three, five, 0), five);
    EXPECT_EQ(five->CountLiving(), 8);
    // A position off the board answers null; any other must give the same answer as the board
    // itself.
    EXPECT_EQ(BoardHop::SquareAt({12, 0}), nullptr);
    EXPECT_EQ(BoardHop::SquareAt({0, 0}), board->SquareAt({0, 0}));
}

// A group hopping into another takes on the receiving group's infectious
// spells at once: every newcomer carries the receiver's group helper.
TEST_F(BoardHopTest, HopIntoSpreadsTheReceiversInfectionsToTheNewcomers) {
    CGroup* receiver = Swordsmen(red, At(4, 4), 3);
    CGroup* newcomers = Swordsmen(red, At(6, 2), 2);
    // Casting on the group object puts a helper on each of the three members, which the loop below
    // confirms before the hop.
    ASSERT_TRUE(CastSpellOnGroupObject(MakeHelperSpell(4254, &red), receiver, nullptr, 0));
    for (QVCreature* c : receiver->Walk()) ASSERT_NE(c->FindSpell(4254), nullptr);
    // The members are listed before the hop, since afterwards they belong to the receiver and can
    // no longer be found through their old group.
    const std::vector<QVCreature*> joined = newcomers->Walk();
    ASSERT_EQ(BoardHop::HopInto(newcomers, receiver, 0), receiver);
    ASSERT_EQ(receiver->CountLiving(), 5);
    for (QVCreature* c : joined) {
        EXPECT_EQ(c->GetGroup(), receiver);
        CSpell* copy = c->FindSpell(4254);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->HasEnded());
    }
}

} // namespace
