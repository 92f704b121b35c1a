#pragma once
// The non-template work of the card layers: each layer body is a line or
// two over one of these, so the card classes instantiate little code.
#include <string>
#include <utility>
#include <vector>

#include "spells/spell_fwd.h"

class CDIB;
class CRecruitFactory;
struct MonsterTemplate;

namespace CardLayers {

// --- Policies.
int LivingInSpellGroup(const CSpell* spell);
bool SpellCreatureInStructure(const CSpell* spell);
// The same, a group spell not yet spread asking about its group.
bool SpellOrGroupInStructure(const CSpell* spell);
bool SpellCreatureIs(const CSpell* spell, int houseMask, int kindMask);
bool MinionIs(QVCreature* minion, int houseMask, int kindMask);
bool CarriesEnchantment(const QVCreature* minion);
bool OwnersRelate(int relation, const CSpell* self, const CSpell* other);
void DieIfNaked(QVCreature* creature);

// --- Castability and vetoes.
// Whether a rank is merged with the check's rank (0 to 3), and the merge:
// ranks 0 and 1 take the check's rank, 2 and 3 the larger of the two.
inline bool RankTakesCheck(int rank) {
    return rank <= 3;
}
inline int MergeRanks(int rank, int checkRank) {
    return rank <= 1 ? checkRank : (rank < checkRank ? checkRank : rank);
}
bool SquareHasStructure(const CSquare* square);

// --- Battles.
// The spell's living creature's group, its living battle opponent and the
// opponent's square; false when any is missing.
bool FindEnemy(CSpell* spell, CGroup*& own, CGroup*& enemy, CSquare*& square);
// The living creatures of a group in group order (a snapshot, so killing
// them while walking is safe).
std::vector<QVCreature*> LivingCreatures(const CGroup* group);

// --- Effects.
void ShowSpellEffect(CSpell* spell);
// Ends the other visible Alterations and Conjurations on the spell's target
// whose target mask has a bit of the mask; answers how many.
int RemoveEnchantments(CSpell* spell, int mask);
// The same rule as free functions, sparing `except`: the visible
// Alterations and Conjurations aimed at creatures (mask 3) on the creature;
// those of any target kind on each creature of the group; those aimed at
// structures (mask 64) on the target. Each answers how many ended.
int DispelCreatureEnchantments(QVCreature* creature, const CSpell* except);
int DispelGroupEnchantments(CGroup* group, const CSpell* except);
int DispelStructureEnchantments(CSpellTarget* target, const CSpell* except);
QVCreature* Dine(CSpell* spell, QVCreature* victim, int sound, int flags);
int CurrentTurn();

// --- Summoning and casting.
CGroup* MakeMonsterGroup(CSpell* spell, int seed, int count, int number, int monster,
                         std::vector<CSpell*>& spells, const std::string* name,
                         const MonsterTemplate* tmpl);
void ReleaseSpells(std::vector<CSpell*>& spells);
CSpell* CastPlain(CSpell* made, QVCreature* target, CSpell* parent);
CSpell* CastFull(CSpell* made, QVCreature* target, CSpell* parent);
CSpell* CastOnGroup(CSpell* spell, CGroup* group, CSpell* parent);
QVCreature* FirstCreature(const CGroup* group);

// --- Board, novices, mana.
void Pave(CSpell* spell, int terrain);
bool SpellGroupWipedOut(const CSpell* spell);
int StructureKind(const CRecruitFactory* structure);
// A swordsman or archer recruit of any house.
bool IsTraineeKind(QVCreature* creature);
// Made by training: inside the trainee scope (the same on both clients).
bool IsMadeByTraining();
// The living trainees by group, the groups by group number and each group's
// creatures in group order.
std::vector<std::pair<CGroup*, std::vector<QVCreature*>>>
TraineesByGroup(const std::vector<QVCreature*>& trainees);
bool IsSpellPlayer(const CSpell* spell, const CPlayer* player);
bool AddHouseMana(CSpell* spell, int amount, int house, int* value, int sphere);

// --- Art: images the game screen supplies; none in a headless game.
class ICardArtImages {
public:
    virtual ~ICardArtImages() = default;
    // An interface image by number.
    virtual CDIB* ImageById(int id) = 0;
    // An image file of the nations' extra folder, by kind.
    virtual CDIB* NationExtraImage(const std::string& file, int kind) = 0;
};
void SetCardArtImages(ICardArtImages* images);
ICardArtImages* CardArtImages();
// The file name of a trophy image: "nations\extra\" + art + suffix + ".bmp".
std::string TrophyImagePath(const std::string& art, const std::string& suffix);
CDIB* LoadTrophyImage(const std::string& art, const std::string& suffix);

} // namespace CardLayers
