/*
 * Runs two victory agents against each other over an in-process loopback, and an authentication
 * error agent on its own, checking what the player is shown and when the game is left. Message
 * boxes and end pictures are replaced by recorders, so a test scripts the player's answer and then
 * reads back what appeared. An agent's own result takes effect as soon as it is sent, but nothing
 * reaches the opponent until the link is pumped. Tests therefore check the sender first, pump, and
 * then check the receiver. Server messages take a separate path, because some reports count only
 * under the server's nick.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/string_list.h"
#include "kernel/agents/auth_err_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "kernel/agents/victory_agent.h"
#include "platform/message_box.h"
#include "testsupport/fake_agents.h"
#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// Receives what is delivered locally for one type.
class Catcher : public XQ::JDispAgent {
public:
    Catcher(XQ::IDispatcher& dispatcher, int type) : XQ::JDispAgent(&dispatcher) {
        m_reg[0] = {type, XQ::AsGmsgHandler(&Catcher::On)};
        RegisterGmsgs(m_reg);
    }
    // Keeps the text lines together with the sender index, so a test can check both what was
    // delivered and from whom.
    void On(const QVStringList& message, int from) { caught.emplace_back(message.Lines(), from); }
    std::vector<std::pair<std::vector<std::string>, int>> caught;

private:
    XQ::SDispRegGmsg m_reg[1];
};

// Two clients' victory agents over the loopback, with the boxes and end
// pictures recorded.
class Victory : public ::testing::Test {
protected:
    void SetUp() override {
        // SentTypes reads this record, so keeping must be on before a test sends anything.
        link.KeepSent(true);
        for (int s = 0; s < 2; ++s) {
            owner[s].opponentName = s == 0 ? "bob" : "alice";
            agent[s] = std::make_unique<CVictoryAgent>(owner[s], &link.Endpoint(s));
            // The answer is read when the box opens, so a test may change answers after SetUp. The
            // duringBox hook runs before the answer is returned, which lets a test deliver
            // messages while the question is still open.
            agent[s]->SetBoxFunction([this, s](const std::string& key, int, unsigned) {
                boxes[s].push_back(key);
                if (duringBox[s]) duringBox[s](key);
                return answers[s];
            });
            // Records the label alone, or the label with +ranked when an overlay path was passed,
            // so won+ranked means a ranked win.
            agent[s]->SetPictureFunction([this, s](const std::string&, const std::string& overlay,
                                                   CPoint, const char* label) {
                pictures[s].push_back(std::string(label) + (overlay.empty() ? "" : "+ranked"));
            });
        }
        // The end picture files need only exist, since the recorder above draws nothing; one
        // letter of content is enough.
        fs::path bitmaps = qvtest::FreshDir("bitmaps");
        fs::create_directories(bitmaps / "intrface/endgame");
        for (const char* f : {"victory.bm_", "vanquished.bm_", "RankedWin.bmp", "RankedLoss.bmp"})
            std::ofstream(bitmaps / "intrface/endgame" / f) << "x";
        SetDirRoot(kDirBitmaps, bitmaps.string());
    }
    void Pump() { link.Pump(); }
    // Sends an empty message of the given type as the server and pumps it through. With the
    // default side of -1 it reaches both clients.
    void Server(int type, int side = -1) {
        QVStringList m;
        WriteEmptyMsg(m, type);
        link.ServerSend(m, side);
        Pump();
    }
    // Lists, in sending order, the types one side has sent since the last ClearSent. Entries with
    // a negative receiver are left out.
    std::vector<int> SentTypes(int from) {
        std::vector<int> types;
        for (const auto& item : link.Sent())
            if (item.sender == (from == 0 ? "alice" : "bob") && item.to >= 0)
                types.push_back(item.message.GetGmsgType());
        return types;
    }

    // The order of the nicks fixes the indexes used throughout: alice is 0 and bob is 1. The link
    // and the owners are declared before the agents that refer to them, so they are destroyed
    // after them.
    CGameLoopback link{"alice", "bob", "#gc1"};
    qvtest::FakeVictoryAgent owner[2];
    std::unique_ptr<CVictoryAgent> agent[2];
    std::vector<std::string> boxes[2];
    std::vector<std::string> pictures[2];
    int answers[2] = {IDOK, IDOK};
    std::function<void(const std::string&)> duringBox[2];
};

} // namespace

TEST_F(Victory, ResultsOfBothSides) {
    // Each side shows what its own message says; the other's claim changes nothing.
    agent[0]->SendVictory();
    // Checked before Pump: the winner's picture and exit do not wait for the opponent.
    EXPECT_EQ(pictures[0], std::vector<std::string>{"won"});
    EXPECT_EQ(owner[0].Count("Exit"), 1);
    Pump();
    EXPECT_TRUE(pictures[1].empty());
    EXPECT_EQ(owner[1].Count("Exit"), 0);
    agent[1]->SendDefeat();
    Pump();
    EXPECT_EQ(pictures[1], std::vector<std::string>{"lost"});
    EXPECT_EQ(owner[1].Count("Exit"), 1);
    // A second result is ignored.
    agent[0]->SendDraw();
    EXPECT_EQ(pictures[0].size(), 1u);
    EXPECT_TRUE(boxes[0].empty());
    // The late draw shows nothing, yet it replaces the victory as the stored local result.
    EXPECT_EQ(agent[0]->LocalResult(), kGmsgDraw);
}

TEST_F(Victory, BothQuorvelsTakenIsADrawOnBothSides) {
    agent[0]->SendDraw();
    agent[1]->SendDraw();
    // Both draws are sent before either is delivered, so each side also receives the other's after
    // its own; still one box and one exit per side.
    Pump();
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(boxes[s], std::vector<std::string>{"GameDrawn"}) << s;
        EXPECT_EQ(owner[s].Count("Exit"), 1) << s;
        EXPECT_EQ(agent[s]->Flags(), CVictoryAgent::kGameOver | CVictoryAgent::kResultShown);
    }
}

TEST_F(Victory, Concede) {
    agent[1]->SendConcede();
    // The conceding side sees its loss at once, while the winner learns of it from the pumped
    // message.
    EXPECT_EQ(pictures[1], std::vector<std::string>{"lost"});
    Pump();
    EXPECT_EQ(boxes[0], std::vector<std::string>{"GameConcede"});
    EXPECT_EQ(pictures[0], std::vector<std::string>{"won"});
    EXPECT_EQ(owner[0].Count("Exit"), 1);
    EXPECT_EQ(owner[1].Count("Exit"), 1);
}

TEST_F(Victory, DrawOfferRefusedAndAccepted) {
    answers[1] = IDNO;
    agent[0]->SendOfferDraw();
    Pump();
    EXPECT_EQ(boxes[1], std::vector<std::string>{"GameOfferDraw"});
    EXPECT_EQ(SentTypes(1), std::vector<int>{kGmsgDrawRefused});
    EXPECT_EQ(boxes[0], std::vector<std::string>{"GameDeclineDraw"});
    EXPECT_EQ(owner[0].Count("Exit") + owner[1].Count("Exit"), 0); // play goes on

    // Without this the second round's lists would still hold the first offer and its refusal.
    link.ClearSent();
    answers[1] = IDYES;
    agent[0]->SendOfferDraw();
    Pump();
    // The accepting side sends 51 and its 43; the offering side answers 51 with its 43.
    EXPECT_EQ(SentTypes(1), (std::vector<int>{kGmsgDrawAccepted, kGmsgDraw}));
    EXPECT_EQ(SentTypes(0), (std::vector<int>{kGmsgDrawOffer, kGmsgDraw}));
    for (int s = 0; s < 2; ++s) {
        // Boxes from the refused round are still in the list, so just the last one is compared.
        EXPECT_EQ(boxes[s].back(), "GameDrawn") << s;
        EXPECT_EQ(owner[s].Count("Exit"), 1) << s;
    }
}

TEST_F(Victory, GameOverWhileTheDrawQuestionIsOpen) {
    answers[1] = IDYES;
    // The server's game over arrives inside the question's message loop;
    // the window ponders, so it waits in the queue until the box is closed.
    duringBox[1] = [this](const std::string& key) {
        // The hook runs for every box on this side, so other keys must be let through.
        if (key != "GameOfferDraw") return;
        QVStringList over;
        WriteEmptyMsg(over, kGmsgGameOver);
        link.Endpoint(1).ReceiveFrom(XQ::GameServerNick(), over);
        EXPECT_EQ(agent[1]->QueuedCount(), 1u);
    };
    agent[0]->SendOfferDraw();
    Pump();
    // Bob answered yes, but the game over that came in meanwhile wins: neither an acceptance nor a
    // draw is sent.
    EXPECT_TRUE(SentTypes(1).empty());
    EXPECT_TRUE(agent[1]->Flags() & CVictoryAgent::kGameOver);
    EXPECT_EQ(agent[1]->QueuedCount(), 0u);
}

TEST_F(Victory, ServerReports) {
    Server(kGmsgGameOver, 0);
    // A plain game over sets the flag and nothing else; no box is shown and the game is not left.
    EXPECT_EQ(agent[0]->Flags(), CVictoryAgent::kGameOver);
    EXPECT_TRUE(boxes[0].empty());
    EXPECT_EQ(owner[0].Count("Exit"), 0);

    Server(kGmsgOpponentGone, 1);
    EXPECT_EQ(boxes[1], std::vector<std::string>{"GameDisconnect"});
    EXPECT_EQ(agent[1]->Flags(), CVictoryAgent::kGameOver);
    EXPECT_EQ(owner[1].Count("Exit"), 0);
    // Before the game began, the opponent will not come: the box says so
    // and the game is left.
    {
        qvtest::FakeVictoryAgent waiting;
        waiting.begun = false;
        CGameLoopback other("alice", "bob", "#gc2");
        CVictoryAgent early(waiting, &other.Endpoint(0));
        std::vector<std::string> shown;
        early.SetBoxFunction([&](const std::string& key, int, unsigned) {
            shown.push_back(key);
            return IDOK;
        });
        QVStringList gone;
        WriteEmptyMsg(gone, kGmsgOpponentGone);
        other.ServerSend(gone, 0);
        other.Pump();
        EXPECT_EQ(shown, std::vector<std::string>{"GameNotStarted"});
        EXPECT_EQ(waiting.Count("Exit"), 1);
    }

    // Both sides already carry kGameOver from the reports above, and the disagreement still shows
    // its box and leaves the game.
    Server(kGmsgResultsDisagree);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(boxes[s].back(), "GameDisagree");
        EXPECT_EQ(owner[s].Count("Exit"), 1);
    }
    // Results from the server's nick only.
    QVStringList forged;
    WriteEmptyMsg(forged, kGmsgGameOver);
    qvtest::FakeVictoryAgent fresh;
    CGameLoopback other("alice", "bob");
    CVictoryAgent third(fresh, &other.Endpoint(0));
    other.Endpoint(0).ReceiveFrom("bob", forged);
    EXPECT_EQ(third.Flags(), 0);
}

TEST_F(Victory, OpponentLeavingTheChannel) {
    Catcher catcher(link.Endpoint(0), CVictoryAgent::kOpponentLeft);
    agent[0]->OnOpponentLeft();
    ASSERT_EQ(catcher.caught.size(), 1u);
    EXPECT_EQ(catcher.caught[0].first, std::vector<std::string>{"bob*30"});
    EXPECT_EQ(catcher.caught[0].second, 0);

    // Once the game is over, the opponent's leaving is no longer reported, so the count stays at
    // 1.
    Server(kGmsgGameOver, 0);
    agent[0]->OnOpponentLeft();
    EXPECT_EQ(catcher.caught.size(), 1u);
}

TEST_F(Victory, MessagesWaitWhileTheWindowPonders) {
    owner[0].pondering = true;
    agent[1]->SendConcede();
    Pump();
    EXPECT_EQ(agent[0]->QueuedCount(), 1u);
    EXPECT_TRUE(boxes[0].empty());
    owner[0].pondering = false;
    // After pondering ends the test delivers one more message; by then the waiting concession has
    // been handled too, with a single exit.
    Server(kGmsgGameOver, 0);
    EXPECT_EQ(boxes[0], std::vector<std::string>{"GameConcede"});
    EXPECT_EQ(pictures[0], std::vector<std::string>{"won"});
    EXPECT_EQ(owner[0].Count("Exit"), 1);
}

TEST_F(Victory, RankedOverlayAndMissingPicture) {
    agent[0]->SetRanked(true);
    agent[0]->SendVictory();
    EXPECT_EQ(pictures[0], std::vector<std::string>{"won+ranked"});

    SetDirRoot(kDirBitmaps, qvtest::FreshDir("no-bitmaps").string());
    // The list of shown boxes lives outside the fixture, so it is emptied to count just the box
    // from this defeat.
    qvplatform::ClearShownBoxes();
    agent[1]->SendDefeat();
    EXPECT_TRUE(pictures[1].empty());
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u); // the missing picture's squawk
    EXPECT_EQ(owner[1].Count("Exit"), 1);           // the game still ends
}

namespace {
// Builds the server's report. With local false the text names the other player, as in the bob case
// below.
QVStringList AuthErr(bool local, const std::string& card) {
    QVStringList m;
    WriteMsg(m, SAuthErrMsg{local, card});
    return m;
}
} // namespace

TEST(AuthErrAgent, ReportClosesTheProgram) {
    CGameLoopback link("alice", "bob");
    qvtest::FakeAuthErrAgent owner;
    owner.localName = "alice";
    owner.otherName = "bob";
    CAuthErrAgent agent(owner, &link.Endpoint(0));
    int closed = 0;
    // Counts the calls in place of closing the program, which would end the test run.
    agent.SetCloseProgram([&] { ++closed; });
    qvplatform::ClearShownBoxes();
    link.ServerSend(AuthErr(false, "Imp of Fury"), 0);
    link.Pump();
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(
        qvplatform::ShownBoxes()[0].text,
        "Cheating Violation: bob has played an unowned Imp of Fury! This game will now exit.");
    EXPECT_EQ(closed, 1);

    // Only the game server reports this.
    link.Endpoint(0).ReceiveFrom("bob", AuthErr(true, "Orc"));
    EXPECT_EQ(closed, 1);

    // The article before "unowned" varies with the card name: imp and Unicorn give "an", while
    // Troll and an empty name give "a".
    struct Case {
        const char* card;
        const char* text;
    } cases[] = {
        {"imp", "Cheating Violation: alice has played an unowned imp! This game will now exit."},
        {"", "Cheating Violation: alice has played a unowned ! This game will now exit."},
        {"Troll", "Cheating Violation: alice has played a unowned Troll! This game will now exit."},
        {"Unicorn",
         "Cheating Violation: alice has played an unowned Unicorn! This game will now exit."},
    };
    for (const Case& c : cases) EXPECT_EQ(CAuthErrAgent::ViolationText("alice", c.card), c.text);
}

// A draw acceptance is an answer to our own standing offer: without one,
// after the offer was refused, or once the game is decided it ends nothing.
TEST_F(Victory, ADrawAcceptanceWithoutOurOfferEndsNothing) {
    // Sends the acceptance straight from bob's endpoint, past his agent, so it can arrive without
    // any offer having been accepted.
    auto acceptFromBob = [&] {
        QVStringList m;
        WriteEmptyMsg(m, kGmsgDrawAccepted);
        link.Endpoint(1).SendGame(m, XQ::kSendOnly);
        Pump();
    };
    acceptFromBob();
    EXPECT_EQ(agent[0]->Flags(), 0);
    EXPECT_TRUE(boxes[0].empty());
    EXPECT_TRUE(SentTypes(0).empty()) << "no draw sent";

    // Offered and refused: a late acceptance is still refused.
    answers[1] = IDNO;
    agent[0]->SendOfferDraw();
    Pump();
    // Drops alice's offer from the record, so an empty list afterwards proves that she sent no
    // draw.
    link.ClearSent();
    acceptFromBob();
    EXPECT_EQ(agent[0]->Flags(), 0);
    EXPECT_TRUE(SentTypes(0).empty());

    // Offered, then the game decided: the acceptance changes nothing.
    agent[0]->SendOfferDraw();
    link.ClearSent();
    // Sent before any Pump, so the game is decided while the offer is still unanswered. The later
    // acceptance must add no draw after the victory.
    agent[0]->SendVictory();
    acceptFromBob();
    EXPECT_EQ(agent[0]->LocalResult(), kGmsgVictory);
    EXPECT_EQ(SentTypes(0), std::vector<int>{kGmsgVictory});
}
