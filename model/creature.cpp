/*
 * Runs one creature's life on the board: its stats, place in the group's chain, combat, death,
 * promotion and saved record. Stored stats are base values; the getters pass a copy through an
 * alteration event, so attached spells change the answer and not the block. A blow goes from
 * AttackVictim through RollHit and DealDamage_ to the victim's TakeDamage_, and a fatal one on
 * through Kills_ and Kick to Dies and RemoveFromPlay. Events are sent between these steps and may
 * clear the victim or save the dying, so state is tested again after them. In event answers, 5 or
 * more means go ahead.
 */
#include "model/creature.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

#include "foundation/archive.h"
#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/subscriber.h"

namespace {

XQ::CObject* MakeCreature() {
    return new QVCreature;
}
XQ::CObject* MakeWarrior() {
    return new CWarrior;
}
XQ::CObject* MakeArcher() {
    return new CArcher;
}
XQ::CObject* MakeOther() {
    return new COtherCreature;
}
// All four classes share QVCreature::kSchema, so a change to the common record raises the version
// of every creature class together.
const XQ::CRuntimeClass kCreatureClass = {"QVCreature", QVCreature::kSchema, &MakeCreature};
const XQ::CRuntimeClass kWarriorClass = {"CWarrior", QVCreature::kSchema, &MakeWarrior};
const XQ::CRuntimeClass kArcherClass = {"CArcher", QVCreature::kSchema, &MakeArcher};
const XQ::CRuntimeClass kOtherClass = {"COtherCreature", QVCreature::kSchema, &MakeOther};

// Helpers handed to recruits and promoted creatures.
constexpr int kNationAbilityHelper = 4135;
constexpr int kBowHelper = 4097;
constexpr int kPromotionHelper = 4106;

// Throws and so never returns; callers use it as a guard and need no return after it.
void RefuseRecord(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "creature record: " + what);
}

CPlayer* PlayerByIndex(int index) {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetPlayer(index) : nullptr;
}

// The round of the current battle; the battle keeps it for its game.
struct BattleRoundSlot {
    int round = 0;
};

} // namespace

// Reading uses FindSlot and answers 0 when there is no game or no round has been kept.
// GetWeaponFlavour treats that 0 as not the first round.
int CurrentBattleRound() {
    CGameContext* game = CurrentGame();
    BattleRoundSlot* slot = game ? game->FindSlot<BattleRoundSlot>() : nullptr;
    return slot ? slot->round : 0;
}

void SetCurrentBattleRound(int round) {
    if (CGameContext* game = GameFor("SetCurrentBattleRound"))
        game->Slot<BattleRoundSlot>().round = round;
}

// Melee 3, missile 0, 1 attack, armour 2, 10 hit points, level 0 and house bit 0x10 give "{3/0x1
// 2/10/0  10}". Only the house bit is in hex, padded to three places.
std::string StatBlockText(const StatBlock& b) {
    std::ostringstream out;
    out << '{' << b.melee << '/' << b.missile << 'x' << b.attacks << ' ' << b.armor << '/'
        << b.maxHitPoints << '/' << b.level << ' ' << std::hex << std::setw(3) << b.houseBit << '}';
    return out.str();
}

// --- Construction

QVCreature::QVCreature() = default;

// Starts with the block's full hit points and armour, unaltered, and with the owner as controller.
// The group pointer is only stored; linking into the group's chain is a separate step.
QVCreature::QVCreature(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats)
    : m_owner(owner), m_controller(owner), m_group(group), m_kind(kind), m_stats(stats),
      m_hitPoints(stats.maxHitPoints), m_armor(stats.armor) {}

// A creature still linked to the rest of a chain that no group holds (one
// read from a record that failed) takes that chain with it.
QVCreature::~QVCreature() {
    // m_next is cleared before the rest is deleted, and DeleteCreatureChain unlinks each creature
    // first, so a long chain does not nest one destructor inside another.
    DeleteCreatureChain(std::exchange(m_next, nullptr));
}

const XQ::CRuntimeClass* QVCreature::RuntimeClass() {
    return &kCreatureClass;
}
const XQ::CRuntimeClass* QVCreature::GetRuntimeClass() const {
    return &kCreatureClass;
}

std::string QVCreature::Description() const {
    std::ostringstream out;
    Describe(out);
    return out.str();
}

std::string QVCreature::BlameText(QVCreature* cause, CSpell* causeSpell) const {
    std::string text;
    if (cause) text += " :blame " + cause->Description();
    if (causeSpell) text += " :spell " + causeSpell->GetName();
    return text;
}

// --- Spell-target behaviour

bool QVCreature::AddPending(CSpell* spell) {
    // The creature is selected only after the base has accepted the spell. Infectious spells are
    // meant for the whole group, so they select no single creature.
    bool added = CSpellTarget::AddPending(spell);
    if (added && spell && !spell->IsInfectious())
        if (IFWUI* ui = GetGameUI()) ui->SelectCreature(this);
    return added;
}

bool QVCreature::RemovePending(CSpell* spell) {
    // A spell without a creature is refused, so a second removal of the same spell, whose creature
    // was cleared below, answers false.
    if (!spell || !spell->GetCreature()) return false;
    bool removed = CSpellTarget::RemovePending(spell);
    if (removed) {
        RefreshTile();
        if (auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell))
            creatureSpell->SetCreature(nullptr);
    }
    return removed;
}

