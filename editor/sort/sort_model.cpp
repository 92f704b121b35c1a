/*
 * Reads card values from collection entries, turns an editable key tree into an evaluation tree,
 * and orders or filters entry lists with it. CompileSortTree walks the editable tree through
 * Accept, while SCopyCmp_ owns each new node until Append moves it into its list or Take hands out
 * the root. Sorting and filtering reach the result through CollectionOrder and
 * CollectionFilterTest, which ask CanUse first because a node may serve one mode and not the
 * other.
 */
#include "editor/sort/sort_model.h"

#include <sstream>

#include <algorithm>
#include <functional>
#include <ostream>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "editor/sort/sort_vocabulary.h"
#include "model/vocabulary.h"

namespace {

const CardDataEntry& CardOf(const CollectionEntry& entry) {
    return entry.Card();
}

// The card number as the entry's record gives it: 0 without a record.
int CardNumberOf(const CollectionEntry& entry) {
    return CardOf(entry).record.number;
}

} // namespace

// --- Fields ----------------------------------------------------------------------

std::string SSFName::TextValue(const CollectionEntry& entry) const {
    return CardOf(entry).record.name;
}

std::string SSFArtist::TextValue(const CollectionEntry& entry) const {
    return CardArtistText(CardOf(entry).record.number);
}

int SSFSet::IntValue(const CollectionEntry& entry) const {
    return CardSetOfNumber(CardNumberOf(entry));
}

// The rarity is kept in the cost's spare value, not in the record.
int SSFRarity::IntValue(const CollectionEntry& entry) const {
    return CardOf(entry).cost.GetSpare();
}

int SSFHouse::IntValue(const CollectionEntry& entry) const {
    return CardOf(entry).cost.GetHouse();
}

int SSFTarget::IntValue(const CollectionEntry& entry) const {
    return TargetKindIndex(CardOf(entry).record.targetType);
}

int SSFType::IntValue(const CollectionEntry& entry) const {
    return CardOf(entry).record.spellType;
}

int SSFManaTotal::IntValue(const CollectionEntry& entry) const {
    return CardOf(entry).cost.Total();
}

template <int Sphere> int TSFMana<Sphere>::IntValue(const CollectionEntry& entry) const {
    return CardOf(entry).cost.GetCountOf(Sphere);
}

// The header only declares IntValue, so these instantiations supply its code to other source
// files.
template class TSFMana<1>;
template class TSFMana<2>;
template class TSFMana<4>;
template class TSFMana<8>;
template class TSFMana<16>;
template class TSFMana<32>;
template class TSFMana<64>;
template class TSFMana<128>;

int SSFNumQuantity::IntValue(const CollectionEntry& entry) const {
    return entry.allotted;
}

int SSFNumAvailable::IntValue(const CollectionEntry& entry) const {
    return entry.copies - entry.allotted;
}

// The case numbers are the row numbers of kFields in sort_vocabulary.cpp, so the two must be
// reordered together. Index 18, the field of an empty leaf, gives null and so an unusable leaf.
std::unique_ptr<ISortField> MakeSortField(int field) {
    switch (field) {
    case 0:
        return std::make_unique<SSFName>();
    case 1:
        return std::make_unique<SSFArtist>();
    case 2:
        return std::make_unique<SSFSet>();
    case 3:
        return std::make_unique<SSFRarity>();
    case 4:
        return std::make_unique<SSFHouse>();
    case 5:
        return std::make_unique<SSFTarget>();
    case 6:
        return std::make_unique<SSFType>();
    case 7:
        return std::make_unique<SSFManaTotal>();
    case 8:
        return std::make_unique<TSFMana<1>>();
    case 9:
        return std::make_unique<TSFMana<2>>();
    case 10:
        return std::make_unique<TSFMana<4>>();
    case 11:
        return std::make_unique<TSFMana<8>>();
    case 12:
        return std::make_unique<TSFMana<16>>();
    case 13:
        return std::make_unique<TSFMana<32>>();
    case 14:
        return std::make_unique<TSFMana<64>>();
    case 15:
        return std::make_unique<TSFMana<128>>();
    case 16:
        return std::make_unique<SSFNumQuantity>();
    case 17:
        return std::make_unique<SSFNumAvailable>();
    default:
        return nullptr;
    }
}

// --- Operators ---------------------------------------------------------------------

