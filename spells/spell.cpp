/*
 * Gives spells their default behaviour and drives them from creation through casting to their end.
 * A spell takes its stamp when constructed, and ExecuteSpell later puts it on its owner's list,
 * runs Execute and either leaves it in effect or calls ExpireNow. Both paths hold a reference
 * while they work, because hooks may drop the spell, and both finish by having the holder
 * revalidate its other spells. Costs are worked out on demand from the own or catalogue cost and
 * altered only in a hand. The creature and infectious layers replace the stored group with the
 * creature's own, and spread expiry and lead carriership through the group.
 */
#include "spells/spell.h"
#include "spells/spell_state.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/layer_state.h"
#include "spells/spell_clock.h"
#include "spells/spell_event.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/subscriber.h"

// The instance index starts as kNumberLater, so a spell has no instance number until
// GiveInstanceNumber is called. The time stamp, by contrast, is taken at once: constructing a
// spell uses up a number of the current game, even if the spell is never cast.
CSpell::CSpell(int spellType, CPlayer* owner, int targetMask)
    : KZ::TInstanceIndex<CSpell>(kNumberLater), m_spellType(spellType), m_targetMask(targetMask),
      m_owner(owner) {
    m_timeStamp.pointer = NextSpellStampNumber();
    m_timeStamp.time = SpellClockNow();
}

namespace {
// Null means that SpellClockNow reads the system time in seconds.
SpellClock g_spellClock = nullptr;
} // namespace

// Affects only stamps taken from now on; spells already made keep their time. Passing null goes
// back to the system time.
void SetSpellClock(SpellClock clock) {
    g_spellClock = clock;
}

std::int64_t SpellClockNow() {
    return g_spellClock ? g_spellClock() : static_cast<std::int64_t>(std::time(nullptr));
}

namespace {
// Kept as a type of its own because the game context looks its slot up by type. The count starts
// at 0 and is raised before use, so the first spell counts as 1.
struct SSpellStampCounter {
    std::uint32_t made = 0;
};
} // namespace

// The count goes above the two colour bits. The third spell made by a client with view 0 gets (3
// << 2) | 1 = 13, and the third made with view 1 gets 14, so equal counts on two clients still
// differ.
std::uint32_t NextSpellStampNumber() {
    static SSpellStampCounter outsideGames;
    CGameContext* game = CurrentGame();
    SSpellStampCounter& counter = game ? game->Slot<SSpellStampCounter>() : outsideGames;
    // The maker's colour: 1 red, 2 blue, 0 unknown.
    int colour = 0;
    // Without a game or a kernel, or with a view other than 0 and 1, the colour stays 0; the
    // number is still handed out.
    if (game && game->Kernel()) {
        int view = game->Kernel()->GetView();
        if (view == 0 || view == 1) colour = view + 1;
    }
    ++counter.made;
    return (counter.made << 2) | static_cast<std::uint32_t>(colour);
}

// Number 13 at time 1000 becomes "0000000D!1000". The fixed width of eight digits plus the
// terminator fits the buffer for any 32-bit value. The spare field is not written.
std::string SpellTimeStampText(const SpellTimeStamp& stamp) {
    char number[16];
    // Eight upper-case hex digits without a prefix: a logged game line is
    // checked against the characters game lines hold, and those have no "x"
    // and no small "e" or "f".
    std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(stamp.pointer));
    return std::string(number) + "!" + std::to_string(stamp.time);
}

// Both halves are parsed into locals and stored only once the whole text has passed, which is what
// keeps the stamp unchanged on refusal. "0x1F!20" gives pointer 31 and time 20; the spare field is
// left as it was.
bool ReadSpellTimeStamp(const std::string& text, SpellTimeStamp& stamp) {
    std::size_t bang = text.find('!');
    if (bang == std::string::npos) return false;
    std::string_view number(text.data(), bang);
    // The prefix is removed only when digits follow it. A bare "0x" stays whole, so the parse
    // stops at the "x" and the text is refused.
    if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X'))
        number.remove_prefix(2);
    std::uint32_t pointer = 0;
    std::int64_t time = 0;
    auto [p1, e1] = std::from_chars(number.data(), number.data() + number.size(), pointer, 16);
    // Comparing the end pointer refuses trailing characters, and the error code covers numbers
    // wider than 32 bits.
    if (e1 != std::errc() || p1 != number.data() + number.size() || number.empty()) return false;
    const char* t = text.data() + bang + 1;
    const char* end = text.data() + text.size();
    auto [p2, e2] = std::from_chars(t, end, time);
    if (e2 != std::errc() || p2 != end || t == end) return false;
    stamp.pointer = pointer;
    stamp.time = time;
    return true;
}

CSpell::~CSpell() = default;

// --- General operations.

void CSpell::Expire() {
    // The overridable way to end a spell. A layer may widen it, as the infectious one does to its
    // whole group, whereas ExpireNow ends just this spell.
    ExpireNow();
}
CGroup* CSpell::GetGroup() const {
    return m_group;
}

