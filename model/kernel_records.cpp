/*
 * Turns the kernel's records into lines of text and back. For reading, ParseKernelRecordLine
 * splits the line, MakeKernelRecord picks the record class by keyword, and the body is then read
 * into that record; for writing, a record goes to WriteRecordLine. ReadBody and WriteBody of a
 * class describe one format and must be changed together. The shared state is the replaceable
 * target reader, along with words and a keyword table that are built on first use.
 */
#include "model/kernel_records.h"

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "chat/game_dispatch.h"
#include "chat/irc_privmsg.h"
#include "foundation/logstream.h"
#include "foundation/record_line.h"
#include "foundation/word_map.h"
#include "model/model_rules.h"
#include "model/record_lines.h"
#include "model/vocabulary.h"

namespace {

// Line ends are not blanks, so SkipBlanks stops at the end of a line and does not run into the
// next one.
bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
void SkipBlanks(std::istream& in) {
    while (IsBlank(in.peek())) in.get();
}
std::string RestOfLine(std::istream& in) {
    std::string rest;
    std::getline(in, rest);
    return rest;
}
// Reads "[" text "]"; false without the opening bracket.
bool ReadBracketed(std::istream& in, std::string& text) {
    SkipBlanks(in);
    if (in.get() != '[') return false;
    // The text ends at the first "]", so a name containing that character would be cut there. Text
    // that runs to the end of the stream without one is accepted, as only a broken stream fails
    // below.
    std::getline(in, text, ']');
    return !in.bad();
}

// Used by every cast record that is read; SetTargetDescriptionReader swaps it for the whole
// program.
TargetDescriptionReader g_targetReader = &ReadTargetDescription;

} // namespace

// Each class gets one word, made on the first call. MakeKernelRecord looks records up by the same
// word, so changing a text here makes lines written with the former one unknown.
#define QV_KIO_WORD(Class, text)                                                                   \
    const std::string& Class::Word() {                                                             \
        static const std::string word = text;                                                      \
        return word;                                                                               \
    }
QV_KIO_WORD(SKioBoardBegin, "BOARD{")
QV_KIO_WORD(SKioBoardTowns, "BOARDTOWNS")
QV_KIO_WORD(SKioBoardQuorvels, "BOARDQUORVELS")
QV_KIO_WORD(SKioBoardTerrain, "BOARDTERRAIN")
QV_KIO_WORD(SKioBoardEnd, "BOARD}")
QV_KIO_WORD(SKioOOSBegin, "OOS{")
QV_KIO_WORD(SKioOOSEnd, "OOS}")
QV_KIO_WORD(SKioTurnCommence, "COMMENCE")
QV_KIO_WORD(SKioTurnSpellAnchor, "SPELLANCHOR")
QV_KIO_WORD(SKioTurnPlayer, "PLAYER")
QV_KIO_WORD(SKioTurnOrders, "ORDERS")
QV_KIO_WORD(SKioSpellActive, "SPELLACTIVE")
QV_KIO_WORD(SKioSpellExecute, "SPELLEXECUTE")
QV_KIO_WORD(SKioSpellSquander, "SPELLSQUANDER")
QV_KIO_WORD(SKioDeck, "DECK")
QV_KIO_WORD(SKioHand, "HAND")
QV_KIO_WORD(SKioAddCard, "#ADD")
QV_KIO_WORD(SKioCastPotent, "CAST")
QV_KIO_WORD(SKioTrainMana, "TRMA")
QV_KIO_WORD(SKioTrainRecruit, "TRRE")
QV_KIO_WORD(SKioMoveGroup, "MOVE")
QV_KIO_WORD(SKioChooseMana, "MANA")
#undef QV_KIO_WORD

const std::string& RKio::KernelNoun() {
    static const std::string noun = "kernel";
    return noun;
}
const std::string& RKio::Noun() const {
    return KernelNoun();
}

// Nothing is taken from the stream, so whatever follows the keyword is left for the caller to
// judge.
bool RKioNull::ReadBody(std::istream&) {
    return true;
}
void RKioNull::WriteBody(std::ostream&) const {}

bool RKioTurn::ReadBody(std::istream& in) {
    return static_cast<bool>(in >> turn);
}
void RKioTurn::WriteBody(std::ostream& out) const {
    out << turn;
}

std::string RKioSpell::SpellText(const std::string& displayName, int number) {
    // A spell without a display name is still told apart by its number: 12 becomes "<12>".
    return displayName.empty() ? "<" + std::to_string(number) + ">" : displayName;
}
bool RKioSpell::ReadBody(std::istream& in) {
    return ReadBracketed(in, spellText);
}
void RKioSpell::WriteBody(std::ostream& out) const {
    out << '[' << spellText << ']';
}

