/*
 * Turns typed game messages into the lines of a string list and back. A writer sets the list's
 * type and appends lines in a fixed order; the matching reader takes them from the cursor in that
 * same order, so the two must change together. Numbers that fail to parse leave their target as it
 * was, which is how defaults survive short messages. The init messages also carry a version and a
 * card-data checksum, which SHasVer_ compares, fetching its own sum through a source that can be
 * replaced.
 */
#include "kernel/agents/game_messages.h"

#include <charconv>
#include <initializer_list>
#include <sstream>

#include "carddata/card_data.h"
#include "foundation/logstream.h"
#include "foundation/string_list.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "kernel/orders/order_packets.h"
#include "model/vocabulary.h"
#include "spells/card_pool.h"

namespace {

ChecksumSource g_checksumSource = nullptr;

int FetchChecksum() {
    return g_checksumSource ? g_checksumSource() : GetCardDataManager().Checksum();
}

void AddLine(QVStringList& list, std::string line) {
    list.AddTail(std::move(line));
}

std::string Num(int v) {
    return std::to_string(v);
}

// Every present chain is preceded by "1", every absent one is the line "0".
template <class Chain> void StoreSection(QVStringList& list, const Chain* chain) {
    if (!chain) {
        AddLine(list, "0");
        return;
    }
    AddLine(list, "1");
    chain->Store(list);
}

// Anything but "1" counts as an absent chain and still succeeds. A missing line reads as empty, so
// orders that end after the moves stay well formed. False comes only from the chain's own Read,
// and the chain read so far then stays in place.
template <class Chain> bool ReadSection(SListReader& in, std::unique_ptr<Chain>& chain) {
    if (in.Next() != "1") return true;
    chain = std::make_unique<Chain>();
    return chain->Read(in);
}

} // namespace

// The caller can hand the returned source back later to restore it; null restores the card data
// table.
ChecksumSource SetChecksumSource(ChecksumSource source) {
    ChecksumSource old = g_checksumSource;
    g_checksumSource = source;
    return old;
}

std::string EncodeGmsgField(const std::string& text) {
    return GetPlusSpaceCodec().Apply(text);
}

std::string DecodeGmsgField(const std::string& field) {
    return GetPlusSpaceCodec().ApplyReverse(field);
}

// The target is written only after the whole text has parsed. " 12" gives 12 and "-1" gives -1,
// while "", "12x" and a number too large for an int all fail.
bool ParseGmsgInt(const std::string& text, int& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    int v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || next != end) return false;
    value = v;
    return true;
}

// --- SGmsgFields

std::string SGmsgFields::Raw() {
    // Moving past the end here makes further reads return empty fields and AtEnd stay true.
    if (m_pos >= m_line.size()) {
        m_pos = m_line.size() + 1;
        return {};
    }
    std::size_t star = m_line.find('*', m_pos);
    std::size_t stop = star == std::string::npos ? m_line.size() : star;
    std::string field = m_line.substr(m_pos, stop - m_pos);
    // Skips the '*' as well. For "a*b" the position goes from 0 to 2 and then to 4, past the
    // length of 3, so the last field is not read twice.
    m_pos = stop + 1;
    return field;
}

bool SGmsgFields::Int(int& value) {
    return ParseGmsgInt(Raw(), value);
}

// Covers the full unsigned 32-bit range, which a seed needs because values above 2147483647 would
// fail in Int. Unlike Int it skips no leading blanks, and a minus sign fails.
bool SGmsgFields::UInt(std::uint32_t& value) {
    std::string field = Raw();
    std::uint32_t v = 0;
    auto [next, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || next != field.data() + field.size() || field.empty()) return false;
    value = v;
    return true;
}

bool SGmsgFields::Bool(bool& value) {
    int v = 0;
    if (!Int(v) || (v != 0 && v != 1)) return false;
    value = v != 0;
    return true;
}

// Later '*' characters stay in the result, undecoded.
std::string SGmsgFields::Rest() {
    if (m_pos >= m_line.size()) return {};
    std::string rest = m_line.substr(m_pos);
    m_pos = m_line.size() + 1;
    return rest;
}

// --- Version and checksum

SHasVer_::SHasVer_() : version(GetFileVersionNumber()) {}

// The fetched sum is stored in the message, so the source is asked again only while the value is
// 0.
int SHasVer_::Checksum() {
    if (checksum == 0) checksum = FetchChecksum();
    return checksum;
}

bool SHasVer_::IsCompatible(SHasVer_& other) {
    return Compare(other).noun.empty();
}

// The version is compared first, so a version mismatch hides a checksum mismatch and the own
// checksum is not fetched for it. An empty noun in the result means that both agree.
SVerMismatch SHasVer_::Compare(SHasVer_& other) {
    // A version that did not arrive reads as 0, so the sender is the one
    // asked to update; a checksum that did not arrive never matches.
    int otherVersion = other.versionRead ? other.version : 0;
    if (!other.versionRead || version != otherVersion)
        return {"version", version, otherVersion, '<'};
    int own = Checksum();
    // Reads the field instead of calling Checksum(): for a received 0 that call would fetch this
    // side's own sum and the two would then match.
    int otherSum = other.checksumRead ? other.checksum : 0;
    if (!other.checksumRead || own != otherSum) return {"checksum", own, otherSum, 0};
    return {};
}

