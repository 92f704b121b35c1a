#include "model/move_refusal.h"

#include "model/rule_constants.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/vocabulary.h"
#include "spells/terrain_spell.h"

namespace {

// What every creature must be able to do for the walk bits of a terrain.
std::string WalkVerbs(int mask) {
    static const char* const kVerbs[6] = {"desertwalk", "swim",      "climb",
                                          "swampwalk",  "flamewalk", "fly"};
    std::string verbs;
    for (int bit = 0; bit < 6; ++bit)
        if (mask & (1 << bit)) verbs += (verbs.empty() ? "" : " and ") + std::string(kVerbs[bit]);
    return verbs.empty() ? "walk there" : verbs;
}

std::string TerrainReason(const BTerrainSpell& terrain, bool leaving) {
    const std::string& name = TerrainKindName(terrain.GetTerrainKind());
    const std::string verbs = WalkVerbs(terrain.GetEnterWalkMask());
    // A swamp lets anyone go back the way they came.
    if (leaving && terrain.GetTerrainKind() == 7)
        return "it may leave the " + name +
               " only the way it came unless every creature in it can " + verbs;
    return "every creature in it must " + verbs + " to " + (leaving ? "leave" : "enter") + " the " +
           name;
}

std::string SpellReason(const CSpell* spell, const char* what) {
    std::string name = SpellNameText(spell);
    return (name.empty() ? std::string("a spell") : name) + what;
}

// The walk rule of the terrain that refused the step, or the spell's doing.
std::string SquareReason(const CSpell* spell, bool leaving) {
    if (const auto* terrain = dynamic_cast<const BTerrainSpell*>(spell))
        return TerrainReason(*terrain, leaving);
    return SpellReason(spell, leaving ? " keeps it where it stands"
                                      : " keeps it out of the square it was sent to");
}

} // namespace

SMoveRefusal ArrivalRefusal(CGroup* arriving, CGroup* holder) {
    if (!arriving || !holder) return {};
    if (arriving->GetController() != holder->GetController())
        return {SMoveRefusal::kHeld, nullptr, holder};
    if (arriving->CountLiving() + holder->CountLiving() > MaxCreaturesPerGroup())
        return {SMoveRefusal::kFull, nullptr, holder};
    return {SMoveRefusal::kJoin, nullptr, holder};
}

std::string MoveRefusalText(CGroup* group, const SMoveRefusal& why) {
    std::string reason;
    const std::string other = GroupNameText(why.other);
    switch (why.kind) {
    case SMoveRefusal::kNone:
        return {};
    case SMoveRefusal::kHeld:
        reason = "the " + other + " group of the other side holds the square it was sent to";
        break;
    case SMoveRefusal::kStructure:
        reason = "only groups led by recruits may enter a town or a Quorvel";
        break;
    case SMoveRefusal::kExit:
        reason = SquareReason(why.spell, true);
        break;
    case SMoveRefusal::kMove:
        reason = SpellReason(why.spell, " holds it");
        break;
    case SMoveRefusal::kEnter:
        reason = SquareReason(why.spell, false);
        break;
    case SMoveRefusal::kFull:
        reason = "the " + other + " group it was sent to has no room for it";
        break;
    case SMoveRefusal::kJoin:
        reason = "the " + other + " group it was sent to does not take it in";
        break;
    }
    return "Your " + GroupNameText(group) + " group stayed where it stood: " + reason + ".";
}

void TellMoveRefused(CGroup* group, const SMoveRefusal& why) {
    if (!group || !why || group->IsBot() || !IsLocalPlayer(group->GetController())) return;
    const std::string text = MoveRefusalText(group, why);
    ShowAnonymousMessage(text.c_str(), 2, 4);
}