bool SKioSpellActive::ReadBody(std::istream& in) {
    // Only the spell text and the instance number are read back. The cast flags and the holder,
    // which WriteBody adds for instance as "[helper] on ...", keep the values they had.
    if (!ReadBracketed(in, spellText)) return false;
    SkipBlanks(in);
    if (in.get() != '&') return false;
    return static_cast<bool>(in >> instanceNumber);
}
void SKioSpellActive::WriteBody(std::ostream& out) const {
    RKioSpell::WriteBody(out);
    out << " &" << instanceNumber;
    if (castFlags & 0x20) out << " [downcast]";
    if (castFlags & 0x01) out << " [helper]";
    out << " on " << holderText << '.';
}

bool CSessionDeckKey::Scramble(std::string& text) const {
    return XQ::ScrambleBody(text, m_key);
}
bool CSessionDeckKey::Unscramble(std::string& text) const {
    return XQ::UnscrambleBody(text, m_key);
}

void WriteDeckRecord(const std::string& deckText) {
    const char* key = XQ::GetDispatcher().SessionKey();
    const CSessionDeckKey sessionKey(key ? key : "");
    // A missing or empty session key passes null, and the deck is then written plain with flag 0.
    // The key object outlives the temporary record that points to it.
    WriteRecordLine(SKioDeck(deckText, key && *key ? &sessionKey : nullptr), 5);
}

bool SKioDeck::ReadBody(std::istream& in) {
    if (!(in >> scrambled)) return false;
    // One blank parts the flag from the text: a scrambled text may begin
    // with blanks of its own.
    if (in.peek() == ' ') in.get();
    deckText = RestOfLine(in);
    // Scrambled text read without a key stays as it came, with the flag still set, so the caller
    // can tell it from plain text.
    if (scrambled != 0 && m_key) {
        // The work is done on a copy, so a failed attempt leaves the text as read.
        std::string text = deckText;
        if (m_key->Unscramble(text)) {
            // The steps undo the writer's in reverse: it applies the character codec first and
            // scrambles second.
            deckText = GetReservedCharCodec().ApplyReverse(text);
        } else {
            Log(2) << "DECK: the deck text does not unscramble; kept as read" << std::endl;
        }
    }
    return true;
}
void SKioDeck::WriteBody(std::ostream& out) const {
    if (m_key) {
        std::string text = GetReservedCharCodec().Apply(deckText);
        if (m_key->Scramble(text)) {
            // The leading 1 or 0 tells the reader whether to unscramble, and the single blank
            // after it is the one the reader drops.
            out << "1 " << text;
            return;
        }
        Log(2) << "DECK: the deck text does not scramble; written plain" << std::endl;
    }
    out << "0 " << deckText;
}

bool SKioHand::ReadBody(std::istream& in) {
    if (!(in >> card)) return false;
    // The house is optional and WriteBody leaves out a 0, so it is reset before the colon is
    // looked for: card 12 at index 3 without a house reads "12@3".
    house = 0;
    if (in.peek() == ':') {
        in.get();
        int h = HouseIndexFromLetter(static_cast<char>(in.get()));
        // A letter that gives an index above 12 counts as no house; the record is still accepted.
        house = h <= 12 ? h : 0;
    }
    SkipBlanks(in);
    if (in.get() != '@') return false;
    return static_cast<bool>(in >> index);
}
void SKioHand::WriteBody(std::ostream& out) const {
    out << card;
    if (house != 0) out << ':' << HouseLetter(house);
    out << '@' << index;
}

bool SKioAddCard::ReadBody(std::istream& in) {
    SkipBlanks(in);
    // The count may be missing and is then 1, while "3 name" gives 3. Text that itself begins with
    // a digit needs a count before it, which WriteBody always supplies.
    count = 1;
    int c = in.peek();
    if (c >= '0' && c <= '9') {
        if (!(in >> count)) return false;
        SkipBlanks(in);
    }
    text = RestOfLine(in);
    return true;
}
void SKioAddCard::WriteBody(std::ostream& out) const {
    out << count << ' ' << text;
}

// The former reader is returned so that a caller can put it back. Passing null turns target
// reading off, and cast records then keep only the target's text.
TargetDescriptionReader SetTargetDescriptionReader(TargetDescriptionReader reader) {
    TargetDescriptionReader old = g_targetReader;
    g_targetReader = reader;
    return old;
}

// Target mask values of the spells these descriptions stand for.
constexpr int kMinionKind = 3, kGroupKind = 12, kSquareKind = 16, kWorldKind = 128;

