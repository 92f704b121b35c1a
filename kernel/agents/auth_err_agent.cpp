/*
 * Turns the server's cheating report into a message for the player and then closes the program.
 * The constructor registers OnAuthError for that message; the handler reads the report, asks the
 * owner for the player's name, and finishes with the replaceable close function.
 */
#include "kernel/agents/auth_err_agent.h"

#include <cctype>

#include "foundation/squawk.h"
#include "foundation/string_list.h"
#include "foundation/system_helpers.h"
#include "interfaces/agent_facets.h"
#include "kernel/agents/game_messages.h"

namespace {
const XQ::SDispRegGmsg kAuthErrRegs[] = {
    {kGmsgAuthError, XQ::AsGmsgHandler(&CAuthErrAgent::OnAuthError)},
};
} // namespace

CAuthErrAgent::CAuthErrAgent(IAuthErrAgent& owner, XQ::IDispatcher* dispatcher)
    : XQ::CLogNoun("auth err agent"), XQ::JDispAgent(dispatcher), m_owner(owner),
      m_close(&CloseMainWindow) {
    RegisterGmsgs(kAuthErrRegs);
}

CAuthErrAgent::~CAuthErrAgent() = default;

std::string CAuthErrAgent::ViolationText(const std::string& player, const std::string& card) {
    char first =
        card.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(card[0])));
    const char* article =
        first && std::string_view("AEIOU").find(first) != std::string_view::npos ? "an" : "a";
    return "Cheating Violation: " + player + " has played " + article + " unowned " + card +
           "! This game will now exit.";
}

void CAuthErrAgent::OnAuthError(const QVStringList& message, int) {
    SAuthErrMsg report;
    SListReader in(message);
    ReadMsg(in, report);
    std::string text = ViolationText(m_owner.PlayerName(report.local), report.cardName);
    { KZ::SSquawkLogSentry(0, MB_OK) << text; }
    // The sentry above ends with its braces, so its work is finished before this runs; an empty
    // function skips the close.
    if (m_close) m_close();
}
