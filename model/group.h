#pragma once
// Groups: the chain of one to eight creatures of one side that stands on a
// square, moves and fights; and the dead group that holds a creature after
// it has left play. Also the description texts every spell target is named
// by in logs and records, and their reader.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/instance_index.h"
#include "model/group_move.h"
#include "model/qv_node.h"
#include "spells/spell_target.h"

class CDIB;
class CGroupMove;
class CPlayer;
class CSquare;
class QVCreature;
class QVRandomizer;
struct MoveDescriptor;

// One node of a group's reach tree (hunting builds and reads it).
struct SReachNode {
    CSquare* square = nullptr;
    int parent = -1;
    int penalty = 0;
    int cost = 0;
    int distance = 0;
    bool valid = false;
    std::vector<int> children;
};

// A facing: axis 0 or 1, sign +1 or -1.
struct SFacing {
    int axis = 0;
    int sign = 1;
    bool operator==(const SFacing&) const = default;
};
// Codes 0 (0, +1), 1 (1, +1), 2 (1, -1), 3 (0, -1); a code above 3 gives (code, +1).
SFacing FacingFromCode(int code);
// The code of a facing; -1 for one that no code gives.
int FacingCode(SFacing facing);

// Why a group may not make a step: a group of another controller on the
// destination, a structure that only player groups enter, the spells that
// answered leaving, moving or entering, or, at an arrival, a group of the
// same side that has no room for it or does not take it in.
struct SMoveRefusal {
    enum Kind { kNone, kHeld, kStructure, kExit, kMove, kEnter, kFull, kJoin };
    Kind kind = kNone;
    // The spell whose answer decided a refusal of the spells, when one did.
    CSpell* spell = nullptr;
    // The group standing in the way.
    CGroup* other = nullptr;
    explicit operator bool() const { return kind != kNone; }
};

class CGroup : public CSpellTarget, public KZ::IInstanceIndex {
public:
    // The record version written; 1 is the layout without the extension.
    static constexpr int kSchema = 2;

    // An empty group for loading: no owner, controller or square, a
    // randomizer seeded 0 and the default move descriptor.
    CGroup();
    // A player's group on a square (filed with the player, who owns it).
    CGroup(CPlayer* player, CSquare* square);
    // A computer-driven group with its own randomizer seed, a copy of the
    // descriptor and its home square.
    CGroup(CPlayer* player, CSquare* square, const MoveDescriptor& descriptor, std::uint32_t seed,
           CSquare* home);
    ~CGroup() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    // The Part's construction forms. The player's group list owns what
    // the second and third make (they answer the group).
    static std::unique_ptr<CGroup> Construct();
    static CGroup* ConstructForPlayer(CPlayer* player, CSquare* square);
    static CGroup* ConstructMonsterGroup(CPlayer* player, CSquare* square,
                                         const MoveDescriptor& descriptor, std::uint32_t seed,
                                         CSquare* home);
    // Clears the chain, opponent, move and hunting state; files the group
    // with the player (when one is given) and sets the starting facing.
    void ResetState(CPlayer* player);
    // The descriptor's home square and the home list: the home square,
    // then the squares around it (hunting).
    void SetHomeSquare(CSquare* home);

    // --- Instance number: the randomizer's (0 without one).
    int GetInstanceIndex() const override;
    void SetInstanceIndex(int index) override;

    // --- Spell-target behaviour.
    std::ostream& Describe(std::ostream& out) const override;
    // Every creature of the walk answers, in order; the answers merge.
    int Publish(SEvent& event) override;

    // --- The group's own virtual operations.
    virtual bool CanMerge(CGroup* other);
    virtual bool TryMerge(CGroup* other);
    virtual void MergeInto(CGroup* other);
    virtual void EndOfTurn();
    // The per-creature castability step of infectious spells; spreading
    // spells adds to it.
    virtual bool ChooseCreatureTarget(CSpell* spell, int castMode, ReasonList* reasons);

