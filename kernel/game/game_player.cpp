/*
 * Holds what one player has in a game: groups, graveyard, structure squares, spells and mana.
 * Groups belong to a CGroupStore, which several players may share, while the player's own lists
 * are plain pointers into it; a group therefore has to be adopted before it is listed, and leave
 * the lists when it is deleted. Spells sit in a node list through which events are published;
 * expiring a spell marks its node dead, and a later purge takes the node out. Mana is set afresh
 * by CollectMana, changed by payments, refunds and grants, and can be recomputed by SettleMana
 * from the recorded income, so the recorded amounts must be kept in step with the mana held.
 */
#include "kernel/game/game_player.h"

#include <algorithm>
#include <utility>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace {

// Takes out the first match, which is enough because the lists it serves are filled without
// duplicates. The pointer is compared and not followed.
template <class T> bool Erase(std::vector<T*>& list, const T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T> bool Contains(const std::vector<T*>& list, const T* value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

XQ::CObject* MakePlayer() {
    return new CGamePlayer;
}

} // namespace

// --- The group store.

CGroupStore::CGroupStore() = default;

CGroupStore::~CGroupStore() {
    DeleteAll({});
}

// Deletes from the back until the store is empty. The loop tests the store anew each time, so a
// group adopted while another is being deleted goes too. The callback runs while the group still
// exists, letting its holder drop pointers to it.
void CGroupStore::DeleteAll(const std::function<void(CGroup*)>& forget) {
    while (!m_groups.empty()) {
        // Out of the store first: deleting a group may adopt another.
        std::unique_ptr<CGroup> last = std::move(m_groups.back());
        m_groups.pop_back();
        if (forget) forget(last.get());
    }
}

// Takes ownership. The Holds test matters: a second unique_ptr to the same group would delete it
// twice. Adopting a held group again does nothing, so callers need not check first.
void CGroupStore::Adopt(CGroup* group) {
    if (group && !Holds(group)) m_groups.emplace_back(group);
}

bool CGroupStore::Holds(const CGroup* group) const {
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [group](const auto& held) { return held.get() == group; });
}

// Compares addresses only, so a null pointer or a group the store does not hold is ignored. The
// group is destroyed when the local pointer goes out of scope, after its entry has been erased.
void CGroupStore::Delete(CGroup* group) {
    auto it = std::find_if(m_groups.begin(), m_groups.end(),
                           [group](const auto& held) { return held.get() == group; });
    if (it == m_groups.end()) return;
    // Out of the store first: deleting a group may reach the store again.
    std::unique_ptr<CGroup> doomed = std::move(*it);
    m_groups.erase(it);
}

// --- The player.

CGamePlayer::CGamePlayer(int colour, CGroupStore* store)
    : m_colour(colour), m_store(store), m_orders(std::make_unique<COrders>()) {
    // A player made without a store owns a private one; the destructor tells the two cases apart
    // by m_ownStore.
    if (!m_store) {
        m_ownStore = std::make_unique<CGroupStore>();
        m_store = m_ownStore.get();
    }
}

CGamePlayer::~CGamePlayer() {
    // A kernel's players hold nothing by now (the kernel lets every group and
    // spell go while its three players stand). A player with a store of its
    // own deletes its groups while its lists still stand, then the spells.
    if (m_ownStore) m_ownStore->DeleteAll([this](CGroup* g) { ForgetGroup(g); });
    // With a private store both lists are already empty here, since ForgetGroup took each group
    // out. With a shared store these loops delete the groups still listed.
    for (CGroup* g : std::exchange(m_graveyard, {})) DeleteGroup(g);
    for (CGroup* g : std::exchange(m_groups, {})) DeleteGroup(g);
    DropSpellLists();
    // The orders go last: ForgetGroup and DropSpellLists above both use them without a null test.
    m_orders.reset();
}

const XQ::CRuntimeClass* CGamePlayer::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CPlayer", 1, &MakePlayer};
    return &rc;
}

