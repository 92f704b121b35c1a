/*
 * Drives a battle from its opening events to its closing ones, one attack at a time. Begin sends
 * the opening events and enters Run, which uses StartRound and StepAttackers until a side has no
 * living creature, the rounds are used up or the battle is breaking off, and then calls End. What
 * must outlast a pause, such as state, round and current attacker, is kept in members, so the next
 * Run carries on from them. The free functions at the end deal with poses and animation.
 */
#include "model/battle.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "interfaces/screen_facets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/hunt_rules.h"
#include "model/rule_constants.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/event_codes.h"

using hunt_rules::AreEnemies;
using hunt_rules::GroupPrecedes;

namespace {

// Attacks in one round, against spells that keep granting attacks; a legal
// battle of sixteen creatures never comes near it.
constexpr int kMaxAttacksPerRound = 10000;
// Calls of Run one battle may take, against a run that never ends.
constexpr int kMaxRuns = 1000000;

IFWKernel* Kernel() {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}

IFWUI* Screen() {
    CGameContext* game = CurrentGame();
    return game ? game->UI() : nullptr;
}

bool Live(const CGroup* group) {
    return group && group->HasLivingCreature();
}

std::vector<QVCreature*> LivingOf(CGroup* group) {
    std::vector<QVCreature*> out;
    if (!group) return out;
    for (QVCreature* c : group->Walk())
        if (c->IsAlive()) out.push_back(c);
    return out;
}

} // namespace

// b takes side 0 only when it precedes a. The squares are stored with the groups because
// NotifySides looks each side up again through its square.
CBattle::CBattle(IBattle* view, CGroup* a, CGroup* b) : m_view(view) {
    bool bFirst = GroupPrecedes(b, a);
    m_groups[0] = bFirst ? b : a;
    m_groups[1] = bFirst ? a : b;
    for (int side = 0; side < 2; ++side) {
        m_squares[side] = m_groups[side] ? m_groups[side]->GetSquare() : nullptr;
        m_combatants[side] = LivingOf(m_groups[side]);
    }
}

CBattle::~CBattle() = default;

bool CBattle::BothSidesLive() const {
    return Live(m_groups[0]) && Live(m_groups[1]);
}

// --- Beginning and asking both sides

void CBattle::Begin() {
    m_state = kBegun;
    for (CSquare* square : m_squares)
        if (square) square->Redraw(2);
    for (CGroup* group : m_groups)
        for (QVCreature* c : LivingOf(group)) ResetVictimSureHits(c);
    for (CGroup* group : m_groups)
        if (group) group->SendGroupPairEvent(ON_CREATE_BATTLE, m_groups[0], m_groups[1]);
    NotifySides(ON_BEGIN_COMBAT);
    if (m_view) m_view->Redraw();
    // A refusal at the opening skips Run, so no round starts, yet End still sends its closing
    // events.
    if (m_state == kBreakingOff)
        End();
    else
        Run();
}

void CBattle::NotifySides(int event) {
    // Both sides are asked even when the first refuses, as the loop only records the answer: 4
    // breaks the battle off, 5 does not. The later checks also break it off when a side has no
    // living creature or the two are no longer enemies.
    for (CGroup* group : m_groups) {
        if (!group) continue;
        int answer = event == ON_BEGIN_COMBAT ? group->SendEvent(ON_BEGIN_COMBAT)
                                              : group->StartRoundForAll(m_round);
        if (answer < 5) m_state = kBreakingOff;
    }
    // A spell may have put another group in a side's place.
    for (int side = 0; side < 2; ++side)
        m_groups[side] = m_squares[side] ? m_squares[side]->GetGroup() : nullptr;
    for (CGroup* group : m_groups)
        if (!Live(group)) {
            m_state = kBreakingOff;
            return;
        }
    if (!AreEnemies(m_groups[0], m_groups[1])) m_state = kBreakingOff;
}

// --- Rounds and attackers

bool CBattle::StartRound() {
    m_state = kInRound;
    // The counter rises before the test, so with a maximum of 10 the eleventh call leaves m_round
    // at 11 and returns false, which sends Run to End.
    if (++m_round > MaxBattleRounds()) return false;
    SetCurrentBattleRound(m_round);
    m_attacksThisRound = 0;
    NotifySides(ON_NEW_COMBAT_ROUND);
    if (m_state == kBreakingOff) return false;
    for (CGroup* group : m_groups)
        for (QVCreature* c : LivingOf(group)) DropVictimIfArcher(c);
    if (m_round == 1) {
        for (CGroup* group : m_groups)
            for (QVCreature* c : LivingOf(group)) SetAttacksThisRound(c);
    } else {
        PairUpCombatants(m_groups[0], m_groups[1]);
        PrepareGroupVictims(m_groups[0]);
        PrepareGroupVictims(m_groups[1]);
    }
    // NextAttacker may set m_newAttacker, but writing a.SR clears it, so the round's first
    // attacker gets no c.NA line.
    NextAttacker();
    WriteLog("a.SR");
    return true;
}

