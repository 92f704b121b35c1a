/*
 * Keeps a mana amount as six signed counts in the order of kSpheres, with a house that gives
 * meaning to the relative spheres 64 and 128. Changes by sphere bit go through SphereIndex, while
 * the queries that accept 64 or 128 go through Slot, which resolves them by the house stored at
 * that moment. Text codes, streams and archives are read into locals first and stored only when
 * the whole input was good.
 */
#include "spells/spell_cost.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "spells/spell.h"

namespace {

// Runs parallel to kSpheres: letter i belongs to sphere i and to m_counts[i]. Code writes and
// expects the letters in this order, so a reordering makes existing codes unreadable.
constexpr const char kSphereLetters[] = "oscmid";

// Matches one exact bit. A mask of two spheres such as 3, or the relative 64 and 128, gives -1,
// which callers take as no such sphere.
int SphereIndex(int sphere) {
    for (int i = 0; i < 6; ++i)
        if (CSpellCost::kSpheres[i] == sphere) return i;
    return -1;
}

// House 0, a cost without a house, is valid here; Code writes it as '-'.
bool ValidHouse(int house) {
    return house >= 0 && house <= 12;
}

} // namespace

CSpellCost::~CSpellCost() = default;

// The function-local static is built on the first call, so later calls return the same address.
// The lambda makes a default cost on the heap.
const XQ::CRuntimeClass* CSpellCost::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CSpellCost", 1,
                                      [] { return static_cast<XQ::CObject*>(new CSpellCost); }};
    return &rc;
}

const XQ::CRuntimeClass* CSpellCost::GetRuntimeClass() const {
    return RuntimeClass();
}

// The copy constructor and operator= both come here, so a new field must be added here or copies
// will lose it.
void CSpellCost::Assign(const CSpellCost& other) {
    m_house = other.m_house;
    m_spare = other.m_spare;
    m_counts = other.m_counts;
}

// The answer for 64 and 128 changes with m_house, so set the house before asking. The pointer
// leads into m_counts.
int* CSpellCost::Slot(int sphere) {
    if (sphere == kFirstSphere)
        sphere = HouseManaPair(m_house).first;
    else if (sphere == kSecondSphere)
        sphere = HouseManaPair(m_house).second;
    int i = SphereIndex(sphere);
    return i < 0 ? nullptr : &m_counts[i];
}

// The cast holds because the other overload only works out an address and writes nothing.
const int* CSpellCost::Slot(int sphere) const {
    return const_cast<CSpellCost*>(this)->Slot(sphere);
}

void CSpellCost::Clear() {
    m_house = 0;
    m_spare = -1;
    m_counts.fill(0);
}

// Clearing first keeps a second Set from piling onto the first. The house is stored as given, so
// range checks belong to the caller, as in ReadCostText.
void CSpellCost::Set(int house, int first, int second, int spare) {
    Clear();
    m_house = house;
    if (spare != -1) m_spare = spare;
    auto [a, b] = HouseManaPair(house);
    AddCount(a, first);
    AddCount(b, second);
}

void CSpellCost::Add(const CSpellCost& other) {
    for (int i = 0; i < 6; ++i) m_counts[i] += other.m_counts[i];
}

// Counts may go below zero: 1 minus 3 leaves -2, which GetCount and Total still see while
// GetCountOf answers 0.
void CSpellCost::Subtract(const CSpellCost& other) {
    for (int i = 0; i < 6; ++i) m_counts[i] -= other.m_counts[i];
}

void CSpellCost::SetCount(int sphere, int value) {
    int i = SphereIndex(sphere);
    if (i >= 0) m_counts[i] = value;
}

void CSpellCost::AddCount(int sphere, int delta) {
    int i = SphereIndex(sphere);
    if (i >= 0) m_counts[i] += delta;
}

int CSpellCost::GetCount(int sphere) const {
    int i = SphereIndex(sphere);
    return i < 0 ? 0 : m_counts[i];
}

int CSpellCost::GetCountOf(int sphere) const {
    const int* p = Slot(sphere);
    return p ? std::max(*p, 0) : 0;
}

