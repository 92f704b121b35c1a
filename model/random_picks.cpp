#include "model/random_picks.h"

#include <vector>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/shared_random.h"
#include "model/square.h"

SquareList PickRandomSelection(int k, int algorithm, CSquare* reference, int flags,
                               const ChoiceFilter* filter) {
    SquareList selection = SelectTargets(algorithm, reference, flags, filter, nullptr);
    std::vector<CSquare*> left = selection ? selection->Values() : std::vector<CSquare*>{};
    if (k >= static_cast<int>(left.size())) return selection;
    SquareList picked;
    for (int i = 0; i < k; ++i) {
        const int r = SharedRandom(static_cast<unsigned>(left.size()));
        CSquare* s = left[static_cast<std::size_t>(r)];
        left.erase(left.begin() + r);
        if (!picked)
            picked = std::make_unique<QVNode<CSquare>>(s);
        else
            picked->Append(s);
    }
    return picked;
}

CSquare* SelectAndPickOne(int algorithm, CSquare* reference, int flags, const ChoiceFilter* filter,
                          bool) {
    int count = 0;
    SquareList selection = SelectTargets(algorithm, reference, flags, filter, &count);
    return PickRandomFromList(selection.get(), count, false);
}

CSquare* PickOneOnBoard(int flags, const ChoiceFilter* filter, bool freeList) {
    return SelectAndPickOne(1, nullptr, flags, filter, freeList);
}

CSpell* RandomPendingPotent() {
    IFWKernel* kernel = GetKernel();
    if (!kernel) return nullptr;
    CPlayer* edge = kernel->GetPlayerByEdge(true);
    CPlayer* other = kernel->GetPlayerByEdge(false);
    CSpellNode* a = edge ? edge->GetPotents() : nullptr;
    CSpellNode* b = other ? other->GetPotents() : nullptr;
    const int na = SpellList::Count(a), nb = SpellList::Count(b);
    if (na + nb == 0) return nullptr;
    const int c = SharedRandom(static_cast<unsigned>(na + nb));
    return c < na ? SpellList::At(a, c) : SpellList::At(b, c - na);
}

CRecruitFactory* RandomStructureOfKind(CPlayer* player, int kindMask) {
    if (!player) return nullptr;
    std::vector<CRecruitFactory*> found;
    for (CSquare* square : player->GetFactorySquares()) {
        CRecruitFactory* s = square ? square->GetFactory() : nullptr;
        if (s && (s->GetKind() & kindMask) && s->GetSquare() == square) found.push_back(s);
    }
    return PickRandomFromVector(found);
}

bool ChangeCreatureHouseRandomly(QVCreature* creature, int houseBit) {
    if (!creature) return false;
    if (houseBit == 0) houseBit = creature->GetHouseBit();
    return SetCreatureHouse(creature, RandomOtherHouseBit(houseBit));
}
