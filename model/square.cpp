/*
 * Runs one cell of the board: the groups on it, its terrain and other spells, its structure, its
 * arrows and marks, its picture strip and its saved record. A spell is judged by IsCastable and
 * put on by Attach, which replaces the old terrain when a new one comes. Changes of structure
 * revalidate the spells on the square, because those may depend on what stands there. Visible
 * changes end in Redraw, which goes to the board screen and steps the picture strip when the art
 * layer is asked for. The dead square overrides casting and drawing to do nothing and passes
 * events to the world.
 */
#include "model/square.h"

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/move_refusal.h"
#include "model/random_terrain.h"
#include "model/recruit_factory.h"
#include "model/rule_constants.h"
#include "model/rules_groups.h"
#include "model/rules_moves.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_node.h"

namespace {

// The runtime class tables need a function pointer, and the address of a constructor cannot be
// taken.
XQ::CObject* MakeSquare() {
    return new CSquare;
}
XQ::CObject* MakeDeadSquare() {
    return new CDeadSquare;
}
const XQ::CRuntimeClass kSquareClass = {"CSquare", 1, &MakeSquare};
const XQ::CRuntimeClass kDeadSquareClass = {"CDeadSquare", 1, &MakeDeadSquare};

// The arrow flag of a planned move toward a direction. The square the move
// leaves holds it, so clearing its arrows (a new plan, the group leaving)
// finds it; arrows toward the front are drawn by the square in front.
int ArrowFlagOf(int direction) {
    // One bit per direction: direction 1 is 0x10, direction 5 is 0x100 and direction 12 is 0x8000.
    // A direction outside 1 to 12 gives no flag.
    return direction >= 1 && direction <= 12 ? 0x10 << (direction - 1) : 0;
}

// The neighbour an arrow of the flag reaches into, which is redrawn with the
// square: directions 1 to 4 and the two-step moves along them.
int ArrowReachDirection(int flag) {
    // Each entry pairs a direction with the one four higher: 0x110 is directions 1 and 5.
    // Directions 9 to 12 are in no entry and answer 0, so no neighbour is redrawn for them.
    static const int groups[4] = {0x110, 0x220, 0x440, 0x880};
    for (int i = 0; i < 4; ++i)
        if (flag & groups[i]) return i + 1;
    return 0;
}

// Throws, so the code after a failed check in Serialize can rely on the value it tested.
void RefuseRecord(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "square record: " + what);
}

} // namespace

int TerrainArtImageId(int artIndex) {
    // Index 0 and anything above 10 answer 0, which StartTerrainArt takes as no picture to play.
    static const int ids[11] = {0, 98, 103, 100, 99, 104, 102, 101, 106, 105, 107};
    return artIndex >= 1 && artIndex <= 10 ? ids[artIndex] : 0;
}

bool IsEnchantment(const CSpell* spell) {
    return spell && spell->GetEnchantFlag() &&
           (spell->GetSpellType() == CSpell::kAlteration ||
            spell->GetSpellType() == CSpell::kConjuration);
}

// The weight chooses between ending and asking. At 0 or more, each enchantment is ended and adds
// the weight, so three of them at weight 1 answer 3. Below 0 nothing is ended, and the first match
// answers the weight's positive value: -1 answers 1.
int ExpireSpellsOnTarget(CSpellTarget* target, CSpell* except, int weight) {
    if (!target) return 0;
    SpriteDrawBatch batch;
    int sum = 0;
    for (const SpellRef& ref : AttachedSpells(target)) {
        CSpell* spell = ref.get();
        if (spell == except || !IsEnchantment(spell)) continue;
        // Ending an earlier spell of the list may have ended or detached this one, so both are
        // asked again at its turn.
        if (spell->HasEnded() || !target->FindAttachedSpell(spell)) continue;
        if (weight < 0) return sum - weight;
        spell->ExpireNow();
        sum += weight;
    }
    return sum;
}

// --- CSquare

