#pragma once
// What the Death and Despair house tests share: a game with message boxes
// off, a screen that counts the effects shown, recruits added by class and
// house, and one blow struck as in a battle round.
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "model/board_screen.h"
#include "model/rules_recruits.h"

namespace duskmere {

class EffectScreen : public IBoardScreen {
public:
    void ShowTargetEffect(CSpell* spell, CSpellTarget*) override { shown.push_back(spell); }
    std::vector<CSpell*> shown;
};

struct HouseGame {
    HouseGame() { SetBoardScreen(&screen); }
    ~HouseGame() { SetBoardScreen(nullptr); }

    QVCreature* AddRecruit(CGroup* group, int kind, int houseBit = 1) {
        QVCreature* c = MakeRecruitForGroup(group, group->GetSquare(), houseBit, kind, 9);
        if (c && !c->GetGroup()) group->AddCreature(c, -1);
        return c;
    }
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    // The attacker strikes the victim once, as in a battle round.
    static void Strike(QVCreature* attacker, QVCreature* victim) {
        attacker->SetVictim(victim);
        attacker->DealDamage_(2);
        attacker->SetVictim(nullptr);
    }
    // A blow that kills: the victim is left one hit point first.
    static void StrikeDead(QVCreature* attacker, QVCreature* victim) {
        victim->SetCurrentArmor(0);
        victim->SetHitPoints(1);
        Strike(attacker, victim);
    }

    Headless headless;
    EffectScreen screen;
    qvtest::CardGame game;
};

} // namespace duskmere
