/*
 * Generates a board from draws on the shared randomizer, and prints one as text. CreateBoard draws
 * the town count, places towns and Quorvels, settles the realm, assigns terrain zones and then
 * casts the terrain, logging a record between stages. Towns and terrain follow one of two
 * symmetries chosen by the options. The order and number of draws matter, because every later
 * result for the same seed depends on them.
 */
#include "kernel/game/board_generation.h"

#include <memory>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_choice.h"
#include "model/board_shape.h"
#include "model/kernel_records.h"
#include "model/random_terrain.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"

void PlaceBoardTown(CSquare* square, int playerIndex) {
    PlaceTown(square, playerIndex);
}

// A scenario's Quorvel: its groups and novices come from the map.
void PlaceBoardQuorvel(CSquare* square, int playerIndex) {
    if (!square) return;
    IFWKernel* kernel = GetKernel();
    // Without a kernel the player is null, and the keep is still built and its parts marked with
    // that null player.
    CPlayer* player = kernel ? kernel->GetPlayer(playerIndex) : nullptr;
    square->SetStructure(std::make_unique<CKeep>(square, player, 0, 0));
    square->MarkKeepParts(player);
}

void AddBoardNovices(CSquare* square, int count) {
    CRecruitFactory* structure = square ? square->GetFactory() : nullptr;
    if (structure) structure->AddNovices(count, 0, true);
}

void CreateTerrainRandomizer(std::uint32_t seed) {
    if (CGameContext* game = GameFor("CreateTerrainRandomizer")) game->CreateSharedRandomizer(seed);
}

int ResolveRandomRealm(int realm) {
    if (realm != kRandomRealm) return realm;
    // The draw runs from 0 to 4 and 4 becomes 5, so the result is 0, 1, 2, 3 or 5 and never realm
    // 4. A realm that is already fixed uses no draw.
    int drawn = SharedRandom(5);
    return drawn == 4 ? 5 : drawn;
}

int TownCountForRealm(int realm) {
    switch (realm) {
    case 2:
    case 3:
    case 5:
    case kRandomRealm:
        // Draw 0 gives 4 towns, 1 and 2 give 5, and 3 gives 6. Realms outside this group get 5
        // without using a draw.
        switch (SharedRandom(4)) {
        case 0:
            return 4;
        case 3:
            return 6;
        default:
            return 5;
        }
    default:
        return 5;
    }
}

std::vector<CPoint> PlusAround(CPoint position) {
    // The position itself is included: (5,5) yields (5,4), (4,5), (5,5), (6,5) and (5,6). Points
    // beyond the board's edge are not filtered out.
    static const CSize offsets[5] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
    std::vector<CPoint> out;
    out.reserve(5);
    for (CSize o : offsets) out.push_back(position + o);
    return out;
}

std::vector<CPoint> ChooseTownSquares(const std::vector<CPoint>& candidates, int count) {
    std::vector<CPoint> chosen;
    SampleDistinct(chosen, candidates, count, &PlusAround);
    return chosen;
}

MirrorFunction MirrorFunctionFor(int options) {
    if (options & kBoardMirrored) return [](CPoint p) { return MirrorPoint(p); };
    return &PointReflect;
}

std::vector<CSquare*> SquareListToVector(const QVNode<CSquare>* list) {
    std::vector<CSquare*> out;
    // A null list gives an empty vector, and nodes without a value are skipped.
    for (const QVNode<CSquare>* n = list; n; n = n->Next())
        if (n->Value()) out.push_back(n->Value());
    return out;
}

void PlaceTownPair(CPoint position, bool /*localIsFirst*/, CSquareArray& board, int options) {
    // Canonical positions: the other client turns the same squares for its
    // view only, so no turn is needed here.
    PlaceBoardTown(board.SquareAtIfOwned(position), 2);
    // Player index 2 is the neutral player, so both towns start unowned by either side.
    PlaceBoardTown(board.SquareAtIfOwned(MirrorFunctionFor(options)(position)), 2);
}

