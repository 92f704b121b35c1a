/*
 * Owns the 144 cells of a 12 x 12 rectangle and answers every question about which square lies
 * where: by position, in the board walk, or next to another square. Cells off the octagon exist
 * too but hold no position, so the lookups come in two strengths, SquareAt for any cell and
 * SquareAtIfOwned for placed ones. The walk order is worked out once from the board's shape, and
 * saving, redrawing and structure visits all go through it. Free functions that get no board fall
 * back on the kernel's and answer empty or null when there is none.
 */
#include "model/square_array.h"

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "foundation/settings.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_shape.h"
#include "model/group.h"
#include "model/random_terrain.h"
#include "model/realm_terrain.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"

namespace {

XQ::CObject* MakeBoard() {
    return new CSquareArray;
}
const XQ::CRuntimeClass kClass = {"CSquareArray", CSquareArray::kSchema, &MakeBoard};

// Whole columns lie together: (3, 5) is cell 41, and one step in x is 12 cells. Nothing is checked
// here, and (0, 12) would give the index of (1, 0), so callers test the rectangle first.
std::size_t CellIndex(CPoint p) {
    return static_cast<std::size_t>(p.x * 12 + p.y);
}

// Lets a caller name a board or leave it to the kernel. The answer can still be null when no
// kernel or board exists, so callers test it again.
const CSquareArray* BoardOr(const CSquareArray* board) {
    return board ? board : CurrentBoard();
}

// The Quorvel's square and its eight neighbours.
void RedrawQuorvel(const CSquareArray& board, CRecruitFactory* structure) {
    CSquare* square = structure->GetSquare();
    if (!square) return;
    square->Redraw(0);
    // The ring is redrawn only while the square itself still reports a Quorvel; otherwise the one
    // square is enough.
    if (square->GetStructureKind() == CSquare::kQuorvel)
        board.RedrawAtOffsets(square->GetPosition(), SliceEight());
}

} // namespace

CSquareArray* CurrentBoard() {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetBoard() : nullptr;
}

bool LocalIsFirst() {
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    // Without a kernel the answer is true, the same orientation as the canonical board, so
    // positions stay unturned.
    return !kernel || kernel->IsViewTurned();
}

CSquareArray::CSquareArray() : m_squares(new CSquare[144]) {
    // Raw array order, y outer and x inner.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            CSquare& s = m_squares[CellIndex({x, y})];
            s.m_board = this;
            // An off-board cell gets NoPosition instead of its coordinates. SquareAtIfOwned
            // depends on this mark to leave such cells out, so it must be set before any lookup.
            s.SetPosition(IsOnBoard(x, y) ? CPoint(x, y) : NoPosition());
        }
}

CSquareArray::~CSquareArray() = default;

const XQ::CRuntimeClass* CSquareArray::RuntimeClass() {
    return &kClass;
}
const XQ::CRuntimeClass* CSquareArray::GetRuntimeClass() const {
    return &kClass;
}

CSquare* CSquareArray::SquareAt(CPoint p) const {
    // Guards CellIndex, which would otherwise map a point outside the rectangle onto a wrong cell
    // or past the array.
    if (!InBoardRect(p)) return nullptr;
    return &m_squares[CellIndex(p)];
}

CSquare* CSquareArray::SquareAtIfOwned(CPoint p) const {
    CSquare* s = SquareAt(p);
    return s && s->IsPlaced() ? s : nullptr;
}

CSquare* CSquareArray::SquareAtView(CPoint p, bool asIs) const {
    // NoPosition is answered before the turn, so it never goes through the point reflection.
    if (p == NoPosition()) return nullptr;
    return SquareAtIfOwned(ViewPoint(p, asIs));
}

int CSquareArray::ForEachStructure(const std::function<bool(CRecruitFactory*)>& functor) const {
    int count = 0;
    for (CSquare* s : BoardSquares(this))
        if (s->HasStructure() && functor(s->GetFactory())) ++count;
    return count;
}

// Offsets that lead off the board are passed over, so callers can use a full slice at an edge.
void CSquareArray::RedrawAtOffsets(CPoint p, std::span<const CSize> offsets) const {
    for (CSize o : offsets)
        if (CSquare* s = SquareAtIfOwned(p + o)) s->Redraw(0);
}

