/*
 * Gathers the channel lists that answer an IRC NAMES request. Each 353 is sorted into the games or
 * the realms, and the 366 that ends the answer passes both lists and the head count to the owner
 * and then empties them. Lists gathered while the user is in no place are thrown away unseen.
 */
#include "lobby/parse_names.h"

#include <sstream>

#include "chat/irc_message.h"
#include "foundation/name_tables.h"
#include "lobby/place.h"

namespace XQ {

namespace {

const char* ParseNamesNoun() {
    static const std::string noun = "parse names";
    return noun.c_str();
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += separator;
        text += name;
    }
    return text;
}

// The channel word of a 353: after the channel-kind word "=", "*" or "@"
// when there is one.
std::string NamesChannel(const CIrcMessage& message) {
    const std::string first = message.Param(0);
    if (first == "=" || first == "*" || first == "@") return message.Param(1);
    return first;
}

} // namespace

CParseNames::CParseNames(IParseNames* owner, IDispatcher* dispatcher)
    : CLogNoun(ParseNamesNoun()), JDispAgent(dispatcher), m_owner(owner), m_regs(Dispatcher()) {
    m_regs.Serv(353, this, AsMsgHandler(&CParseNames::OnNames));
    m_regs.Serv(366, this, AsMsgHandler(&CParseNames::OnNamesEnd));
    Clear();
}

CParseNames::~CParseNames() = default;

void CParseNames::Clear() {
    m_realms.clear();
    m_games.clear();
    m_total = 0;
}

std::vector<std::string> CParseNames::ReadNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        if (!NoteOrCheckOperator(token)) names.push_back(token);
    return names;
}

void CParseNames::OnNames(const CIrcMessage& message) {
    const std::string channel = NamesChannel(message);
    if (IsGameChannelName(channel)) {
        const std::vector<std::string> names = ReadNames(message.Trailing());
        // Exactly two ordinary names make a game, so ann and bob give "ann vs. bob". A game
        // channel with one or three names is left out, and its names never enter the total.
        if (names.size() == 2) m_games.emplace_back(channel, names[0] + " vs. " + names[1]);
        return;
    }
    CPlace* place = m_owner->FindPlace(channel);
    // A channel the owner has no place for adds neither names nor numbers.
    if (!place) return;
    const std::vector<std::string> names = ReadNames(message.Trailing());
    m_total += static_cast<int>(names.size());
    m_realms.emplace_back(place->Name(), Joined(names, " "));
}

void CParseNames::OnNamesEnd(const CIrcMessage&) {
    // Only the showing depends on m_inPlace. The clearing must happen either way, or the next
    // answer would be added to this one.
    if (m_inPlace) m_owner->ShowNames(m_realms, m_games, m_total);
    Clear();
}

} // namespace XQ
