#pragma once
// Small helpers the Hope and Justice tests share.
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "platform/message_box.h"

namespace virtue {

inline std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}
inline int Living(CGroup* group) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive();
    return n;
}
inline int CountWithSpell(CGroup* group, int number) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive() && c->FindSpell(number) != nullptr;
    return n;
}
inline CGroup* GroupOnSquare(CSquare* square, CPlayer* owner) {
    for (CGroup* g : square->GetGroups())
        if (g->GetOwner() == owner) return g;
    return nullptr;
}
inline void Fight(CGroup* a, CGroup* b) {
    a->SetOpponent(b);
    b->SetOpponent(a);
}
// Kills every creature of the group, in group order, with the attacker.
inline void KillAll(CGroup* group, QVCreature* attacker) {
    for (QVCreature* c : Creatures(group))
        if (c->IsAlive()) c->Kick(attacker, nullptr, 3);
}

// Headless message boxes for a test's life.
struct HeadlessBoxes {
    HeadlessBoxes() { qvplatform::SetHeadlessMode(1); }
    ~HeadlessBoxes() {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
};

} // namespace virtue
