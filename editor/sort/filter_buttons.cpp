/*
 * Turns the filter toolbars' commands into nodes of one active filter list. The constructor fills
 * the slots in command order, Toggle lends a slot's node to the active list or takes it back, and
 * a parallel flag records whether the button is pressed. The slots own their nodes and the list
 * borrows them, so a node must leave the list before it is freed. The name table and the
 * constructor's order have to agree, since both are addressed by command number.
 */
#include "editor/sort/filter_buttons.h"

#include <stdexcept>

#include "foundation/ui/command_target.h"
#include "model/vocabulary.h"

namespace {

enum : int { kRarityField = 3, kSetField = 2, kHouseField = 4, kTargetField = 5, kTypeField = 6 };
constexpr int kEquality = 0;

// With negate set the leaf passes the cards whose field differs from the value, so adding it to
// the active AND list hides the ones that match.
std::unique_ptr<ISortEval> Leaf(bool negate, int field, int value) {
    return std::make_unique<CSortLeaf>(negate ? 1 : 0, MakeSortField(field), MakeSortOp(kEquality),
                                       value);
}

// Covers the commands from first to first + count - 1. The names list needs count entries, because
// FilterButtonName indexes it without a check of its own.
struct SGroup {
    int first; // first command
    int count;
    const char* tip; // first tool-tip line
    std::vector<const char*> names;
};

const std::vector<SGroup>& Groups() {
    static const std::vector<SGroup> groups{
        {32700,
         12,
         "Filters by House.",
         {"Making", "Life", "Hope", "Nature", "Justice", "Body", "Unmaking", "Death", "Despair",
          "Abomination", "War", "Mind"}},
        {32712,
         6,
         "Filters by mana cost.",
         {"Order Mana", "Strife Mana", "Clarity Mana", "Mystery Mana", "Will Mana", "World Mana"}},
        {32718,
         7,
         "Filters by rarity.",
         {"Common", "Uncommon", "Rare", "Very Rare", "Glimmer", "Promotional", "Out of Print"}},
        {32725,
         6,
         "Filters by expansion set.",
         {"Ambervale", "Cindermarch", "Duskmere", "Frostvale", "Emberlight", "Gildmoor"}},
        {32731,
         10,
         "Filters by spell target.",
         {"Recruit", "Monster", "Recruit Group", "Monster Group", "Square", "Terrain", "Structure",
          "Globe", "Minion", "Group"}},
        {32741,
         5,
         "Filters by spell type.",
         {"Summoning", "Manifestation", "Alteration", "Conjuration", "Hero"}},
        {32746,
         1,
         "Tournament Type B filter: Ambervale, Duskmere, Frostvale; No OOPs.",
         {"Tournament Type B"}},
        {32747, 4, "User-defined filter.", {"Type C1", "Type C2", "Type C3", "Type C4"}},
    };
    return groups;
}

const SGroup* GroupOf(int command) {
    for (const SGroup& g : Groups())
        if (command >= g.first && command < g.first + g.count) return &g;
    return nullptr;
}

} // namespace

FilterButtonSet::FilterButtonSet() : m_active(MakeSortList(2)) {
    for (int i = 0; i < 12; ++i) m_filters.push_back(Leaf(true, kHouseField, i + 1));
    // A mana button keeps the cards that need none of its sphere.
    for (int i = 0; i < 6; ++i) m_filters.push_back(Leaf(false, 8 + i, 0));
    for (int i = 0; i < 7; ++i) m_filters.push_back(Leaf(true, kRarityField, i));
    // The values follow the button order, in which 4 comes before 3: command 32728 (Frostvale)
    // tests for set 4 and 32729 (Emberlight) for set 3.
    for (int set : {0, 1, 2, 4, 3, 5}) m_filters.push_back(Leaf(true, kSetField, set));
    // Eight single-bit masks, then two combined ones: 3 is 1 + 2 for the Minion button, 12 is 4 +
    // 8 for the Group button.
    for (int mask : {1, 2, 4, 8, 16, 32, 64, 128, 3, 12})
        m_filters.push_back(Leaf(true, kTargetField, TargetKindIndex(mask)));
    for (int i = 0; i < 5; ++i) m_filters.push_back(Leaf(true, kTypeField, i + 1));
    // An AND list in a single slot, so one button switches all its leaves together. It hides
    // rarity 6 (Out of Print) and sets 1, 3 and 5, which leaves sets 0, 2 and 4: Ambervale,
    // Duskmere and Frostvale.
    std::unique_ptr<BSortList> typeB = MakeSortList(2);
    typeB->Append(Leaf(true, kRarityField, 6));
    for (int set : {1, 3, 5}) typeB->Append(Leaf(true, kSetField, set));
    m_filters.push_back(std::move(typeB));
    m_filters.resize(kFilterButtonCount); // the four user-defined buttons stay empty
    m_pressed.assign(kFilterButtonCount, false);
    m_handle = m_active.get();
}

FilterButtonSet::~FilterButtonSet() {
    // The active filter only borrows the slots' nodes: empty it first.
    for (const auto& node : m_filters)
        while (node && m_active->Unborrow(node.get())) {
        }
    m_filters.clear();
}

std::size_t FilterButtonSet::SlotOf(int command) const {
    if (command < kFirstFilterCommand || command > kLastFilterCommand)
        throw std::out_of_range("filter button command " + std::to_string(command) +
                                " is outside 32700..32750");
    return static_cast<std::size_t>(command - kFirstFilterCommand);
}

void FilterButtonSet::Toggle(int command) {
    std::size_t slot = SlotOf(command);
    const ISortEval* node = m_filters[slot].get();
    // An empty slot's button is disabled; a stray command for it changes
    // nothing rather than pressing a button that filters nothing.
    if (!node) return;
    m_pressed[slot] = !m_pressed[slot];
    if (m_pressed[slot])
        m_active->Borrow(node);
    else
        m_active->Unborrow(node);
}

// Flips one by one: a command listed twice ends as it began, and one out of range throws after
// those before it have been flipped.
void FilterButtonSet::ToggleAll(const std::vector<int>& commands) {
    for (int c : commands) Toggle(c);
}

bool FilterButtonSet::IsPressed(int command) const {
    return m_pressed[SlotOf(command)];
}

// Tests the range itself, because SlotOf would throw for a command that is not a filter button.
void FilterButtonSet::UpdateButton(KZUI::SCmdUI& state) const {
    if (state.id < kFirstFilterCommand || state.id > kLastFilterCommand) return;
    std::size_t slot = static_cast<std::size_t>(state.id - kFirstFilterCommand);
    state.Enable(m_filters[slot] != nullptr);
    state.SetCheck(m_pressed[slot]);
}

std::vector<int> FilterButtonSet::PressedCommands() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < m_pressed.size(); ++i)
        if (m_pressed[i]) out.push_back(kFirstFilterCommand + static_cast<int>(i));
    return out;
}

const ISortEval* FilterButtonSet::SlotFilter(int command) const {
    return m_filters[SlotOf(command)].get();
}

FilterButtonSet& GetFilterButtonSet() {
    static FilterButtonSet set;
    return set;
}

std::string FilterButtonName(int command) {
    const SGroup* g = GroupOf(command);
    return g ? g->names[static_cast<std::size_t>(command - g->first)] : std::string();
}

// For 32712 the result is "Filters by mana cost.", a line break and "Order Mana".
std::string FilterButtonTip(int command) {
    const SGroup* g = GroupOf(command);
    return g ? std::string(g->tip) + "\n" + FilterButtonName(command) : std::string();
}
