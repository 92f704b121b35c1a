/*
 * Turns the terms of a challenge and the description of the next game into text and back. A
 * challenge has two forms: the line sent between players, with terrain and state as numbers and
 * the channel without its '#', and the record body, with terrain and state as names. Fields are
 * found by position alone, so the reader and writer of a form must change together. Copying a
 * challenge clones its clock, so the copy has its own.
 */
#include "lobby/challenge_data.h"

#include <array>
#include <ctime>
#include <istream>
#include <sstream>

#include "foundation/name_tables.h"
#include "foundation/version_info.h"
#include "lobby/person.h"
#include "lobby/place.h"

namespace KZ {

namespace {

// Written for a terrain or state the tables do not hold; read back as
// "not in the table".
constexpr const char* kNoName = "-";

// The index is the state number that challenge lines carry, so reordering the names would change
// the meaning of both text forms.
const std::array<std::string, 11>& StateNames() {
    static const std::array<std::string, 11> names = {
        "NONE",     "CONNECTING", "IDLE", "COMPOSING", "CHAL",    "PONDERING",
        "AMENDING", "COUNTER",    "ACPT", "DCLN",      "PLAYING",
    };
    return names;
}

// Drops one leading '#', which the line readers put back: "#ai" goes out as "ai" and returns as
// "#ai".
std::string WithoutHash(const std::string& channel) {
    return !channel.empty() && channel[0] == '#' ? channel.substr(1) : channel;
}

// Blanks skipped, then the rest of the text.
std::string RestOfLine(std::istream& in) {
    in >> std::ws;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    return rest;
}

// Gives 0 when the stream has failed or ended, so callers test the stream after reading their
// letters.
char ReadLetter(std::istream& in) {
    char c = 0;
    in >> c;
    return c;
}

} // namespace

char LayoutLetter(int layout) {
    return layout == 1 ? 'S' : 'N';
}
int LayoutOfLetter(char letter) {
    return letter == 'S' ? 1 : 0;
}

const std::string& LayoutName(int layout) {
    static const std::array<std::string, 2> names = {"Ambervale Layout", "Symmetric Layout"};
    return names[layout == 1 ? 1 : 0];
}

const std::string& LayoutShortName(int layout) {
    static const std::array<std::string, 2> names = {"Ambervale", "Symmetric"};
    return names[layout == 1 ? 1 : 0];
}

const std::string& GameModeName(int mode) {
    static const std::array<std::string, 5> names = {"None", "Game", "Trainer", "LogViewer", "AI"};
    static const std::string none;
    return mode >= 0 && mode <= 4 ? names[mode] : none;
}

const std::string& ChallengeStateName(int state) {
    static const std::string none;
    return state >= 0 && state <= 10 ? StateNames()[state] : none;
}

// The search starts at 1, so a state 0 written as "NONE" reads back as 11, and 11 has no name and
// is written as "-".
int ChallengeStateOfName(const std::string& name) {
    for (int i = 1; i <= 10; ++i)
        if (StateNames()[i] == name) return i;
    return 11;
}

int ChallengeRanks(const XQ::CPlace& place, const XQ::CPerson& own, const XQ::CPerson& selected) {
    const int mode = place.RankMode();
    if (mode == 3 && !(own.IsRankedPlayer() && selected.IsRankedPlayer())) return 1;
    return mode;
}

// Mode 3 has both bits that RankedAllowed and UnrankedAllowed test; a new challenge then starts
// with the unranked one.
int DefaultRank(int ranks) {
    return ranks == 3 ? 1 : ranks;
}

bool InitiativeCoin() {
    // Only games against the computer toss it: no peer has to agree.
    int seconds = -1;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local)) seconds = local.tm_sec;
    // Second 37 gives true and 42 gives false. An unreadable time leaves -1, and -1 % 2 is -1, so
    // that gives true as well.
    return seconds % 2 != 0;
}

const std::string& RYio::Noun() const {
    static const std::string noun = "kzlobby";
    return noun;
}

// --- play data

