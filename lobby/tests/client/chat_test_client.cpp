// A chat client in a process of its own, for the tests that need two
// clients (the dispatcher is process-wide). It logs on, then takes commands
// on standard input, one a line, and reports what happens on standard
// output, one event a line:
//   COMPANY, PRODUCT <name>          the version block's names
//   ONLINE | FAILED <error>          the log-on's result
//   LINE <raw>                       every line the dispatcher is given
//   CHAT <nick> <text> [IN-BOX]      a CHAT private message (IN-BOX: inside a box)
//   GMSG <type> <line>|<line>...     a game message of types 990 to 995
//   NOTICE <title>|<text>            the notice parser's chat line
//   BILLBOARD <title>|<text>         a billboard line
//   LEAVE, CLOSE, LIST               the parsers' requests
//   BOX <text> / BOXEND              a scripted box opens (events are pumped
//                                    inside it until "endbox", at most
//                                    --box-ms) and closes
//   RECONN <0|1>                     the reconnection switch
//   7024, TICK, RECONNECTED <r>      the reconnection driver
//   RELEASED, DESTROYED              the connection released and deleted
// Commands: "type <text>" (as typed into the lobby chat: the parsers first,
// else CHAT to the channel), "raw <line>", "join <channel>", "priv <target>
// <keyword> <arguments>", "hold <mode>", "release", "endbox", "quit".
// A CHAT text "box" opens a box from its handler; "release" releases the
// connection from its handler.
#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "chat/lobby_parsers.h"
#include "foundation/name_tables.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "testsupport/event_wait.h"

namespace {

void Say(const std::string& event) {
    std::cout << event << std::endl;
}

std::string Oneline(std::string s) {
    for (char& c : s)
        if (c == '\r')
            c = '^';
        else if (c == '\n')
            c = '|';
    return s;
}

int g_boxDepth = 0;
bool g_endBox = false;

class Reconn : public XQ::CCommIrcReconn {
public:
    void Enable(bool enable) override {
        CCommIrcReconn::Enable(enable);
        Say(std::string("RECONN ") + (enable ? "1" : "0"));
    }
    void Tick() override {
        CCommIrcReconn::Tick();
        Say("TICK");
    }
};

class TestDispatcher : public XQ::CIrcDispatcher {
public:
    void OnIrcLine(const XQ::CIrcMessage& line) override {
        Say("LINE " + Oneline(line.Line()));
        CIrcDispatcher::OnIrcLine(line);
    }
};

class Client : public XQ::JDispAgent, public XQ::IParseNotice, public XQ::IParseTest {
public:
    Client(TestDispatcher& d, std::string login, std::string channel)
        : JDispAgent(&d), m_d(d), m_login(std::move(login)), m_channel(std::move(channel)),
          m_notices(*this, &d), m_tests(*this, &d), m_billboard(*this) {
        d.RegisterPriv("CHAT", this, XQ::AsPrivHandler(&Client::OnChat));
        for (int type : {990, 991, 992, 993, 994, 995})
            d.RegisterGmsg(type, this, XQ::AsGmsgHandler(&Client::OnGame));
    }
    ~Client() override {
        m_d.RegisterPriv("CHAT", nullptr, {});
        for (int type : {990, 991, 992, 993, 994, 995}) m_d.RegisterGmsg(type, nullptr, {});
    }

    void OnChat(const XQ::CIrcPrivMsg& m) {
        const std::string text = GetUnderscoreSpaceCodec().ApplyReverse(m.Arguments());
        Say("CHAT " + m.Nick() + " " + text + (g_boxDepth > 0 ? " IN-BOX" : ""));
        if (text == "box") qvplatform::MessageBox("hold box", "Test", MB_OK);
        if (text == "release") Release();
    }
    void OnGame(const QVStringList& m, int) {
        std::string lines;
        for (int i = 0; i < m.GetCount(); ++i) lines += (i ? "|" : "") + m.GetAt(i);
        Say("GMSG " + std::to_string(m.GetGmsgType()) + " " + lines);
    }
    void Release() {
        if (XQ::CIrcSource* source = m_d.Source()) source->SetOnDestroyed([] { Say("DESTROYED"); });
        m_d.Close();
        Say("RELEASED");
    }

    void Type(const std::string& text) {
        if (m_billboard.TryCommand(text) || m_tests.TryCommand(text)) return;
        m_d.SendPrivMsg(m_channel, "CHAT", GetUnderscoreSpaceCodec().Apply(text));
    }
    void Join(const std::string& channel) {
        m_channel = channel;
        m_d.SendRaw("JOIN " + channel);
    }