bool ReadTargetDescription(std::istream& in, STargetLocator& locator) {
    // The locator is cleared and marked unknown first, and filled in only on success, so no
    // failure leaves half a target behind.
    locator = STargetLocator{};
    locator.kind = STargetLocator::kUnknown;
    std::string word;
    if (!(in >> word)) return false;
    if (word == "Globe") {
        locator.kind = kWorldKind;
        return true;
    }
    if (word == "Whirlpool") {
        locator.kind = STargetLocator::kWhirlpool;
        return true;
    }
    int kind = 0;
    int minion = -1;
    if (word == "Minion") {
        // "%" instance, then "$" group "#" place in the group.
        std::string instance, place;
        // The instance word must be present but is not used; the place in the group comes from the
        // second word, so "$4#2" gives minion 2.
        if (!(in >> instance >> place) || place.empty() || place[0] != '$') return false;
        const auto hash = place.find('#');
        if (hash == std::string::npos) return false;
        try {
            minion = std::stoi(place.substr(hash + 1));
        } catch (const std::exception&) {
            // Text after "#" that is no number, or one too large, is a refusal rather than an
            // exception for the caller.
            return false;
        }
        // -1 is the mark for "no minion", so negative places are refused.
        if (minion < 0) return false;
        kind = kMinionKind;
    } else if (word == "Group") {
        std::string instance;
        if (!(in >> instance)) return false;
        kind = kGroupKind;
    } else if (word == "Square") {
        kind = kSquareKind;
    } else {
        return false;
    }
    CPoint square;
    // Minion, group and square all end in a board position, which is read here once for the three
    // of them.
    if (!ReadBoardPosition(in, square)) return false;
    locator.kind = kind;
    locator.square = square;
    locator.minion = minion;
    return true;
}

bool SKioCastPotent::ReadBody(std::istream& in) {
    std::string name;
    // The spell name may contain blanks, so it is read up to the "@" and not word by word.
    if (!std::getline(in, name, '@')) return false;
    if (!name.empty()) name.pop_back(); // the blank before "@"
    spellName = name;
    if (!(in >> handIndex)) return false;
    std::string word;
    in >> word;
    // Any word but "on", or none at all, counts as withdrawn; the writer uses "uncast".
    withdrawn = word != "on";
    targetText.clear();
    locator = STargetLocator{};
    if (withdrawn) return true;
    SkipBlanks(in);
    std::string rest = RestOfLine(in);
    // The closing full stop belongs to the record and not to the target, and WriteBody adds it
    // again.
    if (!rest.empty() && rest.back() == '.') rest.pop_back();
    targetText = rest;
    if (g_targetReader) {
        std::istringstream target(rest);
        // The result is not checked: a target that can't be read does not refuse the record, as
        // its text is already kept.
        g_targetReader(target, locator);
    }
    return true;
}
void SKioCastPotent::WriteBody(std::ostream& out) const {
    out << spellName << " @" << handIndex << ' ';
    if (withdrawn) {
        out << "uncast";
    } else {
        out << "on " << targetText;
    }
    out << '.';
}

bool RKioTrainNovice::ReadCommon(std::istream& in, std::string& kindWord) {
    std::string race, as;
    char mark = 0;
    // The two marks, "#" before the index and "@" before the position, are read into the same
    // variable and dropped. The race has to be a single word, since reading stops at a blank.
    if (!(in >> race >> mark >> noviceIndex >> mark)) return false;
    if (!ReadPosition(in, factory)) return false;
    if (!(in >> as >> amount >> kindWord)) return false;
    houseBit = HouseBitFromRaceName(race);
    return true;
}
void RKioTrainNovice::WriteCommon(std::ostream& out) const {
    out << RaceNameOfHouseBit(houseBit) << " #" << noviceIndex << " @";
    WritePosition(out, factory);
    // The line ends in a blank so that the derived class can append its mana or unit class name
    // directly.
    out << " as " << amount << ' ';
}

bool SKioTrainMana::ReadBody(std::istream& in) {
    std::string word;
    if (!ReadCommon(in, word)) return false;
    mana = ManaFromName(word);
    return true;
}
void SKioTrainMana::WriteBody(std::ostream& out) const {
    WriteCommon(out);
    out << ManaName(mana);
}

bool SKioTrainRecruit::ReadBody(std::istream& in) {
    std::string word;
    if (!ReadCommon(in, word)) return false;
    unitClass = UnitClassFromName(word);
    // A class the writer cannot name again is a damaged record, not a
    // recruit of no class.
    return !UnitClassName(unitClass).empty();
}
void SKioTrainRecruit::WriteBody(std::ostream& out) const {
    WriteCommon(out);
    out << UnitClassName(unitClass);
}