const XQ::CRuntimeClass* CGamePlayer::GetRuntimeClass() const {
    return RuntimeClass();
}

// The colour flag is one byte both ways. The spells list follows as one
// object (none when the player owns no live spell). Loading reads it and
// drops it unmade: each spell a player owns is saved and cast again by the
// object it sits on (the world's by the saved game's own extension), so
// making the list's spells again would cast them twice.
void CGamePlayer::Serialize(XQ::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteByte(m_colour == 0 ? 1 : 0);
        // A single live node is enough to write the whole list, dead nodes included. A node counts
        // as live when it is not marked dead and has a spell that has not ended.
        bool live = false;
        for (const CSpellNode* n = m_spells.get(); n && !live; n = n->Next())
            live = !n->IsDead() && n->Spell() && !n->Spell()->HasEnded();
        ar.WriteObject(live ? m_spells.get() : nullptr);
        return;
    }
    m_colour = ar.ReadByte() != 0 ? 0 : 1;
    // The scope has to be open before the read, because it governs how the spell records in the
    // list are treated.
    CSpellNode::SDropRecordsScope drop;
    std::unique_ptr<CSpellNode> list = ar.ReadObjectOf<CSpellNode>();
    CSpellNode::DeleteList(list.release());
}

// Null when no game is current, so callers must test the result.
IFWKernel* CGamePlayer::Kernel() const {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}

namespace {
const SPlayerImageSource*& ImageSource() {
    static const SPlayerImageSource* source = nullptr;
    return source;
}
} // namespace

// Returns the previous source so that a caller can put it back. Only the pointer is kept: the
// source must outlive its use here.
const SPlayerImageSource* SetPlayerImageSource(const SPlayerImageSource* source) {
    return std::exchange(ImageSource(), source);
}

void CGamePlayer::SetHouse(int house) {
    m_house = house;
    m_houseBit = HouseBitFromIndex(house);
    const SPlayerImageSource* source = ImageSource();
    m_colourImage = source && source->colour ? source->colour(m_colour) : nullptr;
    IFWKernel* k = Kernel();
    // Player 2 has no house images of its own. The index comes from the kernel when there is one,
    // and otherwise from the colour.
    if ((k ? k->GetPlayerIndex(this) : m_colour) == 2) {
        m_houseImages.reset();
        return;
    }
    m_keepImage = source && source->keep ? source->keep(house, false) : nullptr;
    m_keepMask = source && source->keep ? source->keep(house, true) : nullptr;
    auto set = std::make_unique<SHouseImageSet>();
    set->houseBit = m_houseBit;
    // The four figures lie flat as action * 2 + direction: action 1, direction 0 is slot 2.
    // GetHouseImage reads them by the same formula, so the two must change together.
    for (int action = 0; action < 2; ++action)
        for (int direction = 0; direction < 2; ++direction)
            set->images[action * 2 + direction] =
                source && source->figure ? source->figure(m_houseBit, action, direction)
                                         : nullptr;
    m_houseImages = std::move(set);
}

// A player without an image set borrows the remote player's. Null comes back for a row or column
// outside 0 and 1, or when no set is found.
CDIB* CGamePlayer::GetHouseImage(int row, int column) const {
    if (row < 0 || row > 1 || column < 0 || column > 1) return nullptr;
    const SHouseImageSet* set = m_houseImages.get();
    if (!set)
        if (IFWKernel* k = Kernel())
            if (auto* remote = dynamic_cast<const CGamePlayer*>(k->GetRemotePlayer());
                remote && remote != this)
                set = remote->m_houseImages.get();
    return set ? set->images[row * 2 + column] : nullptr;
}

bool CGamePlayer::HasEdge() const {
    IFWKernel* k = Kernel();
    if (!k) return false;
    // The kernel keeps one flag, for the local player; anyone else gets its opposite. With the
    // flag false, the local player answers false == false only if it is not the one asked, so the
    // other player has the edge.
    return (k->GetLocalPlayer() == this) == k->LocalHasEdge();
}

