#pragma once
// Sort keys: small expression trees that order and filter collection
// entries. The editable form (CSortNeutLeaf, CSortNeutList) holds indexes
// and texts as the user or the key file gave them; the evaluation form
// (ISortEval nodes with live field and operator objects) is compiled from
// it and does the work.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct CollectionEntry;

// --- Fields -------------------------------------------------------------------

// A field reads one value of an entry; it has no state.
class ISortField {
public:
    virtual ~ISortField() = default;
    virtual int IntValue(const CollectionEntry& entry) const = 0;
    virtual std::string TextValue(const CollectionEntry& entry) const = 0;
    virtual bool IsInteger() const = 0;
};

class ISortField_i : public ISortField {
public:
    std::string TextValue(const CollectionEntry&) const override { return {}; }
    bool IsInteger() const override { return true; }
};

class ISortField_s : public ISortField {
public:
    int IntValue(const CollectionEntry&) const override { return -1; }
    bool IsInteger() const override { return false; }
};

class SSFName : public ISortField_s {
public:
    std::string TextValue(const CollectionEntry& entry) const override;
};
class SSFArtist : public ISortField_s {
public:
    std::string TextValue(const CollectionEntry& entry) const override;
};
class SSFSet : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
class SSFRarity : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
class SSFHouse : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
class SSFTarget : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
class SSFType : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
class SSFManaTotal : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
// The cost's count in a sphere (1..32), or in the house's first (64) or
// second (128) sphere; never below 0.
template <int Sphere> class TSFMana : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
// Copies in use by open decks.
class SSFNumQuantity : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};
// Copies not in use.
class SSFNumAvailable : public ISortField_i {
public:
    int IntValue(const CollectionEntry& entry) const override;
};

// The field of index 0..17; null for any other index.
std::unique_ptr<ISortField> MakeSortField(int field);

// --- Operators ----------------------------------------------------------------

// The comparisons take the entry's value first and the other value second.
class BSortOp {
public:
    virtual ~BSortOp() = default;
    virtual bool IsEquality() const = 0;
    virtual bool CompareText(const std::string& a, const std::string& b) const = 0;
    virtual bool CompareInt(int a, int b) const = 0;
};

// Texts compare byte by byte as unsigned characters, case significant,
// the shorter of a prefix pair first (std::string's own comparison).
template <class IntCmp, class TextCmp, bool Equality> class TSOp : public BSortOp {
public:
    bool IsEquality() const override { return Equality; }
    bool CompareText(const std::string& a, const std::string& b) const override {
        return TextCmp{}(a, b);
    }
    bool CompareInt(int a, int b) const override { return IntCmp{}(a, b); }
};

// 0 equality, 1 less, 2 greater; null for any other index.
std::unique_ptr<BSortOp> MakeSortOp(int op);

// --- Evaluation nodes -----------------------------------------------------------

inline constexpr int kSortModeFilter = 1;
inline constexpr int kSortModeOrder = 2;

class ISortEval {
public:
    virtual ~ISortEval() = default;
    // Mode 1 asks about filtering, 2 about ordering.
    virtual bool CanUse(int mode) const = 0;
    // Whether a goes before b.
    virtual bool Compare(const CollectionEntry& a, const CollectionEntry& b) const = 0;
    // Whether the entry passes.
    virtual bool Test(const CollectionEntry& entry) const = 0;
};

class CSortLeaf : public ISortEval {
public:
    CSortLeaf(std::uint8_t negate, std::unique_ptr<ISortField> field, std::unique_ptr<BSortOp> op,
              int value, std::string text = {});

    // Usable with a field and an operator; equality leaves only filter.
    bool CanUse(int mode) const override;
    bool Compare(const CollectionEntry& a, const CollectionEntry& b) const override;
    bool Test(const CollectionEntry& entry) const override;

    bool Negated() const { return m_negate != 0; }
    const ISortField* Field() const { return m_field.get(); }
    const BSortOp* Op() const { return m_op.get(); }
    int Value() const { return m_value; }
    const std::string& Text() const { return m_text; }

private:
    std::uint8_t m_negate;
    std::unique_ptr<ISortField> m_field;
    std::unique_ptr<BSortOp> m_op;
    int m_value;
    std::string m_text;
};

// A list owns the children appended to it and may also hold borrowed
// ones, which belong to someone else (the filter buttons' active filter
// borrows the buttons' nodes). Every list is usable in both modes.
class BSortList : public ISortEval {
public:
    bool CanUse(int) const override { return true; }
    void Append(std::unique_ptr<ISortEval> child);
    void Borrow(const ISortEval* child) { m_children.push_back(child); }
    // Takes the first child that is this node out of the list; a borrowed
    // node is not deleted. False when the node is not a child.
    bool Unborrow(const ISortEval* child);
    const std::vector<const ISortEval*>& Children() const { return m_children; }

protected:
    std::vector<const ISortEval*> m_children;

private:
    std::vector<std::unique_ptr<ISortEval>> m_owned;
};

