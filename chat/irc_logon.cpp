/*
 * Builds and checks the scrambled payloads of the chat log-on handshake for both ends. SetAccount
 * makes the nonce that NickLine sends; CheckChallenge unscrambles the answered token into the
 * session key and compares the nonce inside it, and until that succeeds PongLine and PassLine
 * yield nothing. At the other end ReadNickNonce, MakeChallenge, CheckPongPayload and
 * ReadPassPayload run in that order, the last two needing the session key from MakeChallenge.
 * Scrambler calls change their argument in place, so the code works on copies.
 */
#include "chat/irc_logon.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "chat/irc_privmsg.h"
#include "foundation/scrambler.h"
#include "foundation/scrambler_tables.h"
#include "foundation/word_map.h"

namespace XQ {

namespace {

// Keeps a field of the USER line one word, since ReadUserParameters counts words: "Linux 6.1"
// becomes "Linux_6.1", and an empty field becomes "-".
std::string OneWord(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= ' ') c = '_';
    return text.empty() ? std::string("-") : text;
}

std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
    return buf;
}

} // namespace

// Runs the same hconfound step as PassLine, on a copy, so both accept the same passwords.
bool CanCarryPassword(const std::string& password) {
    std::string probe = password;
    return hconfound(probe);
}

bool ReadNickNonce(const std::string& nonceForm, std::string& nonce) {
    std::string text = nonceForm;
    // Undoes the steps of SetAccount in reverse: the nonce was confounded first and encrypted
    // second.
    if (!dec_string(text, {}, scrambler::kNonceKeySelector) || !unconfound(text)) return false;
    if (text.size() != static_cast<std::size_t>(kNonceLength)) return false;
    nonce = text;
    return true;
}

bool MakeChallenge(const std::string& nonce, std::string& sessionKey, std::string& token) {
    std::string key = nonce;
    if (!hconfound(key)) return false;
    // The random filler goes behind the confounded nonce. CheckChallenge unconfounds the whole key
    // and expects the bare nonce back.
    key += FillRandomAlphabet(kSessionKeyLength - static_cast<int>(key.size()));
    std::string t = key;
    if (!enc_string(t, {}, scrambler::kChallengeKeySelector)) return false;
    sessionKey = key;
    token = t;
    return true;
}

bool CheckPongPayload(const std::string& payload, const std::string& sessionKey) {
    std::string text = payload;
    // Without the test for an empty key, a payload that unscrambles to nothing would match a
    // session that has no key yet.
    return !sessionKey.empty() && dec_string(text, {}, scrambler::kNonceKeySelector) &&
           text == sessionKey;
}

bool ReadPassPayload(const std::string& payload, const std::string& sessionKey,
                     std::string& password) {
    std::string text = payload;
    // PassLine confounds and then scrambles with the session key, so the key comes off first here.
    if (text.empty() || !UnscrambleBody(text, sessionKey) || !unconfound(text)) return false;
    password = text;
    return true;
}

