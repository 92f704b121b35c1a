#pragma once
// The editor's one collection of the player's cards: loading it (with the
// card costs) from the cache or the server, the name searches of the search
// bar, sorting and filtering what the collection bar shows, and the copies
// the active deck has taken out.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCardCollection;
class CDIB;
class ISortEval;
class JCollActivity;
struct CollectionEntry;

// What the collection manager tells the main frame.
class ICollManager {
public:
    virtual ~ICollManager() = default;
    // The visible entries changed order.
    virtual void CollectionReordered() = 0;
    // The visible set changed: the copies and the number of the visible entries.
    virtual void CountsChanged(unsigned cards, unsigned types, int reloaded) = 0;
    // The whole collection changed: the copies and entries over all of it.
    virtual void CollectionReloaded(unsigned cards, unsigned types, int reloaded) = 0;
    // Scroll the collection bar to a visible index.
    virtual void ShowEntry(int index) = 0;
};

// Load flags.
inline constexpr int kLoadFromCache = 1;
inline constexpr int kLoadFromServer = 2;

// The account of the most recent load: the request layer's login, which
// the configuration request and the page addresses send.
std::string CurrentAccount();
void SetCurrentAccount(const std::string& account);

class CollectionManager {
public:
    explicit CollectionManager(ICollManager* owner);
    ~CollectionManager();
    CollectionManager(const CollectionManager&) = delete;
    CollectionManager& operator=(const CollectionManager&) = delete;

    bool LoadFromCache(const std::string& account, const std::string& password);
    // Downloads both files first, with the connecting window up meanwhile.
    bool UpdateFromServer(const std::string& account, const std::string& password);
    // The password goes only to the two requests, which send its digest.
    bool Load(const std::string& account, const std::string& password, int flags);

    // Scrolls to the visible entry sharing the longest name prefix.
    bool FindName(const std::string& text);
    // Visible names equal to the text without regard to case.
    std::vector<std::string> MatchingNames(const std::string& text) const;
    // Adds (or drops) the catalogue cards the player does not own.
    bool ShowUnowned(bool on);
    void SortBy(const ISortEval* key);
    // No key: every entry visible again, in name order.
    void FilterBy(const ISortEval* key);
    void ClearFilter();

    bool IsEmpty() const;
    static CDIB* CollectionBarPicture();
    const JCollActivity& Activity() const;
    const CollectionEntry* EntryAt(int index) const;
    // (card, copies); (0, 0) past the end.
    std::pair<int, int> EntryAndCountAt(int index) const;
    const CollectionEntry* FindEntry(int card) const;
    int Available(int card) const;
    int Take(int card, int n);
    int Return(int card, int n);
    // Makes the deck the one whose cards are out; check-out flags, with 4
    // when the collection changed. The same deck again answers 0.
    int CheckOut(CCardCollection* deck, void* parent = nullptr);
    bool CheckIn(CCardCollection* deck);

    // File titles of the regular "*.dacl" files in the Cache folder.
    static std::vector<std::string> ListCachedLogins();
    static void ReportCollectionError(const std::string& account, const std::string& password,
                                      const std::string& key);

    CCardCollection& Collection() { return *m_collection; }
    const CCardCollection& Collection() const { return *m_collection; }
    const CCardCollection* ActiveDeck() const { return m_active; }

private:
    void SortVisibleByName();
    void SendCounts();
    void SendReloaded();

    ICollManager* m_owner;
    std::unique_ptr<CCardCollection> m_collection;
    CCardCollection* m_active = nullptr;
};