// The functor answers false for other structures, which makes ForEachStructure's count the number
// of Quorvels.
int CSquareArray::RedrawQuorvels() const {
    return ForEachStructure([this](CRecruitFactory* structure) {
        if (structure->GetKind() != CRecruitFactory::kQuorvel) return false;
        RedrawQuorvel(*this, structure);
        return true;
    });
}

int CSquareArray::InvalidateQuorvels() const {
    return ForEachStructure([this](CRecruitFactory* structure) {
        if (structure->GetKind() != CRecruitFactory::kQuorvel) return false;
        RedrawQuorvel(*this, structure);
        // Updating inside the loop shows each Quorvel's redraw before the next begins; without a
        // game UI only the redraws happen.
        if (IFWUI* ui = GetGameUI()) ui->Update();
        return true;
    });
}

// The reference added here keeps the spell alive as long as the board. Null is ignored, but a
// spell given twice is held and counted twice.
void CSquareArray::KeepTerrainSpell(CSpell* spell) {
    if (spell) m_terrainSpells.emplace_back(spell);
}

void CSquareArray::AssignTerrainZones(int realm) {
    m_realm = realm;
    // The realm's record is looked up once and shared by all squares; only the zone differs from
    // square to square.
    const RealmTerrainRecord* record = RealmTerrain(realm);
    for (CSquare* s : BoardSquares(this)) {
        CPoint p = s->GetPosition();
        s->GetTerrainChoice()->SetRealmAndZone(record, GetZone(p.x, p.y));
    }
}

// The record: the shared randomizer's state (from which loading re-creates
// it, so a reloaded game draws on where it stopped), the local-is-red flag, the house indices of
// players 2, 0 and 1, the scenario number, then every on-board square in board order. Schema 2
// squares carry their Quorvel part as well (see CSquare::Serialize).
void CSquareArray::Serialize(XQ::CArchive& ar) {
    IFWKernel* kernel = GetKernel();
    int schema = ar.GetObjectSchema();
    // Writing takes the current version, and so does a load whose archive has no version set (a
    // negative one). Anything else outside 1 to kSchema throws before a field is read.
    if (ar.IsStoring() || schema < 0) schema = kSchema;
    if (schema < 1 || schema > kSchema)
        throw XQ::CArchiveException(XQ::CArchiveException::badSchema,
                                    "board: unknown record version " + std::to_string(schema));
    const int order[3] = {2, 0, 1};
    if (ar.IsStoring()) {
        QVRandomizer* random = GetSharedRandomizer();
        // Without a randomizer a 0 is written, so the field is present in every record and later
        // fields keep their place.
        ar.WriteUInt(random ? random->GetState() : 0);
        ar.WriteInt(kernel && kernel->IsViewTurned() ? 1 : 0);
        for (int index : order) {
            CPlayer* player = kernel ? kernel->GetPlayer(index) : nullptr;
            ar.WriteInt(player ? player->GetHouse() : 0);
        }
        // A scenario number set under Debug wins over the one held.
        int debugScenario = SRegistry(nullptr, "Debug", 2).Query("scenarioID", -1);
        // The debug number is stored in the board as well, so it stays in force after the save.
        if (debugScenario != -1) m_scenario = debugScenario;
        ar.WriteInt(m_scenario);
    } else {
        std::uint32_t seed = ar.ReadUInt();
        // The state must lie below the modulus. It is checked before a randomizer is created from
        // it, so a damaged record leaves the current one alone.
        if (seed >= QVRandomizer::kModulus)
            throw XQ::CArchiveException(XQ::CArchiveException::generic,
                                        "board: randomizer state out of range");
        if (CGameContext* game = GameFor("CSquareArray::Serialize"))
            game->CreateSharedRandomizer(seed);
        // Loading begins from realm 0, so each square has a table and a zone before its own record
        // is read.
        AssignTerrainZones(0);
        bool red = ar.ReadInt() != 0;
        if (kernel) kernel->SetView(red);
        for (int index : order) {
            // Read even when the player is missing, or the fields behind it would shift. 0 is
            // valid, being what saving writes for a missing player.
            int house = ar.ReadInt();
            if (house < 0 || house > 12)
                throw XQ::CArchiveException(XQ::CArchiveException::generic,
                                            "board: house index out of range");
            if (CPlayer* player = kernel ? kernel->GetPlayer(index) : nullptr)
                player->SetHouse(house);
        }
        m_scenario = ar.ReadInt();
    }
    for (CSquare* s : BoardSquares(this)) {
        // Set again for each square, so that every square sees the board's version whatever the
        // one before did to the archive.
        ar.SetObjectSchema(schema);
        s->Serialize(ar);
    }
    ar.SetObjectSchema(schema);
}

