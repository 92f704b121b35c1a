#pragma once
// A client application in the test process on the build's folders, and the
// replay of a game log through its log viewer against the live game's
// summaries.
#include <filesystem>
#include <string>
#include <vector>

class CFenwardenApp;

namespace qvtest {

// The Cache folder of the test binary: the request layer works its cache
// paths out once per process, so it is one folder for every test, a copy
// of the built page and dictionary (the build's own stays untouched).
const std::filesystem::path& TestCache(const std::filesystem::path& built);

// The built pictures, archives, sounds, sprites, maps and dictionary, as
// the client finds them below its bin folder; logs go to `logs`.
void UseBuiltClientFolders(const std::filesystem::path& built, const std::filesystem::path& logs);
// Drops the media caches and the folder table UseBuiltClientFolders set.
void DropBuiltClientFolders();

// The game summaries a log holds, one per commence, in order.
std::vector<std::string> LoggedSummaries(const std::string& text);

// Opens the game log in the log viewer, starts its game (Init Game) and
// steps it turn by turn (Next, every `pauseMs`; 0 clicks as soon as the
// events are done) to the end; checks that the replay reaches `lastTurn`
// and logs `liveSums` as its own summaries and the log's mana choices once
// each, then leaves it (Return). When this process can make the logged
// deck's cards, also that the hand and the casts come out as logged.
void ReplayLoggedGame(CFenwardenApp& app, const std::filesystem::path& log, int lastTurn,
                      const std::vector<std::string>& liveSums, bool deckCardsKnown = false,
                      int pauseMs = 10);

} // namespace qvtest
