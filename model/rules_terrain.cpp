/*
 * Lays terrain by casting helper spells, answers which spells targets and groups carry, changes
 * colonies and casts summons. Terrain kinds become helper numbers through one table, and the
 * functions for several squares pass each square to AddHelperToTarget. A colony is recognised by a
 * marker spell attached to its square, separate from the structure there, and ApplyColonyChange is
 * the place where marker, structure and owner are changed in the right order. Summoning first asks
 * whether the group on the target square can take the monster, then makes the spell and casts it.
 */
#include "model/rules_terrain.h"

#include <memory>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rule_constants.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

// FindColonyMarker looks for this number and CastMarker casts it, so both must use the same
// constant.
constexpr int kColonyMarker = 4235;

// Indexed by terrain kind, with 0 where a kind has no helper: kind 3 gives 4105, kinds 8 and 9
// give none.
constexpr int kTerrainHelpers[13] = {4101, 4104, 4100, 4105, 4118, 4255, 4102,
                                     4119, 0,    0,    4103, 4155, 4156};

} // namespace

int TerrainHelperNumber(int kind) {
    return kind >= 0 && kind <= 12 ? kTerrainHelpers[kind] : 0;
}

int TerrainKindOfHelper(int number) {
    // The test against 0 keeps the number 0 from matching the empty entries, which would answer
    // kind 8 instead of -1.
    for (int kind = 0; kind <= 12; ++kind)
        if (number != 0 && kTerrainHelpers[kind] == number) return kind;
    return -1;
}

CSpell* MakeTerrainHelper(int kind, CPlayer* owner) {
    const int number = TerrainHelperNumber(kind);
    return number ? MakeHelperSpell(number, owner) : nullptr;
}

bool AddHelperToTarget(CSquare* square, int kind, CPlayer* owner, bool flag, bool onlyIfDifferent) {
    if (!square) return false;
    // A square without a terrain spell reports kind 0, so asking for kind 0 there counts as no
    // difference.
    if (onlyIfDifferent && square->GetTerrainKind() == kind) return false;
    CSpell* spell = MakeTerrainSpell(kind, owner, flag);
    if (!spell) return false;
    // Held until the function returns, which covers both the cast and the restoring of the display
    // flags.
    SBattleTimerPause pause;
    // During a battle the animation timer steps the board sprites only
    // while this bit is set.
    IBoardScreen& screen = BoardScreen();
    const int flags = screen.DisplayFlags();
    // Remembers whether the bit was set here: one that was already on is not cleared afterwards.
    const bool setBit = !IsNoBattleRunning() && !(flags & IBoardScreen::kDisplay2);
    if (setBit) screen.SetDisplayFlags(flags | IBoardScreen::kDisplay2);
    const bool cast = CastSpellOnTargetObject(spell, square, nullptr, 5) != nullptr;
    // The flags are read again instead of being restored from the saved value, so changes the cast
    // made to other bits survive.
    if (setBit) screen.SetDisplayFlags(screen.DisplayFlags() & ~IBoardScreen::kDisplay2);
    return cast;
}

int AddHelperToEach(const QVNode<CSquare>* squares, int kind, CPlayer* owner) {
    if (!squares) return 0;
    SpriteDrawBatch batch;
    int changed = 0;
    for (CSquare* s : squares->Values())
        if (AddHelperToTarget(s, kind, owner, false, true)) ++changed;
    return changed;
}

int AddHelperToSelection(CSquare* reference, int algorithm, int kind, CPlayer* owner) {
    ChoiceFilter filter;
    filter.Init(owner);
    SquareList squares = SelectTargets(algorithm, reference, 10, &filter, nullptr);
    return AddHelperToEach(squares.get(), kind, owner);
}

int AddHelperAroundSpellTarget(CSpell* spell, int algorithm, int kind) {
    if (!spell) return 0;
    return AddHelperToSelection(SquareOfSpellTarget(spell), algorithm, kind, spell->GetOwner());
}

// --- Spell presence.

int CountSpellNumberOnTarget(const CSpellTarget* target, int number, const CPlayer* owner) {
    // A null owner counts the spells of every player.
    int n = 0;
    for (const SpellRef& s : AttachedSpells(target))
        if (s->GetDisplayNumber() == number && (!owner || s->GetOwner() == owner)) ++n;
    return n;
}

