/*
 * Holds the process-wide table of card entries and the ways to fill, query, save and check it.
 * Definitions come either from spells made by number or from a tab-separated data file; card texts
 * must follow them, because helper texts are routed through the helper number already stored in
 * the entry. Costs arrive separately and feed the house codes and the checksum. Bulk loads drop
 * the name index, which the name search rebuilds on demand. The table's accessor also registers
 * the callbacks through which the spell framework and the card pools read it.
 */
#include "carddata/card_data.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

#include "carddata/card_request.h"
#include "foundation/durable_file.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/ref_ptr.h"
#include "foundation/squawk.h"
#include "foundation/system_helpers.h"
#include "foundation/version_info.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

namespace {

// Static, so the reference handed out for an absent number stays valid after the call.
const CardRecord& EmptyRecord() {
    static const CardRecord record;
    return record;
}

const CSpellCost& EmptyCost() {
    static const CSpellCost cost;
    return cost;
}

const std::string& EmptyText() {
    static const std::string text;
    return text;
}

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size()) return false;
    // The casts matter: tolower is undefined for negative char values, which accented letters can
    // have. An empty prefix matches whatever name is given.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A whole decimal int (an optional sign, then digits only).
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not reset it, so it is cleared first. The end
    // pointer rejects 12a, and the range test rejects 3000000000 where long has 64 bits.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

char SpellTypeLetter(int type) {
    // Type 3 picks 'a'; an out-of-range type becomes 'n', which reads back as 0.
    return type >= 0 && type <= 5 ? "nsmach"[type] : 'n';
}

int SpellTypeFromLetter(char letter) {
    const char* letters = "smach";
    // 'a' sits at index 2 and gives 3, undoing SpellTypeLetter; an unlisted letter, 'n' included,
    // gives 0.
    for (int i = 0; letters[i]; ++i)
        if (letters[i] == letter) return i + 1;
    return 0;
}

std::string ArtStem(const std::string& artFile) {
    std::size_t dot = artFile.rfind('.');
    // Cuts at the last dot, so 120.bm_ becomes 120. ApplyCardDataLine puts the extension back and
    // turns the dash into an empty art file.
    std::string stem = dot == std::string::npos ? artFile : artFile.substr(0, dot);
    // A stem must be one word, or the name would shift into it on reading.
    return stem.empty() || stem.find_first_of(" \t") != std::string::npos ? "-" : stem;
}

std::string SpellArtFile(const CSpell& spell) {
    return std::to_string(spell.GetArtNumber()) + ".bm_";
}

} // namespace

// ---------------------------------------------------------------- records

std::string CardRecord::Describe(int house) const {
    // This asks the process-wide table, even for a record held elsewhere. The house stays 0 when
    // no cost is known, and the suffix is then left out.
    if (house == 0) house = GetCardDataManager().GetCost(number).GetHouse();
    std::string text = TargetKindName(targetType) + " " + SpellKindName(spellType);
    if (house != 0) text += " - " + HouseName(house);
    return text;
}

int CardRecord::Counterpart() const {
    // A stored equiv wins. The pairs below lead the other way, from a base number to its revision:
    // 22 with equiv 0 answers 615.
    if (equiv != 0) return equiv;
    switch (number) {
    case 22:
        return 615;
    case 83:
        return 43;
    case 170:
        return 618;
    case 210:
        return 617;
    case 333:
        return 616;
    default:
        return 0;
    }
}