bool SKioMoveGroup::ReadBody(std::istream& in) {
    std::string word;
    // The word between the positions is read to get past it; its text is not compared. The
    // conditions run left to right, so a bad first position stops the reading there.
    return ReadPosition(in, from) && (in >> word) && ReadPosition(in, to);
}
void SKioMoveGroup::WriteBody(std::ostream& out) const {
    WritePosition(out, from);
    out << " to ";
    WritePosition(out, to);
    out << '.';
}

bool SKioChooseMana::ReadBody(std::istream& in) {
    std::string word;
    char at = 0;
    if (!(in >> word >> at)) return false;
    if (!ReadPosition(in, position)) return false;
    mana = ManaFromName(word);
    return true;
}
void SKioChooseMana::WriteBody(std::ostream& out) const {
    out << ManaName(mana) << " @";
    WritePosition(out, position);
    out << '.';
}

std::unique_ptr<RKio> MakeKernelRecord(const std::string& keyword, const IDeckTextKey* key) {
    using Maker = std::function<std::unique_ptr<RKio>(const IDeckTextKey*)>;
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        // The pointer argument serves only to name the type T, and the null passed in is never
        // followed. A new record class has to be added here, or its lines are refused as an
        // unknown keyword.
        auto add = [&m]<class T>(T*) {
            m[T::Word()] = [](const IDeckTextKey*) { return std::make_unique<T>(); };
        };
        add(static_cast<SKioBoardBegin*>(nullptr));
        add(static_cast<SKioBoardTowns*>(nullptr));
        add(static_cast<SKioBoardQuorvels*>(nullptr));
        add(static_cast<SKioBoardTerrain*>(nullptr));
        add(static_cast<SKioBoardEnd*>(nullptr));
        add(static_cast<SKioOOSBegin*>(nullptr));
        add(static_cast<SKioOOSEnd*>(nullptr));
        add(static_cast<SKioTurnCommence*>(nullptr));
        add(static_cast<SKioTurnSpellAnchor*>(nullptr));
        add(static_cast<SKioTurnPlayer*>(nullptr));
        add(static_cast<SKioTurnOrders*>(nullptr));
        add(static_cast<SKioSpellActive*>(nullptr));
        add(static_cast<SKioSpellExecute*>(nullptr));
        add(static_cast<SKioSpellSquander*>(nullptr));
        add(static_cast<SKioHand*>(nullptr));
        add(static_cast<SKioAddCard*>(nullptr));
        add(static_cast<SKioCastPotent*>(nullptr));
        add(static_cast<SKioTrainMana*>(nullptr));
        add(static_cast<SKioTrainRecruit*>(nullptr));
        add(static_cast<SKioMoveGroup*>(nullptr));
        add(static_cast<SKioChooseMana*>(nullptr));
        // The deck is the one record that needs the key, so its maker passes it on while the
        // others ignore it. The key must live as long as the record reads or writes with it.
        m[SKioDeck::Word()] = [](const IDeckTextKey* k) { return std::make_unique<SKioDeck>(k); };
        return m;
    }();
    auto it = makers.find(keyword);
    return it == makers.end() ? nullptr : it->second(key);
}

std::unique_ptr<RKio> ParseKernelRecordLine(const std::string& line, const IDeckTextKey* key,
                                            SRecordHolder* holderOut) {
    // Stands in when the caller wants no holder. A caller's own holder is filled before the
    // checks, so it can be looked at even when null is returned.
    SRecordHolder local;
    SRecordHolder& holder = holderOut ? *holderOut : local;
    // A line that does not parse or has another noun is not a kernel record and is passed over
    // without a log entry; only kernel records that fail are logged.
    if (!ParseRecordLine(line, holder) || holder.noun != RKio::KernelNoun()) return nullptr;
    std::unique_ptr<RKio> record = MakeKernelRecord(holder.keyword, key);
    const char* problem = nullptr;
    if (!record) {
        problem = "unknown keyword";
    } else if (!ReadRecordBody(holder.body, *record)) {
        problem = "malformed body";
    }
    if (!problem) return record;
    // At most 200 characters of the line are logged, so that a long damaged line can't flood the
    // log.
    Log(2) << "Refused kernel record (" << problem << "): " << line.substr(0, 200) << std::endl;
    return nullptr;
}

void LogKernelRecord(const RKio& record) {
    const std::string& word = record.Keyword();
    // The two OOS markers go out at level 2, the level also used for refused records, and all
    // other records at 5.
    bool oos = word == SKioOOSBegin::Word() || word == SKioOOSEnd::Word();
    WriteRecordLine(record, oos ? 2 : 5);
}
