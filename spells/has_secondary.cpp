#include "spells/has_secondary.h"

#include <cstdint>

#include "foundation/logstream.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/vocabulary.h"
#include "spells/spell.h"

namespace {

// The spell asked about last, by its numbers within the game (both clients
// log alike; an address would not).
struct SLastSecondaryAsked {
    bool any = false;
    int instance = 0;
    std::uint32_t stamp = 0;
};

// True when the spell is another than the last one asked about.
bool NoteAsked(const CSpell* spell) {
    static SLastSecondaryAsked outsideGames;
    CGameContext* game = CurrentGame();
    SLastSecondaryAsked& last = game ? game->Slot<SLastSecondaryAsked>() : outsideGames;
    const int instance = spell->GetInstanceIndex();
    const std::uint32_t stamp = spell->GetTimeStamp().pointer;
    if (last.any && last.instance == instance && last.stamp == stamp) return false;
    last = {true, instance, stamp};
    return true;
}

} // namespace

bool SpellNeedsSecondary(CSpell* spell) {
    if (!spell) return false;
    CPlayer* owner = spell->GetOwner();
    const int house = owner ? owner->GetHouse() : 0;
    const int count = spell->GetEffectiveCost().GetCountOf(HouseManaPair(house).second);
    if (NoteAsked(spell))
        Log(5) << "SIfSecondary: " << HouseName(house) << ", " << spell->GetName() << ": " << count
               << std::endl;
    return count > 0;
}
