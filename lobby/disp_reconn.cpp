/*
 * Builds the reconnection notices and passes them to the current dispatcher, either delivered
 * locally under the game server's nick or sent to the game channel without a local copy.
 */
#include "lobby/disp_reconn.h"

#include <cstdlib>

#include "chat/game_dispatch.h"
#include "chat/lobby_parsers.h"
#include "foundation/word_map.h"

namespace XQ {

namespace {
void DeliverFromServer(int type) {
    GetDispatcher().DeliverAs(GameServerNick(), QVStringList(type));
}
} // namespace

void Notify990(const std::string& name, int seconds) {
    GetDispatcher().DeliverAs(GameServerNick(), Make990(name, seconds));
}

void Notify991() {
    DeliverFromServer(991);
}

void Notify995() {
    DeliverFromServer(995);
}

// While waiting is set, CIrcDispatcher::SendGameTo only buffers chunks of sequenced types; its
// ResendFrom clears the flag.
void Send992() {
    GetDispatcher().SendGame(QVStringList(992), kSendOnly);
    GetDispReconn().SetWaiting(true);
}

void Send993() {
    GetDispatcher().SendGame(QVStringList(993), kSendOnly);
}

void Send994() {
    GetDispatcher().SendGame(QVStringList(994), kSendOnly);
}

// The first '*' splits the text, so a tail of "*45" gives 45 seconds, and a tail without digits
// gives 0. On false, name and seconds are left untouched.
bool Read990(const QVStringList& message, std::string& name, int& seconds) {
    if (message.GetGmsgType() != 990 || message.IsEmpty()) return false;
    const std::string& line = message.GetAt(0);
    std::size_t star = line.find('*');
    if (star == std::string::npos) return false;
    name = GetPlusSpaceCodec().ApplyReverse(line.substr(0, star));
    seconds = std::atoi(line.c_str() + star + 1);
    return true;
}

} // namespace XQ
