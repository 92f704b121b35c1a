/*
 * Stands between a mediator and a challenge machine and passes calls from one to the other. Enter
 * builds the machine and then the mediator; LeaveNow takes them down in the opposite order. Most
 * callbacks end in Record, which stores the line and hands it to onRecord. Compose and Ponder
 * share RunDialog, which takes a queued result unless the dialog is ended from outside while it is
 * open. Questions about people and places go through Med, which picks the owned mediator or one
 * lent by a test.
 */
#pragma once
// A scripted lobby view for the tests: it owns a lobby mediator and a
// challenge machine as the lobby view does, answers the compose and ponder
// dialogs from scripted results, gives the machine's timers a window, and
// logs every call it receives as one text line.
#include <QWidget>

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/logstream.h"
#include "lobby/challenge_fsm.h"
#include "lobby/lobby_mediator.h"
#include "testsupport/event_wait.h"

namespace qvtest {

class ScriptedLobby : public XQ::ILobbyView, public KZ::IChallengeFsm {
public:
    // A dialog result that keeps the dialog open until it is ended (by
    // EndPonder, EndCompose or the wait running out, which answers 2).
    static constexpr int kWait = -1;

    // The dispatcher is not owned; it is handed on, null or not, to the machine and the mediator.
    explicit ScriptedLobby(XQ::IDispatcher* dispatcher = nullptr) : m_dispatcher(dispatcher) {}
    // Leaving here, while all members still exist, lets the mediator's last calls reach a whole
    // view. A machine from MakeFsm without an owned mediator is deleted by its pointer instead.
    ~ScriptedLobby() override { LeaveNow(); }

    // One folder shared by all instances, which can be set before the first of them is made.
    static std::string& DecksFolder() {
        static std::string folder;
        return folder;
    }

    // What entering the lobby view does: the machine, then the mediator.
    bool Enter(const XQ::SIrcAccount& account) {
        // The machine comes first because callbacks such as ReadSection and ClearPeople forward to
        // it and skip it when it is null.
        m_fsm = std::make_unique<KZ::CChallengeFsm>(*this, m_dispatcher);
        m_fsm->Reset();
        m_mediator = std::make_unique<XQ::CLobbyMediator>(*this, m_dispatcher);
        if (!m_mediator->Start(account)) {
            Record("start-failed");
            // Undone completely, so Mediator and Fsm return null and a later LeaveNow does
            // nothing.
            m_mediator.reset();
            m_fsm.reset();
            return false;
        }
        m_mediator->ShowBillboard();
        return true;
    }
    // The mediator asks to leave: done once its call has returned, as the
    // view's posted Return click does.
    void Leave() override {
        Record("leave");
        // m_window is the context of the queued call, so a call still waiting when the window is
        // destroyed is dropped instead of running on a dead object.
        QMetaObject::invokeMethod(&m_window, [this] { LeaveNow(); }, Qt::QueuedConnection);
    }
    // Leaving: stop and delete the mediator, then the machine.
    void LeaveNow() {
        // Makes a second call harmless, for instance a queued Leave that runs after LeaveNow;
        // "left-lobby" is recorded once for each successful Enter.
        if (!m_mediator) return;
        m_mediator->Stop();
        Log(5) << "Lobby: destroying Mediator." << std::endl;
        // Moved out first, so Mediator already returns null while the destructor runs. m_dying
        // keeps the object reachable for WriteSection, and the machine is deleted afterwards so
        // that it can still write its section.
        std::unique_ptr<XQ::CLobbyMediator> dying = std::move(m_mediator);
        m_dying = dying.get();
        dying.reset();
        m_dying = nullptr;
        m_fsm.reset();
        Record("left-lobby");
    }

