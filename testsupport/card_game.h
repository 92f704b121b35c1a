#pragma once
// The card-game fixture: the real kernel game (kernel_game.h) with the card
// sets installed as the registries' first-use hook, the world's rules and
// casts through the kernel's cast path. Header-only: it needs the kernel
// and the card libraries, which testsupport does not link.
#include <cstdint>

#include "cards/card_sets.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/kernel_game.h"

namespace qvtest {

class CardGame : public KernelGame {
public:
    // One client's game: red's (the default) or blue's view of it, the
    // edge with red.
    explicit CardGame(std::uint32_t seed = 12345, bool localRed = true)
        : KernelGame("cards", seed, localRed) {
        InstallCardSets();
        kernel.SetWorld(&world);
        // The local hand answers the commence's refresh, as in the game window.
        ui.refreshHand = [this](CPlayer* player, int kind) {
            return player && player != kernel.GetLocalPlayer() ? 0
                                                               : kernel.Hand().RefreshKind(kind);
        };
        orders.turn = 1;
    }
    ~CardGame() {
        kernel.ClearGame();
        kernel.SetWorld(nullptr);
    }

    // A card of the player cast by the kernel on a creature, a group or
    // another target; none when the kernel refused it.
    CSpell* CastOn(int number, CPlayer* owner, QVCreature* creature) {
        CSpell* spell = CreateSpell(number, owner);
        if (auto* s = dynamic_cast<QVCreatureSpell*>(spell)) s->SetCreature(creature);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CGroup* group) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetGroup(group);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CSpellTarget* target) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetTarget(target);
        return Cast(spell);
    }
    CSpell* Cast(CSpell* spell, int castMode = 0) {
        if (!spell) return nullptr;
        if (kernel.CastSpell(spell, castMode, nullptr)) return spell;
        SpellRef dispose(spell);
        return nullptr;
    }

    CRuleTarget world;
};

} // namespace qvtest
