#pragma once
// Creatures: recruits (swordsmen, archers, novices) and monsters. A creature
// stands in a group's chain, carries the spells cast on it, fights, takes
// damage, dies, is promoted after its first kill and heals at the end of a
// turn. Every value the rules read from it passes through the matching
// alteration of the spells on it first.
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

#include "foundation/instance_index.h"
#include "model/stat_block.h"
#include "spells/spell_target.h"

class CSpell;
class CGroup;
class CPlayer;
class CSquare;

// "{melee/missile x attacks armour/maxHP/level house}" with the house in
// hexadecimal, three wide.
std::string StatBlockText(const StatBlock& block);

// The round of the current battle (0 when none runs), which the battle
// sets for its game; weapon flavours read it.
int CurrentBattleRound();
void SetCurrentBattleRound(int round);

// Outcomes of a strike.
enum EStrikeOutcome : int { kMissed = -1, kUnharmed = 0, kWounded = 1, kDying = 2 };
struct SDamageResult {
    int outcome = kUnharmed;
    int damage = 0;
    bool operator==(const SDamageResult&) const = default;
};

// Weapon flavour bits.
enum : int {
    kFlavourHand = 1,
    kFlavourMissile = 2,
    kFlavourPiercing = 8,
    kFlavourFirstRound = 16,
    kFlavourHandInFirstRound = 32
};

class QVCreature : public BPublisher, public KZ::TInstanceIndex<QVCreature> {
public:
    // Unit class numbers.
    enum { kNone = 0, kSwordsman = 1, kArcher = 2, kBoth = 3, kMonster = 4 };
    // Life states.
    enum { kRemoved = 0, kAlive = 1, kDyingState = 2 };
    // The record version written; 1 is the layout without the extension.
    static constexpr int kSchema = 2;

    // For loading: kind 0 and the default stat block.
    QVCreature();
    QVCreature(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats);
    ~QVCreature() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    // --- Spell-target behaviour.
    bool AddPending(CSpell* spell) override;
    bool RemovePending(CSpell* spell) override;
    bool Attach(CSpell* spell, int castMode) override;
    void NoteCast(CSpell* spell, bool succeeded) override;
    int Revalidate(CSpell* spare) override;
    bool IsTargetable(CSpell* spell, int castMode) override;
    bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) override;
    std::ostream& Describe(std::ostream& out) const override;
    int Publish(SEvent& event) override;
    CSpellTarget* GetOuterTarget() const override;
    bool IsCreature() const override;
    void Unpublish() override;

    // --- The creature's own virtual operations.
    virtual void OnBorn();
    virtual int GetInspectionCard() const;
    virtual bool IsMonster() const;
    virtual std::string GetName() const;
    virtual int GetHouseIndex() const;
    int GetInspectionCardId();
    virtual int GetTileNumber() const;

    // --- Fields.
    CPlayer* GetOwner() const { return m_owner; }
    void SetOwner(CPlayer* owner) { m_owner = owner; }
    // The stored controller through ALTER_OWNER.
    CPlayer* GetController();
    CPlayer* GetControllerField() const { return m_controller; }
    // Stores the player only when it differs from GetController().
    void SetController(CPlayer* player);
    CGroup* GetGroup() const { return m_group; }
    void SetGroup(CGroup* group) { m_group = group; }
    QVCreature* GetNext() const { return m_next; }
    QVCreature* GetPrevious() const { return m_previous; }
    void SetNext(QVCreature* c) { m_next = c; }
    void SetPrevious(QVCreature* c) { m_previous = c; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const StatBlock& GetStats() const { return m_stats; }
    StatBlock CopyStatBlock() const { return m_stats; }
    void SetStatBlock(const StatBlock& stats) { m_stats = stats; }
    void SetMelee(int v) { m_stats.melee = v; }
    void SetMissile(int v) { m_stats.missile = v; }
    void SetMaxHitPoints(int v) { m_stats.maxHitPoints = v; }
    void SetArmorPoints(int v) { m_stats.armor = v; }
    void SetAttacksPerTurn(int v) { m_stats.attacks = v; }
    void SetLevel(int v) { m_stats.level = v; }
    int GetHouseBit() const { return m_stats.houseBit; }
    void SetHouseBit(int bit) { m_stats.houseBit = bit; }
    int GetKillState() const { return m_killState; }
    void SetKillState(int state) { m_killState = state; }
    QVCreature* GetVictim() const { return m_victim; }
    void SetVictim(QVCreature* victim) { m_victim = victim; }
    int GetStoredHitPoints() const { return m_hitPoints; }
    void SetHitPoints(int hp) { m_hitPoints = hp; }
    int GetCurrentArmor() const { return m_armor; }
    void SetCurrentArmor(int a) { m_armor = a; }
    int GetShownHitPoints() const { return m_shownHitPoints; }
    int GetShownArmor() const { return m_shownArmor; }
    int GetAttacksLeft() const { return m_attacksLeft; }
    void SetAttacksLeft(int n) { m_attacksLeft = n; }
    int GetMisses() const { return m_misses; }
    void SetMisses(int n) { m_misses = n; }

    // --- Altered stats, each floored at 0.
    int GetMelee();
    int GetMissile();
    int GetMaxHitPoints();
    int GetArmor();
    int GetAttacksPerTurn();
    // At most 5.
    int GetLevel();
    // Clamps the stored hit points to the altered maximum first.
    int GetHitPoints();
    // (altered maximum, current), clamped alike.
    std::pair<int, int> GetHealth();
    int GetWounds();
    // The same answers without storing the clamp: for looks at the game (the
    // summary, the screen, a hand draw's check) that one client may make
    // alone and that must not change the game.
    int PeekHitPoints();
    std::pair<int, int> PeekHealth();
    // The kind through ALTER_TYPE.
    int GetKindWord();
    bool HasMissileWeapon() const;
    // Round 0 means the current battle's round (none: 0).
    int GetWeaponFlavour(int round);
    int DamageForFlavour(int flavour);
    int GetWeaponDamage();
    bool HasWalkAbility(int walkBit);
    bool IsVisibleTo(CPlayer* player);
    bool HasEnchantment() const;

    // --- Life.
    bool IsAlive() const { return m_lifeState == kAlive; }
    bool IsDying() const { return m_lifeState == kDyingState; }
    bool IsRemoved() const { return m_lifeState == kRemoved; }
    int GetLifeState() const { return m_lifeState; }
    void SetAlive() { m_lifeState = kAlive; }
    void SetDying() { m_lifeState = kDyingState; }
    void SetRemoved() { m_lifeState = kRemoved; }

    // --- Chain.
    int IndexInGroup() const;
    // Position 0 makes the creature the group's first; past the last it is appended.
    void InsertInChain(QVCreature* creature, int position);

    // --- User interface.
    BSubscriber* GetSubscriber(int mode);
    void RefreshTile();
    // A stat the display shows changed outside the usual paths: the tile is redrawn.
    void NotifyStatsChanged() { RefreshTile(); }

    // --- Combat.
    int StartRound(int round);
    bool EnsureVictim();
    void AttackVictim(int round);
    bool RollHit(QVCreature* victim);
    void DealDamage_(int round);
    SDamageResult TakeDamage_(QVCreature* attacker, int amount, int flavour);
    bool HandleDamage_(const SDamageResult& result);
    void Kills_(QVCreature* victim);
    void PreviewDamage(int amount);
    // For an attacker with a living victim whose flavour meets the mask:
    // lowers the victim's preview by the attacker's damage for it.
    void PreviewOnVictim(int flavourMask);
    void FindVictim();
    void Recover();

    // --- Leaving life and play.
    int Kick(QVCreature* cause, CSpell* causeSpell, int mode);
    void Ding(QVCreature* cause, CSpell* causeSpell, int amount, int flavour);
    void Dies(QVCreature* cause, CSpell* causeSpell, int mode);
    void Lives();
    void RemoveFromPlay();
    void Uncreate();
    void MarkKill();
    void MarkKillAndPromote();
    void Promote();
    // A kill not yet rewarded (kill state 2) is promoted now.
    void ApplyPendingPromotion();

    // " :blame <cause>" and " :spell <name>" for the log lines.
    std::string BlameText(QVCreature* cause, CSpell* causeSpell) const;
    std::string Description() const;

protected:
    // COtherCreature writes its own fields before the common record.
    void SerializeCommon(XQ::CArchive& ar, int schema);
    void ReadCommonFields(XQ::CArchive& ar, int schema);
    // How an outcome is shown on the victim, with the attacker's sound.
    void AnnounceOutcome(QVCreature* attacker, int flavour, int outcome);

private:
    CPlayer* m_owner = nullptr;
    CPlayer* m_controller = nullptr;
    CGroup* m_group = nullptr;
    QVCreature* m_next = nullptr;
    QVCreature* m_previous = nullptr;
    int m_kind = kNone;
    StatBlock m_stats;
    int m_lifeState = kAlive;
    int m_killState = 1;
    QVCreature* m_victim = nullptr;
    int m_hitPoints = 0;
    int m_armor = 0;
    int m_shownHitPoints = 0;
    int m_shownArmor = 0;
    int m_attacksLeft = 0;
    int m_misses = 0;
    int m_subscriberMode = -1;
};