// The scratch int is static and so shared by all costs; a value written to it is gone at the next
// such call.
int& CSpellCost::CountRef(int sphere) {
    if (int* p = Slot(sphere)) return *p;
    static int scratch;
    scratch = 0;
    return scratch;
}

int CSpellCost::Total() const {
    int sum = 0;
    for (int c : m_counts) sum += c;
    return sum;
}

// Both ends start at 0, so counts of 2 and 5 with the rest 0 give {0, 5}, and a lone -1 gives {-1,
// 0}.
std::pair<int, int> CSpellCost::GetRange() const {
    int lo = 0, hi = 0;
    for (int c : m_counts) lo = std::min(lo, c), hi = std::max(hi, c);
    return {lo, hi};
}

int CSpellCost::FirstSphere() const {
    for (int i = 0; i < 6; ++i)
        if (m_counts[i] > 0) return kSpheres[i];
    return 0;
}

// Order 2 and Clarity 1 give 1 | 4 = 5; zero and negative counts add no bit.
int CSpellCost::SphereMask() const {
    int mask = 0;
    for (int i = 0; i < 6; ++i)
        if (m_counts[i] > 0) mask |= kSpheres[i];
    return mask;
}

bool CSpellCost::Equals(const CSpellCost& other) const {
    return m_counts == other.m_counts;
}

// Spheres are compared one by one, so a surplus in one never pays for another. An amount of -1
// fails even a cost of 0.
bool CSpellCost::IsCoveredBy(const CSpellCost& other) const {
    for (int i = 0; i < 6; ++i)
        if (other.m_counts[i] < m_counts[i]) return false;
    return true;
}

// Goes through the virtual AddCount, so a subclass sees each change; Add writes the array
// directly.
void CSpellCost::AddNonZero(const CSpellCost& other) {
    for (int i = 0; i < 6; ++i)
        if (other.m_counts[i] != 0) AddCount(kSpheres[i], other.m_counts[i]);
}

void CSpellCost::Multiply(int factor) {
    for (int& c : m_counts) c *= factor;
}

CSpellCost CSpellCost::Times(int factor) const {
    CSpellCost copy(*this);
    copy.Multiply(factor);
    return copy;
}

void CSpellCost::FloorAt(int floor) {
    for (int& c : m_counts) c = std::max(c, floor);
}

void CSpellCost::MaxWith(const CSpellCost& other) {
    for (int i = 0; i < 6; ++i) m_counts[i] = std::max(m_counts[i], other.m_counts[i]);
}

int CSpellCost::Dot(const std::array<int, 6>& weights) const {
    int sum = 0;
    for (int i = 0; i < 6; ++i) sum += m_counts[i] * weights[i];
    return sum;
}

// Puts the lower sphere bit first, so the order within the house's pair does not matter. With
// sphere indexes 1 and 3 and counts 2 and 1 the key is 1000 + 200 + 30 + 1 = 1231. The digits stay
// apart only for counts of 0 to 9.
int CSpellCost::SortKey() const {
    if (m_house == 0) return 0;
    auto [a, b] = HouseManaPair(m_house);
    if (b < a) std::swap(a, b);
    return ManaIndexFromMask(a) * 1000 + GetCount(a) * 100 + ManaIndexFromMask(b) * 10 +
           GetCount(b);
}

