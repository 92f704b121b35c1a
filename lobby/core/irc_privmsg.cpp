/*
 * Converts between a raw chat line and its target, urgent mark, keyword and arguments. A received
 * line passes through the second constructor, which strips the urgent words, unscrambles a GMSG
 * body and only then splits off the keyword. An outgoing message is built from parts by the first
 * constructor and turned into a line by Compose, which chooses GMSG or PRIVMSG.
 */
#include "lobby/core/irc_privmsg.h"

#include "foundation/logstream.h"
#include "foundation/scrambler.h"

namespace XQ {

namespace {
constexpr const char* kBodyDelims = "_ ";
}

bool ScrambleBody(std::string& body, const std::string& sessionKey) {
    if (sessionKey.empty()) return false;
    return enc_string(body, sessionKey, kSessionKeySelector);
}

bool UnscrambleBody(std::string& body, const std::string& sessionKey) {
    if (sessionKey.empty()) return false;
    return dec_string(body, sessionKey, kSessionKeySelector);
}

CIrcPrivMsg::CIrcPrivMsg(std::string target, std::string urgentMark, std::string keyword,
                         std::string arguments, bool scramble)
    : m_privTarget(std::move(target)), m_urgentMark(std::move(urgentMark)),
      m_keyword(std::move(keyword)), m_arguments(std::move(arguments)), m_scramble(scramble) {
    m_body = m_keyword + "_" + m_arguments;
}

CIrcPrivMsg::CIrcPrivMsg(const CIrcMessage& line, const std::string& sessionKey)
    : CIrcMessage(line) {
    m_privTarget = line.Target();
    // The body is what follows the urgent words and their one space each, so
    // a scrambled body that begins with a space keeps it.
    m_body = line.Trailing();
    if (line.IsUrgent()) {
        m_body = line.RawTrailing();
        std::size_t at = 0;
        // With "URGENT URGENT G_x", at moves from 0 to 7 to 14, and the erase leaves "G_x". A mark
        // with no space after it moves at to the end, which ends the loop and empties the body.
        while (m_body.compare(at, 6, "URGENT") == 0) {
            std::size_t end = m_body.find(' ', at);
            at = end == std::string::npos ? m_body.size() : end + 1;
        }
        m_body.erase(0, at);
    }
    // Line ends and tabs go before unscrambling, but trailing spaces stay because they may belong
    // to a scrambled body.
    while (!m_body.empty() &&
           (m_body.back() == '\r' || m_body.back() == '\n' || m_body.back() == '\t'))
        m_body.pop_back();
    if (line.IsUrgent()) m_urgentMark = "URGENT";
    if (SameCommand(line.Command(), "GMSG")) {
        m_scramble = true;
        if (!UnscrambleBody(m_body, sessionKey)) {
            // The keyword and arguments stay empty here, so a caller must test Ok() before
            // routing.
            m_ok = false;
            Log(2) << "GMSG from " << line.SourceName() << " does not unscramble; dropped"
                   << std::endl;
            m_body.clear();
            return;
        }
    }
    m_keyword = WordOf(m_body, 0, kBodyDelims);
    m_arguments = RestOf(m_body, 1, kBodyDelims);
}

std::string CIrcPrivMsg::Compose(const std::string& sessionKey) const {
    std::string body = m_body;
    bool scrambled = false;
    if (m_scramble && !sessionKey.empty()) {
        scrambled = ScrambleBody(body, sessionKey);
        if (!scrambled)
            Log(4) << "GMSG body to " << m_privTarget << " cannot be scrambled; sent in clear"
                   << std::endl;
    }
    // The command tells the receiver whether to unscramble, so it follows what was really done to
    // the body. The urgent mark stays outside the scrambled part, where the receiver strips it
    // first.
    std::string line = scrambled ? "GMSG " : "PRIVMSG ";
    line += m_privTarget + " :";
    if (!m_urgentMark.empty()) line += m_urgentMark + " ";
    return line + body;
}

} // namespace XQ
