/*
 * Keeps what the lobby knows about each player and applies the messages that change it. A private
 * BRAG or STATE enters at the manager, which finds the sender by nick and hands the message to
 * that CPerson; the person updates its own fields first and then tells its IPerson sink. Records
 * come in through FindOrMake and muted logins through ReadLocal, and both end in the one map that
 * owns the people. Pointers handed out stay good until Clear or the end of the manager.
 */
#include "lobby/person.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <istream>
#include <sstream>

#include "chat/irc_privmsg.h"
#include "foundation/name_tables.h"
#include "foundation/num_punct_no_comma.h"
#include "foundation/word_map.h"
#include "lobby/place.h"

namespace XQ {

namespace {

// Takes the next character that is not white space, whatever it is; which separator was used is
// not checked.
bool ReadSeparator(std::istream& in) {
    char c = 0;
    return static_cast<bool>(in >> c);
}

const std::string& PrivKeywordBrag() {
    static const std::string k = "BRAG";
    return k;
}
const std::string& PrivKeywordState() {
    static const std::string k = "STATE";
    return k;
}

} // namespace

// --- person

CPerson::CPerson(IPerson* owner, std::string login, IDispatcher* dispatcher)
    : JDispAgent(dispatcher), m_owner(owner), m_login(std::move(login)) {
    Reset();
}

void CPerson::Reset() {
    m_brag.clear();
    m_flags = 0;
    m_localFlags = 0;
    m_stats = SPersonStats{};
    m_number = 0;
}

// The text is a number, a separator, the statistics, a separator and the brag as one word. Number
// and statistics are read straight into the members, so after a false result they may already have
// changed while the brag is still the old one.
bool CPerson::ReadRecord(const std::string& text, std::string* rest) {
    std::istringstream in(text);
    in.imbue(stdx::ClassicNoCommaLocale());
    if (!(in >> m_number) || !ReadSeparator(in) || !m_stats.Read(in)) return false;
    std::string token;
    if (ReadSeparator(in) && in >> token) {
        m_brag = GetUnderscoreSpaceCodec().ApplyReverse(token);
    } else {
        // No brag after the statistics: the player has none.
        m_brag.clear();
        if (rest) rest->clear();
        return true;
    }
    if (rest) {
        in >> std::ws;
        std::string left;
        // Reading up to a NUL instead of a line end keeps line breaks in the excess. With nothing
        // left to read, `left` stays empty.
        std::getline(in, left, '\0');
        *rest = left;
    }
    return true;
}

std::string CPerson::CurrentChannel() const {
    CPlace* place = m_owner->CurrentPlace();
    return place ? place->Channel() : std::string();
}

void CPerson::Receive(const CIrcPrivMsg& message) {
    // The escaping is undone once here, so OnBrag and OnState expect plain text. Other keywords
    // are ignored.
    const std::string text = GetUnderscoreSpaceCodec().ApplyReverse(message.Arguments());
    if (message.Keyword() == PrivKeywordBrag())
        OnBrag(text);
    else if (message.Keyword() == PrivKeywordState())
        OnState(text);
}

void CPerson::OnBrag(const std::string& text) {
    m_brag = text;
    m_owner->Refresh();
}

// Expects the flag word and then a verb; 3 means kDeclineAll and kAway together. The number
// replaces the earlier flags instead of adding to them, and text without a number leaves them as
// they were.
void CPerson::OnState(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int flags = 0;
    if (!(in >> flags)) {
        Log(2) << "CPe: Unreadable state from " << m_login << ": " << text << std::endl;
        return;
    }
    std::string verb;
    in >> verb;
    const int kind = StateKeywordIndex(verb);
    m_flags = flags;
    // The new flags are already stored when the owner is called, and a joining player is reported
    // as changed before being reported as joined.
    m_owner->PersonChanged(*this);
    if (kind == 0) m_owner->PersonJoined(*this);
}

// Setting kAway on flags 1 gives 3, and clearing kDeclineAll from 3 leaves 2. The whole word is
// sent, not the changed bits, because OnState on the receiving side overwrites with it. Without a
// current place the recipient is an empty string.
void CPerson::SetFlags(int bits, bool on) {
    m_flags = on ? (m_flags | bits) : (m_flags & ~bits);
    m_owner->PersonChanged(*this);
    SendState(StateKeywordName(2), CurrentChannel());
}

void CPerson::SetLocalFlags(int bits, bool on) {
    // With status bit 0x02 or 0x08 set, the mute flag can be neither set nor cleared here. A
    // request for kMuted alone then drops from 4 to 0 and ends without telling the owner.
    if ((bits & kMuted) && (m_stats.status & (0x02 | 0x08))) bits &= ~kMuted;
    if (bits == 0) return;
    m_localFlags = on ? (m_localFlags | bits) : (m_localFlags & ~bits);
    m_owner->PersonChanged(*this);
}

bool CPerson::SendState(const std::string& verb, const std::string& recipient) {
    return m_owner->SendPrivate(recipient, PrivKeywordState(),
                                std::to_string(m_flags) + " " + verb);
}

void CPerson::SendOwnBrag(const std::string& text) {
    m_owner->Brag(CurrentChannel(), text);
}

bool CPerson::IsOrdinary() const {
    return !NoteOrCheckOperator(m_login);
}

// --- manager

namespace {
const char* PersonManagerNoun() {
    static const std::string noun = "person mgr";
    return noun.c_str();
}
} // namespace

CPersonManager::CPersonManager(IPersonManager* owner, IDispatcher* dispatcher)
    : CLogNoun(PersonManagerNoun()), JDispAgent(dispatcher), m_owner(owner), m_regs(Dispatcher()) {
    // One handler takes both keywords; CPerson::Receive tells them apart.
    for (const std::string* keyword : {&PrivKeywordBrag(), &PrivKeywordState()})
        m_regs.Priv(*keyword, this, AsPrivHandler(&CPersonManager::OnKeyword));
}

CPersonManager::~CPersonManager() {
    Clear();
}

void CPersonManager::OnKeyword(const CIrcPrivMsg& message) {
    CPerson* person = Find(message.Nick());
    if (!person) {
        Log(5) << "CPM: " << message.Keyword() << " from unknown " << message.Nick() << " dropped"
               << std::endl;
        return;
    }
    person->Receive(message);
}

// A known person is updated in place, so pointers held elsewhere stay good, and is returned even
// when the new record does not read. For a new login an unreadable record gives nullptr and adds
// nothing, while an empty one makes a person with default data.
CPerson* CPersonManager::FindOrMake(const std::string& login, const std::string& record) {
    if (CPerson* person = Find(login)) {
        if (!record.empty() && !person->ReadRecord(record))
            Log(1) << "M_CP: Unreadable person: " << record << std::endl;
        return person;
    }
    std::unique_ptr<CPerson> made = MakePerson(login, record);
    if (!made) return nullptr;
    CPerson* person = made.get();
    m_people[login] = std::move(made);
    return person;
}

std::unique_ptr<CPerson> CPersonManager::MakePerson(const std::string& login,
                                                    const std::string& record) {
    IPerson* sink = m_owner ? m_owner->PersonInterface() : nullptr;
    // A person calls its sink without checking for null, so a missing owner or interface is
    // replaced by this shared one. It is static because people keep only the bare pointer.
    static SNull_IPerson none;
    auto person = std::make_unique<CPerson>(sink ? sink : &none, login, &Dispatcher());
    if (record.empty()) return person;
    std::string rest;
    if (!person->ReadRecord(record, &rest)) {
        Log(1) << "M_CP: Unreadable person: " << record << std::endl;
        return nullptr;
    }
    // Excess text is only logged; the person read before it is still used.
    if (!rest.empty())
        Log(2) << "M_CP: Excess after person: " << record << " | " << rest << std::endl;
    return person;
}

CPerson* CPersonManager::Find(const std::string& login) const {
    auto it = m_people.find(login);
    return it == m_people.end() ? nullptr : it->second.get();
}

bool CPersonManager::IsMuted(const std::string& login) const {
    const CPerson* person = Find(login);
    return person && person->HasLocalFlags(CPerson::kMuted);
}

// An unknown login gives 0, which is also the number of a person whose record has not been read.
int CPersonManager::NumberOf(const std::string& login) const {
    const CPerson* person = Find(login);
    return person ? person->Number() : 0;
}

// An unknown login gets a shared default object, so callers need no check. Otherwise the reference
// points into the person and ends with it.
const SPersonStats& CPersonManager::StatsOf(const std::string& login) const {
    static const SPersonStats none;
    const CPerson* person = Find(login);
    return person ? person->Stats() : none;
}

void CPersonManager::Clear() {
    m_people.clear();
}

std::string CPersonManager::Dump() const {
    std::string text = "CPM{";
    for (const auto& entry : m_people) text += " " + entry.first;
    return text + " }";
}

void CPersonManager::LogNotFound(const std::string& login, const std::string& where) {
    Log(2) << "CPM: " << login << " not found!  " << where << std::endl;
}

// ReadLocal with kind 2 reads this layout back word by word, so the heading words, the brace and
// the closing "}" must keep their order.
void CPersonManager::WriteLocal(std::ostream& out) const {
    out << "PersonManager:\n{\n  Muted:\n";
    for (const auto& entry : m_people)
        if (entry.second->HasLocalFlags(CPerson::kMuted)) out << '\t' << entry.first << '\n';
    out << "}\n";
}

void CPersonManager::MuteByName(const std::string& login) {
    // Someone not seen yet is made from an empty record. The mute then survives the real record
    // arriving later, since ReadRecord leaves the local flags alone.
    if (CPerson* person = FindOrMake(login, std::string()))
        person->SetLocalFlags(CPerson::kMuted, true);
}

// Only adds mutes; people already muted stay so. A kind other than 1 or 2 reads nothing.
void CPersonManager::ReadLocal(std::istream& in, int kind) {
    if (kind == 2) {
        std::string token;
        // Passes over "PersonManager:", "{" and "Muted:" without comparing them. The loop after it
        // takes the "}" too, so the stream is left just behind the block.
        char brace = 0;
        in >> token >> brace >> token;
        while (in >> token && token != "}") MuteByName(token);
        return;
    }
    if (kind == 1) {
        in.ignore(4);
        std::string line;
        std::getline(in, line);
        std::size_t at = 0;
        // Each name ends with a NUL, and an empty or unended name stops the loop. For "ann", NUL,
        // "bob", NUL, NUL the names start at 0 and 4, and at 8 the end equals the start, so
        // reading stops.
        while (at < line.size()) {
            const std::size_t end = line.find('\0', at);
            if (end == std::string::npos) break;
            if (end == at) break;
            MuteByName(line.substr(at, end - at));
            at = end + 1;
        }
    }
}

} // namespace XQ
