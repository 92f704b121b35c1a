/*
 * Runs the tutorial lessons as spells that set up a board, explain it and later judge the result.
 * Execute prepares the lesson and calls ShowMessage, which stores the failure text and shows the
 * hints while the labels are switched on. OnPreMovePhase plans the opponent's moves in the lessons
 * that script them. When the name of the next map is asked for, AlterScenarioString checks
 * MayAdvance and then lets AskRetry test ObjectiveMet and choose between the same lesson and the
 * next. Dialogs go through one replaceable object, so the lessons don't depend on real message
 * boxes.
 */
#include "spells/scenarios.h"

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "spells/spell_registry.h"

// --- Dialogs.

IScenarioDialogs::~IScenarioDialogs() = default;

int IScenarioDialogs::ShowHints(const std::vector<std::string>& hints) {
    std::string text;
    // All hints go into a single box with a blank line between them; the separator is left out
    // before the first.
    for (const std::string& hint : hints) text += (text.empty() ? "" : "\n\n") + hint;
    return qvplatform::MessageBox(text, "Quorvel Tutorial", MB_OK | MB_ICONINFORMATION);
}

int IScenarioDialogs::AskQuestion(const std::string& text) {
    return qvplatform::MessageBox(text, "Quorvel Tutorial", MB_YESNO | MB_ICONQUESTION);
}

void IScenarioDialogs::TellSuccess(const std::string& text) {
    qvplatform::MessageBox(text, "Quorvel Tutorial", MB_OK | MB_ICONINFORMATION);
}

namespace {

// Borrowed, not owned: whoever sets it must keep it alive while lessons can run. Null selects the
// standard dialogs.
IScenarioDialogs* g_dialogs = nullptr;

// Board positions of the lessons are the kernel's, used as they stand.
CSquare* SquareAt(int x, int y) {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->SquareAt({x, y}, false) : nullptr;
}

// Null covers a missing kernel or square as well as an empty one, so callers need only one test
// before they touch the group.
CGroup* GroupAt(int x, int y) {
    CSquare* square = SquareAt(x, y);
    return square ? square->GetGroup() : nullptr;
}

bool HoldsGroup(int x, int y) {
    CSquare* square = SquareAt(x, y);
    return square && square->HasGroup();
}

CPlayer* LocalPlayer() {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetLocalPlayer() : nullptr;
}

CPlayer* OtherPlayer() {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetRemotePlayer() : nullptr;
}

void CastCardOnCreature(int card, CPlayer* owner, QVCreature* creature) {
    // Callers pass the answer of CreatureAt unchecked, so a missing creature is dealt with here,
    // before a spell is made for it.
    if (!creature) return;
    CastSpellOnCreature(MakeCardSpell(card, owner), creature, nullptr, 0);
}

// The group gets a planned move to the square (nothing without a group),
// which its controller lists with its orders: the movement phase carries
// out only moves listed so.
void MoveGroupTo(CGroup* group, CSquare* square) {
    if (!group || !square) return;
    CompleteGroupMoveTo(group, square);
}

// Starts with two spaces because it is appended straight to the lesson's failure sentence.
const std::string kRetry = "  Would you like to try again?";

} // namespace

void SetScenarioDialogs(IScenarioDialogs* dialogs) {
    g_dialogs = dialogs;
}

// The replacement is looked up at each call, so SetScenarioDialogs takes effect from the next
// dialog on and null brings the standard ones back.
IScenarioDialogs& ScenarioDialogs() {
    static IScenarioDialogs standard;
    return g_dialogs ? *g_dialogs : standard;
}

// --- Texts.

const std::string& ScenarioObjectiveText(int scenario) {
    static const std::string texts[7] = {
        "",
        "Objective: Group exits desert, group exits town, and group enters forest.",
        "Objective: Create a group of Archers in your town and move them.  Create a Swordsman in "
        "Quorvel and leave it there.  Create one Clarity mana.",
        "Objective: Turn recruit in the desert into a town.",
        "Objective: Create World mana and empty your hand.",
        "Objective: Capture the center town.",
        "Objective: Capture opponent's Quorvel within two turns."};
    // Entry 0 serves every number outside 1 to 6, which keeps the index inside the array. A
    // further lesson needs a new entry and a higher bound, here and in the two functions below.
    return texts[scenario >= 1 && scenario <= 6 ? scenario : 0];
}

