// Any text as the chat lines that bring the peer's reconnection messages
// (992 back, 993 answer, 994 last step, and the rest of 990..995): "G"
// chunks read by the client's dispatcher, put together and handed to the
// run's reconnection agent, which resends what the peer's mark says it
// missed. Three of our own sequenced orders wait in the resend buffer.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "chat/chat_lines.h"
#include "chat/disp_reconn.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "chat/reconn_agent.h"
#include "foundation/string_list.h"
#include "lobby/irc_dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XQ::CIrcDispatcher dispatcher;
    XQ::SetDispatcher(&dispatcher);
    dispatcher.SetNicks("alice", "bob");
    dispatcher.SetGameChannel("#gc1");
    for (int turn = 1; turn <= 3; ++turn) {
        QVStringList orders;
        orders.SetGmsgTypeMultiLine(20);
        orders.AddTail(std::to_string(turn));
        dispatcher.SendGame(orders, XQ::kSendOnly);
    }
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    while (std::getline(lines, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        XQ::CIrcMessage line = XQ::ParseIrcLine(text);
        if (line.Kind() != 2 || !line.IsPrivate()) continue;
        XQ::CIrcPrivMsg message(line, std::string());
        if (message.Ok()) dispatcher.RoutePriv(message);
    }
    XQ::SetDispatcher(nullptr);
    XQ::GetDispReconn().SetWaiting(false);
    return 0;
}
