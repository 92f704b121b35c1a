#pragma once
// The card data table: the process-wide catalogue of every card, helper and
// tutorial scenario number with its definition, catalogue cost and rarity,
// and texts. The game client fills it from the card registries, the deck
// editor from the card data file ("Quorvel.ncd"); both then merge the card
// text files and apply the costs file.
#include <map>
#include <string>
#include <vector>

#include "spells/spell_cost.h"

class CDIB;
class CDirectXSound;
class CSpell;

// A card definition.
struct CardRecord {
    int number = 0;
    int equiv = 0;      // the base card a revision card stands for; 0 otherwise
    int spellType = 0;  // 1 Summoning .. 5 Hero, 0 none
    int targetType = 0; // target mask
    std::string name;
    std::string artFile; // art number and ".bm_"

    // Target type name, a blank, spell type name, then " - " and the house
    // name when `house` (0: the card's catalogue house) is not 0.
    std::string Describe(int house = 0) const;
    int BaseNumber() const { return equiv != 0 ? equiv : number; }
    // equiv, else the revision card that stands for this number, else 0.
    int Counterpart() const;
    // Compares the record with the spell the card library makes for its
    // number; logs each difference and answers how many there were.
    int Verify() const;

    bool operator==(const CardRecord&) const = default;
};

struct CardDataEntry {
    std::string texts[3];
    int identity = 0; // catalogue number: the spell's identity override, else its number
    int helper = 0;   // the helper the card carries; 0 for none
    CSpellCost cost;  // catalogue cost; house 0 and rarity -1 when none
    CardRecord record;

    // Codes 0..2: that text slot is set; 4 and 5: the card has a helper.
    bool HasText(int code) const;

    // The card's pictures and sound. They are defined by the card art
    // library (gamescreen/assets), which keeps them in a table beside the
    // entries keyed by card number, so that this library needs no media.
    // The big art: the art file (else the number's), loaded once, mode 2.
    CDIB* GetBigArt() const;
    // Image 1 at 16 bits with the big art shrunk into it; made once.
    CDIB* GetSmallImage() const;
    // Image 2 at 16 bits with the cost and the small image on it; made once.
    CDIB* GetCostedSmallImage() const;
    // "<number>.wav", loaded once silently; null when it does not load.
    CDirectXSound* GetCardSound() const { return Sound(record.number); }
    // Plays the card's sound from its start; false when there is none.
    bool PlayCardSound() const;
    // The sound "<number>.wav" of this entry, tried once: a missing file
    // leaves the entry without sound until UnloadSound.
    CDirectXSound* Sound(int number) const;
    // Plays it from its start when sounds are switched on; whether it played.
    bool PlaySound(int number) const;
    // Frees a loaded sound so that the next use loads it again; an entry
    // whose file did not load keeps its failed try.
    void UnloadSound() const;

    // How many of the recorded definition's values differ from the spell
    // the card library makes now (each difference is logged).
    int DiscrepancyCount() const { return record.Verify(); }
};

class CardDataManager {
public:
    CardDataManager();
    CardDataManager(const CardDataManager&) = delete;
    CardDataManager& operator=(const CardDataManager&) = delete;

    CardDataEntry& GetOrCreateEntry(int number);
    CardDataEntry* FindEntry(int number);
    const CardDataEntry* FindEntry(int number) const;
    // Entry 0 when the number is absent (nothing is inserted).
    const CardDataEntry& GetEntry(int number) const;
    // The entry of the card's helper when both exist, else entry 0.
    const CardDataEntry& GetHelperEntryOf(int number) const;
    const CardRecord& GetRecord(int number) const;
    const std::string& GetName(int number) const;
    const CSpellCost& GetCost(int number) const;
    // Codes 0..2: the text slots; 4: the helper's name; 5: the helper's text.
    const std::string& GetText(int number, int code) const;

    // Every card 0..1096, helper 4096..4379 and scenario 8192..8199 that the
    // registries make, recorded into its entry; then the card text files.
    // Numbers without a spell get no entry.
    void RecordRegisteredSpells();
    void FillFromRegistries() { RecordRegisteredSpells(); }
    // Every entry dropped, as before anything was loaded (tests that fill
    // the process-wide table empty it again).
    void Clear();
    void Prepare() { RecordRegisteredSpells(); }
    // The spell's identity, helper and definition into its number's entry.
    CardDataEntry& RecordSpell(const CSpell& spell);

    // Defined by the card art library, as the entry's pictures are.
    CDIB* GetBigArt(int number);
    // An empty entry is made for a number without one.
    CDIB* SmallImageOf(int number);
    // Deletes every loaded card sound; each loads again on its next use.
    void ReleaseCardSounds();
    // Drops every cached card picture (big art, small and costed images);
    // each loads again on its next use. Answers how many were dropped.
    int ReleaseCardPictures();

    // The card data file: "<product>.ncd" in the Cache folder, resolved
    // once (squawk "CantFindCardData" when missing; an empty path then).
    const std::string& CardDataPath();
    bool LoadCardDataFile();
    bool LoadCardDataFile(const std::string& path);
    void SaveCardDataFile();
    // Writes to a temporary file and renames it, so a failed write leaves
    // the old file. False (after the squawk) when it cannot be written.
    bool SaveCardDataFile(const std::string& path);
    // One card data line; false when its fields do not read (nothing changes).
    bool ApplyCardDataLine(const std::string& line);
    static std::string CardDataLine(const CardDataEntry& entry);

    // Every "CardText*.txt" of the Cache folder; answers the texts stored.
    int LoadCardTexts();
    int LoadCardTextFile(const std::string& path);

    // The costs file through the costs request; false when it did not open.
    bool LoadCosts(const std::string& login, const std::string& password, int flags);
    // "number" then four separated values: first count, second count,
    // house, rarity. False (nothing changes) for a line that does not read.
    bool ApplyCostLine(const std::string& line);

    // The card-data checksum of the start handshake.
    int Checksum() const;
    static int HouseCode(const CSpellCost& cost);

    // Cards whose names begin with the query's prefix (letters compared
    // without case); "prefix#k" selects the k-th of them.
    std::vector<const CardDataEntry*> FindByName(const std::string& query);

    // Verifies every record against the card library; squawks the total.
    void Verify() const;
    int VerifyAll() const;

    const std::map<int, CardDataEntry>& Entries() const { return m_entries; }
    bool CostsLoaded() const { return m_costsLoaded; }
    bool CardDataLoaded() const { return m_cardDataLoaded; }

private:
    std::map<int, CardDataEntry> m_entries;
    // The name index of each card-set mask asked for (the game's sets).
    std::map<int, std::map<std::string, int>> m_names;
    bool m_costsLoaded = false;
    bool m_cardDataLoaded = false;
    bool m_pathResolved = false;
    std::string m_path;
};

// The process-wide table; it lives until exit.
CardDataManager& GetCardDataManager();

// The deck editor's "Use Less Memory" flag; off by default. Turning it on
// goes with ReleaseCardPictures.
bool LessMemoryMode();
void SetLessMemoryMode(bool on);
