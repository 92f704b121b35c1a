#pragma once
// One client of a network game over the real chat server: a headless game
// window whose agents talk through the chat-server dispatcher, logged on
// with a real account. The dispatcher is process-wide, so each client runs
// in a process of its own: the red one in the test, the blue one in the
// peer program (kernel_window_peer). Both play the same scripted turns and
// write down what they saw after each turn, so that the test can compare
// the two sides.
#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/server_host_pool.h"
#include "foundation/randomizer.h"
#include "gamewindow/tests/network_fixture.h"
#include "kernel/agents/game_messages.h"
#include "lobby/irc_dispatcher.h"
#include "platform/event_pump.h"

namespace qvtest {

// What the test tells the peer program.
inline constexpr const char* kPeerServerVar = "QV_PEER_SERVER";   // "127.0.0.1:<port>"
inline constexpr const char* kPeerChannelVar = "QV_PEER_CHANNEL"; // the game channel
inline constexpr const char* kPeerReportVar = "QV_PEER_REPORT";   // file the peer writes
// "cut": after the first turn the peer waits for its connection to be cut,
// logs on again and plays on.
inline constexpr const char* kPeerScenarioVar = "QV_PEER_SCENARIO";
inline constexpr int kServerGameTurns = 3;
inline constexpr std::uint32_t kServerGameSeed = 4242;

// The two programs are different binaries with different test cards
// registered, so the card-data checksums of the inits come from here.
inline int ServerGameChecksum() {
    return 7717;
}

inline bool WaitPumping(const std::function<bool()>& until, int ms = 30000) {
    return qvplatform::WaitPumpingMs(ms, until);
}

// What one side saw after a turn: the turn reached, the summary
// comparisons finished and reported as out of sync, the shared draws, and
// a digest of the game that reads alike on both sides (each player's
// groups, living creatures and hit points, the spells cast and battles
// fought).
struct STurnSeen {
    int turn = 0;
    int compared = 0;
    int reported = 0;
    int draws = 0;
    std::string digest;
    std::string Line() const {
        return "TURN " + std::to_string(turn) + " COMPARED " + std::to_string(compared) +
               " REPORTED " + std::to_string(reported) + " DRAWS " + std::to_string(draws) +
               " GAME " + digest;
    }
};

class ServerGameClient {
public:
    ServerGameClient(bool red, const std::string& server, const std::string& channel,
                     std::unique_ptr<IMageScreen> screen = nullptr)
        : m_address(server, 0), client(red, dispatcher, channel, std::move(screen)) {
        m_oldChecksum = SetChecksumSource(&ServerGameChecksum);
        XQ::SetDispatcher(&dispatcher);
        client.host.password = red ? "Ann-pw1" : "Bob-pw1";
        client.host.onOpenChatLink = [this] { return OpenLink(); };
        // One game in this process: the chat connection's deliveries run
        // in its scope, as the window's own events do.
        m_scope.emplace(client.dlg.Context());
    }
    ~ServerGameClient() {
        dispatcher.Close();
        XQ::SetDispatcher(nullptr);
        SetChecksumSource(m_oldChecksum);
    }

    // The window's chat link: log on, and take the opponent's game
    // messages from the opponent's nick only.
    bool OpenLink() {
        if (!dispatcher.IsOnline()) {
            XQ::SIrcAccount account{client.host.login, client.host.login, client.host.password,
                                    "scripted"};
            if (dispatcher.Open(m_address, account) != 0) return false;
        }
        dispatcher.SetNicks(client.host.login, client.host.playData.opponentName);
        return dispatcher.IsOnline();
    }

    // Message 1529 launches the window; only the launch runs here, so the
    // handshake's lines wait until the seed and the box answers are set.
    bool Launch() {
        PostFWMessage(&client.dlg, WM_FW_LAUNCH_GAME);
        QCoreApplication::sendPostedEvents(&client.dlg);
        if (client.dlg.Flags().IsExiting() || !dispatcher.InGameChannel()) return false;
        client.Launched(kServerGameSeed);
        return true;
    }

    // The game runs: turn 1 is open and the start's summaries compared.
    bool Started() {
        return client.dlg.GameAgent() && client.Agent().GetTurn() == 1 &&
               client.dlg.IsEndTurnEnabled() && !client.dlg.Flags().IsExecuting() &&
               client.Check().Finished() >= 1;
    }

    // One turn of scripted orders; waits for the turn to run and the next
    // turn's summaries to be compared.
    bool PlayTurn(int turn) {
        if (!WaitPumping([&] {
                return client.Agent().GetTurn() == turn && client.dlg.IsEndTurnEnabled() &&
                       !client.dlg.Flags().IsExecuting();
            }))
            return false;
        client.Order(turn);
        client.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
        if (!WaitPumping([&] {
                return client.Agent().GetTurn() == turn + 1 && client.Check().Finished() > turn &&
                       !client.dlg.Flags().IsExecuting();
            }))
            return false;
        SGameSentry scope(client.dlg.Context());
        STurnSeen seen;
        seen.turn = client.Agent().GetTurn();
        seen.compared = client.Check().Finished();
        seen.reported = client.Check().Reported();
        seen.draws = client.dlg.Context().SharedRandomizer()->GetDrawCount();
        std::ostringstream digest;
        for (int i = 0; i < 2; ++i) {
            auto* player = static_cast<CGamePlayer*>(client.kernel.Player(i));
            int creatures = 0, hitPoints = 0;
            for (CGroup* g : player->GetGroups())
                for (QVCreature* c = g->GetFirstCreature(); c; c = c->GetNext())
                    if (c->GetStoredHitPoints() > 0)
                        ++creatures, hitPoints += c->GetStoredHitPoints();
            digest << player->GetName() << ":" << player->GetGroups().size() << "/" << creatures
                   << "/" << hitPoints << " ";
        }
        digest << "casts " << client.WoundCasts() << " battles " << client.Battles();
        seen.digest = digest.str();
        turns.push_back(seen);
        return true;
    }

    XQ::CIrcDispatcher dispatcher;

private:
    XQ::ServerAddress m_address;

public:
    GameClient client;
    std::vector<STurnSeen> turns;

private:
    ChecksumSource m_oldChecksum = nullptr;
    std::optional<SGameSentry> m_scope;
};

} // namespace qvtest