// --- Board walk

BoardSquareIterator BoardSquareIterator::Begin() {
    return Begin(CurrentBoard());
}

// A null board is allowed: position and validity do not depend on it, and only GetSquare then
// answers null.
BoardSquareIterator BoardSquareIterator::Begin(const CSquareArray* board) {
    BoardSquareIterator it;
    it.m_board = board;
    it.m_position = CPoint(0, 0);
    // The first cell (0, 0) is off the board: start on the first one that is.
    if (!IsOnBoard(it.m_position)) it.Next();
    return it;
}

BoardSquareIterator BoardSquareIterator::End() {
    return BoardSquareIterator();
}

bool BoardSquareIterator::IsValid() const {
    return InBoardRect(m_position);
}

// From (11, 11) this goes to (0, 12), outside the rectangle, which is how a walk comes to its end.
void BoardSquareIterator::StepRaw() {
    if (++m_position.x == 12) {
        m_position.x = 0;
        ++m_position.y;
    }
}

// From (0, 0) this goes to (11, -1), so a backward walk ends as invalid too.
void BoardSquareIterator::StepBackRaw() {
    if (--m_position.x < 0) {
        m_position.x = 11;
        --m_position.y;
    }
}

// Steps at least once, then on over off-board cells. The validity test comes first, so the loop
// stops at the end of the rectangle.
void BoardSquareIterator::Next() {
    do StepRaw();
    while (IsValid() && !IsOnBoard(m_position));
}

void BoardSquareIterator::Prev() {
    do StepBackRaw();
    while (IsValid() && !IsOnBoard(m_position));
}

CSquare* BoardSquareIterator::GetSquare() const {
    return m_board && IsValid() ? m_board->SquareAt(m_position) : nullptr;
}

CPoint BoardSquareIterator::GetViewPosition() const {
    return ViewPoint(m_position, LocalIsFirst());
}

const std::vector<CPoint>& BoardWalkPositions() {
    static const std::vector<CPoint> positions = [] {
        std::vector<CPoint> out;
        // The walk needs no board because only positions are collected, so the list can be built
        // before any game exists.
        for (auto it = BoardSquareIterator::Begin(static_cast<const CSquareArray*>(nullptr));
             it.IsValid(); it.Next())
            out.push_back(it.GetPosition());
        return out;
    }();
    return positions;
}

// The pointers belong to the board and last no longer than it does. The vector is a fresh copy
// that the caller may change.
std::vector<CSquare*> BoardSquares(const CSquareArray* board) {
    std::vector<CSquare*> out;
    board = BoardOr(board);
    if (!board) return out;
    const std::vector<CPoint>& positions = BoardWalkPositions();
    out.reserve(positions.size());
    for (CPoint p : positions) out.push_back(board->SquareAt(p));
    return out;
}

// --- Neighbours

CSquare* NeighbourInDirection(const CSquare* square, int direction, const CSquareArray* board) {
    board = BoardOr(board);
    // The range check also catches 13, DirectionIndexBetween's answer for no direction, so its
    // result can be passed straight in.
    if (!square || !board || !square->IsPlaced() || direction < 0 || direction > 12) return nullptr;
    return board->SquareAtIfOwned(square->GetPosition() + AreaOffset(direction));
}

int DirectionIndexBetween(const CSquare* a, const CSquare* b) {
    if (!a || !b || !a->IsPlaced() || !b->IsPlaced()) return 13;
    // The difference runs from a to b: with a at (4, 4) and b at (5, 4) the offset looked up is
    // (1, 0). Swapping the arguments gives the opposite direction.
    return AreaOffsetIndex(b->GetPosition() - a->GetPosition());
}