// Only forgets the pointers; neither the target nor the group is told.
void CSpell::Detach() {
    m_target = nullptr;
    m_group = nullptr;
}

void CSpell::SetCost(const CSpellCost& cost) {
    m_ownCost = cost;
}
int CSpell::GetCharge() const {
    return m_charge;
}
void CSpell::SetCharge(int charge) {
    m_charge = charge;
}

// A helper id takes precedence over an identity override. A spell with neither gets an empty name
// here.
std::string CSpell::GetName() const {
    if (m_helperId != 0) return SpellCatalogue::Name(GetIdentityNumber());
    if (m_identityNumber != 0) return SpellCatalogue::Text(m_identityNumber, 4);
    return {};
}

void CSpell::CopyCostFrom(const CSpell& other) {
    SetCost(other.GetOwnCost());
}

// Only a conjuration counts turns. Other types clear both outputs, so a caller's old value and
// label do not survive the call.
void CSpell::GetCounter(int& value, std::string& label) const {
    if (m_spellType == kConjuration) {
        value = m_remainingTurns;
        label = RemainingTurnsLabel();
    } else {
        value = 0;
        label.clear();
    }
}

bool CSpell::IsInEffect() const {
    return m_state & kInEffect;
}
void CSpell::GetExtraText(std::string& text) const {
    text.clear();
}
void CSpell::PlaySound() {}
int CSpell::GetTerrainKind() const {
    return -1;
}
bool CSpell::GetSquareArt(std::string&) {
    return false;
}
bool CSpell::GetOverlayArt(std::string&) {
    return false;
}
const char* CSpell::GetProperName() const {
    return nullptr;
}
QVCreature* CSpell::GetCreature() const {
    return nullptr;
}
bool CSpell::GrantsBow() const {
    return false;
}
bool CSpell::IsInfectious() const {
    return false;
}
void CSpell::SetInfectious(bool) {}
void CSpell::UpdateChildren() {}
bool CSpell::IsMother() const {
    return false;
}
bool CSpell::IsOneOfAKind() const {
    return false;
}
CSpell* CSpell::GetMother() const {
    return nullptr;
}
void CSpell::SetMother(CSpell*) {}

// The link is written even when there is no mother, since RestoreLayerState takes one link back in
// any case. Skipping it would shift the fields of the layers that follow.
void CSpell::SaveLayerState(CLayerState& state) const {
    state.PutLink(GetMother());
}

// The link is taken off the record before it is tested, so the read position is right for the next
// layer even when it is null.
void CSpell::RestoreLayerState(CLayerState& state) {
    if (CSpell* mother = state.TakeLink()) SetMother(mother);
}
void CSpell::SetSeed(int) {}
int CSpell::CheckRequirementsOn(CSpellTarget*) {
    return CheckRequirements();
}

// 5 lets the cast go on, like the neutral answer of the hooks, and 4 reports a structure spell
// whose target square has no structure. With no target set yet the question is not asked and the
// answer is 5.
int CSpell::CheckRequirements() {
    if (m_targetMask == kStructure && m_target &&
        !SpellBoard::HasStructure(SpellBoard::AsSquare(m_target)))
        return 4;
    return 5;
}

void CSpell::Execute() {}
void CSpell::Undo() {}
bool CSpell::RefreshControl() {
    return false;
}
bool CSpell::Revolve() {
    return false;
}

bool CSpell::IsRevolvedCost(const CSpellCost&, const CSpellCost&) const {
    return false;
}
void CSpell::AlterSpellCost(CSpell*, CSpellCost*) {
    AssayCount(ALTER_SPELL_COST);
}
void CSpell::AlterOwnCost(CSpellCost*) {}
CDIB* CSpell::GetWeaponArt(int, int) {
    return nullptr;
}

// --- Default hooks: each counts itself for the assay and changes nothing.

