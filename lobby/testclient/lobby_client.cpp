// A lobby client for the tests against the chat server: it logs on with the
// real socket and dispatcher, keeps places, people and name lists through
// the lobby's own classes, takes one command a line on standard input and
// writes what it sees, one event a line, on standard output.
//
//   lobby_test_client <host> <port> <login> <password>
//   commands: list | enter <channel> | brag <text> | names | join <channel> |
//             people | quit
//
//   lobby_test_client <host> <port> <login> <password> --lobby <decks folder> [<timeout ms>]
//   runs the real lobby mediator and challenge machine under a scripted
//   lobby view and prints every call the view gets, one a line.
//   commands: enter <channel> | select <login> | challenge | compose <r>... |
//             ponder <r>... | endcompose <r> | endponder <r> | say <text> | option <kind> <0|1> |
//             flag <bit> <0|1> | raw <line> | state | timers | delay <seconds> |
//             timeout <ms> | leave | quit
//   (a dialog result of -1 keeps the dialog open until it is ended; timers
//   prints the machine's time-outs that are running; a timeout is the
//   machine's period for the time-outs it arms from then on)
#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <sstream>

#include "carddata/server_host_pool.h"
#include "chat/irc_logon.h"
#include "foundation/settings.h"
#include "foundation/ui/rearm_timer.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "lobby/parse_names.h"
#include "lobby/person.h"
#include "lobby/place.h"
#include "lobby/testclient/scripted_lobby.h"
#include "platform/message_box.h"