CSquare::CSquare()
    : m_terrainChoice(std::make_unique<CRandomTerrain>()),
      m_art(std::make_unique<TerrainArtStrip>()) {
    // Room for the group that steps on, made with the board rather than
    // during a turn's moves.
    m_groups.reserve(1);
}

CSquare::~CSquare() {
    // The screen keeps the square of a running art timer: it must not
    // outlive the square (a board cleared for the next map).
    if (m_art && m_art->timerId != -1) BoardScreen().KillSquareTimer(this, m_art->timerId);
    m_art.reset();
    // The list holds plain pointers; clearing it deletes no group.
    m_groups.clear();
    m_structure.reset();
    m_terrainChoice.reset();
}

const XQ::CRuntimeClass* CSquare::RuntimeClass() {
    return &kSquareClass;
}
const XQ::CRuntimeClass* CSquare::GetRuntimeClass() const {
    return &kSquareClass;
}

CSquareArray* CSquare::Board() const {
    // A square that was not given a board of its own uses the current one.
    return m_board ? m_board : CurrentBoard();
}

CPoint CSquare::GetViewPosition() const {
    return ViewPoint(m_position, LocalIsFirst());
}

int CSquare::DistanceSquaredTo(const CSquare* other) const {
    // A missing square counts as distance 0, the same answer as for the square itself.
    if (!other) return 0;
    CSize d = other->m_position - m_position;
    return d.cx * d.cx + d.cy * d.cy;
}

int CSquare::DistanceTo(const CSquare* other) const {
    // The ceiling of the square root, in integers.
    int d2 = DistanceSquaredTo(other);
    // Counts up to the first r whose square reaches d2: 2 gives 2, 25 gives 5 and 0 gives 0.
    int r = 0;
    while (r * r < d2) ++r;
    return r;
}

CSquare* CSquare::Neighbour(int direction) const {
    return NeighbourInDirection(this, direction, Board());
}

// --- Groups

bool CSquare::HasGroup(const CGroup* group) const {
    // Null asks whether any group is here at all.
    if (!group) return !m_groups.empty();
    for (CGroup* g : m_groups)
        if (g == group) return true;
    return false;
}

void CSquare::SetGroup(CGroup* group) {
    if (!group) return;
    // Added beside a group already here, not in its place: two groups can share the square until
    // ResolveArrivals settles them. The group is not taken off its former square.
    m_groups.push_back(group);
    group->SetSquare(this);
}

void CSquare::RemoveGroup(CGroup* group) {
    if (!group) return;
    // Done while the group is still listed, because clearing the marks looks up the square's group
    // to find its home square and its reach.
    if (GetGroup() == group) {
        ClearArrows();
        SetMarks(0);
        BoardScreen().ReleaseGroup(group);
    }
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (*it == group) {
            m_groups.erase(it);
            break;
        }
}

// Settles the two leading groups and answers how: 0 no group, 1 one group alone, 2 merged, 3 the
// second leapt away, 4 it left the game, 6 it was sent back, 7 events took a group off the square
// during its own move, 8 events carried it on after its leap. 5 means that a merge, a leap or a
// departure left a number of groups other than one.
int CSquare::ResolveArrivals() {
    auto [first, second] = BestTwoGroups(m_groups);
    if (!first) return 0;
    // The first group's move is completed before the second is looked at, as its events may take
    // it off the square again.
    if (CGroupMove* move = first->PeekMove(); move && !move->Stays()) {
        first->MoveWithEvents();
        if (!HasGroup(first)) return 7;
    }
    if (!second) return 1;
    // The second group's own move and its events come before the merge, while it is still a group
    // of its own.
    if (second->GetController() == first->GetController() && second->CanMerge(first)) {
        second->MoveWithEvents();
        if (!HasGroup(second)) return 7;
        second->MergeInto(first);
        return CountGroups() == 1 ? 2 : 5;
    }
    // A group whose move began on another square has somewhere to go back to; one that began here
    // does not.
    if (second->GetMove()->GetSource() != this) {
        second->Bounce();
        TellMoveRefused(second, ArrivalRefusal(second, first));
        return 6;
    }
    // The second group stood here before the first took the square: it
    // leaps to the nearest free square, or leaves the game (and may be
    // gone with its last creature).
    if (!Moonwalk(second)) return CountGroups() == 1 ? 4 : 5;
    // The events of the leap may carry it on from where it landed.
    CSquare* landing = second->GetSquare();
    second->MoveWithEvents();
    // HasGroup only compares pointers, so it can be asked even when the events have done away with
    // the group.
    if (!landing || !landing->HasGroup(second)) return 8;
    return CountGroups() == 1 ? 3 : 5;
}

