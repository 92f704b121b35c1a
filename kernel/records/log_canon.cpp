/*
 * Rewrites a game log so that each record stands on one line, and works out a file name for the
 * copy from what passes through. CanonifyLog feeds the lines to SLogCanon, which holds one back
 * until a later time stamp proves it complete, then examines it and writes it. The first finished
 * line gives date, time, names and side; later ones are searched for the two houses until both are
 * known. Finish must follow the last Feed, or the held line is lost. CanonifyLogFile then moves
 * the copy to its final name.
 */
#include "kernel/records/log_canon.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/system_helpers.h"
#include "foundation/word_map.h"
#include "model/record_lines.h"
#include "model/vocabulary.h"

namespace {

// The parts of the server's play data record that name the game's two
// players: own name, opponent, host, port, channel and the red flag.
struct SPlayDataNames {
    std::string player;
    std::string opponent;
    bool ownerIsRed = false;

    // The fields are split at white space and read in order, so a body that ends early, or whose
    // port is not a number, leaves the stream failed and the flag false.
    void Read(const std::string& body) {
        std::istringstream in(body);
        std::string host, channel;
        int port = 0;
        in >> player >> opponent >> host >> port >> channel;
        char flag = 0;
        ownerIsRed = in && (in >> flag) && flag != '0';
    }
};

// Reads an unsigned decimal at `at`; false when there is none.
bool ReadNumber(const std::string& s, std::size_t& at, long& value) {
    // At most nine digits are taken, so the value stays within 999999999 and fits a 32-bit long. A
    // tenth digit is left unread and makes the caller's next Expect fail.
    std::size_t start = at;
    value = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 9)
        value = value * 10 + (s[at++] - '0');
    return at > start;
}

// Steps past `text` when it stands at `at`, and leaves `at` alone otherwise. `at` may equal the
// length of `s` but not exceed it, since compare would throw.
bool Expect(const std::string& s, std::size_t& at, const char* text) {
    std::string_view t(text);
    if (s.compare(at, t.size(), t) != 0) return false;
    at += t.size();
    return true;
}

// A game-message chunk header: type "_" lines left "__", then optionally
// "!" chunk "." part "*" sequence "*" mark "__". Leaves `at` on the body.
struct SChunkHead {
    long type = 0;
    long chunk = 0;
    long part = 0;
    // For "7_3__!0.0*5*2__alice*4" this gives type 7, chunk 0 and part 0, with `at` on the "a".
    // After a failure `at` may have moved part of the way.
    bool Read(const std::string& s, std::size_t& at) {
        long left = 0, seq = 0, mark = 0;
        if (!ReadNumber(s, at, type) || !Expect(s, at, "_")) return false;
        if (!ReadNumber(s, at, left) || !Expect(s, at, "__")) return false;
        // A message without the "!" section keeps chunk and part at 0, so it passes for a first
        // part.
        if (!Expect(s, at, "!")) return true;
        return ReadNumber(s, at, chunk) && Expect(s, at, ".") && ReadNumber(s, at, part) &&
               Expect(s, at, "*") && ReadNumber(s, at, seq) && Expect(s, at, "*") &&
               ReadNumber(s, at, mark) && Expect(s, at, "__");
    }
};

} // namespace

std::string SafeLogFileName(const std::string& name, std::size_t limit) {
    std::string out;
    for (char c : name) {
        if (out.size() >= limit) break;
        // Where char is signed, bytes above 0x7f are negative and would count as control
        // characters without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || u == 0x7f ||
                   std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        out += bad ? '_' : c;
    }
    // A name of dots alone would name a folder.
    if (out.find_first_not_of('.') == std::string::npos) out.assign(out.size(), '_');
    return out;
}

// Given "<stamp> ab", "cd" and "<stamp> ef", the first two are held as "<stamp> abcd", which goes
// out when the third arrives and takes its place.
void SLogCanon::Feed(const std::string& line, std::ostream& out) {
    switch (m_join) {
    case Join::kStart:
        m_pending = line;
        m_join = Join::kJoin;
        break;
    case Join::kJoin:
        if (!IsTimeStamped(line)) {
            m_pending += line; // the rest of a broken line
            break;
        }
        m_output = std::move(m_pending);
        m_hasOutput = true;
        m_pending = line;
        if (NothingAfterStamp(line)) m_join = Join::kPass;
        break;
    case Join::kPass:
        // After a bare time stamp the lines stand as they are.
        if (!IsTimeStamped(line)) {
            m_output = line;
            m_hasOutput = true;
        } else {
            m_pending = line;
            m_join = Join::kJoin;
        }
        break;
    }
    if (m_hasOutput) Emit(out);
}

