#pragma once
// CSpell, the rules engine's unit of behaviour. Every card, helper, terrain
// kind and tutorial scenario derives from it and overrides the operations
// below: 37 general operations, one hook per ON_* event and one per ALTER_*
// alteration. A spell is made by number, owned by a player, attached to one
// target, executed once, and answers the events and alterations published
// to the spells on the objects involved until its own logic or a rule ends
// it. Spells are reference counted; lists hold them through XQ::TRefPtr.
#include <cstdint>
#include <string>

#include "foundation/instance_index.h"
#include "foundation/ref_ptr.h"
#include "foundation/refcount.h"
#include "spells/spell_cost.h"
#include "spells/spell_fwd.h"
#include "spells/spell_target.h"

class CLayerState;

// The two-bit field at bits 5..6 of a cast mode: the value 1 marks a cast
// that is not fresh, such as the recast of a spell a saved game brings
// back. Effects that must not repeat run only on a fresh cast.
inline constexpr int kRecastMark = 1 << 5;
inline bool IsFreshCast(int castMode) {
    return ((castMode >> 5) & 3) != 1;
}
// The recast of a saved game's spell while the game loads: it brings back
// a spell that was in play, so the requirements of a cast from the hand (a
// structure still the caster's ...) are not asked again.
bool IsLoadRecast(int castMode);

// The spell's identity record: a number unique within its game and the
// creation time. Cards compare spells by it; a resolved order packet
// overwrites it with the packet's. The number counts the spells made in the
// game, with the colour of the client that made it in its low two bits, so
// that it never names a memory address and never repeats across the two
// clients.
struct SpellTimeStamp {
    std::uint32_t pointer = 0;
    std::uint32_t spare = 0;
    std::int64_t time = 0;
    bool operator==(const SpellTimeStamp&) const = default;
};
// The text form: the number as eight upper-case hexadecimal digits, "!",
// and the time in decimal. Reading also takes the number with "0x" in
// front and refuses anything else (the stamp unchanged).
std::string SpellTimeStampText(const SpellTimeStamp& stamp);
bool ReadSpellTimeStamp(const std::string& text, SpellTimeStamp& stamp);
// The next stamp number of the current game (of the process outside one).
std::uint32_t NextSpellStampNumber();

class CSpell : public XQ::CRefCount, public BPublisher, public KZ::TInstanceIndex<CSpell> {
public:
    // Spell types.
    enum { kSummoning = 1, kManifestation = 2, kAlteration = 3, kConjuration = 4, kHero = 5 };
    // Target mask bits.
    enum {
        kRecruit = 1,
        kMonster = 2,
        kRecruitGroup = 4,
        kMonsterGroup = 8,
        kSquare = 16,
        kTerrain = 32,
        kStructure = 64,
        kWorld = 128,
        kMinion = 3,
        kGroup = 12
    };
    // States, tested as bits.
    enum { kNew = 0, kInHand = 1, kBeingCast = 2, kExecuting = 4, kInEffect = 8, kEnded = 16 };

    CSpell(int spellType, CPlayer* owner, int targetMask);
    ~CSpell() override;

