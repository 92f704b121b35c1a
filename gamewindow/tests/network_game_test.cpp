// A network game of two headless windows over the game loopback: scripted
// orders of both sides through training, spells, movement, combat and
// collection, with the summaries compared after every commence; then the
// end of the game through the victory agent, and the game's record lines.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "gamewindow/tests/network_fixture.h"
#include "model/record_lines.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

class NetworkGame : public NetworkGameFixture {
protected:
    // Plays the turns and checks after each that both games agree.
    void PlayInStep(int turns) {
        for (int turn = 1; turn <= turns; ++turn) {
            PlayTurn(turn);
            for (GameClient* c : {&red, &blue}) {
                ASSERT_EQ(c->Agent().GetTurn(), turn + 1) << "turn " << turn;
                ASSERT_FALSE(c->Agent().IsStopped()) << "turn " << turn;
                ASSERT_FALSE(c->dlg.Flags().IsExiting()) << "turn " << turn;
                EXPECT_FALSE(c->dlg.Flags().IsExecuting());
                EXPECT_TRUE(c->dlg.Flags().IsSummaryCompared()) << "turn " << turn;
                EXPECT_TRUE(c->dlg.IsEndTurnEnabled());
            }
            ASSERT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary()) << "turn " << turn;
            ASSERT_EQ(red.dlg.Context().SharedRandomizer()->GetDrawCount(),
                      blue.dlg.Context().SharedRandomizer()->GetDrawCount())
                << "turn " << turn;
            ASSERT_EQ(red.Check().Reported(), 0) << "turn " << turn;
            ASSERT_EQ(blue.Check().Reported(), 0) << "turn " << turn;
        }
    }
};

TEST_F(NetworkGame, ThirtyTurnsOfScriptedOrdersStayInStepThenOneSideConcedes) {
    LogCapture log(5);
    Launch();
    for (GameClient* c : {&red, &blue}) {
        ASSERT_EQ(c->Agent().GetTurn(), 1);
        EXPECT_TRUE(c->dlg.IsEndTurnEnabled());
        EXPECT_EQ(c->kernel.LocalHasEdge(), c == &red); // the red player starts
        ASSERT_TRUE(c->Me().FindQuorvel());
    }
    PlayInStep(30);

    // The script made the game busy, alike on both clients: recruits of
    // both sides trained, spells of both sides cast, battles fought and
    // creatures lost.
    EXPECT_GE(red.trained, 6);
    EXPECT_GE(blue.trained, 6);
    EXPECT_GE(red.ordered, 2);
    EXPECT_GE(blue.ordered, 2);
    for (GameClient* c : {&red, &blue}) {
        EXPECT_GE(c->WoundCasts(), 4) << c->side;
        EXPECT_GE(c->Battles(), 3) << c->side;
    }
    EXPECT_EQ(red.WoundCasts(), blue.WoundCasts());
    EXPECT_EQ(red.Battles(), blue.Battles());
    EXPECT_EQ(red.Creatures(red.Me()), blue.Creatures(blue.Other()));
    EXPECT_EQ(red.Creatures(red.Other()), blue.Creatures(blue.Me()));
    // The game started through the handshake: the players named and housed
    // by the inits, the seed the blue init's.
    for (GameClient* c : {&red, &blue}) {
        EXPECT_EQ(c->kernel.Player(0)->GetName(), "Ann");
        EXPECT_EQ(c->kernel.Player(1)->GetName(), "Bob");
        EXPECT_EQ(c->kernel.Player(0)->GetHouse(), 1);
        EXPECT_EQ(c->kernel.Player(1)->GetHouse(), 2);
        EXPECT_EQ(c->dlg.ChatAgent()->StateText(), "RIP-");
        EXPECT_EQ(c->dlg.ChatAgent()->Seed(), 777u);
    }
    // Each client drew into its own hand from its deck (five at the start,
    // one for each spell cast from the hand). The red player's draw watcher
    // saw red's draws on the red client alone, and its shared draws were
    // kept off the game there, so both randomizers stayed in step.
    for (GameClient* c : {&red, &blue})
        EXPECT_EQ(c->dlg.Deck().Count(), 40 - 5 - c->ordered) << c->side;
    EXPECT_EQ(red.DrawsSeen(), 5 + red.ordered);
    EXPECT_EQ(blue.DrawsSeen(), 0);
    EXPECT_LT(red.Creatures(red.Me()) + red.Creatures(red.Other()),
              8 + red.trained + blue.trained); // some have died
    std::string text = log.Text();
    EXPECT_EQ(text.find("Checksum Error"), std::string::npos);
    EXPECT_NE(text.find("ON_DRAW_CARD: 1 shared draws refused"), std::string::npos);
    // Its refused draws changed nothing of the game: no one-sided effect.
    EXPECT_EQ(red.kernel.OneSidedDrawEffects(), 0);
    EXPECT_EQ(text.find("ON_DRAW_CARD changed the game"), std::string::npos);

    EXPECT_EQ(text.find("orders refused"), std::string::npos);

    // Red concedes from the menu: red is defeated, blue wins, and both
    // windows return to the view the mode names (the lobby).
    qvplatform::PushBoxAnswer(IDYES);
    red.dlg.AskConcede();
    Settle();
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDefeat);
    EXPECT_EQ(blue.Victory().LocalResult(), kGmsgVictory);
    EXPECT_EQ(RecorderOf(red.dlg)->endPictures, std::vector<std::string>{"lost"});
    EXPECT_EQ(RecorderOf(blue.dlg)->endPictures, std::vector<std::string>{"won"});
    EXPECT_EQ(blue.boxes, std::vector<std::string>{"GameConcede"});
    for (GameClient* c : {&red, &blue}) {
        EXPECT_EQ(c->host.leaveCount, 1) << c->side;
        EXPECT_EQ(c->host.nextView, kViewLobby) << c->side;
    }
}