std::unique_ptr<BSortOp> MakeSortOp(int op) {
    // The cases follow the order of OperatorNames. The last template argument is what IsEquality
    // reports, and CSortLeaf::CanUse relies on it to keep equality out of ordering.
    switch (op) {
    case 0:
        return std::make_unique<TSOp<std::equal_to<int>, std::equal_to<std::string>, true>>();
    case 1:
        return std::make_unique<TSOp<std::less<int>, std::less<std::string>, false>>();
    case 2:
        return std::make_unique<TSOp<std::greater<int>, std::greater<std::string>, false>>();
    default:
        return nullptr;
    }
}

// --- Evaluation nodes ----------------------------------------------------------------

CSortLeaf::CSortLeaf(std::uint8_t negate, std::unique_ptr<ISortField> field,
                     std::unique_ptr<BSortOp> op, int value, std::string text)
    : m_negate(negate != 0), m_field(std::move(field)), m_op(std::move(op)), m_value(value),
      m_text(std::move(text)) {}

// Equality is refused for ordering because it answers the same for (a, b) and (b, a) and cannot
// say which goes first.
bool CSortLeaf::CanUse(int mode) const {
    if (!m_field || !m_op) return false;
    return mode != kSortModeOrder || !m_op->IsEquality();
}

// Compares the two entries with each other; the leaf's own value and text play no part. With a
// negated "<", two equal values answer true both ways, so the sort cannot count on a strict order.
bool CSortLeaf::Compare(const CollectionEntry& a, const CollectionEntry& b) const {
    if (!m_field || !m_op) return false;
    bool r = m_field->IsInteger() ? m_op->CompareInt(m_field->IntValue(a), m_field->IntValue(b))
                                  : m_op->CompareText(m_field->TextValue(a), m_field->TextValue(b));
    return r != (m_negate != 0);
}

// The entry's value stands on the left: "<" with value 3 passes an entry of 2 and rejects one of
// 3, and negation swaps the two answers.
bool CSortLeaf::Test(const CollectionEntry& entry) const {
    if (!m_field || !m_op) return false;
    bool r = m_field->IsInteger() ? m_op->CompareInt(m_field->IntValue(entry), m_value)
                                  : m_op->CompareText(m_field->TextValue(entry), m_text);
    return r != (m_negate != 0);
}

void BSortList::Append(std::unique_ptr<ISortEval> child) {
    if (!child) return;
    // The plain pointer is stored before the move, which leaves child null. m_children gives the
    // order of evaluation, m_owned only the lifetime.
    m_children.push_back(child.get());
    m_owned.push_back(std::move(child));
}

// An owned child is refused, since it would stay alive in m_owned but out of use. Of a node
// borrowed twice, one call removes only the first place.
bool BSortList::Unborrow(const ISortEval* child) {
    for (const auto& owned : m_owned)
        if (owned.get() == child) return false;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return false;
    m_children.erase(it);
    return true;
}

// Each child is asked in both directions; when neither holds, the entries tie and the next child
// decides. With Rarity < before Total <, rarities 2 and 2 tie, and totals 3 and 5 put a first.
bool CSESeq::Compare(const CollectionEntry& a, const CollectionEntry& b) const {
    for (const ISortEval* child : m_children) {
        if (!child->CanUse(kSortModeOrder)) continue;
        if (child->Compare(a, b)) return true;
        if (child->Compare(b, a)) return false;
    }
    return false;
}

bool CSESeq::Test(const CollectionEntry& entry) const {
    for (const ISortEval* child : m_children)
        if (child->CanUse(kSortModeFilter) && !child->Test(entry)) return false;
    return true;
}

// For AND v is false, so the first false child ends the scan with false; for OR the first true
// child ends it with true. Unusable children have no say: an equality leaf inside an AND does not
// affect ordering.
bool BShortsOnList::Compare(const CollectionEntry& a, const CollectionEntry& b) const {
    const bool v = ShortValue() != 0;
    for (const ISortEval* child : m_children)
        if (child->CanUse(kSortModeOrder) && child->Compare(a, b) == v) return v;
    return !v;
}

bool BShortsOnList::Test(const CollectionEntry& entry) const {
    const bool v = ShortValue() != 0;
    for (const ISortEval* child : m_children)
        if (child->CanUse(kSortModeFilter) && child->Test(entry) == v) return v;
    return !v;
}

std::unique_ptr<BSortList> MakeSortList(int kind) {
    switch (kind) {
    case 1:
        return std::make_unique<CSESeq>();
    case 2:
        return std::make_unique<TSEShortsOn<0>>();
    case 3:
        return std::make_unique<TSEShortsOn<1>>();
    default:
        return nullptr;
    }
}

// --- Editable nodes ----------------------------------------------------------------------