bool ReadUserParameters(const std::string& text, SMachineFacts& facts) {
    std::istringstream in(text);
    std::string word, serial;
    if (!(in >> word >> serial)) return false;
    std::size_t open = word.find('(');
    std::size_t close = word.find(')', open == std::string::npos ? 0 : open);
    // In "1747(Linux-6.1.0)1920x1080" open is 4 and close is 16. An open of 0 would leave no
    // digits for stoul, which throws on empty text.
    if (open == std::string::npos || close == std::string::npos || open == 0) return false;
    for (std::size_t i = 0; i < open; ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    // Eight hex digits are the most that fit 32 bits, so the conversion below cannot overflow.
    if (serial.size() > 8 ||
        serial.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // Only the first nine digits count; 999999999 still fits 32 bits. The facts are written after
    // every check has passed, and hostName is left alone.
    facts.fileVersion =
        static_cast<std::uint32_t>(std::stoul(word.substr(0, std::min<std::size_t>(open, 9))));
    facts.osVersion = word.substr(open + 1, close - open - 1);
    facts.screen = word.substr(close + 1);
    facts.volumeSerial = static_cast<std::uint32_t>(std::stoul(serial, nullptr, 16));
    return true;
}

// --- CIrcLogon

CIrcLogon::CIrcLogon() = default;

void CIrcLogon::Reset() {
    *this = CIrcLogon();
    // A fresh object holds one blank as its tag line; after a reset it is empty instead.
    m_tagLine.clear();
}

void CIrcLogon::SetAccount(const SIrcAccount& account, const SMachineFacts& machine) {
    m_login = account.login;
    m_password = account.password;
    m_userName = account.userName;
    for (char& c : m_userName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SetTagLine(account.tagLine);
    m_machine = machine;
    // A new nonce makes any earlier token worthless, so the token, key and proof are dropped
    // below.
    m_nonce = FillRandomAlphabet(kNonceLength);
    m_nonceForm = m_nonce;
    hconfound(m_nonceForm);
    enc_string(m_nonceForm, {}, scrambler::kNonceKeySelector);
    m_token.clear();
    m_sessionKey.clear();
    m_proven = false;
    m_echoMarker = -1;
}

void CIrcLogon::SetTagLine(const std::string& text) {
    m_tagLine = text.empty() ? std::string(" ") : text;
}

std::string CIrcLogon::AccountProblem() const {
    bool loginOk = !m_login.empty() && m_login.size() <= 64;
    // NickLine puts " :" behind the login to open the payload, so a blank or colon within it would
    // confuse the reader.
    for (char c : m_login)
        if (static_cast<unsigned char>(c) <= ' ' || c == ':' || c == 127) loginOk = false;
    if (!loginOk) return "The login name must be one word without spaces or control characters.";
    if (!CanCarryPassword(m_password))
        return "The password cannot be sent to the chat server: it must be at most 14 printable "
               "characters without spaces.";
    return {};
}

std::string CIrcLogon::NickLine() const {
    return "NICK " + m_login + " :" + m_nonceForm;
}

bool CIrcLogon::CheckChallenge(const std::string& token) {
    m_token = token;
    m_sessionKey = token;
    m_proven = false;
    m_echoMarker = -1;
    // The token stays stored even when it fails, so HasToken still answers true; only the key is
    // cleared.
    if (!dec_string(m_sessionKey, {}, scrambler::kChallengeKeySelector)) m_sessionKey.clear();
    if (m_token.empty() || m_sessionKey.empty()) return false;
    std::string carried = m_sessionKey;
    // On a mismatch the session key stays readable, but m_proven remains false and blocks PONG and
    // PASS.
    if (!unconfound(carried) || carried != m_nonce || m_nonce.empty()) return false;
    m_proven = true;
    std::size_t at = m_sessionKey.find(scrambler::kEchoMarkerChar, scrambler::kEchoMarkerStart);
    m_echoMarker = at == std::string::npos ? -1 : static_cast<int>(at);
    return true;
}

std::string CIrcLogon::PongLine() const {
    if (!m_proven) return {};
    std::string payload = m_sessionKey;
    if (!enc_string(payload, {}, scrambler::kNonceKeySelector)) return {};
    return "PONG :" + payload;
}

std::string CIrcLogon::PassLine() const {
    if (!m_proven) return {};
    std::string payload = m_password;
    if (!hconfound(payload) || !ScrambleBody(payload, m_sessionKey)) return {};
    return "PASS :" + payload;
}

std::string CIrcLogon::UserLine() const {
    return "USER " + OneWord(m_userName) + "@somewhere " + std::to_string(m_machine.fileVersion) +
           "(" + OneWord(m_machine.osVersion) + ")" + OneWord(m_machine.screen) + " " +
           Hex(m_machine.volumeSerial) + " :" + GetUnderscoreSpaceCodec().Apply(m_tagLine);
}

int CIrcLogon::Overhead() const {
    return static_cast<int>(m_machine.hostName.size() + m_userName.size()) + 68;
}

bool CIrcLogon::ReadNickPayload(const std::string& text) {
    // The form is kept even when it is refused, while m_nonce then keeps its earlier value.
    m_nonceForm = text;
    std::string nonce;
    if (!ReadNickNonce(text, nonce)) return false;
    m_nonce = nonce;
    return true;
}

bool CIrcLogon::CheckPongPayload(const std::string& text) const {
    return XQ::CheckPongPayload(text, m_sessionKey);
}

} // namespace XQ