    // IParseNotice
    void ShowNotice(const std::string& title, const std::string& text) override {
        Say("NOTICE " + Oneline(title) + "|" + Oneline(text));
    }
    void LeaveLobby() override { Say("LEAVE"); }
    void CloseApplication() override {
        Say("CLOSE");
        qvplatform::PostCloseMainWindow();
    }
    // IParseTest
    void ShowBillboardLine(const std::string& title, const std::string& text) override {
        Say("BILLBOARD " + Oneline(title) + "|" + Oneline(text));
    }
    void ListTestCommands() override {
        Say("LIST");
        m_tests.PostBillboard();
    }
    std::string OwnLogin() const override { return m_login; }
    std::string CurrentChannel() const override { return m_channel; }

private:
    TestDispatcher& m_d;
    std::string m_login;
    std::string m_channel;
    XQ::CParseNotice m_notices;
    XQ::CParseTest m_tests;
    XQ::CParseBillboard m_billboard;
};

// Runs the reconnection when 7024 comes out of the queue.
class MainWindowMessages : public QObject {
public:
    explicit MainWindowMessages(Reconn& r) : m_r(r) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != static_cast<QEvent::Type>(QEvent::User + XQ::kWmIrcConnectionLost))
            return false;
        Say("7024");
        Say("RECONNECTED " + std::to_string(m_r.RunReconnect()));
        return true;
    }

private:
    Reconn& m_r;
};

std::string Arg(int argc, char** argv, const std::string& name, const std::string& def = "") {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return def;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qvplatform::SetHeadlessMode(1);
    ReadVersionInfo();
    Say("COMPANY " + GetCompanyName());
    Say("PRODUCT " + GetProductName());
    // The main window that a notice's close request closes (offscreen).
    QWidget window;
    window.show();
    qvplatform::SetMainWindow(&window);
    const std::string login = Arg(argc, argv, "login");
    const std::string motd = Arg(argc, argv, "motd", "absent");
    if (motd != "absent") SRegistry(nullptr, "Options").WriteString("MessageOfTheDay", motd);
    const int boxMs = std::atoi(Arg(argc, argv, "box-ms", "0").c_str());
    qvplatform::SetScriptedBoxHook([boxMs](const qvplatform::ShownBox& box) {
        Say("BOX " + Oneline(box.text));
        ++g_boxDepth;
        g_endBox = false;
        if (boxMs > 0) qvtest::WaitUntil([] { return g_endBox; }, boxMs);
        --g_boxDepth;
        Say("BOXEND");
    });

    Reconn reconn;
    SetSocketWatcher(&reconn);
    MainWindowMessages messages(reconn);
    app.installEventFilter(&messages);

    int code = 0;
    {
        TestDispatcher d;
        // The client prints the reconnection messages itself: its rows go
        // in before the run's reconnection agent follows the dispatcher.
        Client client(d, login, Arg(argc, argv, "channel", "#Lobby"));
        XQ::SetDispatcher(&d);
        const XQ::ServerAddress address("127.0.0.1:" + Arg(argc, argv, "port"), 0);
        const XQ::SIrcAccount account{login, Arg(argc, argv, "user", login),
                                      Arg(argc, argv, "password"), ""};
        if (d.Open(address, account) != 0) {
            Say("FAILED " + d.LastError());
            code = 1;
        } else {
            Say("ONLINE");
            d.SetNicks(login, Arg(argc, argv, "peer"));
            d.SetDeliveryPolicy(std::atoi(Arg(argc, argv, "hold", "1").c_str()));
            QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
            std::string pending;
            QObject::connect(&input, &QSocketNotifier::activated, [&] {
                char buf[4096];
                ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n <= 0) {
                    input.setEnabled(false);
                    QApplication::quit();
                    return;
                }
                pending.append(buf, static_cast<std::size_t>(n));
                for (std::size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
                    std::string line = pending.substr(0, lf);
                    pending.erase(0, lf + 1);
                    std::string verb = line.substr(0, line.find(' '));
                    std::string rest =
                        line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
                    if (verb == "type")
                        client.Type(rest);
                    else if (verb == "raw")
                        d.SendRaw(rest);
                    else if (verb == "join")
                        client.Join(rest);
                    else if (verb == "hold")
                        d.SetDeliveryPolicy(std::atoi(rest.c_str()));
                    else if (verb == "release")
                        client.Release();
                    else if (verb == "endbox")
                        g_endBox = true;
                    else if (verb == "priv") {
                        std::istringstream in(rest);
                        std::string target, keyword, args;
                        in >> target >> keyword;
                        std::getline(in >> std::ws, args);
                        d.SendPrivMsg(target, keyword, args);
                    } else if (verb == "quit")
                        QApplication::quit();
                    Say("DONE " + verb);
                }
            });
            code = app.exec();
        }
        d.Close();
        XQ::SetDispatcher(nullptr);
    }
    app.removeEventFilter(&messages);
    SetSocketWatcher(nullptr);
    qvplatform::SetScriptedBoxHook({});
    qvplatform::SetMainWindow(nullptr);
    return code;
}
