/*
 * Moves an entry's two counts, copies and allotted, and gives the label, colours and key edits
 * that go with the kind of collection. The base class changes copies alone and turns character
 * codes into OnPlus, OnMinus, OnLess, OnMore and OnDigit calls; a handler that a kind leaves alone
 * answers false, which tells the caller that the key was not used. The handlers change no entry
 * themselves but ask the ICardEditTarget for the change. The kinds hold no data, so Clone simply
 * makes a new object. The one shared state is the quantity text that CountLabel of a
 * preconstructed deck draws with.
 */
#include "carddata/coll_activity.h"

#include <algorithm>

#include "carddata/card_collection.h"

namespace {
constexpr SCollColour Named(std::string_view name) {
    return {SCollColour::kNamed, name};
}
constexpr SCollColour Ui(std::string_view name) {
    return {SCollColour::kInterface, name};
}
} // namespace

// --- JCollActivity -----------------------------------------------------------

void JCollActivity::SetCount(CollectionEntry& entry, int n) const {
    entry.copies = n;
}

void JCollActivity::AddCount(CollectionEntry& entry, int n) const {
    entry.copies += n;
}

// Takes what is there and answers the rest: removing 3 from 2 copies leaves 0 and answers 1. The
// allotted count is not touched here, so the deck kinds call this first and then bring allotted
// into line.
int JCollActivity::RemoveCount(CollectionEntry& entry, int n) const {
    if (entry.copies >= n) {
        entry.copies -= n;
        return 0;
    }
    int shortfall = n - entry.copies;
    entry.copies = 0;
    return shortfall;
}

bool JCollActivity::OnKey(ICardEditTarget& target, int key, int n) const {
    // The bounds are the lowest and highest characters handled below, '!' (33) and '_' (95).
    if (key < 33 || key > 95) return false;
    switch (key) {
    case '+':
    case '=':
        return OnPlus(target, n);
    case '-':
    case '_':
        return OnMinus(target, n);
    case ',':
    case '<':
        return OnLess(target, n);
    case '.':
    case '>':
        return OnMore(target, n);
    // The shifted digits of a US keyboard. They carry the same digit as the plain key, and the
    // flag lets a preconstructed deck set copies instead of allotted.
    case ')':
        return OnDigit(target, 0, true);
    case '!':
        return OnDigit(target, 1, true);
    case '@':
        return OnDigit(target, 2, true);
    case '#':
        return OnDigit(target, 3, true);
    case '$':
        return OnDigit(target, 4, true);
    default:
        if (key >= '0' && key <= '4') return OnDigit(target, key - '0', false);
        return false;
    }
}

// --- Collection bar ------------------------------------------------------------

std::unique_ptr<JCollActivity> SCollBarActivity::Clone() const {
    return std::make_unique<SCollBarActivity>();
}
SCollColour SCollBarActivity::FirstColour(bool) const {
    return Named("black");
}
SCollColour SCollBarActivity::SecondColour() const {
    return Named("black");
}
SCollColour SCollBarActivity::ThirdColour() const {
    return Named("white");
}
std::string SCollBarActivity::CountLabel(const CollectionEntry& entry) const {
    return std::to_string(entry.copies - entry.allotted);
}
SCollColour SCollBarActivity::FourthColour() const {
    return Named("white");
}
// Without a second entry there is nothing to compare, hence the zero pair. With one, the second
// number is what both can supply: 4 copies against 3 give {1, 3}.
std::pair<int, int> SCollBarActivity::CountPair(const CollectionEntry& entry,
                                                const CollectionEntry* other) const {
    if (!other) return {0, 0};
    return {1, std::min(entry.copies, other->copies)};
}

// --- Owned deck ------------------------------------------------------------------

std::unique_ptr<JCollActivity> SOwnedDeckActivity::Clone() const {
    return std::make_unique<SOwnedDeckActivity>();
}
void SOwnedDeckActivity::SetCount(CollectionEntry& entry, int n) const {
    entry.copies = n;
    entry.allotted = n;
}
void SOwnedDeckActivity::AddCount(CollectionEntry& entry, int n) const {
    entry.copies += n;
    // Set from copies rather than raised by n, so the two counts are equal afterwards whatever
    // they were before.
    entry.allotted = entry.copies;
}
int SOwnedDeckActivity::RemoveCount(CollectionEntry& entry, int n) const {
    int shortfall = JCollActivity::RemoveCount(entry, n);
    entry.allotted = entry.copies;
    return shortfall;
}
SCollColour SOwnedDeckActivity::FirstColour(bool selected) const {
    return selected ? Ui("QV gold") : Named("gray");
}
SCollColour SOwnedDeckActivity::SecondColour() const {
    return Named("white");
}
SCollColour SOwnedDeckActivity::ThirdColour() const {
    return Named("black");
}
std::string SOwnedDeckActivity::CountLabel(const CollectionEntry& entry) const {
    return std::to_string(entry.copies);
}
SCollColour SOwnedDeckActivity::FourthColour() const {
    return Named("cornsilk");
}
bool SOwnedDeckActivity::OnPlus(ICardEditTarget& target, int n) const {
    target.AddCopies(n);
    return true;
}
bool SOwnedDeckActivity::OnMinus(ICardEditTarget& target, int n) const {
    target.RemoveCopies(n);
    return true;
}
// Turns the wanted number into a difference: digit 3 on a card with 1 copy adds 2. No current
// entry counts as 0 copies. An equal digit changes nothing but still answers true, because the key
// was used.
bool SOwnedDeckActivity::OnDigit(ICardEditTarget& target, int digit, bool) const {
    const CollectionEntry* entry = target.CurrentEntry();
    int c = entry ? entry->copies : 0;
    if (digit < c)
        target.RemoveCopies(c - digit);
    else if (digit > c)
        target.AddCopies(digit - c);
    return true;
}
std::pair<int, int> SOwnedDeckActivity::CountPair(const CollectionEntry& entry,
                                                  const CollectionEntry*) const {
    return {1, entry.copies};
}
bool SOwnedDeckActivity::OnAlternate(ICardEditTarget& target, int n, int) const {
    return OnMinus(target, n);
}