// Shows the stored sum without fetching it, so it prints 0 until Checksum() has been called.
std::string SHasVer_::Describe() const {
    return "version: " + Num(version) + ", sum: " + Num(checksum);
}

std::string SMsgInit_::Describe() const {
    return ": " + name + ", house: " + Num(house) + " (" + HouseName(house) + "), " +
           SHasVer_::Describe();
}

std::string SMsgRedInit_::Describe() const {
    return "SMRI_" + SMsgInit_::Describe();
}

SMsgBlueInit_ SMsgBlueInit_::ForSending(std::int64_t nowSeconds) {
    SMsgBlueInit_ m;
    // Going through the unsigned type keeps the low 32 bits: 4294967301 seconds becomes seed 5.
    m.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowSeconds));
    m.cardSets = LiveCardSetMask();
    return m;
}

std::string SMsgBlueInit_::Describe() const {
    return "SMBI_" + SMsgInit_::Describe() + ", seed: " + std::to_string(seed);
}

void SWhoInit_::TurnAround() {
    // A colour other than 0 or 1, such as the initial -1, stays as it is, but the edge flips
    // regardless.
    if (colour == 0 || colour == 1) colour = 1 - colour;
    edge = !edge;
}

// Defined here because the header only declares the chain types, and the unique_ptr members need
// them complete to delete them.
CMsgGameOrders::CMsgGameOrders() = default;
CMsgGameOrders::~CMsgGameOrders() = default;

void CMsgGameOrders::TurnAround() {
    SWhoInit_::TurnAround();
    for (BOrderChain* chain : std::initializer_list<BOrderChain*>{
             train.get(), spells.get(), moves.get(), mana.get(), choices.get()})
        if (chain) chain->TurnAround();
}

// --- Writers

void WriteMsg(QVStringList& list, const SChatLine& m) {
    list.SetGmsgType(kGmsgChat);
    AddLine(list, EncodeGmsgField(m.name) + "*" + EncodeGmsgField(m.text));
    AddLine(list, Num(m.kind));
}

// The message is not const because Checksum() may fetch and store the sum while writing.
void WriteMsg(QVStringList& list, SMsgRedInit_& m) {
    list.SetGmsgType(kGmsgRedInit);
    AddLine(list, EncodeGmsgField(m.name) + "*" + Num(m.house));
    AddLine(list, Num(m.version) + "*" + Num(m.Checksum()));
}

void WriteMsg(QVStringList& list, SMsgBlueInit_& m) {
    WriteMsg(list, static_cast<SMsgRedInit_&>(static_cast<SMsgInit_&>(m)));
    // The red init writer has just set its own type, so this must come after that call.
    list.SetGmsgType(kGmsgBlueInit);
    AddLine(list, std::to_string(m.seed));
    AddLine(list, Num(m.cardSets));
    if (IsLogged(6)) Log(6) << "Wrote " << m.Describe() << std::endl;
}

void WriteMsg(QVStringList& list, const SScryMsg& m) {
    list.SetGmsgType(kGmsgScry);
    AddLine(list, m.name);
    // Each line of the text becomes one list line without its line ending. "a\r\nb\n" is sent as
    // "a" and "b" and read back as "a\nb", so a final newline is lost.
    std::istringstream text(m.text);
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        AddLine(list, line);
    }
}

void WriteMsg(QVStringList& list, const CMsgGameOrders& m) {
    list.SetGmsgTypeMultiLine(kGmsgOrders);
    AddLine(list, Num(m.colour) + "*" + (m.edge ? "1" : "0"));
    AddLine(list, Num(m.turn));
    StoreSection(list, m.train.get());
    StoreSection(list, m.spells.get());
    StoreSection(list, m.moves.get());
    // Sections are told apart by position alone. With choices but no mana, a "0" is written here
    // so that the reader does not take the choices for mana; with neither, the message ends after
    // the moves.
    if (m.mana || m.choices) StoreSection(list, m.mana.get());
    if (m.choices) StoreSection(list, m.choices.get());
}

void WriteMsg(QVStringList& list, const SGameSumMsg& m) {
    list.SetGmsgType(kGmsgSummary);
    list.SetUrgent();
    AddLine(list, Num(m.category));
    AddLine(list, m.text);
}

namespace {
// The state is passed separately because two of the clock messages send a fixed value instead of
// their state member.
void WriteTimeLines(QVStringList& list, const SHasTime_& m, int state) {
    AddLine(list, Num(m.turn));
    AddLine(list, Num(m.clock));
    AddLine(list, Num(state));
}
void ReadTimeLines(SListReader& in, SHasTime_& m) {
    ParseGmsgInt(in.Next(), m.turn);
    ParseGmsgInt(in.Next(), m.clock);
    ParseGmsgInt(in.Next(), m.state);
}
} // namespace

