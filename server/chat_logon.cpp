/*
 * Builds the server's half of the log-on challenge from a client's nonce and cleans the user name
 * that later goes into relayed prefixes.
 */
#include "server/chat_logon.h"

#include "chat/irc_logon.h"

namespace qvserver {

bool MakeLogonChallenge(const std::string& nonceForm, LogonChallenge& out) {
    LogonChallenge c;
    if (!XQ::ReadNickNonce(nonceForm, c.nonce)) return false;
    if (!XQ::MakeChallenge(c.nonce, c.sessionKey, c.token)) return false;
    // Moved over last, so a failed step leaves the caller's struct untouched.
    out = std::move(c);
    return true;
}

std::string PrefixUserName(const std::string& firstWord) {
    std::string name = firstWord.substr(0, firstWord.find('@'));
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '!' || c == '@' || c == ':' || c == '#' || c == ',')
            c = '_';
    }
    if (name.size() > 32) name.resize(32);
    return name;
}

} // namespace qvserver