namespace {

// std::endl flushes after each line, so a test reading through a pipe sees an event as soon as it
// happens.
void Say(const std::string& line) {
    std::cout << line << std::endl;
}

// One object stands behind all the lobby classes it owns: each of them gets it as its sink.
// Commands go down through Command to the dispatcher or to those classes, and what comes back
// arrives in the overrides, which print it.
class Lobby : public XQ::IPlace,
              public XQ::IPlaceManager,
              public XQ::IPlaceAgent,
              public XQ::IPersonManager,
              public XQ::IPerson,
              public XQ::IParseNames {
public:
    // The members receive `this` while the object is still being built, as the interface each one
    // calls back. m_login is declared first, so it is set before any of them is made.
    explicit Lobby(std::string login)
        : m_login(std::move(login)), m_people(this), m_places(this), m_agent(this), m_names(this) {}

    void Command(const std::string& line) {
        const std::string word = XQ::WordOf(line, 0);
        const std::string rest = XQ::RestOf(line, 1);
        XQ::IDispatcher& d = XQ::GetDispatcher();
        if (word == "list") {
            // Sends the request and returns; the places are printed later, when SetPlaceList is
            // called.
            d.SendRaw("LIST");
        } else if (word == "enter") {
            // The place must already be known to m_places, otherwise no-place is printed and
            // m_current keeps its old value. m_current is set before Enter because iplArrive takes
            // the printed name from it.
            if (XQ::CPlace* place = m_places.FindPlace(rest)) {
                m_current = place;
                place->Enter();
            } else {
                Say("no-place " + rest);
            }
        } else if (word == "brag") {
            // Does nothing, and prints nothing, while there is no record of the own login.
            if (XQ::CPerson* own = m_people.Find(m_login)) own->SendOwnBrag(rest);
        } else if (word == "names") {
            d.SendRaw("NAMES");
        } else if (word == "join") {
            d.SendRaw("JOIN " + rest);
        } else if (word == "people") {
            // Without a current place the answer is just the end line, so a reader can wait for
            // people-end in either case.
            if (m_current)
                for (const std::string& login : m_current->Members()) ShowPerson(login);
            Say("people-end");
        } else if (word == "quit") {
            d.Close();
            QCoreApplication::quit();
        }
    }

    // --- IPlace
    void SendLine(const std::string& text) override { XQ::GetDispatcher().SendRaw(text); }
    void PlaceLeft() override {
        m_names.SetInPlace(false);
        Say("left");
    }
    void iplArrive() override {
        m_names.SetInPlace(true);
        Say("entered " + (m_current ? m_current->Name() : std::string("?")));
    }
    // False when no record could be found or made for the login; then nothing is printed.
    bool PersonArrived(const std::string& login, const std::string& record) override {
        if (!m_people.FindOrMake(login, record)) return false;
        ShowPerson(login);
        return true;
    }
    bool PersonDeparted(const std::string& login) override {
        if (!m_people.Find(login)) return false;
        Say("departed " + login);
        return true;
    }
    // --- IPlaceManager
    XQ::IPlace* PlaceSink() override { return this; }
    // Forgets the current place as a new list begins: until the next enter, people prints just its
    // end line and iplArrive would print "?".
    void ListStarted() override { m_current = nullptr; }
    void SetPlaceList(const XQ::PlaceList& realms) override {
        std::string text;
        // Joins the first halves of the pairs with commas: places a and b give "realms a,b", an
        // empty list gives "realms " alone.
        for (const auto& realm : realms) text += (text.empty() ? "" : ",") + realm.first;
        Say("realms " + text);
    }
    void Online() override { Say("online"); }
    // --- IPlaceAgent
    XQ::CPlace* CurrentPlace() override { return m_current; }
    // --- IPersonManager
    XQ::IPerson* PersonInterface() override { return this; }
    // --- IPerson
    void PersonChanged(XQ::CPerson& person) override {
        Say("changed " + person.Login() + " " + std::to_string(person.Flags()));
    }
    void Refresh() override {
        if (m_current)
            for (const std::string& login : m_current->Members())
                if (const XQ::CPerson* p = m_people.Find(login))
                    Say("brag " + login + " " + p->BragText());
    }
    void Brag(const std::string& channel, const std::string& text) override {
        // The text goes through the codec here and in SendPrivate, while channel, recipient and
        // keyword are passed on as they are.
        XQ::GetDispatcher().Brag(channel, GetUnderscoreSpaceCodec().Apply(text));
    }
    bool SendPrivate(const std::string& to, const std::string& keyword,
                     const std::string& text) override {
        return XQ::GetDispatcher().SendPrivMsg(to, keyword, GetUnderscoreSpaceCodec().Apply(text));
    }
    void PersonJoined(XQ::CPerson& person) override {
        // Greets a newcomer with the own state under the keyword "welcome"; skipped while the own
        // login has no record.
        if (XQ::CPerson* own = m_people.Find(m_login)) own->SendState("welcome", person.Login());
    }
    // --- IParseNames
    XQ::CPlace* FindPlace(const std::string& channel) override {
        return m_places.FindPlace(channel);
    }
    void ShowNames(const XQ::NamePairs& realms, const XQ::NamePairs& games, int total) override {
        // Each pair ends with a semicolon, also the last: a total of 5, one realm a with 3 and no
        // games give "names total=5 realms=a:3; games=".
        std::string text = "names total=" + std::to_string(total) + " realms=";
        for (const auto& r : realms) text += r.first + ":" + r.second + ";";
        text += " games=";
        for (const auto& g : games) text += g.first + ":" + g.second + ";";
        Say(text);
    }

private:
    void ShowPerson(const std::string& login) {
        const XQ::CPerson* p = m_people.Find(login);
        // A login without a record is passed over in silence, so people may print fewer lines than
        // the place has members.
        if (!p) return;
        Say("person " + login + " " + p->TitleName() + " " + std::to_string(p->Number()) + " " +
            p->BragText());
    }

    std::string m_login;
    // Not owned: it points at a place handed out by m_places, and is null until the first enter
    // that finds one.
    XQ::CPlace* m_current = nullptr;
    XQ::CPersonManager m_people;
    XQ::CPlaceManager m_places;
    XQ::CPlaceAgent m_agent;
    XQ::CParseNames m_names;
};

// The real mediator and challenge machine under the scripted view.
class MediatorLobby {
public:
    // The hook is set in the constructor, before Enter can be called, so the lines recorded while
    // the lobby starts are printed too.
    explicit MediatorLobby(XQ::IDispatcher* dispatcher) : m_lobby(dispatcher) {
        m_lobby.onRecord = [](const std::string& line) { Say(line); };
    }
    bool Enter(const XQ::SIrcAccount& account) { return m_lobby.Enter(account); }