#define QV_HOOK(code) AssayCount(code)
void CSpell::OnCommencePhase() {
    QV_HOOK(ON_COMMENCE_PHASE);
}
void CSpell::OnPostCommencePhase() {
    QV_HOOK(ON_POST_COMMENCE_PHASE);
}
void CSpell::OnDrawCard(CSpell*) {
    QV_HOOK(ON_DRAW_CARD);
}
int CSpell::OnStructureAddNovice() {
    // The comma operator counts the call first and then yields 5, the answer that leaves the
    // publisher's result alone. The other hooks returning int work the same way.
    return QV_HOOK(ON_STRUCTURE_ADD_NOVICE), 5;
}
int CSpell::OnStructureCreateMana(CRecruitFactory*) {
    return QV_HOOK(ON_STRUCTURE_CREATE_MANA), 5;
}
void CSpell::OnCreateRecruit(QVCreature*) {
    QV_HOOK(ON_CREATE_RECRUIT);
}
void CSpell::OnUncreateRecruit(QVCreature*) {
    QV_HOOK(ON_UNCREATE_RECRUIT);
}
int CSpell::OnPlanRecruitJoinGroupOf(QVCreature*) {
    return QV_HOOK(ON_PLAN_RECRUIT_JOIN_GROUP), 5;
}
int CSpell::OnPlanRecruitJoinGroup() {
    return QV_HOOK(ON_PLAN_RECRUIT_JOIN_GROUP), 5;
}
int CSpell::OnAllowDiscard(CSpell*, ReasonList*) {
    return QV_HOOK(ON_ALLOW_DISCARD), 5;
}
int CSpell::OnAllowEnchant(CSpell*, ReasonList*) {
    return QV_HOOK(ON_ALLOW_ENCHANT), 5;
}
void CSpell::OnPreSpellPhase() {
    QV_HOOK(ON_PRE_SPELL_PHASE);
}
void CSpell::OnEnchant(CSpell*) {
    QV_HOOK(ON_ENCHANT);
}
void CSpell::OnSummoning(CSquare*) {
    QV_HOOK(ON_SUMMONING);
}
void CSpell::OnPostEnchant(CSpell*) {
    QV_HOOK(ON_POST_ENCHANT);
}
void CSpell::OnPostSquander(CSpell*) {
    QV_HOOK(ON_POST_SQUANDER);
}
void CSpell::OnPreMovePhase() {
    QV_HOOK(ON_PRE_MOVE_PHASE);
}
int CSpell::OnPlanExit(CGroup*, CSquare*) {
    return QV_HOOK(ON_PLAN_EXIT), 5;
}
int CSpell::OnPlanMove(CGroup*, CSquare*) {
    return QV_HOOK(ON_PLAN_MOVE), 5;
}
int CSpell::OnPlanEnter(CGroup*, CSquare*) {
    return QV_HOOK(ON_PLAN_ENTER), 5;
}
void CSpell::OnExit(CGroup*, CSquare*) {
    QV_HOOK(ON_EXIT);
}
void CSpell::OnMove(CGroup*, CSquare*) {
    QV_HOOK(ON_MOVE);
}
void CSpell::OnEnter(CGroup*, CSquare*) {
    QV_HOOK(ON_ENTER);
}
int CSpell::OnPostMove() {
    return QV_HOOK(ON_POST_MOVE), 5;
}
void CSpell::OnRemoveGroupFromGame(CGroup*, CGroup*) {
    QV_HOOK(ON_REMOVE_GROUP_FROM_GAME);
}
int CSpell::OnPreCombatPhase() {
    return QV_HOOK(ON_PRE_COMBAT_PHASE), 5;
}
void CSpell::OnCreateBattle(CGroup*, CGroup*) {
    QV_HOOK(ON_CREATE_BATTLE);
}
int CSpell::OnBeginCombat() {
    return QV_HOOK(ON_BEGIN_COMBAT), 5;
}
int CSpell::OnNewCombatRound(int) {
    return QV_HOOK(ON_NEW_COMBAT_ROUND), 5;
}
void CSpell::OnEndCombat() {
    QV_HOOK(ON_END_COMBAT);
}
void CSpell::OnWinBattle() {
    QV_HOOK(ON_WIN_BATTLE);
}
void CSpell::OnPostCombat() {
    QV_HOOK(ON_POST_COMBAT);
}
void CSpell::OnAllCombatOver() {
    QV_HOOK(ON_ALL_COMBAT_OVER);
}
void CSpell::OnEnsureVictim(QVCreature*) {
    QV_HOOK(ON_ENSURE_VICTIM);
}
int CSpell::OnAttackWillHit(QVCreature*, QVCreature*) {
    return QV_HOOK(ON_ATTACK_WILL_HIT), 5;
}
int CSpell::OnAttackedWouldHit(QVCreature*, QVCreature*) {
    return QV_HOOK(ON_ATTACKED_WOULD_HIT), 5;
}
void CSpell::OnTargetingEnemy(QVCreature*) {
    QV_HOOK(ON_TARGETING_ENEMY);
}
void CSpell::OnStrikeEnemy(QVCreature*) {
    QV_HOOK(ON_STRIKE_ENEMY);
}
void CSpell::OnDealDamage(QVCreature*, int) {
    QV_HOOK(ON_DEAL_DAMAGE);
}
void CSpell::OnKill(QVCreature*, QVCreature*) {
    QV_HOOK(ON_KILL);
}
void CSpell::OnHitByEnemy(QVCreature*) {
    QV_HOOK(ON_HIT_BY_ENEMY);
}
int CSpell::OnTakeDamage(QVCreature*, int) {
    return QV_HOOK(ON_TAKE_DAMAGE), 5;
}
void CSpell::OnPostTookDamage(QVCreature*, int) {
    QV_HOOK(ON_POST_TOOK_DAMAGE);
}
int CSpell::OnDyingOf(QVCreature*) {
    return QV_HOOK(ON_DYING), 5;
}
int CSpell::OnDying() {
    return QV_HOOK(ON_DYING), 5;
}
void CSpell::OnDiesOf(QVCreature*, QVCreature*) {
    QV_HOOK(ON_DIES);
}
void CSpell::OnDies(QVCreature*) {
    QV_HOOK(ON_DIES);
}
void CSpell::OnRemoveMinionFromGameOf(QVCreature*, QVCreature*) {
    QV_HOOK(ON_REMOVE_MINION_FROM_GAME);
}
void CSpell::OnRemoveMinionFromGame(QVCreature*) {
    QV_HOOK(ON_REMOVE_MINION_FROM_GAME);
}
void CSpell::OnStructureCapture() {
    QV_HOOK(ON_STRUCTURE_CAPTURE);
}
void CSpell::OnStructureChangeOwner() {
    QV_HOOK(ON_STRUCTURE_CHANGE_OWNER);
}
void CSpell::OnHopOffBoard(QVCreature*) {
    QV_HOOK(ON_HOP_OFF_BOARD);
}
void CSpell::OnHopOnBoard(QVCreature*) {
    QV_HOOK(ON_HOP_ON_BOARD);
}
void CSpell::OnKillAnimatedEffect() {
    QV_HOOK(ON_KILL_ANIMATED_EFFECT);
}

