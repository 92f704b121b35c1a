/*
 * Takes a chat line apart into prefix, command, target, parameters and trailing text, and reads
 * logged lines back into similar fields. CIrcMessage cuts the stored line with word helpers that
 * rescan it from the start on each call, while ReadFields walks a stream and looks one character
 * ahead. Both move leading URGENT words out of the trailing text. Missing parts stay empty rather
 * than raising an error. The two record types share ReadFields and write their stored text back
 * unchanged.
 */
#include "chat/irc_message.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/name_tables.h"

namespace XQ {

namespace {

bool IsDelim(char c, const char* delims) {
    // strchr also finds the terminating NUL of the list, so without the first test a NUL in the
    // text would count as a delimiter.
    return c != '\0' && std::strchr(delims, c) != nullptr;
}

// Start and end of word n, or npos.
bool FindWord(const std::string& text, int n, const char* delims, std::size_t& start,
              std::size_t& end) {
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        while (at < text.size() && IsDelim(text[at], delims)) ++at;
        // A run of delimiters counts as one, also at the start: in "  a b" word 1 has start 4 and
        // end 5. On false, start and end may hold an earlier word or nothing, so callers must not
        // use them.
        if (at >= text.size()) return false;
        start = at;
        while (at < text.size() && !IsDelim(text[at], delims)) ++at;
        end = at;
        if (i == n) return true;
    }
}

// Trailing blanks are kept on purpose of the rule that payload text may end in them; only line
// ends and tabs go.
void TrimLineEnds(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == '\t')) s.pop_back();
}

int LeadingNumber(const std::string& s) {
    long value = 0;
    std::size_t i = 0;
    // Stops at the first non-digit and after nine digits, so the value fits an int. "001" gives 1
    // and "PRIVMSG" gives 0, which means no numeric.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i < 9; ++i)
        value = value * 10 + (s[i] - '0');
    return static_cast<int>(value);
}

} // namespace

std::string WordOf(const std::string& text, int n, const char* delims) {
    std::size_t s, e;
    if (n < 0 || !FindWord(text, n, delims, s, e)) return {};
    return text.substr(s, e - s);
}

std::string RestOf(const std::string& text, int n, const char* delims) {
    std::size_t s, e;
    if (n < 0 || !FindWord(text, n, delims, s, e)) return {};
    std::string rest = text.substr(s);
    TrimLineEnds(rest);
    return rest;
}

std::string WordsOf(const std::string& text, int first, int last, const char* delims) {
    std::size_t s, e, s2, e2;
    if (first < 0 || !FindWord(text, first, delims, s, e)) return {};
    // A missing last word is no failure: the text from the first word to the end is taken, without
    // its line ends.
    if (!FindWord(text, last, delims, s2, e2)) {
        std::string rest = text.substr(s);
        TrimLineEnds(rest);
        return rest;
    }
    return text.substr(s, e2 - s);
}

