#pragma once
// Card files from the web servers (the player's collection, the card
// costs), cached in the Cache folder. A card file's first and last lines are
// "**" marker lines; a first line beginning with "!" is the server's refusal.
#include <string>

#include "carddata/info_request.h"
#include "carddata/password_digest.h"

namespace KZ {

// Request flag: download a fresh copy before opening the cache.
inline constexpr int kRefreshFromServer = 2;

class CCardRequest : public XQ::CCachingInfoRequest {
public:
    CCardRequest() = default;
    // Content lines only: marker and empty lines are skipped; a server
    // error line ("!") answers false.
    bool ReadLine(std::string& line) override;
    // The card-file check of a downloaded copy.
    bool Validate(const std::string& path) override;

    // "/config/<product>/<what>?player=..&pass=<digest>&key=<rand>[&realm=..]".
    static std::string RequestAddress(const std::string& what, const std::string& player,
                                      const std::string& password, const std::string& realm);

protected:
    // Sets the cache path; downloads first when `flags` has kRefreshFromServer.
    bool Request(const std::string& cachePath, const std::string& what, const std::string& player,
                 const std::string& password, const std::string& realm, int flags);
};

class CCollRequest : public CCardRequest {
public:
    // The player's collection, "<player>.dacl" in the Cache folder.
    bool Request(const std::string& player, const std::string& password, const std::string& realm,
                 int flags);
};

class CCostsRequest : public CCardRequest {
public:
    // The card costs, "<product>.nsc" in the Cache folder, for every player.
    bool Request(const std::string& player, const std::string& password, int flags);
};

// The digest parameters from the settings (Config values DigestStart,
// DigestModulus, DigestAddend), the built-in ones when unset or unusable.
SPasswordDigestParams ConfiguredDigestParams();
// The digest that requests carry for `password`.
int RequestDigest(const std::string& password);

// A file name made from a login: separators, control characters and
// characters that file systems refuse become '_', ".." cannot appear, and
// the result is never empty.
std::string SafeFileName(const std::string& name);
// The message of the most recent downloaded card file that the server
// refused ("!" first line), without the "!"; empty when there was none.
const std::string& LastServerError();
void SetLastServerError(std::string text);

// Cache paths of the two card files.
std::string CollectionCachePath(const std::string& player);
const std::string& CostsCachePath();

} // namespace KZ