// --- Terrain

int CSquare::GetTerrainKind() const {
    // A plain query of the attached spells, read in place (the summary and
    // the rules ask for every square).
    if (!HasAttachedNodes()) return 0;
    SpellListIterator it;
    for (it.Init(this, 0); !it.AtEnd(); it.Step(true, false))
        if (const CSpell* spell = it.Spell()) {
            int kind = spell->GetTerrainKind();
            // -1 is the answer of a spell that is no terrain. The first other value decides, which
            // is enough because Attach ends the current terrain before adding another.
            if (kind != -1) return kind;
        }
    return 0;
}

// --- Spell-target behaviour

bool CSquare::AddPending(CSpell* spell) {
    bool added = CSpellTarget::AddPending(spell);
    if (added) Redraw(0);
    return added;
}

bool CSquare::RemovePending(CSpell* spell) {
    // The pending list may hold the spell's last reference.
    SSpellHold hold(spell);
    bool removed = CSpellTarget::RemovePending(spell);
    if (removed && spell) {
        // The square redrawn is the spell's target, which need not be this one, so it has to be
        // read before the target is cleared.
        if (auto* square = dynamic_cast<CSquare*>(spell->GetTarget())) square->Redraw(0);
        spell->SetTarget(nullptr);
    }
    return removed;
}

bool CSquare::Attach(CSpell* spell, int castMode) {
    if (!spell || spell->GetTargetType() != CSpell::kTerrain)
        return CSpellTarget::Attach(spell, castMode);
    // A square never carries two terrains: the current one ends first.
    SpellRef old;
    // Taken before anything ends: the copied references keep the spells alive and the walks steady
    // while the old terrain expires.
    const std::vector<SpellRef> attached = AttachedSpells(this);
    for (const SpellRef& ref : attached)
        if (ref->GetTargetType() == CSpell::kTerrain && !ref->HasEnded()) {
            old = ref;
            break;
        }
    if (!old) return CSpellTarget::Attach(spell, castMode);
    // The square's other spells are judged on the new terrain, not on the
    // bare ground between the two (a spell that paves its own square would
    // otherwise end by its own paving).
    {
        std::vector<std::unique_ptr<SRevalidationSpare>> spared;
        for (const SpellRef& ref : attached)
            if (ref != old) spared.push_back(std::make_unique<SRevalidationSpare>(this, ref.get()));
        old->ExpireNow();
    }
    const bool done = CSpellTarget::Attach(spell, castMode);
    // Needed even when the attach failed, since the spells spared above have not yet been judged
    // on the ground that is now there.
    Revalidate(nullptr);
    return done;
}

void CSquare::NoteCast(CSpell* spell, bool succeeded) {
    Redraw(0);
    // The structure bar is refreshed only for a terrain that took hold; the redraw happens for a
    // failed cast too.
    if (spell && succeeded && spell->GetTargetType() == CSpell::kTerrain)
        BoardScreen().RefreshStructureBar(this);
}

int CSquare::Revalidate(CSpell* spare) {
    int ended = CSpellTarget::Revalidate(spare);
    Redraw(0);
    return ended;
}

