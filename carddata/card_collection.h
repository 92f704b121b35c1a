#pragma once
// The card collection: a named set of card numbers with copy counts, a
// house and an activity. It is the player's whole collection, an owned or a
// preconstructed deck, and every scratch list the deck tools build.
//
// The order list fixes the order in which cards are listed and written. In
// format version 10 an entry is listed once per add call (one element per
// copy when copies come one at a time); in every other version once.
#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "carddata/coll_activity.h"
#include "foundation/archive.h"

struct CardDataEntry;

inline constexpr int kMaxCopiesPerCard = 4; // of one card family in a deck
inline constexpr int kDeckTargetSize = 30;  // an automatic build's aim; the playable minimum
// The most copies of one card that a deck file or a collection line may
// give; more is refused as damage, so that no sum of copies overflows.
inline constexpr int kMaxCopiesOnRead = 65535;

struct CollectionEntry {
    int number = 0;
    int copies = 0;
    // Copies set aside: in the whole collection those the deck under
    // checkout takes; in an owned deck always the copies; in a
    // preconstructed deck the copies the player owns.
    int allotted = 0;

    int GetCount() const { return copies; }
    // The card-data entry of the number (entry 0 while it has none).
    const CardDataEntry& Card() const;

private:
    mutable const CardDataEntry* m_card = nullptr;
};

// A named pile that newer deck files carry; only passed from archive to archive.
class CCardPile : public XQ::CObject {
public:
    std::string name = "Pile";
    int number = 0;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    // Object schema 21 or 30: the name, then the number; others: nothing.
    void Serialize(XQ::CArchive& ar) override;
};

// Visits the elements of a collection's order list.
class ICollVisitor {
public:
    virtual ~ICollVisitor() = default;
    virtual void VisitRange(const std::vector<CollectionEntry*>& range) = 0;
    virtual void VisitOne(const CollectionEntry& entry) = 0;
};

class ICollVisit_for : public ICollVisitor {
public:
    void VisitRange(const std::vector<CollectionEntry*>& range) override;
};

class CCardCollection : public XQ::CObject {
public:
    CCardCollection();
    ~CCardCollection() override;
    // Copies everything but the name, which starts empty.
    CCardCollection(const CCardCollection& other);
    CCardCollection& operator=(const CCardCollection& other) = delete;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    // The deck-file layout; the archive's object schema selects it (30 with
    // the extension block, 10 or unset (-1) the legacy layout, 0 read as 10).
    void Serialize(XQ::CArchive& ar) override;

    // Removes every entry and listing and sets the house to 0.
    void Clear();
    const JCollActivity& Activity() const { return *m_activity; }
    void SetActivity(char kind);
    void EnsureActivity(char kind);
    int FormatVersion() const { return m_version; }
    // False when unchanged; else stores it and rebuilds the order list.
    bool SetFormatVersion(int version);

    // The entry of the number, created empty when absent.
    CollectionEntry& Entry(int number);
    const CollectionEntry* FindEntry(int number) const;
    // Negative counts are refused (logged) and change nothing.
    void Add(int number, int n);
    void SetCount(int number, int n);
    // Answers the copies removed.
    int Remove(int number, int n);
    // Every copy; at most INT_MAX, however many were added.
    int Total() const;
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    // Copies of the number and its chain of counterparts.
    int FamilyCount(int number);
    int Allowance(int number) { return kMaxCopiesPerCard - FamilyCount(number); }
    // Adds up to the family's allowance; answers the copies added.
    int AddUpTo(int number, int n, int familyNumber);
    // On the whole collection: moves up to n available copies into
    // allotted (or back out); answers (number, copies not moved).
    std::pair<int, int> TakeFrom(int number, int n);
    std::pair<int, int> GiveBack(int number, int n);
    void ResetAllotted();
    void RemoveAll(const CCardCollection& other);

    // Numbers of the listed entries with copies, one per list element.
    std::vector<int> ListedNumbers() const;
    std::vector<std::pair<std::string, int>> ListedNamesAndCounts() const;
    // Copies per house index 0..12 of the cards' catalogue costs.
    std::array<int, 13> CountHouses() const;
    // 1..12 with the most copies; the lowest on a tie (1 when empty).
    int DominantHouse() const;
    // The house a deck's mana points to; 0 when it has none.
    int GuessHouse() const;
    // true: an empty entry for every catalogue card 1..1096 of a switched-on
    // set that has no copies; false: drops every entry without copies.
    // Answers the entries made or dropped.
    int AddCatalogueCards(bool add);

    // The player's collection from the collection request; false (with
    // the collection empty) when it did not open.
    bool LoadFromServer(const std::string& login, const std::string& password,
                        const std::string& realm, int flags);
    // Reads collection lines ("number<sep>count") from any request.
    int ApplyCollectionLine(const std::string& line);
    // Copies the cached collection file's lines into the log.
    static bool LogDacl(const std::string& login, const std::string& password,
                        const std::string& realm);

    // Check mode 1 (editing) or a product variant: always. Otherwise a deck
    // below 30 cards is playable only when the user accepts it.
    bool IsPlayable(int checkMode) const;
    void SetOrder(const std::vector<int>& numbers,
                  const std::vector<std::unique_ptr<CCardPile>>& piles);
    void Visit(ICollVisitor& visitor) const;
    // "CCC 6(Body) 3 { 17x2 23x1 }"; also the collection's one-line text form.
    void Dump(std::ostream& out) const;
    std::string Text() const;

    int House() const { return m_house; }
    void SetHouse(int house) { m_house = house; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::array<int, 2>& Layout() const { return m_layout; }
    void SetLayout(int a, int b) { m_layout = {a, b}; }
    // Null piles count as default ones.
    const std::vector<std::unique_ptr<CCardPile>>& Piles() const { return m_piles; }
    std::vector<std::unique_ptr<CCardPile>>& Piles() { return m_piles; }
    const std::map<int, CollectionEntry>& Entries() const { return m_entries; }
    const std::vector<CollectionEntry*>& OrderList() const { return m_order; }
    // The order list as the editor sorts and filters it; RebuildVisible
    // puts back every entry the format version lists.
    std::vector<CollectionEntry*>& OrderList() { return m_order; }
    void RebuildVisible() { RebuildOrderList(); }

private:
    void RebuildOrderList();
    void Unlist(const CollectionEntry* entry, bool all);
    bool IsListed(const CollectionEntry* entry) const;
    void StoreBody(XQ::CArchive& ar, int schema);
    void LoadBody(XQ::CArchive& ar, int schema);

    std::unique_ptr<JCollActivity> m_activity;
    std::map<int, CollectionEntry> m_entries;
    std::vector<CollectionEntry*> m_order;
    int m_house = 0;
    std::string m_name;
    std::array<int, 2> m_layout{8, 8};
    std::vector<std::unique_ptr<CCardPile>> m_piles;
    int m_version = 30;
};

// --- The card list text form: count ":{ " then each reference and a blank,
// then "}". A reference is the number, and ":" plus the house letter when
// it carries a house.
void WriteCardIdWithHouse(std::ostream& out, int number, int house);
// False (stream failed) for a malformed reference or an unknown letter.
bool ReadCardIdWithHouse(std::istream& in, int& number, int& house);
void WriteCardList(std::ostream& out, const std::vector<std::pair<int, int>>& cards);
// Clears `cards` and reads them; false (logged) for malformed text.
bool ReadCardList(std::istream& in, std::vector<std::pair<int, int>>& cards);
