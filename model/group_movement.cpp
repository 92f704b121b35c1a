// A group's moves: the entering rules the spells answer, carrying out a
// planned move, bouncing back, the move events of an arrival, the move
// descriptor questions, facing and the sprite calls of moves and fights.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/move_refusal.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"

namespace {

std::string DeltaText(CSize d) {
    return "(" + std::to_string(d.cx) + ", " + std::to_string(d.cy) + ")";
}

CSquare* SquareOfTarget(CSpellTarget* target) {
    // A square stands for itself, while a group or creature leads to the square it is on. Null
    // comes back for other targets and for a creature without a group.
    if (auto* square = dynamic_cast<CSquare*>(target)) return square;
    if (auto* group = dynamic_cast<CGroup*>(target)) return group->GetSquare();
    if (auto* creature = dynamic_cast<QVCreature*>(target))
        return creature->GetGroup() ? creature->GetGroup()->GetSquare() : nullptr;
    return nullptr;
}

} // namespace

void CGroup::SetOpponent(CGroup* group) {
    // The opponent pointer and the other group's holder list are changed together. Setting the
    // same opponent again is skipped, so no group is listed twice.
    if (group != m_opponent) {
        if (m_opponent) {
            auto& holders = m_opponent->m_heldAsOpponent;
            holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
        }
        m_opponent = group;
        if (group) group->m_heldAsOpponent.push_back(this);
    }
    // Clearing also drops the creatures' victims, even when no opponent was set before.
    if (!group)
        for (QVCreature* c : Walk()) c->SetVictim(nullptr);
}

void CGroup::DropOpponentLinks() {
    // Links are cut in both directions: first this group's own opponent, then the groups that hold
    // this one as theirs.
    SetOpponent(nullptr);
    // Each holder's clearing takes it off the list.
    while (!m_heldAsOpponent.empty()) m_heldAsOpponent.back()->SetOpponent(nullptr);
}

// --- Move descriptor

MoveDescriptor CGroup::GetEffectiveDescriptor() {
    // Spells alter a copy, so the stored descriptor keeps its own values and the effect has to be
    // asked for anew each time. A group without a descriptor starts from the defaults.
    MoveDescriptor d = m_descriptor ? *m_descriptor : DefaultMoveDescriptor();
    if (m_first) m_first->AlterMoveDescriptor(ALTER_MOVE_DESCRIPT, m_first, &d);
    return d;
}

int CGroup::GetNeighbourhoodKind() {
    return GetEffectiveDescriptor().neighbourhood;
}

void CGroup::StoreHomeSquare(CSquare* square) {
    // A descriptor is created from the defaults at the first write; the two setters below do the
    // same and return the previous value.
    if (!m_descriptor) m_descriptor = std::make_unique<MoveDescriptor>(DefaultMoveDescriptor());
    m_descriptor->home = square;
}

int CGroup::GetRelationFlags() const {
    // This reads the stored value, without the changes that spells make in GetEffectiveDescriptor.
    return m_descriptor ? m_descriptor->relationFlags : 0;
}

int CGroup::SetPriorityAlgorithm(int value) {
    if (!m_descriptor) m_descriptor = std::make_unique<MoveDescriptor>(DefaultMoveDescriptor());
    return std::exchange(m_descriptor->priority, value);
}

int CGroup::SetDistanceLimit(int value) {
    if (!m_descriptor) m_descriptor = std::make_unique<MoveDescriptor>(DefaultMoveDescriptor());
    return std::exchange(m_descriptor->reachLimit, value);
}

// --- Entering rules