bool CSquare::IsTargetable(CSpell* spell, int castMode) {
    if (!spell) return false;
    // Bit 2 admits structures and bit 4 admits groups: a mode of 5 works under a group but not on
    // a structure.
    bool structuresAllowed = castMode & 2;
    bool groupsAllowed = castMode & 4;
    switch (spell->GetTargetType()) {
    case CSpell::kSquare:
    case CSpell::kTerrain:
        if (HasGroup() && !groupsAllowed) return false;
        if (HasStructure() && !structuresAllowed) return false;
        break;
    case CSpell::kStructure:
        if (!HasStructure()) return false;
        break;
    default:
        return false;
    }
    // A Quorvel part also needs bit 2, even for a spell that targets structures and even where the
    // part has no structure of its own.
    return !IsQuorvelPart() || structuresAllowed;
}

bool CSquare::IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) {
    if (!spell) return false;
    // Set before the tests and left in place when one refuses, so after a false answer the spell
    // still points at this square.
    spell->SetTarget(this);
    spell->SetGroup(nullptr);
    const char* refusal = nullptr;
    // The first test that fails gives the reason. A recast during loading skips the requirement
    // check, where an answer of 4 or less refuses.
    if (!IsPlaced())
        refusal = "  CSq::IC() 0: Not a square!";
    else if (!IsTargetable(spell, castMode))
        refusal = "  CSq::IC() 1: IsTargetable() failed!";
    else if (!CSpellTarget::IsCastable(spell, castMode, verdict))
        refusal = "  CSq::IC() 2: CST failed!";
    else if (!IsLoadRecast(castMode) && spell->CheckRequirementsOn(this) <= 4)
        refusal = "  CSq::IC() 3: OCSR(sq) failed!";
    if (!refusal) return true;
    // Logged only when the caller passed no verdict.
    if (!verdict) LogLine(5, refusal);
    return false;
}

std::ostream& CSquare::Describe(std::ostream& out) const {
    out << "Square ";
    WriteBoardPosition(out, m_position);
    return out;
}

CSpellTarget* CSquare::GetOuterTarget() const {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetWorld() : nullptr;
}

// --- Structures

void CSquare::SetStructure(std::unique_ptr<CRecruitFactory> structure) {
    if (!structure) return;
    SpriteDrawBatch batch;
    structure->SetSquare(this);
    m_structureKind = structure->GetKind();
    // A structure still here is destroyed by this assignment without going through
    // RemoveStructure, so callers make sure that the square has none.
    m_structure = std::move(structure);
    // The enchantments end before terrain kind 0 is laid for the neutral player, so the structure
    // starts on plain ground.
    ExpireSpellsOnTarget(this, nullptr, 1);
    IFWKernel* kernel = GetKernel();
    AddTerrainToSquare(this, 0, kernel ? kernel->GetNeutralPlayer() : nullptr, true, true);
    Redraw(0);
}

void CSquare::TakeStructure(std::unique_ptr<CRecruitFactory> structure) {
    if (!structure) return;
    // Ownership moves away in the next line; this pointer is what the rest of the function works
    // with.
    CRecruitFactory* taken = structure.get();
    SetStructure(std::move(structure));
    taken->SetSquare(this);
    if (!taken->GetOwner()) {
        IFWKernel* kernel = GetKernel();
        // The change of owner files the square with the new owner.
        taken->ChangeOwner(kernel ? kernel->GetNeutralPlayer() : nullptr, true);
    } else {
        // No change of owner takes place on this path, so the square is filed with the owner
        // directly.
        taken->GetOwner()->AddFactorySquare(this);
    }
    // Comes last, so that the spells are judged with the structure and its owner settled.
    RevalidateSpells(this, nullptr);
}

void CSquare::FoundColony(int playerIndex, CSpell* source) {
    PlaceColonyTown(this, playerIndex, source);
}

void CSquare::MarkKeepParts(CPlayer* player) {
    // A pending Quorvel becomes a full one here; a square of any other kind is left alone.
    if (m_structureKind == kQuorvelPending) m_structureKind = kQuorvel;
    if (m_structureKind != kQuorvel) return;
    // The square itself is part 0 and the neighbours take their direction as part number, 1 to 4.
    m_keepPart = 0;
    for (int direction : {1, 3, 2, 4})
        if (CSquare* s = Neighbour(direction)) s->m_keepPart = direction;
    IFWKernel* kernel = GetKernel();
    if (kernel && !kernel->IsLocalPlayer(player)) BoardScreen().SetOpponentQuorvel(m_position);
}