int CardRecord::Verify() const {
    XQ::TRefPtr<CSpell> spell(CreateSpell(number, nullptr));
    // A helper only its card makes is checked against that class.
    if (!spell && number >= 4096) spell = MakeRestoreOnlySpell(number, nullptr);
    // Starts a log line and hands back the stream, so that each check below can append its own
    // details.
    auto head = []() -> XQ::logstream& { return Log(1) << "Discrepancy "; };
    const std::string who = " for " + name + " (" + std::to_string(number) + "): ";
    // Without a spell there is nothing to compare, so the whole record counts as one discrepancy.
    if (!spell) {
        Log(1) << "Discrepancy (object)" << who << "no such spell!" << std::endl;
        return 1;
    }
    int count = 0;
    if (number != spell->Number()) {
        head() << "(id)" << who << "read " << number << ", actual " << spell->Number() << std::endl;
        ++count;
    }
    if (equiv != spell->GetEquivalentNumber()) {
        head() << "(equiv)" << who << "read " << equiv << ", actual "
               << spell->GetEquivalentNumber() << std::endl;
        ++count;
    }
    if (spellType != spell->GetSpellType()) {
        head() << "(spell type)" << who << "read " << SpellKindName(spellType) << ", actual "
               << SpellKindName(spell->GetSpellType()) << std::endl;
        ++count;
    }
    if (targetType != spell->GetTargetType()) {
        head() << "(target type)" << who << "read " << TargetKindName(targetType) << ", actual "
               << TargetKindName(spell->GetTargetType()) << std::endl;
        ++count;
    }
    // Only the actual name is printed here, since the recorded one is already part of the prefix.
    if (name != spell->GetName()) {
        head() << "(spell name)" << who << "actual " << spell->GetName() << std::endl;
        ++count;
    }
    // The comparison is on the full text. A record loaded with a dash for its art has an empty art
    // file and so counts as different.
    if (artFile != SpellArtFile(*spell)) {
        head() << "(art file)" << who << "read " << artFile << ", actual " << SpellArtFile(*spell)
               << std::endl;
        ++count;
    }
    return count;
}

bool CardDataEntry::HasText(int code) const {
    if (code >= 0 && code <= 2) return !texts[code].empty();
    // Only the helper number is tested: the helper may still lack an entry or a text, and GetText
    // can then answer an empty string.
    if (code == 4 || code == 5) return helper != 0;
    return false;
}

// ---------------------------------------------------------------- lookups

CardDataManager::CardDataManager() {
    // Indexing inserts entry 0, which GetEntry, GetHelperEntryOf and the text loader fetch with
    // at(0); at would throw if it were absent.
    m_entries[0];
}

CardDataEntry& CardDataManager::GetOrCreateEntry(int number) {
    // A missing number gets a default entry. Map insertions do not move existing elements, so
    // references obtained earlier stay valid.
    return m_entries[number];
}

CardDataEntry* CardDataManager::FindEntry(int number) {
    auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : &it->second;
}

const CardDataEntry* CardDataManager::FindEntry(int number) const {
    auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : &it->second;
}

const CardDataEntry& CardDataManager::GetEntry(int number) const {
    const CardDataEntry* e = FindEntry(number);
    return e ? *e : m_entries.at(0);
}

const CardDataEntry& CardDataManager::GetHelperEntryOf(int number) const {
    const CardDataEntry* card = FindEntry(number);
    if (!card) return m_entries.at(0);
    // A card without a helper looks up 0 here and so ends at entry 0, the same as the fallback.
    const CardDataEntry* helper = FindEntry(card->helper);
    return helper ? *helper : m_entries.at(0);
}

const CardRecord& CardDataManager::GetRecord(int number) const {
    const CardDataEntry* e = FindEntry(number);
    return e ? e->record : EmptyRecord();
}

const std::string& CardDataManager::GetName(int number) const {
    // Entry 0 can receive a name from the text files, through cards without a helper, so 0 is
    // answered before the lookup.
    if (number == 0) return EmptyText();
    return GetRecord(number).name;
}

const CSpellCost& CardDataManager::GetCost(int number) const {
    const CardDataEntry* e = FindEntry(number);
    return e ? e->cost : EmptyCost();
}

const std::string& CardDataManager::GetText(int number, int code) const {
    const CardDataEntry* card = FindEntry(number);
    if (!card) return EmptyText();
    if (code >= 0 && code <= 2) return card->texts[code];
    if (code == 4 || code == 5) {
        const CardDataEntry* helper = FindEntry(card->helper);
        // The source mirrors where LoadCardTextFile stores these codes: helper 0 finds entry 0.
        // The card itself serves only when its helper number has no entry.
        const CardDataEntry& source = helper ? *helper : *card;
        return code == 4 ? source.record.name : source.texts[0];
    }
    return EmptyText();
}