bool QVCreature::Attach(CSpell* spell, int castMode) {
    // Only a living creature takes spells. The spell learns its creature before the base attaches
    // it, so anything the base asks of the spell already finds the creature set.
    if (!spell || !IsAlive()) return false;
    if (auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell))
        creatureSpell->SetCreature(this);
    return CSpellTarget::Attach(spell, castMode);
}

void QVCreature::NoteCast(CSpell*, bool) {
    if (BSubscriber* subscriber = PeekSubscriber()) subscriber->Changed();
}

int QVCreature::Revalidate(CSpell* spare) {
    int ended = CSpellTarget::Revalidate(spare);
    // While a saved game casts its spells again the maximum is not whole yet
    // (a spell that raises it may come later in the lists): the stored hit
    // points are checked, not cut down to a part-built maximum.
    const int hitPoints = SpellGame::IsRestoring() ? m_hitPoints : GetHitPoints();
    // Ending spells may have lowered the maximum, and GetHitPoints above has then cut the points
    // to it. Zero left means death by the ordinary path, mode 3, which a spell may still answer.
    if (!IsRemoved() && hitPoints <= 0) Kick(nullptr, nullptr, 3);
    RefreshTile();
    return ended;
}

bool QVCreature::IsTargetable(CSpell* spell, int) {
    if (!spell) return false;
    // The kind is asked through GetKindWord, so a creature whose type a spell alters is matched by
    // its altered kind, not by its class.
    switch (spell->GetTargetType()) {
    case CSpell::kRecruit:
    case CSpell::kRecruitGroup:
        return GetKindWord() != kMonster;
    case CSpell::kMonster:
    case CSpell::kMonsterGroup:
        return GetKindWord() == kMonster;
    case CSpell::kMinion:
    case CSpell::kGroup:
        return true;
    default:
        return false;
    }
}

bool QVCreature::IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) {
    if (!spell) return false;
    // This also prepares the spell: the target and group of an earlier try are cleared, and the
    // creature is set further down for the base test. A caller should expect the spell to be
    // changed even when the answer is false.
    if (!spell->IsInfectious()) {
        spell->SetTarget(nullptr);
        spell->SetGroup(nullptr);
    }
    if (!IsTargetable(spell, castMode)) return false;
    auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell);
    if (!IsAlive()) {
        if (creatureSpell) creatureSpell->SetCreature(nullptr);
        return false;
    }
    if (creatureSpell) creatureSpell->SetCreature(this);
    // The hidden test is only for spells aimed at a single recruit or monster. Cast mode bits 1
    // and 8 skip it; bit 1 also skips the on-board test below.
    if ((spell->GetTargetType() & (CSpell::kRecruit | CSpell::kMonster)) && !(castMode & (1 | 8))) {
        int own = 1;
        // The spell may set `own` to 0. Only then does the creature's own visibility to the caster
        // decide; otherwise it counts as visible.
        spell->AlterVisibilityOf(spell->GetOwner(), this, &own);
        if (own == 0 && !IsVisibleTo(spell->GetOwner())) {
            // Hidden from the caster.
            if (verdict) verdict->verdict = 6;
            return false;
        }
    }
    if (!CreatureIsOnBoard(this) && !(castMode & 1)) return false;
    return CSpellTarget::IsCastable(spell, castMode, verdict);
}

std::ostream& QVCreature::Describe(std::ostream& out) const {
    // Instance 7 at place 1 of group 3 reads "Minion %7 $3#1 " and then the board position;
    // without a group it reads "Minion %7 $-1#-1".
    out << "Minion %" << GetInstanceIndex() << ' ';
    if (!m_group) return out << "$-1#-1";
    out << '$' << m_group->GetInstanceIndex() << '#' << IndexInGroup() << ' ';
    WriteBoardPosition(out,
                       m_group->GetSquare() ? m_group->GetSquare()->GetPosition() : CPoint(-1, -1));
    return out;
}

int QVCreature::Publish(SEvent& event) {
    // An event that takes a creature is sent on as a copy bound to this one, so the sender's event
    // stays unbound for other receivers. When no copy can be made the answer is 5, which callers
    // read as consent.
    if (!event.TakesCreature()) return CSpellTarget::Publish(event);
    std::unique_ptr<SEvent> converted = event.WithCreature(this);
    if (!converted) return 5;
    return CSpellTarget::Publish(*converted);
}

CSpellTarget* QVCreature::GetOuterTarget() const {
    return m_group ? m_group->GetSquare() : nullptr;
}

bool QVCreature::IsCreature() const {
    return true;
}

void QVCreature::Unpublish() {
    BoardScreen().StopCreatureTimer(this);
}

// --- Own virtual operations

void QVCreature::OnBorn() {}
int QVCreature::GetInspectionCard() const {
    return 0;
}
bool QVCreature::IsMonster() const {
    return false;
}
std::string QVCreature::GetName() const {
    return {};
}
int QVCreature::GetHouseIndex() const {
    return 0;
}
int QVCreature::GetTileNumber() const {
    return 0;
}

int QVCreature::GetInspectionCardId() {
    int id = GetInspectionCard();
    AlterCreatureInt(ALTER_RECRUIT_INSPECTION_CARD_ID, this, &id);
    return id;
}

// --- Controller

CPlayer* QVCreature::GetController() {
    IFWKernel* kernel = GetKernel();
    if (!kernel) return m_controller;
    // Index 2 stands for a missing controller or one the kernel does not know. Spells then alter
    // the index, and an altered index without a player falls back to the stored controller.
    int index = m_controller ? kernel->GetPlayerIndex(m_controller) : 2;
    if (index == -1) index = 2;
    AlterCreatureInt(ALTER_OWNER, this, &index);
    CPlayer* player = kernel->GetPlayer(index);
    return player ? player : m_controller;
}

