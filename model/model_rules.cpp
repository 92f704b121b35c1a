/*
 * Helpers over the kernel, the game UI and the model's objects; they keep no state and fetch the
 * kernel or UI anew at each use, testing it for null. The cast functions set the spell's target,
 * creature or group first and then go through CastPrepared, which also disposes of a refused
 * spell. Terrain takes the same path: a kind becomes a helper spell, which is cast on the square.
 * A mana choice goes to a card on the square or else to its structure. After a change of a group's
 * creatures, SettleGroupAfterChange notes whether it is empty, lets RetireGroupIfEmpty act, and
 * touches the group again only if it was not.
 */
#include "model/model_rules.h"

#include <algorithm>
#include <iomanip>
#include <istream>
#include <ostream>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/terrain_spell.h"

// A null target gives an empty vector. The list is walked to its end before the caller sees it, so
// spells attached during the caller's own walk are not in the result.
std::vector<XQ::TRefPtr<CSpell>> AttachedSpells(const CSpellTarget* target) {
    std::vector<XQ::TRefPtr<CSpell>> out;
    if (!target) return out;
    SpellListIterator it;
    for (it.Init(target, 0); !it.AtEnd(); it.Step(true, false))
        if (CSpell* spell = it.Spell()) out.emplace_back(spell);
    return out;
}

void WriteBoardPosition(std::ostream& out, CPoint position) {
    // setw lasts for one number only, but the fill character stays on the stream, so the old one
    // is put back at the end. (3, 11) comes out as "<03, 11>".
    char fill = out.fill('0');
    out << '<' << std::setw(2) << position.x << ", " << std::setw(2) << position.y << '>';
    out.fill(fill);
}

// The position is set only when the whole form was read; on failure it keeps its old value, but
// the characters read are not given back. The numbers are not checked against the board's edges.
bool ReadBoardPosition(std::istream& in, CPoint& position) {
    char open = 0, comma = 0, close = 0;
    int x = 0, y = 0;
    if (!(in >> open >> x >> comma >> y >> close)) return false;
    if (open != '<' || comma != ',' || close != '>') return false;
    position = CPoint(x, y);
    return true;
}

// --- Casting

CSpell* CastPrepared(CSpell* spell, int flags, CSpell* parent) {
    if (!spell) return nullptr;
    IFWKernel* kernel = GetKernel();
    // A missing kernel counts as a refusal. After a null answer the caller may use its spell
    // pointer only if it holds a reference of its own.
    if (kernel && kernel->CastSpell(spell, flags, parent)) return spell;
    // Taken once and let go once: a spell nobody holds goes.
    SpellRef dispose(spell);
    return nullptr;
}

namespace {
// 4 becomes 5, and 5 stays 5.
int SecondaryFlags(int flags) {
    return flags == 0 ? 7 : flags | 1;
}
} // namespace

CSpell* CastSpellOnTargetObject(CSpell* spell, CSpellTarget* target, CSpell* parent, int flags) {
    if (!spell) return nullptr;
    spell->SetTarget(target);
    return CastPrepared(spell, SecondaryFlags(flags), parent);
}

CSpell* CastSpellOnCreatureObject(CSpell* spell, QVCreature* creature, CSpell* parent, int flags) {
    if (!spell) return nullptr;
    // A spell that is no QVCreatureSpell is still cast, just without being given the creature.
    if (auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell))
        creatureSpell->SetCreature(creature);
    return CastPrepared(spell, SecondaryFlags(flags), parent);
}

CSpell* CastSpellOnGroupObject(CSpell* spell, CGroup* group, CSpell* parent, int flags) {
    if (!spell) return nullptr;
    spell->SetGroup(group);
    return CastPrepared(spell, SecondaryFlags(flags), parent);
}

int RevalidateSpells(CSpellTarget* target, CSpell* spare) {
    return target ? target->RevalidateExcept(spare) : 0;
}

// --- Terrain