const std::string& ScenarioFailureText(int scenario) {
    static const std::string texts[7] = {"",
                                         "You didn't move your groups as instructed.",
                                         "You didn't train and move the novices as instructed.",
                                         "You let the recruit die a painful death.",
                                         "You didn't empty your hand.",
                                         "You didn't capture the center town.",
                                         "You didn't capture your opponent's Quorvel."};
    return texts[scenario >= 1 && scenario <= 6 ? scenario : 0];
}

const std::string& ScenarioSuccessText(int scenario) {
    static const std::string texts[7] = {
        "Well done!  You passed this lesson.",
        "Well done!  Your groups moved as instructed.  The next lesson is about training "
        "novices.",
        "Well done!  You trained your novices and made Clarity mana.  The next lesson is about "
        "casting spells.",
        "Well done!  The recruit became a town.  The next lesson is about your hand of cards.",
        "Well done!  Your hand is empty.  The next lesson is about the initiative and battles.",
        "Well done!  You captured the center town.  The next lesson is about levels.",
        "Well done!  You captured your opponent's Quorvel."};
    return texts[scenario >= 1 && scenario <= 6 ? scenario : 0];
}

// --- BScenario.

BScenario::BScenario(CPlayer* owner) : CSpell(kAlteration, owner, kWorld) {
    SetEnchantFlag(false);
}

BScenario::~BScenario() = default;

// Must agree with the numbers in RegisterScenarios: lesson 1 gives 8193 and lesson 6 gives 8198.
int BScenario::GetNumber() const {
    return 8192 + ScenarioNumber();
}

// By default a lesson can be judged whenever the next map is asked for; a lesson that lasts
// several turns overrides this.
bool BScenario::MayAdvance() {
    return true;
}

int BScenario::ShowMessage(const std::vector<std::string>& hints, const std::string& objective,
                           const std::string& failure) {
    BoardScreen().ShowPlayerMessage(objective, 2, 4);
    // Kept for AskRetry, which runs much later and has no other source for the failure text, so
    // each lesson must call ShowMessage before it is judged.
    m_message = failure;
    ShowLabels();
    Log(5) << "BS::CM_()" << std::endl;
    // The dialog blocks until it is answered, so the labels are on the board exactly as long as
    // the hints are open.
    int answer = ScenarioDialogs().ShowHints(hints);
    HideLabels();
    // Tested after HideLabels, so the labels are already off when the kernel is told to exit. The
    // answer is returned in either case.
    if (answer == 8)
        if (IFWKernel* kernel = GetKernel()) kernel->OnExit();
    return answer;
}

void BScenario::ShowLabels() {
    // The flag has to change before the redraw, because AlterLabelString reads it to decide
    // whether the label picture replaces the usual one. HideLabels keeps the same order.
    m_labelsShown = true;
    if (IFWUI* ui = GetGameUI()) {
        ui->Invalidate(true);
        ui->Update();
    }
}

void BScenario::HideLabels() {
    m_labelsShown = false;
    if (IFWUI* ui = GetGameUI()) {
        ui->Invalidate(true);
        ui->Update();
    }
}

// Answers how far to move on from the current lesson: 0 repeats it, 1 goes to the next. A met
// objective gives 1 without a question, and so does declining to retry, so a player is never held
// at a lesson.
int BScenario::AskRetry() {
    if (ObjectiveMet()) {
        Log(5) << "BSc::Passed_()" << std::endl;
        ScenarioDialogs().TellSuccess(ScenarioSuccessText(ScenarioNumber()));
        return 1;
    }
    Log(5) << "BSc::SRD_()" << std::endl;
    return ScenarioDialogs().AskQuestion(m_message + kRetry) == IDYES ? 0 : 1;
}

