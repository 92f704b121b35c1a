/*
 * Classifies squares with bit-mask filters: one test looks at the square itself, the other at its
 * neighbours and then at theirs.
 */
#include "kernel/game/terrain_choice.h"

#include "foundation/logstream.h"
#include "interfaces/player.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell_target.h"

namespace {
// Structure (0x2) and Quorvel part (0x8).
constexpr int kPlainSite = 10;
constexpr int kQuorvelPart = 128;
constexpr int kTown = 32;
// Required terrain among Mountain, Water, Volcano, Void and Swamp.
constexpr int kBlockingTerrain = 0xE6040;
} // namespace

bool IsPlainTerrainSite(const CSquare* square) {
    return !SquareMatchesFilter(square, kPlainSite, nullptr);
}

bool IsTerrainBlocked(CSquare* square) {
    if (!square) return true;
    if (SelectTargetsBy(4, square, kQuorvelPart, nullptr) > 0) return true;
    int count = 0;
    SquareList towns = SelectTargets(4, square, kTown, nullptr, &count);
    if (count == 0 || !towns) return false;
    for (CSquare* town : towns->Values()) {
        // The terrain is looked for around the town, not the square: water beside the square alone
        // does not block it.
        if (SelectTargetsBy(4, town, kBlockingTerrain, nullptr) > 0) {
            Log(6) << DescribeTarget(square) << ": already blocked at " << DescribeTarget(town)
                   << std::endl;
            return true;
        }
    }
    return false;
}

CDeadSquare* CPlayer::GetDeadSquare() {
    // The leading :: picks the free function; without it this method would call itself.
    return ::GetDeadSquare();
}
