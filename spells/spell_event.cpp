/*
 * Turns event objects into calls on a spell. An event holds a code and its arguments; Notify picks
 * the spell's handler by that code and returns the handler's answer, or 5 when the handler has
 * none or the code is not handled. Alter events do their work in Alter, where handlers change
 * values that the event carries. For many creature events the holder decides the form: a spell on
 * a creature gets the short handler, other holders get the one ending in Of, which is also told
 * the creature. WithCreature builds a wider event with the same code and one more creature.
 */
#include "spells/spell_event.h"

#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

// Alter returns nothing, so the answer is 5 whether or not a handler ran; what a handler changed
// is found in the event's arguments.
int SAlters::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
void SAlters::Alter(CSpell*, CSpellTarget*) {}

// Ask this before WithCreature. The base WithCreature returns null, and the overrides below build
// their copy without checking TakesCreature themselves.
bool SEvent::TakesCreature() const {
    return false;
}
std::unique_ptr<SEvent> SEvent::WithCreature(QVCreature*) const {
    return nullptr;
}

namespace {
// A null holder counts as not a creature, so it takes the path of the Of handlers.
bool OnCreature(const CSpellTarget* holder) {
    return holder && holder->IsCreature();
}

// The argument-less notifications, shared by SNoEvent and the creature
// events that fall back to them.
int NotifyPlain(int code, CSpell* s) {
    // Handlers that return a value end the call with it; those that return nothing break out to
    // the common 5. A new handler with an answer must be returned here, or its answer is lost.
    switch (code) {
    case ON_COMMENCE_PHASE:
        s->OnCommencePhase();
        break;
    case ON_POST_COMMENCE_PHASE:
        s->OnPostCommencePhase();
        break;
    case ON_STRUCTURE_ADD_NOVICE:
        return s->OnStructureAddNovice();
    case ON_PLAN_RECRUIT_JOIN_GROUP:
        return s->OnPlanRecruitJoinGroup();
    case ON_PRE_SPELL_PHASE:
        s->OnPreSpellPhase();
        break;
    case ON_PRE_MOVE_PHASE:
        s->OnPreMovePhase();
        break;
    case ON_POST_MOVE:
        return s->OnPostMove();
    case ON_PRE_COMBAT_PHASE:
        return s->OnPreCombatPhase();
    case ON_BEGIN_COMBAT:
        return s->OnBeginCombat();
    case ON_END_COMBAT:
        s->OnEndCombat();
        break;
    case ON_WIN_BATTLE:
        s->OnWinBattle();
        break;
    case ON_POST_COMBAT:
        s->OnPostCombat();
        break;
    case ON_ALL_COMBAT_OVER:
        s->OnAllCombatOver();
        break;
    case ON_STRUCTURE_CAPTURE:
        s->OnStructureCapture();
        break;
    case ON_STRUCTURE_CHANGE_OWNER:
        s->OnStructureChangeOwner();
        break;
    case ON_KILL_ANIMATED_EFFECT:
        s->OnKillAnimatedEffect();
        break;
    // Reached in normal use as well: ON_CREATE_RECRUIT for a spell on a creature falls through
    // SCrEvent to here, calls nothing and answers 5.
    default:
        break;
    }
    return 5;
}
} // namespace

int SNoEvent::Notify(CSpell* spell, CSpellTarget*) {
    return NotifyPlain(m_code, spell);
}
// ON_PLAN_RECRUIT_JOIN_GROUP stays without a creature because SCrEvent would send it to another
// handler, OnPlanRecruitJoinGroupOf, when the holder is a creature.
bool SNoEvent::TakesCreature() const {
    return m_code != ON_PLAN_RECRUIT_JOIN_GROUP;
}
// The added creature does not change which plain handler runs: ON_END_COMBAT passes through
// SCrEvent and still ends in OnEndCombat.
std::unique_ptr<SEvent> SNoEvent::WithCreature(QVCreature* creature) const {
    return std::make_unique<SCrEvent>(m_code, creature);
}

int SzEvent::Notify(CSpell* spell, CSpellTarget*) {
    return m_code == ON_NEW_COMBAT_ROUND ? spell->OnNewCombatRound(m_value) : 5;
}