std::unique_ptr<CRecruitFactory> CSquare::RemoveStructure(bool destroy) {
    // A Quorvel is never removed. Null is also the answer after a successful destroy, so it does
    // not tell the two apart.
    if (!HasStructure() || m_structureKind == kQuorvel) return nullptr;
    // The bar is closed while the structure still exists and the square still holds it.
    BoardScreen().CloseStructureBar(m_structure.get());
    std::unique_ptr<CRecruitFactory> structure = std::move(m_structure);
    if (destroy) {
        // Giving up the owner has to come before the deletion, since the structure itself carries
        // out the change.
        structure->ChangeOwner(nullptr, true);
        structure.reset();
    } else if (CPlayer* owner = structure->GetOwner()) {
        owner->RemoveFactorySquare(this);
    }
    // The kind is reset before the spells are revalidated, so they are judged on a square without
    // a structure.
    m_structureKind = kNoStructure;
    RevalidateSpells(this, nullptr);
    Redraw(0);
    return structure;
}

std::unique_ptr<CRecruitFactory> CSquare::LiftStructure() {
    return RemoveStructure(false);
}

// Taken by reference so that a refusal leaves the structure with the caller; on success the
// caller's pointer is emptied.
bool CSquare::PutStructure(std::unique_ptr<CRecruitFactory>& structure) {
    if (!structure || HasStructure() || !IsPlaced()) return false;
    TakeStructure(std::move(structure));
    return true;
}

// --- Display state

void CSquare::Redraw(int flags) {
    if (!IsPlaced()) return;
    // Each redraw that asks for the art layer moves the strip on by one frame, and this is how a
    // timer tick advances it.
    if (flags & kArtLayer) AdvanceArt();
    BoardScreen().RedrawSquare(this, flags);
}

void CSquare::RedrawAround() {
    SpriteDrawBatch batch;
    Redraw(1);
    if (CSquareArray* board = Board()) board->RedrawAtOffsets(m_position, SliceAround());
}

void CSquare::RedrawBehind() {
    if (CSquareArray* board = Board()) board->RedrawAtOffsets(m_position, SliceBehind());
}

void CSquare::RedrawNeighbours() {
    if (CSquareArray* board = Board()) board->RedrawAtOffsets(m_position, SliceOrthogonal());
}

CSquare* CSquare::SetArrow(CSquare* neighbour) {
    // The old arrow goes before the neighbour is checked, so a null or unreachable neighbour
    // simply leaves the square without one.
    ClearArrows();
    if (!neighbour || !neighbour->IsPlaced() || !IsPlaced()) return nullptr;
    for (int direction : {2, 1, 6, 5, 4, 3, 8, 7, 9, 12, 10, 11}) {
        if (Neighbour(direction) != neighbour) continue;
        int flag = ArrowFlagOf(direction);
        m_arrowFlags |= flag;
        Redraw(0);
        if (int reach = ArrowReachDirection(flag))
            if (CSquare* over = Neighbour(reach)) over->Redraw(0);
        return this;
    }
    return nullptr;
}

CSquare* CSquare::ClearArrows() {
    static const int groups[5] = {0x110, 0x220, 0x440, 0x880, 0xF000};
    // Stops at the first group with a flag set, because SetArrow sets a single flag at a time.
    // Flag 0x400 is found in the third group and redraws the neighbour in direction 3; the last
    // group, directions 9 to 12, redraws this square alone.
    for (int i = 0; i < 5; ++i) {
        if (!(m_arrowFlags & groups[i])) continue;
        CSquare* neighbour = i < 4 ? Neighbour(i + 1) : this;
        if (!neighbour) return nullptr;
        m_arrowFlags &= ~groups[i];
        Redraw(0);
        if (neighbour != this) neighbour->Redraw(0);
        return neighbour;
    }
    return nullptr;
}