std::string CSpellCost::GetText() const {
    std::string text;
    for (int sphere : kSpheres) {
        int n = GetCountOf(sphere);
        if (n == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(n) + " " + ManaName(sphere);
    }
    return text;
}

// Code serves both directions and so is not const; its write branch changes only the text.
std::string CSpellCost::GetCode(int house) const {
    std::string text;
    const_cast<CSpellCost*>(this)->Code(text, true, house);
    return text;
}

bool CSpellCost::Code(std::string& text, bool write, int house) {
    if (write) {
        int h = house != 0 ? house : m_house;
        text.clear();
        text += ValidHouse(h) ? HouseLetter(h) : '-';
        for (int i = 0; i < 6; ++i) {
            text += kSphereLetters[i];
            // GetCountOf floors at 0, so a count of -2 is written as 0 and does not survive a
            // round trip.
            text += std::to_string(GetCountOf(kSpheres[i]));
        }
        return true;
    }
    // Reading: a house letter, then each sphere's letter in loop order with
    // a decimal count. Anything else refuses the whole code.
    CSpellCost read;
    const char* p = text.data();
    const char* end = p + text.size();
    bool ok = p != end;
    if (ok) {
        if (*p == '-') {
            read.m_house = 0;
        } else {
            int h = HouseIndexFromLetter(*p);
            ok = h >= 1 && h <= 12;
            read.m_house = h;
        }
        ++p;
    }
    for (int i = 0; ok && i < 6; ++i) {
        if (p == end || *p != kSphereLetters[i]) {
            ok = false;
            break;
        }
        ++p;
        int value = 0;
        // Stops at the first non-digit, which must be the next sphere's letter: "o12s0" yields 12
        // and leaves p at 's'. A minus sign is accepted; a missing number or one too large for int
        // is refused.
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p) {
            ok = false;
            break;
        }
        p = next;
        read.AddCount(kSpheres[i], value);
    }
    // Text after the sixth count refuses the code too.
    if (ok && p != end) ok = false;
    if (!ok) {
        Log(2) << "CSpellCost: refused cost code \"" << text << "\"" << std::endl;
        return false;
    }
    // The spare is not part of the code, so a good read resets it to -1.
    Assign(read);
    return true;
}

// The amounts and the log text must be taken before Clear, which zeroes the counts and the house.
// With 3 and 1 in the old pair and 2 elsewhere, 3+1 differs from 6: the mismatch is logged, the
// new pair gets 3 and 1, and the 2 are dropped. The spare returns to -1.
void CSpellCost::TransmuteCost(int newHouse, const CSpell* namer) {
    if (newHouse == 0 || newHouse == m_house) return;
    auto [first, second] = HouseManaPair(m_house);
    int a = GetCountOf(first);
    int b = GetCountOf(second);
    int total = Total();
    if (a + b != total) {
        Log(5) << "TransmuteCost(" << (namer ? namer->GetName() : std::string("(unknown)")) << ", "
               << GetCode() << "): " << a << "+" << b << " != " << total << "!" << std::endl;
    }
    Clear();
    auto [nf, ns] = HouseManaPair(newHouse);
    AddCount(nf, a);
    AddCount(ns, b);
    m_house = newHouse;
}

void CSpellCost::Serialize(XQ::CArchive& ar) {
    // The schema travels in the archive; it is only read here.
    int schema = ar.GetObjectSchema();
    // Field order of each schema, as indexes into the loop-ordered counts.
    static constexpr std::array<int, 6> kSchema1{2, 0, 5, 4, 1, 3};
    static constexpr std::array<int, 6> kSchema20{0, 1, 2, 3, 4, 5};
    // Storing and loading walk the same order table. Under schema 1 the first int belongs to
    // m_counts[2], Clarity, and the second to m_counts[0], Order.
    const std::array<int, 6>* order = schema == 1 ? &kSchema1 : schema == 20 ? &kSchema20 : nullptr;
    if (!order) return;
    if (ar.IsStoring()) {
        for (int i : *order) ar.WriteInt(m_counts[i]);
        ar.WriteInt(m_house);
        return;
    }
    std::array<int, 6> counts{};
    for (int i : *order) counts[i] = ar.ReadInt();
    int house = ar.ReadInt();
    // Thrown before any member changes, so a bad house leaves the cost as it was.
    if (!ValidHouse(house))
        throw XQ::CArchiveException(XQ::CArchiveException::badIndex,
                                    "CSpellCost: house " + std::to_string(house) + " out of range");
    m_counts = counts;
    m_house = house;
    m_spare = -1;
}

// The first number needs a separator before it too: ",2,1,5,-1" sets house 5 with counts 2 and 1.
// A failed read does not put back the characters it took.
bool ReadCostText(std::istream& in, CSpellCost& cost) {
    int values[4];
    for (int& v : values) {
        char separator;
        if (!in.get(separator) || !(in >> v)) return false;
    }
    if (!ValidHouse(values[2])) return false;
    cost.Set(values[2], values[0], values[1], values[3]);
    return true;
}