void QVCreature::SetController(CPlayer* player) {
    // The comparison is with the altered controller. If a spell already gives the creature to
    // `player`, the stored controller stays as it was.
    if (player != GetController()) m_controller = player;
}

// --- Altered stats

namespace {
int Floor0(int v) {
    return v < 0 ? 0 : v;
}
} // namespace

// Pattern of the stat getters: copy the base value, let spells alter the copy, then floor it at 0.
// Melee 2 altered by -3 gives -1 and is answered as 0.
int QVCreature::GetMelee() {
    int v = m_stats.melee;
    AlterCreatureInt(ALTER_MELEE_WEAPON_DAMAGE, this, &v);
    return Floor0(v);
}

int QVCreature::GetMissile() {
    int v = m_stats.missile;
    AlterCreatureInt(ALTER_MISSILE_WEAPON_DAMAGE, this, &v);
    return Floor0(v);
}

int QVCreature::GetMaxHitPoints() {
    int v = m_stats.maxHitPoints;
    AlterCreatureInt(ALTER_MAX_HP, this, &v);
    return Floor0(v);
}

int QVCreature::GetArmor() {
    int v = m_stats.armor;
    AlterCreatureInt(ALTER_ARMOR_POINTS, this, &v);
    return Floor0(v);
}

int QVCreature::GetAttacksPerTurn() {
    int v = m_stats.attacks;
    AlterCreatureInt(ALTER_ATTACKS_PER_TURN, this, &v);
    return Floor0(v);
}

int QVCreature::GetLevel() {
    int v = m_stats.level;
    AlterCreatureInt(ALTER_LEVEL, this, &v);
    // The level is held to 0 through 5, which also limits the run of misses in RollHit to five.
    return std::min(Floor0(v), 5);
}

// Not a plain read: points above the altered maximum are cut for good. With 12 stored and a
// maximum of 10 it stores 10, and a later rise of the maximum does not bring the 2 back.
int QVCreature::GetHitPoints() {
    int max = GetMaxHitPoints();
    if (m_hitPoints > max) m_hitPoints = max;
    return m_hitPoints;
}

// Answers the maximum first, then the current points, asking the spells for the maximum just once.
// Like GetHitPoints it writes the cut value back.
std::pair<int, int> QVCreature::GetHealth() {
    int max = GetMaxHitPoints();
    if (m_hitPoints > max) m_hitPoints = max;
    return {max, m_hitPoints};
}

int QVCreature::PeekHitPoints() {
    return PeekHealth().second;
}

// Same pair as GetHealth, but the stored points are left alone, so it suits displays and tests
// that must not change the creature.
std::pair<int, int> QVCreature::PeekHealth() {
    int max = GetMaxHitPoints();
    return {max, std::min(m_hitPoints, max)};
}

int QVCreature::GetWounds() {
    // GetHealth has already cut the points to the maximum, so the difference is never negative.
    auto [max, current] = GetHealth();
    return max - current;
}

int QVCreature::GetKindWord() {
    int v = m_kind;
    AlterCreatureInt(ALTER_TYPE, this, &v);
    return v;
}

bool QVCreature::HasMissileWeapon() const {
    // Asked for every blow and battle line: the live attached spells are
    // asked in place, in list order.
    SpellListIterator it;
    for (it.Init(this, 0); !it.AtEnd(); it.Step(true, false))
        if (const CSpell* s = it.Spell(); s && s->GrantsBow()) return true;
    return false;
}

int QVCreature::GetWeaponFlavour(int round) {
    // Round 0 means the current battle round. Spells alter the flags last, so they can add bits
    // such as piercing, or change the weapon bits chosen here.
    int flavour = HasMissileWeapon() ? kFlavourMissile : kFlavourHand;
    if (round == 0) round = CurrentBattleRound();
    if (round == 1) flavour |= kFlavourFirstRound;
    AlterCreatureInt(ALTER_WEAPON_FLAVOR, this, &flavour);
    return flavour;
}

int QVCreature::DamageForFlavour(int flavour) {
    // The missile bit wins if an alteration leaves both weapon bits set.
    return (flavour & kFlavourMissile) ? GetMissile() : GetMelee();
}

int QVCreature::GetWeaponDamage() {
    // A creature of kind kBoth counts with its better weapon; others go by whether an attached
    // spell grants a bow.
    if (GetKindWord() == kBoth) return std::max(GetMelee(), GetMissile());
    return HasMissileWeapon() ? GetMissile() : GetMelee();
}

bool QVCreature::HasWalkAbility(int walkBit) {
    // Starts from 0: without a spell that answers the event for this walk bit, the creature lacks
    // the ability.
    int v = 0;
    AlterCreatureInt(WalkAlterationEvent(walkBit), this, &v);
    return v != 0;
}

bool QVCreature::IsVisibleTo(CPlayer* player) {
    int v = 1;
    AlterPlayerInt(ALTER_VISIBILITY, player, &v);
    return v != 0;
}

bool QVCreature::HasEnchantment() const {
    for (const SpellRef& ref : AttachedSpells(this))
        if (IsEnchantment(ref.get())) return true;
    return false;
}

// --- Chain

int QVCreature::IndexInGroup() const {
    // Walks the chain from its head; -1 means no group, or a group whose chain does not hold this
    // creature.
    if (!m_group) return -1;
    int i = 0;
    for (QVCreature* c = m_group->GetFirstCreature(); c; c = c->m_next, ++i)
        if (c == this) return i;
    return -1;
}