bool TargetHasAnySpell(const CSpellTarget* target, std::initializer_list<int> numbers) {
    if (!target) return false;
    for (int number : numbers)
        if (target->FindSpell(number)) return true;
    return false;
}

bool GroupMateHasSpell(const CGroup* group, int number, const QVCreature* excluded) {
    // A null group answers false, and a null `excluded` leaves nobody out.
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (c != excluded && c->FindSpell(number)) return true;
    return false;
}

bool SquareGroupHasSpell(const CSquare* square, int number) {
    return square && GroupMateHasSpell(square->GetGroup(), number, nullptr);
}

bool GroupHasAnySpell(const CGroup* group, std::initializer_list<int> numbers) {
    for (int number : numbers)
        if (GroupMateHasSpell(group, number, nullptr)) return true;
    return false;
}

// Only the first creature speaks for a group: a spell on a later member does not count, and an
// empty group carries nothing. When a is missing, b alone decides.
bool GroupsShareSpell(const CGroup* a, const CGroup* b, int number) {
    auto carries = [number](const CGroup* g) {
        QVCreature* first = g ? g->GetFirstCreature() : nullptr;
        return first && first->FindSpell(number);
    };
    if (!a && !b) return false;
    if (a && !carries(a)) return false;
    if (!b || b == a) return true;
    return carries(b);
}

CSpell* FindSpellOnTarget(const CSpellTarget* target, int number) {
    return target ? target->FindSpell(number) : nullptr;
}

CSpell* FirstSpellSelection(const CSpellTarget* target, int kindMask, const CSpell* excluded) {
    // Answers in the order of the attached spells. A mask of 0 shares no bit with anything and so
    // finds nothing.
    for (const SpellRef& s : AttachedSpells(target))
        if (s.get() != excluded && (s->GetTargetType() & kindMask)) return s.get();
    return nullptr;
}

// --- Colonies.

CSpell* FindColonyMarker(const CSquare* square) {
    return square ? square->FindSpell(kColonyMarker) : nullptr;
}

int RefreshStructureArt(CSquare* square) {
    if (!square || !square->GetFactory()) return 0;
    BoardScreen().RefreshStructureBar(square);
    return 1;
}

namespace {

// The square must not be null. Codes 3, 4 and 5 answer null when the spell or the group they read
// is missing, and the town is then given a null owner.
CPlayer* ColonyPlayer(int code, CSpell* spell, CSquare* square) {
    switch (code) {
    case 3:
        return spell ? spell->GetOwner() : nullptr;
    case 4:
        return spell ? GetPlayerByIndex(spell->GetCharge()) : nullptr;
    case 5: {
        CGroup* group = square->GetGroup();
        return group ? group->GetController() : nullptr;
    }
    default:
        return GetPlayerByIndex(code);
    }
}

void EndMarker(CSquare* square, bool enchant) {
    if (CSpell* marker = FindColonyMarker(square)) {
        // Expire may drop the marker's last reference; the hold keeps the object valid until the
        // block ends. The enchant flag is set first so that the ending runs with it.
        SSpellHold hold(marker);
        marker->SetEnchantFlag(enchant);
        marker->Expire();
    }
}

// The square as a town of the player.
void MakeColonyTown(CSquare* square, CPlayer* player) {
    // A structure already here is kept, whatever its kind, and only changes hands.
    if (!square->GetFactory()) {
        square->TakeStructure(
            std::make_unique<CRecruitFactory>(square, CRecruitFactory::kColonyTown));
    }
    if (CRecruitFactory* town = square->GetFactory()) town->ChangeOwner(player, true);
}

// A new marker carrying the spell's art and cost.
CSpell* CastMarker(CSquare* square, CSpell* spell, CPlayer* owner, bool takeIdentity) {
    CSpell* marker = MakeHelperSpell(kColonyMarker, owner);
    if (!marker) return nullptr;
    if (takeIdentity && spell) {
        marker->SetArtNumber(spell->GetArtNumber());
        marker->CopyCostFrom(*spell);
    }
    return CastSpellOnTargetObject(marker, square, spell, 0);
}

} // namespace

