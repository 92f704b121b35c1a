#pragma once
// The realms of the lobby. The place manager builds them from the server's
// channel list (321, 322, 323) and offers those open to this program
// version; a place joins and leaves its channel, asks WHO and keeps its
// member list from the WHO replies, JOIN, PART and QUIT, which the place
// agent forwards to the current place.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "lobby/disp_regs.h"

namespace XQ {

class CPlace;

// A place's sink (the lobby mediator).
class IPlace {
public:
    virtual ~IPlace() = default;
    virtual void SendLine(const std::string& text) = 0;
    virtual void PlaceLeft() = 0;
    // The WHO list of the realm is complete: the own person has arrived.
    virtual void iplArrive() = 0;
    virtual bool PersonArrived(const std::string& login, const std::string& record) = 0;
    virtual bool PersonDeparted(const std::string& login) = 0;
};

using PlaceList = std::vector<std::pair<std::string, CPlace*>>;

// The place manager's owner.
class IPlaceManager {
public:
    virtual ~IPlaceManager() = default;
    virtual IPlace* PlaceSink() = 0;
    virtual void ListStarted() = 0;
    virtual void SetPlaceList(const PlaceList& realms) = 0;
    virtual void Online() = 0;
};

class CPlace : public JDispAgent {
public:
    CPlace(IPlace* sink, std::string channel, IDispatcher* dispatcher = nullptr);

    // name "~" description "~" rank letter, sep, terrain, sep, lowest, sep,
    // highest; name and description unescaped. False when it does not read.
    bool ReadRecord(const std::string& record);
    // The same form, for the server's list.
    static std::string WriteRecord(const std::string& name, const std::string& description,
                                   int rankMode, int terrain, int lowest, int highest);

    void Enter();
    void Leave();
    bool IsChannel(const std::string& text) const { return text == m_channel; }
    // Lowest version <= own version <= highest version. An unknown version
    // (0) enters nowhere, so a range of 0 to 0 is never offered.
    virtual bool AcceptsVersion() const;
    bool AcceptsVersion(int version) const {
        return version > 0 && m_lowest <= version && version <= m_highest;
    }

    bool HasMember(const std::string& login) const;
    void AddMember(const std::string& login);
    bool RemoveMember(const std::string& login);
    // "CPl{ a b }".
    std::string Dump() const;

    // The place agent's messages for this place.
    void OnWhoReply(const CIrcMessage& message);
    void OnWhoEnd(const CIrcMessage& message);
    void OnJoin(const CIrcMessage& message);
    void OnPart(const CIrcMessage& message);
    void OnQuit(const CIrcMessage& message);

    static std::unique_ptr<CPlace> Make_(IPlace* sink, const std::string& channel,
                                         const std::string& record,
                                         IDispatcher* dispatcher = nullptr);

    const std::string& Name() const { return m_name; }
    const std::string& Description() const { return m_description; }
    const std::string& Channel() const { return m_channel; }
    int LowestVersion() const { return m_lowest; }
    int HighestVersion() const { return m_highest; }
    const std::vector<std::string>& Members() const { return m_members; }
    int RankMode() const { return m_rankMode; }
    int Terrain() const { return m_terrain; }

private:
    bool TakeOut(const std::string& login);

    IPlace* m_sink;
    std::string m_name;
    std::string m_description;
    std::string m_channel;
    int m_lowest = 0;
    int m_highest = 0;
    std::vector<std::string> m_members;
    int m_rankMode = 3;
    int m_terrain = -1;
};

// The owner of the place agent: the current place.
class IPlaceAgent {
public:
    virtual ~IPlaceAgent() = default;
    virtual CPlace* CurrentPlace() = 0;
};

// Takes 352, 315, JOIN, PART and QUIT for the current place; without one
// they are dropped.
class CPlaceAgent : public JDispAgent {
public:
    explicit CPlaceAgent(IPlaceAgent* owner, IDispatcher* dispatcher = nullptr);
    ~CPlaceAgent() override;

private:
    void OnWhoReply(const CIrcMessage& message);
    void OnWhoEnd(const CIrcMessage& message);
    void OnJoin(const CIrcMessage& message);
    void OnPart(const CIrcMessage& message);
    void OnQuit(const CIrcMessage& message);

    IPlaceAgent* m_owner;
    CDispRegs m_regs;
};

class CPlaceManager : public CLogNoun, public JDispAgent {
public:
    explicit CPlaceManager(IPlaceManager* owner, IDispatcher* dispatcher = nullptr);
    ~CPlaceManager() override;

    CPlace* AddPlace(const std::string& channel, const std::string& record);
    virtual std::unique_ptr<CPlace> MakePlace(const std::string& channel,
                                              const std::string& record);
    CPlace* FindPlace(const std::string& channel) const;
    void Clear();
    std::size_t Count() const { return m_places.size(); }

private:
    void OnListStart(const CIrcMessage& message);
    void OnListEntry(const CIrcMessage& message);
    void OnListEnd(const CIrcMessage& message);
    void OnWelcome(const CIrcMessage& message);

    IPlaceManager* m_owner;
    std::map<std::string, std::unique_ptr<CPlace>> m_places;
    CDispRegs m_regs;
};

} // namespace XQ