// The game-record lines of the turns, in the order the log holds them. The
// two clients share the process's log: each line of a turn is there twice.
struct STurnRecord {
    std::string keyword;
    int turn;
};
std::vector<STurnRecord> TurnRecords(const std::string& text) {
    std::vector<STurnRecord> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        SRecordHolder h;
        if (!ParseRecordLine(line, h) || h.noun != "kernel") continue;
        if (h.keyword != "COMMENCE" && h.keyword != "SPELLANCHOR" && h.keyword != "PLAYER" &&
            h.keyword != "ORDERS")
            continue;
        out.push_back({h.keyword, std::stoi(h.body)});
    }
    return out;
}

TEST_F(NetworkGame, TheGameLogHoldsTheRecordLinesOfEveryTurnInOrder) {
    LogCapture log(5);
    Launch();
    PlayInStep(30);
    qvplatform::PushBoxAnswer(IDYES);
    blue.dlg.AskConcede();
    Settle();
    ASSERT_EQ(red.host.leaveCount, 1);
    std::string text = log.Text();

    // Per client: COMMENCE, SPELLANCHOR and PLAYER of turns 1 to 31 (the
    // start makes turn 1), ORDERS of the 30 turns played; in turn order.
    std::vector<STurnRecord> records = TurnRecords(text);
    std::map<std::string, std::vector<int>> turns;
    for (const STurnRecord& r : records) turns[r.keyword].push_back(r.turn);
    for (const char* word : {"COMMENCE", "SPELLANCHOR", "PLAYER", "ORDERS"}) {
        int last = std::string(word) == "ORDERS" ? 30 : 31;
        std::vector<int> expected;
        for (int t = 1; t <= last; ++t) expected.insert(expected.end(), {t, t});
        EXPECT_EQ(turns[word], expected) << word;
    }
    for (std::size_t i = 1; i < records.size(); ++i)
        ASSERT_LE(records[i - 1].turn, records[i].turn) << i << " " << records[i].keyword;
    // Within one turn a client commences, anchors its spells, opens the
    // orders and only then executes the orders of that turn.
    auto first = [&](const std::string& word, int turn) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].keyword == word && records[i].turn == turn) return i;
        return records.size();
    };
    for (int t = 1; t <= 30; ++t) {
        EXPECT_LT(first("COMMENCE", t), first("SPELLANCHOR", t)) << t;
        EXPECT_LT(first("SPELLANCHOR", t), first("PLAYER", t)) << t;
        EXPECT_LT(first("PLAYER", t), first("ORDERS", t)) << t;
        EXPECT_LT(first("ORDERS", t), first("COMMENCE", t + 1)) << t;
    }

    // The end follows the last turn's records: the concession and both
    // results, once each.
    std::size_t lastRecord = text.rfind(":kernel PLAYER :31");
    ASSERT_NE(lastRecord, std::string::npos);
    for (const char* line :
         {"Sending Concede Message", "Local player has lost", "Local player has won"}) {
        std::size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GT(at, lastRecord) << line;
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
    }
}

