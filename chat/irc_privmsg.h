#pragma once
// Private-message lines: lobby keywords and game-message chunks, in clear
// ("PRIVMSG") or with the body scrambled by the session key ("GMSG"). The
// URGENT mark stays outside the scrambled body. Shared by client and server.
#include <string>

#include "chat/irc_message.h"

namespace XQ {

// The scrambler selector that names no built-in key: the session key is
// the key itself.
inline constexpr int kSessionKeySelector = 0;

// Scrambles or unscrambles a GMSG body with a session key. False (text
// unchanged) when the key is empty or too short, or the body holds a
// character the scrambler cannot carry.
bool ScrambleBody(std::string& body, const std::string& sessionKey);
bool UnscrambleBody(std::string& body, const std::string& sessionKey);
// The body of a private line: its text after the urgent words and their one
// space each (a scrambled body that begins with a space keeps it), without
// the line end.
std::string PrivateBody(const CIrcMessage& line);

// The trailing-blanks test: "#spa" arms a one-shot hook, and the log-on
// records where the echo marker sits in the session key. The next scrambled
// line composed then ends its payload with ">NN=" and NN characters that
// scramble to blanks (then the line's closing "_"), so that the receiver can
// tell whether the blanks came through the server.
void ArmTrailingBlanksTest();
bool IsTrailingBlanksTestArmed();
void SetTrailingBlanksPosition(int position); // -1: none
int TrailingBlanksPosition();
void ResetTrailingBlanksTest();
// Applies the armed hook to a payload about to be scrambled, and disarms it.
void ApplyTrailingBlanksTest(std::string& payload, const std::string& sessionKey);

class CIrcPrivMsg : public CIrcMessage {
public:
    // A record to send.
    CIrcPrivMsg(std::string target, std::string urgentMark, std::string keyword,
                std::string arguments, bool scramble);
    // A received PRIVMSG or GMSG line; a GMSG body is unscrambled with the
    // key (a body that does not unscramble leaves Ok() false).
    CIrcPrivMsg(const CIrcMessage& line, const std::string& sessionKey);

    // The line to send: GMSG with the body scrambled when the record asks
    // for it and a key exists, else PRIVMSG. A body that cannot be
    // scrambled goes in clear (logged).
    std::string Compose(const std::string& sessionKey) const;

    const std::string& PrivTarget() const { return m_privTarget; }
    const std::string& UrgentMark() const { return m_urgentMark; }
    const std::string& Keyword() const { return m_keyword; }
    const std::string& Arguments() const { return m_arguments; }
    // The body after the urgent words: keyword, "_", arguments.
    const std::string& Body() const { return m_body; }
    bool Scramble() const { return m_scramble; }
    bool Ok() const { return m_ok; }

private:
    std::string m_privTarget;
    std::string m_urgentMark;
    std::string m_keyword;
    std::string m_arguments;
    std::string m_body;
    bool m_scramble = false;
    bool m_ok = true;
};

} // namespace XQ