SServerPlayData::SServerPlayData() : m_server("Trainer", 0) {}

SServerPlayData::SServerPlayData(int mode, const std::string& host, const std::string& channel)
    : m_mode(mode), m_server(host, 0), m_channel(channel) {}

// The strings start empty here instead of with the defaults, so a short body does not leave
// "Player" or "#tr" behind.
SServerPlayData::SServerPlayData(const std::string& body)
    : m_mode(1), m_player(), m_trainer(), m_server(), m_channel() {
    std::istringstream in(body);
    in.imbue(std::locale::classic());
    ReadBody(in);
}

SServerPlayData::SServerPlayData(const std::string& player, const std::string& opponent, int choice,
                                 const std::string& channel)
    : m_mode(4), m_player(player), m_trainer(opponent), m_server("localhost", 0),
      m_channel(channel) {
    if (choice == 1)
        m_initiative = true;
    else if (choice == 0)
        m_initiative = InitiativeCoin();
}

const std::string& SServerPlayData::Keyword() const {
    static const std::string keyword = "ServerPlayData";
    return keyword;
}

bool SServerPlayData::ReadBody(std::istream& in) {
    std::string host;
    int port = 0;
    in >> m_player >> m_trainer;
    // The server is replaced only when both host and port were read. Once a read fails the later
    // ones do nothing, so a cut body leaves the channel as it was and the initiative false.
    if (in >> host >> port) m_server = XQ::ServerAddress(host, port);
    in >> m_channel;
    char c = 0;
    m_initiative = (in >> c) && c != '0';
    return true;
}

void SServerPlayData::WriteBody(std::ostream& out) const {
    out << m_player << ' ' << m_trainer << ' ' << m_server.Host() << ' ' << m_server.Port() << ' '
        << m_channel << ' ' << (m_initiative ? '1' : '0');
}

// --- challenge data

SChallengeData::SChallengeData() : m_clock(MakeClock(1)), m_version(GetFileVersionNumber()) {}

SChallengeData::SChallengeData(const XQ::CPerson& own, const XQ::CPerson& selected,
                               const XQ::CPlace& place)
    : m_state(4), m_sl(selected.Login()), m_realm(place.Name()), m_channel(place.Channel()),
      m_terrain(-1), m_ranks(ChallengeRanks(place, own, selected)), m_rank(DefaultRank(m_ranks)),
      m_layout(1), m_clock(MakeClock(1)), m_version(GetFileVersionNumber()) {}

SChallengeData SChallengeData::FromChallengeLine(const std::string& line) {
    SChallengeData data;
    // The default channel "#ai" and the default clock are removed first, so they cannot pass for
    // terms of a line that lacks them.
    data.m_channel.clear();
    data.m_clock.reset();
    data.ReadChallengeLine(line);
    return data;
}

// The clock is owned by its record and has to be cloned; a record without a clock copies as one
// without.
SChallengeData::SChallengeData(const SChallengeData& other)
    : RYio(other), m_state(other.m_state), m_sl(other.m_sl), m_realm(other.m_realm),
      m_channel(other.m_channel), m_terrain(other.m_terrain), m_ranks(other.m_ranks),
      m_rank(other.m_rank), m_layout(other.m_layout),
      m_clock(other.m_clock ? other.m_clock->Clone() : nullptr), m_version(other.m_version),
      m_mark(other.m_mark) {}

SChallengeData& SChallengeData::operator=(const SChallengeData& other) {
    if (this == &other) return *this;
    // The clone is made before any field changes, so an exception while copying leaves this record
    // as it was.
    SChallengeData copy(other);
    m_state = copy.m_state;
    m_sl = std::move(copy.m_sl);
    m_realm = std::move(copy.m_realm);
    m_channel = std::move(copy.m_channel);
    m_terrain = copy.m_terrain;
    m_ranks = copy.m_ranks;
    m_rank = copy.m_rank;
    m_layout = copy.m_layout;
    m_clock = std::move(copy.m_clock);
    m_version = copy.m_version;
    m_mark = copy.m_mark;
    return *this;
}