// The "Of" form and the plain form count under the same code, so the assay sees them as one
// alteration. The value is left untouched, and an override need not call this one except to keep
// the count.
void CSpell::AlterMeleeWeaponDamageOf(QVCreature*, int*) {
    QV_HOOK(ALTER_MELEE_WEAPON_DAMAGE);
}
void CSpell::AlterMeleeWeaponDamage(int*) {
    QV_HOOK(ALTER_MELEE_WEAPON_DAMAGE);
}
void CSpell::AlterMissileWeaponDamageOf(QVCreature*, int*) {
    QV_HOOK(ALTER_MISSILE_WEAPON_DAMAGE);
}
void CSpell::AlterMissileWeaponDamage(int*) {
    QV_HOOK(ALTER_MISSILE_WEAPON_DAMAGE);
}
void CSpell::AlterMaxHpOf(QVCreature*, int*) {
    QV_HOOK(ALTER_MAX_HP);
}
void CSpell::AlterMaxHp(int*) {
    QV_HOOK(ALTER_MAX_HP);
}
void CSpell::AlterArmorPointsOf(QVCreature*, int*) {
    QV_HOOK(ALTER_ARMOR_POINTS);
}
void CSpell::AlterArmorPoints(int*) {
    QV_HOOK(ALTER_ARMOR_POINTS);
}
void CSpell::AlterAttacksPerTurnOf(QVCreature*, int*) {
    QV_HOOK(ALTER_ATTACKS_PER_TURN);
}
void CSpell::AlterAttacksPerTurn(int*) {
    QV_HOOK(ALTER_ATTACKS_PER_TURN);
}
void CSpell::AlterLevelOf(QVCreature*, int*) {
    QV_HOOK(ALTER_LEVEL);
}
void CSpell::AlterLevel(int*) {
    QV_HOOK(ALTER_LEVEL);
}
void CSpell::AlterTypeOf(QVCreature*, int*) {
    QV_HOOK(ALTER_TYPE);
}
void CSpell::AlterType(int*) {
    QV_HOOK(ALTER_TYPE);
}
void CSpell::AlterWeaponFlavorOf(QVCreature*, int*) {
    QV_HOOK(ALTER_WEAPON_FLAVOR);
}
void CSpell::AlterWeaponFlavor(int*) {
    QV_HOOK(ALTER_WEAPON_FLAVOR);
}
void CSpell::AlterVisibilityOf(CPlayer*, QVCreature*, int*) {
    QV_HOOK(ALTER_VISIBILITY);
}
void CSpell::AlterVisibility(CPlayer*, int*) {
    QV_HOOK(ALTER_VISIBILITY);
}
void CSpell::AlterNaturalHealingOf(QVCreature*, int*) {
    QV_HOOK(ALTER_NATURAL_HEALING);
}
void CSpell::AlterNaturalHealing(int*) {
    QV_HOOK(ALTER_NATURAL_HEALING);
}
void CSpell::AlterDamageTaken(QVCreature*, int*, int) {
    QV_HOOK(ALTER_DAMAGE_TAKEN);
}
void CSpell::AlterDamageTakenOf(QVCreature*, QVCreature*, int*, int) {
    QV_HOOK(ALTER_DAMAGE_TAKEN);
}
void CSpell::AlterOwner(QVCreature*, int*) {
    QV_HOOK(ALTER_OWNER);
}
void CSpell::AlterBot(QVCreature*, bool*) {
    QV_HOOK(ALTER_BOT);
}
void CSpell::AlterMoveDescript(QVCreature*, MoveDescriptor*) {
    QV_HOOK(ALTER_MOVE_DESCRIPT);
}
void CSpell::AlterTargetAlgorithm(QVCreature*, BCustomTargetAlgorithm**) {
    QV_HOOK(ALTER_TARGET_ALGORITHM);
}
void CSpell::AlterPriorityAlgorithm(QVCreature*, BCustomPriorityAlgorithm**) {
    QV_HOOK(ALTER_PRIORITY_ALGORITHM);
}
void CSpell::AlterDesertwalkOf(QVCreature*, int*) {
    QV_HOOK(ALTER_DESERTWALK);
}
void CSpell::AlterDesertwalk(int*) {
    QV_HOOK(ALTER_DESERTWALK);
}
void CSpell::AlterSwimmingOf(QVCreature*, int*) {
    QV_HOOK(ALTER_SWIMMING);
}
void CSpell::AlterSwimming(int*) {
    QV_HOOK(ALTER_SWIMMING);
}
void CSpell::AlterClimbingOf(QVCreature*, int*) {
    QV_HOOK(ALTER_CLIMBING);
}
void CSpell::AlterClimbing(int*) {
    QV_HOOK(ALTER_CLIMBING);
}
void CSpell::AlterSwampwalkOf(QVCreature*, int*) {
    QV_HOOK(ALTER_SWAMPWALK);
}
void CSpell::AlterSwampwalk(int*) {
    QV_HOOK(ALTER_SWAMPWALK);
}
void CSpell::AlterFlamewalkOf(QVCreature*, int*) {
    QV_HOOK(ALTER_FLAMEWALK);
}
void CSpell::AlterFlamewalk(int*) {
    QV_HOOK(ALTER_FLAMEWALK);
}
void CSpell::AlterFlyingOf(QVCreature*, int*) {
    QV_HOOK(ALTER_FLYING);
}
void CSpell::AlterFlying(int*) {
    QV_HOOK(ALTER_FLYING);
}
void CSpell::AlterRecruitTile(std::string*) {
    QV_HOOK(ALTER_RECRUIT_TILE);
}
void CSpell::AlterRecruitInspectionCardIdOf(QVCreature*, int*) {
    QV_HOOK(ALTER_RECRUIT_INSPECTION_CARD_ID);
}
void CSpell::AlterRecruitInspectionCardId(int*) {
    QV_HOOK(ALTER_RECRUIT_INSPECTION_CARD_ID);
}
void CSpell::AlterGroupBmpString(std::string*) {
    QV_HOOK(ALTER_GROUP_BMP_STRING);
}
void CSpell::AlterMana(CPlayer*, int*, int) {
    QV_HOOK(ALTER_MANA);
}
void CSpell::AlterBasicStructureMana(CSpellCost*) {
    QV_HOOK(ALTER_BASIC_STRUCTURE_MANA);
}
void CSpell::AlterMana2(CPlayer*, CSpellCost*) {
    QV_HOOK(ALTER_MANA2);
}
void CSpell::AlterNovicePeriod(int*) {
    QV_HOOK(ALTER_NOVICE_PERIOD);
}
void CSpell::AlterNoviceUntil(int*, int) {
    QV_HOOK(ALTER_NOVICE_UNTIL);
}
void CSpell::AlterNoviceQuantity(int*) {
    QV_HOOK(ALTER_NOVICE_QUANTITY);
}
void CSpell::AlterNoviceNation(int*) {
    QV_HOOK(ALTER_NOVICE_NATION);
}
void CSpell::AlterEdgePlayer(int*) {
    QV_HOOK(ALTER_EDGE_PLAYER);
}
void CSpell::AlterScenarioString(std::string*) {
    QV_HOOK(ALTER_SCENARIO_STRING);
}
void CSpell::AlterLabelString(std::string*) {
    QV_HOOK(ALTER_LABEL_STRING);
}
#undef QV_HOOK

