#pragma once
// The record texts the server gives the lobby and the lobby reads: a
// player's statistics with its rank title, the person record of WHO and
// JOIN, the place record of the channel list, and the rank-mode letters.
// Shared by the client and the server.
#include <iosfwd>
#include <string>

namespace KZ {

// Rank modes "UNCBT": 0 none, 1 unranked, 2 ranked, 3 any, 4 trading. A
// letter not in the string reads as 1; an index outside 0..4 writes '?',
// which reads back as 1.
char RankModeLetter(int mode);
int RankModeOfLetter(char letter);

} // namespace KZ

namespace XQ {

// A player's statistics as the server sends them.
struct SPersonStats {
    int status = 0; // 0x40 not rated; 0x02 and 0x08 cannot be muted
    int tally[4] = {0, 0, 0, 0};
    double rating = 0;
    int rank = 1;
    int rankedCount = 1;
    int counters[3] = {0, 0, 0};

    bool operator==(const SPersonStats&) const = default;

    bool IsRated() const { return (status & 0x40) == 0; }
    bool IsRankedPlayer() const { return IsRated() && rating >= 0.5; }
    // 0..9 from the rating alone.
    int Level() const;
    // 0..10, an index of RankTitleName.
    int Title() const;

    // rating "," a/b/c/d "," c1 "," c2 "," c3 "," rank "/" count "," status;
    // false when the rating or a later number could not be read (the
    // fields read so far keep their values). The stream's locale must not
    // group digits (stdx::ClassicNoCommaLocale).
    bool Read(std::istream& in);
    void Write(std::ostream& out) const;
};

// "Novice" .. "Mysterious"; an index outside 0..10 gives "Novice".
const std::string& RankTitleName(int title);

// The record text of a WHO reply or a JOIN: number, separator, statistics,
// separator, brag token (blanks as "_"). The separators are commas (the
// reader takes any non-blank character); without a brag the last separator
// and the token are left out.
std::string WritePersonRecord(int number, const SPersonStats& stats, const std::string& brag);

// name "~" description "~" rank letter "," terrain "," lowest "," highest,
// name and description escaped with the place codec.
std::string WritePlaceRecord(const std::string& name, const std::string& description, int rankMode,
                             int terrain, int lowest, int highest);

} // namespace XQ