void BScenario::AlterScenarioString(std::string* text) {
    // MayAdvance comes first because AskRetry opens a dialog; a lesson still under way leaves the
    // text as it was and shows nothing.
    if (!text || !MayAdvance()) return;
    // After a failed lesson 2, Yes gives 2 + 0 and "scenario2.map", while No gives 2 + 1 and
    // "scenario3.map".
    int next = ScenarioNumber() + AskRetry();
    *text = "scenario" + std::to_string(next) + ".map";
}

void BScenario::AlterLabelString(std::string* text) {
    if (text && m_labelsShown) *text = "labels\\scenario" + std::to_string(ScenarioNumber()) + ".bm_";
}

// --- The lessons.

bool SScenario1::ObjectiveMet() {
    // Judged by position alone: two squares must be occupied and one vacated, whichever groups did
    // it.
    return HoldsGroup(6, 9) && HoldsGroup(8, 7) && !HoldsGroup(8, 6);
}

void SScenario1::Execute() {
    ShowMessage(
        {"Welcome to Quorvel!  Every turn you give orders to each of your groups.  To move a "
         "group, click and hold its square (not the unit) and drag it to an adjacent square.  "
         "An arrow on the ground shows where the group will move.",
         "You have three groups of recruits.  The blue dots under a unit tell how many "
         "creatures its group holds.",
         "Red dots mark your opponent's groups.  In a real game the colours of the markers and "
         "of the towns are assigned at random.",
         "Your task: move the group of three out of its town, the group of two into the nearby "
         "forest and the group of five out of the desert.  Then press Confirm Orders."},
        ScenarioObjectiveText(1), ScenarioFailureText(1));
}

bool SScenario2::ObjectiveMet() {
    IFWKernel* kernel = GetKernel();
    // Compared with the amount stored by Execute and required to be exactly one more: from 3, only
    // 4 passes, so making two or spending the new one fails.
    if (!kernel || kernel->OwnManaOf(4) != m_clarity + 1) return false;
    CGroup* quorvel = GroupAt(8, 9);
    QVCreature* first = quorvel ? quorvel->GetFirstCreature() : nullptr;
    // Only the first creature of the group is looked at, so the Swordsman has to stand at its
    // head.
    if (!first || first->GetKindWord() != QVCreature::kSwordsman) return false;
    CSquare* town = SquareAt(8, 6);
    if (!town) return false;
    QVNode<CSquare> list;
    GetOrthogonalNeighbours(town, &list);
    // The walk starts at the local head node, which may carry no square, hence the null test on
    // each value. The first occupied neighbour settles the result and later ones are not examined.
    for (QVNode<CSquare>* n = &list; n; n = n->Next()) {
        CSquare* square = n->Value();
        if (!square || !square->HasGroup()) continue;
        CGroup* archers = square->GetGroup();
        // At least four must be living, and then every living one must be an Archer: four Archers
        // and a living Swordsman fail, while a dead creature of another kind does no harm.
        if (archers->CountLiving() < 4) return false;
        for (QVCreature* c : archers->Walk())
            if (c->IsAlive() && c->GetKindWord() != QVCreature::kArcher) return false;
        return true;
    }
    return false;
}

void SScenario2::Execute() {
    IFWKernel* kernel = GetKernel();
    // Taken before the hints appear and before the player can give orders, because ObjectiveMet
    // measures the gain from this starting amount.
    m_clarity = kernel ? kernel->OwnManaOf(4) : 0;
    ShowMessage(
        {"Training brings new recruits into play, and it is one way to make mana.  You train in "
         "friendly towns and in your Quorvel.",
         "A town or Quorvel drawn with an outline has novices waiting.  New novices arrive every "
         "two turns in friendly towns and every four turns in your Quorvel.",
         "Click a town to open its town bar, then drag novice tiles onto the sword to make a "
         "Swordsman or onto the arrow to make an Archer.  Your Quorvel trains the same way; "
         "there, one novice a turn can instead become one mana: drag it onto a mana symbol at the "
         "bottom of the Quorvel bar, Clarity (the yellow circle) or World (the green leaf).",
         "Your task: the blue towns are yours.  Train all the novices of your town as Archers and "
         "move them out.  Train one Quorvel novice as a Swordsman and leave it there, and turn "
         "another one into Clarity mana.  Then press Confirm Orders."},
        ScenarioObjectiveText(2), ScenarioFailureText(2));
}