void WriteMsg(QVStringList& list, const SMsgGameAtL_& m) {
    list.SetGmsgType(kGmsgClockAtL);
    list.SetUrgent();
    WriteTimeLines(list, m, SMsgGameAtL_::kSentState);
}

void WriteMsg(QVStringList& list, const SMsgGameAtM_& m) {
    list.SetGmsgType(kGmsgClockAtM);
    list.SetUrgent();
    WriteTimeLines(list, m, SMsgGameAtM_::kSentState);
}

void WriteMsg(QVStringList& list, const SMsgGameClock_& m) {
    list.SetGmsgType(kGmsgClock);
    list.SetUrgent();
    AddLine(list, Num(m.status));
    WriteTimeLines(list, m, m.state);
    AddLine(list, EncodeGmsgField(m.text));
}

void WriteMsg(QVStringList& list, const SAuthErrMsg& m) {
    list.SetGmsgType(kGmsgAuthError);
    AddLine(list, std::string(m.local ? "1" : "0") + "*" + EncodeGmsgField(m.cardName));
}

void WriteTurnMsg(QVStringList& list, int turn) {
    list.SetGmsgTypeMultiLine(kGmsgTurn);
    AddLine(list, Num(turn));
}

void WriteEmptyMsg(QVStringList& list, int type) {
    list.SetGmsgType(type);
}

// --- Readers

void ReadMsg(SListReader& in, SChatLine& m) {
    SGmsgFields l1(in.Next());
    m.name = l1.Text();
    m.text = l1.Text();
    ParseGmsgInt(in.Next(), m.kind);
}

void ReadMsg(SListReader& in, SMsgRedInit_& m) {
    SGmsgFields l1(in.Next());
    m.name = l1.Text();
    l1.Int(m.house);
    // A missing line gives two empty fields, so both flags turn false and Compare reports a
    // mismatch whatever the numbers hold.
    SGmsgFields l2(in.Next());
    m.versionRead = l2.Int(m.version);
    m.checksumRead = l2.Int(m.checksum);
}

void ReadMsg(SListReader& in, SMsgBlueInit_& m) {
    ReadMsg(in, static_cast<SMsgRedInit_&>(static_cast<SMsgInit_&>(m)));
    SGmsgFields l3(in.Next());
    l3.UInt(m.seed);
    int sets = -1;
    std::string l4 = in.Next();
    // An empty line means that no sets were sent and passes silently; text that is no number, or
    // one outside 0 to 63, is logged.
    if (!l4.empty() && (!ParseGmsgInt(l4, sets) || sets < 0 || sets > 63)) {
        Log(2) << "Refused card sets \"" << l4 << "\" of a blue init" << std::endl;
        // A value out of range, such as 64, has already been stored by the parser, so it must be
        // reset.
        sets = -1;
    }
    m.cardSets = sets;
    if (IsLogged(6)) Log(6) << "Read " << m.Describe() << std::endl;
}

void ReadMsg(SListReader& in, SScryMsg& m) {
    m.name = in.Next();
    m.text.clear();
    // Testing for an empty text instead would drop the line breaks after leading empty lines.
    bool first = true;
    while (!in.AtEnd()) {
        if (!first) m.text += '\n';
        m.text += in.Next();
        first = false;
    }
}

void ReadMsg(SListReader& in, CMsgGameOrders& m) {
    SGmsgFields l1(in.Next());
    bool ok = l1.Int(m.colour);
    // The read stands left of && so that it runs even after an earlier failure. The cursor thus
    // keeps moving section by section, and one bad field does not stop the rest from being read.
    ok = l1.Bool(m.edge) && ok;
    ok = ParseGmsgInt(in.Next(), m.turn) && ok;
    ok = ReadSection(in, m.train) && ok;
    ok = ReadSection(in, m.spells) && ok;
    ok = ReadSection(in, m.moves) && ok;
    ok = ReadSection(in, m.mana) && ok;
    ok = ReadSection(in, m.choices) && ok;
    m.wellFormed = ok;
}

void ReadMsg(SListReader& in, SGameSumMsg& m) {
    ParseGmsgInt(in.Next(), m.category);
    m.text = in.Next();
}

void ReadMsg(SListReader& in, SMsgGameAtL_& m) {
    ReadTimeLines(in, m);
}

void ReadMsg(SListReader& in, SMsgGameAtM_& m) {
    ReadTimeLines(in, m);
}

void ReadMsg(SListReader& in, SMsgGameClock_& m) {
    ParseGmsgInt(in.Next(), m.status);
    ReadTimeLines(in, m);
    m.text = DecodeGmsgField(in.Next());
}

void ReadMsg(SListReader& in, SAuthErrMsg& m) {
    const std::string& line = in.Next();
    if (line.empty()) return;
    m.local = line[0] == '1';
    // The name starts after the flag and the '*': "1*Fire" gives "Fire", and "1*" gives an empty
    // name.
    m.cardName = line.size() > 2 ? DecodeGmsgField(line.substr(2)) : std::string();
}

// Answers 0 when the line is missing or is no number.
int ReadTurnMsg(SListReader& in) {
    int turn = 0;
    ParseGmsgInt(in.Next(), turn);
    return turn;
}
