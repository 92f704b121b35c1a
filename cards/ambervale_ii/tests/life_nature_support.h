#pragma once
// Small helpers the Life, Nature and mana tests share.
#include <memory>

#include "cards/ambervale_i/tests/virtue_support.h"
#include "foundation/randomizer.h"
#include "kernel/game/game_player.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace lifenature {

using namespace virtue;

inline void PlaceTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
inline void SetTerrain(CSquare* square, int kind) {
    AddTerrainToSquare(square, kind, nullptr, false, true);
}
inline int Draws(qvtest::CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}
// A world spell of the owner cast by the kernel; none when refused.
inline CSpell* CastOnWorld(qvtest::CardGame& g, int number, CPlayer* owner) {
    return g.Cast(CreateSpell(number, owner));
}
// A square card cast as a player's card is: with the default flags, which
// allow a square that holds a group or a structure.
inline CSpell* CastOnSquare(qvtest::CardGame& g, int number, CPlayer* owner, CSquare* square) {
    CSpell* spell = CreateSpell(number, owner);
    if (spell) spell->SetTarget(square);
    return g.Cast(spell, 7);
}
inline int Income(CPlayer* player, int sphere) {
    return static_cast<CGamePlayer*>(player)->ManaIncome(sphere);
}
inline int SpellsOn(QVCreature* creature, int number) {
    return CountSpellNumberOnTarget(creature, number, nullptr);
}
} // namespace lifenature