// The scan restarts at the front of side 0 on every call, so a creature there that gains attacks
// late goes before the rest of side 1. A null attacker afterwards tells Run to start another
// round.
bool CBattle::NextAttacker() {
    for (CGroup* group : m_groups)
        for (QVCreature* c : LivingOf(group))
            if (HasAttacksLeft(c)) {
                if (c != m_attacker) m_newAttacker = true;
                m_attacker = c;
                return true;
            }
    m_attacker = nullptr;
    WriteLog("e.--");
    return false;
}

// Returns true after one attack, and false once the round has no attacker left. An attacker that
// ends up without a victim is passed over within the same call.
bool CBattle::StepAttackers() {
    while (m_attacker) {
        // The b.EV line clears m_newAttacker, so an attacker whose victim was found just now gets
        // no c.NA line.
        if (!m_attacker->GetVictim() && EnsureVictim(m_attacker)) WriteLog("b.EV");
        if (m_attacker->GetVictim()) {
            if (m_newAttacker) WriteLog("c.NA");
            m_attacker->AttackVictim(m_round);
            // Counted after the attack, so number 10001 is still made. Returning true lets Run
            // pause as usual before it reaches End.
            if (++m_attacksThisRound > kMaxAttacksPerRound) {
                Log(2) << "Battle: more than " << kMaxAttacksPerRound << " attacks in round "
                       << m_round << ", broken off" << std::endl;
                m_attacker = nullptr;
                m_state = kBreakingOff;
                return true;
            }
            if (HasAttacksLeft(m_attacker)) {
                m_attacker->SetVictim(ChooseCreatureTarget(m_attacker, 4095, 0x7000));
                WriteLog("d.GR");
            } else {
                NextAttacker();
                m_newAttacker = true;
            }
            return true;
        }
        NextAttacker();
    }
    return false;
}

// --- Running

// Between attacks the next call resumes where this one stopped; a run
// without pauses goes through exactly the same steps, one attack at a time.
void CBattle::Run() {
    if (m_state == kEnded || m_state == kMade) return;
    if (IFWUI* ui = Screen()) ui->StopBattleTimer();
    IFWKernel* kernel = Kernel();
    // StartRound is reached only while the battle still stands and no attacker is left over from
    // the last slice. Its false answer, for rounds used up or a refusal, ends the loop.
    while (m_state != kBreakingOff && BothSidesLive() && (m_attacker || StartRound())) {
        if (!StepAttackers()) continue;
        // Without a kernel there is no pause and the loop runs on to End.
        if (kernel && !kernel->BattlesWithoutPause()) {
            if (IFWUI* ui = Screen()) ui->StartBattleTimer();
            return;
        }
    }
    End();
}

bool CBattle::RunToEnd() {
    // Begin may already have reached End, and then the loop makes no pass. Otherwise each Run
    // resumes the battle without waiting for the timer.
    if (m_state == kMade) Begin();
    for (int runs = 0; m_state != kEnded; ++runs) {
        if (runs >= kMaxRuns) {
            Log(2) << "Battle: not ended after " << kMaxRuns << " steps" << std::endl;
            return false;
        }
        Run();
    }
    return true;
}

void CBattle::End() {
    // The end events go to the groups, then the squares, and only then is the winner looked for,
    // so a death they cause counts. If both sides live, or neither does, nobody gets
    // ON_WIN_BATTLE.
    for (CGroup* group : m_groups)
        if (group) group->SendEvent(ON_END_COMBAT);
    for (CSquare* square : m_squares)
        if (square) square->SendEvent(ON_END_COMBAT);
    for (int side = 0; side < 2; ++side)
        if (Live(m_groups[side]) && !Live(m_groups[1 - side])) {
            m_groups[side]->SendEvent(ON_WIN_BATTLE);
            break;
        }
    if (m_view) m_view->Ended();
    CPlayer* controllers[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side)
        if (Live(m_groups[side])) {
            controllers[side] = m_groups[side]->GetController();
            if (controllers[side]) controllers[side]->SetMove(m_groups[side]);
        }
    FightDisplay(m_groups[0], m_groups[1], -1);
    // The fight is over for the rules whether or not the screen still plays
    // its end: the opponent links and victims go now, on every client alike
    // (the end pose cleared those of the living groups as it began). A group
    // a spell took out of a side's place still holds the other side: its
    // link goes too.
    for (CGroup* group : m_groups)
        if (group) group->DropOpponentLinks();
    for (CPlayer* controller : controllers)
        if (controller) controller->SetMoves(nullptr);
    for (CSquare* square : m_squares)
        if (square) square->Redraw(0);
    // These events go out while the state is not yet kEnded and the current battle round is not
    // yet back at 0.
    for (CGroup* group : m_groups)
        if (Live(group)) group->SendEvent(ON_POST_COMBAT);
    m_state = kEnded;
    SetCurrentBattleRound(0);
}

// --- Membership and display