// Two spells meet here: the parameter is the one being told, m_spell the one the event is about.
int SSpEvent::Notify(CSpell* spell, CSpellTarget*) {
    switch (m_code) {
    case ON_DRAW_CARD:
        spell->OnDrawCard(m_spell);
        break;
    case ON_ENCHANT:
        spell->OnEnchant(m_spell);
        break;
    case ON_POST_ENCHANT:
        spell->OnPostEnchant(m_spell);
        break;
    case ON_POST_SQUANDER:
        spell->OnPostSquander(m_spell);
        break;
    default:
        break;
    }
    return 5;
}

// Here the handler's answer is passed back unchanged, so it counts for the caller, unlike in
// SSpEvent. An unhandled code gives 5.
int SSpSLEvent::Notify(CSpell* spell, CSpellTarget*) {
    switch (m_code) {
    case ON_ALLOW_DISCARD:
        return spell->OnAllowDiscard(m_spell, m_reasons);
    case ON_ALLOW_ENCHANT:
        return spell->OnAllowEnchant(m_spell, m_reasons);
    default:
        return 5;
    }
}

int SSqEvent::Notify(CSpell* spell, CSpellTarget*) {
    if (m_code == ON_SUMMONING) spell->OnSummoning(m_square);
    return 5;
}

// The group is checked anew on each call, since it may have lost its last living creature after
// the event was made, for instance through a spell notified earlier. A dead group reaches no
// handler; the call is logged and answers 5.
int SGrSqEvent::Notify(CSpell* spell, CSpellTarget*) {
    if (!SpellBoard::HasLivingCreature(m_group)) {
        Log(5) << "SGSE(" << spell->GetNumber() << "): Group died!" << std::endl;
        return 5;
    }
    // The three plan codes ask and return the spell's answer; the other three only report, and
    // their answer is 5.
    switch (m_code) {
    case ON_PLAN_EXIT:
        return spell->OnPlanExit(m_group, m_square);
    case ON_PLAN_MOVE:
        return spell->OnPlanMove(m_group, m_square);
    case ON_PLAN_ENTER:
        return spell->OnPlanEnter(m_group, m_square);
    case ON_EXIT:
        spell->OnExit(m_group, m_square);
        break;
    case ON_MOVE:
        spell->OnMove(m_group, m_square);
        break;
    case ON_ENTER:
        spell->OnEnter(m_group, m_square);
        break;
    default:
        break;
    }
    return 5;
}

int SGrGrEvent::Notify(CSpell* spell, CSpellTarget*) {
    if (m_code == ON_REMOVE_GROUP_FROM_GAME)
        spell->OnRemoveGroupFromGame(m_group, m_second);
    else if (m_code == ON_CREATE_BATTLE)
        spell->OnCreateBattle(m_group, m_second);
    return 5;
}

int SStEvent::Notify(CSpell* spell, CSpellTarget*) {
    return m_code == ON_STRUCTURE_CREATE_MANA ? spell->OnStructureCreateMana(m_structure) : 5;
}

// Works in three steps: codes whose handler gets the creature whoever the holder is, then codes
// for a spell on a creature, then the rest. The first switch must return in each case, or a code
// would go on to the holder test and could be handled twice.
int SCrEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    QVCreature* c = m_creature;
    switch (m_code) {
    case ON_ENSURE_VICTIM:
        spell->OnEnsureVictim(c);
        return 5;
    case ON_TARGETING_ENEMY:
        spell->OnTargetingEnemy(c);
        return 5;
    case ON_STRIKE_ENEMY:
        spell->OnStrikeEnemy(c);
        return 5;
    case ON_HIT_BY_ENEMY:
        spell->OnHitByEnemy(c);
        return 5;
    case ON_DIES:
        spell->OnDies(c);
        return 5;
    case ON_REMOVE_MINION_FROM_GAME:
        spell->OnRemoveMinionFromGame(c);
        return 5;
    case ON_HOP_OFF_BOARD:
        spell->OnHopOffBoard(c);
        return 5;
    case ON_HOP_ON_BOARD:
        spell->OnHopOnBoard(c);
        return 5;
    default:
        break;
    }
    // The handlers here mostly take no creature, so ON_DYING calls OnDying() and c is dropped.
    // ON_PLAN_RECRUIT_JOIN_GROUP is the exception: a creature's spell is told c, while for other
    // holders NotifyPlain calls the form without it.
    if (OnCreature(holder)) {
        if (m_code == ON_PLAN_RECRUIT_JOIN_GROUP) return spell->OnPlanRecruitJoinGroupOf(c);
        if (m_code == ON_DYING) return spell->OnDying();
        return NotifyPlain(m_code, spell);
    }
    switch (m_code) {
    case ON_CREATE_RECRUIT:
        spell->OnCreateRecruit(c);
        return 5;
    case ON_UNCREATE_RECRUIT:
        spell->OnUncreateRecruit(c);
        return 5;
    case ON_DYING:
        return spell->OnDyingOf(c);
    default:
        return NotifyPlain(m_code, spell);
    }
}