    // --- Fields.
    CPlayer* GetOwner() const { return m_owner; }
    void SetOwner(CPlayer* owner) { m_owner = owner; }
    CPlayer* GetOwnController() const { return m_controller; }
    void SetOwnController(CPlayer* player) { m_controller = player; }
    CSquare* GetSquare() const { return m_square; }
    void SetSquare(CSquare* square) { m_square = square; }
    CGroup* GetOpponent() const { return m_opponent; }
    // Clearing the opponent clears the victims of the creatures of the walk.
    void SetOpponent(CGroup* group);
    // The group holds no opponent and no group holds it: for a group that
    // leaves the game or a fight that is over. A group going away does so
    // itself, so no opponent link outlives its group.
    void DropOpponentLinks();
    CSize GetMoveDelta() const { return m_moveDelta; }
    void SetMoveDelta(CSize delta) { m_moveDelta = delta; }
    bool GetBotFlag() const { return m_bot; }
    void SetBotFlag(bool bot) { m_bot = bot; }
    QVRandomizer* GetRandomizer() const { return m_random.get(); }
    MoveDescriptor* GetMoveDescriptor() const { return m_descriptor.get(); }
    void SetMoveDescriptor(const MoveDescriptor& descriptor);
    QVNode<CSquare>* GetHomeList() const { return m_homeList.get(); }
    void SetHomeList(std::unique_ptr<QVNode<CSquare>> list);
    // The own descriptor's home square; none without one.
    CSquare* GetHomeSquare() const;
    std::vector<SReachNode>& GetReachTree() { return m_reachTree; }
    bool GetHuntDumpFlag() const { return m_huntDump; }
    void SetHuntDumpFlag(bool on) { m_huntDump = on; }
    SFacing GetFacing() const { return m_facing; }
    void SetFacing(SFacing facing) { m_facing = facing; }
    // The facing code (0..3) the group has; -1 for a facing no code gives.
    int GetFacingCode() const { return FacingCode(m_facing); }

    // --- Planned move.
    // Made on first use with source and destination the group's square.
    CGroupMove* GetMove();
    CGroupMove* PeekMove() const { return m_move ? &*m_move : nullptr; }
    void CancelMove();

    // --- Creature chain.
    QVCreature* GetFirstCreature() const { return m_first; }
    void SetFirstCreature(QVCreature* creature) { m_first = creature; }
    // The creature at that place of the walk; none outside it.
    QVCreature* CreatureAt(int index) const;
    // The place in the whole chain; -1 when not there.
    int IndexOfCreature(const QVCreature* creature) const;
    // -1 appends.
    void AddCreature(QVCreature* creature, int position);
    void RemoveCreature(QVCreature* creature);
    bool HasRoom();
    bool JoinAllowed(QVCreature* creature);
    bool CanAdmit(QVCreature* creature);
    bool Admit(QVCreature* creature, int position);

    // --- Counting and questions.
    int CountLivingOfClass(int classMask);
    // Swordsmen, archers and monsters: the group size of the rules.
    int CountLiving();
    int TotalHitPoints();
    bool IsBot();
    bool IsPlayerGroup();
    bool IsPlayerLike();
    bool HasLivingCreature() const;
    // Every living creature of the chain, novices too (rule functions).
    int CountLivingCreatures() const;
    // No first creature.
    bool IsEmpty() const;
    CPlayer* GetController();
    CPlayer* GetOwningPlayer();
    QVCreature* FindAttackerOf(const QVCreature* creature) const;
    void StrikeAllVictims(int weaponMask);
    int KickAll(QVCreature* attacker, CSpell* spell, int mode, QVCreature* except);
    // Every creature but the spared one, without an attacker.
    int KickAllBut(QVCreature* spared, CSpell* spell, int mode) {
        return KickAll(nullptr, spell, mode, spared);
    }
    void RemoveDead();
    void SyncController(CPlayer* previous);
    // After a creature joined: running walks of this group that had no
    // creature left ahead find the next one; answers how many did.
    static int ExtendRunningIterations(QVCreature* creature);
    int StartRoundForAll(int round);
    bool SendPostMove();
    // The board sprite is brought up to date with the display flags.
    void UpdateSprite(int flags);

    // The creatures of the walk: the first, then each next living one.
    std::vector<QVCreature*> Walk() const;