// ---------------------------------------------------------------- filling

CardDataEntry& CardDataManager::RecordSpell(const CSpell& spell) {
    // Replaces identity, helper and the whole record, but leaves texts and cost alone, so costs
    // applied earlier survive a new recording.
    CardDataEntry& entry = GetOrCreateEntry(spell.Number());
    entry.identity = spell.GetIdentityNumber();
    entry.helper = spell.GetHelperId();
    entry.record = CardRecord{spell.Number(),       spell.GetEquivalentNumber(),
                              spell.GetSpellType(), spell.GetTargetType(),
                              spell.GetName(),      SpellArtFile(spell)};
    return entry;
}

void CardDataManager::RecordRegisteredSpells() {
    auto take = [this](CSpell* made) {
        // The smart pointer owns the new spell only while it is being recorded; the entry keeps
        // values, not the spell. A null result makes no entry.
        XQ::TRefPtr<CSpell> spell(made);
        if (spell) RecordSpell(*spell);
    };
    for (int n = 0; n < 1097; ++n) take(MakeCardSpell(n, nullptr));
    // A helper only its card makes still has its name here: refusals give it.
    for (int n = 4096; n < 4380; ++n) {
        CSpell* helper = MakeHelperSpell(n, nullptr);
        take(helper ? helper : MakeRestoreOnlySpell(n, nullptr));
    }
    for (int n = 8192; n < 8200; ++n) take(MakeHelperSpell(n, nullptr));
    // The index is dropped here as well as in the text loader, which does not run when no text
    // file matches. Texts come last because recording a spell overwrites the helper name that a
    // text line may have set.
    m_names.clear();
    LoadCardTexts();
}

// ---------------------------------------------------------------- card data file

const std::string& CardDataManager::CardDataPath() {
    if (!m_pathResolved) {
        // Set before the search, so a failed one is remembered too and is not repeated on the next
        // call.
        m_pathResolved = true;
        m_path = FindAppFile(4, GetProductName() + ".ncd", "CantFindCardData");
    }
    return m_path;
}

bool CardDataManager::ApplyCardDataLine(const std::string& text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Seven blank-separated fields come first, then the name. For "12 12 4100 0 m", a target
    // letter and "120 Fire Bolt", the helper is 4100, the spell type 2, the art file 120.bm_ and
    // the name Fire Bolt.
    std::istringstream in(line);
    int number, identity, helper, equiv;
    char spellLetter, targetLetter;
    std::string stem;
    // Reading goes into locals, so a line that fails part way has not touched the table.
    if (!(in >> number >> identity >> helper >> equiv >> spellLetter >> targetLetter >> stem))
        return false;
    std::string name;
    in >> std::ws;
    // The rest of the line is the name, inner blanks included; it stays empty when nothing follows
    // the stem.
    std::getline(in, name);
    CardDataEntry& entry = GetOrCreateEntry(number);
    entry.identity = identity;
    entry.helper = helper;
    entry.record = CardRecord{number,
                              equiv,
                              SpellTypeFromLetter(spellLetter),
                              TargetKindFromLetter(targetLetter),
                              name,
                              stem == "-" ? std::string() : stem + ".bm_"};
    return true;
}

std::string CardDataManager::CardDataLine(const CardDataEntry& entry) {
    std::ostringstream out;
    const CardRecord& r = entry.record;
    // The field order must match the reads in ApplyCardDataLine. The widths only pad short values,
    // which the reader skips as blanks; longer ones are not cut. The name goes last because it may
    // contain blanks.
    out << std::setw(4) << r.number << '\t' << std::setw(4) << entry.identity << '\t'
        << std::setw(4) << entry.helper << '\t' << std::setw(3) << r.equiv << '\t'
        << SpellTypeLetter(r.spellType) << '\t' << TargetKindLetter(r.targetType) << '\t'
        << std::setw(4) << ArtStem(r.artFile) << '\t' << r.name;
    return out.str();
}