namespace {

// A plan event sent as any other, noting the first spell that gave each
// answer: the one whose answer the merge kept decided the question.
class SPlanEvent final : public SGrSqEvent {
public:
    using SGrSqEvent::SGrSqEvent;
    int Notify(CSpell* spell, CSpellTarget* holder) override {
        int answer = SGrSqEvent::Notify(spell, holder);
        // Only the first spell for each answer from 0 to 6 is remembered. Answers outside that
        // range are passed on but not noted.
        if (answer >= 0 && answer < kAnswers && !m_first[answer]) m_first[answer] = spell;
        return answer;
    }
    CSpell* Decider(int answer) const {
        return answer >= 0 && answer < kAnswers ? m_first[answer] : nullptr;
    }

private:
    static constexpr int kAnswers = 7;
    CSpell* m_first[kAnswers] = {};
};

// Asks the target; a refusal (an answer below 5) names its kind and spell.
SMoveRefusal AskPlan(CSpellTarget* target, int code, CGroup* group, CSquare* square,
                     SMoveRefusal::Kind kind) {
    SPlanEvent event(code, square, group);
    int answer = target->SendTimed(event);
    if (answer >= 5) return {};
    // If two spells answer 6 and 2 and the merge keeps 2, the spell that said 2 is named. The
    // spell is null when none gave the kept answer.
    return {kind, event.Decider(answer), nullptr};
}

} // namespace

SMoveRefusal CGroup::WhyNotEnter(CSquare* from, CSquare* to) {
    // An empty refusal means the move is allowed, and staying on the same square needs no
    // permission.
    if (from == to) return {};
    if (!to) return {SMoveRefusal::kEnter};
    if (to->HasStructure() && !IsPlayerGroup()) return {SMoveRefusal::kStructure};
    // The old square is asked first, then the group, then the new square. The first refusal ends
    // the questions, so later spells are not asked. Without a starting square the exit question is
    // left out.
    if (from)
        if (SMoveRefusal why = AskPlan(from, ON_PLAN_EXIT, this, to, SMoveRefusal::kExit))
            return why;
    if (SMoveRefusal why = AskPlan(this, ON_PLAN_MOVE, this, to, SMoveRefusal::kMove)) return why;
    // The entering question carries the square the group comes from, while the two before it carry
    // the square it is going to.
    return AskPlan(to, ON_PLAN_ENTER, this, from, SMoveRefusal::kEnter);
}

bool CGroup::CanMoveInto(CSquare* from, CSquare* to) {
    if (from == to) return true;
    if (!to) return false;
    // An occupied square is open only as a merge. Both groups need the same controller and the
    // group standing there must accept this one. If that group is not a player group,
    // GroupsBearMergeHelper must agree too.
    if (CGroup* there = to->GetGroup(); there && there != this) {
        if (!there->IsPlayerGroup() && !GroupsBearMergeHelper(this, there)) return false;
        if (there->GetController() != GetController()) return false;
        if (!there->CanMerge(this)) return false;
    }
    return CanEnter(from, to);
}

SMoveRefusal CGroup::WhyNotMoveTo(CSquare* from, CSquare* to) {
    if (!to) return {SMoveRefusal::kEnter};
    // Only a group of another controller refuses here, and it is named in the result. A group of
    // the same controller does not block, and the entering rules decide.
    if (CGroup* there = to->GetGroup(); there && there != this)
        if (there->GetController() != GetController()) return {SMoveRefusal::kHeld, nullptr, there};
    return WhyNotEnter(from, to);
}

bool CGroup::CanStepInto(CSquare* from, CSquare* to) {
    // Stricter than CanMoveInto: staying put is not a step, and a structure or group on the square
    // rules it out.
    if (from == to || !to) return false;
    if (to->HasStructure() || to->HasGroup()) return false;
    return CanEnter(from, to);
}

bool CGroup::IsNextToPlaced(const CSquare* square) const {
    if (!square || !square->IsPlaced() || !m_square || !m_square->IsPlaced()) return false;
    CSize d = square->GetPosition() - m_square->GetPosition();
    // Diagonal neighbours count, and so does the group's own square. Squares that are not placed
    // are never next to anything.
    return std::abs(d.cx) <= 1 && std::abs(d.cy) <= 1;
}

// --- Changing squares