// --- Preconstructed deck ---------------------------------------------------------

std::unique_ptr<JCollActivity> SPreconDeckActivity::Clone() const {
    return std::make_unique<SPreconDeckActivity>();
}
void SPreconDeckActivity::SetCount(CollectionEntry& entry, int n) const {
    entry.copies = n;
    entry.allotted = n;
}
void SPreconDeckActivity::AddCount(CollectionEntry& entry, int n) const {
    entry.copies += n;
    // Must follow the change of copies, since the room is measured against the new total. Copies
    // 3, allotted 1 and n 2 give copies 5 and allotted 3. If allotted was already above copies,
    // the smaller room limits the rise.
    entry.allotted += std::min(n, entry.copies - entry.allotted);
}
int SPreconDeckActivity::RemoveCount(CollectionEntry& entry, int n) const {
    int shortfall = JCollActivity::RemoveCount(entry, n);
    // Copies that are not allotted go first: from copies 3 and allotted 1, removing 1 leaves 2 and
    // 1, while removing 3 brings both to 0.
    entry.allotted = std::min(entry.allotted, entry.copies);
    return shortfall;
}
SCollColour SPreconDeckActivity::FirstColour(bool selected) const {
    return selected ? Ui("chat red") : Ui("chat blue");
}
SCollColour SPreconDeckActivity::SecondColour() const {
    return Ui("QV goldenlit");
}
SCollColour SPreconDeckActivity::ThirdColour() const {
    return Named("black");
}
namespace {
// Built on the first call, so it is ready even when another static object asks for it during
// start-up.
std::string& WidgetText() {
    static std::string text = "-- ";
    return text;
}
} // namespace

const std::string& QuantityWidgetText() {
    return WidgetText();
}

void SetQuantityWidgetText(std::string text) {
    // Cuts a longer text as well as padding a shorter one. CountLabel reads characters 0, 1 and 2
    // without checking, so the length must stay exactly three.
    text.resize(3, ' ');
    WidgetText() = std::move(text);
}

// Builds a fixed-width label. With "-- ", 2 allotted of 3 gives one lead character, the digit 2,
// the second character up to length 3, the third up to the maximum, then "/3". With none allotted
// there is no digit, and 0 of 3 starts with "---".
std::string SPreconDeckActivity::CountLabel(const CollectionEntry& entry) const {
    // Clamping keeps the label at its width and each number a single digit character, even for
    // counts outside the range.
    const int a = std::clamp(entry.allotted, 0, kMaxCopiesPerCard);
    const int b = std::clamp(entry.copies, 0, kMaxCopiesPerCard);
    const std::string& w = WidgetText();
    std::string label;
    if (a > 1) label.append(static_cast<std::size_t>(a - 1), w[0]);
    if (a > 0) label += static_cast<char>('0' + a);
    while (static_cast<int>(label.size()) < b) label += w[1];
    while (label.size() < static_cast<std::size_t>(kMaxCopiesPerCard)) label += w[2];
    label += '/';
    label += static_cast<char>('0' + b);
    return label;
}
SCollColour SPreconDeckActivity::FourthColour() const {
    return Ui("QV gold");
}
bool SPreconDeckActivity::OnPlus(ICardEditTarget& target, int n) const {
    target.ChangeCopies(n);
    return true;
}
bool SPreconDeckActivity::OnMinus(ICardEditTarget& target, int n) const {
    target.ChangeCopies(-n);
    return true;
}
// The less and more keys move the allotted count, while plus and minus move the copies in the
// deck.
bool SPreconDeckActivity::OnLess(ICardEditTarget& target, int n) const {
    target.ChangeAllotted(-n);
    return true;
}
bool SPreconDeckActivity::OnMore(ICardEditTarget& target, int n) const {
    target.ChangeAllotted(n);
    return true;
}
// Shift chooses the count to set: on copies 3 and allotted 1, shifted 2 asks for copies -1 and
// plain 2 for allotted +1. A missing entry counts as 0, and the target is called even when the
// difference is 0.
bool SPreconDeckActivity::OnDigit(ICardEditTarget& target, int digit, bool shifted) const {
    const CollectionEntry* entry = target.CurrentEntry();
    if (shifted)
        target.ChangeCopies(digit - (entry ? entry->copies : 0));
    else
        target.ChangeAllotted(digit - (entry ? entry->allotted : 0));
    return true;
}
std::pair<int, int> SPreconDeckActivity::CountPair(const CollectionEntry& entry,
                                                   const CollectionEntry*) const {
    return {0, entry.copies};
}
// Here n is the wanted allotted count, not a step, as if that digit had been typed without shift.
bool SPreconDeckActivity::OnAlternate(ICardEditTarget& target, int n, int) const {
    return OnDigit(target, n, false);
}

// The letters match KindLetter, so a letter taken from one activity makes the same kind again. The
// result is never null, because 'B' and unknown letters both reach the default.
std::unique_ptr<JCollActivity> MakeCollActivity(char kind) {
    switch (kind) {
    case 'O':
        return std::make_unique<SOwnedDeckActivity>();
    case 'P':
        return std::make_unique<SPreconDeckActivity>();
    default:
        return std::make_unique<SCollBarActivity>();
    }
}
