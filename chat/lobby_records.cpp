/*
 * Converts player statistics, person records and places to their record texts, and reads the
 * statistics back. SPersonStats::Read and Write hold the same field order and must change
 * together; WritePersonRecord puts a number before that text and a brag after it. The rank title
 * is worked out from the same fields: Level grades the rating, then Title lowers the grade by the
 * place in the ranking.
 */
#include "chat/lobby_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <sstream>

#include "foundation/num_punct_no_comma.h"
#include "foundation/word_map.h"

namespace KZ {

namespace {
// The index of a letter is its mode, so reordering the string would change the meaning of records
// already written.
constexpr const char* kRankLetters = "UNCBT";
}

char RankModeLetter(int mode) {
    return mode >= 0 && mode <= 4 ? kRankLetters[mode] : '?';
}

int RankModeOfLetter(char letter) {
    for (int i = 0; i < 5; ++i)
        if (kRankLetters[i] == letter) return i;
    return 1;
}

} // namespace KZ

namespace XQ {

namespace {

const std::array<std::string, 11>& TitleNames() {
    static const std::array<std::string, 11> names = {
        "Novice",  "Initiate", "Mystic",     "Conjurer", "Enchanter",  "Sorcerer",
        "Warlock", "Magus",    "Arch-Magus", "Immortal", "Mysterious",
    };
    return names;
}

// The rating as a whole number, the fraction dropped; far-off values and
// non-numbers are held within range.
long RatingPoints(double rating) {
    // Only a NaN differs from itself. It and the far-off values are caught first because
    // converting them to long could be undefined.
    if (!(rating == rating)) return 0;
    if (rating >= 1e9) return 1000000000L;
    if (rating <= -1e9) return -1000000000L;
    return static_cast<long>(rating);
}

} // namespace

// Works on two scales that part at 500. Above, 500 to 1599 give 0, 1600 to 1699 give 1, and 1700
// gives 8 - 6 = 2; 2999 gives 14 - 6 = 8. Below, 150 gives 1 + 1 = 2 and 499 gives 5.
int SPersonStats::Level() const {
    const long r = RatingPoints(rating);
    if (r >= 500) {
        if (r < 1600) return 0;
        if (r < 1700) return 1;
        if (r >= 3000) return 9;
        return static_cast<int>(r / 200 - 6);
    }
    if (r < 100) return 0;
    if (r < 150) return 1;
    if (r >= 800) return 9;
    return static_cast<int>(r / 100 + 1);
}

int SPersonStats::Title() const {
    if (!IsRated()) return 10;
    const int level = Level();
    if (level <= 3) return level;
    // A rank beyond the ranked count counts as the bottom of the ranking
    // (p 0), and p is worked out in 64 bits.
    std::int64_t p = 9;
    if (rankedCount > 1) {
        const std::int64_t count = rankedCount;
        const std::int64_t above = std::max<std::int64_t>(0, count - rank);
        // The percentage of the other ranked players who stand lower: 100 for rank 1, 0 for the
        // last. With 101 ranked, rank 96 gives 5 * 100 / 100 = 5, so level 8 becomes title 5. The
        // count above 1 keeps the divisor from being zero.
        p = above * 100 / (count - 1);
    }
    const std::int64_t m = std::min<std::int64_t>({level, p, 9});
    if (m <= 8) return static_cast<int>(m);
    // Title 9 needs level 9 and one of the first twelve ranks; rank 13 with the same level gets 8.
    return rank <= 12 ? 9 : 8;
}

bool SPersonStats::Read(std::istream& in) {
    char c = 0;
    // Each c below swallows one separator without checking which it is. Once a read fails the
    // later ones do nothing, so the final test covers the whole chain.
    if (!(in >> rating)) return false;
    in >> c >> tally[0] >> c >> tally[1] >> c >> tally[2] >> c >> tally[3];
    in >> c >> counters[0] >> c >> counters[1] >> c >> counters[2];
    in >> c >> rank >> c >> rankedCount >> c >> status;
    return static_cast<bool>(in);
}

void SPersonStats::Write(std::ostream& out) const {
    // With a stream's default precision the rating keeps six significant digits: 1725.546 is
    // written as 1725.55.
    out << rating << ',' << tally[0] << '/' << tally[1] << '/' << tally[2] << '/' << tally[3] << ','
        << counters[0] << ',' << counters[1] << ',' << counters[2] << ',' << rank << '/'
        << rankedCount << ',' << status;
}

const std::string& RankTitleName(int title) {
    return TitleNames()[title >= 0 && title <= 10 ? title : 0];
}

std::string WritePersonRecord(int number, const SPersonStats& stats, const std::string& brag) {
    std::ostringstream out;
    // Digit grouping would put commas inside numbers, where a reader would take them for
    // separators.
    out.imbue(stdx::ClassicNoCommaLocale());
    // The reader takes each separator as one non-blank character.
    out << number << ',';
    stats.Write(out);
    const std::string token = GetUnderscoreSpaceCodec().Apply(brag);
    if (!token.empty()) out << ',' << token;
    return out.str();
}

std::string WritePlaceRecord(const std::string& name, const std::string& description, int rankMode,
                             int terrain, int lowest, int highest) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // "Hall", "Open", mode 2, terrain 3 and limits 0 and 9 give "Hall~Open~C,3,0,9".
    out << GetPlaceCodec().Apply(name) << '~' << GetPlaceCodec().Apply(description) << '~'
        << KZ::RankModeLetter(rankMode) << ',' << terrain << ',' << lowest << ',' << highest;
    return out.str();
}

} // namespace XQ