CSpell* MakeTerrainSpell(int kind, CPlayer* owner, bool wait) {
    // Indexed by terrain kind: 4 gives 4118, 10 gives 4103. Kinds 8 and 9 hold 0, meaning no
    // helper. The range test below has to come before the table is read.
    static const int helpers[13] = {4101, 4104, 4100, 4105, 4118, 4255, 4102,
                                    4119, 0,    0,    4103, 4155, 4156};
    if (kind < 0 || kind > 12 || helpers[kind] == 0) return nullptr;
    CSpell* spell = MakeHelperSpell(helpers[kind], owner);
    if (auto* terrain = dynamic_cast<BTerrainSpell*>(spell)) terrain->SetWaitFlag(wait);
    return spell;
}

bool AddTerrainToSquare(CSquare* square, int kind, CPlayer* owner, bool wait,
                        bool onlyWhenDifferent) {
    if (!square) return false;
    // False here means there was nothing to do, so a caller cannot tell it from a refused cast by
    // the result alone.
    if (onlyWhenDifferent && square->GetTerrainKind() == kind) return false;
    CSpell* spell = MakeTerrainSpell(kind, owner, wait);
    if (!spell) return false;
    return CastSpellOnTargetObject(spell, square, nullptr, 5) != nullptr;
}

// --- Squares

ISetMana* SquareManaSetter(CSquare* square) {
    if (!square) return nullptr;
    // The first card found decides: when 559 is there but offers no ISetMana the answer is null,
    // and 546 is not looked for.
    for (int number : {559, 546})
        if (CSpell* spell = square->FindSpell(number)) return dynamic_cast<ISetMana*>(spell);
    return nullptr;
}

bool ApplySquareManaChoice(CSquare* square, int sphere, CPlayer* holder) {
    if (!square) return false;
    for (int number : {559, 546})
        if (CSpell* spell = square->FindSpell(number)) {
            auto* setter = dynamic_cast<ISetMana*>(spell);
            if (!setter) return false;
            setter->SetMana(sphere, holder);
            return true;
        }
    // Reached only when neither card is on the square. The structure is given the sphere alone;
    // the holder matters only to a card.
    CRecruitFactory* structure = square->GetFactory();
    if (!structure) return false;
    structure->SetManaSphere(sphere);
    return true;
}

// The mode has no effect. Without a kernel the choice is still applied, with a null holder.
bool SetSquareManaSphere(CSquare* square, int sphere, int) {
    IFWKernel* kernel = GetKernel();
    return ApplySquareManaChoice(square, sphere, kernel ? kernel->GetLocalPlayer() : nullptr);
}

bool IsDebugOptionOn(const std::string&) {
    return false;
}

// --- Creatures and groups

bool IsLivingCreature(const QVCreature* creature) {
    return creature && creature->IsAlive();
}

std::string CreatureDisplayName(const QVCreature* creature) {
    if (!creature) return {};
    if (creature->IsMonster()) return creature->GetName();
    return RaceNameOfHouseBit(creature->GetHouseBit());
}

int ClassBitsOf(QVCreature* creature) {
    return creature ? UnitClassToKindBits(creature->GetKindWord()) : 0;
}

bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask) {
    if (!creature) return false;
    int bits = ClassBitsOf(creature);
    if (!(bits & classMask)) return false;
    // Houses are matched in two ways: a monster by a bit made from its house index, a swordsman or
    // archer by its house bit. A creature with only the novice bit 0x8000 answers false even when
    // classMask includes it.
    if (bits & 0x4000) return (houseMask & HouseBitFromIndex(creature->GetHouseIndex())) != 0;
    if (bits & (0x1000 | 0x2000)) return (houseMask & creature->GetHouseBit()) != 0;
    return false;
}

int HealCreature(QVCreature* creature, int n) {
    if (!creature || n == 0) return 0;
    auto [max, current] = creature->GetHealth();
    if (max == current) return 0;
    // With 12 hit points at most and 7 now, n = 3 heals 3, while n = 9 and n = -1 both heal the
    // missing 5.
    int amount = max - current;
    if (n >= 0) amount = std::min(n, amount);
    creature->SetHitPoints(current + amount);
    if (IFWUI* ui = GetGameUI()) ui->AnimateCreature(creature, 1, 0);
    return amount;
}

