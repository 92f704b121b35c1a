#pragma once
// The server's side of the chat log-on challenge, over the log-on functions
// that the client shares. The client sends a nonce scrambled with the nonce
// key; the server answers with a session key that carries that nonce,
// scrambled with the challenge key; the client proves it read the key (PONG)
// and sends its password scrambled with the session key (PASS).
#include <string>

namespace qvserver {

struct LogonChallenge {
    std::string nonce;
    std::string sessionKey;
    std::string token; // what follows "PING :"
};

// Reads the NICK line's nonce form and makes a challenge for it. False when
// the form does not carry a nonce (a client of another protocol).
bool MakeLogonChallenge(const std::string& nonceForm, LogonChallenge& out);

// The user name of the USER line's first word ("name@somewhere"), made safe
// for the prefix of relayed lines: characters that would change how the
// prefix reads become '_', and it is cut to 32 characters.
std::string PrefixUserName(const std::string& firstWord);

} // namespace qvserver
