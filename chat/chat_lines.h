#pragma once
// Chat-server lines as the game's agents use them: the parse of a received
// line, the server-command path of typed "#" lines and the chat-line
// formatter. The lines themselves travel through the dispatcher
// (game_dispatch.h).
#include <string>
#include <utility>

#include "chat/game_dispatch.h"
#include "chat/irc_message.h"

namespace XQ {

// Parses a received chat-server line (CIrcMessage's rules).
inline CIrcMessage ParseIrcLine(const std::string& line) {
    return CIrcMessage(line);
}

// The server-command path of a typed "#" line: a "#talk" to a channel (a
// second word that begins with "#") is refused unless the rights word is 0
// or has bit value 2 or 8 ("Permission denied."); otherwise the line,
// through the plus-space codec, goes to "#Quorvel" as a private message
// with an empty keyword ("Send failed!" when it did not go out). Answers
// the error text, empty when sent.
std::string SendServerCommand(const std::string& text, int rights);

// A chat line as the chat pane shows it: (speaker, text). "/e" and the
// emote codes become actions of the speaker.
std::pair<std::string, std::string> FormatChatLine(const std::string& sender,
                                                   const std::string& text);

} // namespace XQ