// With no maker installed, as when there is no game screen, the spell has no subscriber, which is
// why SetInPlay tests for one.
std::unique_ptr<BSubscriber> CSpell::CreateSubscriber() {
    SpellSubscriberMaker maker = GetSpellSubscriberMaker();
    return maker ? maker(this) : nullptr;
}

// --- Costs.

const CSpellCost& CSpell::GetBaseCost() const {
    // House 0 marks the own cost as unset, so amounts stored without a house are ignored. The
    // answer is a reference, not a copy: later changes to the own cost show through it.
    if (m_ownCost.GetHouse() != 0) return m_ownCost;
    return SpellCatalogue::Cost(GetNumber());
}

// Works on a copy, so the stored cost stays unaltered. The floor comes last so that alterations
// can offset each other: 2 with -3 and then +1 ends at 0, while flooring after each step would
// give 1.
CSpellCost CSpell::GetEffectiveCost() {
    CSpellCost cost(GetBaseCost());
    AlterCost(cost);
    cost.FloorAt(0);
    return cost;
}

void CSpell::AlterCost(CSpellCost& cost) {
    // Once ExecuteSpell sets the executing state the in-hand bit is gone, and the effective cost
    // is the base cost floored at 0.
    if (!(m_state & kInHand)) return;
    // A hook that asks another spell's effective cost gets its unaltered base.
    static bool inAlteration = false;
    // The flag is static and therefore shared by all spells, not kept per spell. Without it, two
    // hooks asking for each other's spell costs would recurse without end.
    if (inAlteration) return;
    inAlteration = true;
    // The destructor clears the flag on every way out, including the early return for a spell
    // without an owner. A flag left set would switch off cost alterations for the rest of the
    // process.
    struct Reset {
        ~Reset() { inAlteration = false; }
    } reset;
    SSpellHold hold(this);
    AlterOwnCost(&cost);
    if (!m_owner) return;
    // The event carries a pointer to the one cost, so the alterations add up in order: the
    // opponent's spells work on what the owner's spells have left.
    SSpSCEvent event(ALTER_SPELL_COST, this, &cost);
    CSpellNode::Publish(SpellGame::SpellList(m_owner), event, nullptr);
    if (CPlayer* opponent = SpellGame::Opponent(m_owner))
        CSpellNode::Publish(SpellGame::SpellList(opponent), event, nullptr);
}

