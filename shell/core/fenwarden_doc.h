#pragma once
// The client's one document: what the player typed at log-on (login name,
// password, tag line), the last realm visited, and the play data of the
// next game (the challenge terms, the server's description of the game
// and copies of both players' lobby records). The password lives only
// here: it is never written to the settings, a log or a command line.
//
// The log-on fields are kept in the UserInput section of the settings
// ("Login", "Tag", "LastRealm"), read once per process on first use and
// written on every change. The login name itself is the request layer's
// current login name.
#include <memory>
#include <optional>
#include <string>

#include "chat/lobby_records.h"
#include "lobby/view/lobby_host.h"

namespace KZ {
struct SChallengeData;
struct SServerPlayData;
} // namespace KZ

class BSwapVwManager;

// Whether the flags have a bit of the mask 0xA (players that cannot be
// muted).
bool TestRecordFlags(int flags);

class CFenwardenDoc {
public:
    CFenwardenDoc();
    virtual ~CFenwardenDoc();
    CFenwardenDoc(const CFenwardenDoc&) = delete;
    CFenwardenDoc& operator=(const CFenwardenDoc&) = delete;

    // The manager whose current view decides CanCloseFrame (not owned).
    void SetSwapManager(BSwapVwManager* manager) { m_manager = manager; }

    // --- Log-on fields.
    std::string Login();
    const std::string& Password() const { return m_password; }
    std::string Tag();
    // Stored after the chat word filter, then written.
    void SetTag(const std::string& text);
    std::string Realm();
    void SetRealm(const std::string& text);
    void SetLogonFields(const std::string& login, const std::string& password,
                        const std::string& tag);
    SLogonFields LogonFields();
    // A replay plays under the log's own player name and realm, with no
    // password or tag: the user's log-on fields and realm are kept aside,
    // nothing is written to the settings, and ReturnToLobby (or
    // RestoreLogon) gives them back.
    void SetReplayLogon(const std::string& login, const std::string& realm);
    void RestoreLogon();

    // --- Play data.
    void SetTrainerPlay(const std::string& scenarioPath);
    // A network game from the chat server's PLAY body; takes the
    // challenge, copies the records.
    void SetNetworkPlay(std::unique_ptr<KZ::SChallengeData> challenge, const std::string& playBody,
                        const SPersonRecordPair& records);
    // Takes all of it. A replay's (mode 3) objects stay their owner's (the
    // log viewer): the document only points at them then.
    void SetPlayData(std::unique_ptr<KZ::SChallengeData> challenge,
                     std::unique_ptr<KZ::SServerPlayData> play,
                     std::unique_ptr<SPersonRecord> opponent, std::unique_ptr<SPersonRecord> own);
    void ClearPlayData();
    void ReturnToLobby();

    int GameMode() const;
    int ChallengeRank() const;
    int ChallengeLayout() const;
    int ChallengeTerrain() const;
    std::string PlayOpponent() const;
    // The host text of the play data's server (a tutorial's scenario path);
    // nullopt without play data.
    std::optional<std::string> PlayServerHost() const;
    std::string PlayDescription() const;
    const KZ::SChallengeData* Challenge() const { return m_challenge; }
    const KZ::SServerPlayData* Play() const { return m_play; }
    const SPersonRecord* OpponentRecord() const { return m_opponentRecord; }
    const SPersonRecord* OwnRecord() const { return m_ownRecord; }
    // The player's rights word: the flags word of the own lobby record of
    // the game, 0 without one (a game that did not come from the lobby).
    int Rights() const;
    // The opponent's name a game without play data goes by.
    std::string DefaultText() const;

    // True only when the current view may be left.
    virtual bool CanCloseFrame();

private:
    void SyncUserInput(bool write);
    void OpenGameLog();
    void DeleteOwned();

    // The user's own log-on fields while a replay plays under another name.
    struct SKeptLogon {
        std::string login, password, tag, realm;
    };
    std::optional<SKeptLogon> m_keptLogon;
    bool m_userInputRead = false;
    std::string m_password;
    std::string m_tag;
    std::string m_realm;
    // Owned unless the play data is a replay's (then the viewer's).
    KZ::SChallengeData* m_challenge = nullptr;
    KZ::SServerPlayData* m_play = nullptr;
    SPersonRecord* m_opponentRecord = nullptr;
    SPersonRecord* m_ownRecord = nullptr;
    BSwapVwManager* m_manager = nullptr;
};