    // A machine without a mediator of its own (tests of the local data
    // file); the tests' mediator may be named for the machine's questions.
    void MakeFsm() { m_fsm = std::make_unique<KZ::CChallengeFsm>(*this, m_dispatcher); }
    // Not owned, so it must outlive its use here; an owned mediator takes precedence over it.
    void UseMediator(XQ::CLobbyMediator* mediator) { m_external = mediator; }
    XQ::CLobbyMediator* Mediator() const { return m_mediator.get(); }
    KZ::CChallengeFsm* Fsm() const { return m_fsm.get(); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    std::deque<int>& ComposeResults() { return m_compose; }
    std::deque<int>& PonderResults() { return m_ponder; }
    // Called for every logged line (the client program prints them).
    std::function<void(const std::string&)> onRecord;
    // Run while a dialog is open, before its scripted result is taken.
    std::function<void(const char* dialog)> inDialog;
    // The realm to enter when the list comes (empty: none).
    std::string autoEnter;
    // How long a kWait dialog stays open, in milliseconds; scripted results do not wait.
    int dialogWaitMs = 15000;

    // Has no effect unless a compose dialog is open, since RunDialog clears the value when one
    // opens.
    void EndCompose(int result) { m_endCompose = result; }
    bool InDialog() const { return m_composing || m_pondering; }
    // The user closes an open ponder dialog with that result.
    void ClosePonder(int result) {
        if (m_pondering) m_endPonder = result;
    }
    bool Select(const std::string& login) {
        XQ::CPerson* p = Med() ? Med()->LocalData()->People().Find(login) : nullptr;
        // An unknown login passes null to SelectPerson, so the earlier selection is not simply
        // kept by skipping the call.
        if (Med()) Med()->SelectPerson(p);
        return p != nullptr;
    }
    bool EnterRealm(const std::string& channel) {
        XQ::CPlace* place = Med() ? Med()->FindPlace(channel) : nullptr;
        if (!place) return false;
        Med()->EnterPlace(place);
        return true;
    }
    std::string LastStart() const { return m_lastPlay; }
    const KZ::SChallengeData* StartedChallenge() const { return m_started.get(); }

    // --- XQ::ILobbyView
    QWidget* Window() override { return &m_window; }
    void Refresh() override { ++m_refreshes; }
    XQ::FilePathMakerFn FilePathMaker() override {
        return [](const std::string& name, const std::string& ext) {
            // No dot is added, so the extension has to bring its own: folder D, name a and
            // extension ".x" give "D\a.x".
            return DecksFolder() + "\\" + name + ext;
        };
    }
    void ReadSection(int kind, std::istream& in) override {
        if (m_fsm) m_fsm->ReadSection(kind, in);
    }
    void WriteSection(int kind, std::ostream& out) override {
        // Saving comes before any owned object of the mediator goes.
        XQ::CLobbyMediator* m = m_dying ? m_dying : m_mediator.get();
        Record(std::string("write-section ") + std::to_string(kind) +
               (m && m->Socket() && m->Places() && m->LocalData() ? " all-owned" : " some-gone"));
        if (m_fsm) m_fsm->WriteSection(kind, out);
    }
    void AddChatLine(const std::string& speaker, const std::string& text,
                     COLORREF colour) override {
        char hex[16];
        // Keeps the low 24 bits as six hex digits: 255 is logged as "0000ff".
        std::snprintf(hex, sizeof hex, "%06x", colour & 0xFFFFFF);
        Record("chat " + speaker + "|" + text + "|" + hex);
    }
    void ShowSummary(const XQ::NamePairs& realms, const XQ::NamePairs& games,
                     int players) override {
        std::string text = "summary " + std::to_string(games.size()) + " games, " +
                           std::to_string(players) + " players, " +
                           std::to_string(realms.size()) + " realms";
        for (const auto& r : realms) text += " " + r.first + ":" + r.second;
        Record(text);
    }
    void SetPlaces(const XQ::PlaceList& places) override {
        std::string text;
        for (const auto& p : places) text += (text.empty() ? "" : ",") + p.first;
        Record("places " + text);
        // Happens for each list that comes, not just the first; a realm that is not found is
        // ignored.
        if (!autoEnter.empty()) EnterRealm(autoEnter);
    }
    void ClearPeople() override {
        Record("clear-people");
        if (m_fsm) m_fsm->Reset();
    }
    void EnteredPlace(int, const std::string& realmName) override {
        // The machine is told before the two lines are logged.
        if (m_fsm) m_fsm->Connected();
        Record("entered " + realmName);
        // The whole sentence goes in the speaker's place with an empty text, so entering X is
        // logged as "chat You have entered X.||000000".
        AddChatLine("You have entered " + realmName + ".", std::string(), 0);
    }
    void PersonArrived(XQ::CPerson& person) override { Record("arrived " + person.Login()); }
    bool PersonLeft(XQ::CPerson& person) override {
        Record("departed " + person.Login());
        // The order decides the outcome. A ponder dialog on this person's challenge is ended with
        // 3 and the call is answered there. While a compose dialog is open the machine is not
        // told; otherwise its answer is returned.
        if (EndPonder(person.Login(), 3)) return true;
        if (m_composing || !m_fsm) return false;
        return m_fsm->PersonLeft(person.Login());
    }
    void PersonChanged(XQ::CPerson& person) override {
        Record("changed " + person.Login() + " " + std::to_string(person.Flags()));
    }

    // --- KZ::IChallengeFsm
    bool IsMuted(const std::string& login) override {
        return Med() && Med()->IsMuted(login);
    }
    bool IsPresent(const std::string& login) override {
        XQ::CPlace* place = Med() ? Med()->CurrentPlace() : nullptr;
        return place && place->HasMember(login);
    }
    std::string OwnName() override { return Med() ? Med()->OwnLogin() : std::string(); }
    int OwnFlags() override {
        XQ::CPerson* own = Med() ? Med()->OwnPerson() : nullptr;
        return own ? own->Flags() : 0;
    }
    std::string SelectedPerson() override {
        return Med() ? Med()->GCPe_Login("CFWLV::SelectedName") : std::string();
    }
    std::unique_ptr<KZ::SChallengeData> NewChallengeData() override {
        if (!Med()) return nullptr;
        XQ::CPerson* own = Med()->OwnPerson();
        XQ::CPerson* selected = Med()->SelectedPerson();
        XQ::CPlace* place = Med()->CurrentPlace();
        // The full challenge needs the own person, a selected one and a place. If one is missing,
        // default data with state 4 is returned, and null comes back just when there is no
        // mediator.
        if (own && selected && place)
            return std::make_unique<KZ::SChallengeData>(*own, *selected, *place);
        auto data = std::make_unique<KZ::SChallengeData>();
        data->m_state = 4;
        return data;
    }
    bool Send(const std::string& recipients, const std::string& keyword,
              const std::string& text) override {
        const bool sent = Med() && Med()->SendChallengeMessage(recipients, keyword, text);
        // Recorded after the attempt, so a failed send appears too, marked " (failed)".
        Record("send " + keyword + " " + recipients + " " + text + (sent ? "" : " (failed)"));
        return sent;
    }
    int Compose(KZ::SChallengeData& challenge) override {
        Record("compose " + challenge.m_sl + " " + std::to_string(challenge.m_state));
        return RunDialog("compose", m_compose, m_endCompose, m_composing);
    }
    int Ponder(KZ::SChallengeData& challenge) override {
        Record("ponder " + challenge.m_sl + " " + KZ::ChallengePonderHeadline(challenge.m_state));
        return RunDialog("ponder", m_ponder, m_endPonder, m_pondering);
    }
    bool EndPonder(const std::string& login, int result) override {
        // A withdrawal counts only if the open ponder dialog belongs to that login; the machine is
        // asked because the view does not keep the challenger's name.
        if (!m_pondering || !m_fsm || !m_fsm->IsPonderingFrom(login)) return false;
        // Just marks the dialog as ended: RunDialog picks the value up and returns it to the
        // machine after this call is over.
        m_endPonder = result;
        AddChatLine(login + " has withdrawn the challenge.", std::string(), 0);
        return true;
    }
    bool StartGame(std::unique_ptr<KZ::SChallengeData> challenge,
                   const std::string& play) override {
        m_lastPlay = play;
        // The line is built before the move below, which leaves the parameter null. The challenge
        // must not be null.
        Record("start " + play + " | " + challenge->m_sl + " " + challenge->AcceptanceLine(challenge->m_sl));
        m_started = std::move(challenge);
        return true;
    }

    int Refreshes() const { return m_refreshes; }

private:
    XQ::CLobbyMediator* Med() const { return m_mediator ? m_mediator.get() : m_external; }
    void Record(const std::string& line) {
        // Stored before the hook runs, so a hook that looks at Calls finds the line already there.
        m_calls.push_back(line);
        if (onRecord) onRecord(line);
    }
    int RunDialog(const char* name, std::deque<int>& script, int& end, bool& open) {
        // An empty script answers 2, the same result as a wait that runs out.
        int result = 2;
        if (!script.empty()) {
            result = script.front();
            script.pop_front();
        }
        open = true;
        // A value left from an earlier dialog would end this one at once. It is cleared before the
        // hook, because the hook itself may end the dialog.
        end = 0;
        if (inDialog) inDialog(name);
        if (result == kWait) {
            qvtest::WaitUntil([&] { return end != 0; }, dialogWaitMs);
            result = end != 0 ? end : 2;
        } else if (end != 0) {
            // An end set by the hook beats the script: with 1 queued and a hook calling
            // ClosePonder(3), the result is 3. Since 0 means not ended, a result of 0 can come
            // from the script alone.
            result = end;
        }
        open = false;
        Record(std::string(name) + "-result " + std::to_string(result));
        return result;
    }

    XQ::IDispatcher* m_dispatcher;
    // Declared before the machine and the mediator, so it is destroyed after them and they can use
    // it to the last.
    QWidget m_window;
    std::unique_ptr<KZ::CChallengeFsm> m_fsm;
    std::unique_ptr<XQ::CLobbyMediator> m_mediator;
    // Set just while LeaveNow deletes the mediator; null otherwise.
    XQ::CLobbyMediator* m_dying = nullptr;
    XQ::CLobbyMediator* m_external = nullptr;
    std::vector<std::string> m_calls;
    std::deque<int> m_compose, m_ponder;
    int m_endCompose = 0, m_endPonder = 0;
    bool m_composing = false, m_pondering = false;
    int m_refreshes = 0;
    std::string m_lastPlay;
    std::unique_ptr<KZ::SChallengeData> m_started;
};

} // namespace qvtest