// --- Structures.

void CGamePlayer::AddFactorySquare(CSquare* square) {
    if (square && !Contains(m_factorySquares, square)) m_factorySquares.push_back(square);
}

void CGamePlayer::RemoveFactorySquare(CSquare* square) {
    Erase(m_factorySquares, square);
}

CRecruitFactory* CGamePlayer::FindQuorvel() const {
    for (CSquare* s : m_factorySquares)
        if (CRecruitFactory* f = s->GetFactory(); f && f->GetKind() == CRecruitFactory::kQuorvel)
            return f;
    return nullptr;
}

// --- Groups.

void CGamePlayer::DeleteGroup(CGroup* group) {
    m_store->Delete(group);
}

// Adopting is harmless for a group the store already holds, so one taken off a list by RemoveGroup
// can be added again here.
void CGamePlayer::AddGroup(CGroup* group) {
    if (!group || Contains(m_groups, group)) return;
    m_store->Adopt(group);
    m_groups.push_back(group);
}

void CGamePlayer::RemoveGroup(CGroup* group) {
    // The store keeps the group until a list takes it again or the game ends.
    m_orders->RemoveMove(group);
    Erase(m_groups, group);
}

bool CGamePlayer::OwnsGroup(const CGroup* group) const {
    return group && Contains(m_groups, group);
}

bool CGamePlayer::IsMoving(const CGroup* group) const {
    return m_orders->IsMoving(group);
}

// The creature is wrapped in a new dead group, which the store owns and the graveyard only lists.
void CGamePlayer::BuryCreature(QVCreature* creature) {
    if (!creature) return;
    auto* dead = new CDeadGroup(this, creature);
    m_store->Adopt(dead);
    m_graveyard.push_back(dead);
}

void CGamePlayer::BuryGroup(CGroup* group) {
    if (!group) return;
    // The group's battle ends with it: no opponent link stays either way.
    group->DropOpponentLinks();
    // A buried group is no longer one of the player's groups.
    RemoveGroup(group);
    if (Contains(m_graveyard, group)) return;
    m_store->Adopt(group);
    m_graveyard.push_back(group);
}

// The list is swapped out first, so a deletion that reaches the graveyard does not disturb the
// loop. A group buried meanwhile waits for the next purge. The retired spells kept by RetireSpell
// are let go here as well.
void CGamePlayer::PurgeGraveyard() {
    std::vector<CGroup*> dead;
    dead.swap(m_graveyard);
    for (CGroup* g : dead) DeleteGroup(g);
    m_expired.reset();
}

// Reading resets the value: a delta of 2 is returned once, and the next call gives 0.
int CGamePlayer::TakeInitiativeDelta() {
    return std::exchange(m_initiativeDelta, 0);
}

// --- Spells.

void CGamePlayer::AttachSpell(CSpell* spell) {
    // A spell is listed once at most, so it does not receive the same event twice.
    if (!spell || (m_spells && m_spells->FindNode(spell))) return;
    // The list is released for the call because appending can change the head, as it must when the
    // list is empty. Until the reset, m_spells reads as empty.
    CSpellNode* head = m_spells.release();
    CSpellNode::Append(head, spell);
    m_spells.reset(head);
}

bool CGamePlayer::ExpireSpell(CSpell* spell) {
    CSpellNode* node = m_spells && spell ? m_spells->FindNode(spell) : nullptr;
    if (!node) return false;
    // The hold keeps the spell alive should Undo drop other references to it. The node is marked
    // dead before Undo runs and stays in the list until PurgeDeadSpells.
    SSpellHold hold(spell);
    node->SetDead(true);
    spell->Undo();
    return true;
}

bool CGamePlayer::RemoveSpellNode(CSpell* spell) {
    if (!m_spells) return false;
    CSpellNode* head = m_spells.release();
    bool removed = CSpellNode::Remove(head, spell);
    m_spells.reset(head);
    return removed;
}

