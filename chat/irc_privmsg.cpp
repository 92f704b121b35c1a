/*
 * Builds and reads the PRIVMSG and GMSG lines of the chat. One constructor takes the parts of a
 * line to send, and Compose turns them into text, scrambling a copy of the body when asked. The
 * other takes a received line apart: PrivateBody strips the urgent words, a GMSG body is
 * unscrambled, and then keyword and arguments are split off. The trailing-blanks test keeps its
 * state in two process-wide variables, which Compose consults through ApplyTrailingBlanksTest just
 * before it scrambles.
 */
#include "chat/irc_privmsg.h"

#include "foundation/logstream.h"
#include "foundation/scrambler.h"

#include <cstdio>
#include <string_view>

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

std::string PrivateBody(const CIrcMessage& line) {
    std::string body = line.Trailing();
    if (line.IsUrgent()) {
        body = line.RawTrailing();
        std::size_t at = 0;
        // Takes off one urgent word and one following space per turn, so a second space stays as
        // part of the body. When the word ends the text, at becomes body.size(), which substr
        // still accepts and answers with an empty word.
        for (;;) {
            std::size_t end = body.find(' ', at);
            std::string word = body.substr(at, end == std::string::npos ? end : end - at);
            if (!IsUrgentWord(word)) break;
            at = end == std::string::npos ? body.size() : end + 1;
        }
        body.erase(0, at);
    }
    // Spaces are left alone here, since a scrambled body may rightly end in them; cutting them
    // would change what gets unscrambled.
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == '\t'))
        body.pop_back();
    return body;
}

CIrcPrivMsg::CIrcPrivMsg(std::string target, std::string urgentMark, std::string keyword,
                         std::string arguments, bool scramble)
    : m_privTarget(std::move(target)), m_urgentMark(std::move(urgentMark)),
      m_keyword(std::move(keyword)), m_arguments(std::move(arguments)), m_scramble(scramble) {
    // Reads the members, because the parameters have been moved from by now. The "_" is there even
    // without arguments: keyword "go" gives "go_".
    m_body = m_keyword + "_" + m_arguments;
}

CIrcPrivMsg::CIrcPrivMsg(const CIrcMessage& line, const std::string& sessionKey)
    : CIrcMessage(line) {
    m_privTarget = line.Target();
    // Leaves keyword and body empty while Ok() stays true, so Ok() alone does not tell that a line
    // was private.
    if (!IsPrivate()) return; // no keyword: no agent takes it
    m_body = PrivateBody(line);
    if (line.IsUrgent()) m_urgentMark = "URGENT";
    if (SameCommand(line.Command(), "GMSG")) {
        m_scramble = true;
        // Must come before the split below, because the delimiters are inside the scrambled text.
        // On failure the body is emptied, so the scrambled text is never taken for a keyword.
        if (!UnscrambleBody(m_body, sessionKey)) {
            m_ok = false;
            Log(2) << "GMSG from " << line.SenderName() << " does not unscramble; dropped"
                   << std::endl;
            m_body.clear();
            return;
        }
    }
    m_keyword = WordOf(m_body, 0, kBodyDelims);
    m_arguments = RestOf(m_body, 1, kBodyDelims);
}

namespace {
bool g_blanksTestArmed = false;
int g_blanksTestPosition = -1;
} // namespace

void ArmTrailingBlanksTest() {
    g_blanksTestArmed = true;
}
bool IsTrailingBlanksTestArmed() {
    return g_blanksTestArmed;
}
void SetTrailingBlanksPosition(int position) {
    g_blanksTestPosition = position;
}
int TrailingBlanksPosition() {
    return g_blanksTestPosition;
}
void ResetTrailingBlanksTest() {
    g_blanksTestArmed = false;
    g_blanksTestPosition = -1;
}

void ApplyTrailingBlanksTest(std::string& payload, const std::string& sessionKey) {
    if (!g_blanksTestArmed) return;
    // Disarms before the position is checked, so a missing position uses up the test as well.
    g_blanksTestArmed = false;
    const int position = g_blanksTestPosition;
    if (position < 0) return;
    // The line's closing "_" goes to the end again, after the test text.
    const bool closed = !payload.empty() && payload.back() == '_';
    if (closed) payload.pop_back();
    // Characters that scramble to blanks where they stand, up to the
    // marker's position: the wire line carries a run of blanks there that
    // the server must relay as they are.
    std::string blanks(static_cast<std::size_t>(position) + 1, ' ');
    UnscrambleBody(blanks, sessionKey);
    // A "_" among them would cut the game line; the run starts after the
    // last one, and plain blanks (which the reader skips) fill the gap.
    std::size_t start = payload.size() + 4;
    if (start <= blanks.size()) {
        std::size_t us = blanks.find_last_of('_');
        if (us != std::string::npos && us + 1 > start) start = us + 1;
    }
    std::string tail = start < blanks.size() ? blanks.substr(start) : std::string();
    std::string fill(start >= payload.size() + 4 ? start - payload.size() - 4 : 0, ' ');
    if (start > blanks.size()) fill.clear();
    char marker[8];
    // The modulo keeps the number at two digits, so the marker has the four characters that start
    // allowed for.
    std::snprintf(marker, sizeof marker, ">%02d=", static_cast<int>(tail.size()) % 100);
    payload += fill + marker + tail;
    if (closed) payload += '_';
}

std::string CIrcPrivMsg::Compose(const std::string& sessionKey) const {
    std::string body = m_body;
    bool scrambled = false;
    if (m_scramble && !sessionKey.empty()) {
        if (!IsScramblerText(body)) {
            Log(1) << "Trying to encrypt bad chars, data will be lost!" << std::endl;
            // What the scrambler cannot carry is lost; the rest goes scrambled.
            const std::string_view alphabet = ScramblerAlphabet();
            for (char& c : body)
                if (alphabet.find(c) == std::string_view::npos) c = '?';
        }
        // Runs after the replacement of bad characters, which could otherwise alter the test text,
        // and before scrambling, which it depends on.
        ApplyTrailingBlanksTest(body, sessionKey);
        scrambled = ScrambleBody(body, sessionKey);
        if (!scrambled)
            Log(4) << "GMSG body to " << m_privTarget << " cannot be scrambled; sent in clear"
                   << std::endl;
    }
    std::string line = scrambled ? "GMSG " : "PRIVMSG ";
    line += m_privTarget + " :";
    if (!m_urgentMark.empty()) line += m_urgentMark + " ";
    return line + body;
}

} // namespace XQ