    void Command(const std::string& line) {
        const std::string word = XQ::WordOf(line, 0);
        const std::string rest = XQ::RestOf(line, 1);
        // Both pointers are fetched anew for each command, since they are null before Enter and
        // after leave. A command that needs one of them then falls through to the last branch:
        // state after leave prints "unknown state".
        XQ::CLobbyMediator* m = m_lobby.Mediator();
        KZ::CChallengeFsm* fsm = m_lobby.Fsm();
        std::istringstream args(rest);
        if (word == "enter") {
            if (!m_lobby.EnterRealm(rest)) Say("no-place " + rest);
        } else if (word == "select") {
            if (!m_lobby.Select(rest)) Say("no-person " + rest);
        } else if (word == "challenge" && fsm) {
            // The result line is printed when the machine returns, so it follows the lines of any
            // dialog opened during the call.
            const bool done = fsm->ChallengeOrWithdraw();
            Say(std::string("challenge-returned ") + (done ? "1" : "0"));
        } else if (word == "compose" || word == "ponder") {
            // Results queue up and each dialog takes one: "compose 1 -1" answers the first compose
            // dialog with 1 and holds the second open. Reading stops at the first word that is not
            // a number.
            auto& results = word == "compose" ? m_lobby.ComposeResults() : m_lobby.PonderResults();
            for (int r; args >> r;) results.push_back(r);
        } else if (word == "endponder") {
            // With no argument the extraction leaves r alone and the dialog ends with 2. A result
            // of 0 would not end it, because RunDialog reads 0 as still open.
            int r = 2;
            args >> r;
            m_lobby.ClosePonder(r);
        } else if (word == "endcompose") {
            int r = 2;
            args >> r;
            m_lobby.EndCompose(r);
        } else if (word == "say" && m) {
            m->OnTypedLine(rest);
        } else if (word == "option" && m) {
            int kind = 0, on = 0;
            args >> kind >> on;
            m->SetOption(kind, on != 0);
        } else if (word == "flag" && m) {
            int bit = 0, on = 0;
            args >> bit >> on;
            m->SetSelectedPublicFlag(bit, on != 0);
        } else if (word == "raw") {
            XQ::GetDispatcher().SendRaw(rest);
        } else if (word == "state" && fsm) {
            Say("state " + std::to_string(fsm->State()) + " " + fsm->Peer());
        } else if (word == "timers" && fsm) {
            std::string running;
            // Asks the scripted window about the machine's two timer ids; with neither running the
            // line is just "timers".
            for (const int id : {KZ::CChallengeFsm::TimerId333(), KZ::CChallengeFsm::TimerId444()})
                if (KZUI::IsWindowTimerRunning(m_lobby.Window(), static_cast<std::uintptr_t>(id)))
                    running += " " + std::to_string(id);
            Say("timers" + running);
        } else if (word == "delay") {
            SRegistry(nullptr, "Debug")
                .WriteDword("ChallengeSendDelay", static_cast<std::uint32_t>(std::stoi(rest)));
        } else if (word == "timeout") {
            // The period is set through a static function, so the command also works while no
            // machine exists.
            KZ::CChallengeFsm::SetTimeoutPeriodForTests(std::stoi(rest));
        } else if (word == "leave") {
            m_lobby.LeaveNow();
        } else if (word == "quit") {
            // The open-dialog flags belong to m_lobby and outlive the mediator, but the answer is
            // taken first, before anything is torn down.
            const bool inDialog = m_lobby.InDialog();
            m_lobby.LeaveNow();
            XQ::GetDispatcher().Close();
            // Below an open dialog lie the machine and the socket just
            // deleted, and the dialog's wait would outlast the quit: end here.
            if (inDialog) {
                // _Exit runs no destructors and flushes no stdio buffers, so they are flushed by
                // hand first.
                std::fflush(nullptr);
                std::_Exit(0);
            }
            QCoreApplication::quit();
        } else {
            Say("unknown " + line);
        }
    }

private:
    qvtest::ScriptedLobby m_lobby;
};

// Each line of standard input becomes one of the lobby's commands; its end quits.
template <class Target>
void FeedCommands(QSocketNotifier& notifier, std::string& input, Target& lobby) {
    // The lambda holds references to the notifier, the buffer and the lobby, so all three must
    // live as long as the event loop runs; both callers keep them as locals around exec.
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input (0) and a read error (-1) are treated alike. The notifier is switched off
        // first, since a descriptor at its end stays readable and would fire again and again.
        if (n <= 0) {
            notifier.setEnabled(false);
            lobby.Command("quit");
            return;
        }
        // A read can stop in the middle of a line. After "enter a\nsta" the command "enter a" runs
        // and "sta" waits in the buffer for the rest.
        input.append(buffer, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = input.find('\n')) != std::string::npos) {
            const std::string line = input.substr(0, nl);
            // The line is taken out before its command runs. A command can wait inside an open
            // dialog while this handler is entered again for later input, and that inner call must
            // not find the same line.
            input.erase(0, nl + 1);
            lobby.Command(line);
        }
    });
}