void QVCreature::InsertInChain(QVCreature* creature, int position) {
    // May be called on any creature of the group, since the walk starts at the group's head. The
    // newcomer must not be linked elsewhere, as its links are overwritten, and its own group
    // pointer is not set here.
    if (!creature || !m_group) return;
    QVCreature* at = m_group->GetFirstCreature();
    if (position == 0 || !at) {
        creature->m_previous = nullptr;
        creature->m_next = at;
        if (at) at->m_previous = creature;
        m_group->SetFirstCreature(creature);
        return;
    }
    for (int i = 0; at; ++i) {
        // In a chain A, B, position 1 gives A, X, B; position 5 or -1 is never reached and gives
        // A, B, X.
        if (i == position) {
            creature->m_previous = at->m_previous;
            creature->m_next = at;
            if (at->m_previous) at->m_previous->m_next = creature;
            at->m_previous = creature;
            return;
        }
        // Stops on the last creature rather than past it, because the append below needs `at` to
        // be the tail.
        if (!at->m_next) break;
        at = at->m_next;
    }
    // Past the last creature: appended.
    at->m_next = creature;
    creature->m_previous = at;
    creature->m_next = nullptr;
}

// --- User interface

BSubscriber* QVCreature::GetSubscriber(int mode) {
    if (IsRemoved() || !m_group || !BoardScreen().IsGroupShown(m_group)) return nullptr;
    // One subscriber is kept at a time, for one mode. Asking for another mode drops the old one
    // before the new one is made, so a failed making leaves none.
    if (PeekSubscriber() && m_subscriberMode == mode) return PeekSubscriber();
    DropSubscriber();
    std::unique_ptr<BSubscriber> made = BoardScreen().MakeMinionSubscriber(this, mode);
    if (!made) return nullptr;
    m_subscriberMode = mode;
    return ReplaceSubscriber(made);
}

void QVCreature::RefreshTile() {
    if (PeekSubscriber()) BoardScreen().RefreshCreatureTile(this);
}

// --- Combat

int QVCreature::StartRound(int round) {
    // Called for its side effect: stored points above the current maximum are cut before the round
    // starts.
    GetHitPoints();
    m_armor = GetArmor();
    if (m_victim && !m_victim->IsAlive()) m_victim = nullptr;
    // Sent before the attacks are counted, so a spell that changes attacks in answer to the new
    // round counts at once. The shown values are copied after it for the same reason.
    int answer = SendIntEvent(ON_NEW_COMBAT_ROUND, round);
    m_attacksLeft = GetAttacksPerTurn();
    m_shownHitPoints = m_hitPoints;
    m_shownArmor = m_armor;
    RefreshTile();
    return answer;
}

bool QVCreature::EnsureVictim() {
    // The victim is read only after the event, because its receivers may set or clear m_victim.
    SendCreatureEvent(ON_ENSURE_VICTIM, this);
    return m_victim != nullptr;
}

void QVCreature::FindVictim() {
    // The enemy to strike back at is the one attacking this creature.
    CGroup* opponent = m_group ? m_group->GetOpponent() : nullptr;
    // Without an opposing group the present victim is kept; with one, it is replaced by whatever
    // FindAttackerOf answers, even by none.
    if (opponent) m_victim = opponent->FindAttackerOf(this);
}

void QVCreature::AttackVictim(int round) {
    SAssayLogSentry sentry("QVCreature::AttackVictim");
    // The attack is spent first, so a blow without a victim or a miss still uses it up.
    --m_attacksLeft;
    BoardScreen().ShowCreatureEffect(this, 2);
    QVCreature* victim = m_victim;
    if (!victim) return;
    if (RollHit(victim))
        DealDamage_(round);
    else
        victim->AnnounceOutcome(this, GetWeaponFlavour(round), kMissed);
}

bool QVCreature::RollHit(QVCreature* victim) {
    if (!victim) return false;
    // There is no chance in this: a stronger victim is missed as many times in a row as it is
    // levels above. Level 3 against level 1 gives two misses and then a blow that can land; an
    // equal or weaker victim is never missed this way.
    int d = victim->GetLevel() - GetLevel();
    if (m_misses < d) {
        ++m_misses;
        return false;
    }
    // The run of misses starts again here, before the spells are asked, so a blow refused by a
    // spell also resets it. The attacker's spells are asked first, then the victim's.
    m_misses = 0;
    if (SendCreaturePairEvent(ON_ATTACK_WILL_HIT, this, victim) <= 4) return false;
    return victim->SendCreaturePairEvent(ON_ATTACKED_WOULD_HIT, this, victim) > 4;
}

void QVCreature::DealDamage_(int round) {
    SAssayLogSentry sentry("QVCreature::DealDamage_");
    if (!m_victim) return;
    int flavour = GetWeaponFlavour(round);
    // In round 1 a hand weapon deals nothing unless a flag allows it, and a missile weapon loses
    // one point: 2 becomes 1, and 0 stays 0.
    if (round == 1 && (flavour & kFlavourHand) && !(flavour & kFlavourHandInFirstRound)) return;
    int damage = DamageForFlavour(flavour);
    if (round == 1 && (flavour & kFlavourMissile) && damage > 0) --damage;
    // Kept in a local because the events below may clear m_victim, while the result must still be
    // settled for the creature that was struck.
    QVCreature* victim = m_victim;
    SendCreatureEvent(ON_TARGETING_ENEMY, victim);
    if (!m_victim) return;
    SDamageResult result = victim->TakeDamage_(this, damage, flavour);
    // Even if an event cleared m_victim, a struck creature that is dying and not yet removed must
    // still go through Kills_, or it would stay on the board half dead.
    if (!HandleDamage_(result) && victim->IsRemoved()) return;
    if (result.outcome == kDying) Kills_(victim);
    RefreshTile();
}

