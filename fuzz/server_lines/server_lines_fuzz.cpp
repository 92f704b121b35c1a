// Any text as the lines a client sends to the chat server, read as the
// server reads them: each line taken apart, the log-on payloads of NICK,
// PONG, PASS and USER read with the session key of the last good NICK, and
// the chunk header of every game message. A taken-apart line holds no
// control character, the relayed user name cannot change how a prefix
// reads, and what the log shows of a line is printable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "chat/gmsg_framing.h"
#include "chat/irc_logon.h"
#include "server/chat_line.h"
#include "server/chat_logon.h"
#include "server/game_party.h"

namespace {

bool Plain(const std::string& text, bool blanks) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f || (!blanks && c == ' ')) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qvserver;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string raw;
    std::string sessionKey;
    while (std::getline(lines, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        IsPassLine(raw);
        if (!Plain(LogExcerpt(raw), true)) std::abort();
        ChatLine line;
        if (ParseChatLine(raw, line) != LineFault::kNone) continue;
        if (line.command.empty() || FoldCase(line.command) != line.command) std::abort();
        for (const std::string& p : line.params)
            if (p.empty() || !Plain(p, false)) std::abort();
        if (!Plain(line.trailing, true)) std::abort();
        const std::string& last = line.Arg(line.Count() ? line.Count() - 1 : 0);
        if (line.command == "NICK") {
            LogonChallenge challenge;
            if (MakeLogonChallenge(line.Arg(1), challenge)) sessionKey = challenge.sessionKey;
        } else if (line.command == "PONG") {
            XQ::CheckPongPayload(last, sessionKey);
        } else if (line.command == "PASS") {
            std::string password;
            XQ::ReadPassPayload(last, sessionKey, password);
        } else if (line.command == "USER") {
            const std::string name = PrefixUserName(line.Arg(0));
            if (name.size() > 32 || name.find_first_of(" !@:#,") != std::string::npos ||
                !Plain(name, false))
                std::abort();
        } else if (line.command == "PRIVMSG" || line.command == "GMSG") {
            XQ::SGmsgHeader header;
            ReadChunkHeader(last, header);
        }
    }
    return 0;
}
