// The client's sheet over the game-log reader: the reader writes into the
// sheet's values, its orders go to the attached game, and a replayed turn's
// game messages reach the dispatcher as if they had arrived.
#include <QApplication>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "interfaces/sheet_log_viewer.h"
#include "lobby/challenge_data.h"
#include "model/kernel_records.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "shell/logviewer/log_viewer.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"

namespace {

class CSheetReader final : public ISheetReader, public ILogViewer {
public:
    explicit CSheetReader(CSheetLogViewer& sheet) : m_sheet(sheet), m_reader(*this) {}

    // --- ISheetReader
    void Reset() override {
        m_reader.Reset();
        // The Setup page's reset: both player records start afresh.
        for (int i = 0; i < 2; ++i)
            if (SLogPlayer* p = m_reader.Player(i)) p->Reset();
    }
    // At the end of the log the gathered orders wait for a game to take
    // them; without one they are no stop, so a caller stepping on ends.
    bool Step() override {
        const bool more = m_reader.Step();
        return more && (!m_reader.LastStop().empty() || m_sheet.Game());
    }
    bool InitGame() override;
    void DeliverTurn() override;
    SSheetPlayer Player(int index) override { return Shown(m_reader.Player(index)); }
    SSheetPlayer RedAndBlue(int colour) override {
        const auto [red, blue] = m_reader.RedAndBlue();
        return Shown(colour == 0 ? red : blue);
    }
    std::string DeckText() override { return m_reader.DeckText(); }
    SSheetLogOn LogOnRecord() override;
    std::string LessonMap() override { return m_reader.LessonMap(); }

    // --- ILogViewer
    void Refresh() override { m_sheet.Refresh(); }
    std::string& LogPath() override { return m_path = m_sheet.LogPath(); }
    std::string& Started() override { return V().started; }
    std::string& GameChannel() override { return V().gameChannel; }
    std::string& World() override { return V().world; }
    std::string& Ranking() override { return V().ranking; }
    std::string& Terms() override { return V().terms; }
    std::string& Clock() override { return V().clock; }
    int& Seed() override { return V().seed; }
    std::string& ServerAddress() override { return V().serverAddress; }
    std::string& ServerVersion() override { return V().serverVersion; }
    std::string& ServerPort() override { return V().serverPort; }
    int& ServerReady() override { return V().serverReady; }
    std::string& Motd() override { return V().motd; }
    int& Turn() override { return V().turn; }
    int GameTurn() override { return m_sheet.GameTurn(); }
    std::string& Result() override { return V().result; }
    std::string& Protocol() override { return V().protocol; }
    void ClockState(int senderCode, int time, int remaining) override {
        if (ISheetLogViewer* g = m_sheet.Game()) g->Forward(senderCode, time, remaining);
    }
    void AddCard(const SKioAddCard& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) g->AddCards(r.text, r.count);
    }
    void CastPotent(const SKioCastPotent& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) Report(g->ReplayCast(r), "cast");
    }
    void TrainMana(const SKioTrainMana& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) Report(g->ReplayTrainMana(r), "mana training");
    }
    void TrainRecruit(const SKioTrainRecruit& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) Report(g->ReplayTrainRecruit(r), "recruit");
    }
    void MoveGroup(const SKioMoveGroup& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) Report(g->ReplayMove(r), "move");
    }
    void ChooseMana(const SKioChooseMana& r) override {
        if (ISheetLogViewer* g = m_sheet.Game()) Report(g->ReplayMana(r), "mana choice");
    }

private:
    SSheetValues& V() { return m_sheet.Values(); }
    static void Report(bool applied, const char* what) {
        if (!applied) LogLine(3, std::string("CSLV: the game could not replay a ") + what);
    }
    static SSheetPlayer Shown(const SLogPlayer* p) {
        SSheetPlayer s;
        if (!p) return s;
        s.displayName = p->displayName;
        s.houseName = p->houseName;
        s.house = p->house;
        s.number = p->number;
        s.isRed = p->isRed != 0;
        if (p->statistics) {
            const XQ::SPersonStats& st = *p->statistics;
            s.statReal = st.rating;
            const int values[6] = {st.status,   st.tally[0], st.tally[1],
                                   st.tally[2], st.tally[3], st.rank};
            for (int k = 0; k < 6; ++k) s.stats[k] = values[k];
        }
        return s;
    }

    CSheetLogViewer& m_sheet;
    CLogViewer m_reader;
    std::string m_path;
};

bool CSheetReader::InitGame() {
    CFenwardenDoc* document = GetFenwardenDoc();
    CFWSwapVwManager* swaps = GetSwapManager();
    if (!document || !swaps) {
        LogLine(2, "CSLV: no document to replay into");
        return false;
    }
    // The game plays under the log's player and realm, for its length
    // only: the user's own log-on stays saved. A password from the log is
    // never used.
    const SLogPlayer* local = m_reader.Player(0);
    document->SetReplayLogon(local ? local->displayName : std::string(),
                             m_reader.Challenge().m_realm);
    document->SetPlayData(std::make_unique<KZ::SChallengeData>(m_reader.Challenge()),
                          std::make_unique<KZ::SServerPlayData>(m_reader.PlayData()), nullptr,
                          nullptr);
    if (swaps->LaunchReplay()) return true;
    document->RestoreLogon();
    return false;
}

void CSheetReader::DeliverTurn() {
    XQ::IDispatcher& dispatcher = XQ::GetDispatcher();
    // A replay opens no chat link, so the dispatcher still knows the nicks
    // of an earlier game (or none) and would refuse the logged players'
    // orders: the logged players become its own and the opponent's nick.
    const SLogPlayer* local = m_reader.Player(0);
    const SLogPlayer* remote = m_reader.Player(1);
    if (auto* games = dynamic_cast<XQ::CGameDispatcher*>(&dispatcher); games && local && remote)
        games->SetNicks(local->name, remote->name);
    m_reader.DeliverTurn([&](const QVStringList& message, int code) {
        // The local player's messages come back as the own ones (-1).
        const SLogPlayer* sender = m_reader.Player(code == -1 ? 0 : 1);
        if (sender) dispatcher.DeliverAs(sender->name, message);
    });
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

SSheetLogOn CSheetReader::LogOnRecord() {
    const CLogonRecord& r = m_reader.Logon();
    SSheetLogOn s;
    s.nick = r.NickValue();
    s.ping = r.PingValue();
    s.pong = r.PongValue();
    s.fileVersion = r.UserFileVersion();
    s.system = r.UserSystem();
    s.screen = r.UserScreen();
    s.volumeSerial = r.UserVolumeSerial();
    s.challenge = r.Challenge();
    if (r.HasKey()) s.sessionKey = r.SessionKey();
    return s;
}

} // namespace

std::unique_ptr<ISheetReader> MakeLogReader(CSheetLogViewer& sheet) {
    return std::make_unique<CSheetReader>(sheet);
}