void CGroup::MoveTo(CSquare* square) {
    if (!square) return;
    // Nothing needs doing when the group is already alone on the square. If others share it, the
    // group is taken off and set again.
    if (square == m_square && square->CountGroups() == 1 && square->HasGroup(this)) return;
    // The old square is remembered because both squares are redrawn after the change.
    CSquare* old = m_square;
    if (old) old->RemoveGroup(this);
    square->SetGroup(this);
    if (old) old->Redraw(0);
    square->Redraw(0);
}

void CGroup::MoveToSource() {
    MoveTo(GetMove()->GetSource());
}

void CGroup::MoveToDestination() {
    MoveTo(GetMove()->GetDestination());
}

void CGroup::ExecuteMove() {
    CGroupMove* move = GetMove();
    CSquare* from = move->GetSource();
    CSquare* to = move->GetDestination();
    // The delta is stored before the checks, so even a refused move leaves one behind for
    // ReuseMoveDelta.
    m_moveDelta = move->GetDelta();
    if (IsLogged(6))
        Log(6) << DescribeTarget(this) << " moves"
               << " from " << DescribeTarget(from) << " to " << DescribeTarget(to) << " delta "
               << DeltaText(m_moveDelta) << "." << std::endl;
    // A plan whose source no longer lists the group, or that goes nowhere, is dropped without a
    // bounce or a message.
    if (!move->IsValid() || from == to) {
        CancelMove();
        return;
    }
    if (SMoveRefusal why = WhyNotMoveTo(from, to)) {
        Bounce();
        TellMoveRefused(this, why);
    } else {
        // The square has to be read before the move, since the movement mark belongs on the one
        // being left.
        CSquare* old = m_square;
        MoveToDestination();
        BoardScreen().AddMoveMark(old, this);
        AnimateGroupMove(this);
    }
}

void CGroup::Bounce() {
    // The source comes from the planned move, so this must run before CancelMove.
    MoveToSource();
    BoardScreen().DropMoveMark(m_square, this);
    CancelMove();
    BoardScreen().ClearMoveDisplay(this);
    int kind = m_first ? m_first->GetKindWord() : 0;
    // A kind of exactly kMonster gives sound 5, and so does a group with no first creature, whose
    // kind is 0. Other kinds with a bit of kBoth give sound 2.
    bool recruit = kind != QVCreature::kMonster && (kind & QVCreature::kBoth);
    BoardScreen().PlaySoundById(recruit ? 2 : 5);
}

void CGroup::MoveWithEvents() {
    CGroupMove* move = GetMove();
    // Both squares are read up front, because the plan is cancelled before ON_ENTER still needs
    // them.
    CSquare* source = move->GetSource();
    CSquare* destination = move->GetDestination();
    // The events run in the order exit, move, enter. The movement mark stays on the source while
    // ON_EXIT is answered and is on the destination during ON_MOVE. The plan is gone by the time
    // ON_ENTER is sent.
    if (source) source->NotifyGroupSquareEvent(ON_EXIT, this, destination);
    IBoardScreen& screen = BoardScreen();
    screen.DropMoveMark(source, this);
    screen.ClearMoveDisplay(this);
    screen.AddMoveMark(destination, this);
    NotifyGroupSquareEvent(ON_MOVE, this, destination);
    screen.DropMoveMark(destination, this);
    CancelMove();
    if (destination) destination->NotifyGroupSquareEvent(ON_ENTER, this, source);
}

bool CGroup::ReuseMoveDelta() {
    // A zero delta gives no direction to repeat, so the plan is cancelled.
    if (m_moveDelta == CSize(0, 0)) {
        CancelMove();
        return false;
    }
    if (IsLogged(6))
        Log(6) << DescribeTarget(this) << ": reusing move delta " << DeltaText(m_moveDelta)
               << " ..." << std::endl;
    if (!m_square) return false;
    CSquareArray* board = CurrentBoard();
    // From (4, 5) a delta of (1, 0) leads to (5, 5). If the board gives no square there, the plan
    // is left as it was.
    CSquare* target =
        board ? board->SquareAtIfOwned(m_square->GetPosition() + m_moveDelta) : nullptr;
    if (!target) return false;
    CGroupMove* move = GetMove();
    // The plan must start from where the group stands now, or the repeated delta would be measured
    // from another square.
    if (move->GetSource() != m_square) return false;
    move->SetDestination(target);
    if (IsLogged(6))
        Log(6) << "  from " << DescribeTarget(m_square) << " to " << DescribeTarget(target) << "."
               << std::endl;
    return true;
}