int CBattle::UpdateCombatant(QVCreature* creature) {
    if (!creature) return 0;
    for (int side = 0; side < 2; ++side) {
        std::vector<QVCreature*>& list = m_combatants[side];
        auto it = std::find(list.begin(), list.end(), creature);
        bool member = creature->GetGroup() == m_groups[side] && m_groups[side];
        if (it == list.end() && member) {
            list.push_back(creature);
            return 1;
        }
        // The entry is blanked, not erased, so the list positions by which the log names victims
        // stay the same.
        if (it != list.end() && !member) {
            *it = nullptr;
            return -1;
        }
    }
    return 0;
}

bool CBattle::RefreshDisplay() {
    if (!Live(m_groups[0]) && !Live(m_groups[1])) return false;
    CGroup* order[2] = {m_groups[0], m_groups[1]};
    // The board draws rows from the top, each row from the left.
    if (m_squares[0] && m_squares[1]) {
        CPoint a = m_squares[0]->GetPosition(), b = m_squares[1]->GetPosition();
        // With side 0 at x 4, y 2 and side 1 at x 1, y 2, side 1 is updated first.
        if (a.y > b.y || (a.y == b.y && a.x > b.x)) std::swap(order[0], order[1]);
    }
    for (CGroup* group : order)
        if (Live(group)) group->UpdateSprite(2);
    return true;
}

// --- The battle log

std::string CBattle::SideText(int side) const {
    // An entry reads damage, armour, hit points, attacks left, then the victim's position in the
    // other list, a dash for no victim or X for one not listed there. An attacker followed by an
    // idle creature may give {[3|2|05|1@0]2|1|04|0@- }.
    const std::vector<QVCreature*>& list = m_combatants[side];
    const std::vector<QVCreature*>& other = m_combatants[1 - side];
    QVCreature* victim = m_attacker ? m_attacker->GetVictim() : nullptr;
    bool attackerHere = m_attacker && std::find(list.begin(), list.end(), m_attacker) != list.end();
    std::string out = "{";
    // Holds the text owed before the next entry or the closing brace, which is how an opened
    // bracket gets closed.
    const char* separator = "";
    for (QVCreature* c : list) {
        out += separator;
        if (c && c == m_attacker && attackerHere) {
            out += '[';
            separator = "]";
        } else if (c && c == victim && !attackerHere) {
            out += '(';
            separator = ")";
        } else {
            separator = " ";
        }
        if (!c) {
            out += "~~~left~~~";
            continue;
        }
        if (!c->IsAlive()) {
            out += "___dead___";
            continue;
        }
        char hp[16];
        std::snprintf(hp, sizeof hp, "%02d", c->GetStoredHitPoints());
        QVCreature* mark = c->GetVictim();
        std::string letter = "-";
        if (mark) {
            auto it = std::find(other.begin(), other.end(), mark);
            letter = it == other.end() ? "X" : std::to_string(it - other.begin());
        }
        int damage = c->DamageForFlavour(c->GetWeaponFlavour(m_round));
        out += std::to_string(damage) + "|" + std::to_string(c->GetCurrentArmor()) + "|" + hp +
               "|" + std::to_string(c->GetAttacksLeft()) + "@" + letter;
    }
    out += separator;
    out += "}";
    return out;
}

std::string CBattle::LogLine(const char* tag) const {
    char head[16];
    std::snprintf(head, sizeof head, "%2d%-4s ", m_round, tag);
    return head + SideText(0) + " " + SideText(1);
}

// Every line is built, logged or not: building it asks the same spells on
// both clients whatever their log levels.
void CBattle::WriteLog(const char* tag) {
    std::string line = LogLine(tag);
    m_newAttacker = false;
    Log(6) << line << std::endl;
}

// --- The fight display

void FightDisplay(CGroup* a, CGroup* b, int mode) {
    // Without a window the poses are still started and the animations still stepped; without a
    // game context only the poses remain.
    CGameContext* game = CurrentGame();
    IFWUI* ui = game ? game->UI() : nullptr;
    for (CGroup* group : {a, b}) {
        if (!Live(group)) continue;
        FaceForBattle(group, group == a ? b : a, mode);
        if (ui) ui->AnimatePlayer(group->GetController());
    }
    if (ui) ui->RunBattle(a, b);
    // Animations the window has played to their end (or that no window
    // plays) are settled now, not at some later tick.
    if (game) {
        std::vector<CGroup*> animating = game->AnimatingGroups();
        for (CGroup* group : animating) group->StepAnimation();
    }
}

void FaceForBattle(CGroup* group, CGroup* foe, int mode) {
    if (!Live(group)) return;
    group->StartCombatAnimation(foe, mode);
}

// Unlike FightDisplay, this steps no animation afterwards, and it calls the window even when
// neither group has a living creature.
void AnimateBattleStart(CGroup* group, CGroup* foe, int mode) {
    FaceForBattle(group, foe, mode);
    FaceForBattle(foe, group, mode);
    CGameContext* game = CurrentGame();
    if (IFWUI* ui = game ? game->UI() : nullptr) ui->AnimateBattle(group, foe);
}