    // --- Spells aimed at the group act through its creatures.
    // An infectious spell becomes pending on every creature; a spell bound
    // to a creature on that creature; anything else is only shown.
    bool AddPending(CSpell* spell) override;
    bool RemovePending(CSpell* spell) override;
    bool ClearPending() override;
    // Each creature of the walk detaches the spell.
    bool Detach(CSpell* spell) override;
    // Minion and group spells.
    bool IsTargetable(CSpell* spell, int castMode) override;
    bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) override;
    // Casts a copy on every creature that takes it; the spell itself ends
    // and joins its owner's list. A spell bound to one creature (not
    // infectious) is attached to that creature instead.
    bool Attach(CSpell* spell, int castMode) override;
    // Copies of the spell cast on the creatures of `group` (except the
    // creature given, and creatures with the same infection when one is);
    // answers how many were cast.
    int SpreadSpell(CSpell* spell, int castMode, CGroup* group, QVCreature* except);
    // Every live infection on a creature spreads to the creatures without
    // it; answers whether any copy was cast.
    bool SpreadInfections();
    // Creatures without a pending copy of an infection another creature
    // carries get it as pending.
    void ShareInfectionsWithNewcomers();

    // --- Move descriptor. The effective one passes through ALTER_MOVE_DESCRIPT
    // of the first creature's spells for the time of one question.
    MoveDescriptor GetEffectiveDescriptor();
    // The step budget of the effective descriptor (1: orthogonal neighbours).
    int GetNeighbourhoodKind();
    // Writes the own descriptor's home square, leaving the home list alone.
    void StoreHomeSquare(CSquare* square);
    int GetRelationFlags() const;
    // Write the own descriptor's field; answer the previous value.
    int SetPriorityAlgorithm(int value);
    int SetDistanceLimit(int value);

    // --- Moving. Each entering rule asks the spells of the object named
    // first, with the group and the other square.
    bool CanEnter(CSquare* from, CSquare* to) { return !WhyNotEnter(from, to); }
    bool CanMoveInto(CSquare* from, CSquare* to);
    bool CanMoveTo(CSquare* from, CSquare* to) { return !WhyNotMoveTo(from, to); }
    // The same rules, answering which of them refused the step.
    SMoveRefusal WhyNotEnter(CSquare* from, CSquare* to);
    SMoveRefusal WhyNotMoveTo(CSquare* from, CSquare* to);
    bool CanStepInto(CSquare* from, CSquare* to);
    // A placed square at most one step from the group's square.
    bool IsNextToPlaced(const CSquare* square) const;
    void MoveTo(CSquare* square);
    void MoveToSource();
    void MoveToDestination();
    // Carries out the planned move; the square's arrival rule settles it.
    void ExecuteMove();
    // Back to the source square, move cancelled.
    void Bounce();
    // ON_EXIT, ON_MOVE and ON_ENTER of an arrival that stands.
    void MoveWithEvents();
    // Repeats the last step; false when it cannot.
    bool ReuseMoveDelta();

    // --- Hunting: a computer-driven group plans its own step.
    // Sets the planned destination; false when the group stays.
    bool PlanHuntMove();
    // 1 home-bound (a home list and a home square), else 2.
    int GetHuntMode(const MoveDescriptor& descriptor, CSquare* square);
    // Answers the previous mode; mode 1 makes the group's square its home.
    int SetHuntMode(int mode);
    // A home list that does not hold the square (none: the group's) moves
    // its home there.
    void RefreshHomeList(CSquare* square);
    // The square to move to in one pass (1 attack, 0 hunt style), or none.
    CSquare* PlanHunt(CSquare* square, const MoveDescriptor& descriptor, int mode, int pass);
    int BuildReachTree(const MoveDescriptor& descriptor, int mode, int pass);
    std::vector<int> CollectTargets(const MoveDescriptor& descriptor, int pass);
    // The best-ranked valid nodes into `priority`; answers the best score
    // (0 without a valid node, -1 when ranking dropped them all).
    int RankTargets(const MoveDescriptor& descriptor, int pass, const std::vector<int>& valid,
                    std::vector<int>& priority);
    // One of the best, drawn with the group's randomizer; -1 for none.
    int PickAmongBest(const std::vector<int>& priority);
    // A board hop's destination among the candidates, ranked as the attack
    // pass ranks targets; ties drawn with the shared randomizer; none when
    // no candidate is valid. The flags are the hop's selection flags.
    CSquare* ChooseHopSquare(const std::vector<CSquare*>& candidates, int flags);
    // The node to step to along the path to the chosen node (0: stay).
    int PathToTarget(const MoveDescriptor& descriptor, int chosen, CSquare* intercept,
                     std::vector<int>& path);
    // The destination of another side's group moving next to this one,
    // when this group comes first.
    CSquare* FindIntercept(CSquare* square);
    // The hunt dump: written with the hunt-dump flag, or while the Debug
    // value MoveCostMapper holds an 'm'.
    void SquawkMoveCosts_(int pass, int count, const std::vector<int>& valid,
                          const std::vector<int>& priority, int chosen,
                          const std::vector<int>& path, int step);

    // --- Facing and the board sprite.
    void SetFacing(int code);
    void FaceTarget(CSpellTarget* target);
    CDIB* GetArt(int mode);
    void StartCombatAnimation(CGroup* opponent, int mode);
    void StartMoveAnimation();
    // Called while the group animates; it changes no rule state. An ended
    // fight's pose (kind -1) clears the opponent when it starts.
    void StepAnimation();
    int GetAnimationKind() const { return m_animationKind; }