    // --- General operations.
    virtual void Expire();
    virtual int GetNumber() const = 0;
    virtual CGroup* GetGroup() const;
    virtual void Detach();
    virtual void SetCost(const CSpellCost& cost);
    virtual int GetCharge() const;
    virtual void SetCharge(int charge);
    virtual std::string GetName() const;
    virtual void CopyCostFrom(const CSpell& other);
    virtual void GetCounter(int& value, std::string& label) const;
    virtual bool IsInEffect() const;
    virtual void GetExtraText(std::string& text) const;
    virtual void PlaySound();
    virtual int GetTerrainKind() const;
    virtual bool GetSquareArt(std::string& name);
    virtual bool GetOverlayArt(std::string& name);
    virtual const char* GetProperName() const;
    virtual QVCreature* GetCreature() const;
    // Whether the spell gives its creature a bow; only creature spells do.
    virtual bool GrantsBow() const;
    virtual bool IsInfectious() const;
    virtual void SetInfectious(bool singleCopy);
    virtual void UpdateChildren();
    virtual bool IsMother() const;
    // One of its number on a target: a spell of that number already there is
    // asked to allow it, whatever its flags and cast mode.
    virtual bool IsOneOfAKind() const;
    virtual CSpell* GetMother() const;
    virtual void SetMother(CSpell* mother);
    virtual void SetSeed(int seed);
    virtual int CheckRequirementsOn(CSpellTarget* target);
    virtual int CheckRequirements();
    virtual void Execute();
    virtual void Undo();
    virtual bool RefreshControl();
    virtual bool Revolve();
    // Whether `cost` is a cost this card can have come to from its starting
    // cost `start` by revolving in its owner's hand. The peer's order check
    // asks it, so that a revolved card is cast at its carried cost on both
    // clients. The default: no card revolves.
    virtual bool IsRevolvedCost(const CSpellCost& start, const CSpellCost& cost) const;
    virtual void AlterSpellCost(CSpell* spell, CSpellCost* cost);
    virtual void AlterOwnCost(CSpellCost* cost);
    virtual CDIB* GetWeaponArt(int weaponFlags, int pictureFlags);
    // The saved game's layer record (spells/layer_state.h). CSpell keeps
    // the link to its mother; each stateful layer adds its fields after
    // its inner layers' and takes them back in the same order.
    virtual void SaveLayerState(CLayerState& state) const;
    virtual void RestoreLayerState(CLayerState& state);

    // --- ON_* hooks (codes 1 to 50). Those answering an int merge into the
    // publisher's answer and answer 5 by default.
    virtual void OnCommencePhase();
    virtual void OnPostCommencePhase();
    virtual void OnDrawCard(CSpell* spell);
    virtual int OnStructureAddNovice();
    virtual int OnStructureCreateMana(CRecruitFactory* structure);
    virtual void OnCreateRecruit(QVCreature* creature);
    virtual void OnUncreateRecruit(QVCreature* creature);
    virtual int OnPlanRecruitJoinGroupOf(QVCreature* creature);
    virtual int OnPlanRecruitJoinGroup();
    virtual int OnAllowDiscard(CSpell* spell, ReasonList* reasons);
    virtual int OnAllowEnchant(CSpell* spell, ReasonList* reasons);
    virtual void OnPreSpellPhase();
    virtual void OnEnchant(CSpell* spell);
    virtual void OnSummoning(CSquare* square);
    virtual void OnPostEnchant(CSpell* spell);
    virtual void OnPostSquander(CSpell* spell);
    virtual void OnPreMovePhase();
    virtual int OnPlanExit(CGroup* group, CSquare* square);
    virtual int OnPlanMove(CGroup* group, CSquare* square);
    virtual int OnPlanEnter(CGroup* group, CSquare* square);
    virtual void OnExit(CGroup* group, CSquare* square);
    virtual void OnMove(CGroup* group, CSquare* square);
    virtual void OnEnter(CGroup* group, CSquare* square);
    virtual int OnPostMove();
    virtual void OnRemoveGroupFromGame(CGroup* group, CGroup* second);
    virtual int OnPreCombatPhase();
    virtual void OnCreateBattle(CGroup* group, CGroup* second);
    virtual int OnBeginCombat();
    virtual int OnNewCombatRound(int round);
    virtual void OnEndCombat();
    virtual void OnWinBattle();
    virtual void OnPostCombat();
    virtual void OnAllCombatOver();
    virtual void OnEnsureVictim(QVCreature* creature);
    virtual int OnAttackWillHit(QVCreature* creature, QVCreature* second);
    virtual int OnAttackedWouldHit(QVCreature* creature, QVCreature* second);
    virtual void OnTargetingEnemy(QVCreature* creature);
    virtual void OnStrikeEnemy(QVCreature* creature);
    virtual void OnDealDamage(QVCreature* creature, int amount);
    virtual void OnKill(QVCreature* creature, QVCreature* second);
    virtual void OnHitByEnemy(QVCreature* creature);
    virtual int OnTakeDamage(QVCreature* creature, int amount);
    virtual void OnPostTookDamage(QVCreature* creature, int amount);
    virtual int OnDyingOf(QVCreature* creature);
    virtual int OnDying();
    virtual void OnDiesOf(QVCreature* creature, QVCreature* second);
    virtual void OnDies(QVCreature* creature);
    virtual void OnRemoveMinionFromGameOf(QVCreature* creature, QVCreature* second);
    virtual void OnRemoveMinionFromGame(QVCreature* creature);
    virtual void OnStructureCapture();
    virtual void OnStructureChangeOwner();
    virtual void OnHopOffBoard(QVCreature* creature);
    virtual void OnHopOnBoard(QVCreature* creature);
    virtual void OnKillAnimatedEffect();

