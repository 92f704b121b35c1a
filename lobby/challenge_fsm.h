#pragma once
// One player's side of the challenge protocol in the lobby. The user
// challenges the selected person with terms; the other side ponders and
// accepts, declines, ignores or counters; when both agree the chat server
// starts the game with PLAY. Peers talk through private messages (CHAL,
// COUNTER, CLUCK, ACPT, DCLN; the server sends PLAY and TIMEOUT). The
// machine reaches the user interface only through its owner.
#include <iosfwd>
#include <memory>
#include <string>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "lobby/challenge_data.h"
#include "lobby/disp_regs.h"

class QWidget;

namespace KZ {

// The owner of the machine (the lobby view).
class IChallengeFsm {
public:
    virtual ~IChallengeFsm() = default;
    virtual bool IsMuted(const std::string& login) = 0;
    virtual bool IsPresent(const std::string& login) = 0;
    virtual std::string OwnName() = 0;
    virtual int OwnFlags() = 0;
    virtual std::string SelectedPerson() = 0;
    virtual std::unique_ptr<SChallengeData> NewChallengeData() = 0;
    virtual bool Send(const std::string& recipients, const std::string& keyword,
                      const std::string& text) = 0;
    virtual QWidget* Window() = 0;
    virtual void Refresh() = 0;
    // 1 confirmed.
    virtual int Compose(SChallengeData& challenge) = 0;
    // 1 accept, 2 decline, 3 ignore, 4 counter, 5 withdrawn.
    virtual int Ponder(SChallengeData& challenge) = 0;
    virtual bool EndPonder(const std::string& login, int result) = 0;
    virtual bool StartGame(std::unique_ptr<SChallengeData> challenge, const std::string& play) = 0;
};

enum EChallengeState : int {
    kStateNone = 0,
    kStateConnecting = 1,
    kStateIdle = 2,
    kStateComposing = 3,
    kStateChal = 4,
    kStatePondering = 5,
    kStateAmending = 6,
    kStateCounter = 7,
    kStateAcpt = 8,
    kStateDcln = 9,
    kStatePlaying = 10,
};

enum EDeclineReason : int {
    kReasonNone = 0,
    kReasonDeclineAll = 1,
    kReasonMuted = 2,
    kReasonBusy = 3,
    kReasonVersion = 4,
    kReasonManual = 5,
    kReasonCanceledCounter = 6,
    kReasonWrongSender = 7,
    kReasonCluck = 8,
};

// The state tables; an index outside 0..10 gives the empty text.
const std::string& ChallengeStateDescription(int state);
const std::string& ChallengeStatusText(int state);
const std::string& ChallengePonderHeadline(int state);
// Reasons 0..8; a name not found gives 9, a text outside gives reason 0's.
const std::string& DeclineReasonName(int reason);
int DeclineReasonOfName(const std::string& name);
const std::string& DeclineReasonText(int reason);

class CChallengeFsm : public XQ::CLogNoun, public XQ::JDispAgent {
public:
    explicit CChallengeFsm(IChallengeFsm& owner, XQ::IDispatcher* dispatcher = nullptr);
    ~CChallengeFsm() override;

    void Reset();
    void Connected();
    bool ChallengeOrWithdraw();
    bool PersonLeft(const std::string& login);
    std::string StatusText() const;
    int State() const { return m_state; }
    const std::string& Peer() const { return m_peer; }
    bool IsIdle() const { return m_state == kStateIdle; }
    bool IsAccepted() const { return m_state == kStateAcpt; }
    bool IsAwaitingReply() const { return m_state == kStateChal || m_state == kStateCounter; }
    bool IsPonderingFrom(const std::string& login) const {
        return m_state == kStatePondering && login == m_peer;
    }
    const SChallengeData* Held() const { return m_held.get(); }
    const BChallengeClock* PreferredClock() const { return m_preferred.get(); }

    void ReadSection(int version, std::istream& in);
    void WriteSection(int version, std::ostream& out) const;

    // The time-out entries' period in milliseconds instead of their
    // seconds (tests); 0 restores the table.
    static void SetTimeoutPeriodForTests(int ms);
    static int TimerId333() { return 333; }
    static int TimerId444() { return 444; }
    // The time-out's end: back to IDLE and the message shown.
    void OnTimeout(const std::string& message);

private:
    void SetState(int state);
    void SetIdle_();
    void DropChallenge_();
    bool ComposeFlow(int from, int via, int to);
    bool SendChallenge_();
    void ReceiveOffer(const XQ::CIrcPrivMsg& message, bool counter);
    void Accept();
    void EnterAcpt();
    bool Decline(const std::string& recipient, int reason, int version = 0);
    bool VersionCheck(const std::string& name, int version);
    void ResetTimer_(int id, int killId);
    void KillTimer_(int id);
    void Show(const std::string& text);
    // Whether the message counts: addressed to the own login.
    bool ForMe(const XQ::CIrcPrivMsg& message);
    std::string TextOf(const XQ::CIrcPrivMsg& message) const;

    void OnChal(const XQ::CIrcPrivMsg& message);
    void OnCounter(const XQ::CIrcPrivMsg& message);
    void OnCluck(const XQ::CIrcPrivMsg& message);
    void OnAcpt(const XQ::CIrcPrivMsg& message);
    void OnDcln(const XQ::CIrcPrivMsg& message);
    void OnPlay(const XQ::CIrcPrivMsg& message);
    void OnTimeoutMessage(const XQ::CIrcPrivMsg& message);

    IChallengeFsm& m_owner;
    int m_state = kStateNone;
    std::string m_peer;
    ClockPtr m_preferred;
    std::unique_ptr<SChallengeData> m_held;
    XQ::CDispRegs m_regs;
};

} // namespace KZ