SDamageResult QVCreature::TakeDamage_(QVCreature* attacker, int amount, int flavour) {
    SAssayLogSentry sentry("QVCreature::TakeDamage_");
    // The lambda lets each early exit pass through the single AnnounceOutcome below. With 3
    // damage, armour 2 and 5 hit points, armour takes 2 and falls to 0, 1 goes through, and the
    // answer is wounded with 1 damage.
    SDamageResult result = [&]() -> SDamageResult {
        if (amount < 0) amount = 0;
        // Clamped before and after, so neither the caller nor an alteration can turn a blow into
        // healing.
        AlterDamageOf(ALTER_DAMAGE_TAKEN, this, attacker, &amount, flavour);
        if (amount < 0) amount = 0;
        if (attacker) SendCreatureEvent(ON_HIT_BY_ENEMY, attacker);
        // A piercing blow leaves the armour untouched. It also skips the exit for 0 damage, so a
        // piercing blow of 0 still reaches the events and the death test.
        if (!(flavour & kFlavourPiercing)) {
            int absorbed = std::min(amount, m_armor);
            amount -= absorbed;
            m_armor -= absorbed;
            if (amount == 0) return {kUnharmed, 0};
        }
        // An answer under 5 stops the loss of hit points, yet the amount is still reported. The
        // receiver may have set the creature dying meanwhile, hence the test.
        if (SendCreatureIntEvent(ON_TAKE_DAMAGE, attacker, amount) < 5)
            return {IsDying() ? kDying : kUnharmed, amount};
        SendCreatureIntEvent(ON_POST_TOOK_DAMAGE, attacker, amount);
        // The reported damage never exceeds what was there to lose: 4 against 2 hit points gives 2
        // and dying.
        amount = std::clamp(amount, 0, std::max(m_hitPoints, 0));
        m_hitPoints -= amount;
        // Hit points as the maximum leaves them: a creature whose maximum an
        // alteration took to nothing dies of any blow past its armour, even
        // one of 0.
        if (IsAlive() && GetHitPoints() > 0) return {kWounded, amount};
        return {kDying, amount};
    }();
    AnnounceOutcome(attacker, flavour, result.outcome);
    return result;
}

void QVCreature::AnnounceOutcome(QVCreature* attacker, int flavour, int outcome) {
    IBoardScreen& screen = BoardScreen();
    switch (outcome) {
    case kMissed:
        screen.ShowCreatureEffect(this, 8);
        break;
    case kUnharmed:
        screen.ShowCreatureEffect(this, 16);
        break;
    case kWounded:
        screen.ShowCreatureEffect(this, 4);
        break;
    default:
        // Only marks the creature as dying. Taking it out of play is left to Kick, which the
        // attacker's Kills_ or Ding calls afterwards.
        if (IsAlive()) SetDying();
        screen.StopCreatureTimer(this);
        break;
    }
    // One sound per outcome: the attacker's spells may name it.
    int asked = std::min(outcome, 1);
    // The first attached spell of the attacker to name a non-zero sound wins. Otherwise a miss
    // plays 15, an unharmed victim 16, and wounds and deaths share 17.
    int sound = 0;
    if (attacker)
        for (const SpellRef& ref : AttachedSpells(attacker))
            if (auto* s = dynamic_cast<QVCreatureSpell*>(ref.get()))
                if ((sound = s->GetOutcomeSound(flavour & 3, asked)) != 0) break;
    if (sound == 0) sound = outcome == kMissed ? 15 : outcome == kUnharmed ? 16 : 17;
    screen.PlaySoundById(sound);
}

bool QVCreature::HandleDamage_(const SDamageResult& result) {
    SAssayLogSentry sentry("QVCreature::HandleDamage_");
    QVCreature* victim = m_victim;
    if (!victim) return false;
    // The strike is reported even when armour took it all; damage is reported only when the
    // outcome is not unharmed. Each event may clear m_victim, and false tells DealDamage_ so.
    SendCreatureEvent(ON_STRIKE_ENEMY, victim);
    if (!m_victim) return false;
    if (result.outcome != kUnharmed) {
        SendCreatureIntEvent(ON_DEAL_DAMAGE, victim, result.damage);
        if (!m_victim) return false;
    }
    return true;
}

void QVCreature::Kills_(QVCreature* victim) {
    SAssayLogSentry sentry("QVCreature::Kills_");
    if (!victim || !victim->IsDying()) return;
    // Kick answers below 5 when the victim was saved or is off the board, and then there is no
    // kill. The attacker must also have outlived the death events to be credited.
    if (victim->Kick(this, nullptr, 3) > 4 && IsAlive()) {
        SendCreaturePairEvent(ON_KILL, victim, this);
        MarkKill();
    }
}

void QVCreature::PreviewDamage(int amount) {
    // Works on the shown values alone, leaving the real ones for the actual blow. Shown armour 2
    // and hit points 5 against 3 become 0 and 4; shown hit points may fall below 0.
    int absorbed = std::clamp(amount, 0, std::max(m_shownArmor, 0));
    m_shownArmor -= absorbed;
    m_shownHitPoints -= std::max(amount - absorbed, 0);
}