void CSquare::SetMarks(int value) {
    SpriteDrawBatch batch;
    ShowOutline(value == 1);
    if (value != 1) ClearReachMarks();
    // Written last, as the outline above writes the mark flags of squares around the group's home
    // and could otherwise overwrite this value.
    m_markFlags = value;
}

void CSquare::ShowOutline(bool on) {
    CGroup* group = GetGroup();
    // The outline is drawn around the group's home square, which need not be the square it stands
    // on.
    CSquare* home = group ? group->GetHomeSquare() : nullptr;
    if (!home) return;
    SpriteDrawBatch batch;
    int layer = 2;
    if (IFWKernel* kernel = GetKernel()) {
        int index = kernel->GetPlayerIndex(group->GetController());
        // A controller without a player index gets layer 2.
        layer = index == -1 ? 2 : index;
    }
    // Only bot groups are outlined; for another group the loop writes 0 even when `on` is true.
    bool shown = on && group->IsBot();
    auto slice = SliceEight();
    for (std::size_t i = 0; i < slice.size(); ++i) {
        CSquare* s = Board() ? Board()->SquareAtIfOwned(home->m_position + slice[i]) : nullptr;
        if (!s) continue;
        s->m_markFlags = shown ? ShiftToLayer(EdgeBits(static_cast<int>(i)), layer) : 0;
        s->Redraw(0);
    }
}

void CSquare::ShowReach(bool on) {
    CGroup* group = GetGroup();
    CSquareArray* board = Board();
    if (!group || !board) return;
    SpriteDrawBatch batch;
    auto slice = group->GetNeighbourhoodKind() == 2 ? SliceTwelve() : SliceOrthogonal();
    for (CSquare* s : NeighbourSquares(this, slice, board)) {
        // With `on` false the group is not asked and every mark in its neighbourhood is taken off.
        s->SetReachMark(on && group->CanMoveInto(this, s));
        s->Redraw(0);
    }
}

void CSquare::SetReachMark(bool on) {
    // The board counts the marks, so only real changes may reach it; a repeated value would put
    // the count out of step and mislead HasReachMarks.
    if (on == m_reachMark) return;
    m_reachMark = on;
    if (m_board) m_board->CountReachMark(on);
}

void CSquare::ClearReachMarks() {
    CSquareArray* board = Board();
    if (!GetGroup() || !board || !IsPlaced() || !board->HasReachMarks()) return;
    // The widest neighbourhood a group can show its reach on, looked up in
    // place: every change of marks comes here.
    for (CSize offset : SliceTwelve()) {
        CSquare* s = board->SquareAtIfOwned(GetPosition() + offset);
        if (!s || !s->m_reachMark) continue;
        s->SetReachMark(false);
        s->Redraw(0);
    }
}

bool CSquare::IsCluttered(bool withSpells) const {
    if (IsQuorvelPart() || m_structureKind == kTown || m_arrowFlags) return true;
    if (withSpells && GetPendingList()) return true;
    // Looks for arrows that neighbours hold but that reach into this square: directions 3 and 7
    // from the west, and 4 and 8 from the north in the next test.
    if (CSquare* west = Neighbour(2); west && (west->m_arrowFlags & (0x40 | 0x400))) return true;
    if (CSquare* north = Neighbour(1); north && (north->m_arrowFlags & (0x80 | 0x800))) return true;
    // By the terrain helper table these kinds are Forest, Mountain, Volcano, Swamp and Lava.
    switch (GetTerrainKind()) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 11:
        return true;
    default:
        break;
    }
    for (const SpellRef& ref : AttachedSpells(this)) {
        std::string name;
        if (ref->GetOverlayArt(name)) return true;
    }
    return false;
}

// --- Terrain picture strip

