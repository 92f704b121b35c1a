#pragma once
// A lobby as the lobby view runs one, for the fuzz targets of the lobby's
// readers: a scripted view with its challenge machine and mediator, logged
// on as "alice" (entering "#veldt" when the server lists it) through a dispatcher that is on line
// and sends nowhere, its
// ".nld" file in a folder of its own. Everything process-wide it changes
// (dispatcher, decks folder, host pool, reconnection) is put back when it
// ends, so the replay test can run it among the others.
#include <QApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "carddata/server_host_pool.h"
#include "chat/chat_lines.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "lobby/irc_reconn.h"
#include "lobby/testclient/scripted_lobby.h"
#include "platform/message_box.h"

namespace qvfuzz {

// The widget application the scripted view needs, made once.
inline void EnsureWidgetApp() {
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qvfuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

class LobbySession {
public:
    // On line; what is sent goes nowhere.
    struct Wire : XQ::CGameDispatcher {
        bool IsOnline() const override { return true; }
        int OpenByKind(const XQ::SIrcAccount&, int, const std::string&) override { return 0; }
        bool Close() override { return true; }
        bool TransmitLine(const std::string&) override { return true; }
    };

    LobbySession() {
        EnsureWidgetApp();
        m_folder =
            (std::filesystem::temp_directory_path() / ("qvfuzz-lobby-" + std::to_string(getpid())))
                .string();
        std::filesystem::create_directories(m_folder);
        m_savedFolder = qvtest::ScriptedLobby::DecksFolder();
        qvtest::ScriptedLobby::DecksFolder() = m_folder;
        m_configured = XQ::GetServerHostPool().IsConfigured();
        XQ::GetServerHostPool().SetConfigured(true);
        XQ::SetDispatcher(&m_wire);
    }
    ~LobbySession() {
        Leave();
        // What the session left posted (the close of the main window that a
        // server's notice asks for, objects to delete later) is its own:
        // dropped or done here, so that no input keeps memory for the next
        // one or reaches into it.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        XQ::SetDispatcher(nullptr);
        XQ::GetIrcReconn().Enable(false);
        XQ::GetServerHostPool().SetConfigured(m_configured);
        qvtest::ScriptedLobby::DecksFolder() = m_savedFolder;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        qvplatform::ClearShownBoxes();
    }
    LobbySession(const LobbySession&) = delete;
    LobbySession& operator=(const LobbySession&) = delete;

    // Enters the lobby (reading the ".nld" file); false when the mediator
    // did not start.
    bool Enter() {
        Leave();
        m_lobby = std::make_unique<qvtest::ScriptedLobby>(&m_wire);
        m_lobby->autoEnter = "#veldt";
        return m_lobby->Enter({"alice", "alice", "pw", ""});
    }
    // Leaves the lobby (writing the ".nld" file).
    void Leave() {
        if (m_lobby) m_lobby->LeaveNow();
        m_lobby.reset();
    }
    // A line from the chat server, routed as the client's dispatcher
    // routes it.
    void Receive(const std::string& text) {
        XQ::CIrcMessage line = XQ::ParseIrcLine(text);
        if (line.Kind() == 1 && line.IsPrivate()) {
            XQ::CIrcPrivMsg message(line, std::string());
            if (message.Ok()) m_wire.RoutePriv(message);
            return;
        }
        m_wire.RouteLine(line);
    }

    // A line the user types into the lobby's chat.
    void Type(const std::string& text) {
        if (XQ::CLobbyMediator* mediator = m_lobby ? m_lobby->Mediator() : nullptr)
            mediator->OnTypedLine(text);
    }

    std::string NldPath() const { return m_folder + "/alice.nld"; }
    qvtest::ScriptedLobby* Lobby() const { return m_lobby.get(); }

private:
    Wire m_wire;
    std::unique_ptr<qvtest::ScriptedLobby> m_lobby;
    std::string m_folder;
    std::string m_savedFolder;
    bool m_configured = false;
};

} // namespace qvfuzz
