#pragma once
// Collection activities: the strategy a collection owns that says what it
// is for (the whole collection in a collection bar, a deck of owned cards, a
// preconstructed deck), how adding and removing copies moves an entry's two
// counts, how a count is labelled and coloured, and how keys edit a card.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct CollectionEntry;

// A colour an activity asks for: a name in the colour-name table, or in the
// interface colour table. The game screen resolves the name.
struct SCollColour {
    enum Table { kNamed, kInterface };
    Table table = kNamed;
    std::string_view name;
    bool operator==(const SCollColour&) const = default;
};

// What a card tile offers the edit operations of an activity.
class ICardEditTarget {
public:
    virtual ~ICardEditTarget() = default;
    virtual CollectionEntry* CurrentEntry() = 0;
    virtual void RemoveCopies(int n) = 0;
    virtual void AddCopies(int n) = 0;
    virtual void ChangeCopies(int n) = 0;
    virtual void ChangeAllotted(int n) = 0;
};

class JCollActivity {
public:
    virtual ~JCollActivity() = default;

    virtual std::unique_ptr<JCollActivity> Clone() const = 0;
    virtual char KindLetter() const = 0;
    virtual void SetCount(CollectionEntry& entry, int n) const;
    virtual void AddCount(CollectionEntry& entry, int n) const;
    // Answers the shortfall: the copies asked for that were not there.
    virtual int RemoveCount(CollectionEntry& entry, int n) const;
    virtual bool IsPreconstructed() const { return false; }
    virtual SCollColour FirstColour(bool selected) const = 0;
    virtual SCollColour SecondColour() const = 0;
    virtual SCollColour ThirdColour() const = 0;
    virtual std::string CountLabel(const CollectionEntry& entry) const = 0;
    virtual SCollColour FourthColour() const = 0;
    // Character codes 33..95 only: "+=", "-_", ",<", ".>", "0".."4" and the
    // shifted digits ")!@#$".
    virtual bool OnKey(ICardEditTarget& target, int key, int n) const;
    virtual bool OnPlus(ICardEditTarget& target, int n) const { return false; }
    virtual bool OnMinus(ICardEditTarget& target, int n) const { return false; }
    virtual bool OnLess(ICardEditTarget& target, int n) const { return false; }
    virtual bool OnMore(ICardEditTarget& target, int n) const { return false; }
    virtual bool OnDigit(ICardEditTarget& target, int digit, bool shifted) const { return false; }
    virtual bool SecondKindTest() const { return false; }
    virtual std::pair<int, int> CountPair(const CollectionEntry& entry,
                                          const CollectionEntry* other) const = 0;
    virtual bool OnAlternate(ICardEditTarget& target, int n, int extra) const { return false; }
};

// The player's whole collection ("B").
class SCollBarActivity : public JCollActivity {
public:
    std::unique_ptr<JCollActivity> Clone() const override;
    char KindLetter() const override { return 'B'; }
    SCollColour FirstColour(bool selected) const override;
    SCollColour SecondColour() const override;
    SCollColour ThirdColour() const override;
    // Copies not allotted to the deck under checkout.
    std::string CountLabel(const CollectionEntry& entry) const override;
    SCollColour FourthColour() const override;
    std::pair<int, int> CountPair(const CollectionEntry& entry,
                                  const CollectionEntry* other) const override;
};

class RDeckActivity : public JCollActivity {};

// A deck of cards the player owns ("O"): allotted always equals copies.
class SOwnedDeckActivity : public RDeckActivity {
public:
    std::unique_ptr<JCollActivity> Clone() const override;
    char KindLetter() const override { return 'O'; }
    void SetCount(CollectionEntry& entry, int n) const override;
    void AddCount(CollectionEntry& entry, int n) const override;
    int RemoveCount(CollectionEntry& entry, int n) const override;
    SCollColour FirstColour(bool selected) const override;
    SCollColour SecondColour() const override;
    SCollColour ThirdColour() const override;
    std::string CountLabel(const CollectionEntry& entry) const override;
    SCollColour FourthColour() const override;
    bool OnPlus(ICardEditTarget& target, int n) const override;
    bool OnMinus(ICardEditTarget& target, int n) const override;
    bool OnDigit(ICardEditTarget& target, int digit, bool shifted) const override;
    std::pair<int, int> CountPair(const CollectionEntry& entry,
                                  const CollectionEntry* other) const override;
    bool OnAlternate(ICardEditTarget& target, int n, int extra) const override;
};

// A preconstructed deck ("P"): allotted counts the copies the player owns.
class SPreconDeckActivity : public RDeckActivity {
public:
    std::unique_ptr<JCollActivity> Clone() const override;
    char KindLetter() const override { return 'P'; }
    void SetCount(CollectionEntry& entry, int n) const override;
    void AddCount(CollectionEntry& entry, int n) const override;
    int RemoveCount(CollectionEntry& entry, int n) const override;
    bool IsPreconstructed() const override { return true; }
    SCollColour FirstColour(bool selected) const override;
    SCollColour SecondColour() const override;
    SCollColour ThirdColour() const override;
    // The pip label: "-2- /3" for 2 owned of 3.
    std::string CountLabel(const CollectionEntry& entry) const override;
    SCollColour FourthColour() const override;
    bool OnPlus(ICardEditTarget& target, int n) const override;
    bool OnMinus(ICardEditTarget& target, int n) const override;
    bool OnLess(ICardEditTarget& target, int n) const override;
    bool OnMore(ICardEditTarget& target, int n) const override;
    bool OnDigit(ICardEditTarget& target, int digit, bool shifted) const override;
    bool SecondKindTest() const override { return true; }
    std::pair<int, int> CountPair(const CollectionEntry& entry,
                                  const CollectionEntry* other) const override;
    bool OnAlternate(ICardEditTarget& target, int n, int extra) const override;
};

// "O" an owned deck, "P" a preconstructed deck, anything else the
// collection bar.
std::unique_ptr<JCollActivity> MakeCollActivity(char kind);

// The three characters a preconstructed deck's quantity is drawn with:
// before the used digit, after it up to the maximum, after the maximum.
// "-- " until the deck editor's options set them; a shorter text is padded
// with blanks.
const std::string& QuantityWidgetText();
void SetQuantityWidgetText(std::string text);
