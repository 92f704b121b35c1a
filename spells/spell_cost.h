#pragma once
// A mana cost or a mana amount: a house and a signed count for each of the
// six spheres (Order 1, Strife 2, Clarity 4, Mystery 8, Will 16, World 32).
// Queries also take 64 and 128 for the house's first and second sphere.
// Spells carry one as their own cost, players keep their mana in one, and
// orders carry one as a text code such as "lo0s0c2m0i0d1".
#include <array>
#include <iosfwd>
#include <string>
#include <utility>

#include "foundation/object.h"

class CSpell;

class CSpellCost : public XQ::CObject {
public:
    // Sphere bits in loop order.
    static constexpr std::array<int, 6> kSpheres{1, 2, 4, 8, 16, 32};
    static constexpr int kFirstSphere = 64;
    static constexpr int kSecondSphere = 128;

    CSpellCost() = default;
    CSpellCost(const CSpellCost& other) { Assign(other); }
    CSpellCost& operator=(const CSpellCost& other) {
        Assign(other);
        return *this;
    }
    ~CSpellCost() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // Schema 1: Clarity, Order, World, Will, Strife, Mystery, house.
    // Schema 20: the spheres in loop order, house. Other schemas: nothing.
    // The archive's object schema is the caller's to set.
    void Serialize(XQ::CArchive& ar) override;

    virtual void Clear();
    // Clears, stores the house (and the spare unless it is -1) and adds the
    // two counts to the house's first and second sphere.
    virtual void Set(int house, int first, int second, int spare = -1);
    virtual void Add(const CSpellCost& other);
    virtual void Subtract(const CSpellCost& other);
    // A value that is not a sphere bit changes nothing.
    virtual void SetCount(int sphere, int value);
    virtual void AddCount(int sphere, int delta);
    // Writes the text code into `text` (write true, with `house` in place of
    // the cost's own house when it is non-zero), or reads it from `text`.
    // A malformed code is refused with a log line and leaves the cost as it
    // was; the answer says whether the code was good.
    virtual bool Code(std::string& text, bool write, int house);

    void CopyConstruct(const CSpellCost& other) { Assign(other); }
    void Assign(const CSpellCost& other);

    int GetHouse() const { return m_house; }
    void SetHouse(int house) { m_house = house; }
    int GetSpare() const { return m_spare; }

    // The raw count of a sphere bit; 0 for anything else.
    int GetCount(int sphere) const;
    // The count of a sphere, 64 or 128; never below 0.
    int GetCountOf(int sphere) const;
    // The count itself; for a value that is not a sphere bit, a scratch int
    // that is reset every time it is handed out.
    int& CountRef(int sphere);

    int Total() const;
    // Smallest and largest of 0 and the six raw counts.
    std::pair<int, int> GetRange() const;
    // First sphere in loop order with a count above 0; 0 when none.
    int FirstSphere() const;
    int SphereMask() const;
    // The six counts are equal (house and spare are not compared).
    bool Equals(const CSpellCost& other) const;
    // Every count of `other` is at least this one's: this cost can be paid
    // from the amount `other`.
    bool IsCoveredBy(const CSpellCost& other) const;
    void AddNonZero(const CSpellCost& other);
    void Multiply(int factor);
    CSpellCost Times(int factor) const;
    void FloorAt(int floor);
    void MaxWith(const CSpellCost& other);
    int Dot(const std::array<int, 6>& weights) const;
    int SortKey() const;
    // "2 Clarity, 1 World": every sphere with a positive count.
    std::string GetText() const;
    std::string GetCode(int house = 0) const;
    // Moves the amounts of the house's two spheres to another house's two
    // spheres. Counts of other spheres are lost (and logged).
    void TransmuteCost(int newHouse, const CSpell* namer);

private:
    int* Slot(int sphere);
    const int* Slot(int sphere) const;

    int m_house = 0;
    int m_spare = -1;
    // Order, Strife, Clarity, Mystery, Will, World.
    std::array<int, 6> m_counts{};
};

// Reads four values, each a separator character and a decimal int (first
// count, second count, house, spare), then Set. False on malformed text,
// with the cost unchanged.
bool ReadCostText(std::istream& in, CSpellCost& cost);