protected:
    struct DeadTag {};
    // A dead group: no randomizer and no descriptor.
    CGroup(DeadTag, CPlayer* player);

private:
    void DropChain();

    CPlayer* m_owner = nullptr;
    CPlayer* m_controller = nullptr;
    CSquare* m_square = nullptr;
    QVCreature* m_first = nullptr;
    CGroup* m_opponent = nullptr;
    // The groups whose opponent this one is.
    std::vector<CGroup*> m_heldAsOpponent;
    // Held in place: every moving group plans one each turn. Mutable as the
    // pointer it was: the plan is not part of the group's constness.
    mutable std::optional<CGroupMove> m_move;
    CSize m_moveDelta;
    bool m_bot = false;
    std::unique_ptr<QVRandomizer> m_random;
    std::unique_ptr<MoveDescriptor> m_descriptor;
    std::unique_ptr<QVNode<CSquare>> m_homeList;
    std::vector<SReachNode> m_reachTree;
    bool m_huntDump = false;
    SFacing m_facing;
    int m_animationKind = 0;
};

// A group's move on the screen: the arrow of the square it leaves goes, and
// when this client shows the group its sprite walks from the source to the
// destination while the window plays it out. Display only: nothing here
// feeds a rule. False when the group is not shown (headless games).
bool AnimateGroupMove(CGroup* group);

// Holds a creature after it has died; stands on the off-board square.
class CDeadGroup : public CGroup {
public:
    CDeadGroup();
    CDeadGroup(CPlayer* player, QVCreature* creature);
    ~CDeadGroup() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;

    bool Attach(CSpell* spell, int castMode) override;
    int Publish(SEvent& event) override;
    bool CanMerge(CGroup* other) override;
    bool TryMerge(CGroup* other) override;
    void MergeInto(CGroup* other) override;
    void EndOfTurn() override;
    virtual bool IsLiveGroup() const;
};

// A live spell on the creature has the spell's number and, when the spell
// has a mother, the same mother.
bool HasSameInfection(const QVCreature* creature, const CSpell* spell);

// A group the saved record names: CGroup or CDeadGroup.
std::unique_ptr<CGroup> ReadGroupObject(XQ::CArchive& ar);

// A spell target named by its description text.
struct STargetReference {
    enum { kUnknown = 0, kMinion = 3, kSquare = 16, kWorld = 128, kWhirlpool = 4096 };
    int kind = kUnknown;
    CPoint position{-1, -1};
    int indexInGroup = -1;
    bool operator==(const STargetReference&) const = default;
};
// Reads a description back ("Whirlpool", "Globe", "Square <..>", "Group
// $n <..>", "Minion %n $g#i <..>"); a group reads as its square. False when
// the text does not hold a reference of these forms.
bool ReadTargetReference(std::istream& in, STargetReference& reference);
