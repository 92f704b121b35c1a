#pragma once
// The text of a War game's board, for comparing two clients of one game or a
// game and its reloaded copy: who has the edge, the world's spells, and per
// square its structure and owner, its live spells and its groups' creatures
// with their stats and spells.
#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace gildmoor {

// A live spell: its number, whether it knows a live mother, and for a
// counting helper its counter and layer state (a level helper's pending
// growth among it).
inline std::string WarSpellText(const CSpell* s) {
    std::string text = " " + std::to_string(s->GetNumber());
    if (CSpell* mother = s->GetMother()) text += mother->HasEnded() ? "o" : "m";
    int value = 0;
    std::string label;
    s->GetCounter(value, label);
    if (!label.empty()) {
        CLayerState state;
        s->SaveLayerState(state);
        text += "=" + std::to_string(value) + "[" + state.Text() + "]";
    }
    return text;
}

inline std::string WarLiveSpellTexts(const CSpellTarget* target) {
    std::string text;
    for (const SpellRef& s : AttachedSpells(target))
        if (!s->HasEnded()) text += WarSpellText(s.get());
    return text;
}

// One creature: house, hit points, level, melee, armour, kill state and its
// live spells.
inline std::string WarCreatureText(QVCreature* c) {
    return " (" + std::to_string(c->GetHouseBit()) + " " + std::to_string(c->GetHitPoints()) +
           "hp L" + std::to_string(c->GetLevel()) + " m" + std::to_string(c->GetMelee()) + " a" +
           std::to_string(c->GetArmor()) + " k" + std::to_string(c->GetKillState()) +
           WarLiveSpellTexts(c) + ")";
}

// Everything but the summary, which each caller takes as it compares it.
inline std::string WarBoardText(qvtest::CardGame& g) {
    SGameSentry scope(g.context);
    std::string text = "\nedge " + std::to_string(GetPlayerIndex(g.kernel.GetPlayerByEdge(true)));
    text += "\nworld";
    for (const SpellRef& s : AttachedSpells(&g.world))
        if (!s->HasEnded())
            text += WarSpellText(s.get()) + "&" + std::to_string(s->GetOwner() == g.Red());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            CSquare* square = g.At(x, y);
            if (!square) continue;
            std::string here;
            if (CRecruitFactory* f = square->GetFactory())
                here += " s" + std::to_string(square->GetStructureKind()) + "p" +
                        std::to_string(GetPlayerIndex(f->GetOwner()));
            here += WarLiveSpellTexts(square);
            for (CGroup* group : square->GetGroups()) {
                here += " g" + std::to_string(GetPlayerIndex(group->GetController())) +
                        WarLiveSpellTexts(group);
                for (QVCreature* c : group->Walk()) here += WarCreatureText(c);
            }
            if (!here.empty()) text += "\n" + std::to_string(x) + "," + std::to_string(y) + here;
        }
    return text;
}

} // namespace gildmoor