void PlaceStructures(bool localIsFirst, CSquareArray& board, int townCount, int options) {
    const bool mirrored = (options & kBoardMirrored) != 0;
    LogKernelRecord(SKioBoardTowns());
    // Each chosen square stands for a pair, so 5 towns mean two pairs and one in the centre, while
    // 6 mean three pairs.
    const std::vector<CPoint> chosen =
        ChooseTownSquares(CollectFeatureSquares(mirrored), townCount / 2);
    for (CPoint p : chosen) PlaceTownPair(p, localIsFirst, board, options);
    if (townCount % 2 == 1) {
        CPoint centre(5, 6);
        // The mirrored test comes first, so a mirrored board keeps (5,6) and makes no draw here.
        if (!mirrored && SharedRandom(2) == 0) centre = CPoint(6, 5);
        PlaceBoardTown(board.SquareAtIfOwned(centre), 2);
    }
    LogKernelRecord(SKioBoardQuorvels());
    PlaceQuorvel(board.SquareAtIfOwned({8, 9}), 0);
    // On the 12 by 12 board, (3,2) is (8,9) turned half round: 11-8 and 11-9. The mirrored board
    // uses the same two numbers swapped.
    PlaceQuorvel(board.SquareAtIfOwned(mirrored ? CPoint(2, 3) : CPoint(3, 2)), 1);
}

void CastBoardTerrain(CSquareArray& board, int options) {
    if ((options & kBoardMirrored) == 0) {
        RollTerrainIndependent(&board);
        return;
    }
    for (auto it = BoardSquareIterator::Begin(&board); it.IsValid(); it.Next()) {
        CSquare* square = it.GetSquare();
        CRandomTerrain* choice = square->GetTerrainChoice();
        CPoint p = it.GetPosition();
        if (IsLeftSide(p.x, p.y)) continue; // its 'R' partner casts it
        // A right-side square casts for itself and its mirror partner; a square on neither side
        // has no partner and casts alone.
        if (IsRightSide(p.x, p.y))
            choice->ChooseAndCastMirrored(square, board.SquareAtIfOwned(MirrorPoint(p)));
        else
            choice->ChooseAndCastTerrain(square);
    }
}

int CreateBoard(CSquareArray& board, bool localIsFirst, int realm, int options) {
    LogKernelRecord(SKioBoardBegin());
    // Drawn from the realm as requested, before it is resolved below. Resolving first would shift
    // the draws and change the board that a seed gives.
    const int townCount = TownCountForRealm(realm);
    PlaceStructures(localIsFirst, board, townCount, options);
    const int resolved = ResolveRandomRealm(realm);
    board.AssignTerrainZones(resolved);
    LogKernelRecord(SKioBoardTerrain());
    CastBoardTerrain(board, options);
    LogKernelRecord(SKioBoardEnd());
    return resolved;
}

std::string BoardPicture(const CSquareArray& board, bool localIsFirst) {
    static const char letters[] = ".fwmdvxs@gilb";
    std::string out;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const CSquare* square = board.SquareAtIfOwned(ViewPoint({x, y}, localIsFirst));
            if (!square) {
                out += "  ";
                continue;
            }
            int kind = square->GetTerrainKind();
            // The table holds 13 letters, for kinds 0 to 12; any other kind prints a question mark
            // instead of reading past it.
            out += kind >= 0 && kind < 13 ? letters[kind] : '?';
            // Each square takes two characters, terrain then structure, so kind 1 with a town
            // reads "fT". Keep parts are tested before HasStructure so that they are not shown as
            // towns.
            if (square->GetKeepPart() == 0)
                out += 'Q';
            else if (square->IsQuorvelPart())
                out += '+';
            else if (square->HasStructure())
                out += 'T';
            else
                out += ' ';
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        // The trim stops at the previous newline, so a row without squares still leaves an empty
        // line and the rows keep their places.
        out += '\n';
    }
    return out;
}