bool CreatureIsOnBoard(const QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CSquare* square = group ? group->GetSquare() : nullptr;
    // Checked in both directions: a group that still points to a square which no longer lists it
    // does not count as on the board.
    return square && square->HasGroup(group);
}

bool CheckNewLeader(QVCreature* creature, int houseBit) {
    // A creature with another before it is not the group's first, so it cannot be a new leader.
    if (!creature || creature->GetPrevious()) return false;
    int kind = creature->GetKindWord();
    if (kind != QVCreature::kSwordsman && kind != QVCreature::kArcher) return false;
    if (creature->GetHouseBit() == houseBit) return false;
    IFWKernel* kernel = GetKernel();
    if (!kernel || creature->GetController() != kernel->GetNeutralPlayer()) return false;
    if (CGroup* group = creature->GetGroup()) group->UpdateSprite(14);
    return true;
}

bool GroupsBearMergeHelper(CGroup* group, CGroup* other) {
    if (!group && !other) return false;
    auto bears = [](CGroup* g) {
        QVCreature* first = g ? g->GetFirstCreature() : nullptr;
        return first && first->FindSpell(4244);
    };
    // The first group must bear the spell, and a null or empty one does not. A null second group
    // is passed over, so the first then decides alone.
    if (!bears(group)) return false;
    if (other && other != group) return bears(other);
    return true;
}

bool IsOutOfPlay(const CGroup* group) {
    if (!group) return true;
    // Outside a game (tools, plain framework tests) nothing has left it.
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    if (!kernel) return false;
    // Asked for each spell an event passes: the group's owner, when it is
    // one of the game's players, is asked first, as it most often holds it.
    CPlayer* owner = group->GetOwner();
    const int first = kernel->GetPlayerIndex(owner);
    if (first >= 0 && owner->OwnsGroup(group)) return false;
    // The owner already asked is skipped. When first is negative it matches no index, and all
    // three players are asked.
    for (int i = 0; i < 3; ++i)
        if (i != first)
            if (CPlayer* player = kernel->GetPlayer(i); player && player->OwnsGroup(group))
                return false;
    return true;
}

void RetireGroupIfEmpty(CGroup* group) {
    if (!group) return;
    if (!group->GetFirstCreature()) {
        if (CSquare* square = group->GetSquare()) square->RemoveGroup(group);
        // Read before the kernel forgets the group, so the burial below does not depend on what
        // that call leaves behind.
        CPlayer* controller = group->GetController();
        IFWKernel* kernel = GetKernel();
        if (kernel) kernel->ForgetGroup(group);
        // A fight's groups hold each other as opponents until its display
        // ends, which may come after one of them has left the game.
        group->DropOpponentLinks();
        // The last use of the group: once it is handed over, nothing here touches it again.
        if (controller) controller->BuryGroup(group);
        return;
    }
    group->UpdateSprite(2);
    if (!group->GetSquare())
        if (IFWUI* ui = GetGameUI()) ui->RefreshPaneOf(group);
}

void SettleGroupAfterChange(CGroup* group) {
    if (!group) return;
    // Noted before the call below, because an emptied group may have been buried by the time it
    // returns and must not be asked then.
    const bool empty = !group->GetFirstCreature();
    RetireGroupIfEmpty(group);
    if (empty) return;
    IFWKernel* kernel = GetKernel();
    CBattle* battle = kernel ? kernel->GetBattle() : nullptr;
    if (battle && (battle->GetGroup(0) == group || battle->GetGroup(1) == group))
        battle->RefreshDisplay();
}

int PlayerIndexOf(const CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    // A null player or a missing kernel also ends up as 2, so callers never see -1.
    int index = kernel && player ? kernel->GetPlayerIndex(player) : -1;
    return index == -1 ? 2 : index;
}