bool SScenario3::ObjectiveMet() {
    CSquare* square = SquareAt(6, 11);
    // Any structure on the square is enough; its kind and its owner are not asked.
    return square && square->HasStructure();
}

void SScenario3::Execute() {
    ShowMessage(
        {"The five card pictures at the top of the board are your spells; double-click one to "
         "read what it does.  The symbols down the side of a card are its mana cost.  Cast a "
         "spell by dragging it onto its target.",
         "The mana bars at the upper left show the mana you have.  Mana comes from the towns you "
         "hold and from the novices you dedicate in your Quorvel, once a turn.",
         "Your task: the two injured recruits in the desert will die before they can leave.  "
         "Find the spell that turns a group of recruits into a town and cast it on their group, "
         "making more mana in your Quorvel first if you need it.  Then press Confirm Orders."},
        ScenarioObjectiveText(3), ScenarioFailureText(3));
}

bool SScenario4::ObjectiveMet() {
    IFWKernel* kernel = GetKernel();
    // Without a kernel the hand can't be read, and the lesson counts as not met.
    return kernel && kernel->IsHandEmpty();
}

void SScenario4::Execute() {
    ShowMessage(
        {"Your hand always holds five cards: every card you cast is replaced by a new one drawn "
         "next turn.  Once a turn you may also discard a card by dropping it on the whirlpool "
         "above the Confirm Orders button.",
         "Your task: empty your hand without moving your group.  Discard one card and cast the "
         "others, making World mana in your Quorvel and keeping one Clarity.  Then press Confirm "
         "Orders."},
        ScenarioObjectiveText(4), ScenarioFailureText(4));
}

bool SScenario5::ObjectiveMet() {
    return HoldsGroup(6, 5);
}

// Both sides' spells are arranged before ShowMessage, since the hints speak of them as already
// there or about to come. Each side is skipped by itself when its group isn't on the expected
// square.
void SScenario5::Execute() {
    CPlayer* local = LocalPlayer();
    if (CGroup* group = GroupAt(6, 6)) {
        CastSpellOnTarget(MakeCardSpell(212, local), group, group, 0);
        CastCardOnCreature(708, local, group->CreatureAt(1));
    }
    if (CGroup* enemy = GroupAt(4, 5)) {
        CPlayer* other = OtherPlayer();
        if (CSpell* gifts = MakeCardSpell(136, other)) {
            // Keeps the spell alive through the setup and the filing, including when the filing is
            // refused.
            SpellRef hold(gifts);
            gifts->SetGroup(enemy);
            IFWKernel* kernel = GetKernel();
            gifts->SetTarget(kernel ? kernel->SquareAt({4, 5}, true) : nullptr);
            // The opponent's card is filed as an order rather than cast here, unlike the local
            // player's two, so it needs its group and target set first. A refusal is logged and
            // the lesson goes on without it.
            if (!other || !other->FileSpell(gifts))
                Log(2) << "Scenario 5: the opponent's spell could not be ordered" << std::endl;
        }
    }
    ShowMessage(
        {"The indicator at the bottom left shows who has the initiative.  The player with the "
         "initiative casts spells, moves and attacks first.",
         "The initiative is drawn at random at the start of the game.  After that it passes to "
         "the player who takes the most towns in a turn.",
         "Taking towns also gives you mana of spheres your Quorvel does not make.  Your Quorvel "
         "gives the two spheres of your house, here Life.  Dryad's Favors needs Order and "
         "Fleetness needs Mystery.",
         "This turn is a battle for the centre town.  One enemy recruit carries Accursed Minion, "
         "which will destroy your group.  Cast Cleansing Light on the enemy group to remove all "
         "its spells; together with the Faerie Knight already on one of your recruits, that "
         "wins the battle.",
         "The opponent will cast a spell on his own group.  Your opponent's spells appear in a "
         "large dialog that describes their effect."},
        ScenarioObjectiveText(5), ScenarioFailureText(5));
}