void CGamePlayer::ReorderSpells(const std::vector<const CSpell*>& first) {
    CSpellNode* head = m_spells.release();
    CSpellNode::Reorder(head, first);
    m_spells.reset(head);
}

// The expired list keeps the spell alive after it has ended, until the graveyard is purged or the
// spell lists are dropped.
void CGamePlayer::RetireSpell(CSpell* spell) {
    if (!spell) return;
    SSpellHold hold(spell);
    spell->ExpireNow();
    CSpellNode* head = m_expired.release();
    CSpellNode::Append(head, spell);
    m_expired.reset(head);
}

int CGamePlayer::PurgeDeadSpells() {
    // Dead nodes are gathered before anything is removed, so the walk does not run over a list
    // that is changing.
    std::vector<CSpellNode*> dead;
    for (CSpellNode* n = m_spells.get(); n; n = n->Next())
        if (n->IsDead() && n->Spell()) dead.push_back(n);
    for (CSpellNode* node : dead) {
        // This reference keeps the spell valid while its holder lets go of it and its node is
        // deleted.
        SpellRef spell(node->Spell());
        if (CSpellTarget* holder = TargetOfSpellByKind(spell.get()))
            holder->RemoveAttached(spell.get());
        CSpellNode* head = m_spells.release();
        // The head must move on before its node is deleted. With A dead, B live and C dead,
        // deleting A makes B the head, deleting C leaves it so, and the result is 2.
        if (node == head) head = node->Next();
        CSpellNode::DeleteNode(node);
        m_spells.reset(head);
    }
    return static_cast<int>(dead.size());
}

// --- Events.

int CGamePlayer::SendEvent(int code) {
    SNoEvent event(code);
    return CSpellNode::Publish(m_spells.get(), event, nullptr);
}

int CGamePlayer::SendSpellEvent(int code, CSpell* spell) {
    SSpEvent event(code, spell);
    return CSpellNode::Publish(m_spells.get(), event, nullptr);
}

int CGamePlayer::SendSpellReasonEvent(int code, CSpell* spell, ReasonList* reasons) {
    SSpSLEvent event(code, spell, reasons);
    return CSpellNode::Publish(m_spells.get(), event, nullptr);
}

// The amount is passed by pointer through the player's spells, which may change it in place.
void CGamePlayer::AlterMana(CPlayer* player, int* amount, int sphere) {
    SPliPnEvent event(ALTER_MANA, player, amount, sphere);
    CSpellNode::Publish(m_spells.get(), event, nullptr);
}

void CGamePlayer::AlterInt(int code, int* value) {
    SiPEvent event(code, value);
    CSpellNode::Publish(m_spells.get(), event, nullptr);
}

void CGamePlayer::AlterString(int code, std::string* text) {
    SSEvent event(code, text);
    CSpellNode::Publish(m_spells.get(), event, nullptr);
}

// --- Mana.

void CGamePlayer::AddMana(int sphere, int amount) {
    // A stored count can be below zero; it is taken as 0 for this test, so an old debt alone does
    // not cause an uncast.
    int count = std::max(0, m_mana.GetCount(sphere));
    if (count + amount < 0) {
        IFWKernel* k = Kernel();
        // When mana cannot be reconciled, the change is dropped entirely. Otherwise, holding 2 and
        // losing 3 gives -1, and the last potent using the sphere is uncast first.
        if (!k || !k->CanReconcileMana()) return;
        Log(6) << "CP::AM(" << ManaName(sphere) << ", " << amount << ") = " << (count + amount)
               << ", uncasting last potent!" << std::endl;
        bool ok = k->UncastLastPotentUsing(sphere);
        Log(6) << "  uncasting " << (ok ? "ok" : "failed") << std::endl;
    }
    // Applied whether or not the uncast succeeded, so the count may end below zero; GetManaFloored
    // hides that from readers.
    m_mana.AddCount(sphere, amount);
    if (CGameContext* game = CurrentGame(); game && game->UI()) game->UI()->RedrawPlayerMana(this);
}

