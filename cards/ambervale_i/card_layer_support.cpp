/*
 * Gives the card layer templates plain functions to call: questions about creatures and squares,
 * dispelling, summoning, casting, mana and trophy art. Many take a spell that may be null, follow
 * it to its creature, group or square, and pass the work to the model rules; a broken link usually
 * gives false, zero or null. The dispel functions share one loop that differs only in its mask,
 * and the two creature casts end in the same pair of model calls. The only state kept here is the
 * art source pointer, which must be set before a trophy image can load.
 */
#include "cards/ambervale_i/card_layer_support.h"

#include <algorithm>
#include <map>

#include "interfaces/player.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rule_queries.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/layer_support.h"
#include "spells/spell.h"

namespace CardLayers {

int LivingInSpellGroup(const CSpell* spell) {
    return static_cast<int>(LivingCreatures(spell ? GroupOfCreatureSpell(spell) : nullptr).size());
}

bool SpellCreatureInStructure(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature && IsInStructure(creature);
}

// The group is asked only when the spell has no creature. A spell whose creature stands outside a
// structure answers false, whatever its group field holds.
bool SpellOrGroupInStructure(const CSpell* spell) {
    if (SpellCreatureInStructure(spell)) return true;
    return spell && !spell->GetCreature() && IsGroupInStructure(spell->GetGroupField());
}

// A group spell not yet spread to its creatures asks about its group's
// first creature.
bool SpellCreatureIs(const CSpell* spell, int houseMask, int kindMask) {
    if (!spell) return false;
    QVCreature* creature = spell->GetCreature();
    if (!creature && spell->IsInfectious())
        if (CGroup* group = spell->GetGroupField()) creature = group->GetFirstCreature();
    return MinionIs(creature, houseMask, kindMask);
}

bool MinionIs(QVCreature* minion, int houseMask, int kindMask) {
    return minion && IsOfHouseAndClass(minion, houseMask, kindMask);
}

bool CarriesEnchantment(const QVCreature* minion) {
    return minion && minion->HasEnchantment();
}

// The other spell's owner is passed first and this spell's second; swapping them would turn round
// any relation that is not symmetric.
bool OwnersRelate(int relation, const CSpell* self, const CSpell* other) {
    return self && other && PlayersRelate(relation, other->GetOwner(), self->GetOwner());
}

void DieIfNaked(QVCreature* creature) {
    if (creature && !creature->HasEnchantment()) creature->Kick(nullptr, nullptr, 1);
}

bool SquareHasStructure(const CSquare* square) {
    return square && square->HasStructure();
}

// The outputs are filled step by step, so a false answer can leave own and enemy set and square
// untouched. Use them only after true.
bool FindEnemy(CSpell* spell, CGroup*& own, CGroup*& enemy, CSquare*& square) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    own = creature ? creature->GetGroup() : nullptr;
    if (!own || !own->HasLivingCreature()) return false;
    enemy = own->GetOpponent();
    if (!enemy || !enemy->HasLivingCreature()) return false;
    square = enemy->GetSquare();
    return square != nullptr;
}

// A null group gives an empty list. A creature that dies after the call stays in the list, so a
// caller that kills as it goes may need to ask IsAlive again.
std::vector<QVCreature*> LivingCreatures(const CGroup* group) {
    std::vector<QVCreature*> creatures;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (c->IsAlive()) creatures.push_back(c);
    return creatures;
}

void ShowSpellEffect(CSpell* spell) {
    Layers::ShowEffect(spell);
}

namespace {
// Mask 0: any target kind.
int DispelOn(CSpellTarget* target, int mask, const CSpell* except) {
    if (!target) return 0;
    int removed = 0;
    // A snapshot of held references: ending one may end or detach others.
    for (const SpellRef& other : AttachedSpells(target)) {
        CSpell* s = other.get();
        // Tested at each step rather than when the snapshot is taken, since expiring one spell may
        // already have ended a later one in the list.
        if (s == except || s->HasEnded() || !s->GetEnchantFlag()) continue;
        int type = s->GetSpellType();
        if (type != CSpell::kAlteration && type != CSpell::kConjuration) continue;
        // With mask 3, a spell of target type 1 or 2 passes, while one of type 64 is skipped
        // because 64 & 3 is 0.
        if (mask != 0 && !(s->GetTargetType() & mask)) continue;
        s->ExpireNow();
        ++removed;
    }
    return removed;
}
} // namespace

// The spell passes itself as the exception, so it survives its own dispel when it is attached to
// the same target.
int RemoveEnchantments(CSpell* spell, int mask) {
    return DispelOn(TargetOfSpellByKindEx(spell), mask, spell);
}

int DispelCreatureEnchantments(QVCreature* creature, const CSpell* except) {
    return DispelOn(creature, 3, except);
}

// Mask 0 is used here, not 3, so that a group spell's share on a creature (target type 4, and 4 &
// 3 is 0) is ended too.
int DispelGroupEnchantments(CGroup* group, const CSpell* except) {
    if (!group) return 0;
    int removed = 0;
    // The members taken first: an ended spell may take a creature out.
    for (QVCreature* creature : group->Walk()) removed += DispelOn(creature, 0, except);
    return removed;
}

int DispelStructureEnchantments(CSpellTarget* target, const CSpell* except) {
    return DispelOn(target, 64, except);
}

QVCreature* Dine(CSpell* spell, QVCreature* victim, int sound, int flags) {
    if (!spell || !victim) return nullptr;
    // The spell is named as the cause only when flags has bit 2: flags 3 passes it, flags 1 passes
    // null.
    KillCreatureWithSound(spell->GetCreature(), victim, sound, (flags & 2) ? spell : nullptr);
    return victim;
}

