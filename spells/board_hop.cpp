/*
 * Takes groups off the board and puts them back, either at once on another square or after a spell
 * has held them away. HopOff and HopOn are the two halves: HopAcross runs them back to back, while
 * SendOffBoard splits one creature into a group of its own and hands it to a hop helper with a
 * turn count and a return square. The Put and Take functions carry squares, held groups and held
 * structures through a spell's layer state and must read in the order they wrote. Groups read
 * during a restore are also listed, so their creatures can be found by instance index until the
 * list is cleared.
 */
#include "spells/board_hop.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/event_codes.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

template class TBoardHop<SGroupAlways, TFinite2<1, ESpell<CSpell, 4, 16>>>;
template class TFiniteBoardHop<1, SGroupAlways, ESpell<CSpell, 4, 16>>;

namespace BoardHop {

namespace {

std::vector<std::pair<int, ReturnChooser>>& ReturnChoosers() {
    // A static inside the function is made at the first call, so choosers may be entered while
    // other files' statics are still being made.
    static std::vector<std::pair<int, ReturnChooser>> choosers;
    return choosers;
}

} // namespace

void EnterReturnChooser(int id, ReturnChooser chooser) {
    // Id 0 is kept free because ReturnChooserId answers 0 for no chooser; entering a known id
    // again replaces its chooser.
    if (id <= 0 || !chooser) return;
    for (auto& entry : ReturnChoosers())
        if (entry.first == id) {
            entry.second = chooser;
            return;
        }
    ReturnChoosers().emplace_back(id, chooser);
}

ReturnChooser ReturnChooserOf(int id) {
    for (const auto& entry : ReturnChoosers())
        if (entry.first == id) return entry.second;
    return nullptr;
}

int ReturnChooserId(ReturnChooser chooser) {
    if (!chooser) return 0;
    // A chooser entered under two ids answers with the one entered first.
    for (const auto& entry : ReturnChoosers())
        if (entry.second == chooser) return entry.first;
    return 0;
}

namespace {

// The held groups brought back by the hops of the saved game being loaded.
std::vector<CGroup*>& RestoredHeld() {
    // The pointers are borrowed: TakeGroup's caller owns the groups, so the list must be cleared
    // before a lookup could meet a deleted one.
    static std::vector<CGroup*> groups;
    return groups;
}

std::string NameOf(const CGroup* group) {
    return group ? CreatureDisplayName(group->GetFirstCreature()) : std::string();
}

// A creature's own group on the square it stands on: the creature leaves
// its group for a new one of its controller there.
CGroup* SplitOff(QVCreature* creature) {
    CGroup* group = creature->GetGroup();
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!group || !square) return nullptr;
    // A creature already alone needs no split, and its group is used as it is.
    if (group->Walk().size() == 1 && group->GetFirstCreature() == creature) return group;
    // Read before the creature leaves its old group, since the new group is made for this same
    // controller.
    CPlayer* controller = creature->GetController();
    CGroup* own = CGroup::ConstructForPlayer(controller, square);
    square->SetGroup(own);
    group->RemoveCreature(creature);
    own->AddCreature(creature, -1);
    own->SyncController(controller);
    // Comes after the creature has moved over, when it is settled whether the old group still has
    // members.
    RetireGroupIfEmpty(group);
    return own;
}

} // namespace

CSquare* SquareAt(CPoint position) {
    // Valid coordinates run from 0 to 11. The -1, -1 that PutSquare writes for no square is
    // refused here and so reads back as null.
    if (position.x < 0 || position.y < 0 || position.x >= 12 || position.y >= 12) return nullptr;
    CSquareArray* board = CurrentBoard();
    return board ? board->SquareAt(position) : nullptr;
}

void PutSquare(CLayerState& state, const CSquare* square) {
    CPoint at = square ? square->GetPosition() : CPoint{-1, -1};
    state.Put(at.x);
    state.Put(at.y);
}

CSquare* TakeSquare(CLayerState& state, CSquare* fallback) {
    int x = -1, y = -1;
    // The fallback serves a record that ends early; a stored "no square" gives null, not the
    // fallback.
    if (!state.Take(x) || !state.Take(y)) return fallback;
    return SquareAt({x, y});
}