// Starts again from the catalogue cost of the spell's number, so an earlier own cost is replaced
// before the change of house.
void CSpell::SetCostFromCatalogue(int house) {
    SetCost(SpellCatalogue::Cost(GetNumber()));
    m_ownCost.TransmuteCost(house, this);
}

void CSpell::InheritFrom(const CSpell* parent) {
    // Terrain spells keep their own cost, art and identity; a null parent or the spell itself also
    // changes nothing.
    if (!parent || parent == this || m_targetMask == kTerrain) return;
    CopyCostFrom(*parent);
    // The getters resolve an override or else the parent's own number, so a chain keeps its
    // origin. If spell 100 has no override, its child stores 100, and that child's child stores
    // 100 as well.
    m_artNumber = parent->GetArtNumber();
    m_identityNumber = parent->GetIdentityNumber();
}

void CSpell::NoteCardUse() const {
    SpellCatalogue::NoteCardUsed(GetNumber());
}

void CSpell::SetInPlay(bool on) {
    // Repeating the current value does nothing, so the subscriber hears only of real changes.
    if (m_inPlay == on) return;
    m_inPlay = on;
    // The subscriber is told before Detach, while the spell still knows its target and group.
    if (BSubscriber* subscriber = GetSubscriber()) subscriber->Changed();
    if (!on) Detach();
}

// --- Life.

void CSpell::ExpireNow() {
    // Makes a second call harmless. The state is set before anything else is called, so a hook
    // that tries to end the spell again during the steps below returns here.
    if (m_state == kEnded) return;
    // Leaving the owner's list and the holder may release the last references, yet the spell is
    // still used down to the final line.
    SSpellHold hold(this);
    m_state = kEnded;
    if (m_owner) SpellGame::RemoveSpell(m_owner, this);
    // A spell with no holder, such as a creature spell that was never put on a creature, is
    // finished once it is off its owner's list.
    CSpellTarget* holder = TargetOfSpellByKind(this);
    if (!holder) return;
    // Marked dead before the holder revalidates, so that the remaining spells are judged without
    // this one.
    holder->MarkSpellDead(this);
    SpellGame::SpellLeft(this, holder);
    holder->Revalidate(this);
}

namespace {

// A creature of the group other than `except` carries a live spell of that
// number.
bool GroupMateHasSpell(const CGroup* group, int number, const QVCreature* except) {
    for (QVCreature* c = SpellBoard::FirstCreature(group); c; c = SpellBoard::NextCreature(c)) {
        if (c == except) continue;
        CSpellTarget* t = SpellBoard::AsTarget(c);
        if (t && t->FindSpell(number)) return true;
    }
    return false;
}

} // namespace

// Control stands as long as another creature of the group carries the same spell. Only when this
// creature is the sole carrier is RefreshControl asked, and without a creature or a group the
// answer is false.
bool CSpell::ReassertControl() {
    QVCreature* creature = GetCreature();
    CGroup* group = creature ? SpellBoard::GroupOf(creature) : nullptr;
    if (!creature || !group) return false;
    if (GroupMateHasSpell(group, GetNumber(), creature)) return true;
    return RefreshControl();
}

// The label is a function-local static, so the reference stays valid after the call and the text
// is built on first use. The three labels below work alike.
const std::string& CSpell::RemainingTurnsLabel() {
    static const std::string text = "Remaining turns";
    return text;
}
const std::string& CSpell::TurnsUntilActivatedLabel() {
    static const std::string text = "Turns until activated";
    return text;
}
const std::string& CSpell::QuantityLabel() {
    static const std::string text = "Quantity";
    return text;
}
const std::string& CSpell::TokensLabel() {
    static const std::string text = "Tokens";
    return text;
}