CSpellCost CGamePlayer::GetManaFloored() const {
    CSpellCost floored(m_mana);
    floored.FloorAt(0);
    return floored;
}

bool CGamePlayer::CanAffordSpell(CSpell* spell) const {
    if (IsDebugOptionOn("NoCastCosts")) return true;
    if (!spell) return false;
    CSpellCost mana(GetManaFloored());
    // Queued choices count as available although they are not yet in m_mana: 1 held and 1 pending
    // in a sphere cover a cost of 2 there.
    mana.Add(m_pendingChosen);
    return spell->GetEffectiveCost().IsCoveredBy(mana);
}

// Does not check that the mana suffices; CanAffordSpell is the test to make beforehand.
void CGamePlayer::PaySpellCost(CSpell* spell) {
    if (!spell) return;
    m_mana.Subtract(spell->GetEffectiveCost());
    if (CGameContext* game = CurrentGame(); game && game->UI()) game->UI()->RedrawMana();
}

void CGamePlayer::RefundSpellCost(CSpell* spell) {
    if (!spell) return;
    // The effective cost is asked for anew, so the refund matches the payment only while that cost
    // is unchanged.
    m_mana.Add(spell->GetEffectiveCost());
    if (CGameContext* game = CurrentGame(); game && game->UI()) game->UI()->RedrawMana();
}

int CGamePlayer::ManaIncome(int sphere) {
    int amount = 0;
    for (CSquare* s : m_factorySquares)
        if (CRecruitFactory* f = s->GetFactory()) amount += f->CreateMana(sphere);
    if (IFWKernel* k = Kernel())
        for (CPlayer* p : {k->GetPlayerByEdge(true), k->GetPlayerByEdge(false)})
            if (p) static_cast<CGamePlayer*>(p)->AlterMana(this, &amount, sphere);
    return amount;
}

void CGamePlayer::CollectMana(IFWKernel* kernel) {
    CSpellCost income;
    for (int sphere : CSpellCost::kSpheres) income.AddCount(sphere, ManaIncome(sphere));
    if (CRuleTarget* world = kernel ? kernel->GetWorld() : nullptr)
        world->AlterPlayerCost(ALTER_MANA2, this, &income);
    // Income replaces the old mana, so nothing unspent carries over. The copy in m_collected is
    // the starting point for OrderBudget and is not reduced by payments; grants start again from
    // zero.
    m_mana = income;
    m_collected = income;
    m_granted = CSpellCost();
    if (kernel && kernel->IsLocalPlayer(this)) Log(5) << "Mana: " << m_mana.GetText() << std::endl;
}

// What the player could spend on orders, regardless of what has been paid: 3 collected, 1 trained
// at its own keep and 1 granted make 5. A keep on a listed square counts only if this player owns
// it.
CSpellCost CGamePlayer::OrderBudget() const {
    CSpellCost budget(m_collected);
    for (CSquare* s : m_factorySquares)
        if (auto* keep = s ? dynamic_cast<CKeep*>(s->GetFactory()) : nullptr)
            if (keep->GetOwner() == this) budget.Add(keep->TrainedMana());
    budget.Add(m_granted);
    return budget;
}

void CGamePlayer::GrantMana(int sphere) {
    m_mana.AddCount(sphere, 1);
    // Recorded separately as well, or SettleMana would lose the grant when it overwrites m_mana.
    m_granted.AddCount(sphere, 1);
}

// The mana is only promised here: it helps CanAffordSpell but is not added to m_mana.
void CGamePlayer::QueueManaChoice(CSquare* square, int sphere) {
    m_manaChoices.push_back({square, sphere});
    m_pendingChosen.AddCount(sphere, 1);
}