    // --- ALTER_* hooks (codes 51 to 86; 79 is AlterSpellCost above). Each
    // changes the value in place; the "Of" forms are for spells that do not
    // sit on the creature concerned.
    virtual void AlterMeleeWeaponDamageOf(QVCreature* creature, int* value);
    virtual void AlterMeleeWeaponDamage(int* value);
    virtual void AlterMissileWeaponDamageOf(QVCreature* creature, int* value);
    virtual void AlterMissileWeaponDamage(int* value);
    virtual void AlterMaxHpOf(QVCreature* creature, int* value);
    virtual void AlterMaxHp(int* value);
    virtual void AlterArmorPointsOf(QVCreature* creature, int* value);
    virtual void AlterArmorPoints(int* value);
    virtual void AlterAttacksPerTurnOf(QVCreature* creature, int* value);
    virtual void AlterAttacksPerTurn(int* value);
    virtual void AlterLevelOf(QVCreature* creature, int* value);
    virtual void AlterLevel(int* value);
    virtual void AlterTypeOf(QVCreature* creature, int* value);
    virtual void AlterType(int* value);
    virtual void AlterWeaponFlavorOf(QVCreature* creature, int* value);
    virtual void AlterWeaponFlavor(int* value);
    virtual void AlterVisibilityOf(CPlayer* player, QVCreature* creature, int* value);
    virtual void AlterVisibility(CPlayer* player, int* value);
    virtual void AlterNaturalHealingOf(QVCreature* creature, int* value);
    virtual void AlterNaturalHealing(int* value);
    virtual void AlterDamageTaken(QVCreature* other, int* value, int damageFlags);
    virtual void AlterDamageTakenOf(QVCreature* other, QVCreature* creature, int* value,
                                    int damageFlags);
    virtual void AlterOwner(QVCreature* creature, int* value);
    virtual void AlterBot(QVCreature* creature, bool* flag);
    virtual void AlterMoveDescript(QVCreature* creature, MoveDescriptor* descriptor);
    virtual void AlterTargetAlgorithm(QVCreature* creature, BCustomTargetAlgorithm** algorithm);
    virtual void AlterPriorityAlgorithm(QVCreature* creature, BCustomPriorityAlgorithm** algorithm);
    virtual void AlterDesertwalkOf(QVCreature* creature, int* value);
    virtual void AlterDesertwalk(int* value);
    virtual void AlterSwimmingOf(QVCreature* creature, int* value);
    virtual void AlterSwimming(int* value);
    virtual void AlterClimbingOf(QVCreature* creature, int* value);
    virtual void AlterClimbing(int* value);
    virtual void AlterSwampwalkOf(QVCreature* creature, int* value);
    virtual void AlterSwampwalk(int* value);
    virtual void AlterFlamewalkOf(QVCreature* creature, int* value);
    virtual void AlterFlamewalk(int* value);
    virtual void AlterFlyingOf(QVCreature* creature, int* value);
    virtual void AlterFlying(int* value);
    virtual void AlterRecruitTile(std::string* text);
    virtual void AlterRecruitInspectionCardIdOf(QVCreature* creature, int* value);
    virtual void AlterRecruitInspectionCardId(int* value);
    virtual void AlterGroupBmpString(std::string* text);
    virtual void AlterMana(CPlayer* player, int* value, int sphere);
    virtual void AlterBasicStructureMana(CSpellCost* cost);
    virtual void AlterMana2(CPlayer* player, CSpellCost* cost);
    virtual void AlterNovicePeriod(int* value);
    virtual void AlterNoviceUntil(int* value, int arg);
    virtual void AlterNoviceQuantity(int* value);
    virtual void AlterNoviceNation(int* value);
    virtual void AlterEdgePlayer(int* value);
    virtual void AlterScenarioString(std::string* text);
    virtual void AlterLabelString(std::string* text);