bool SameCommand(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SIrcPrefix::IsSpecialPrefix() const {
    return kind == 2 && NoteOrCheckOperator(nick);
}

const std::string& UrgentWord() {
    static const std::string word = "URGENT";
    return word;
}

bool IsUrgentWord(const std::string& word) {
    return word == UrgentWord();
}

bool TakeUrgentWords(const std::string& text, int& index, std::string& collected) {
    bool taken = false;
    for (;; ++index) {
        std::string word = WordOf(text, index, " ");
        // Past the last word WordOf gives an empty string, which ends the loop. For "URGENT URGENT
        // hi" from index 0, index ends at 2.
        if (!IsUrgentWord(word)) break;
        collected += word + " ";
        taken = true;
    }
    return taken;
}

SIrcPrefix SIrcPrefix::Parse(const std::string& word0) {
    SIrcPrefix p;
    std::size_t b = word0.find_first_not_of(' ');
    std::size_t e = word0.find_last_not_of(' ');
    p.text = b == std::string::npos ? std::string() : word0.substr(b, e - b + 1);
    // A word without the colon keeps kind 0, though its text is still stored.
    if (p.text.empty() || p.text[0] != ':') return p;
    std::size_t bang = p.text.find('!');
    if (bang == std::string::npos) {
        p.kind = 1;
        p.host = p.text.substr(1);
        return p;
    }
    p.kind = 2;
    p.nick = p.text.substr(1, bang - 1);
    std::size_t at = p.text.find('@');
    // An '@' counts only behind the '!'. ":bob!b@host" gives nick "bob", user "b" and host "host";
    // without the '@' everything behind the '!' is the host.
    if (at != std::string::npos && at > bang) {
        p.user = p.text.substr(bang + 1, at - bang - 1);
        p.host = p.text.substr(at + 1);
    } else {
        p.host = p.text.substr(bang + 1);
    }
    return p;
}

// --- CIrcMessage

CIrcMessage::CIrcMessage() = default;
CIrcMessage::~CIrcMessage() = default;

CIrcMessage CIrcMessage::Synthetic(int numeric) {
    CIrcMessage m;
    // A lone colon parses as kind 1 with an empty host, so the reply passes IsServerNumeric for a
    // nonzero numeric.
    m.m_prefix = SIrcPrefix::Parse(":");
    m.m_numeric = numeric;
    return m;
}

CIrcMessage::CIrcMessage(std::string line) : m_line(std::move(line)) {
    m_prefix = SIrcPrefix::Parse(WordOf(m_line, 0));
    // Without a prefix only the command is split off; other words must be fetched through Rest.
    if (m_prefix.kind == 0) {
        m_command = WordOf(m_line, 0);
        return;
    }
    m_command = WordOf(m_line, 1);
    m_numeric = LeadingNumber(m_command);
    m_target = WordOf(m_line, 2);
    // A colon here means there is no target, as in ":bob!b@host JOIN :#a". The text "#a" becomes
    // the trailing part, where Channel looks for it. Urgent words are not looked for on this path,
    // and the raw trailing text stays empty.
    if (!m_target.empty() && m_target[0] == ':') {
        m_target.clear();
        std::string rest = RestOf(m_line, 2);
        m_trailing = rest.empty() ? rest : rest.substr(1);
        return;
    }
    std::string s = RestOf(m_line, 3);
    if (s.empty()) return;
    std::size_t colon = s.find(':');
    if (colon == std::string::npos) {
        m_parameters = s;
        return;
    }
    // The blank before the colon stays in the parameters: "= #a :x" gives "= #a " and "x".
    // IsPrivate therefore tests for non-blank characters, not for emptiness.
    m_parameters = s.substr(0, colon);
    m_trailing = s.substr(colon + 1);
    m_rawTrailing = m_trailing;
    // Leading URGENT words mark the line and leave the trailing text.
    int taken = 0;
    // From "URGENT hello" one word is taken and "hello" remains; a text of URGENT words alone
    // leaves an empty trailing part. m_rawTrailing was set before and keeps the whole.
    if (TakeUrgentWords(m_trailing, taken, m_urgentWords)) {
        m_urgent = 1;
        std::size_t ws, we;
        m_trailing =
            FindWord(m_trailing, taken, " ", ws, we) ? m_trailing.substr(ws) : std::string();
    }
}

bool CIrcMessage::IsPrivate() const {
    if (!SameCommand(m_command, "PRIVMSG") && !SameCommand(m_command, "GMSG")) return false;
    if (m_target.empty() || m_parameters.find_first_not_of(" ") != std::string::npos) return false;
    // The text is there when the line has the ':' that starts it.
    return m_line.find(" :", m_line.find(m_target)) != std::string::npos;
}

bool CIrcMessage::IsFromServer() const {
    return m_prefix.kind == 1 || (m_prefix.kind == 2 && NoteOrCheckOperator(m_prefix.nick));
}

std::string CIrcMessage::Channel() const {
    return m_target.empty() ? WordOf(m_trailing, 0) : m_target;
}

std::string CIrcMessage::LogText() const {
    if (m_prefix.kind == 0) return m_line;
    // 352 is the WHO reply. Word 5, the user's host, is left out of the log.
    if (m_numeric == 352) return WordsOf(m_line, 0, 4) + " " + RestOf(m_line, 6);
    std::string r = RestOf(m_line, 1);
    const std::string& nick = m_prefix.nick;
    // Cuts from behind the first occurrence of the nick through the next ']', so "bob[addr] hi"
    // becomes "bob hi". QUIT lines skip this cut.
    if (!SameCommand(m_command, "QUIT") && m_prefix.kind == 2 && !nick.empty()) {
        std::size_t at = r.find(nick);
        if (at != std::string::npos) {
            std::size_t from = at + nick.size();
            std::size_t close = r.find(']', from);
            if (close != std::string::npos) r.erase(from, close - from + 1);
        }
    }
    // Since r starts at word 1, the original prefix is gone, and the sender's name alone takes its
    // place.
    return ":" + SenderName() + " " + r;
}

// --- records

const std::string& RCio::Noun() const {
    static const std::string noun = "xqcomm";
    return noun;
}

CHasIrcMsg_s::~CHasIrcMsg_s() = default;

namespace {

void SkipSpace(std::istream& in) {
    while (in && std::isspace(in.peek()) && in.peek() != EOF) in.get();
}

std::string ReadWord(std::istream& in) {
    SkipSpace(in);
    std::string w;
    int c;
    while ((c = in.peek()) != EOF && !std::isspace(c)) w += static_cast<char>(in.get());
    // Eating the blanks behind the word lets callers peek at once for a ':' or the end of the
    // text.
    SkipSpace(in);
    return w;
}

std::string ReadToEnd(std::istream& in) {
    std::string s;
    int c;
    while ((c = in.get()) != EOF) s += static_cast<char>(c);
    TrimLineEnds(s);
    return s;
}

} // namespace

bool CHasIrcMsg_s::ReadFields(std::istream& in, bool withPrefix) {
    // A record made from a text has no fields, so they are created on first reading; the next
    // lines clear results of an earlier one.
    if (!m_fields) m_fields = std::make_unique<SFields>();
    SFields& f = *m_fields;
    f = SFields{};
    // Keep the whole body too.
    std::string body = ReadToEnd(in);
    m_text = body;
    // ReadToEnd has drained the input, so the fields are parsed from a second stream over the
    // saved body.
    std::istringstream s(body);
    if (withPrefix) {
        SkipSpace(s);
        if (s.peek() == ':') {
            s.get();
            f.prefix = ReadWord(s);
            std::size_t bang = f.prefix.find('!');
            if (bang != std::string::npos) f.prefix.resize(bang);
        }
    }
    f.command = ReadWord(s);
    if (s.peek() != ':') {
        // JOIN may carry its channel behind the colon. It goes into target here, whereas
        // CIrcMessage leaves it in the trailing text.
        f.target = ReadWord(s);
    } else if (f.command == "JOIN") {
        s.get();
        f.target = ReadWord(s);
        return true;
    }
    if (s.peek() == ':') {
        s.get();
    } else {
        int c;
        while ((c = s.get()) != EOF && c != ':') f.parameters += static_cast<char>(c);
    }
    // Remembers where the text starts, because a word must be read before it is known to be URGENT
    // or not.
    std::streampos mark = s.tellg();
    for (;;) {
        std::string word = ReadWord(s);
        if (IsUrgentWord(word)) {
            f.urgentWords += word + " ";
            mark = s.tellg();
            continue;
        }
        // If nothing follows, the word is the whole trailing text. Otherwise the stream goes back
        // to the mark and takes the rest in one piece, which keeps inner blanks: "URGENT a  b"
        // gives "a  b".
        if (s.peek() == EOF) {
            f.trailing = word;
        } else {
            s.clear();
            s.seekg(mark);
            f.trailing = ReadToEnd(s);
            std::size_t b = f.trailing.find_first_not_of(" \t");
            f.trailing = b == std::string::npos ? std::string() : f.trailing.substr(b);
        }
        break;
    }
    return true;
}

const std::string& SCioIrcParse::Keyword() const {
    static const std::string keyword = "IrcParse";
    return keyword;
}
bool SCioIrcParse::ReadBody(std::istream& in) {
    return ReadFields(in, true);
}
void SCioIrcParse::WriteBody(std::ostream& out) const {
    out << m_text;
}

const std::string& SCioIrcSend::Keyword() const {
    static const std::string keyword = "IrcSend";
    return keyword;
}
bool SCioIrcSend::ReadBody(std::istream& in) {
    // Sent lines carry no prefix, so the first word is read as the command.
    return ReadFields(in, false);
}
void SCioIrcSend::WriteBody(std::ostream& out) const {
    out << m_text;
}

} // namespace XQ
