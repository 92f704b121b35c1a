// Two headless game windows of one network game in one process, joined by
// the game loopback: each ends its turns, the orders cross, both run the
// turn from the posted run message, and the summaries after each commence
// are exchanged and agree.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/tests/test_log.h"
#include "kernel/game_agent.h"
#include "kernel/game_loopback.h"
#include "kernel/game_player.h"
#include "kernel/game_summary.h"
#include "kernel/window/fw_messages.h"
#include "kernel/window/tests/window_fixture.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "testsupport/fake_board_game.h"

namespace qvtest {
namespace {

// One client: a window on a kernel of three players, its game agent on one
// end of the loopback and its summary check.
struct Client {
    Client(bool red, CGameLoopback& link)
        : endpoint(link.Endpoint(red ? 0 : 1)), agent(dlg.OrderFacet(), &endpoint),
          check(kernel, agent) {
        host.playData.gameMode = 1;
        host.playData.red = red;
        host.playData.opponentName = red ? "Bob" : "Ann";
        host.login = red ? "Ann" : "Bob";
        kernel.players = {&redPlayer, &bluePlayer, &neutral};
        kernel.view = red ? 0 : 1;
        kernel.board = board.get();
        kernel.onCast = CastAttachAndExecute; // the board's terrain is cast
        dlg.AttachKernel(&kernel);
        dlg.AttachAgents(&agent, &check);
        dlg.SetEdgeSink([this](bool hasEdge) { kernel.localHasEdge = hasEdge; });
        link.SetContext(red ? 0 : 1, &dlg.Context());
        SGameSentry scope(dlg.Context());
        dlg.Context().CreateSharedRandomizer(777);
        // The same groups at the same canonical squares on both boards.
        for (int x = 3; x < 9; ++x) {
            MakeGroup(redPlayer, x, 5);
            MakeGroup(bluePlayer, x, 6);
        }
    }
    ~Client() {
        SGameSentry scope(dlg.Context());
        dlg.AttachAgents(nullptr, nullptr);
        // The board's spells leave their owners' lists while the players live.
        for (CSquare* square : BoardSquares(board.get()))
            for (const auto& spell : AttachedSpells(square))
                if (!spell->HasEnded()) spell->ExpireNow();
        for (CGamePlayer* p : {&redPlayer, &bluePlayer, &neutral}) {
            p->ClearSpells();
            p->ClearGroups();
        }
        board.reset();
        kernel.board = nullptr;
    }
    void MakeGroup(CGamePlayer& p, int x, int y) {
        CSquare* s = board->SquareAtIfOwned({x, y});
        CGroup* g = CGroup::ConstructForPlayer(&p, s);
        if (s) s->SetGroup(g);
        g->AddCreature(
            new CWarrior(&p, nullptr, QVCreature::kSwordsman, StatBlock{2, 0, 4, 0, 1, 0, 1}), -1);
    }

    TestHost host;
    FakeKernel kernel;
    std::unique_ptr<CSquareArray> board = std::make_unique<CSquareArray>();
    CGroupStore store;
    CGamePlayer redPlayer{0, &store}, bluePlayer{1, &store}, neutral{2, &store};
    CMageDlg dlg{host};
    CGameLoopback::CEndpoint& endpoint;
    CGameAgent agent;
    CSummaryCheck check;
};

class NetworkGame : public ::testing::Test {
protected:
    // Delivers messages and runs posted events until both are quiet.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            link.Pump();
            DrainEvents();
            if (link.IsIdle()) break;
        }
    }

    CGameLoopback link{"Ann", "Bob"};
    Client red{true, link};
    Client blue{false, link};
};

TEST_F(NetworkGame, ThirtyTurnsStayInStep) {
    LogCapture log(5);
    // Both windows are launched; once the handshake is done the chat agent
    // starts the game with the seed of the blue init.
    for (Client* c : {&red, &blue}) PostFWMessage(&c->dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    for (Client* c : {&red, &blue}) {
        ASSERT_FALSE(c->dlg.Flags().IsExiting());
        c->dlg.ChatFacet().StartGame(777);
    }
    Settle();
    for (Client* c : {&red, &blue}) {
        EXPECT_EQ(c->agent.GetTurn(), 1);
        EXPECT_TRUE(c->dlg.IsEndTurnEnabled());
        EXPECT_EQ(c->kernel.localHasEdge, c == &red); // the red player starts
    }
    for (int turn = 1; turn <= 30; ++turn) {
        // One side ends its turn before the other; nothing runs until both did.
        red.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
        Settle();
        EXPECT_EQ(red.agent.GetTurn(), turn);
        blue.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
        Settle();
        for (Client* c : {&red, &blue}) {
            ASSERT_EQ(c->agent.GetTurn(), turn + 1) << "turn " << turn;
            EXPECT_FALSE(c->dlg.Flags().IsExecuting());
            EXPECT_TRUE(c->dlg.Flags().IsSummaryCompared()) << "turn " << turn;
            EXPECT_TRUE(c->dlg.IsEndTurnEnabled());
        }
        ASSERT_FALSE(red.agent.IsStopped());
        ASSERT_FALSE(blue.agent.IsStopped());
        EXPECT_EQ(red.agent.LocalSummary(), blue.agent.LocalSummary()) << "turn " << turn;
    }
    std::string text = log.Text();
    EXPECT_EQ(text.find("Checksum Error"), std::string::npos);
    EXPECT_NE(text.find(":kernel COMMENCE :31"), std::string::npos);
    EXPECT_NE(text.find(":kernel ORDERS"), std::string::npos);

    // One side leaves: both windows return to the view the mode names.
    for (Client* c : {&red, &blue}) c->dlg.OnCommand(CMageDlg::MAGE_EXIT);
    Settle();
    for (Client* c : {&red, &blue}) {
        EXPECT_EQ(c->host.leaveCount, 1);
        EXPECT_EQ(c->host.nextView, kViewLobby);
    }
}

} // namespace
} // namespace qvtest
