#pragma once
// The chat log-on handshake. The client announces itself with a scrambled
// nonce (NICK), the server answers with a token that only a holder of both
// fixed keys can build (PING), the client checks it and answers with the
// token re-scrambled (PONG), its password scrambled with the token (PASS) and
// a USER line describing the machine. The token, unscrambled, is the session
// key of the connection. CIrcLogon is the client's half; the free functions
// below are what the server (and the log viewer) check and build.
//
// Payloads (nonce form, token, PONG and PASS payloads) are scrambler text
// and may hold spaces: a reader takes everything after the line's first
// " :" (for PING, after "PING :") as it stands, without trimming.
#include <cstdint>
#include <string>

namespace XQ {

// The account record the log-on view and the lobby give.
struct SIrcAccount {
    std::string login;
    std::string userName;
    std::string password;
    std::string tagLine;
};

// What the USER line tells about the machine.
struct SMachineFacts {
    std::string hostName;
    std::string osVersion; // "Linux-" + kernel release
    std::string screen;    // width "x" height
    std::uint32_t volumeSerial = 0;
    std::uint32_t fileVersion = 0;
};

inline constexpr int kNonceLength = 11;
inline constexpr int kSessionKeyLength = 96;

class CIrcLogon {
public:
    CIrcLogon();

    // Takes the account and the machine facts and makes a new nonce. The
    // user name goes to lower case; an empty tag line becomes one space.
    void SetAccount(const SIrcAccount& account, const SMachineFacts& machine);
    void SetTagLine(const std::string& text);

    // Empty when the account can be sent; otherwise the reason, for the user
    // (it never holds the password): a login that is not one word of
    // printable characters, a password the scrambler cannot carry.
    std::string AccountProblem() const;

    std::string NickLine() const;
    // Stores the token and its session key; whether the token proves the
    // nonce. An empty token never does.
    bool CheckChallenge(const std::string& token);
    // Empty when the line cannot be built (no proven token).
    std::string PongLine() const;
    std::string PassLine() const;
    std::string UserLine() const;

    const std::string& SessionKey() const { return m_sessionKey; }
    const std::string& Login() const { return m_login; }
    const std::string& UserName() const { return m_userName; }
    const std::string& HostName() const { return m_machine.hostName; }
    const std::string& NonceForm() const { return m_nonceForm; }
    // The nonce the NICK line carries (as read back by ReadNickPayload).
    const std::string& Nonce() const { return m_nonce; }
    const std::string& Token() const { return m_token; }
    // Where the echo marker sits in the session key (-1 when absent).
    int EchoMarkerPosition() const { return m_echoMarker; }
    // The allowance for the prefix the server puts before relayed lines.
    int Overhead() const;

    // The log viewer's re-check of a logged handshake.
    void Reset();
    void ClearToken() { m_token.clear(), m_sessionKey.clear(); }
    bool HasToken() const { return !m_token.empty(); }
    bool ReadNickPayload(const std::string& text);
    bool CheckPongPayload(const std::string& text) const;

private:
    std::string m_login;
    std::string m_password;
    std::string m_userName;
    std::string m_tagLine = " ";
    SMachineFacts m_machine;
    std::string m_nonce;
    std::string m_nonceForm;
    std::string m_sessionKey;
    std::string m_token;
    bool m_proven = false;
    int m_echoMarker = -1;
};

// --- the server's half, and checks both sides use ----------------------

// Whether the password can travel: at most 14 printable 7-bit characters,
// no blanks.
bool CanCarryPassword(const std::string& password);
// The nonce a NICK line's payload carries; false unless it has 11
// characters.
bool ReadNickNonce(const std::string& nonceForm, std::string& nonce);
// A fresh session key whose confounded content is the nonce, and the token
// (the key scrambled with the challenge key) to send as "PING :" + token.
bool MakeChallenge(const std::string& nonce, std::string& sessionKey, std::string& token);
// The PONG payload must be the session key scrambled with the nonce key.
bool CheckPongPayload(const std::string& payload, const std::string& sessionKey);
// The password a PASS payload carries; false when it does not unscramble.
bool ReadPassPayload(const std::string& payload, const std::string& sessionKey,
                     std::string& password);
// The USER line's parameters after the user word, e.g.
// "1747(Linux-6.1.0)1920x1080 1a2b": file version, OS version, screen,
// volume serial. False when the form does not match.
bool ReadUserParameters(const std::string& text, SMachineFacts& facts);

} // namespace XQ