// The opponent leaving the game channel: the chat agent tells the window,
// whose chat facet hands the departure to its victory agent, which gives the
// reconnection wait its notice (as from the game server).
TEST_F(NetworkGame, TheOpponentLeavingTheChannelReachesTheVictoryAgent) {
    Launch();
    LogCapture log(6);
    chat.Quit("Bob");
    Settle();
    std::string text = log.Text();
    EXPECT_NE(text.find("CHATAGENT: Bob left channel"), std::string::npos) << text;
    EXPECT_NE(text.find("GMSG: type 990 delivered as from #Quorvel"), std::string::npos) << text;
}

// The server's game over arrives while the conceding side's end picture is
// up: the exit it asks for is deferred while the picture shows, and the game
// is still left once the picture closes.
TEST_F(NetworkGame, AGameOverDuringTheEndPictureStillLeavesTheGame) {
    Launch();
    RecorderOf(red.dlg)->duringEndPicture = [&](const std::string&) {
        QVStringList over;
        WriteEmptyMsg(over, kGmsgGameOver);
        link.ServerSend(over, -1);
        Settle();
        EXPECT_EQ(red.host.leaveCount, 0); // not while the picture shows
    };
    qvplatform::PushBoxAnswer(IDYES);
    red.dlg.AskConcede();
    Settle();
    EXPECT_EQ(RecorderOf(red.dlg)->endPictures, std::vector<std::string>{"lost"});
    EXPECT_EQ(red.host.leaveCount, 1);
    EXPECT_EQ(blue.host.leaveCount, 1);
}

// A draw offer: accepted, both games are drawn and left; refused, the
// offerer is told and the game goes on.
TEST_F(NetworkGame, ADrawOfferIsAnsweredThroughTheVictoryAgent) {
    struct SCase {
        int answer;
        std::vector<std::string> redBoxes, blueBoxes;
        int leaves;
    };
    for (const SCase& c : {SCase{IDYES, {"GameDrawn"}, {"GameOfferDraw", "GameDrawn"}, 1},
                           SCase{IDNO, {"GameDeclineDraw"}, {"GameOfferDraw"}, 0}}) {
        CGameLoopback link2{"Ann", "Bob", "#gc1"};
        CChatLoopback chat2{link2};
        GameClient r{true, link2, chat2}, b{false, link2, chat2};
        auto settle = [&] { SettleLinks(link2, chat2); };
        LaunchAndShakeHands(link2, chat2, r, b, 99);
        for (GameClient* g : {&r, &b}) ASSERT_EQ(g->Agent().GetTurn(), 1);
        b.boxAnswer = c.answer;
        qvplatform::PushBoxAnswer(IDYES);
        r.dlg.AskOfferDraw();
        settle();
        EXPECT_TRUE(r.dlg.Flags().IsDrawOffered());
        EXPECT_EQ(r.boxes, c.redBoxes) << c.answer;
        EXPECT_EQ(b.boxes, c.blueBoxes) << c.answer;
        for (GameClient* g : {&r, &b}) {
            EXPECT_EQ(g->Victory().LocalResult(), c.leaves ? kGmsgDraw : 0) << c.answer;
            EXPECT_EQ(g->host.leaveCount, c.leaves) << c.answer;
        }
        if (c.leaves) continue;
        // Refused: a second offer in the same turn sends nothing, and the
        // next turn runs as before.
        qvplatform::PushBoxAnswer(IDOK);
        r.dlg.AskOfferDraw();
        settle();
        EXPECT_EQ(b.boxes.size(), 1u);
        for (GameClient* g : {&r, &b}) {
            g->dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
            settle();
        }
        for (GameClient* g : {&r, &b}) EXPECT_EQ(g->Agent().GetTurn(), 2);
        EXPECT_FALSE(r.dlg.Flags().IsDrawOffered()); // cleared at the commence
    }
}

} // namespace
} // namespace qvtest