namespace {

// An archive's bytes as their count and then four to a value, low byte
// first; a 0 instead when they would not fit the record (what is lost is
// logged under the name).
void PutBytes(CLayerState& state, const std::vector<std::uint8_t>& bytes, const char* what) {
    // Rounds up to whole values: 5 bytes need (5 + 3) / 4 = 2. The test below adds one more for
    // the count itself.
    const int words = static_cast<int>((bytes.size() + 3) / 4);
    if (state.Count() + 1 + words > CLayerState::kMaxValues) {
        Log(2) << "BoardHop: the held " << what << " is too large to save; it is lost" << std::endl;
        state.Put(0);
        return;
    }
    // The exact byte count is stored, not the number of values, so the reader can drop the
    // padding. Bytes 1, 2, 3, 4, 5 become 5, 0x04030201, 0x00000005.
    state.Put(static_cast<int>(bytes.size()));
    for (int w = 0; w < words; ++w) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            std::size_t at = static_cast<std::size_t>(w) * 4 + static_cast<std::size_t>(b);
            if (at < bytes.size()) word |= static_cast<std::uint32_t>(bytes[at]) << (8 * b);
        }
        state.Put(static_cast<int>(word));
    }
}

// The bytes PutBytes stored; false for none, a refused size or a record
// that ends early.
bool TakeBytes(CLayerState& state, std::vector<std::uint8_t>& bytes, const char* what) {
    int size = 0;
    // A size of 0 is what the Put functions write for nothing held or for a holding too large to
    // save.
    if (!state.Take(size) || size <= 0) return false;
    // Tested before the reserve, so a damaged count cannot ask for a huge buffer.
    if (size > 4 * CLayerState::kMaxValues) {
        Log(2) << "BoardHop: refused a held " << what << " of " << size << " bytes" << std::endl;
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size));
    while (static_cast<int>(bytes.size()) < size) {
        int value = 0;
        if (!state.Take(value)) {
            Log(2) << "BoardHop: a held " << what << "'s record ends early" << std::endl;
            return false;
        }
        auto word = static_cast<std::uint32_t>(value);
        // Stops at the stored size in the middle of a value, which leaves out the zero padding of
        // the last one.
        for (int b = 0; b < 4 && static_cast<int>(bytes.size()) < size; ++b)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return true;
}

} // namespace

void PutGroup(CLayerState& state, CGroup* group) {
    if (!group) {
        state.Put(0);
        return;
    }
    XQ::CArchive ar;
    // Serialize works in both directions: an archive made empty takes the group's bytes here, and
    // one made from bytes gives them back in TakeGroup.
    group->Serialize(ar);
    PutBytes(state, ar.Buffer(), "group");
}

// The caller owns the group returned. Null stands for nothing stored, a damaged record or a group
// without creatures.
CGroup* TakeGroup(CLayerState& state, CSquare* square) {
    std::vector<std::uint8_t> bytes;
    if (!TakeBytes(state, bytes, "group")) return nullptr;
    std::unique_ptr<CGroup> group = CGroup::Construct();
    try {
        XQ::CArchive ar(std::move(bytes));
        group->Serialize(ar);
    } catch (const std::exception& e) {
        Log(2) << "BoardHop: refused a damaged held group: " << e.what() << std::endl;
        return nullptr;
    }
    if (!group->GetFirstCreature()) return nullptr;
    // Only the group learns of the square; the square is not given the group, which stays off the
    // board.
    group->SetSquare(square);
    if (SpellGame::IsRestoring()) RestoredHeld().push_back(group.get());
    return group.release();
}

void PutHeldStructure(CLayerState& state, const CRecruitFactory* structure) {
    if (!structure) {
        state.Put(0);
        return;
    }
    XQ::CArchive ar;
    ar.WriteObject(structure);
    PutBytes(state, ar.Buffer(), "structure");
}

std::unique_ptr<CRecruitFactory> TakeHeldStructure(CLayerState& state) {
    std::vector<std::uint8_t> bytes;
    if (!TakeBytes(state, bytes, "structure")) return nullptr;
    std::unique_ptr<CRecruitFactory> structure;
    try {
        XQ::CArchive ar(std::move(bytes));
        // The cast relies on StructureClasses yielding nothing but kinds of CRecruitFactory.
        structure.reset(static_cast<CRecruitFactory*>(ar.ReadObject(StructureClasses()).release()));
    } catch (const std::exception& e) {
        Log(2) << "BoardHop: refused a damaged held structure: " << e.what() << std::endl;
        return nullptr;
    }
    if (!structure) return nullptr;
    // Reading files the structure with its owner as if it stood on its
    // square; a held one is off the board.
    CSquare* square = structure->GetSquare();
    if (CPlayer* owner = structure->GetOwner()) {
        CRecruitFactory* standing =
            square && square->HasStructure() ? square->GetFactory() : nullptr;
        // If another structure of the same owner stands on that square, the owner's entry for the
        // square must stay, because it serves that one too.
        if (!standing || standing->GetOwner() != owner) owner->RemoveFactorySquare(square);
        // Takes back the initiative that reading the structure added for its owner.
        owner->AddInitiativeDelta(-1);
    }
    return structure;
}

