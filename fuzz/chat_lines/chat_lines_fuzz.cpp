// Any text as the chat server's lines to a game window's chat agent, routed
// as the dispatcher routes them: each line read in the chat dialect; "G"
// private messages put together per sender into game messages, which pass
// the sender check before they reach the agent; every other line goes to
// the agent's handlers of numerics and commands. The first byte picks our
// side (red or blue). Whatever the lines say, our own colour's player is
// only ever our own, and a line that asks for the chat sound is the
// opponent's, under its name (or an action of it) and colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "chat/gmsg_framing.h"
#include "chat/irc_privmsg.h"
#include "foundation/string_list.h"
#include "foundation/text_helpers.h"
#include "interfaces/agent_facets.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "platform/message_box.h"

namespace {

const char* const kNick[2] = {"alice", "bob"};
const char* const kChannel = "#gc1";
const char* const kSessionKey = "4711";

class Owner : public IChatAgent {
public:
    explicit Owner(int side) : m_side(side) {}

    void ShowChatLine(const std::string& sender, const std::string&, int flags) override {
        if (flags & kChatSound) {
            const int theirs = 1 - m_side;
            // An emote makes the speaker an action of the name.
            if (sender.rfind(kNick[theirs], 0) != 0 || (flags & 3) != theirs + 1) std::abort();
        }
    }
    void SetPlayer(int colour, const std::string& name, int house) override {
        if (colour == m_side && (name != kNick[m_side] || house != LocalHouse())) std::abort();
    }
    void ClearChatInput() override {}
    bool IsLocalRed() override { return m_side == 0; }
    bool IsDeckEmpty() override { return false; }
    int LocalHouse() override { return m_side == 0 ? 3 : 7; }
    std::string LoginName() override { return kNick[m_side]; }
    std::string OpponentName() override { return kNick[1 - m_side]; }
    void SetTimer(int, int, FWTimerProc) override {}
    bool KillTimer(int) override { return true; }
    std::string PlayDataText() override { return "(null)"; }
    void StartGame(std::uint32_t) override {}
    void Exit() override {}
    int Rights() override { return 0; }
    bool AddCardsToDeck(const std::string&, int) override { return false; }
    void OnOpponentLeft() override {}
    void SetGameCardSets(int) override {}

private:
    int m_side;
};

int FixedChecksum() {
    return 4242;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetChecksumSource(&FixedChecksum);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int side = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    CGameLoopback games{kNick[0], kNick[1], kChannel};
    CChatLoopback chat{games};
    // What the agent sends goes nowhere.
    games.SetTap([](CGameLoopback::SInFlight&) { return false; });
    chat.SetTap([](int, std::string&) { return false; });
    Owner owner(side);
    CMageChatAgent agent(owner, &games.Endpoint(side));
    agent.SetClock([] { return std::int64_t{12345}; });
    agent.SetCardSetSource([] { return 0; });
    agent.SetCloseProgram([] {});
    agent.PrepareScry(kNick[side], "deck");
    if (side == 0) agent.PrepareRedInit(kNick[side], owner.LocalHouse());
    agent.JoinGameChannel(kChannel);

    XQ::CGmsgManager assembly;
    CGameLoopback::CEndpoint& dispatcher = games.Endpoint(side);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        XQ::CIrcMessage message = XQ::ParseIrcLine(line);
        // The chat server relays no one else's line under our own nick.
        if (message.Kind() == 2 && EqualsNoCase(message.Nick(), kNick[side])) continue;
        const bool priv = message.Kind() == 2 && (XQ::SameCommand(message.Command(), "PRIVMSG") ||
                                                  XQ::SameCommand(message.Command(), "GMSG"));
        if (!priv) {
            chat.Endpoint(side).RouteLine(message);
            continue;
        }
        XQ::CIrcPrivMsg record(message, kSessionKey);
        if (!record.Ok() || record.Keyword() != "G") continue;
        const std::string nick = record.Nick();
        if (!assembly.AddChunk(nick, record.Body())) continue;
        while (assembly.MessageCount(nick) > 0 && assembly.Front(nick).IsReady())
            assembly.Deliver(nick, 0, [&](const QVStringList& m, int) {
                dispatcher.ReceiveFrom(nick, m);
            });
    }
    qvplatform::ClearShownBoxes();
    return 0;
}