void CGamePlayer::RestoreManaChoices(std::vector<SManaChoice> choices,
                                     const CSpellCost& pendingChosen, const CSpellCost& granted) {
    m_manaChoices = std::move(choices);
    m_pendingChosen = pendingChosen;
    m_granted = granted;
}

// Overwrites the mana held instead of adjusting it: a budget of 5 with 2 ordered leaves 3,
// whatever was there before.
void CGamePlayer::SettleMana(const CSpellCost& ordered) {
    CSpellCost mana(OrderBudget());
    mana.Subtract(ordered);
    m_mana = mana;
}

// --- Turn steps.

void CGamePlayer::StartTurnForGroups() {
    // Works on a copy because ending a group's turn may alter m_groups. OwnsGroup compares
    // addresses without following them, so a group that has left the list is skipped; one added
    // meanwhile is not visited.
    std::vector<CGroup*> groups = m_groups;
    for (CGroup* g : groups)
        if (OwnsGroup(g)) g->EndOfTurn();
    IFWKernel* k = Kernel();
    if (k && k->IsLocalPlayer(this))
        if (CGameContext* game = CurrentGame(); game && game->UI())
            game->UI()->RefreshHand(this, 32);
    m_orders->ClearTrainees();
}

void CGamePlayer::RemoveDeadFromGroups() {
    // Copied for the same reason as in StartTurnForGroups: a group may leave the list during the
    // loop.
    std::vector<CGroup*> groups = m_groups;
    for (CGroup* g : groups)
        if (OwnsGroup(g)) g->RemoveDead();
}

// --- Clearing.

bool CGamePlayer::ClearFactories() {
    Log(7) << "ClearFactories[" << m_name << "]" << std::endl;
    if (!m_factorySquares.empty()) {
        Log(7) << "  Factories: Deleting " << m_factorySquares.size() << " nodes." << std::endl;
        // Only the list is emptied; the squares and the structures on them are left alone.
        m_factorySquares.clear();
    }
    return true;
}

bool CGamePlayer::ClearGroups() {
    Log(7) << "ClearGroups[" << m_name << "]" << std::endl;
    if (!m_groups.empty()) {
        Log(7) << "  Groups: Purging " << m_groups.size() << " nodes." << std::endl;
        std::vector<CGroup*> groups;
        groups.swap(m_groups);
        // Move orders go before the groups they refer to are deleted.
        m_orders->SetMoves(nullptr);
        for (CGroup* g : groups) DeleteGroup(g);
    }
    if (!m_graveyard.empty()) {
        Log(7) << "  Graveyard: Purging " << m_graveyard.size() << " nodes." << std::endl;
        PurgeGraveyard();
    }
    return true;
}

// Drops the player's pointers without deleting the group, which stays with its store. It suits the
// callback of DeleteAll, which runs just before the deletion.
void CGamePlayer::ForgetGroup(CGroup* group) {
    m_orders->RemoveMove(group);
    Erase(m_groups, group);
    Erase(m_graveyard, group);
}

bool CGamePlayer::DropSpellLists() {
    // Noted before the lists are emptied, since the result tells whether there was anything to
    // drop.
    const bool any = m_spells || m_expired || m_orders->GetPotents();
    // Moved out first: a spell that goes may reach this player's lists.
    SpellNodeList spells = std::move(m_spells);
    SpellNodeList expired = std::move(m_expired);
    spells.reset();
    expired.reset();
    m_orders->SetPotents(nullptr);
    return any;
}

bool CGamePlayer::ClearSpells() {
    std::string label = "ClearSpells[" + m_name + "]";
    auto& line = Log(7) << label << "{";
    // Nodes are only marked dead: unlike ExpireSpell this does not undo the spells, and the nodes
    // stay until purged or dropped.
    for (CSpellNode* n = m_spells.get(); n; n = n->Next()) {
        if (n->Spell()) line << " " << n->Spell()->GetNumber();
        n->SetDead(true);
    }
    line << " }." << std::endl;
    m_orders->ClearSpellOrders();
    return true;
}
