/*
 * Checks the text form of orders and what becomes of them on a client. Chains are written to and
 * read from lists of lines, a count followed by one line per packet, with the card numbers in
 * front for spells. Resolving then ties each packet to the board and answers resolved, dropped or
 * refused; the batches make chains from game state and execute a local and a remote one together.
 * Positions travel in the sender's view, so most tests place things at (8, 7) and write (3, 4).
 * The side argument is -1 for a client's own chain and 0 for the opponent's.
 */
#include <gtest/gtest.h>

#include "foundation/string_list.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "kernel/tests/lockstep_fixture.h"
#include "model/novice_record.h"
#include "spells/spell_registry.h"

namespace {

using qvtest::ClientGame;

std::vector<std::string> Stored(const BOrderChain& chain) {
    QVStringList list;
    chain.Store(list);
    return list.Lines();
}

// The chain is returned even when reading fails, so that a test can look at what it kept; ok, if
// given, tells whether the read succeeded.
template <class Chain>
std::unique_ptr<Chain> ReadChain(const std::vector<std::string>& lines, bool* ok = nullptr) {
    QVStringList list;
    for (const auto& l : lines) list.AddTail(l);
    auto chain = std::make_unique<Chain>();
    SListReader in(list);
    bool good = chain->Read(in);
    if (ok) *ok = good;
    return chain;
}

TEST(OrderPackets, PositionsOfTheOtherSideAreMirrored) {
    for (bool red : {true, false}) {
        ClientGame g(red);
        SGameSentry scope(g.game.context);
        // On the red client canonical positions are view positions; on the
        // blue client both sides' positions turn.
        EXPECT_EQ(OrderSquareAt(g.board.get(), {3, 4}, 0, true), g.At(8, 7));
        // What decides is who sent the position. Red's stay as they are (side -1 on red, side 0 on
        // blue), blue's are turned by taking each coordinate from 11, so (3, 4) becomes (8, 7).
        EXPECT_EQ(OrderSquareAt(g.board.get(), {3, 4}, -1, true), g.At(3, 4));
        EXPECT_EQ(OrderSquareAt(g.board.get(), {3, 4}, -1, false), g.At(8, 7));
        EXPECT_EQ(OrderSquareAt(g.board.get(), {3, 4}, 0, false), g.At(3, 4));
        EXPECT_EQ(OrderSquareAt(g.board.get(), {-1, -1}, 0, red), nullptr);
        EXPECT_EQ(OrderSquareAt(g.board.get(), {0, 0}, -1, true), nullptr); // off the octagon
    }
}

TEST(OrderPackets, MoveOfTheOpponentResolvesMirrored) {
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    CGroup* blueGroup = g.MakeGroup(g.blue, g.At(8, 7), {1, 2});
    CMoveChain chain;
    bool ok = false;
    // The first line is the number of packets. A move is written with its destination first and
    // its source second, so this one goes from (3, 4) to (3, 5), on the board from (8, 7) to (8,
    // 6).
    auto read = ReadChain<CMoveChain>({"1", "3*5*3*4"}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read->At(0).Resolve(g.orders, 0), EResolve::kResolved);
    EXPECT_EQ(read->At(0).group, blueGroup);
    EXPECT_EQ(blueGroup->GetMove()->GetDestination(), g.At(8, 6));
    EXPECT_EQ(read->At(0).Describe(), "CMovePacket : from (3,4) to (3,5)");
}

TEST(OrderPackets, MoveMadeFromAGroupAndWithoutDestination) {
    ClientGame g(false); // blue: view positions are mirrored
    SGameSentry scope(g.game.context);
    CGroup* group = g.MakeGroup(g.blue, g.At(8, 7), {1});
    group->GetMove()->SetDestination(g.At(8, 6));
    CMovePacket made(group);
    // The packet is made on blue's client and holds blue's view: 11 - 8 = 3 and 11 - 7 = 4.
    EXPECT_EQ(made.from, CPoint(3, 4));
    EXPECT_EQ(made.to, CPoint(3, 5));

    // No destination: found and kept as planned.
    CGroup* other = g.MakeGroup(g.blue, g.At(5, 5), {1});
    other->GetMove()->SetDestination(g.At(5, 6));
    auto chain = ReadChain<CMoveChain>({"1", "-1*-1*6*6"});
    // The source (6, 6) turns into (5, 5), where the group stands. The destination -1, -1 means
    // none was sent, so the planned (5, 6) must survive.
    EXPECT_EQ(chain->At(0).Resolve(g.orders, -1), EResolve::kResolved);
    EXPECT_EQ(chain->At(0).group, other);
    EXPECT_EQ(other->GetMove()->GetDestination(), g.At(5, 6));
    // Nothing at the source: nothing to do.
    auto empty = ReadChain<CMoveChain>({"1", "6*7*6*8"});
    // An empty source square drops the packet without counting as a refusal, unlike an order the
    // rules forbid.
    EXPECT_EQ(empty->At(0).Resolve(g.orders, -1), EResolve::kDropped);
}

TEST(OrderPackets, ForgedMovesAreRefusedOnBothClients) {
    // Blue's chain moves a red group (and one too far): refused by the red
    // client (side 0) and by the blue client (its own side) alike.
    const std::vector<std::string> forged = {"1", "3*5*3*4"};
    // From (3, 4) to (5, 4) is two squares in one move.
    const std::vector<std::string> tooFar = {"1", "5*4*3*4"};
    for (bool red : {true, false}) {
        ClientGame g(red);
        SGameSentry scope(g.game.context);
        g.MakeGroup(g.red, g.At(8, 7), {1});
        int side = red ? 0 : -1;
        auto chain = ReadChain<CMoveChain>(forged);
        // ResolveAll returns the number of refused packets. Both clients must reach the same
        // answer, or one would carry out a move that the other ignores.
        EXPECT_EQ(chain->ResolveAll(g.orders, side), 1) << red;
        EXPECT_EQ(chain->At(0).Result(), EResolve::kRefused);
        // A group without orders has its own square as its destination, so this shows that the
        // refused packet left the red group's plan alone.
        EXPECT_EQ(g.At(8, 7)->GetGroup()->GetMove()->GetDestination(), g.At(8, 7));

        // With a blue group on the square the owner is now right, which leaves the distance as the
        // reason for the refusal.
        g.MakeGroup(g.blue, g.At(8, 7), {1});
        g.At(8, 7)->RemoveGroup(g.At(8, 7)->GetGroup()); // the blue group stands first now
        auto far = ReadChain<CMoveChain>(tooFar);
        EXPECT_EQ(far->ResolveAll(g.orders, side), 1) << red;
    }
}

TEST(OrderPackets, TraineesOnlyAtTheSendersFactory) {
    for (bool red : {true, false}) {
        ClientGame g(red);
        SGameSentry scope(g.game.context);
        g.MakeFactory(g.blue, g.At(8, 7));
        g.MakeFactory(g.red, g.At(3, 4));
        int side = red ? 0 : -1; // blue's chain
        // The fields are kind, house, x, y and owner. The first position turns into (8, 7), blue's
        // factory; the second into (3, 4), red's factory, and is refused; the third into (2, 2),
        // where no factory stands, and is dropped. Only the refusal is counted.
        auto chain = ReadChain<CTrainChain>({"3", "1*16*3*4*1", "2*16*8*7*1", "1*16*9*9*1"});
        EXPECT_EQ(chain->ResolveAll(g.orders, side), 1);
        EXPECT_EQ(chain->At(0).Result(), EResolve::kResolved);
        EXPECT_EQ(chain->At(0).factory, g.At(8, 7)->GetFactory());
        EXPECT_EQ(chain->At(1).Result(), EResolve::kRefused);
        EXPECT_EQ(chain->At(2).Result(), EResolve::kDropped);
    }
    ClientGame g(true);
    CTrainPacket blank;
    // A new packet starts with owner 2, which is neither of the values 0 and 1 that the written
    // orders carry.
    EXPECT_EQ(blank.owner, 2);
    blank.position = {0, 5};
    blank.kind = 1;
    blank.house = 32;
    blank.owner = 0;
    CTrainChain chain;
    chain.Add(std::make_unique<CTrainPacket>(blank));
    EXPECT_EQ(Stored(chain), (std::vector<std::string>{"1", "1*32*0*5*0"}));
    EXPECT_EQ(chain.At(0).Describe(), "CFactoryPacket at (0,5): class 1, nation 32, owner 0");
}

// The number is given to the constructor, so one class can stand for whatever card a test needs.
class TestPotent : public CSpell {
public:
    TestPotent(int n, int mask) : CSpell(kAlteration, nullptr, mask), number(n) {}
    int GetNumber() const override { return number; }
    int number;
};

TEST(OrderPackets, SpellChainCarriesTheNumbersInFront) {
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    XQ::TRefPtr<CSpell> world = new TestPotent(12, CSpell::kWorld);
    XQ::TRefPtr<CSpell> square = new TestPotent(57, CSpell::kSquare);
    square->SetTarget(g.At(5, 6));
    square->SetCharge(3);
    CSpellChain chain;
    chain.Add(std::make_unique<CSpellPacket>(world.get()));
    chain.Add(std::make_unique<CSpellPacket>(square.get()));
    std::vector<std::string> lines = Stored(chain);
    ASSERT_EQ(lines.size(), 4u);
    // The card numbers stand together in front, in the order of the packets; the count and one
    // line per packet follow, and those lines do not repeat the number.
    EXPECT_EQ(lines[0], "~12+57+~");
    EXPECT_EQ(lines[1], "2");
    std::string stamp = SpellTimeStampText(world->GetTimeStamp());
    // The second field is the creature's index, then come target type, seed, x, y, charge, cost
    // and stamp. A world spell has no creature and no square, hence the three -1, while the square
    // spell further down shows 5*6*3 for its position and charge.
    EXPECT_EQ(lines[2], "0*-1*128*" + std::to_string(chain.At(0).seed) + "*-1*-1*0*" +
                            world->GetBaseCost().GetCode() + "*" + stamp);
    EXPECT_EQ(lines[3].rfind("0*-1*16*", 0), 0u);
    EXPECT_NE(lines[3].find("*5*6*3*"), std::string::npos);
    // The stamp is a number of the game, never an address.
    EXPECT_LT(world->GetTimeStamp().pointer, 0x10000u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789ABCDEF!"), std::string::npos) << stamp;
    EXPECT_NE(world->GetTimeStamp().pointer, square->GetTimeStamp().pointer);
    EXPECT_EQ(world->GetTimeStamp().pointer & 3u, 1u); // made on the red client

    bool ok = false;
    auto back = ReadChain<CSpellChain>(lines, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->At(0).number, 12);
    EXPECT_EQ(back->At(1).number, 57);
    EXPECT_EQ(back->At(1).position, CPoint(5, 6));
    EXPECT_EQ(back->At(1).charge, 3);
    EXPECT_EQ(back->At(1).stamp, square->GetTimeStamp());
    EXPECT_EQ(Stored(*back), lines);

    // With a count of 0 the line after it is not read as a packet, so the chain is good although
    // that line is not.
    auto none = ReadChain<CSpellChain>({"~~", "0", "not a packet"}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(none->Count(), 0);
}

TEST(OrderPackets, TimeStampTextReadsBack) {
    SpellTimeStamp stamp{0xFE35, 0, 1700000000123};
    // The text holds the first member as eight hex digits and the third in decimal; the middle
    // one, 0 here, does not appear.
    EXPECT_EQ(SpellTimeStampText(stamp), "0000FE35!1700000000123");
    SpellTimeStamp back;
    EXPECT_TRUE(ReadSpellTimeStamp("0000FE35!1700000000123", back));
    EXPECT_EQ(back, stamp);
    // The older form with its prefix still reads.
    back = {};
    EXPECT_TRUE(ReadSpellTimeStamp("0xfe35!1700000000123", back));
    EXPECT_EQ(back, stamp);
    // In turn: nothing at all, no separator, no first number, digits that are not hex, no second
    // number, and a character left over at the end.
    for (const char* bad : {"", "0x12", "!5", "0xzz!5", "0x1!", "0x1!5x"})
        EXPECT_FALSE(ReadSpellTimeStamp(bad, back)) << bad;
    // A failed read leaves its target untouched: back still holds the stamp read before the loop.
    EXPECT_EQ(back, stamp);
}

CSpell* MakeTestCard(CPlayer* owner) {
    return new TestPotent(934, CSpell::kWorld);
}

TEST(OrderPackets, SpellsOfUnknownCardsOrWrongCostsAreRefused) {
    RegisterCard(934, &MakeTestCard);
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    CSpellCost costly;
    costly.Set(3, 2, 1);
    struct Case {
        int number;
        CSpellCost cost;
    } cases[] = {{0, {}}, {1097, {}}, {899, {}}, {934, costly}};
    // The first three numbers fail for want of a card. The fourth card was registered above, so
    // there the cost is what gets it refused. In no case may a spell be left in the packet.
    for (const Case& c : cases) {
        CSpellPacket packet;
        packet.number = c.number;
        packet.targetType = CSpell::kWorld;
        packet.cost = c.cost;
        EXPECT_EQ(packet.Resolve(g.orders, 0), EResolve::kRefused) << c.number;
        EXPECT_FALSE(packet.spell);
    }
    // The card's catalogue cost moved to another house fits; other amounts
    // do not.
    EXPECT_TRUE(CostFitsCard(CSpellCost(), 934));
    CSpellCost moved;
    moved.SetHouse(4);
    EXPECT_TRUE(CostFitsCard(moved, 934));
    EXPECT_FALSE(CostFitsCard(costly, 934));
}

// A chain is refused for a count that is not a number, is negative or is one above kMaxPackets.
// The spell lines that follow differ from the good one at the end only in the cost or in the
// stamp, so each failure belongs to that one field.
TEST(OrderPackets, DamagedChainsAreNoticed) {
    bool ok = true;
    ReadChain<CMoveChain>({"x"}, &ok);
    EXPECT_FALSE(ok);
    ReadChain<CMoveChain>({"-1"}, &ok);
    EXPECT_FALSE(ok);
    ReadChain<CMoveChain>({std::to_string(BOrderChain::kMaxPackets + 1)}, &ok);
    EXPECT_FALSE(ok);
    ReadChain<CSpellChain>({"~5+~", "1", "0*-1*128*1*-1*-1*0*nocost*0x4!1"}, &ok);
    EXPECT_FALSE(ok);
    ReadChain<CSpellChain>({"~5+~", "1", "0*-1*128*1*-1*-1*0*-o0s0c0m0i0d0*stamp"}, &ok);
    EXPECT_FALSE(ok);
    auto good =
        ReadChain<CSpellChain>({"~5+~", "1", "0*-1*128*1*-1*-1*0*-o0s0c0m0i0d0*0x4!1"}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(good->At(0).number, 5);
}

// Packets made into a chain's reserved room, past it, and made apart and
// added keep their order and fields, write and read back alike, and go
// with the chain (the sanitizers see a packet freed the wrong way).
TEST(OrderPackets, PacketsInAndBeyondTheReservedRoomKeepTheirOrder) {
    CMoveChain chain;
    chain.Reserve(2);
    chain.Emplace().to = {1, 1};
    chain.Emplace().to = {2, 2};
    chain.Emplace().to = {3, 3}; // beyond the room: on its own
    auto made = std::make_unique<CMovePacket>();
    made->to = {4, 4};
    chain.Add(std::move(made));
    // Reserving again while the chain already holds four packets must neither move nor lose them;
    // the next Emplace goes behind them as the fifth.
    chain.Reserve(1);
    chain.Emplace().to = {5, 5};
    ASSERT_EQ(chain.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(chain.At(i).to, CPoint(i + 1, i + 1)) << i;
    bool ok = false;
    auto read = ReadChain<CMoveChain>(Stored(chain), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Stored(*read), Stored(chain));
    // A chain read with a count it does not hold keeps what it read.
    std::vector<std::string> cut = Stored(chain);
    // The first line still says 5 but only four packets follow, so Read fails and the four that
    // were read remain.
    cut.pop_back();
    read = ReadChain<CMoveChain>(cut, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read->Count(), 4);
}

TEST(OrderBatches, MovesAndTraineesOfBothSides) {
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    CGroup* mine = g.MakeGroup(g.red, g.At(3, 4), {1});
    CGroup* theirs = g.MakeGroup(g.blue, g.At(8, 7), {1});
    mine->GetMove()->SetDestination(g.At(3, 5));
    QVNode<CGroup> moves(mine);
    CMoveBatch batch(g.orders);
    auto local = batch.MakeChain(&moves);
    ASSERT_TRUE(local);
    // Red's move from (3, 4) and blue's from (8, 7) give the same text, since each side writes its
    // own view; only the side passed when resolving tells them apart.
    EXPECT_EQ(Stored(*local), (std::vector<std::string>{"1", "3*5*3*4"}));
    auto remote = ReadChain<CMoveChain>({"1", "3*5*3*4"});
    // The first chain is this client's own, the second the opponent's, and each fills its own list
    // in g.orders.
    SBatchResult result = batch.Execute(local.get(), remote.get());
    EXPECT_EQ(result.refused, 0);
    ASSERT_TRUE(g.orders.localMoves && g.orders.remoteMoves);
    EXPECT_EQ(g.orders.localMoves->Values(), std::vector<CGroup*>{mine});
    EXPECT_EQ(g.orders.remoteMoves->Values(), std::vector<CGroup*>{theirs});
    EXPECT_EQ(theirs->GetMove()->GetDestination(), g.At(8, 6));

    QVNode<CGroup> none;
    // With nothing to send MakeChain gives null rather than an empty chain.
    EXPECT_FALSE(batch.MakeChain(&none));
    EXPECT_FALSE(CSpellBatch(g.orders).MakeChain(nullptr));
    EXPECT_FALSE(CTrainBatch(g.orders).MakeChain({}));
    // Two missing chains must clear the lists of the turn before, or its groups would seem to move
    // again.
    batch.Execute(nullptr, nullptr);
    EXPECT_FALSE(g.orders.localMoves || g.orders.remoteMoves);
}

} // namespace

namespace {

class TestMinionPotent : public QVCreatureSpell {
public:
    explicit TestMinionPotent(CPlayer* owner) : QVCreatureSpell(kAlteration, owner, kMinion) {}
    int GetNumber() const override { return 935; }
};
class TestSquarePotent : public CSpell {
public:
    explicit TestSquarePotent(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return 936; }
};

TEST(OrderPackets, PotentsAreMadeAfreshForTheirSide) {
    RegisterCard(935, &MakeSpellOf<TestMinionPotent>);
    RegisterCard(936, &MakeSpellOf<TestSquarePotent>);
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    CGroup* blueGroup = g.MakeGroup(g.blue, g.At(8, 7), {1, 2});
    // Blue's view: (3, 4) is the canonical (8, 7).
    auto chain = ReadChain<CSpellChain>(
        {"~935+936+936+~", "3", "0*1*3*77*3*4*2*-o0s0c0m0i0d0*0x22!9",
         "0*-1*16*78*3*4*5*-o0s0c0m0i0d0*0x26!9", "0*-1*16*79*0*0*6*-o0s0c0m0i0d0*0x2a!9"});
    // The third names a corner off the board: refused, as every client
    // refuses it, before it reaches the rules.
    EXPECT_EQ(chain->ResolveAll(g.orders, 0), 1);
    CSpell* minion = chain->At(0).spell.get();
    ASSERT_TRUE(minion);
    // The text does not say whose spell it is: the new spell gets the chain's sender, here blue,
    // as its owner.
    EXPECT_EQ(minion->GetOwner(), &g.blue);
    // The creature index counts from 0, so 1 is the second creature of the group at the turned
    // position.
    EXPECT_EQ(minion->GetCreature(), blueGroup->CreatureAt(1));
    EXPECT_EQ(minion->GetCharge(), 2);
    // The stamp is taken over from the packet instead of being made anew, so the spell carries the
    // sender's stamp on this client too.
    EXPECT_EQ(minion->GetTimeStamp().pointer, 0x22u);
    CSpell* square = chain->At(1).spell.get();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->GetTarget(), g.At(8, 7));
    EXPECT_EQ(square->GetCharge(), 5);
    EXPECT_EQ(chain->At(2).Result(), EResolve::kRefused);
    EXPECT_EQ(chain->At(2).Refusal(), "spell aimed at a target that is not there");
    EXPECT_FALSE(chain->At(2).spell);
    // A creature the group does not have is not there either.
    auto missing = ReadChain<CSpellChain>({"~935+~", "1", "0*5*3*77*3*4*2*-o0s0c0m0i0d0*0x22!9"});
    // The group has two creatures, so index 5 points past its end.
    EXPECT_EQ(missing->ResolveAll(g.orders, 0), 1);
    EXPECT_EQ(missing->At(0).Refusal(), "spell aimed at a target that is not there");
}

} // namespace

namespace {

// A minion card and a square card under numbers no card set uses.
constexpr int kMinionCard = 961, kSquareCard = 962;
class MinionCard : public QVCreatureSpell {
public:
    explicit MinionCard(CPlayer* owner) : QVCreatureSpell(kAlteration, owner, kMinion) {}
    int GetNumber() const override { return kMinionCard; }
};
class SquareCard : public CSpell {
public:
    explicit SquareCard(CPlayer* owner) : CSpell(kConjuration, owner, kSquare) {}
    int GetNumber() const override { return kSquareCard; }
};

// Blue's orders, resolved on the red client: what a trainee, a potent and
// a mana training name must be something the board and the card allow.
TEST(OrderPackets, OrdersMustFitTheFactoryTheCardAndTheQuorvel) {
    RegisterCard(kMinionCard, &MakeSpellOf<MinionCard>);
    RegisterCard(kSquareCard, &MakeSpellOf<SquareCard>);
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    g.MakeFactory(g.blue, g.At(8, 7));
    g.MakeGroup(g.blue, g.At(8, 6), {1, 2});
    // Blue's view: (3, 4) is the canonical (8, 7), (3, 5) is (8, 6).
    auto trainees = ReadChain<CTrainChain>(
        {"5", "2*16*3*4*1", "4*16*3*4*1", "0*16*3*4*1", "1*0*3*4*1", "1*48*3*4*1"});
    // Only kind 2 with house 16 passes. Kinds 4 and 0 are refused, and so are house 0 and house
    // 48, which is 16 + 32: exactly one house bit must be set.
    EXPECT_EQ(trainees->ResolveAll(g.orders, 0), 4);
    EXPECT_EQ(trainees->At(0).Result(), EResolve::kResolved);
    EXPECT_EQ(trainees->At(1).Refusal(), "trainee of a class no factory trains"); // a monster
    EXPECT_EQ(trainees->At(2).Refusal(), "trainee of a class no factory trains");
    EXPECT_EQ(trainees->At(3).Refusal(), "trainee of no house");
    EXPECT_EQ(trainees->At(4).Refusal(), "trainee of no house"); // two houses

    // The target type must be a single kind that the card takes. Two kinds joined in one value are
    // refused even if one of them would fit, and a minion card accepts a recruit as well as a
    // minion.
    struct SCase {
        int number, targetType;
        EResolve result;
    } cases[] = {
        {kSquareCard, CSpell::kSquare, EResolve::kResolved},
        {kSquareCard, CSpell::kGroup, EResolve::kRefused},
        {kSquareCard, CSpell::kSquare | CSpell::kWorld, EResolve::kRefused},
        {kMinionCard, CSpell::kRecruit, EResolve::kResolved},
        {kMinionCard, CSpell::kMinion, EResolve::kResolved},
        {kMinionCard, CSpell::kSquare, EResolve::kRefused},
    };
    for (const SCase& c : cases) {
        CSpellPacket packet;
        packet.number = c.number;
        packet.targetType = c.targetType;
        // This turns into (8, 6), where blue's group stands, so square and creature exist in each
        // case and a refusal can only come from the kind of target.
        packet.position = {3, 5};
        packet.creatureIndex = 0;
        EXPECT_EQ(packet.Resolve(g.orders, 0), c.result) << c.number << "/" << c.targetType;
        if (c.result == EResolve::kRefused)
            EXPECT_EQ(packet.Refusal(), "spell aimed at a kind of target its card does not take");
    }
}

TEST(OrderBatches, AManaTrainingIsMadeAtTheOtherSidesQuorvel) {
    ClientGame g(true);
    SGameSentry scope(g.game.context);
    CSquare* home = g.At(8, 7);
    auto made = std::make_unique<CKeep>(home, &g.blue, 0, 0);
    // The raw pointer is taken before the square receives the unique_ptr; from then on the square
    // owns the Quorvel.
    CKeep* keep = made.get();
    home->SetStructure(std::move(made));
    keep->AddNovices(2, 0, false);
    const int first = keep->GetFirstSphere(), second = keep->GetSecondSphere();
    const int house = g.blue.GetHouseBit();
    // Spheres are single bits, so doubling finds the lowest one that this Quorvel does not make:
    // with 1 and 2 taken it stops at 4.
    int other = 1;
    while (other == first || other == second) other <<= 1;

    // What blue's client sends, as the red client reads it (view (3, 4)).
    auto line = [&](int sphere, int houseBit, const char* at = "3*4") {
        // The fields are sphere, house, x, y and owner.
        return std::to_string(sphere) + "*" + std::to_string(houseBit) + "*" + at + "*1";
    };
    auto refused = ReadChain<CManaChain>({"2", line(other, house), line(first, 0)});
    // Each line has one thing wrong: the first a sphere the Quorvel lacks, the second a house of
    // 0.
    EXPECT_EQ(refused->ResolveAll(g.orders, 0), 2);
    EXPECT_EQ(refused->At(0).Refusal(), "mana training of a sphere the Quorvel does not make");
    EXPECT_EQ(refused->At(1).Refusal(), "mana training of no house");
    // Red's own Quorvel is not blue's to train.
    auto foreign = ReadChain<CManaChain>({"1", line(first, house, "8*7")});
    // Side -1 reads the chain as red's own, so (8, 7) is not turned and names blue's Quorvel,
    // where red may not train.
    EXPECT_EQ(foreign->ResolveAll(g.orders, -1), 1);

    auto chain = ReadChain<CManaChain>({"1", line(second, house)});
    CManaBatch batch(g.orders);
    SBatchResult result = batch.Execute(nullptr, chain.get());
    EXPECT_EQ(result.refused, 0);
    EXPECT_TRUE(keep->IsTrainingMana());
    ASSERT_TRUE(keep->ManaNovice());
    EXPECT_EQ(keep->ManaNovice()->GetSphere(), second);
    EXPECT_EQ(keep->GetRecord().mana.GetCount(second), 1);
    EXPECT_EQ(keep->TrainedMana().GetCount(second), 1);
    // One of the two novices added above is now bound to the mana training.
    EXPECT_EQ(keep->CountFreeNovices(), 1);
    // A second one in the same turn is refused.
    auto again = ReadChain<CManaChain>({"1", line(first, house)});
    EXPECT_EQ(again->ResolveAll(g.orders, 0), 1);
    EXPECT_EQ(again->At(0).Refusal(), "second mana training at a Quorvel");

    // The chain is made from the Quorvel's state (here in red's view).
    auto sent = batch.MakeChain(&g.blue);
    ASSERT_TRUE(sent);
    // Made on red's client, the chain holds the position as it stands, 8*7, where blue's own
    // client would write 3*4.
    EXPECT_EQ(Stored(*sent), (std::vector<std::string>{"1", line(second, house, "8*7")}));
    EXPECT_EQ(sent->At(0).Describe(), "CManaPacket at (8,7): sphere " + std::to_string(second) +
                                          ", nation " + std::to_string(house) + ", owner 1");
    // Red has no mana training under way, so there is no chain to send.
    EXPECT_FALSE(batch.MakeChain(&g.red));
}

} // namespace
