#pragma once
// What the lobby view asks of the program that shows it: the log-on fields
// the player typed, the tag line and last realm to keep, and the launch of
// a network game once a challenge is accepted. The client's swap manager
// answers it from its document; the lobby knows nothing of either.
#include <memory>
#include <optional>
#include <string>

#include "chat/lobby_records.h"

namespace KZ {
struct SChallengeData;
} // namespace KZ

// A copy of a lobby person's statistics record; the first word (status) is
// its flags word.
using SPersonRecord = XQ::SPersonStats;

// The two person records of a game: the opponent's, then the local
// player's. Either may be missing.
struct SPersonRecordPair {
    std::optional<SPersonRecord> opponent;
    std::optional<SPersonRecord> own;
};

struct SLogonFields {
    std::string login;
    std::string nick;
    std::string password;
    std::string tag;
};

class ILobbyHost {
public:
    virtual ~ILobbyHost() = default;
    virtual SLogonFields LobbyLogonFields() = 0;
    // Keeps the tag line (after the chat word filter) and answers it as kept.
    virtual std::string StoreLobbyTag(const std::string& tag) = 0;
    virtual std::string LobbyRealm() = 0;
    virtual void SetLobbyRealm(const std::string& realm) = 0;
    // Takes the accepted challenge and the server's PLAY body; true once
    // the game window is up.
    virtual bool StartNetworkGame(std::unique_ptr<KZ::SChallengeData> challenge,
                                  const std::string& playBody,
                                  const SPersonRecordPair& records) = 0;
};