CGroup* HopOff(CGroup* group, int flags) {
    if (!group || !group->HasLivingCreature() || !group->GetSquare()) return nullptr;
    // Sent while the group still stands on its square, so whatever answers the event can still
    // find its place.
    group->SendCreatureEvent(ON_HOP_OFF_BOARD, nullptr);
    CSquare* square = group->GetSquare();
    square->RemoveGroup(group);
    square->Redraw(0);
    if (flags & 1)
        if (IFWKernel* kernel = GetKernel()) kernel->ForgetGroup(group);
    // The sprite is hidden, not deleted, so that HopOn can move it and show it again.
    BoardScreen().ShowGroupSprite(group, false);
    return group;
}

CGroup* HopOn(CGroup* group, CSquare* square, CSpell* effectSpell, int flags) {
    if (!group || !square) return nullptr;
    if (effectSpell) Layers::ShowEffectAt(effectSpell, square);
    // Counterpart of flag 1 in HopOff: a group the kernel was told to forget goes back on its
    // controller's list, unless it is there already. HopAcross passes 0 to both halves and leaves
    // the lists alone.
    if (flags & 1) {
        CPlayer* controller = group->GetController();
        if (controller && !controller->OwnsGroup(group)) controller->AddGroup(group);
        group->SyncController(controller);
    }
    square->SetGroup(group);
    group->CancelMove();
    // Moved before it is shown, so the sprite does not appear at the old square first.
    BoardScreen().MoveGroupSprite(group, square);
    BoardScreen().ShowGroupSprite(group, true);
    group->UpdateSprite(2);
    square->Redraw(0);
    // Sent last, when the group, its square and its sprite agree on the new place.
    group->SendCreatureEvent(ON_HOP_ON_BOARD, nullptr);
    return group;
}

CGroup* HopAcross(CGroup* group, CSquare* destination, int artNumber, int soundId) {
    // Nowhere to go: the group stays where it is rather than leave the board.
    if (!destination) return nullptr;
    // Kept for the log line, since the group has left this square by then. A null group passes
    // through here and is refused by HopOff.
    CSquare* from = group ? group->GetSquare() : nullptr;
    if (!HopOff(group, 0)) return nullptr;
    HopOn(group, destination, nullptr, 0);
    Log(5) << "HopAcross[" << Layers::CatalogueName(artNumber) << "]: " << NameOf(group) << " from "
           << DescribeTarget(from) << " to " << DescribeTarget(destination) << "." << std::endl;
    if (soundId != 0) BoardScreen().PlaySoundById(soundId);
    return group;
}

CGroup* HopGroupAcrossForSpell(CGroup* group, CSquare* destination, CSpell* spell, int soundId) {
    if (!spell) return nullptr;
    CGroup* moved = HopAcross(group, destination, spell->GetArtNumber(), soundId);
    // Shown after the hop has succeeded, so a refused move leaves no effect on the destination.
    if (moved) Layers::ShowEffectAt(spell, destination);
    return moved;
}

CGroup* HopInto(CGroup* group, CGroup* other, int artNumber) {
    if (!group || !other || group == other) return nullptr;
    if (!group->IsPlayerLike() || !other->IsPlayerLike() || !group->CanMerge(other)) return nullptr;
    // Logged before the merge, while the group still has its own creatures and square to name.
    Log(5) << "HopInto[" << Layers::CatalogueName(artNumber) << "]: " << NameOf(group) << " from "
           << DescribeTarget(group) << " to " << DescribeTarget(other) << "." << std::endl;
    group->MergeInto(other);
    return other;
}

CGroup* HopIntoForSpell(CGroup* group, CGroup* other, CSpell* spell) {
    if (!spell || !group || !other) return nullptr;
    CSquare* from = group->GetSquare();
    // Tested here as well as in HopInto, because the first effect is shown before HopInto gets to
    // refuse.
    if (!group->IsPlayerLike() || !other->IsPlayerLike() || !group->CanMerge(other)) return nullptr;
    Layers::ShowEffectAt(spell, from);
    CGroup* merged = HopInto(group, other, spell->GetArtNumber());
    if (merged) Layers::ShowEffectAt(spell, merged->GetSquare());
    return merged;
}

