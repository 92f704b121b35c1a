#pragma once
// The answer to NAMES: one 353 per channel and a final 366, collected into
// who is in which realm and which games are being played, and handed to the
// owner at the end while the user is in a place.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "lobby/disp_regs.h"

namespace XQ {

class CPlace;

using NamePairs = std::deque<std::pair<std::string, std::string>>;

class IParseNames {
public:
    virtual ~IParseNames() = default;
    virtual CPlace* FindPlace(const std::string& channel) = 0;
    virtual void ShowNames(const NamePairs& realms, const NamePairs& games, int total) = 0;
};

class CParseNames : public CLogNoun, public JDispAgent {
public:
    explicit CParseNames(IParseNames* owner, IDispatcher* dispatcher = nullptr);
    ~CParseNames() override;

    void Clear();
    void SetInPlace(bool in) { m_inPlace = in; }
    bool InPlace() const { return m_inPlace; }
    // The ordinary names of a 353's list; special ("@") names left out.
    static std::vector<std::string> ReadNames(const std::string& text);

    const NamePairs& Realms() const { return m_realms; }
    const NamePairs& Games() const { return m_games; }
    int Total() const { return m_total; }

private:
    void OnNames(const CIrcMessage& message);
    void OnNamesEnd(const CIrcMessage& message);

    IParseNames* m_owner;
    bool m_inPlace = false;
    NamePairs m_realms;
    NamePairs m_games;
    int m_total = 0;
    CDispRegs m_regs;
};

} // namespace XQ