void CSquare::StartTerrainArt(int artIndex, int period, bool artParameter, bool running, int hold) {
    if (artIndex == 0) return;
    IBoardScreen& screen = BoardScreen();
    int imageId = TerrainArtImageId(artIndex);
    int frames = imageId ? screen.ArtFrameCount(imageId) : 0;
    // An unknown picture or one without frames leaves the strip as it was, since nothing has been
    // written yet.
    if (frames <= 0) return;
    m_artParameter = artParameter;
    m_artRunning = running;
    m_artHold = hold;
    m_artState = running ? kArtRunning : kArtFinished;
    m_art->imageId = imageId;
    m_art->frameCount = frames;
    if ((screen.DisplayFlags() & IBoardScreen::kAnimations) && period != -1) {
        // One before the first frame, so that the first tick shows frame 0.
        m_art->frame = -1;
        m_art->timerId = screen.StartSquareTimer(this, period);
    } else {
        // Without animation the strip goes straight to its last frame, and the redraw then runs
        // AdvanceArt past the end, which settles a running strip without a timer.
        m_art->frame = frames - 1;
        Redraw(kArtLayer);
    }
}

void CSquare::AdvanceArt() {
    TerrainArtStrip& art = *m_art;
    // A strip of four frames goes from -1 to 3 in four calls, and the fifth call ends it below.
    if (art.frame < art.frameCount - 1) {
        ++art.frame;
        return;
    }
    if (!m_artRunning) return;
    // With a hold the strip is marked finished and its timer left alone; later ticks return at the
    // test above. Without one the timer is stopped and the squares around are redrawn.
    if (m_artHold) {
        m_artRunning = false;
        m_artHold = 0;
        m_artState = kArtFinished;
    } else {
        StopArtTimer(kArtLayer);
        m_artState = kArtStopped;
    }
}

void CSquare::DrawArtLayer(CDIB*, int layer, bool advance) {
    // The board view draws the strip's current frame; the model keeps it.
    if (layer == kArtLayer && advance) AdvanceArt();
}

void CSquare::StopArtTimer(int layer) {
    if (layer != kArtLayer) return;
    // -1 means no timer, so a second call kills nothing but still redraws.
    if (m_art->timerId != -1) {
        BoardScreen().KillSquareTimer(this, m_art->timerId);
        m_art->timerId = -1;
    }
    RedrawAround();
}

bool CSquare::OwnsArtTimer(int timerId) const {
    return timerId == m_art->timerId;
}

void CSquare::OnArtTimerTick(int timerId) {
    // An idle strip also has the id -1, which OwnsArtTimer would take for a match.
    if (timerId != -1 && OwnsArtTimer(timerId)) Redraw(kArtLayer);
}

int CSquare::WaitForArt() {
    IBoardScreen& screen = BoardScreen();
    const int all =
        IBoardScreen::kAnimations | IBoardScreen::kDisplay2 | IBoardScreen::kImmediateRepaint;
    // All three display bits are required; if one is missing the answer is 0 at once, with no
    // waiting.
    if ((screen.DisplayFlags() & all) != all) return 0;
    // A screen whose timers never tick must not hold the game for ever: a
    // strip runs a few seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Timer ticks handled inside PumpMessages are what change the state. The number of pumps is
    // limited as well as the time, and after giving up the answer is the unfinished state.
    for (int pumps = 0; m_artState != kArtFinished && m_artState != kArtStopped; ++pumps) {
        if (pumps == 100000 || std::chrono::steady_clock::now() > deadline) {
            LogLine(2, "CSq::WfA(): the terrain picture did not finish");
            break;
        }
        screen.PumpMessages();
    }
    return m_artState;
}

// --- Record