int RunMediator(int argc, char** argv) {
    // A full QApplication, because the scripted lobby owns a QWidget. It is declared before the
    // lobby and so outlives it, as Qt requires of widgets.
    QApplication app(argc, argv);
    ReadVersionInfo();
    qvplatform::SetHeadlessMode(1);
    // Message boxes are turned into output lines, so a test can see their text with nobody there
    // to read a window.
    qvplatform::SetScriptedBoxHook([](const qvplatform::ShownBox& box) { Say("box " + box.text); });
    qvtest::ScriptedLobby::DecksFolder() = argv[6];
    if (argc > 7) KZ::CChallengeFsm::SetTimeoutPeriodForTests(std::atoi(argv[7]));
    XQ::ServerHostPool& pool = XQ::GetServerHostPool();
    // Emptying the slot first leaves the host and port of the command line as its one entry, in
    // the form host:port.
    pool.Clear(4);
    pool.Add(4, std::string(argv[1]) + ":" + argv[2]);
    pool.SetConfigured(true);
    XQ::CIrcDispatcher& dispatcher = XQ::InstallIrcDispatcher();
    XQ::GetIrcReconn();
    const std::string login = argv[3];
    MediatorLobby lobby(&dispatcher);
    // On failure Enter has already dropped mediator and machine, so the program can return at once
    // with the dispatcher's message.
    if (!lobby.Enter({login, login, argv[4], ""})) {
        Say("failed " + dispatcher.LastError());
        return 1;
    }
    std::string input;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    FeedCommands(notifier, input, lobby);
    // Tells the driving test that the logon is done; input written earlier stays in the pipe until
    // the loop runs.
    Say("ready");
    const int rc = app.exec();
    XQ::SetDispatcher(nullptr);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[5] and the decks folder in argv[6] exist when they are
    // read. With --lobby but no folder argc is 6, and the usage text below is printed.
    if (argc >= 7 && std::string(argv[5]) == "--lobby") return RunMediator(argc, argv);
    // The plain client has no widgets and does with the core application. RunMediator makes its
    // own, and the two paths exclude each other because Qt allows one application object at a
    // time.
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::cerr << "usage: lobby_test_client <host> <port> <login> <password>\n";
        return 2;
    }
    ReadVersionInfo();
    XQ::CIrcDispatcher& dispatcher = XQ::InstallIrcDispatcher();
    const std::string login = argv[3];
    // Built after the dispatcher is installed and before Open, so the sinks stand before the
    // connection is made.
    Lobby lobby(login);
    const XQ::ServerAddress address(std::string(argv[1]) + ":" + argv[2], 0);
    const int opened = dispatcher.Open(address, XQ::SIrcAccount{login, login, argv[4], ""});
    // Zero means opened. The exit codes keep the cases apart: 1 for a failed logon, 2 for wrong
    // arguments.
    if (opened != 0) {
        Say("failed " + std::to_string(opened) + " " + dispatcher.LastError());
        return 1;
    }
    std::string input;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    FeedCommands(notifier, input, lobby);
    Say("ready");
    return app.exec();
}