// --- Holders and execution.

CSpellTarget* TargetOfSpellByKind(const CSpell* spell) {
    if (!spell) return nullptr;
    // The mask is compared as a whole, not bit by bit. Of the combined masks only 3 (minion) and
    // 12 (group) are known, so a mix such as 5 falls to the default and has no holder.
    switch (spell->GetTargetType()) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 12:
        return SpellBoard::AsTarget(spell->GetCreature());
    case 16:
    case 32:
    case 64:
        return spell->GetTarget();
    case 128:
        return SpellGame::World();
    default:
        return nullptr;
    }
}

// Answers whether any state in the mask applies: 12 asks for executing or in effect. A new spell
// has state 0 and matches no mask.
bool SpellStateIn(const CSpell* spell, int mask) {
    return spell && (spell->GetState() & mask) != 0;
}

CSpellTarget* TargetOfSpellByKindEx(const CSpell* spell) {
    if (!spell) return nullptr;
    switch (spell->GetTargetType()) {
    case 4:
    case 8:
    case 12: {
        // Only infectious spells carry the copy mark, so any other group spell goes on to the
        // group.
        auto* infectious = dynamic_cast<const CInfectiousCreatureSpell*>(spell);
        if (infectious && infectious->IsCopy()) return SpellBoard::AsTarget(spell->GetCreature());
        // Reads the stored field because GetGroup of a creature spell goes through its creature
        // and answers null while none is set.
        return SpellBoard::AsTarget(spell->GetGroupField());
    }
    default:
        return TargetOfSpellByKind(spell);
    }
}

void ExecuteSpell(CSpellTarget* holder, CSpell* spell) {
    if (!holder || !spell) return;
    // Execute or ExpireNow may drop the last list reference, but the spell's type and flags are
    // still read afterwards.
    SSpellHold hold(spell);
    CPlayer* owner = spell->GetOwner();
    // An owner who has no index among the players is passed over: the spell still executes but
    // joins no list.
    if (owner && SpellGame::PlayerIndex(owner) != -1) SpellGame::AddSpell(owner, spell);
    spell->SetState(CSpell::kExecuting);
    spell->Execute();
    // Execute may have ended the spell; an ended spell stays ended.
    if (!spell->HasEnded()) spell->SetState(CSpell::kInEffect);
    bool ends = false;
    // The type is read after Execute, since a spell may change its own type while executing.
    switch (spell->GetSpellType()) {
    case CSpell::kSummoning:
        // Sent after Execute and before the spell ends, so the square's spells hear of the
        // summoning with its effect already in place.
        if (CSpellTarget* target = spell->GetTarget())
            target->SendSquareEvent(ON_SUMMONING, SpellBoard::AsSquare(target));
        ends = true;
        break;
    case CSpell::kManifestation:
        ends = true;
        break;
    case CSpell::kHero:
        // Both flags start as true, so a hero ends by default. It stays only with the enchant flag
        // off and the reveal flag on.
        ends = spell->GetEnchantFlag() || !spell->GetRevealFlag();
        break;
    default:
        break;
    }
    if (ends) {
        spell->ExpireNow();
        // Needed even though ExpireNow revalidates: that call returns at once if Execute already
        // ended the spell, and the holder it finds may differ from the one given here. Null spares
        // no spell.
        holder->RevalidateExcept(nullptr);
    } else {
        holder->RevalidateExcept(spell);
    }
}

// --- Creature spells.

QVCreatureSpell::QVCreatureSpell(int spellType, CPlayer* owner, int targetMask)
    : CSpell(spellType, owner, targetMask) {}

QVCreatureSpell::~QVCreatureSpell() = default;

// Follows the creature, so the answer stays right when the creature changes group; the stored
// group field is not consulted.
CGroup* QVCreatureSpell::GetGroup() const {
    return m_creature ? SpellBoard::GroupOf(m_creature) : nullptr;
}

void QVCreatureSpell::Detach() {
    CSpell::Detach();
    // Goes through the virtual SetCreature, so a derived class that overrides it also learns that
    // the creature is gone.
    SetCreature(nullptr);
}

QVCreature* QVCreatureSpell::GetCreature() const {
    return m_creature;
}
bool QVCreatureSpell::GrantsBow() const {
    return false;
}
void QVCreatureSpell::SetCreature(QVCreature* creature) {
    m_creature = creature;
}

int QVCreatureSpell::GetHouseBit() const {
    int house = GetBaseCost().GetHouse();
    // Helps a spell whose own number has no house in the catalogue but which took its identity
    // from another card.
    if (house == 0) house = SpellCatalogue::Cost(GetIdentityNumber()).GetHouse();
    return HouseBitFromIndex(house);
}

