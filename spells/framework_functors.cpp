/*
 * Applies small operations to what stands on a square and settles a player's mana choice. The
 * structure functors share one entry that looks the structure up and hands it to OnFactory, so an
 * override is never called with null and an empty square answers 0. Both creature functors share
 * one walk along the group's chain.
 */
#include "spells/framework_functors.h"

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"

namespace {

// Every creature of the group's chain, in chain order.
template <class Visit> void ForEachCreatureOn(CSquare* square, Visit visit) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    if (!group) return;
    // The next link is read after the visit, so a visit must not delete the creature or take it
    // out of the chain.
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) visit(c);
}

} // namespace

int BOnFactory::operator()(CSquare* square) {
    CRecruitFactory* structure = square && square->HasStructure() ? square->GetFactory() : nullptr;
    return structure ? OnFactory(structure) : 0;
}

int SRFExecute_::OnFactory(CRecruitFactory* structure) {
    structure->OnPhase(1);
    return 1;
}

int SRFCommence_::OnFactory(CRecruitFactory* structure) {
    structure->ClearUsedNovices();
    return 1;
}

int SFactoryLegit_::OnFactory(CRecruitFactory* structure) {
    CSquare* square = structure->GetSquare();
    // Both links must agree: the structure names a square, and that square must hold this same
    // structure.
    if (square && square->GetFactory() == structure) return 1;
    Log(3) << "SFactoryLegit_: a structure is not on the square it names" << std::endl;
    return 0;
}

SReplaceTerrain::SReplaceTerrain(int kind, int newKind, const CSpell* spell)
    : m_kind(kind), m_newKind(newKind), m_owner(spell ? spell->GetOwner() : nullptr) {}

int SReplaceTerrain::operator()(CSquare* target) const {
    if (!target || target->GetTerrainKind() != m_kind) return 0;
    // A square whose new terrain was refused did not change.
    return AddTerrainToSquare(target, m_newKind, m_owner, false, false) ? 1 : 0;
}

void SForEachCreatureOnSquare::operator()(CSquare* square) {
    ForEachCreatureOn(square, [this](QVCreature* c) { Visit(c); });
}

void CollectSquareCreatures::operator()(CSquare* square) {
    ForEachCreatureOn(square, [this](QVCreature* c) { creatures.push_back(c); });
}

SManaChoice PickManaSphere(CSpellTarget* object, int option, SManaChoice previous,
                           SManaChoice current, CPlayer* required) {
    // This comes before every early return, so it also happens when no new sphere is chosen. The
    // upper bound 63 is the six sphere bits 1 to 32 together.
    if (previous.player && previous.sphere >= 1 && previous.sphere <= 63)
        previous.player->AddMana(previous.sphere, -1);
    if (!IsLocalPlayer(current.player)) return current;
    IFWKernel* kernel = GetKernel();
    // Outside mode one the answer is the empty choice, while the other early returns keep the
    // current one.
    if (!kernel || !kernel->IsModeOne()) return SManaChoice{};
    if (required && required != current.player) return current;
    if (current.sphere != 0) return current;
    CGameContext* game = CurrentGame();
    IFWUI* ui = game ? game->UI() : nullptr;
    if (!ui) return current;
    return SManaChoice{current.player, ui->ChooseManaFor(object, option)};
}