// Position, the group standing here, the structure kind and object, the
// picture strip's running flag, parameter and state. Schema 2 adds the
// Quorvel part, which the structure alone does not restore.
void CSquare::Serialize(XQ::CArchive& ar) {
    int schema = ar.GetObjectSchema();
    // Writing always uses schema 2, and so does reading when no schema is known.
    if (ar.IsStoring() || schema < 0) schema = 2;
    if (ar.IsStoring()) {
        ar.WriteInt(m_position.x);
        ar.WriteInt(m_position.y);
        CGroup* group = GetGroup();
        ar.WriteByte(group ? 1 : 0);
        if (group) {
            // The group is written in place instead of through WriteObject, so its schema is set
            // by hand.
            ar.SetObjectSchema(CGroup::kSchema);
            group->Serialize(ar);
        }
        // The record's kind is 1 for a town and 2 as such; the reader maps it
        // back (a structure's own kind then wins).
        ar.WriteInt(m_structureKind == 4 ? 1 : m_structureKind == 2 ? 2 : 0);
        ar.WriteObject(m_structure.get());
        ar.WriteFlag(m_artRunning);
        ar.WriteFlag(m_artParameter);
        ar.WriteInt(m_artState);
        ar.WriteInt(m_keepPart);
        return;
    }
    CPoint position;
    position.x = ar.ReadInt();
    position.y = ar.ReadInt();
    // The position only confirms that the record belongs to this cell; it is never taken over.
    if (position != m_position) RefuseRecord("position does not match its cell");
    std::uint8_t hasGroup = ar.ReadByte();
    if (hasGroup > 1) RefuseRecord("bad group flag");
    if (hasGroup) {
        std::unique_ptr<CGroup> group = CGroup::Construct();
        ar.SetObjectSchema(schema);
        group->Serialize(ar);
        CPlayer* controller = group->GetController();
        // Until the release below the local pointer owns the group, so refusing here destroys it.
        // Afterwards the controller owns it and the square keeps a plain pointer.
        if (!controller) RefuseRecord("group without a player");
        SetGroup(group.get());
        controller->AddGroup(group.release());
    }
    int kind = ar.ReadInt();
    m_structureKind = kind == 1 ? 4 : kind == 2 ? 2 : 0;
    // The reader is given the structure classes, and the cast in the next line rests on that.
    std::unique_ptr<XQ::CObject> object = ar.ReadObject(StructureClasses());
    m_structure.reset(static_cast<CRecruitFactory*>(object.release()));
    if (m_structure) {
        // The structure's record names its square, whose owner files it
        // there: a record of another square would file the wrong one.
        if (m_structure->GetSquare() != this) RefuseRecord("structure of another square");
        m_structure->SetSquare(this);
        if (m_structure->GetKind() != m_structureKind) m_structureKind = m_structure->GetKind();
    }
    m_artRunning = ar.ReadFlag();
    m_artParameter = ar.ReadFlag();
    int state = ar.ReadInt();
    // The range test relies on kArtStopped being the lowest state and kArtFinished the highest.
    if (state < kArtStopped || state > kArtFinished) RefuseRecord("bad picture state");
    m_artState = state;
    // An older record ends before this value, and the part then keeps what the square already had.
    if (schema >= 2) {
        int part = ar.ReadInt();
        if (part < -1 || part > 4) RefuseRecord("bad Quorvel part");
        m_keepPart = part;
    }
}

// --- CDeadSquare

CDeadSquare::CDeadSquare() = default;
CDeadSquare::~CDeadSquare() = default;

const XQ::CRuntimeClass* CDeadSquare::RuntimeClass() {
    return &kDeadSquareClass;
}
const XQ::CRuntimeClass* CDeadSquare::GetRuntimeClass() const {
    return &kDeadSquareClass;
}

bool CDeadSquare::IsCastable(CSpell*, int, SpellVerdict*) {
    return false;
}

// Events go straight to the world; without one the answer is 5.
int CDeadSquare::Publish(SEvent& event) {
    CSpellTarget* world = GetOuterTarget();
    return world ? world->Publish(event) : 5;
}

// Left empty, so calls meant for a real square never reach the board screen or a timer.
void CDeadSquare::Redraw(int) {}
void CDeadSquare::StartTerrainArt(int, int, bool, bool, int) {}
bool CDeadSquare::OwnsArtTimer(int) const {
    return false;
}
void CDeadSquare::OnArtTimerTick(int) {}
void CDeadSquare::StopArtTimer(int) {}
void CDeadSquare::DrawArtLayer(CDIB*, int, bool) {}

CDeadSquare* GetDeadSquare() {
    // The dead square is kept in the current game's context. Without a game the answer is null,
    // which callers have to expect.
    CGameContext* game = GameFor("GetDeadSquare");
    return game ? &game->Slot<CDeadSquare>() : nullptr;
}
