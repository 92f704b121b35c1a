/*
 * Holds the player's log-on fields and the data of the next game, and switches the log file as
 * games begin and end. The fields are read from the settings once, on first use, and each setter
 * reads before it writes. A replay sets them aside in m_keptLogon until RestoreLogon. The
 * Set...Play methods all end in SetPlayData, which drops the old data, stores the new and opens
 * the game's log; ReturnToLobby undoes this. The play mode decides ownership: in mode 3 the
 * objects are only pointed at, otherwise they are deleted here.
 */
#include "shell/core/fenwarden_doc.h"

#include <sstream>

#include "carddata/deck_tools.h"
#include "carddata/server_host_pool.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/record_line.h"
#include "foundation/settings.h"
#include "foundation/word_map.h"
#include "lobby/challenge_data.h"
#include "windowing/swap_vw.h"

namespace {

const char kUserInput[] = "UserInput";

// Opens (creating when needed) a section of the application key.
class RegistrySection {
public:
    explicit RegistrySection(const char* name) : m_key(nullptr, name, 1) {}
    // A missing value reads as empty, so a first start has no login, tag or realm.
    std::string Read(const char* value) { return m_key.QueryString(value, ""); }
    void Write(const char* value, const std::string& text) { m_key.WriteString(value, text); }

private:
    SRegistry m_key;
};

// A log file that cannot be opened is only reported; the game or the lobby goes on.
void SwitchLog(const std::string& prefix) {
    if (!SetFileName(prefix, GetDir(kDirLogs), ""))
        Log(1) << "Couldn't open a " << prefix << " log file" << std::endl;
}

} // namespace

// 0xA is bits 2 and 8: flags of 6 pass because of the 2, flags of 5 (4 and 1) do not.
bool TestRecordFlags(int flags) {
    return (flags & 0xA) != 0;
}

CFenwardenDoc::CFenwardenDoc() = default;

CFenwardenDoc::~CFenwardenDoc() {
    ClearPlayData();
}

// Writing stores all three values at once, so a caller has to read first; otherwise fields not yet
// read would overwrite the saved ones with empty text.
void CFenwardenDoc::SyncUserInput(bool write) {
    RegistrySection section(kUserInput);
    XQ::ServerHostPool& pool = XQ::GetServerHostPool();
    if (write) {
        // During a replay the user's own fields stay the saved ones.
        section.Write("Login", m_keptLogon ? m_keptLogon->login : pool.GetLoginName());
        section.Write("Tag", m_keptLogon ? m_keptLogon->tag : m_tag);
        section.Write("LastRealm", m_keptLogon ? m_keptLogon->realm : m_realm);
        return;
    }
    // Later reads stop here, so they cannot replace changes made in memory.
    if (m_userInputRead) return;
    pool.SetLoginName(section.Read("Login"));
    m_tag = section.Read("Tag");
    m_realm = section.Read("LastRealm");
    m_userInputRead = true;
}

std::string CFenwardenDoc::Login() {
    SyncUserInput(false);
    return XQ::GetServerHostPool().GetLoginName();
}

std::string CFenwardenDoc::Tag() {
    SyncUserInput(false);
    return m_tag;
}

void CFenwardenDoc::SetTag(const std::string& text) {
    // Read first, so that a later first read does not undo the change.
    SyncUserInput(false);
    m_tag = GetChatWordFilter().Apply(text);
    SyncUserInput(true);
}

std::string CFenwardenDoc::Realm() {
    SyncUserInput(false);
    return m_realm;
}

void CFenwardenDoc::SetRealm(const std::string& text) {
    SyncUserInput(false);
    m_realm = text;
    SyncUserInput(true);
}

void CFenwardenDoc::SetLogonFields(const std::string& login, const std::string& password,
                                   const std::string& tag) {
    SyncUserInput(false);
    XQ::GetServerHostPool().SetLoginName(login);
    m_password = password;
    // Comes last because SetTag also writes the settings, and with them the login name set above.
    // The password is not among the values written.
    SetTag(tag);
}

void CFenwardenDoc::SetReplayLogon(const std::string& login, const std::string& realm) {
    // Without this read, the fields kept aside could be the empty ones from before the first use.
    SyncUserInput(false);
    XQ::ServerHostPool& pool = XQ::GetServerHostPool();
    // A second replay before RestoreLogon must not replace the kept fields, or the first replay's
    // name would come back as the user's own.
    if (!m_keptLogon) m_keptLogon = SKeptLogon{pool.GetLoginName(), m_password, m_tag, m_realm};
    pool.SetLoginName(login);
    m_password.clear();
    m_tag.clear();
    m_realm = realm;
}

void CFenwardenDoc::RestoreLogon() {
    if (!m_keptLogon) return;
    XQ::GetServerHostPool().SetLoginName(m_keptLogon->login);
    m_password = m_keptLogon->password;
    m_tag = m_keptLogon->tag;
    m_realm = m_keptLogon->realm;
    // Makes a second call do nothing, and lets writes take the live fields again.
    m_keptLogon.reset();
}

SLogonFields CFenwardenDoc::LogonFields() {
    const std::string login = Login();
    return {login, login, m_password, Tag()};
}