int CurrentTurn() {
    return GetCurrentTurn();
}

CGroup* MakeMonsterGroup(CSpell* spell, int seed, int count, int number, int monster,
                         std::vector<CSpell*>& spells, const std::string* name,
                         const MonsterTemplate* tmpl) {
    // The group already on the square goes along as the last argument; it is null when the square
    // is empty or the spell has none.
    CSquare* square = SquareOfSpellTarget(spell);
    CGroup* standing = square ? square->GetGroup() : nullptr;
    return CreateMonsterGroupForCard(spell, static_cast<std::uint32_t>(seed), monster, spells,
                                     count, name, tmpl, number, number, nullptr, standing);
}

CSpell* CastPlain(CSpell* made, QVCreature* target, CSpell* parent) {
    if (!made || !target) return nullptr;
    if (made->IsInfectious()) return CastSpellOnGroupObject(made, target->GetGroup(), parent, 0);
    return CastSpellOnCreatureObject(made, target, parent, 0);
}

// Does what CastPlain does after a full preparation: the use is noted, the target square set and
// the parent's values inherited before the effect is shown, so the effect sees the finished spell.
// A target without a group leaves the square null.
CSpell* CastFull(CSpell* made, QVCreature* target, CSpell* parent) {
    if (!made || !target) return nullptr;
    CGroup* group = target->GetGroup();
    made->NoteCardUse();
    made->SetTarget(group ? group->GetSquare() : nullptr);
    made->InheritFrom(parent);
    ShowTargetEffect(made, nullptr);
    if (made->IsInfectious()) return CastSpellOnGroupObject(made, group, parent, 0);
    return CastSpellOnCreatureObject(made, target, parent, 0);
}

CSpell* CastOnGroup(CSpell* spell, CGroup* group, CSpell* parent) {
    return CastSpellOnGroupObject(spell, group, parent, 0);
}

QVCreature* FirstCreature(const CGroup* group) {
    return group ? group->GetFirstCreature() : nullptr;
}

// The new terrain is not waited on: its art runs while play goes on.
void Pave(CSpell* spell, int terrain) {
    if (CSquare* square = SquareOfSpellTarget(spell))
        AddHelperToTarget(square, terrain, spell->GetOwner(), false, true);
}

// A missing spell, creature or group counts as wiped out, so true does not prove that a group ever
// stood there.
bool SpellGroupWipedOut(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return !group || !group->HasLivingCreature();
}

int StructureKind(const CRecruitFactory* structure) {
    return structure ? structure->GetKind() : 0;
}

bool IsTraineeKind(QVCreature* creature) {
    return creature && IsOfHouseAndClass(creature, 4095, 0x3000);
}

bool IsMadeByTraining() {
    return InTraineeScope();
}

std::vector<std::pair<CGroup*, std::vector<QVCreature*>>>
TraineesByGroup(const std::vector<QVCreature*>& trainees) {
    // Keyed by instance index, not by pointer, so the order of the groups does not depend on
    // memory addresses.
    std::map<int, CGroup*> groups;
    for (QVCreature* c : trainees)
        if (c && c->IsAlive() && c->GetGroup())
            groups[c->GetGroup()->GetInstanceIndex()] = c->GetGroup();
    std::vector<std::pair<CGroup*, std::vector<QVCreature*>>> out;
    for (auto& [number, group] : groups) {
        std::vector<QVCreature*> list;
        // Walking the group instead of the input gives group order and lists a trainee once even
        // if the input repeats it. The list stops at eight.
        for (QVCreature* c = group->GetFirstCreature(); c && list.size() < 8; c = c->GetNext())
            if (c->IsAlive() && std::find(trainees.begin(), trainees.end(), c) != trainees.end())
                list.push_back(c);
        if (!list.empty()) out.emplace_back(group, std::move(list));
    }
    return out;
}

bool IsSpellPlayer(const CSpell* spell, const CPlayer* player) {
    return player && PlayerOfSpellTargetOrOwner(spell) == player;
}

bool AddHouseMana(CSpell* spell, int amount, int house, int* value, int sphere) {
    // House 0 means the creature's house, or the player's when the spell has no creature. Amount 0
    // means the spell's charge: with charge 3, a value of 5 becomes 8. When sphere lacks the
    // house's mana bit, value stays as it was.
    int bit = house;
    if (!bit) {
        QVCreature* creature = spell->GetCreature();
        if (creature)
            bit = creature->GetHouseBit();
        else if (CPlayer* player = PlayerOfSpellTargetOrOwner(spell))
            bit = player->GetHouseBit();
    }
    if (!(sphere & HouseManaMask(HouseIndexFromBit(bit)))) return false;
    *value += amount ? amount : spell->GetCharge();
    return true;
}

namespace {
ICardArtImages* g_images = nullptr;
}

// The pointer is kept but not owned: nothing here deletes it, so the object must outlive its use
// or be replaced with null first.
void SetCardArtImages(ICardArtImages* images) {
    g_images = images;
}
ICardArtImages* CardArtImages() {
    return g_images;
}

std::string TrophyImagePath(const std::string& art, const std::string& suffix) {
    return "nations\\extra\\" + art + suffix + ".bmp";
}

CDIB* LoadTrophyImage(const std::string& art, const std::string& suffix) {
    if (!g_images) return nullptr;
    // Empty art falls back to a numbered interface image, and the suffix is then ignored.
    if (art.empty()) return g_images->ImageById(212);
    return g_images->NationExtraImage(TrophyImagePath(art, suffix), 1);
}

} // namespace CardLayers