SChallengeData::~SChallengeData() = default;

const std::string& SChallengeData::Keyword() const {
    static const std::string keyword = "ChallengeData";
    return keyword;
}

const std::string& SChallengeData::TerrainText() const {
    return TerrainName(m_terrain);
}

std::string SChallengeData::ChallengeLine() const {
    std::ostringstream out;
    // The classic locale keeps digits ungrouped; another might write a version 12000 as "12,000",
    // which the reader would cut at the comma.
    out.imbue(std::locale::classic());
    out << m_sl << ' ' << WithoutHash(m_channel) << ' ' << m_terrain << ' '
        << RankModeLetter(m_rank) << ' ' << LayoutLetter(m_layout) << ' ';
    WriteClock(out, m_clock.get());
    // The realm comes last because it may contain blanks: RestOfLine takes all that remains.
    out << ' ' << m_version << ' ' << m_state << ' ' << RankModeLetter(m_ranks) << ' ' << m_realm;
    return out.str();
}

void SChallengeData::ReadChallengeLine(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string channel;
    in >> m_sl;
    if (in >> channel) m_channel = "#" + channel;
    in >> m_terrain;
    // A line that ends early stops the reading, and the fields after the gap keep their earlier
    // values. This matters for a counteroffer, which is read over the held challenge.
    if (!in) return;
    m_rank = RankModeOfLetter(ReadLetter(in));
    m_layout = LayoutOfLetter(ReadLetter(in));
    if (!in) return;
    m_clock.reset();
    ReadClock(in, m_clock);
    in >> m_version >> m_state;
    if (!in) return;
    m_ranks = RankModeOfLetter(ReadLetter(in));
    if (!in) return;
    m_realm = RestOfLine(in);
}

std::string SChallengeData::AcceptanceLine(const std::string& name) const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << name << ' ' << WithoutHash(m_channel) << ' ' << RankModeLetter(m_rank) << ' ';
    WriteClock(out, m_clock.get());
    out << ' ' << m_version;
    return out.str();
}

void SChallengeData::ReadAcceptanceLine(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string channel;
    in >> m_sl;
    if (in >> channel) m_channel = "#" + channel;
    if (!in) return;
    m_rank = RankModeOfLetter(ReadLetter(in));
    if (!in) return;
    m_clock.reset();
    ReadClock(in, m_clock);
    in >> m_version;
}

// Gives true even for a body that ends early; the fields read up to that point stay set.
bool SChallengeData::ReadBody(std::istream& in) {
    std::string terrain, state;
    in >> m_sl >> m_channel >> terrain;
    if (!in) return true;
    m_terrain = TerrainIndex(terrain);
    m_rank = RankModeOfLetter(ReadLetter(in));
    m_layout = LayoutOfLetter(ReadLetter(in));
    if (!in) return true;
    m_clock.reset();
    ReadClock(in, m_clock);
    in >> m_version >> state;
    if (!in) return true;
    m_state = ChallengeStateOfName(state);
    m_ranks = RankModeOfLetter(ReadLetter(in));
    in >> m_mark;
    if (!in) return true;
    m_realm = RestOfLine(in);
    return true;
}

void SChallengeData::WriteBody(std::ostream& out) const {
    const std::string& terrain = TerrainName(m_terrain);
    const std::string& state = ChallengeStateName(m_state);
    // An empty name would leave no word between the blanks, and each later field would be read one
    // place too early; "-" holds the place.
    out << m_sl << ' ' << m_channel << ' ' << (terrain.empty() ? kNoName : terrain.c_str()) << ' '
        << RankModeLetter(m_rank) << ' ' << LayoutLetter(m_layout) << ' ';
    WriteClock(out, m_clock.get());
    out << ' ' << m_version << ' ' << (state.empty() ? kNoName : state.c_str()) << ' '
        << RankModeLetter(m_ranks) << ' ' << m_mark << ' ' << m_realm;
}

} // namespace KZ
