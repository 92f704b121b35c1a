#pragma once
// The people of the lobby: each player seen in the current realm with the
// statistics the server gives in its WHO replies, the flag word players
// broadcast with STATE, the brag they send with BRAG, and the flags only
// this client keeps (muting). The manager owns them by login.
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "chat/game_dispatch.h"
#include "chat/lobby_records.h"
#include "foundation/logstream.h"
#include "lobby/disp_regs.h"

namespace XQ {

class CPlace;
class CPerson;

// The person's sink (the lobby mediator).
class IPerson {
public:
    virtual ~IPerson() = default;
    virtual void PersonChanged(CPerson& person) = 0;
    virtual CPlace* CurrentPlace() = 0;
    virtual void Refresh() = 0;
    virtual void Brag(const std::string& channel, const std::string& text) = 0;
    virtual bool SendPrivate(const std::string& recipient, const std::string& keyword,
                             const std::string& text) = 0;
    virtual void PersonJoined(CPerson& person) = 0;
};

// Does nothing; answers true where it answers.
class SNull_IPerson : public IPerson {
public:
    void PersonChanged(CPerson&) override {}
    CPlace* CurrentPlace() override { return nullptr; }
    void Refresh() override {}
    void Brag(const std::string&, const std::string&) override {}
    bool SendPrivate(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    void PersonJoined(CPerson&) override {}
};

class CPerson : public JDispAgent {
public:
    enum : int { kDeclineAll = 1, kAway = 2, kMuted = 4 };

    CPerson(IPerson* owner, std::string login, IDispatcher* dispatcher = nullptr);

    // Back to an empty brag, zero flags, default statistics and number 0.
    void Reset();
    // Reads a record text; false when it does not read. `rest` gets what
    // follows the record.
    bool ReadRecord(const std::string& text, std::string* rest = nullptr);
    std::string Record() const { return WritePersonRecord(m_number, m_stats, m_brag); }

    // A BRAG or STATE from this player (the text still escaped).
    void Receive(const CIrcPrivMsg& message);
    void OnBrag(const std::string& text);
    void OnState(const std::string& text);

    void SetFlags(int bits, bool on);
    void SetLocalFlags(int bits, bool on);
    bool HasFlags(int bits) const { return (m_flags & bits) == bits; }
    bool HasLocalFlags(int bits) const { return (m_localFlags & bits) == bits; }
    // STATE with the flags and the verb to a channel or login.
    bool SendState(const std::string& verb, const std::string& recipient);
    void SendOwnBrag(const std::string& text);

    bool IsOrdinary() const;
    bool IsRankedPlayer() const { return m_stats.IsRankedPlayer(); }
    int Title() const { return m_stats.Title(); }
    const std::string& TitleName() const { return RankTitleName(Title()); }

    const std::string& Login() const { return m_login; }
    const std::string& BragText() const { return m_brag; }
    int Flags() const { return m_flags; }
    int LocalFlags() const { return m_localFlags; }
    const SPersonStats& Stats() const { return m_stats; }
    int Number() const { return m_number; }
    IPerson& Owner() const { return *m_owner; }

private:
    std::string CurrentChannel() const;

    IPerson* m_owner;
    std::string m_login;
    std::string m_brag;
    int m_flags = 0;
    int m_localFlags = 0;
    SPersonStats m_stats;
    int m_number = 0;
};

// The person manager's owner.
class IPersonManager {
public:
    virtual ~IPersonManager() = default;
    virtual IPerson* PersonInterface() = 0;
};

class CPersonManager : public CLogNoun, public JDispAgent {
public:
    explicit CPersonManager(IPersonManager* owner, IDispatcher* dispatcher = nullptr);
    ~CPersonManager() override;

    CPerson* FindOrMake(const std::string& login, const std::string& record);
    virtual std::unique_ptr<CPerson> MakePerson(const std::string& login,
                                                const std::string& record);
    CPerson* Find(const std::string& login) const;
    bool IsMuted(const std::string& login) const;
    int NumberOf(const std::string& login) const;
    const SPersonStats& StatsOf(const std::string& login) const;
    void Clear();
    std::size_t Count() const { return m_people.size(); }
    // "CPM{ a b }".
    std::string Dump() const;
    // Logs "CPM: <login> not found!  <where>".
    static void LogNotFound(const std::string& login, const std::string& where);

    // The muted people in the local data file (kind 2) and the older
    // muted file (kind 1, read only).
    void WriteLocal(std::ostream& out) const;
    void ReadLocal(std::istream& in, int kind);

private:
    void OnKeyword(const CIrcPrivMsg& message);
    void MuteByName(const std::string& login);

    IPersonManager* m_owner;
    std::map<std::string, std::unique_ptr<CPerson>> m_people;
    CDispRegs m_regs;
};

} // namespace XQ
