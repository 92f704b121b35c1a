/*
 * Ties an agent's dispatcher registrations to the lifetime of one object. Each successful
 * registration is remembered by its key, and the destructor registers a null agent under the same
 * keys to take them out again.
 */
#pragma once
// The numeric, command and keyword registrations an agent entered with a
// dispatcher, removed again when it goes. Only the keys that were entered
// are removed, so a key another agent holds is left to it.
#include <string>
#include <vector>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"

namespace XQ {

class CDispRegs {
public:
    explicit CDispRegs(IDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    // A copy would hold the same keys and remove them a second time, perhaps after another agent
    // had taken them.
    CDispRegs(const CDispRegs&) = delete;
    CDispRegs& operator=(const CDispRegs&) = delete;
    ~CDispRegs() {
        for (int numeric : m_serv) m_dispatcher.RegisterServ(numeric, nullptr, MsgHandler());
        for (const std::string& command : m_nick)
            m_dispatcher.RegisterNick(command, nullptr, MsgHandler());
        for (const std::string& keyword : m_priv)
            m_dispatcher.RegisterPriv(keyword, nullptr, PrivHandler());
    }

    // False means the dispatcher refused the key; it is then not recorded, so the destructor
    // leaves the present holder alone. Nick and Priv follow the same rule.
    bool Serv(int numeric, IDispAgent* agent, MsgHandler handler) {
        if (m_dispatcher.RegisterServ(numeric, agent, std::move(handler))) {
            m_serv.push_back(numeric);
            return true;
        }
        Log(2) << "Dispatch: numeric " << numeric << " already has a handler" << std::endl;
        return false;
    }
    bool Nick(const std::string& command, IDispAgent* agent, MsgHandler handler) {
        if (m_dispatcher.RegisterNick(command, agent, std::move(handler))) {
            m_nick.push_back(command);
            return true;
        }
        Log(2) << "Dispatch: " << command << " already has a handler" << std::endl;
        return false;
    }
    bool Priv(const std::string& keyword, IDispAgent* agent, PrivHandler handler) {
        if (m_dispatcher.RegisterPriv(keyword, agent, std::move(handler))) {
            m_priv.push_back(keyword);
            return true;
        }
        Log(2) << "Dispatch: keyword " << keyword << " already has a handler" << std::endl;
        return false;
    }

private:
    // Held by reference and used in the destructor, so the dispatcher must outlive this object.
    IDispatcher& m_dispatcher;
    std::vector<int> m_serv;
    std::vector<std::string> m_nick;
    std::vector<std::string> m_priv;
};

} // namespace XQ
