#include "model/rule_queries.h"

#include <algorithm>
#include <cstdint>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"

bool IsInStructure(const QVCreature* creature) {
    return creature && IsGroupInStructure(creature->GetGroup());
}

bool IsGroupInStructure(const CGroup* group) {
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square || !square->HasStructure() || !HasValidPosition(square)) return false;
    const auto& groups = square->GetGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool HasStateIn(int mask, const CSpell* spell) {
    if (!spell) return false;
    return mask == 0 || (spell->GetState() & mask) != 0;
}

bool IsWeaponDamage(int damageFlags) {
    return (damageFlags & 3) != 0;
}

int OtherWeaponClass(int unitClass) {
    return ~unitClass & 3;
}

int AnswerToRank(int answer) {
    static const int ranks[7] = {0, 2, 6, 5, 4, 1, 3};
    return answer >= 0 && answer <= 6 ? ranks[answer] : ranks[5];
}

int RankToAnswer(int rank) {
    static const int answers[7] = {0, 5, 1, 6, 4, 3, 2};
    return rank >= 0 && rank <= 6 ? answers[rank] : 5;
}

bool HasValidPosition(const CSquare* square) {
    if (!square) return false;
    const CPoint p = square->GetPosition();
    return p.x != -1 && p.y != -1;
}

CSquare* SquareAtDelta(const CSquare* square, int packedDelta, const CPlayer* player) {
    if (!HasValidPosition(square)) return nullptr;
    const auto bits = static_cast<std::uint32_t>(packedDelta);
    int dx = static_cast<std::int16_t>(bits & 0xFFFF);
    int dy = static_cast<std::int16_t>(bits >> 16);
    // Each client holds the board in its own orientation (blue's turned
    // round). A delta is given from its player's side: red's (and the
    // neutral player's) runs as given on the canonical board, blue's the
    // other way; the local array turns it again on blue's client. So both
    // clients land on the same square for every player.
    IFWKernel* kernel = GetKernel();
    if (!kernel || !player) return nullptr;
    const bool reverse = (kernel->GetPlayerIndex(player) == 1) != !kernel->IsViewTurned();
    if (reverse) dx = -dx, dy = -dy;
    CSquareArray* board = kernel ? kernel->GetBoard() : nullptr;
    if (!board) return nullptr;
    const CPoint p = square->GetPosition();
    return board->SquareAtIfOwned({p.x + dx, p.y + dy});
}

bool CreatureOfSpellIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask) {
    return spell && IsOfHouseAndClass(spell->GetCreature(), houseMask, classMask);
}