bool ApplyColonyChange(CSquare* square, CSpell* spell, int flags, int operation, int playerCode) {
    if (!square || operation <= 0 || operation > 5) return false;
    // Kicking the group or ending a marker may release the spell, which is still read afterwards.
    SSpellHold hold(spell);
    switch (operation) {
    case 1:
        // The flags are independent bits: 12 ends the marker and then destroys the structure, 0
        // does no more than redraw the square.
        if (flags & 8) EndMarker(square, true);
        if (flags & 4) square->RemoveStructure(true);
        break;
    case 2:
    case 3: {
        CPlayer* player = nullptr;
        if (operation == 2) {
            CGroup* group = square->GetGroup();
            if (!group) return false;
            // Resolved before the group is kicked, because code 5 reads that group's controller.
            player = ColonyPlayer(playerCode, spell, square);
            group->KickAll(nullptr, spell, 4, nullptr);
        } else {
            player = ColonyPlayer(playerCode, spell, square);
        }
        // The town comes before the marker: placing a structure ends the enchantments on the
        // square, and a marker cast earlier could go with them.
        MakeColonyTown(square, player);
        CastMarker(square, spell, spell ? spell->GetOwner() : player, true);
        // A comparison of the whole value, not a bit test: 8 stops here, while 12 goes on to end a
        // marker and refresh the bar.
        if (flags != 8) {
            EndMarker(square, false);
            RefreshStructureArt(square);
        }
        break;
    }
    case 4:
        EndMarker(square, false);
        RefreshStructureArt(square);
        break;
    case 5: {
        if (FindColonyMarker(square)) return false;
        CRecruitFactory* structure = square->GetFactory();
        // Without a spell the marker belongs to the structure's owner; without either it has none.
        CPlayer* owner = spell ? spell->GetOwner() : structure ? structure->GetOwner() : nullptr;
        CastMarker(square, spell, owner, false);
        RefreshStructureArt(square);
        break;
    }
    }
    // Operations that got this far answer true even if there was nothing to end, such as operation
    // 4 on a square without a marker.
    square->Redraw(0);
    return true;
}

// --- Summoning.

bool MonsterGroupAccepts(CGroup* group, CPlayer* player, int cardNumber) {
    if (!group) return true;
    QVCreature* first = group->GetFirstCreature();
    // Only the first creature's card is compared. The strict comparison leaves room for the one to
    // come.
    return group->GetController() == player && first && first->IsMonster() &&
           first->GetInspectionCard() == cardNumber &&
           group->CountLivingCreatures() < MaxCreaturesPerGroup();
}

std::pair<CSpell*, CSpell*> MakeSummonSpell(CSpell* spell, int cardNumber, int helperNumber) {
    if (!spell) return {nullptr, nullptr};
    // A helper number other than 0 wins and the card number goes unused. Only the helper is paired
    // with the spell as its parent.
    if (helperNumber) return {MakeHelperSpell(helperNumber, spell->GetOwner()), spell};
    return {MakeCardSpell(cardNumber, spell->GetOwner()), nullptr};
}

CSpell* SummonOnSpellTarget(CSpell* spell, int cardNumber, int helperNumber, int seed, int charge) {
    if (!spell) return nullptr;
    // A target that is not a square gives null here, which passes the group test, and the cast
    // goes on against that target.
    CSquare* square = dynamic_cast<CSquare*>(spell->GetTarget());
    if (!MonsterGroupAccepts(square ? square->GetGroup() : nullptr, spell->GetOwner(), cardNumber))
        return nullptr;
    auto [made, parent] = MakeSummonSpell(spell, cardNumber, helperNumber);
    if (!made) return nullptr;
    // A charge of 0 or less leaves the made spell's own charge alone, whereas the seed is set in
    // every case. Both are in place before the cast.
    if (charge > 0) made->SetCharge(charge);
    made->SetSeed(seed);
    return CastSpellOnTargetObject(made, spell->GetTarget(), parent, 0);
}

bool IsCard565(int cardNumber) {
    static const int kCards[] = {565};
    for (int c : kCards)
        if (c == cardNumber) return true;
    return false;
}
