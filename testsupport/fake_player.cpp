/*
 * Keeps a player's groups, dead groups, spells and orders in plain lists. `groups` and `graveyard`
 * own their entries: burying a group moves it from one to the other, and the destructor deletes
 * what both still hold. Spells hang on a node list, where expiring marks a node dead and a
 * separate call takes it off. The lists of moves, trainees and factory squares hold pointers they
 * do not own.
 */
#include "testsupport/fake_player.h"

#include <algorithm>

#include "model/group.h"
#include "model/group_move.h"
#include "model/qv_node.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_node.h"

namespace qvtest {

namespace {
XQ::CObject* MakeFakePlayer() {
    return new FakePlayer;
}
const XQ::CRuntimeClass kClass = {"FakePlayer", 1, &MakeFakePlayer};

// Removes the first match only and returns false if there is none, so callers need not check
// first.
template <class T> bool Erase(std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}
} // namespace

FakePlayer::FakePlayer(int h) : house(h) {
    // Room for a few turns of battles: a benchmark's turn then times the
    // game, not the growth of these lists.
    graveyard.reserve(64);
    calls.reserve(128);
}

FakePlayer::~FakePlayer() {
    CSpellNode::ClearSpellList(spellList);
    CSpellNode::ClearSpellList(potents);
    // Deletes each entry, so a group handed to another owner must be off this list by now, through
    // Release or RemoveGroup.
    for (CGroup* g : groups) delete g;
    PurgeGraveyard();
}

const XQ::CRuntimeClass* FakePlayer::RuntimeClass() {
    return &kClass;
}
const XQ::CRuntimeClass* FakePlayer::GetRuntimeClass() const {
    return &kClass;
}

int FakePlayer::GetHouseBit() const {
    return HouseBitFromIndex(house);
}

void FakePlayer::AddGroup(CGroup* group) {
    Note("AddGroup");
    // A second entry for the same group would make the destructor delete it twice.
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
        groups.push_back(group);
}

void FakePlayer::RemoveGroup(CGroup* group) {
    Note("RemoveGroup");
    // `moving` holds const pointers, and Erase needs the element and the value to be of one type.
    // The group is not deleted here; whoever removes it takes over its ownership.
    Erase(moving, static_cast<const CGroup*>(group));
    Erase(groups, group);
}

bool FakePlayer::OwnsGroup(const CGroup* group) const {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool FakePlayer::IsMoving(const CGroup* group) const {
    return std::find(moving.begin(), moving.end(), group) != moving.end();
}

void FakePlayer::BuryCreature(QVCreature* creature) {
    Note("BuryCreature");
    // The creature is wrapped in a new dead group, which the graveyard owns until it is purged.
    if (creature) graveyard.push_back(new CDeadGroup(this, creature));
}

void FakePlayer::BuryGroup(CGroup* group) {
    Note("BuryGroup");
    if (!group) return;
    // The kernel's forgetting takes a group off every list; this fake keeps
    // it owned exactly once.
    Erase(groups, group);
    // Burying the same group again must not list it twice, or the purge would delete it twice.
    if (std::find(graveyard.begin(), graveyard.end(), group) == graveyard.end())
        graveyard.push_back(group);
}

void FakePlayer::AddFactorySquare(CSquare* square) {
    Note("AddFactorySquare");
    factorySquares.push_back(square);
}

void FakePlayer::RemoveFactorySquare(CSquare* square) {
    Note("RemoveFactorySquare");
    Erase(factorySquares, square);
}

CSpellNode* FakePlayer::GetSpellList() const {
    return spellList;
}

void FakePlayer::AttachSpell(CSpell* spell) {
    if (spell && !(spellList && spellList->FindNode(spell))) CSpellNode::Append(spellList, spell);
}

bool FakePlayer::ExpireSpell(CSpell* spell) {
    CSpellNode* node = spellList ? spellList->FindNode(spell) : nullptr;
    // A node already marked dead gives false, so a second call does not undo the spell again.
    if (!node || node->IsDead()) return false;
    // Marked before Undo, so a nested call for this spell during the undo finds it dead and stops.
    // The node stays in the list until RemoveSpellNode.
    node->SetDead(true);
    spell->Undo();
    return true;
}

bool FakePlayer::RemoveSpellNode(CSpell* spell) {
    return spellList && CSpellNode::Remove(spellList, spell);
}

bool FakePlayer::AddTrainee(QVCreature* creature) {
    Note("AddTrainee");
    if (!creature || std::find(trainees.begin(), trainees.end(), creature) != trainees.end())
        return false;
    trainees.push_back(creature);
    return true;
}

bool FakePlayer::RemoveTrainee(QVCreature* creature) {
    Note("RemoveTrainee");
    return Erase(trainees, creature);
}

bool FakePlayer::SetMove(CGroup* group) {
    Note("SetMove");
    // Erasing first means a group given a new order moves to the end instead of appearing twice,
    // and one that is refused below loses its old entry.
    Erase(moves, group);
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    bool stays = !move || move->Stays();
    // A group with no move, or one that stays, is listed just when it is a bot.
    if (!group || (stays && !group->IsBot())) return false;
    moves.push_back(group);
    return true;
}

void FakePlayer::SetMoves(GroupNodeList&& list) {
    Note("SetMoves");
    moves.clear();
    // Copies the groups in list order and skips nodes without one. The reset below then frees the
    // nodes and leaves the caller's pointer empty.
    for (QVNode<CGroup>* n = list.get(); n; n = n->Next())
        if (n->Value()) moves.push_back(n->Value());
    list.reset();
}

void FakePlayer::AddMana(int sphere, int amount) {
    Note("AddMana");
    mana[sphere] += amount;
}

void FakePlayer::RemoveMove(CGroup* group) {
    Note("RemoveMove");
    Erase(moves, group);
}

std::unique_ptr<CGroup> FakePlayer::Release(CGroup* group) {
    // Just a group found in `groups` can be released; otherwise the result is null and ownership
    // does not change.
    if (!Erase(groups, group)) return nullptr;
    return std::unique_ptr<CGroup>(group);
}

void FakePlayer::PurgeGraveyard() {
    for (CGroup* g : graveyard) delete g;
    // Cleared so that a later purge, such as the destructor's after ReleaseBoardGame, does not
    // delete the same groups again.
    graveyard.clear();
}

} // namespace qvtest
