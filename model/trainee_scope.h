#pragma once
// Trainees: recruits trained from novices while orders are entered. The
// local player's are made at once on its own client, the opponent's only
// when the turn executes on the other client, so nothing a trainee takes
// may feed a shared decision. Inside a trainee scope creatures, group
// randomizers and spells are numbered from a provisional range, and draws
// come from a scratch copy of the shared randomizer (a draw there is logged,
// the shared randomizer stays in step). When the turn executes, both clients
// settle every trainee of both players in the same order, which hands out
// the shared numbers.
#include <memory>
#include <vector>

class CGameContext;
class QVCreature;
class QVRandomizer;

class STraineeScope {
public:
    STraineeScope();
    ~STraineeScope();
    STraineeScope(const STraineeScope&) = delete;
    STraineeScope& operator=(const STraineeScope&) = delete;

private:
    CGameContext* m_game = nullptr;
    bool m_outermost = false;
    int* m_savedMarks[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<QVRandomizer> m_shared;
};

// The first provisional instance number.
constexpr int kProvisionalNumberBase = 1000000000;
inline bool IsProvisionalNumber(int number) {
    return number >= kProvisionalNumberBase;
}
bool InTraineeScope();

// Gives a trainee, a group randomizer made for it and the spells on it the
// next shared numbers in place of provisional ones.
void SettleTrainee(QVCreature* trainee);
void SettleTrainees(const std::vector<QVCreature*>& trainees);
