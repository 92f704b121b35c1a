#pragma once
// One line of the chat server's dialect of IRC, taken apart, and the two log
// records through which every received and every sent line reaches the log.
// Shared by the client and the server.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/record_line.h"

namespace XQ {

// Word helpers over a text whose words are runs of characters outside
// `delims` (the chat line's delimiters are space, CR, LF and TAB).
inline constexpr const char* kIrcDelims = " \r\n\t";
// Word n (from 0); empty when the text has fewer words.
std::string WordOf(const std::string& text, int n, const char* delims = kIrcDelims);
// From the first character of word n to the end, trailing CR, LF and TAB
// removed (trailing spaces stay); empty when word n does not exist.
std::string RestOf(const std::string& text, int n, const char* delims = kIrcDelims);
// From the start of word `first` to the end of word `last`.
std::string WordsOf(const std::string& text, int first, int last, const char* delims = kIrcDelims);

// The prefix of a line (its word 0 when that begins with ':').
struct SIrcPrefix {
    std::string text;
    int kind = 0; // 0 none, 1 server, 2 nick
    std::string nick;
    std::string user;
    std::string host;

    static SIrcPrefix Parse(const std::string& word0);
    // The nick for kind 2, the host otherwise.
    const std::string& SenderName() const { return kind == 2 ? nick : host; }
    // A nick prefix whose nick is a special (operator) name.
    bool IsSpecialPrefix() const;
};

// The URGENT marker words: a leading word equal to "URGENT" marks a line.
const std::string& UrgentWord();
bool IsUrgentWord(const std::string& word);
// From word `index` (blank-separated) on, takes every word equal to
// "URGENT", appending it and one blank to `collected`, and moves `index` past
// them. True when at least one was taken.
bool TakeUrgentWords(const std::string& text, int& index, std::string& collected);

class CIrcMessage {
public:
    // An empty line: no prefix, empty command.
    CIrcMessage();
    // Parses one received line; never fails.
    explicit CIrcMessage(std::string line);
    // A synthetic server reply with that numeric and nothing else.
    static CIrcMessage Synthetic(int numeric);
    virtual ~CIrcMessage();
    CIrcMessage(const CIrcMessage&) = default;
    CIrcMessage& operator=(const CIrcMessage&) = default;

    virtual bool HasPrefix() const { return m_prefix.kind != 0; }
    // PRIVMSG or GMSG with exactly a target and a text.
    virtual bool IsPrivate() const;
    // A server prefix, or a nick that passes the service-nick test.
    virtual bool IsFromServer() const;

    int Kind() const { return m_prefix.kind; }
    const SIrcPrefix& Prefix() const { return m_prefix; }
    const std::string& Nick() const { return m_prefix.nick; }
    const std::string& SenderName() const { return m_prefix.SenderName(); }
    const std::string& Command() const { return m_command; }
    int Numeric() const { return m_numeric; }
    const std::string& Target() const { return m_target; }
    const std::string& Parameters() const { return m_parameters; }
    // Word n of the parameters.
    std::string Param(int n) const { return WordOf(m_parameters, n); }
    // The rest of the whole line from word n.
    std::string Rest(int n) const { return RestOf(m_line, n); }
    const std::string& Trailing() const { return m_trailing; }
    // The trailing text before the urgent words were taken off it.
    const std::string& RawTrailing() const { return m_rawTrailing; }
    const std::string& UrgentWords() const { return m_urgentWords; }
    const std::string& Line() const { return m_line; }
    bool IsUrgent() const { return m_urgent != 0; }
    void SetUrgent(bool urgent = true) { m_urgent = urgent ? 1 : 0; }
    bool IsServerNumeric() const { return m_prefix.kind == 1 && m_numeric != 0; }
    // The channel a JOIN or PART names: the target, else the trailing text.
    std::string Channel() const;
    // The text of the line's IrcParse log record: user and host of a nick
    // prefix, and a bracketed address behind the sender's nick, are cut.
    std::string LogText() const;

private:
    std::string m_line;
    SIrcPrefix m_prefix;
    std::string m_command;
    std::string m_target;
    std::string m_parameters;
    std::string m_urgentWords = " ";
    std::string m_trailing;
    std::string m_rawTrailing;
    int m_numeric = 0;
    unsigned char m_urgent = 0;
};

// --- log records -------------------------------------------------------

class RCio : public RLio {
public:
    const std::string& Noun() const override; // "xqcomm"
};

// The text of a record and, for reading a logged one back, its six fields.
class CHasIrcMsg_s {
public:
    struct SFields {
        std::string prefix;
        std::string command;
        std::string target;
        std::string parameters;
        std::string urgentWords;
        std::string trailing;
    };
    virtual ~CHasIrcMsg_s();
    const std::string& Text() const { return m_text; }
    // Null for a record made from a text.
    const SFields* Fields() const { return m_fields.get(); }

protected:
    CHasIrcMsg_s() : m_fields(std::make_unique<SFields>()) {}
    explicit CHasIrcMsg_s(std::string text) : m_text(std::move(text)) {}
    bool ReadFields(std::istream& in, bool withPrefix);
    std::string m_text;
    std::unique_ptr<SFields> m_fields;
};

// A received line as logged: its log text.
class SCioIrcParse : public RCio, public CHasIrcMsg_s {
public:
    SCioIrcParse() = default; // for reading
    explicit SCioIrcParse(std::string text) : CHasIrcMsg_s(std::move(text)) {}
    // A line delivered locally as if received from `sender`.
    SCioIrcParse(const std::string& sender, const std::string& text)
        : CHasIrcMsg_s(":" + sender + " " + text) {}
    const std::string& Keyword() const override; // "IrcParse"
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
};

// A sent line as logged, without its LF.
class SCioIrcSend : public RCio, public CHasIrcMsg_s {
public:
    SCioIrcSend() = default;
    explicit SCioIrcSend(std::string text) : CHasIrcMsg_s(std::move(text)) {}
    const std::string& Keyword() const override; // "IrcSend"
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
};

// Case-blind comparison of command words.
bool SameCommand(const std::string& a, const char* b);

} // namespace XQ