void CFenwardenDoc::SetTrainerPlay(const std::string& scenarioPath) {
    // There are no lobby records in a trainer game, so Rights() answers 0.
    SetPlayData(std::make_unique<KZ::SChallengeData>(),
                std::make_unique<KZ::SServerPlayData>(2, scenarioPath, "#tr"), nullptr, nullptr);
}

void CFenwardenDoc::SetNetworkPlay(std::unique_ptr<KZ::SChallengeData> challenge,
                                   const std::string& playBody, const SPersonRecordPair& records) {
    auto play = std::make_unique<KZ::SServerPlayData>(playBody);
    // A port other than 0 replaces the one in the PLAY body while the host stays: host "h" with
    // port 7000 becomes "h:7000". With 0 the body's address is used unchanged.
    const int port = XQ::GetServerHostPool().SavedPort(XQ::kLobbyServers, "");
    if (port != 0)
        play->m_server = XQ::ServerAddress(play->m_server.Host() + ":" + std::to_string(port), 0);
    std::unique_ptr<SPersonRecord> opponent, own;
    // The caller keeps its records; the document owns copies, and a null record stays null.
    if (records.opponent) opponent = std::make_unique<SPersonRecord>(*records.opponent);
    if (records.own) own = std::make_unique<SPersonRecord>(*records.own);
    SetPlayData(std::move(challenge), std::move(play), std::move(opponent), std::move(own));
}

void CFenwardenDoc::SetPlayData(std::unique_ptr<KZ::SChallengeData> challenge,
                                std::unique_ptr<KZ::SServerPlayData> play,
                                std::unique_ptr<SPersonRecord> opponent,
                                std::unique_ptr<SPersonRecord> own) {
    // Must run while the old m_play is still set, since its mode tells whether the old objects may
    // be deleted.
    ClearPlayData();
    if (challenge) {
        challenge->SetPlaying();
        // Done before the release below, while both objects are at hand; the text is the one
        // PlayOpponent() returns.
        if (play) challenge->m_sl = play->m_trainer;
    }
    // Raw pointers, because a replay's objects must not be deleted with the document.
    m_challenge = challenge.release();
    m_play = play.release();
    m_opponentRecord = opponent.release();
    m_ownRecord = own.release();
    OpenGameLog();
    if (m_play) PrimeDeckChooser(m_play->m_channel);
}

// Writes the game's description twice, once to the log still open and once to the new one, so that
// both show which game began. Needs the members set first.
void CFenwardenDoc::OpenGameLog() {
    auto writeLines = [this] {
        if (m_play) WriteRecordLine(*m_play, 5);
        if (m_challenge) WriteRecordLine(*m_challenge, 5);
    };
    writeLines();
    SwitchLog(KZ::GameModeName(GameMode()));
    writeLines();
}

// Leaves the pointers dangling; ClearPlayData nulls them straight after.
void CFenwardenDoc::DeleteOwned() {
    delete m_challenge;
    delete m_play;
    delete m_opponentRecord;
    delete m_ownRecord;
}

// The mode is tested before anything is deleted. The pointers are nulled in both cases, so a
// repeated call, as from the destructor, is harmless.
void CFenwardenDoc::ClearPlayData() {
    // A replay's records are the log viewer's.
    if (!(m_play && m_play->m_mode == 3)) DeleteOwned();
    m_challenge = nullptr;
    m_play = nullptr;
    m_opponentRecord = nullptr;
    m_ownRecord = nullptr;
}

// The marker line is logged on both sides of the switch, closing the game's log and heading the
// lobby's.
void CFenwardenDoc::ReturnToLobby() {
    LogLine(5, "Egad!");
    ClearPlayData();
    RestoreLogon();
    LogLine(4, "--------- Returning to Lobby -----------");
    SwitchLog("Lobby");
    LogLine(4, "--------- Returning to Lobby -----------");
}

// 0 means no play data; the swap manager then returns to the splash view.
int CFenwardenDoc::GameMode() const {
    return m_play ? m_play->m_mode : 0;
}

int CFenwardenDoc::ChallengeRank() const {
    return m_challenge ? m_challenge->m_rank : 0;
}

int CFenwardenDoc::ChallengeLayout() const {
    return m_challenge ? m_challenge->m_layout : 0;
}

// Without a challenge this answers -1, where rank and layout answer 0.
int CFenwardenDoc::ChallengeTerrain() const {
    return m_challenge ? m_challenge->m_terrain : -1;
}

int CFenwardenDoc::Rights() const {
    return m_ownRecord ? m_ownRecord->status : 0;
}

std::string CFenwardenDoc::DefaultText() const {
    // A default-made play data object supplies the name and is then thrown away.
    return KZ::SServerPlayData().m_trainer;
}

std::string CFenwardenDoc::PlayOpponent() const {
    return m_play ? m_play->m_trainer : std::string();
}

std::optional<std::string> CFenwardenDoc::PlayServerHost() const {
    if (!m_play) return std::nullopt;
    return m_play->m_server.Host();
}

std::string CFenwardenDoc::PlayDescription() const {
    if (!m_play) return "(null)";
    std::ostringstream out;
    m_play->WriteBody(out);
    return out.str();
}

// With no manager or no current view there is nothing to object, so the frame may close. The
// manager clears the document's pointer in its own destructor.
bool CFenwardenDoc::CanCloseFrame() {
    ISwapVw* view = m_manager ? m_manager->CurrentView() : nullptr;
    return !view || view->MayLeave();
}