// Outcomes -1, 0 and 1 go to entries 0, 1 and 2. One mask serves all three sounds and the latest
// call sets it, so calls for the same spell should pass the same mask.
void QVCreatureSpell::SetOutcomeSound(int weaponMask, int outcome, int soundId) {
    m_soundMask = weaponMask;
    if (outcome >= -1 && outcome <= 1) m_sounds[outcome + 1] = soundId;
}

// A weapon kind matches if it shares a bit with the mask, so mask 3 covers both hand and missile.
// 0 means no sound, for a kind that does not match as well as for an outcome that was never set.
int QVCreatureSpell::GetOutcomeSound(int weaponKind, int outcome) const {
    if (!(weaponKind & m_soundMask) || outcome < -1 || outcome > 1) return 0;
    return m_sounds[outcome + 1];
}

// --- Infectious creature spells.

CInfectiousCreatureSpell::CInfectiousCreatureSpell(int spellType, CPlayer* owner, int targetMask,
                                                   bool singleCopy)
    : QVCreatureSpell(spellType, owner, targetMask), m_singleCopy(singleCopy) {}

CInfectiousCreatureSpell::~CInfectiousCreatureSpell() = default;

bool CInfectiousCreatureSpell::IsInfectious() const {
    return true;
}
// Changes only the single-copy flag; the spell stays infectious whichever value is passed.
void CInfectiousCreatureSpell::SetInfectious(bool singleCopy) {
    m_singleCopy = singleCopy;
}

// Visits the other creatures themselves, whether or not they carry the spell, so each visitor has
// to look the spell up and allow for null. Without a creature or a group nothing is visited.
template <class Visit> void CInfectiousCreatureSpell::ForEachMate(Visit visit) const {
    QVCreature* own = GetCreature();
    CGroup* group = own ? SpellBoard::GroupOf(own) : nullptr;
    if (!group) return;
    for (QVCreature* c = SpellBoard::FirstCreature(group); c; c = SpellBoard::NextCreature(c)) {
        if (c == own) continue;
        if (CSpellTarget* t = SpellBoard::AsTarget(c)) visit(t);
    }
}

void CInfectiousCreatureSpell::Expire() {
    SSpellHold hold(this);
    int number = GetNumber();
    int equivalent = SpellCatalogue::EquivalentNumber(number);
    ForEachMate([&](CSpellTarget* t) {
        // Calls ExpireNow rather than Expire, as Expire on a mate would spread over the group
        // again from there.
        if (CSpell* s = t->FindSpell(number)) s->ExpireNow();
    });
    if (equivalent != 0) {
        ForEachMate([&](CSpellTarget* t) {
            if (CSpell* s = t->FindSpell(equivalent)) s->ExpireNow();
        });
    }
    // This spell ends last because the walks above find the group through its creature.
    ExpireNow();
}

SpellRef CInfectiousCreatureSpell::Clone() {
    // Numbered before copying, so that original and copy share one instance index. The copy's time
    // stamp is still its own, taken when it was constructed.
    GiveInstanceNumber();
    SpellRef copy(NewInstance());
    if (!copy) return copy;
    copy->SetInstanceIndex(GetInstanceIndex());
    copy->SetRemainingTurns(GetRemainingTurns());
    copy->SetTargetType(GetTargetType());
    copy->SetTarget(GetTarget());
    copy->SetEnchantFlag(GetEnchantFlag());
    copy->SetCharge(GetCharge());
    // Brings over cost, art and identity. The creature, the copy mark and the lead mark are not
    // set here and stay as NewInstance left them.
    copy->InheritFrom(this);
    return copy;
}

// The first to ask becomes the leader. If A, B and C carry the spell and none leads, A's call
// answers true, and B's and C's then answer false until A's mark is cleared.
bool CInfectiousCreatureSpell::UpdateSoleCarrier() {
    bool otherLeads = false;
    int number = GetNumber();
    ForEachMate([&](CSpellTarget* t) {
        auto* mate = dynamic_cast<CInfectiousCreatureSpell*>(t->FindSpell(number));
        if (mate && mate->m_leadCarrier) otherLeads = true;
    });
    m_leadCarrier = !otherLeads;
    return m_leadCarrier;
}

// Clears the mark on the mates but not on this spell, so a following UpdateSoleCarrier here
// answers true.
void CInfectiousCreatureSpell::ClearLeadCarriers() {
    int number = GetNumber();
    ForEachMate([&](CSpellTarget* t) {
        if (auto* mate = dynamic_cast<CInfectiousCreatureSpell*>(t->FindSpell(number)))
            mate->m_leadCarrier = false;
    });
}

// Both conditions count. Mode 32 has the value 1 in bits 5 and 6 and is not fresh, but outside a
// restore it is no load recast; mode 96 has the value 3 there and is fresh.
bool IsLoadRecast(int castMode) {
    return !IsFreshCast(castMode) && SpellGame::IsRestoring();
}