// These are the two codes for which SCaEvent has separate handlers that take a second creature.
bool SCrEvent::TakesCreature() const {
    return m_code == ON_DIES || m_code == ON_REMOVE_MINION_FROM_GAME;
}

// This event's creature becomes the first and the new one the second. ON_DIES for X, widened with
// Y, calls OnDies(X) on a creature's spell and OnDiesOf(X, Y) elsewhere.
std::unique_ptr<SEvent> SCrEvent::WithCreature(QVCreature* creature) const {
    return std::make_unique<SCaEvent>(m_code, m_creature, creature);
}

// Of the three codes only ON_TAKE_DAMAGE returns what the spell answered.
int SCrnEvent::Notify(CSpell* spell, CSpellTarget*) {
    switch (m_code) {
    case ON_DEAL_DAMAGE:
        spell->OnDealDamage(m_creature, m_value);
        return 5;
    case ON_TAKE_DAMAGE:
        return spell->OnTakeDamage(m_creature, m_value);
    case ON_POST_TOOK_DAMAGE:
        spell->OnPostTookDamage(m_creature, m_value);
        return 5;
    default:
        return 5;
    }
}

// The inherited m_creature is the second of the pair and m_first the first; handlers get them in
// that order. The two hit questions return the spell's answer, and both these and ON_KILL ignore
// the holder.
int SCaEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    QVCreature* second = m_creature;
    switch (m_code) {
    case ON_ATTACK_WILL_HIT:
        return spell->OnAttackWillHit(m_first, second);
    case ON_ATTACKED_WOULD_HIT:
        return spell->OnAttackedWouldHit(m_first, second);
    case ON_KILL:
        spell->OnKill(m_first, second);
        return 5;
    default:
        break;
    }
    // A spell on a creature is told only the first creature; the second is passed on in the other
    // branch.
    if (OnCreature(holder)) {
        if (m_code == ON_DIES)
            spell->OnDies(m_first);
        else if (m_code == ON_REMOVE_MINION_FROM_GAME)
            spell->OnRemoveMinionFromGame(m_first);
    } else {
        if (m_code == ON_DIES)
            spell->OnDiesOf(m_first, second);
        else if (m_code == ON_REMOVE_MINION_FROM_GAME)
            spell->OnRemoveMinionFromGameOf(m_first, second);
    }
    return 5;
}

// An event for (A, B) widened with C becomes (B, C), and A is dropped.
std::unique_ptr<SEvent> SCaEvent::WithCreature(QVCreature* creature) const {
    // The copy's first creature is this event's second.
    return std::make_unique<SCaEvent>(m_code, m_creature, creature);
}

// Handles just the codes that need no creature. Others, such as ALTER_MAX_HP, do nothing until
// WithCreature has made an SCriPEvent of them.
void SiPEvent::Alter(CSpell* spell, CSpellTarget*) {
    switch (m_code) {
    case ALTER_NOVICE_PERIOD:
        spell->AlterNovicePeriod(m_value);
        break;
    case ALTER_NOVICE_QUANTITY:
        spell->AlterNoviceQuantity(m_value);
        break;
    case ALTER_NOVICE_NATION:
        spell->AlterNoviceNation(m_value);
        break;
    case ALTER_EDGE_PLAYER:
        spell->AlterEdgePlayer(m_value);
        break;
    default:
        break;
    }
}
bool SiPEvent::TakesCreature() const {
    return true;
}
// The copy gets the same pointer, so changes made through either event add up in one int, which
// must outlive both.
std::unique_ptr<SEvent> SiPEvent::WithCreature(QVCreature* creature) const {
    return std::make_unique<SCriPEvent>(m_code, creature, m_value);
}

void SiPnEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_NOVICE_UNTIL) spell->AlterNoviceUntil(m_value, m_arg);
}

// One text serves four codes, so the code alone tells a handler what the string is.
void SSEvent::Alter(CSpell* spell, CSpellTarget*) {
    switch (m_code) {
    case ALTER_RECRUIT_TILE:
        spell->AlterRecruitTile(m_text);
        break;
    case ALTER_GROUP_BMP_STRING:
        spell->AlterGroupBmpString(m_text);
        break;
    case ALTER_SCENARIO_STRING:
        spell->AlterScenarioString(m_text);
        break;
    case ALTER_LABEL_STRING:
        spell->AlterLabelString(m_text);
        break;
    default:
        break;
    }
}

void SSCEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_BASIC_STRUCTURE_MANA) spell->AlterBasicStructureMana(m_cost);
}

// Same routing as SAlters::Notify: Alter does the work, and the answer is 5 even when the code
// does not match.
int SSpSCEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
void SSpSCEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_SPELL_COST) spell->AlterSpellCost(m_spell, m_cost);
}

int SCrbEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
void SCrbEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_BOT) spell->AlterBot(m_creature, m_flag);
}

int SCriPEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}

// A code gets its handler by the kind of holder: ALTER_LEVEL calls AlterLevel(v) for a spell on a
// creature and AlterLevelOf(c, v) for another or null holder. Both write through v, so spells
// notified one after another each see what the earlier ones left there.
void SCriPEvent::Alter(CSpell* s, CSpellTarget* holder) {
    QVCreature* c = m_creature;
    int* v = m_value;
    // Settled before the holder test because the owner handler has one form, which takes the
    // creature for every kind of holder.
    if (m_code == ALTER_OWNER) {
        s->AlterOwner(c, v);
        return;
    }
    // The creature is not passed on here, so these handlers cannot tell whether m_creature is
    // their holder or another creature.
    if (OnCreature(holder)) {
        switch (m_code) {
        case ALTER_MELEE_WEAPON_DAMAGE:
            s->AlterMeleeWeaponDamage(v);
            break;
        case ALTER_MISSILE_WEAPON_DAMAGE:
            s->AlterMissileWeaponDamage(v);
            break;
        case ALTER_MAX_HP:
            s->AlterMaxHp(v);
            break;
        case ALTER_ARMOR_POINTS:
            s->AlterArmorPoints(v);
            break;
        case ALTER_ATTACKS_PER_TURN:
            s->AlterAttacksPerTurn(v);
            break;
        case ALTER_LEVEL:
            s->AlterLevel(v);
            break;
        case ALTER_TYPE:
            s->AlterType(v);
            break;
        case ALTER_WEAPON_FLAVOR:
            s->AlterWeaponFlavor(v);
            break;
        case ALTER_NATURAL_HEALING:
            s->AlterNaturalHealing(v);
            break;
        case ALTER_DESERTWALK:
            s->AlterDesertwalk(v);
            break;
        case ALTER_SWIMMING:
            s->AlterSwimming(v);
            break;
        case ALTER_CLIMBING:
            s->AlterClimbing(v);
            break;
        case ALTER_SWAMPWALK:
            s->AlterSwampwalk(v);
            break;
        case ALTER_FLAMEWALK:
            s->AlterFlamewalk(v);
            break;
        case ALTER_FLYING:
            s->AlterFlying(v);
            break;
        case ALTER_RECRUIT_INSPECTION_CARD_ID:
            s->AlterRecruitInspectionCardId(v);
            break;
        default:
            break;
        }
        return;
    }
    // Lists the same codes as the switch above. A new code needs a case in both, or it will
    // silently do nothing for one kind of holder.
    switch (m_code) {
    case ALTER_MELEE_WEAPON_DAMAGE:
        s->AlterMeleeWeaponDamageOf(c, v);
        break;
    case ALTER_MISSILE_WEAPON_DAMAGE:
        s->AlterMissileWeaponDamageOf(c, v);
        break;
    case ALTER_MAX_HP:
        s->AlterMaxHpOf(c, v);
        break;
    case ALTER_ARMOR_POINTS:
        s->AlterArmorPointsOf(c, v);
        break;
    case ALTER_ATTACKS_PER_TURN:
        s->AlterAttacksPerTurnOf(c, v);
        break;
    case ALTER_LEVEL:
        s->AlterLevelOf(c, v);
        break;
    case ALTER_TYPE:
        s->AlterTypeOf(c, v);
        break;
    case ALTER_WEAPON_FLAVOR:
        s->AlterWeaponFlavorOf(c, v);
        break;
    case ALTER_NATURAL_HEALING:
        s->AlterNaturalHealingOf(c, v);
        break;
    case ALTER_DESERTWALK:
        s->AlterDesertwalkOf(c, v);
        break;
    case ALTER_SWIMMING:
        s->AlterSwimmingOf(c, v);
        break;
    case ALTER_CLIMBING:
        s->AlterClimbingOf(c, v);
        break;
    case ALTER_SWAMPWALK:
        s->AlterSwampwalkOf(c, v);
        break;
    case ALTER_FLAMEWALK:
        s->AlterFlamewalkOf(c, v);
        break;
    case ALTER_FLYING:
        s->AlterFlyingOf(c, v);
        break;
    case ALTER_RECRUIT_INSPECTION_CARD_ID:
        s->AlterRecruitInspectionCardIdOf(c, v);
        break;
    default:
        break;
    }
}

int SCaiPnEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
// The short form gets B alone; the Of form gets B and then A, the reverse of the order in which
// SCaEvent passes its pair.
void SCaiPnEvent::Alter(CSpell* spell, CSpellTarget* holder) {
    if (m_code != ALTER_DAMAGE_TAKEN) return;
    // A is the first creature, B the inherited second.
    if (OnCreature(holder))
        spell->AlterDamageTaken(m_creature, m_value, m_arg);
    else
        spell->AlterDamageTakenOf(m_creature, m_first, m_value, m_arg);
}

void SPliPnEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_MANA) spell->AlterMana(m_player, m_value, m_arg);
}

// Hands the handler a whole cost, where ALTER_MANA passes a value and an argument.
void SPlSCEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_MANA2) spell->AlterMana2(m_player, m_cost);
}

// Keeps the code, player and value, so only the creature is new. SPliPCrEvent then acts on
// ALTER_VISIBILITY alone.
std::unique_ptr<SEvent> SPliPEvent::WithCreature(QVCreature* creature) const {
    return std::make_unique<SPliPCrEvent>(m_code, m_player, m_value, creature);
}

// A spell on a creature is told the player and the value; only the Of form also learns which
// creature is meant.
void SPliPCrEvent::Alter(CSpell* spell, CSpellTarget* holder) {
    if (m_code != ALTER_VISIBILITY) return;
    if (OnCreature(holder))
        spell->AlterVisibility(m_player, m_value);
    else
        spell->AlterVisibilityOf(m_player, m_creature, m_value);
}

int SCrMDEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
// The holder is ignored and the creature always passed, so a handler meant for one creature must
// compare it itself. The two algorithm events below work the same way.
void SCrMDEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_MOVE_DESCRIPT) spell->AlterMoveDescript(m_creature, m_descriptor);
}

int SCrTAEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
void SCrTAEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_TARGET_ALGORITHM) spell->AlterTargetAlgorithm(m_creature, m_algorithm);
}

int SCrPAEvent::Notify(CSpell* spell, CSpellTarget* holder) {
    Alter(spell, holder);
    return 5;
}
void SCrPAEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (m_code == ALTER_PRIORITY_ALGORITHM) spell->AlterPriorityAlgorithm(m_creature, m_algorithm);
}

// No code is tested here. A spell without art returns null and leaves m_result alone, so after
// several spells the last one with art wins: answers of A, null, B, null leave B.
void SDIBEvent::Alter(CSpell* spell, CSpellTarget*) {
    if (CDIB* art = spell->GetWeaponArt(m_weaponFlags, m_pictureFlags)) m_result = art;
}
