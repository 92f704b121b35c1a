/*
 * Sends typed server commands to the game server's channel and splits chat lines into speaker and
 * text for display. Both work on the start of the text: its first two words decide a refusal, its
 * first two characters an action.
 */
#include "chat/chat_lines.h"

#include <algorithm>
#include <cctype>

#include "foundation/word_map.h"

namespace XQ {

namespace {

// Leaves the position just behind the word, so a second call gives the next word, or an empty one
// at the end.
std::string FirstWord(const std::string& text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string SendServerCommand(const std::string& text, int rights) {
    std::size_t at = 0;
    std::string first = FirstWord(text, at);
    std::string second = FirstWord(text, at);
    // Rights 5 (4 + 1) has neither bit and is refused; 10 (8 + 2) passes.
    bool privileged = rights == 0 || (rights & (2 | 8)) != 0;
    if (!privileged && EqualNoCase(first, "#talk") && !second.empty() && second[0] == '#')
        return "Permission denied.";
    // The game server's channel.
    if (!GetDispatcher().SendPrivMsg("#Quorvel", "", GetPlusSpaceCodec().Apply(text)))
        return "Send failed!";
    return {};
}

std::pair<std::string, std::string> FormatChatLine(const std::string& sender,
                                                   const std::string& text) {
    // The blank comes from the text itself: "/e waves" from Ann gives "Ann waves".
    if (text.compare(0, 2, "/e") == 0) return {sender + text.substr(2), {}};
    if (text.size() >= 2) {
        std::string code = text.substr(0, 2);
        // A code that comes back unchanged counts as no emote.
        std::string meaning = GetChatEmoteMap().Apply(code);
        if (meaning != code) return {sender + " " + meaning, text.substr(2)};
    }
    return {sender, text};
}

} // namespace XQ