void QVCreature::PreviewOnVictim(int flavourMask) {
    if (!IsLivingCreature(m_victim)) return;
    int flavour = GetWeaponFlavour(0);
    if (flavour & flavourMask) m_victim->PreviewDamage(DamageForFlavour(flavour));
}

void QVCreature::Recover() {
    m_victim = nullptr;
    m_armor = GetArmor();
    // Promotion comes before healing, so whatever the cast changes in the maximum already counts
    // in the wounds measured below.
    if (m_killState == 2) {
        m_killState = 3;
        Promote();
    }
    int heal = 0;
    AlterCreatureInt(ALTER_NATURAL_HEALING, this, &heal);
    // There is no healing unless a spell gives some, and it never passes the maximum: with 7 of 10
    // points, a healing of 5 is cut to 3.
    heal = std::min(heal, GetWounds());
    if (heal > 0) {
        m_hitPoints += heal;
        RefreshTile();
    }
    if (m_hitPoints < 1)
        Kick(nullptr, nullptr, 3);
    else if (m_hitPoints > GetMaxHitPoints())
        m_hitPoints = GetMaxHitPoints();
}

// --- Life and play

int QVCreature::Kick(QVCreature* cause, CSpell* causeSpell, int mode) {
    // Answers 5 when the creature is gone, now or before, 2 when it is off the board, and the
    // spells' own answer below 5 when it lives on.
    if (IsRemoved()) {
        Log(5) << Description() << " kicked when already dead, nop" << BlameText(cause, causeSpell)
               << std::endl;
        return 5;
    }
    if (!CreatureIsOnBoard(this)) {
        Log(5) << Description() << " kicked while off the board, mu" << BlameText(cause, causeSpell)
               << std::endl;
        return 2;
    }
    // Mode 4 has neither of the low bits, so the tests of `mode & 3` here and in Dies leave out
    // both death events, whatever mode was asked for.
    if (CGameContext* game = CurrentGame(); game && game->IsCreating()) mode = 4;
    if (mode & 3) {
        SetDying();
        int answer = SendCreatureEvent(ON_DYING, this);
        // Being saved needs both a refusal and hit points left. A spell that refuses the death
        // must also have restored points, or the creature dies all the same.
        if (answer < 5 && m_hitPoints > 0) {
            Lives();
            Log(5) << Description() << " lives!" << BlameText(cause, causeSpell) << std::endl;
            return answer;
        }
    }
    Dies(cause, causeSpell, mode);
    return 5;
}

void QVCreature::Lives() {
    SetAlive();
    RefreshTile();
}

void QVCreature::Ding(QVCreature* cause, CSpell* causeSpell, int amount, int flavour) {
    if (IsRemoved()) {
        Log(5) << Description() << " dinged for " << amount << " when already dead, nop"
               << BlameText(cause, causeSpell) << std::endl;
        return;
    }
    if (!CreatureIsOnBoard(this)) {
        Log(5) << Description() << " dinged for " << amount << " when off the board, nop"
               << BlameText(cause, causeSpell) << std::endl;
        return;
    }
    if (amount < 0) amount = 0;
    // TakeDamage_ only marks a fatal blow, so the kick must follow here. Armour and damage
    // alterations apply as in combat, unless the flavour pierces.
    if (TakeDamage_(cause, amount, flavour).outcome == kDying) Kick(cause, causeSpell, 3);
}

void QVCreature::Dies(QVCreature* cause, CSpell* causeSpell, int mode) {
    Log(5) << Description() << " dies" << BlameText(cause, causeSpell) << std::endl;
    // Marked as removed before any event goes out, so a receiver that kicks this creature again
    // gets the early answer and death does not run twice. RemoveFromPlay comes last, so the events
    // still find the creature in its group.
    SetRemoved();
    DropSubscriber();
    if (mode & 3) SendCreatureEvent(ON_DIES, cause);
    SendCreatureEvent(ON_REMOVE_MINION_FROM_GAME, cause);
    RemoveFromPlay();
}

void QVCreature::RemoveFromPlay() {
    // Once: a creature already in a dead group has left play.
    if (dynamic_cast<CDeadGroup*>(m_group)) return;
    // Read before DropAll, since a spell that alters the owner may be among those dropped, and the
    // creature goes to the player who controlled it until now.
    CPlayer* controller = GetController();
    SetRemoved();
    DropAll();
    // Held in a local so that the group can still be checked for emptiness after the creature has
    // been taken out of it.
    CGroup* group = m_group;
    if (group) {
        group->RemoveCreature(this);
        RetireGroupIfEmpty(group);
    }
    if (controller)
        controller->BuryCreature(this);
    else
        Log(1) << Description() << " left play with no player to keep it" << std::endl;
}

void QVCreature::Uncreate() {
    IFWKernel* kernel = GetKernel();
    // Each cancel takes a spell off; the bound only guards a kernel that does not.
    for (int bound = 64; bound > 0; --bound) {
        // The search starts afresh after each cancel, because cancelling changes the list being
        // walked.
        CSpell* found = nullptr;
        for (const SpellRef& ref : AttachedSpells(this)) {
            CSpell* s = ref.get();
            if (!s->GetEnchantFlag()) continue;
            // An infectious spell belongs to the whole group, so it is cancelled only when this
            // creature is the last one in the chain.
            if (!s->IsInfectious() || (!m_next && !m_previous)) {
                found = s;
                break;
            }
        }
        if (!found || !kernel) break;
        kernel->CancelPotent(found);
        if (bound == 1) Log(2) << Description() << ": spells left after uncreating" << std::endl;
    }
    // The square is told while the creature is still in its group; after RemoveFromPlay the way to
    // the square through the group would be gone.
    ClearPendingList();
    if (CSquare* square = m_group ? m_group->GetSquare() : nullptr)
        square->SendCreatureEvent(ON_UNCREATE_RECRUIT, this);
    if (IFWUI* ui = GetGameUI()) ui->RefreshGroupBar();
    RemoveFromPlay();
}