    // --- Publisher part: a spell's subscriber is the game screen's.
    std::unique_ptr<BSubscriber> CreateSubscriber() override;

    // --- Non-virtual operations.
    CPlayer* GetOwner() const { return m_owner; }
    void SetOwner(CPlayer* owner) { m_owner = owner; }
    CSpellTarget* GetTarget() const { return m_target; }
    void SetTarget(CSpellTarget* target) { m_target = target; }
    void SetGroup(CGroup* group) { m_group = group; }
    // The group field itself (GetGroup of a creature spell asks the creature).
    CGroup* GetGroupField() const { return m_group; }
    int GetSpellType() const { return m_spellType; }
    // A spell that changes its type as it executes (types 1 to 5).
    void SetSpellType(int type) { m_spellType = type; }
    int GetTargetType() const { return m_targetMask; }
    void SetTargetType(int mask) { m_targetMask = mask; }

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsInHand() const { return m_state & kInHand; }
    bool IsBeingCast() const { return m_state & kBeingCast; }
    bool IsExecuting() const { return m_state & kExecuting; }
    bool HasEnded() const { return m_state & kEnded; }
    int GetCastMode() const { return m_castMode; }
    void SetCastMode(int mode) { m_castMode = mode; }

    bool GetEnchantFlag() const { return m_enchant; }
    void SetEnchantFlag(bool on) { m_enchant = on; }
    bool IsStackable() const { return m_stackable; }
    void SetStackable(bool on) { m_stackable = on; }
    bool GetRevealFlag() const { return m_reveal; }
    void SetRevealFlag(bool on) { m_reveal = on; }

    int Number() const { return GetNumber(); }
    int GetDisplayNumber() const { return m_displayNumber ? m_displayNumber : GetNumber(); }
    int GetDisplayNumberOverride() const { return m_displayNumber; }
    void SetDisplayNumber(int number) { m_displayNumber = number; }
    int GetArtNumber() const { return m_artNumber ? m_artNumber : GetNumber(); }
    int GetArtOverride() const { return m_artNumber; }
    void SetArtNumber(int number) { m_artNumber = number; }
    std::string GetArtPath() const { return std::to_string(GetArtNumber()) + ".bm_"; }
    int GetIdentityNumber() const { return m_identityNumber ? m_identityNumber : GetNumber(); }
    int GetIdentityOverride() const { return m_identityNumber; }
    void SetIdentityNumber(int number) { m_identityNumber = number; }
    int GetHelperId() const { return m_helperId; }
    void SetHelperId(int id) { m_helperId = id; }
    // The base card a revision card stands for; 0 for other spells.
    int GetEquivalentNumber() const { return m_equivalentNumber; }
    void SetEquivalentNumber(int number) { m_equivalentNumber = number; }

    int GetRemainingTurns() const { return m_remainingTurns; }
    void SetRemainingTurns(int turns) { m_remainingTurns = turns; }

    const CSpellCost& GetOwnCost() const { return m_ownCost; }
    // The own cost when it has a house, else the catalogue cost.
    const CSpellCost& GetBaseCost() const;
    // The base cost after the alterations, never below 0 in any sphere.
    CSpellCost GetEffectiveCost();
    void SetCostFromCatalogue(int house);
    // In a hand only: the spell's own alteration, then ALTER_SPELL_COST to
    // the owner's spells and the opponent's. Nested calls do nothing.
    void AlterCost(CSpellCost& cost);
    void InheritFrom(const CSpell* parent);

    bool GiveInstanceNumber() { return AssignInstanceIndex(); }
    void NoteCardUse() const;
    bool IsInPlay() const { return m_inPlay; }
    void SetInPlay(bool on);
    // Ends the spell: state 16, off its owner's list (undone), its node on
    // the holder flagged dead, and the holder revalidates the others.
    void ExpireNow();
    bool ReassertControl();

    const SpellTimeStamp& GetTimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(const SpellTimeStamp& stamp) { m_timeStamp = stamp; }