void SLogCanon::Finish(std::ostream& out) {
    out << m_pending << '\n';
}

// The examination sees the joined line, so a header or init message that was broken in the log is
// still read whole.
void SLogCanon::Emit(std::ostream& out) {
    Examine(m_output);
    out << m_output << '\n';
    m_output.clear();
    m_hasOutput = false;
}

void SLogCanon::Examine(const std::string& line) {
    switch (m_naming) {
    case Naming::kHeader:
        ExamineHeader(line);
        break;
    case Naming::kHouses:
        ExamineHouses(line);
        break;
    case Naming::kDone:
        break;
    }
}

// Must run before any house is looked up, because ExamineHouses tells the two players apart by the
// name stored here.
void SLogCanon::ExamineHeader(const std::string& line) {
    SRecordHolder holder;
    ParseRecordLine(line, holder);
    m_date = CompactDate(holder.date);
    m_time = CompactTime(holder.time);
    SPlayDataNames names;
    names.Read(holder.body);
    m_player = names.player;
    m_opponent = names.opponent;
    m_ownerIsRed = names.ownerIsRed;
    m_naming = Naming::kHouses;
}

void SLogCanon::ExamineHouses(const std::string& line) {
    std::size_t at = line.find(" :G_");
    if (at == std::string::npos) return;
    at += 4;
    SChunkHead head;
    // Only the first line of an init message names a player and a house.
    if (!head.Read(line, at) || (head.type != 7 && head.type != 8) || head.chunk != 0 ||
        head.part != 0)
        return;
    std::size_t star = line.find('*', at);
    if (star == std::string::npos) return;
    std::string name =
        GetPlusSpaceCodec().ApplyReverse(std::string_view(line).substr(at, star - at));
    std::size_t numberAt = star + 1;
    long house = 0;
    if (!ReadNumber(line, numberAt, house)) return;
    // Any name other than the log owner's is taken for the opponent's. House 0 means not yet
    // known, so it keeps the search going.
    if (name == m_player)
        m_playerHouse = static_cast<int>(house);
    else
        m_opponentHouse = static_cast<int>(house);
    if (m_playerHouse != 0 && m_opponentHouse != 0) m_naming = Naming::kDone;
}

// The limits on the parts keep the whole name within 172 bytes.
std::string SLogCanon::CanonicalName() const {
    auto letter = [](int house) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(HouseLetter(house))));
    };
    std::string player = SafeLogFileName(m_player, 64);
    std::string opponent = SafeLogFileName(m_opponent, 64);
    std::string name = SafeLogFileName(m_date, 16) + ' ';
    // Names and house letters swap together, so the first letter belongs to the first name, the
    // red player's.
    if (m_ownerIsRed)
        name +=
            player + ' ' + opponent + ' ' + letter(m_playerHouse) + letter(m_opponentHouse) + " 1";
    else
        name +=
            opponent + ' ' + player + ' ' + letter(m_opponentHouse) + letter(m_playerHouse) + " 0";
    return name + '.' + SafeLogFileName(m_time, 16) + ".txt";
}

std::string CanonifyLog(const std::string& input, const std::string& output) {
    std::ifstream in(input, std::ios::binary);
    if (!in) return {};
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out) return {};
    SLogCanon canon;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the "\r" of a Windows line end in place; kept, it would end up inside
        // a joined record.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) canon.Feed(line, out);
    }
    canon.Finish(out);
    // Closing flushes the last bytes, so a write that fails this late still shows in the check
    // below.
    out.close();
    if (in.bad() || !out) {
        Log(1) << "Canonify: could not copy " << input << " to " << output << std::endl;
        DeletePath(output);
        return {};
    }
    return canon.CanonicalName();
}

std::string CanonifyLogFile(const std::string& logPath) {
    std::size_t slash = logPath.find_last_of("/\\");
    std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the file name belongs to a folder: "logs.old/game" becomes "logs.old/game-out",
    // while "logs/game.txt" becomes "logs/game-out.txt".
    std::size_t dot = logPath.rfind('.');
    std::string outPath = dot == std::string::npos || dot < nameAt
                              ? logPath + "-out"
                              : logPath.substr(0, dot) + "-out" + logPath.substr(dot);
    std::string name = CanonifyLog(logPath, outPath);
    if (name.empty()) {
        Log(2) << "Canonify: no copy of " << logPath << std::endl;
        return {};
    }
    std::string target = logPath.substr(0, nameAt) + name;
    // One rename: a file of that name is only replaced by the finished copy.
    if (!ReplacePath(outPath, target)) {
        Log(1) << "Canonify: could not rename " << outPath << " to " << target << std::endl;
        return {};
    }
    Log(5) << "Canonify: " << logPath << " copied to " << target << std::endl;
    return target;
}