// SEQ: the first usable child that tells a and b apart decides the order;
// an entry passes when every usable child passes it.
class CSESeq : public BSortList {
public:
    bool Compare(const CollectionEntry& a, const CollectionEntry& b) const override;
    bool Test(const CollectionEntry& entry) const override;
};

// AND (ShortValue 0) and OR (1): the first usable child whose answer equals
// the short value ends the scan with it; with no such child the answer is
// true for AND and false for OR.
class BShortsOnList : public BSortList {
public:
    virtual int ShortValue() const = 0;
    bool Compare(const CollectionEntry& a, const CollectionEntry& b) const override;
    bool Test(const CollectionEntry& entry) const override;
};

template <int V> class TSEShortsOn : public BShortsOnList {
public:
    int ShortValue() const override { return V; }
};

// 1 SEQ, 2 AND, 3 OR, empty; null for any other kind.
std::unique_ptr<BSortList> MakeSortList(int kind);

// --- Editable nodes -------------------------------------------------------------

class ISortCopy;

class ISortNeut {
public:
    virtual ~ISortNeut() = default;
    // Writes the node's own line of the key file, after `indent` blanks,
    // ending with CR LF (a list writes only its opening line).
    virtual void Write(std::ostream& out, int indent) const = 0;
    virtual void* Accept(ISortCopy& visitor) const = 0;
};

// The text of a blank leaf in the sort editor: a node still to be chosen.
inline constexpr const char* kBlankLeafText = "-- Click to edit --";

class CSortNeutLeaf : public ISortNeut {
public:
    // The empty leaf: not negated, no field, equality, no value.
    CSortNeutLeaf() = default;
    CSortNeutLeaf(bool negate, int field, int op, int value, std::string text = {});
    // A leaf of position `position` in the field's value list.
    static CSortNeutLeaf FromPosition(bool negate, int field, int op, int position);
    // A leaf of a value text, with the value index the text names.
    static CSortNeutLeaf FromText(bool negate, int field, int op, std::string text);

    void Write(std::ostream& out, int indent) const override;
    void* Accept(ISortCopy& visitor) const override;

    // The value's position in the field's value list.
    int Position() const;
    // The file's value text: the leaf's own text for Name and Artist, else
    // the text of the value index.
    std::string ValueText() const;
    // What the sort editor shows: ["Not "] field, operator[, value text].
    std::string DisplayText() const;
    // Reads a display text back; false for the empty text, the blank
    // leaf's placeholder, or a text without an operator word.
    static bool ParseDisplayText(const std::string& text, CSortNeutLeaf& leaf);

    bool negate = false;
    int field = 18;
    int op = 0;
    int value = -1;
    std::string text;
};

class CSortNeutList : public ISortNeut {
public:
    explicit CSortNeutList(int kind = 1) : kind(kind) {}

    void Write(std::ostream& out, int indent) const override;
    void* Accept(ISortCopy& visitor) const override;
    void Append(std::unique_ptr<ISortNeut> child) { children.push_back(std::move(child)); }

    int kind;
    std::vector<std::unique_ptr<ISortNeut>> children;
};

// The copy protocol over an editable tree: a leaf's Accept answers Leaf; a
// list's answers List's result r after BeginChildren(r), Append(r, child)
// for each child's result in order, and EndList.
class ISortCopy {
public:
    virtual ~ISortCopy() = default;
    virtual void* Leaf(const CSortNeutLeaf& leaf) = 0;
    virtual void* List(const CSortNeutList& list) = 0;
    virtual void Append(void* list, void* child) = 0;
    virtual void BeginChildren(void* list) = 0;
    virtual void EndList() = 0;
};

// Builds the evaluation tree. The nodes it makes stay owned by the visitor
// until they are appended to their list or taken by Take.
class SCopyCmp_ : public ISortCopy {
public:
    void* Leaf(const CSortNeutLeaf& leaf) override;
    void* List(const CSortNeutList& list) override;
    void Append(void* list, void* child) override;
    void BeginChildren(void*) override {}
    void EndList() override {}
    std::unique_ptr<ISortEval> Take(void* node);

private:
    std::vector<std::unique_ptr<ISortEval>> m_loose;
};

// --- Using keys ------------------------------------------------------------------

// The evaluation tree of an editable tree; null for null.
std::unique_ptr<ISortEval> CompileSortTree(const ISortNeut* tree);

// Whether a goes before b: the key when it can order and decides, else the
// card names.
bool CollectionOrder(const ISortEval* key, const CollectionEntry& a, const CollectionEntry& b);
// Whether the entry stays visible.
bool CollectionFilterTest(const ISortEval* filter, const CollectionEntry& entry);

// Orders the entries stably under CollectionOrder. The predicate need not
// be a strict weak order, so this is a merge sort over a guarded insertion
// sort that never leaves the range, whatever the answers.
void SortCollectionEntries(std::vector<const CollectionEntry*>& entries, const ISortEval* key);
// Keeps the entries that pass, in their order.
void FilterCollectionEntries(std::vector<const CollectionEntry*>& entries, const ISortEval* filter);