bool CardDataManager::LoadCardDataFile() {
    const std::string& path = CardDataPath();
    if (path.empty()) return false;
    return LoadCardDataFile(path);
}

bool CardDataManager::LoadCardDataFile(const std::string& path) {
    // Binary mode leaves carriage returns in the lines on every platform; the blank-line test and
    // ApplyCardDataLine deal with them.
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("CantReadCardData") << " " + path;
        return false;
    }
    Log(5) << "Card manager: Loading card data: " << path << std::endl;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and '*' lines are skipped, so the number logged for a bad
        // line is its position in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '*' || line == "\r") continue;
        if (!ApplyCardDataLine(line))
            Log(2) << "Card manager: Skipped bad line " << lineNumber << " of " << path
                   << std::endl;
    }
    m_names.clear();
    // Refused lines do not prevent this: loading fails only when the file cannot be opened.
    m_cardDataLoaded = true;
    return true;
}

void CardDataManager::SaveCardDataFile() {
    const std::string& path = CardDataPath();
    if (!path.empty()) SaveCardDataFile(path);
}

bool CardDataManager::SaveCardDataFile(const std::string& path) {
    // The temporary file sits beside the target, so the rename stays within one folder.
    const std::string temp = path + ".tmp";
    std::ofstream out(temp, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("CantWriteCardData") << " " + path;
        return false;
    }
    Log(5) << "Card manager: Saving card data: " << path << std::endl;
    // Entries created only by a text or cost line still have record number 0 and are left out, as
    // is an undefined entry 0. The map gives ascending numbers.
    for (const auto& [number, entry] : m_entries)
        if (entry.record.number != 0) out << CardDataLine(entry) << '\n';
    // Closing flushes the last buffered data, and a failure there shows up in the stream state
    // tested below.
    out.close();
    std::error_code ec;
    // The order protects the old file: stream state first, then the sync to disk, and only then
    // the rename. The comma expression runs the rename and yields its error code; the short
    // circuit skips it after an earlier failure.
    if (!out || !SyncFileToDisk(temp) || (std::filesystem::rename(temp, path, ec), ec)) {
        std::filesystem::remove(temp, ec);
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("CantWriteCardData") << " " + path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- card texts

int CardDataManager::LoadCardTexts() {
    int total = 0;
    // Files are applied in the order listed, and a later line for the same slot replaces the
    // earlier text.
    for (const std::string& path :
         ListFolderFiles(kDirCache, "CardText*.txt", IsPlainFile, FoundFilePath, 1 | 2))
        total += LoadCardTextFile(path);
    return total;
}

int CardDataManager::LoadCardTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    int count = 0;
    std::string line;
    while (in.is_open() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A line is number, tab, code, tab, text. In "12", tab, one letter, tab, "Hello", the tabs
        // are at 2 and 4. An empty number or code field is skipped; further tabs belong to the
        // text.
        std::size_t first = line.find('\t');
        if (first == std::string::npos || first == 0) continue;
        std::size_t second = line.find('\t', first + 1);
        if (second == std::string::npos || second == first + 1) continue;
        int number = 0;
        if (!ParseInt(line.substr(0, first), number)) {
            Log(2) << "CCM: Skipped a line without a card number in " << path << std::endl;
            continue;
        }
        // Only the first character of the code field counts.
        int code = CardTextCodeFromLetter(line[first + 1]);
        std::string text = line.substr(second + 1);
        CardDataEntry& entry = GetOrCreateEntry(number);
        if (code >= 0 && code <= 2) {
            entry.texts[code] = std::move(text);
        } else if (code == 4 || code == 5) {
            // Helper texts are stored with the helper, not the card, so the card's definition must
            // be loaded first. With helper 0 they go to entry 0. Creating the helper's entry
            // leaves the card's reference valid.
            int helper = entry.helper;
            CardDataEntry& target = helper != 0 ? GetOrCreateEntry(helper) : m_entries.at(0);
            if (code == 4)
                target.record.name = std::move(text);
            else
                target.texts[0] = std::move(text);
        } else {
            continue;
        }
        ++count;
    }
    Log(5) << "CCM: Loaded " << std::setw(4) << count << " entries from: " << path << std::endl;
    // Code 4 lines rename records, which makes a name index built earlier stale.
    m_names.clear();
    return count;
}

// ---------------------------------------------------------------- costs

bool CardDataManager::ApplyCostLine(const std::string& line) {
    std::istringstream in(line);
    int number = 0;
    int values[4];
    if (!(in >> number)) return false;
    // Each value needs one non-blank separator before it: "17,3,2,5,1" gives card 17, counts 3 and
    // 2, house 5 and rarity 1. With blanks alone, the first digit would be eaten as the separator.
    for (int& v : values) {
        char separator = 0;
        if (!(in >> separator) || !(in >> v)) return false;
    }
    int first = values[0], second = values[1], house = values[2], rarity = values[3];
    // Checked before the entry is fetched, so a refused line neither creates nor changes one.
    if (house < 0 || house > 12) return false;
    CardDataEntry& entry = GetOrCreateEntry(number);
    entry.cost.Set(house, first, second, CardRarity(number, rarity));
    return true;
}

bool CardDataManager::LoadCosts(const std::string& login, const std::string& password, int flags) {
    KZ::CCostsRequest request;
    if (!request.Request(login, password, flags)) return false;
    std::string line;
    // Refused lines are logged and passed over. Cards that the file does not mention keep the cost
    // they had.
    while (request.ReadLine(line))
        if (!ApplyCostLine(line)) Log(2) << "CCM: Refused cost line: " << line << std::endl;
    m_costsLoaded = true;
    return true;
}

int CardDataManager::HouseCode(const CSpellCost& cost) {
    int house = cost.GetHouse();
    if (house == 0) return 0;
    auto [a, b] = HouseManaPair(house);
    // Ordering by mask makes the code independent of the order in which the house's pair is
    // returned.
    if (a > b) std::swap(a, b);
    // Packs index and count of both spheres as decimal digits: index 1 with count 3 and index 4
    // with count 2 give 1342. A count above 9 carries into the next digit.
    std::uint32_t code = static_cast<std::uint32_t>(ManaIndexFromMask(a)) * 1000u +
                         static_cast<std::uint32_t>(cost.GetCount(a)) * 100u +
                         static_cast<std::uint32_t>(ManaIndexFromMask(b)) * 10u +
                         static_cast<std::uint32_t>(cost.GetCount(b));
    return static_cast<int>(code);
}

// Sums number times house code over the table, so card 10 with code 1342 adds 13420. A card
// without a house adds 0, which means the costs must be applied before the result says anything.
int CardDataManager::Checksum() const {
    std::uint32_t sum = 0; // wraps like the signed 32-bit sum of the peer
    for (const auto& [number, entry] : m_entries)
        sum +=
            static_cast<std::uint32_t>(number) * static_cast<std::uint32_t>(HouseCode(entry.cost));
    return static_cast<int>(sum);
}

// ---------------------------------------------------------------- names

std::vector<const CardDataEntry*> CardDataManager::FindByName(const std::string& query) {
    std::vector<const CardDataEntry*> found;
    if (query.empty()) return found;
    // With no '#', substr takes the whole query. A query that starts with '#' has an empty prefix,
    // so its number counts through the whole index.
    std::size_t hash = query.find('#');
    std::string prefix = query.substr(0, hash);
    // The card sets of the current game, not the local setting: both
    // clients find the same cards.
    const int sets = GameCardSets();
    auto built = m_names.find(sets);
    if (built == m_names.end()) {
        // One index is kept per mask of card sets until a load clears them. Names are the keys, so
        // where cards share a name the highest number stays, as the walk is ascending.
        std::map<std::string, int>& index = m_names[sets];
        for (const auto& [number, entry] : m_entries) {
            // The mask has one bit per set: set 2 is included when bit value 4 is on. A negative
            // set is ruled out before the shift.
            int set = CardSetOfNumber(number);
            if (number >= 0 && number <= 1097 && set >= 0 && (sets & (1 << set)))
                index[entry.record.name] = number;
        }
        built = m_names.find(sets);
    }
    const std::map<std::string, int>& names = built->second;
    for (auto it = names.lower_bound(prefix); it != names.end(); ++it) {
        if (!StartsWithNoCase(it->first, prefix)) break;
        // These pointers lead into the table and are valid until Clear drops the entries.
        found.push_back(&GetEntry(it->second));
    }
    if (hash == std::string::npos) return found;
    // Counting starts at 0, so "Fire#1" selects the second match. A missing, malformed, negative
    // or too large number gives an empty result.
    int k = 0;
    if (!ParseInt(query.substr(hash + 1), k) || k < 0 || k >= static_cast<int>(found.size()))
        return {};
    return {found[static_cast<std::size_t>(k)]};
}

// ---------------------------------------------------------------- verification

int CardDataManager::VerifyAll() const {
    int sum = 0;
    // Key 0 is the fallback entry, not a card, and is not compared.
    for (const auto& [number, entry] : m_entries)
        if (number != 0) sum += entry.record.Verify();
    return sum;
}

void CardDataManager::Verify() const {
    int sum = VerifyAll();
    if (sum > 0)
        KZ::SSquawkLogSentry(1, MB_OK)
            << MakeSquawkKey("CardDataDiscrepancy") << " " + std::to_string(sum) + ".";
}

namespace {
// The spell framework reads catalogue costs, names and texts through these.
const CSpellCost& CatalogueCost(int number) {
    return GetCardDataManager().GetCost(number);
}
std::string CatalogueName(int number) {
    return GetCardDataManager().GetName(number);
}
std::string CatalogueText(int number, int kind) {
    return GetCardDataManager().GetText(number, kind);
}
// The provider has a slot for this call, but the table keeps no record of use.
void CatalogueNoteCardUsed(int) {}
int CatalogueEquivalent(int number) {
    return GetCardDataManager().GetRecord(number).Counterpart();
}
// The card entries the card pools walk, in ascending number.
std::vector<CardPoolEntry> CardPoolEntries() {
    // Nothing is filtered: entry 0, helpers and scenarios are handed over along with the cards.
    std::vector<CardPoolEntry> out;
    for (const auto& [number, entry] : GetCardDataManager().Entries())
        out.push_back({number, entry.record.spellType, entry.record.targetType, entry.record.equiv,
                       entry.cost.Total(), entry.cost.GetHouse()});
    return out;
}
// The initializers are positional and must follow the member order of SProvider. The object is
// static because the framework is given its address.
const SpellCatalogue::SProvider kCatalogue{CatalogueCost, CatalogueName, CatalogueText,
                                           CatalogueNoteCardUsed, CatalogueEquivalent};
} // namespace

// References and pointers into the table become invalid here. The resolved data file path is kept,
// so it is not searched for again.
void CardDataManager::Clear() {
    m_entries.clear();
    m_names.clear();
    m_costsLoaded = false;
    m_cardDataLoaded = false;
}

CardDataManager& GetCardDataManager() {
    // The framework's catalogue answers from the table from its first use on.
    static CardDataManager& table = []() -> CardDataManager& {
        static CardDataManager t;
        SpellCatalogue::SetProvider(&kCatalogue);
        SetCardPoolCatalogue(&CardPoolEntries);
        return t;
    }();
    return table;
}

namespace {
bool g_lessMemory = false;
}

bool LessMemoryMode() {
    return g_lessMemory;
}

void SetLessMemoryMode(bool on) {
    // Changes the flag only; cached pictures have to be released separately.
    g_lessMemory = on;
}