// Swordsmen and novices.
class CWarrior : public QVCreature {
public:
    CWarrior();
    CWarrior(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats);
    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void OnBorn() override;
};

// Archers, and recruits that fight as both.
class CArcher : public QVCreature {
public:
    CArcher();
    CArcher(CPlayer* owner, CGroup* group, int kind, const StatBlock& stats);
    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void OnBorn() override;
};

// Monsters summoned by cards.
class COtherCreature : public QVCreature {
public:
    COtherCreature();
    COtherCreature(CPlayer* owner, CGroup* group, const StatBlock& stats, int houseIndex,
                   std::string name, int inspectionCard, int tileNumber);
    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    int GetInspectionCard() const override { return m_inspectionCard; }
    bool IsMonster() const override { return true; }
    std::string GetName() const override { return m_name; }
    int GetHouseIndex() const override { return m_houseIndex; }
    int GetTileNumber() const override { return m_tileNumber; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    int m_houseIndex = 0;
    std::string m_name;
    int m_inspectionCard = 0;
    int m_tileNumber = 0;
};

// Deletes a chain of creatures that no group holds, front to back.
void DeleteCreatureChain(QVCreature* first);
// The creature classes a saved creature may be.
std::unique_ptr<QVCreature> ReadCreatureObject(XQ::CArchive& ar);

// Helpers handed to creatures: CastSpellOnCreatureObject and
// CastSpellOnGroupObject under the names the cards use.
CSpell* CastSpellOnCreature(CSpell* spell, QVCreature* creature, CSpell* cause, int castMode);
CSpell* CastSpellOnTarget(CSpell* spell, CGroup* group, CSpellTarget* target, int castMode);

// True for a creature that has attacks left, whose victim is `target`.
bool AttacksCreature(const QVCreature* creature, const QVCreature* target);
// Adds the creature's house stat to a set of house bits.
int OrHouseBit(int bits, const QVCreature* creature);