    // The four counter labels the layers share.
    static const std::string& RemainingTurnsLabel();
    static const std::string& TurnsUntilActivatedLabel();
    static const std::string& QuantityLabel();
    static const std::string& TokensLabel();

private:
    int m_displayNumber = 0;
    int m_spellType;
    int m_targetMask;
    CPlayer* m_owner;
    CSpellTarget* m_target = nullptr;
    CGroup* m_group = nullptr;
    SpellTimeStamp m_timeStamp;
    CSpellCost m_ownCost;
    int m_charge = 0;
    int m_remainingTurns = -1;
    int m_state = kNew;
    int m_castMode = 0;
    bool m_enchant = true;
    bool m_stackable = false;
    bool m_reveal = true;
    int m_artNumber = 0;
    int m_identityNumber = 0;
    int m_helperId = 0;
    int m_equivalentNumber = 0;
    bool m_inPlay = false;
};

using SpellRef = XQ::TRefPtr<CSpell>;

// Keeps a spell alive for a scope in which hooks may end, detach or dispel
// it. A spell nobody holds yet (count 0, fresh from a factory) is left
// alone: whoever made it owns it until it takes the first reference.
class SSpellHold {
public:
    explicit SSpellHold(CSpell* spell)
        : m_spell(spell && spell->RefCount() > 0 ? spell : nullptr) {}

private:
    SpellRef m_spell;
};

// A spell on one minion.
class QVCreatureSpell : public CSpell {
public:
    QVCreatureSpell(int spellType, CPlayer* owner, int targetMask);
    ~QVCreatureSpell() override;

    CGroup* GetGroup() const override;
    void Detach() override;
    QVCreature* GetCreature() const override;

    bool GrantsBow() const override;
    virtual void SetCreature(QVCreature* creature);

    // The house bit of the spell's cost house (base cost, else the catalogue
    // cost of the identity number); 0 for none.
    int GetHouseBit() const;
    // Weapon kinds 1 hand, 2 missile; outcomes -1 miss, 0 unharmed, +1 wounded.
    void SetOutcomeSound(int weaponMask, int outcome, int soundId);
    int GetOutcomeSound(int weaponKind, int outcome) const;

private:
    QVCreature* m_creature = nullptr;
    int m_soundMask = 0;
    int m_sounds[3] = {0, 0, 0};
};

// A group spell that spreads to the group's creatures.
class CInfectiousCreatureSpell : public QVCreatureSpell {
public:
    CInfectiousCreatureSpell(int spellType, CPlayer* owner, int targetMask, bool singleCopy);
    ~CInfectiousCreatureSpell() override;

    bool IsInfectious() const override;
    void SetInfectious(bool singleCopy) override;
    // Ends the same spell (and its catalogue equivalent) on the group's
    // other creatures, then this one.
    void Expire() override;

    // A fresh instance of the concrete class for the same owner.
    virtual CInfectiousCreatureSpell* NewInstance() const = 0;

    // A copy for another creature: same instance number, turns, mask,
    // target, enchant flag and charge, inheriting from this spell.
    SpellRef Clone();
    bool UpdateSoleCarrier();
    void ClearLeadCarriers();

    bool IsCopy() const { return m_copy; }
    void SetCopy(bool on) { m_copy = on; }
    bool IsLeadCarrier() const { return m_leadCarrier; }
    void SetLeadCarrier(bool on) { m_leadCarrier = on; }
    bool IsSingleCopy() const { return m_singleCopy; }

private:
    // Spells of this number on the group's creatures other than this one's.
    template <class Visit> void ForEachMate(Visit visit) const;

    bool m_copy = false;
    bool m_leadCarrier = false;
    bool m_singleCopy;
};

// The execution step of a successful cast: the spell joins its owner's
// list, runs Execute (state 4, then 8), and by its type ends at once
// (Summoning after ON_SUMMONING to its target square, Manifestation, a Hero
// unless it is a revealed non-enchantment) or stays in effect; the holder
// then revalidates its spells (sparing this one while it stays). Telling
// the screen and sending ON_POST_ENCHANT remain the kernel's cast's.
void ExecuteSpell(CSpellTarget* holder, CSpell* spell);

// The holder a spell sits on, by its target mask: the creature for minion
// and group kinds, the target for squares, terrain and structures, the
// world for World spells, none otherwise.
CSpellTarget* TargetOfSpellByKind(const CSpell* spell);
// The same for casting: group kinds give the group unless the spell is a
// creature's copy of an infectious group spell.
CSpellTarget* TargetOfSpellByKindEx(const CSpell* spell);
