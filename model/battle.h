#pragma once
// A battle between two groups on neighbouring squares, round by round for
// at most ten rounds. Side 0 is the group that comes first by the groups'
// precedence; it makes all its attacks of a round before side 1 makes any.
//
// The battle is cut into slices of one attack: Run makes one attack and
// returns while the display pauses between attacks (the game window's
// battle timer calls it again), or runs on to the end when battles run
// without pauses. Either way the same attacks, draws and log lines happen
// in the same order. RunToEnd drives a battle to its end in one call.
#include <string>
#include <vector>

class CGroup;
class CSquare;
class IBattle;
class QVCreature;

class CBattle {
public:
    enum { kMade = 0, kBegun = 1, kInRound = 2, kBreakingOff = 3, kEnded = 4 };

    CBattle(IBattle* view, CGroup* a, CGroup* b);
    ~CBattle();
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    // Starts the battle and runs it as far as the first pause.
    void Begin();
    // Runs until the next pause or the end.
    void Run();
    // Begin (when not begun) and Run until the battle has ended, whatever
    // the pauses; answers whether it ended within its bound.
    bool RunToEnd();

    int GetState() const { return m_state; }
    int GetRound() const { return m_round; }
    CGroup* GetGroup(int side) const { return m_groups[side]; }
    CSquare* GetSquare(int side) const { return m_squares[side]; }
    const std::vector<QVCreature*>& GetCombatants(int side) const { return m_combatants[side]; }
    QVCreature* GetAttacker() const { return m_attacker; }

    // A creature that changed group during the battle: 1 when it was added
    // to a side's list, -1 when its entry was cleared, 0 otherwise.
    int UpdateCombatant(QVCreature* creature);
    // Asks the controllers to refresh the groups that still have a living
    // creature, in the board's drawing order; false when neither has one.
    bool RefreshDisplay();

    // The battle log line of a tag, as it would be written now.
    std::string LogLine(const char* tag) const;

private:
    void NotifySides(int event);
    bool StartRound();
    bool NextAttacker();
    bool StepAttackers();
    void End();
    void WriteLog(const char* tag);
    std::string SideText(int side) const;
    bool BothSidesLive() const;

    IBattle* m_view;
    int m_state = kMade;
    int m_round = 0;
    CGroup* m_groups[2] = {nullptr, nullptr};
    CSquare* m_squares[2] = {nullptr, nullptr};
    std::vector<QVCreature*> m_combatants[2];
    QVCreature* m_attacker = nullptr;
    bool m_newAttacker = false;
    // Attacks made in the current round, against a spell that keeps
    // granting attacks.
    int m_attacksThisRound = 0;
};

// The fight display of two groups: each living group starts (mode 1) or
// ends (mode -1) its combat animation toward the other, then the game
// window runs the battle (or, while one is shown, only the animation).
// Animations that have finished by then are settled at once.
void FightDisplay(CGroup* a, CGroup* b, int mode);

// A group that still has a living creature turns toward its foe and takes
// the pose of the mode (1 the attack pose, -1 back to standing), playing
// its frames. Display only: the battle's rules never read it.
void FaceForBattle(CGroup* group, CGroup* foe, int mode);
// Both groups face each other, then the game window plays the battle's
// animation.
void AnimateBattleStart(CGroup* group, CGroup* foe, int mode);