void QVCreature::MarkKill() {
    // Kill state 1 is no kill yet, 2 a kill awaiting promotion, 3 promotion done. Only the step
    // from 1 to 2 happens here, so later kills change nothing.
    if (m_killState == 1) m_killState = 2;
}

void QVCreature::MarkKillAndPromote() {
    MarkKill();
    if (m_killState == 2) {
        // Set before the cast, so a kill marked while the promotion helper is being cast cannot
        // start a second promotion.
        m_killState = 3;
        Promote();
    }
}

void QVCreature::ApplyPendingPromotion() {
    if (m_killState != 2) return;
    m_killState = 3;
    Promote();
}

void QVCreature::Promote() {
    if (!IsOfHouseAndClass(this, 4095, 0x3000)) return;
    // At most one promotion helper per creature, even when Promote is reached again by another
    // path.
    if (FindSpell(kPromotionHelper)) return;
    CastSpellOnCreature(MakeHelperSpell(kPromotionHelper, GetController()), this, nullptr, 0);
}

// --- Record

void QVCreature::Serialize(XQ::CArchive& ar) {
    // Writing uses the present schema, and so does reading when the archive gives none.
    int schema = ar.GetObjectSchema();
    if (ar.IsStoring() || schema < 0) schema = kSchema;
    SerializeCommon(ar, schema);
}

// The common record: owner and controller as "is player 0" flags, the next
// creature of the chain as an object, the stats and state below. Schema 2
// adds what a reload otherwise loses: the players' indexes (the neutral
// player's creatures), the kind (a recruit that fights as both), the
// attacks per turn, a pending promotion and the instance number.
void QVCreature::SerializeCommon(XQ::CArchive& ar, int schema) {
    // The next creature is stored inside this record, so a chain nests one level per creature and
    // the guard counts each of them.
    XQ::CArchive::DepthGuard depth(ar);
    IFWKernel* kernel = GetKernel();
    auto isFirst = [&](CPlayer* p) {
        return kernel && p && kernel->GetPlayerIndex(p) == 0 ? 1 : 0;
    };
    if (ar.IsStoring()) {
        ar.WriteInt(isFirst(m_owner));
        ar.WriteInt(isFirst(m_controller));
        ar.WriteObject(m_next);
        // ReadCommonFields must read these values in exactly this order. A change here needs the
        // same change there, and a new field a higher schema.
        for (int v : {m_stats.houseBit, m_stats.melee, m_stats.missile, m_hitPoints,
                      m_stats.maxHitPoints, m_shownHitPoints, m_stats.armor, m_armor, m_shownArmor,
                      m_stats.level, m_misses, IsAlive() ? 1 : 0, m_killState == 3 ? 1 : 0})
            ar.WriteInt(v);
        ar.WriteInt(PlayerIndexOf(m_owner));
        ar.WriteInt(PlayerIndexOf(m_controller));
        ar.WriteInt(m_kind);
        ar.WriteInt(m_stats.attacks);
        ar.WriteInt(m_killState);
        ar.WriteInt(GetInstanceIndex());
        return;
    }
    // Flag 1 is player 0 and flag 0 is player 1. That cannot express index 2, so schema 2 replaces
    // both from the indexes later in the record.
    m_owner = PlayerByIndex(ar.ReadInt() ? 0 : 1);
    m_controller = PlayerByIndex(ar.ReadInt() ? 0 : 1);
    // The rest of the chain is kept only when this record reads whole.
    std::unique_ptr<QVCreature> next = ReadCreatureObject(ar);
    ReadCommonFields(ar, schema);
    m_next = next.release();
    // Only forward links are stored; the backward link is rebuilt here.
    if (m_next) m_next->m_previous = this;
}

void QVCreature::ReadCommonFields(XQ::CArchive& ar, int schema) {
    m_stats.houseBit = ar.ReadInt();
    m_stats.melee = ar.ReadInt();
    m_stats.missile = ar.ReadInt();
    m_hitPoints = ar.ReadInt();
    m_stats.maxHitPoints = ar.ReadInt();
    m_shownHitPoints = ar.ReadInt();
    m_stats.armor = ar.ReadInt();
    m_armor = ar.ReadInt();
    m_shownArmor = ar.ReadInt();
    m_stats.level = ar.ReadInt();
    m_misses = ar.ReadInt();
    int alive = ar.ReadInt();
    int promoted = ar.ReadInt();
    if (alive < 0 || alive > 1 || promoted < 0 || promoted > 1) RefuseRecord("bad flag");
    m_lifeState = alive;
    // The flag knows only promoted or not; a kill awaiting promotion, state 2, comes back only
    // through the schema 2 field below.
    m_killState = promoted ? 3 : 1;
    // An older record ends here and keeps the kind that the class's default constructor set.
    if (schema < 2) return;
    int owner = ar.ReadInt();
    int controller = ar.ReadInt();
    int kind = ar.ReadInt();
    int attacks = ar.ReadInt();
    int killState = ar.ReadInt();
    int number = ar.ReadInt();
    // All ranges are checked before any of these fields is assigned.
    if (owner < 0 || owner > 2 || controller < 0 || controller > 2)
        RefuseRecord("bad player index");
    if (kind < 0 || kind > 4 || killState < 1 || killState > 3 || number < 0)
        RefuseRecord("bad kind or state");
    m_owner = PlayerByIndex(owner);
    m_controller = PlayerByIndex(controller);
    m_kind = kind;
    m_stats.attacks = attacks;
    m_killState = killState;
    // Number 0 leaves the instance index as it is. A larger one also raises the mark: with the
    // mark at 5 and number 9 it becomes 9, so the mark is never below a number read.
    if (number > 0) {
        SetInstanceIndex(number);
        if (Mark() < number) Mark() = number;
    }
}