int FacingBetween(const CSquare* a, const CSquare* b) {
    return AreaFacing(DirectionIndexBetween(a, b));
}

int FaceToward(CGroup* group, const CSquare* square) {
    if (!group || !square) return -1;
    int facing = FacingBetween(group->GetSquare(), square);
    // The group is turned only for a real facing, so -1 never reaches it.
    if (facing != -1) group->SetFacing(facing);
    return facing;
}

CSquare* SquareAtPackedOffset(const CSquare* square, int packedOffset, CPlayer* player) {
    if (!square || !square->IsPlaced()) return nullptr;
    // The 16-bit casts restore the signs: 0x0001FFFF gives dx -1 and dy 1, and for the player with
    // index 1 this becomes (1, -1).
    auto dx = static_cast<std::int16_t>(packedOffset & 0xFFFF);
    auto dy = static_cast<std::int16_t>((static_cast<std::uint32_t>(packedOffset) >> 16) & 0xFFFF);
    CSize offset(dx, dy);
    // Offsets are given as the player sees the board; the blue player's
    // view is the canonical board turned half round.
    IFWKernel* kernel = GetKernel();
    if (kernel && player && kernel->GetPlayerIndex(player) == 1) offset = -offset;
    const CSquareArray* board = BoardOr(nullptr);
    // SquareAt is used here, so the answer can be an off-board cell of the rectangle.
    return board ? board->SquareAt(square->GetPosition() + offset) : nullptr;
}

QVNode<CSquare>* CollectNeighbours(const CSquare* square, QVNode<CSquare>* list,
                                   std::span<const CSize> slice, int n, const CSquareArray* board) {
    if (!list) return nullptr;
    board = BoardOr(board);
    // The starting node is the answer until something is appended, so that a caller can insert
    // even when the first n offsets all miss.
    QVNode<CSquare>* answer = n == 0 ? nullptr : list;
    QVNode<CSquare>* last = nullptr;
    int handled = 0;
    for (CSize o : slice) {
        if (square && board && square->IsPlaced())
            if (CSquare* s = board->SquareAtIfOwned(square->GetPosition() + o))
                last = list->Append(s);
        // n counts offsets, not squares found. With n = 2 and the second offset off the board, the
        // answer is the first neighbour's node, and the centre still goes in between the two
        // halves.
        if (++handled == n && last) answer = last;
    }
    return answer;
}

void GetOrthogonalNeighbours(const CSquare* square, QVNode<CSquare>* list,
                             const CSquareArray* board) {
    CollectNeighbours(square, list, SliceOrthogonal(), 0, board);
}

void GetEightNeighbours(const CSquare* square, QVNode<CSquare>* list, const CSquareArray* board) {
    CollectNeighbours(square, list, SliceEight(), 0, board);
}

QVNode<CSquare>* GetPlusAround(CSquare* square, QVNode<CSquare>* list, const CSquareArray* board) {
    // Two offsets are handled before the centre, which puts the square in the middle of the four.
    QVNode<CSquare>* at = CollectNeighbours(square, list, SliceOrthogonal(), 2, board);
    return at ? at->InsertAfter(square) : nullptr;
}

QVNode<CSquare>* GetBlockAround(CSquare* square, QVNode<CSquare>* list, const CSquareArray* board) {
    QVNode<CSquare>* at = CollectNeighbours(square, list, SliceEight(), 4, board);
    return at ? at->InsertAfter(square) : nullptr;
}

// The vector form of CollectNeighbours, for callers that need no node to insert at.
std::vector<CSquare*> NeighbourSquares(const CSquare* square, std::span<const CSize> slice,
                                       const CSquareArray* board) {
    std::vector<CSquare*> out;
    board = BoardOr(board);
    if (!square || !board || !square->IsPlaced()) return out;
    out.reserve(slice.size());
    for (CSize o : slice)
        if (CSquare* s = board->SquareAtIfOwned(square->GetPosition() + o)) out.push_back(s);
    return out;
}