CSortNeutLeaf::CSortNeutLeaf(bool negate, int field, int op, int value, std::string text)
    : negate(negate), field(field), op(op), value(value), text(std::move(text)) {}

// Positions count from 0, while values start at the field's first value: for House, which starts
// at 1, position 0 becomes value 1. Position() undoes this.
CSortNeutLeaf CSortNeutLeaf::FromPosition(bool negate, int field, int op, int position) {
    return CSortNeutLeaf(negate, field, op, position + FieldFirstValue(field));
}

CSortNeutLeaf CSortNeutLeaf::FromText(bool negate, int field, int op, std::string text) {
    int value = SortValueFromText(field, text);
    return CSortNeutLeaf(negate, field, op, value, std::move(text));
}

int CSortNeutLeaf::Position() const {
    return value - FieldFirstValue(field);
}

std::string CSortNeutLeaf::ValueText() const {
    return IsIntegerSortField(field) ? SortValueText(field, value) : text;
}

std::string CSortNeutLeaf::DisplayText() const {
    std::string out = negate ? "Not " : "";
    out += FieldName(field) + " " + OperatorName(op);
    // Name and Artist leaves compare their own text, which is shown even
    // without a value index.
    if (!IsIntegerSortField(field) && !text.empty())
        out += " " + text;
    else if (value != -1)
        out += " " + SortValueText(field, value);
    return out;
}

// Takes an optional Not, the field and the operator as words, and keeps the rest whole because a
// value may contain blanks. An unknown field or operator word still answers true, with the
// vocabulary's index for "none" in the leaf.
bool CSortNeutLeaf::ParseDisplayText(const std::string& text, CSortNeutLeaf& leaf) {
    if (text.empty() || text == kBlankLeafText) return false;
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) return false;
    bool negate = false;
    if (word == "Not") {
        negate = true;
        if (!(in >> word)) return false;
    }
    const int field = FindSortField(word);
    std::string opWord;
    if (!(in >> opWord)) return false;
    int op = FindSortOp(opWord);
    std::string rest;
    std::getline(in >> std::ws, rest);
    leaf = FromText(negate, field, op, rest);
    if (IsIntegerSortField(field) || rest.empty()) leaf.text.clear();
    return true;
}

// The operator comes before the field, unlike in DisplayText, and a negated leaf is wrapped: "(Not
// (< Total 3))". A negative indent would turn into a huge size, hence the lower bound of 0.
void CSortNeutLeaf::Write(std::ostream& out, int indent) const {
    out << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    if (negate) out << "(Not ";
    out << '(' << OperatorName(op) << ' ' << FieldName(field) << ' ' << ValueText() << ')';
    if (negate) out << ')';
    out << "\r\n";
}

void* CSortNeutLeaf::Accept(ISortCopy& visitor) const {
    return visitor.Leaf(*this);
}

void CSortNeutList::Write(std::ostream& out, int indent) const {
    out << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') << '('
        << ListKindName(kind) << "\r\n";
}

// Depth first: a child's whole subtree is built before it is appended, so a nested list is
// complete when its parent receives it. Null children are skipped.
void* CSortNeutList::Accept(ISortCopy& visitor) const {
    void* r = visitor.List(*this);
    visitor.BeginChildren(r);
    for (const auto& child : children)
        if (child) visitor.Append(r, child->Accept(visitor));
    visitor.EndList();
    return r;
}

// The void pointer must be made from an ISortEval pointer, because Append casts back to that type.
// An unknown field or operator index leaves a null part, which makes the leaf unusable.
void* SCopyCmp_::Leaf(const CSortNeutLeaf& leaf) {
    m_loose.push_back(std::make_unique<CSortLeaf>(leaf.negate ? 1 : 0, MakeSortField(leaf.field),
                                                  MakeSortOp(leaf.op), leaf.value, leaf.text));
    return m_loose.back().get();
}

void* SCopyCmp_::List(const CSortNeutList& list) {
    std::unique_ptr<BSortList> made = MakeSortList(list.kind);
    // Stored keys only hold kinds 1..3; anything else compiles to an empty
    // SEQ, which neither orders nor hides, rather than to nothing.
    if (!made) made = MakeSortList(1);
    m_loose.push_back(std::move(made));
    return m_loose.back().get();
}

void SCopyCmp_::Append(void* list, void* child) {
    auto* l = dynamic_cast<BSortList*>(static_cast<ISortEval*>(list));
    std::unique_ptr<ISortEval> c = Take(child);
    if (l && c) l->Append(std::move(c));
}

// Hands over ownership; a pointer that is not among the loose nodes gives null. The node is moved
// out before erase, which would otherwise delete it.
std::unique_ptr<ISortEval> SCopyCmp_::Take(void* node) {
    for (auto it = m_loose.begin(); it != m_loose.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<ISortEval> taken = std::move(*it);
            m_loose.erase(it);
            return taken;
        }
    }
    return nullptr;
}