void DeleteCreatureChain(QVCreature* first) {
    while (first) {
        QVCreature* next = first->GetNext();
        // Unlinking first keeps the destructor from deleting the rest of the chain, which this
        // loop still has to visit.
        first->SetNext(nullptr);
        delete first;
        first = next;
    }
}

std::unique_ptr<QVCreature> ReadCreatureObject(XQ::CArchive& ar) {
    // Only the four creature classes are accepted, which is what makes the static_cast below
    // valid. An empty object passes through as an empty pointer and ends the chain.
    std::unique_ptr<XQ::CObject> object =
        ar.ReadObject({QVCreature::RuntimeClass(), CWarrior::RuntimeClass(),
                       CArcher::RuntimeClass(), COtherCreature::RuntimeClass()});
    return std::unique_ptr<QVCreature>(static_cast<QVCreature*>(object.release()));
}

// --- Concrete classes

CWarrior::CWarrior() {
    // Used by the class factory before a record is read; the kind set here holds unless a schema 2
    // record brings its own.
    SetKind(kSwordsman);
}
CWarrior::CWarrior(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats)
    : QVCreature(owner, group, kind, stats) {}
const XQ::CRuntimeClass* CWarrior::RuntimeClass() {
    return &kWarriorClass;
}
const XQ::CRuntimeClass* CWarrior::GetRuntimeClass() const {
    return &kWarriorClass;
}
void CWarrior::OnBorn() {
    CastSpellOnCreature(MakeHelperSpell(kNationAbilityHelper, GetController()), this, nullptr, 0);
}

CArcher::CArcher() {
    SetKind(kArcher);
}
CArcher::CArcher(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats)
    : QVCreature(owner, group, kind, stats) {}
const XQ::CRuntimeClass* CArcher::RuntimeClass() {
    return &kArcherClass;
}
const XQ::CRuntimeClass* CArcher::GetRuntimeClass() const {
    return &kArcherClass;
}
void CArcher::OnBorn() {
    CastSpellOnCreature(MakeHelperSpell(kNationAbilityHelper, GetController()), this, nullptr, 0);
    // HasMissileWeapon looks at attached spells and not at the class, so being a CArcher does not
    // by itself give a missile weapon.
    CastSpellOnCreature(MakeHelperSpell(kBowHelper, GetController()), this, nullptr, 0);
}

COtherCreature::COtherCreature() {
    SetKind(kMonster);
}
COtherCreature::COtherCreature(CPlayer* owner, CGroup* group, const StatBlock& stats,
                               int houseIndex, std::string name, int inspectionCard, int tileNumber)
    : QVCreature(owner, group, kMonster, stats), m_houseIndex(houseIndex), m_name(std::move(name)),
      m_inspectionCard(inspectionCard), m_tileNumber(tileNumber) {}
const XQ::CRuntimeClass* COtherCreature::RuntimeClass() {
    return &kOtherClass;
}
const XQ::CRuntimeClass* COtherCreature::GetRuntimeClass() const {
    return &kOtherClass;
}

// Tile number, inspection card and house index before the common record;
// schema 2 keeps the name after it.
void COtherCreature::Serialize(XQ::CArchive& ar) {
    int schema = ar.GetObjectSchema();
    if (ar.IsStoring() || schema < 0) schema = kSchema;
    ar.Int(m_tileNumber);
    ar.Int(m_inspectionCard);
    ar.Int(m_houseIndex);
    // Checked on loading only, and before the common record, so a bad index is refused before the
    // rest of the chain is read.
    if (ar.IsLoading() && (m_houseIndex < 0 || m_houseIndex > 12)) RefuseRecord("bad house index");
    SerializeCommon(ar, schema);
    if (schema >= 2) ar.String(m_name);
}

// --- Free functions

CSpell* CastSpellOnCreature(CSpell* spell, QVCreature* creature, CSpell* cause, int castMode) {
    return CastSpellOnCreatureObject(spell, creature, cause, castMode);
}

CSpell* CastSpellOnTarget(CSpell* spell, CGroup* group, CSpellTarget*, int castMode) {
    return CastSpellOnGroupObject(spell, group, nullptr, castMode);
}

bool AttacksCreature(const QVCreature* creature, const QVCreature* target) {
    // A creature with no attacks left does not count as attacking, even if its victim is still
    // set.
    return creature && creature->GetAttacksLeft() > 0 && creature->GetVictim() == target;
}

int OrHouseBit(int bits, const QVCreature* creature) {
    // Made for folding over several creatures: bits 1 and then a house bit of 4 give 5, and a null
    // creature leaves the bits as they are.
    return creature ? bits | creature->GetHouseBit() : bits;
}