void SScenario5::OnPreMovePhase() {
    BScenario::OnPreMovePhase();
    // There is no turn counter: the moves are planned again in each pre-move phase, but once a
    // group has left its starting square GroupAt finds none there and MoveGroupTo does nothing.
    MoveGroupTo(GroupAt(4, 5), SquareAt(5, 5));
    MoveGroupTo(GroupAt(6, 2), SquareAt(7, 2));
}

bool SScenario6::MayAdvance() {
    // Holds from the third pre-move phase on; until then AlterScenarioString leaves the map name
    // alone, so no dialog interrupts the turns of the lesson.
    return m_turns > 2;
}

bool SScenario6::ObjectiveMet() {
    return m_turns < 3;
}

void SScenario6::Execute() {
    // Done before the hints, which tell the player that the minions are already level two.
    if (CGroup* mine = GroupAt(2, 3))
        for (QVCreature* c : mine->Walk()) c->MarkKillAndPromote();
    if (CGroup* enemy = GroupAt(6, 2)) {
        CPlayer* other = OtherPlayer();
        // Pairs of card number and creature index within the enemy group. Index 3 gets no card,
        // and an index without a creature is passed over by CastCardOnCreature.
        const std::pair<int, int> cards[] = {{82, 0}, {694, 1}, {701, 2}, {137, 4}};
        for (auto [card, index] : cards) CastCardOnCreature(card, other, enemy->CreatureAt(index));
    }
    ShowMessage(
        {"Your minions are now level two: see the second star on a recruit's tile in the side "
         "bar.  A recruit goes up one level the first time it lands a killing blow on an "
         "opponent; otherwise only spells change levels.  Higher levels let your recruits dodge "
         "the attacks of minions of lower level.",
         "Your task: take your opponent's Quorvel within two turns, using your levels and the "
         "Fountain of Youth spell."},
        ScenarioObjectiveText(6), ScenarioFailureText(6));
}

void SScenario6::OnPreMovePhase() {
    BScenario::OnPreMovePhase();
    // Counted before the tests, so the first phase sees 1. The second move starts where the first
    // one ends: (6,2) to (5,2), then (5,2) to (4,2). If the group never reached (5,2) and the
    // square is empty, the second move is dropped.
    ++m_turns;
    if (m_turns == 1) MoveGroupTo(GroupAt(6, 2), SquareAt(5, 2));
    if (m_turns == 2) MoveGroupTo(GroupAt(5, 2), SquareAt(4, 2));
}

// Built on CSpell directly, not on BScenario, so it sets the same flag itself and takes no part in
// the hint, label and retry steps above.
SScenario7::SScenario7(CPlayer* owner) : CSpell(kAlteration, owner, kWorld) {
    SetEnchantFlag(false);
}

// Ties each helper number to its lesson class. For the first six the number must equal what
// BScenario::GetNumber answers, 8192 plus the lesson number, or a lesson would report a number
// other than the one it was made under.
void RegisterScenarios() {
    RegisterHelper(8193, &MakeSpellOf<SScenario1>);
    RegisterHelper(8194, &MakeSpellOf<SScenario2>);
    RegisterHelper(8195, &MakeSpellOf<SScenario3>);
    RegisterHelper(8196, &MakeSpellOf<SScenario4>);
    RegisterHelper(8197, &MakeSpellOf<SScenario5>);
    RegisterHelper(8198, &MakeSpellOf<SScenario6>);
    RegisterHelper(8199, &MakeSpellOf<SScenario7>);
}