// --- Facing and sprite

void CGroup::SetFacing(int code) {
    SFacing facing = FacingFromCode(code);
    // An unchanged facing causes no sprite update.
    if (facing == m_facing) return;
    m_facing = facing;
    UpdateSprite(12);
}

void CGroup::FaceTarget(CSpellTarget* target) {
    CSquare* square = SquareOfTarget(target);
    if (!target || !square) return;
    int code = FacingBetween(m_square, square);
    // A code of -1 means there is no direction between the squares, and the old facing stays.
    if (code != -1) SetFacing(code);
}

CDIB* CGroup::GetArt(int mode) {
    if (!m_first) return nullptr;
    std::string name;
    // The first creature's spells can supply the picture name, so a group with no creatures has no
    // art.
    m_first->AlterString(ALTER_GROUP_BMP_STRING, &name);
    return BoardScreen().GroupArt(this, mode, name);
}

namespace {
void JoinAnimating(CGroup* group) {
    CGameContext* game = CurrentGame();
    if (!game) return;
    auto& list = game->AnimatingGroups();
    // A group joins the list once even if several animations start before it leaves. StepAnimation
    // takes it off.
    if (std::find(list.begin(), list.end(), group) == list.end()) list.push_back(group);
}
} // namespace

void CGroup::StartCombatAnimation(CGroup* opponent, int mode) {
    // Mode 1 opens a fight and -1 closes it. Other modes start an animation without touching the
    // opponent.
    if (mode == 1) {
        SetOpponent(opponent);
        FaceTarget(opponent);
    } else if (mode == -1) {
        // The fight is over for the rules now: the pose's last step comes on
        // a window timer, whose moment differs between the clients.
        SetOpponent(nullptr);
    }
    m_animationKind = mode;
    BoardScreen().StartGroupAnimation(this, mode, mode == 1);
    JoinAnimating(this);
}

void CGroup::StartMoveAnimation() {
    UpdateSprite(4);
    CGroupMove* move = GetMove();
    CPoint from = move->GetSource() ? move->GetSource()->GetPosition() : NoPosition();
    CPoint to = move->GetDestination() ? move->GetDestination()->GetPosition() : NoPosition();
    // Kind 0 keeps StepAnimation from treating the end of the slide as the end of a fight.
    m_animationKind = 0;
    BoardScreen().SlideGroup(this, from, to, IsAnimationOn());
    JoinAnimating(this);
}

bool AnimateGroupMove(CGroup* group) {
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    if (!move) return false;
    // The arrow goes even when nothing can be shown. False means only that no animation started,
    // not that the move failed.
    move->ClearArrow();
    CGameContext* game = CurrentGame();
    IFWUI* ui = game ? game->UI() : nullptr;
    CPlayer* player = group->GetController();
    if (!ui || !player || !BoardScreen().IsGroupShown(group)) return false;
    group->StartMoveAnimation();
    ui->AnimatePlayer(player);
    return true;
}

void CGroup::StepAnimation() {
    // While the screen is still animating nothing changes. The first call after that takes the
    // group off the list.
    if (BoardScreen().IsGroupAnimating(this)) return;
    if (CGameContext* game = CurrentGame()) {
        auto& list = game->AnimatingGroups();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Only the sprite: the ended fight's opponent went when its pose began,
    // and a late step must not clear the opponent of a newer fight.
    if (m_animationKind == -1) {
        // The kind is reset so that later calls do not update the sprite again for the same pose.
        m_animationKind = 0;
        UpdateSprite(14);
    }
}