CSpell* SendOffBoard(QVCreature* creature, int turns, CSpell* parent, CSquare* returnSquare) {
    if (!creature || !parent || creature->IsRemoved()) return nullptr;
    // Taken now because the creature may die below, when the message still needs its name.
    std::string name = CreatureDisplayName(creature);
    CGroup* group = creature->GetGroup();
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square) return nullptr;
    CGroup* own = SplitOff(creature);
    if (!own || creature->IsRemoved()) return nullptr;
    // Passing null spares no spell. Losing these enchantments can kill the creature, hence the
    // second IsRemoved test.
    ExpireGroupSpells(creature, nullptr);
    if (creature->IsRemoved()) {
        // Shown under the parent spell's name.
        ShowPlayerMessageString(parent, name + " died while losing group spells!", 2, 20);
        return nullptr;
    }
    SpellRef helper(MakeHelperSpell(4257, parent->GetOwner()));
    auto* hop = dynamic_cast<HFiniteBoardHop*>(helper.get());
    if (!hop) return nullptr;
    // The group is handed over before the cast, so the hop already holds it when it takes effect.
    hop->HoldGroup(own);
    if (!CastSpellOnTargetObject(hop, square, parent, 0)) {
        // The group never left the board: the failed hop lets it be.
        hop->HoldGroup(nullptr);
        return nullptr;
    }
    // Turns and return square are set after the cast, so code run by the cast itself cannot count
    // on them. Without a return square the creature comes back to where it stood.
    hop->SetRemainingTurns(turns);
    hop->SetReturnSquare(returnSquare ? returnSquare : square);
    // The local reference ends here, so the caller receives a pointer it does not own.
    return hop;
}

void ParkGroup(CGroup* group) {
    if (!group) return;
    // A held group stands on no square: the one it remembers may already
    // be going with the board.
    group->SetSquare(nullptr);
    CPlayer* controller = group->GetController();
    IFWKernel* kernel = GetKernel();
    // The corner square merely gives the group somewhere to stand while its creatures are removed.
    // It also shows whether a board still exists, as SquareAt gives null without one.
    CSquare* square = SquareAt({0, 0});
    if (!square || !kernel || IsGameClosing()) {
        // The game is going: the group only goes back to its controller,
        // whose list then disposes of it.
        Log(5) << "ParkGroup: " << DescribeTarget(group) << " goes back to its controller"
               << std::endl;
        if (controller && !controller->OwnsGroup(group)) controller->AddGroup(group);
        return;
    }
    Log(5) << "ParkGroup: " << DescribeTarget(group) << " is still off the board; "
           << "its creatures leave the game" << std::endl;
    square->SetGroup(group);
    if (controller && !controller->OwnsGroup(group)) controller->AddGroup(group);
    BoardScreen().DeleteGroupSprite(group);
    // Comes last, once the group has a square and a place on its controller's list again.
    group->KickAll(nullptr, nullptr, 4, nullptr);
}

int ExpireGroupSpells(QVCreature* creature, CSpell* spare) {
    if (!creature) return 0;
    int count = 0;
    for (const SpellRef& ref : AttachedSpells(creature)) {
        CSpell* spell = ref.get();
        if (spell == spare || spell->HasEnded() || !IsEnchantment(spell)) continue;
        // 12 is 4 + 8, so a spell with either bit in its target type expires: types 4, 8 and 12
        // do, while 3 and 16 stay.
        if (!(spell->GetTargetType() & 12)) continue;
        spell->ExpireNow();
        ++count;
    }
    return count;
}

CSquare* TargetSquareOf(const CSpell* spell) {
    return spell ? dynamic_cast<CSquare*>(spell->GetTarget()) : nullptr;
}

CGroup* GroupOnTarget(const CSpell* spell) {
    CSquare* square = TargetSquareOf(spell);
    return square ? square->GetGroup() : nullptr;
}

bool CanReturn(const CGroup* held, const CSquare* square) {
    // With no group or no square there is nothing to block, so the answer is yes.
    if (!held || !square) return true;
    if (square->HasGroup()) return false;
    // An empty square with a structure takes back player groups only. The const_cast is there to
    // call IsPlayerGroup on a const group.
    return const_cast<CGroup*>(held)->IsPlayerGroup() || !square->HasStructure();
}

} // namespace BoardHop

namespace SpellBoard {

QVCreature* RestoredHeldCreature(int instance) {
    // Searches the creatures of every listed group; an index held by none of them gives null.
    for (CGroup* group : BoardHop::RestoredHeld())
        for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
            if (c->GetInstanceIndex() == instance) return c;
    return nullptr;
}

void ForgetRestoredHeld() {
    // Empties the list alone; the groups stay with the hops that hold them.
    BoardHop::RestoredHeld().clear();
}

} // namespace SpellBoard
