/*
 * Holds the fixed numbers of the monsters and of their movement rules, and finds them by card or
 * spell number. BuildTemplates makes the list of monsters, TemplatesByCard copies it into a map,
 * and a separate descriptor table serves numbers that have no monster row. FindMoveDescriptor
 * joins the two, asking the monsters first. Each table is built at its first use and stays
 * unchanged until the program ends, so the pointers and references handed out can be kept, and
 * code that runs during static initialization may call in here too.
 */
#include "model/monster_templates.h"

#include <map>

// Compares the same eight fields that D fills in. A rule field added to one has to be added to the
// other, or two differing descriptors would count as the same.
bool MoveDescriptor::SameRules(const MoveDescriptor& o) const {
    return areaMode == o.areaMode && neighbourhood == o.neighbourhood &&
           targetMask == o.targetMask && relationFlags == o.relationFlags &&
           sizeLimit == o.sizeLimit && priority == o.priority && reachLimit == o.reachLimit &&
           huntStyle == o.huntStyle;
}

namespace {

// Takes the fields by position, and as all are int the compiler cannot notice two that are
// swapped. D(2, 1, 3, 1, 8, 5, 5, 0) means areaMode 2, neighbourhood 1, targetMask 3,
// relationFlags 1, sizeLimit 8, priority 5, reachLimit 5 and huntStyle 0.
MoveDescriptor D(int a, int b, int c, int d, int e, int f, int g, int h) {
    MoveDescriptor m;
    m.areaMode = a;
    m.neighbourhood = b;
    m.targetMask = c;
    m.relationFlags = d;
    m.sizeLimit = e;
    m.priority = f;
    m.reachLimit = g;
    m.huntStyle = h;
    return m;
}

// A plain enum, so that a house name in a row turns into the int that T expects without a cast.
// The numbers end up in the templates, so reordering the names would change the data.
enum House {
    Making = 1,
    Life = 2,
    Hope = 3,
    Nature = 4,
    Justice = 5,
    Body = 6,
    Unmaking = 7,
    Death = 8,
    Despair = 9,
    Abomination = 10,
    War = 11,
    Mind = 12
};

// Builds one row by brace initialization, which follows the member order of MonsterTemplate and
// StatBlock; moving a member there would silently shift the numbers. The row for card 80 reads:
// house 10, kind 1, melee 2, missile 0, 18 hit points, armor 1, one attack, level 1. The last stat
// is 0 in every row.
MonsterTemplate T(int card, int house, int kind, int melee, int missile, int hp, int armor,
                  int attacks, int level, MoveDescriptor move) {
    return {card, house, kind, {melee, missile, hp, armor, attacks, level, 0}, std::move(move)};
}

// Rows are grouped by house, in alphabetical order of the house names, and are not sorted by card
// number. Callers of MonsterTemplates see them in this order, while lookups by number do not
// depend on it. A new row needs a card number that no other row has.
std::vector<MonsterTemplate> BuildTemplates() {
    // Used by card 417 alone. It repeats the numbers of entry 0 in DescriptorTable, and the two
    // are not linked: a change to the default has to be made in both places.
    const MoveDescriptor def = D(-1, 1, 0, 0, 0, 9, 0, 0);
    return {
        T(80, Abomination, 1, 2, 0, 18, 1, 1, 1, D(2, 1, 3, 1, 8, 5, 5, 0)),
        T(325, Abomination, 2, 4, 0, 15, 1, 1, 2, D(-1, 1, 1, 1, 8, 3, 8, 3)),
        T(401, Abomination, 2, 3, 0, 10, 1, 1, 2, D(-1, 1, 3, 1, 8, 5, 5, 3)),
        T(502, Abomination, 2, 3, 0, 7, 0, 1, 0, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(501, Abomination, 2, 4, 0, 20, 1, 2, 2, D(-1, 1, 3, 1, 8, 3, 12, 3)),
        T(606, Abomination, 2, 2, 0, 15, 0, 2, 2, D(-1, 1, 2, 1, 8, 3, 11, 3)),
        T(805, Abomination, 2, 1, 0, 2, 1, 1, 2, D(-1, 2, 3, 1, 8, 3, 15, 3)),
        T(810, Abomination, 2, 3, 0, 2, 1, 1, 1, D(-1, 1, 1, 1, 8, 5, 5, 1)),
        T(312, Body, 1, 4, 0, 12, 2, 1, 2, D(2, 1, 3, 1, 8, 3, 5, 4)),
        T(321, Body, 2, 4, 0, 16, 1, 1, 2, D(-1, 1, 1, 1, 8, 3, 5, 3)),
        T(508, Body, 2, 3, 0, 16, 0, 1, 1, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(447, Body, 1, 2, 0, 14, 4, 1, 1, D(2, 1, 3, 1, 8, 3, 5, 0)),
        T(509, Body, 2, 3, 0, 18, 1, 1, 1, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(813, Body, 3, 2, 0, 3, 0, 1, 2, D(0, 0, 1, 1, 8, 5, 0, 0)),
        T(1008, Body, 0, 0, 0, 15, 1, 1, 1, D(0, 0, 3, 1, 0, 9, 0, 0)),
        T(109, Death, 1, 4, 0, 15, 0, 1, 2, D(2, 1, 3, 1, 8, 4, 5, 5)),
        T(15, Death, 2, 2, 0, 4, 0, 1, 0, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(41, Death, 2, 3, 0, 10, 0, 1, 1, D(-1, 1, 1, 1, 8, 3, 5, 3)),
        T(444, Death, 2, 2, 0, 12, 1, 1, 1, D(-1, 1, 3, 1, 0, 3, 5, 1)),
        T(516, Death, 2, 2, 0, 12, 0, 1, 1, D(-1, 1, 3, 1, 8, 1, 12, 1)),
        T(515, Death, 1, 3, 0, 12, 1, 2, 2, D(2, 1, 1, 1, 8, 5, 8, 0)),
        T(615, Death, 1, 3, 0, 5, 0, 1, 1, D(2, 1, 1, 1, 8, 5, 8, 0)),
        T(40, Despair, 2, 2, 0, 5, 0, 1, 1, D(-1, 1, 1, 1, 8, 3, 5, 3)),
        T(60, Despair, 1, 3, 0, 10, 0, 1, 1, D(2, 1, 3, 1, 8, 3, 4, 5)),
        T(71, Despair, 1, 4, 0, 10, 0, 1, 1, D(2, 1, 1, 1, 8, 1, 4, 5)),
        T(439, Despair, 1, 2, 0, 7, 0, 1, 2, D(2, 1, 1, 1, 8, 1, 4, 5)),
        T(523, Despair, 2, 3, 0, 10, 1, 1, 3, D(-1, 1, 3, 1, 8, 3, 4, 3)),
        T(522, Despair, 2, 0, 2, 14, 2, 1, 2, D(-1, 1, 1, 1, 8, 5, 8, 0)),
        T(836, Despair, 1, 3, 0, 13, 1, 1, 2, D(2, 1, 3, 1, 8, 3, 5, 0)),
        T(1026, Despair, 2, 3, 0, 10, 1, 1, 2, D(-1, 1, 1, 1, 8, 4, 8, 3)),
        T(64, Hope, 2, 3, 0, 12, 2, 1, 2, D(-1, 1, 1, 1, 8, 3, 3, 0)),
        T(318, Hope, 2, 4, 0, 12, 1, 1, 2, D(-1, 2, 1, 1, 8, 3, 6, 3)),
        T(441, Hope, 1, 2, 0, 7, 0, 1, 1, D(2, 1, 3, 1, 8, 3, 5, 3)),
        T(529, Hope, 2, 3, 0, 12, 1, 1, 1, D(-1, 1, 3, 1, 8, 3, 8, 3)),
        T(530, Hope, 2, 0, 2, 12, 0, 2, 1, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(177, Justice, 2, 5, 0, 18, 1, 1, 1, D(-1, 1, 1, 1, 8, 3, 3, 0)),
        T(67, Justice, 2, 4, 0, 20, 2, 1, 2, D(-1, 1, 3, 1, 8, 3, 12, 3)),
        T(435, Justice, 0, 2, 0, 18, 3, 2, 1, D(0, 0, 3, 1, 0, 9, 0, 0)),
        T(537, Justice, 2, 4, 0, 16, 2, 1, 1, D(-1, 2, 3, 1, 8, 4, 12, 0)),
        T(536, Justice, 2, 4, 0, 10, 1, 1, 2, D(-1, 2, 3, 1, 8, 3, 12, 3)),
        T(1041, Justice, 3, 4, 0, 15, 3, 1, 2, D(-1, 0, 1, 1, 8, 5, 8, 0)),
        T(223, Life, 2, 4, 0, 12, 2, 1, 2, D(-1, 1, 3, 1, 8, 3, 3, 0)),
        T(276, Life, 1, 0, 3, 15, 0, 2, 1, D(2, 1, 3, 1, 8, 3, 5, 5)),
        T(437, Life, 0, 2, 0, 15, 0, 1, 3, D(0, 1, 3, 1, 0, 3, 0, 0)),
        T(543, Life, 3, 3, 0, 7, 1, 1, 1, D(0, 0, 1, 1, 8, 5, 0, 0)),
        T(544, Life, 2, 3, 0, 6, 1, 1, 1, D(-1, 1, 3, 1, 0, 5, 8, 3)),
        T(704, Making, 2, 0, 2, 2, 0, 1, 1, D(-1, 1, 1, 1, 8, 5, 5, 1)),
        T(39, Making, 2, 4, 0, 12, 2, 2, 2, D(-1, 1, 3, 1, 8, 3, 4, 0)),
        T(417, Making, 4, 4, 0, 25, 2, 2, 1, def),
        T(551, Making, 2, 0, 2, 2, 0, 1, 1, D(-1, 1, 1, 1, 8, 5, 5, 1)),
        T(550, Making, 2, 5, 0, 20, 0, 1, 2, D(-1, 1, 1, 1, 8, 5, 8, 3)),
        T(876, Making, 2, 10, 0, 40, 1, 1, 1, D(-1, 1, 3, 1, 8, 3, 8, 3)),
        T(59, Mind, 2, 2, 0, 15, 0, 2, 2, D(-1, 1, 1, 1, 8, 5, 8, 0)),
        T(324, Mind, 1, 4, 0, 15, 1, 1, 2, D(2, 1, 3, 1, 8, 5, 5, 0)),
        T(449, Mind, 3, 3, 0, 15, 0, 3, 2, D(0, 0, 1, 1, 8, 5, 0, 0)),
        T(317, Mind, 1, 4, 0, 12, 1, 1, 2, D(2, 1, 3, 1, 8, 6, 5, 4)),
        T(69, Nature, 1, 3, 0, 12, 1, 1, 1, D(2, 1, 3, 1, 8, 3, 6, 0)),
        T(676, Nature, 1, 3, 0, 12, 0, 1, 1, D(2, 1, 3, 1, 8, 5, 5, 3)),
        T(130, Nature, 1, 3, 0, 10, 2, 1, 2, D(2, 1, 3, 1, 8, 3, 3, 4)),
        T(451, Nature, 1, 3, 0, 7, 1, 1, 1, D(2, 1, 3, 1, 8, 3, 5, 3)),
        T(461, Nature, 1, 1, 0, 3, 0, 1, 2, D(2, 1, 3, 1, 8, 3, 5, 3)),
        T(471, Nature, 1, 2, 0, 5, 0, 1, 1, D(2, 1, 3, 1, 8, 3, 5, 3)),
        T(566, Nature, 1, 1, 0, 3, 0, 1, 0, D(2, 1, 1, 3, 8, 5, 5, 3)),
        T(565, Nature, 0, 4, 0, 15, 1, 2, 2, D(0, 0, 3, 1, 0, 9, 0, 0)),
        T(902, Nature, 2, 1, 0, 1, 1, 1, 1, D(-1, 1, 1, 3, 8, 5, 5, 1)),
        T(905, Nature, 2, 3, 0, 12, 1, 1, 1, D(-1, 1, 3, 1, 8, 3, 10, 3)),
        T(313, Unmaking, 2, 3, 0, 12, 0, 1, 1, D(-1, 1, 1, 1, 8, 3, 5, 1)),
        T(32, Unmaking, 1, 4, 0, 18, 0, 1, 1, D(2, 1, 1, 1, 8, 3, 5, 3)),
        T(68, Unmaking, 1, 8, 0, 10, 0, 1, 2, D(2, 1, 1, 1, 8, 3, 5, 5)),
        T(428, Unmaking, 2, 2, 0, 16, 2, 4, 0, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(572, Unmaking, 2, 3, 0, 12, 0, 1, 1, D(-1, 1, 1, 1, 8, 1, 4, 3)),
        T(573, Unmaking, 1, 2, 0, 4, 0, 1, 0, D(2, 1, 3, 1, 8, 3, 5, 0)),
        T(602, Unmaking, 2, 1, 0, 3, 0, 1, 0, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(327, War, 1, 4, 0, 16, 1, 1, 2, D(2, 1, 3, 1, 8, 3, 5, 0)),
        T(431, War, 1, 4, 0, 12, 0, 1, 1, D(2, 1, 3, 1, 8, 3, 5, 0)),
        T(579, War, 2, 4, 0, 16, 1, 1, 3, D(-1, 1, 3, 1, 8, 3, 5, 3)),
        T(580, War, 2, 2, 0, 6, 2, 1, 0, D(-1, 1, 3, 1, 8, 3, 5, 0)),
        T(919, War, 3, 2, 0, 12, 0, 2, 1, D(0, 0, 1, 1, 8, 5, 0, 0)),
    };
}

// The map holds copies, so a template found by number is not the same object as its row in
// MonsterTemplates. Compare card numbers, not addresses.
const std::map<int, MonsterTemplate>& TemplatesByCard() {
    static const std::map<int, MonsterTemplate> m = [] {
        std::map<int, MonsterTemplate> byCard;
        // emplace leaves an existing entry alone, so if two rows shared a card number, the earlier
        // one would be found and the later one would appear only in the list.
        for (const MonsterTemplate& t : MonsterTemplates()) byCard.emplace(t.cardNumber, t);
        return byCard;
    }();
    return m;
}

// None of these numbers has a monster row. One that had both would get its row's descriptor from
// FindMoveDescriptor, and the entry here would be seen only through FindTableMoveDescriptor.
const std::map<int, MoveDescriptor>& DescriptorTable() {
    static const std::map<int, MoveDescriptor> m = {
        {0, D(-1, 1, 0, 0, 0, 9, 0, 0)},     {456, D(-1, 0, 1, 1, 8, 3, 3, 0)},
        {433, D(-1, 1, 3, 1, 8, 3, 8, 1)},   {510, D(-1, 1, 3, 1, 8, 3, 8, 1)},
        {558, D(-1, 1, 3, 1, 8, 3, 8, 3)},   {4214, D(-1, 1, 3, 1, 0, 3, 12, 3)},
        {4310, D(-1, 1, 3, 1, 0, 3, -1, 3)}, {891, D(-1, 1, 3, 1, 0, 3, 8, 3)},
        {908, D(-1, 1, 3, 1, 8, 3, 8, 1)},   {1056, D(-1, 0, 3, 1, 8, 9, 3, 0)},
        {1075, D(2, 1, 3, 1, 8, 3, 5, 0)},
    };
    return m;
}

} // namespace

const MoveDescriptor& DefaultMoveDescriptor() {
    // Entry 0 must stay in the table: at() throws std::out_of_range when the key is missing, and
    // DefaultMonsterTemplate relies on this call too.
    return DescriptorTable().at(0);
}

const MonsterTemplate& DefaultMonsterTemplate() {
    // Card 0 with kind -1, which no row uses, sets this apart from a real monster. It is in
    // neither the list nor the map: FindMonsterTemplate(0) answers null, while
    // FindMoveDescriptor(0) finds the default descriptor.
    static const MonsterTemplate t{0, 0, -1, StatBlock{}, DefaultMoveDescriptor()};
    return t;
}

const std::vector<MonsterTemplate>& MonsterTemplates() {
    // Built once, even when several threads make the first call together, since C++ guards the
    // initialization of local statics.
    static const std::vector<MonsterTemplate> t = BuildTemplates();
    return t;
}

// Null for a number without a row; the default template is not put in its place, so a caller that
// wants it must ask for it.
const MonsterTemplate* FindMonsterTemplate(int cardNumber) {
    const auto& m = TemplatesByCard();
    auto it = m.find(cardNumber);
    return it == m.end() ? nullptr : &it->second;
}

// Looks at the descriptor table only: 456 is found, but card 80 gives null here although its row
// carries a descriptor.
const MoveDescriptor* FindTableMoveDescriptor(int number) {
    const auto& m = DescriptorTable();
    auto it = m.find(number);
    return it == m.end() ? nullptr : &it->second;
}

// 80 gets the descriptor in its monster row (areaMode 2), and 456, which has no row, gets the one
// from the table (areaMode -1, neighbourhood 0). A number in neither, such as 7, gives null and
// not the default, so the result has to be tested before use.
const MoveDescriptor* FindMoveDescriptor(int number) {
    if (const MonsterTemplate* t = FindMonsterTemplate(number)) return &t->move;
    return FindTableMoveDescriptor(number);
}