// --- Using keys ------------------------------------------------------------------------------

std::unique_ptr<ISortEval> CompileSortTree(const ISortNeut* tree) {
    if (!tree) return nullptr;
    SCopyCmp_ copy;
    // Once Accept returns, the children have moved into their lists and only the root is loose, so
    // Take gives the caller the whole tree.
    return copy.Take(tree->Accept(copy));
}

// Only a tie of the key falls through to the names. Equal names answer false both ways, which lets
// the merge keep their earlier order.
bool CollectionOrder(const ISortEval* key, const CollectionEntry& a, const CollectionEntry& b) {
    if (key && key->CanUse(kSortModeOrder)) {
        if (key->Compare(a, b)) return true;
        if (key->Compare(b, a)) return false;
    }
    return CardOf(a).record.name < CardOf(b).record.name;
}

// No filter, or one that cannot filter, such as a leaf without a field, hides nothing.
bool CollectionFilterTest(const ISortEval* filter, const CollectionEntry& entry) {
    if (!filter || !filter->CanUse(kSortModeFilter)) return true;
    return filter->Test(entry);
}

namespace {

using EntryVec = std::vector<const CollectionEntry*>;

// Insertion sort of [first, last). An element that goes before the range's
// first element moves to the front at once; every other one walks left
// while it goes before its neighbour, but never past the first element, so
// no answer pattern can take it outside the range.
void InsertionSort(EntryVec& v, std::size_t first, std::size_t last, const ISortEval* key) {
    for (std::size_t i = first + 1; i < last; ++i) {
        const CollectionEntry* item = v[i];
        if (CollectionOrder(key, *item, *v[first])) {
            std::move_backward(v.begin() + static_cast<std::ptrdiff_t>(first),
                               v.begin() + static_cast<std::ptrdiff_t>(i),
                               v.begin() + static_cast<std::ptrdiff_t>(i + 1));
            v[first] = item;
            continue;
        }
        std::size_t j = i;
        // Stopping at first + 1 loses nothing, as the item was already found not to go before
        // v[first].
        while (j - 1 > first && CollectionOrder(key, *item, *v[j - 1])) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = item;
    }
}

// Merges the sorted runs [lo, mid) and [mid, hi) of `from` into `to`; the
// right run's element goes first only when it goes before the left one's,
// which keeps equal elements in their order.
void MergeRuns(const EntryVec& from, EntryVec& to, std::size_t lo, std::size_t mid, std::size_t hi,
               const ISortEval* key) {
    // A last block without a right run has mid equal to hi. Its left run is still copied, because
    // the next pass reads from `to`.
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi)
        to[k++] = CollectionOrder(key, *from[j], *from[i]) ? from[j++] : from[i++];
    while (i < mid) to[k++] = from[i++];
    while (j < hi) to[k++] = from[j++];
}

// Both the length of the insertion-sorted runs and the first merge width; the two must agree, or a
// merge would get unsorted runs.
constexpr std::size_t kInsertionRun = 7;

} // namespace

// With 20 entries the runs are [0,7), [7,14) and [14,20). Width 7 merges them to [0,14) and
// [14,20), width 14 to the whole, and width 28 ends the loop.
void SortCollectionEntries(EntryVec& entries, const ISortEval* key) {
    const std::size_t n = entries.size();
    if (n < 2) return;
    for (std::size_t lo = 0; lo < n; lo += kInsertionRun)
        InsertionSort(entries, lo, std::min(lo + kInsertionRun, n), key);
    if (n <= kInsertionRun) return;
    EntryVec buffer(n);
    EntryVec* from = &entries;
    EntryVec* to = &buffer;
    for (std::size_t width = kInsertionRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            std::size_t mid = std::min(lo + width, n);
            std::size_t hi = std::min(lo + 2 * width, n);
            MergeRuns(*from, *to, lo, mid, hi, key);
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the buffer, as with 10 entries and one
    // pass, and is moved back to the caller's vector.
    if (from != &entries) entries = std::move(*from);
}

void FilterCollectionEntries(EntryVec& entries, const ISortEval* filter) {
    std::erase_if(entries,
                  [filter](const CollectionEntry* e) { return !CollectionFilterTest(filter, *e); });
}
