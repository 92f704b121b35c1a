#include "shell/script_game_steps.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <QPointer>

#include <cctype>
#include <functional>
#include <cstdlib>
#include <set>
#include <sstream>

#include "foundation/logstream.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/panes/minion_tile.h"
#include "gamescreen/panes/novice_button.h"
#include "gamescreen/panes/spell_button.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/spell_help.h"
#include "gamewindow/mage_dlg.h"
#include "kernel/agents/game_agent.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "kernel/orders/game_summary.h"
#include "model/battle.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "shell/core/swap_manager.h"
#include "shell/input_script.h"
#include "spells/spell.h"

namespace {

struct SGame {
    CMageDlg* window = nullptr;
    CMageBoardScreen* screen = nullptr;
    CGamePlayer* me = nullptr;
    CGamePlayer* other = nullptr;
};

// The running game with a drawn board, or why there is none yet.
bool CurrentGame(SGame& game, std::string& why) {
    game.window = dynamic_cast<CMageDlg*>(GetGameWindow());
    if (!game.window || !game.window->isVisible()) {
        why = "no game window";
        return false;
    }
    game.screen = dynamic_cast<CMageBoardScreen*>(&game.window->Screen());
    CGameKernel* kernel = game.window->GameKernel();
    if (!game.screen || !kernel || !kernel->GetBoard()) {
        why = "no board";
        return false;
    }
    game.me = kernel->LocalPlayer();
    game.other = dynamic_cast<CGamePlayer*>(kernel->GetRemotePlayer());
    if (!game.me || !game.other) {
        why = "no players";
        return false;
    }
    return true;
}

// Orders are taken while the turn is open and nothing runs.
bool OpenForOrders(const SGame& game) {
    return game.window->GameAgent() && game.window->IsEndTurnEnabled() &&
           !game.window->Flags().IsExecuting();
}

QPoint Centre(SGame& game, const CSquare* square) {
    SGameSentry scope(game.window->Context());
    KUI::SScreenStateScope state(&game.screen->Groups().State());
    const CPoint p = KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(square)));
    return {p.x, p.y};
}

std::string Where(const CSquare* square) {
    const CPoint p = square->GetPosition();
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A press on one window point, the mouse moved in steps with the button
// held, and the release on another, all through the widget that takes the
// press (it holds the mouse until the release, as in a real drag).
void Drag(QWidget* widget, QWidget* window, QPoint from, QPoint to,
          const std::function<void()>& beforeRelease = {}) {
    auto send = [&](QEvent::Type type, QPoint at) {
        const QPoint local = widget->mapFrom(window, at);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
                                          ? Qt::MouseButtons(Qt::NoButton)
                                          : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4);
    if (beforeRelease) beforeRelease();
    send(QEvent::MouseButtonRelease, to);
    QCoreApplication::sendPostedEvents();
}

bool NextToQuorvel(const CSquare* square, const CRecruitFactory* quorvel) {
    if (!quorvel || !quorvel->GetSquare()) return false;
    const CPoint a = square->GetPosition(), b = quorvel->GetSquare()->GetPosition();
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 1;
}

bool Ordered(const CGamePlayer& me, const CGroup* group) {
    QVNode<CGroup>* moves = me.GetMoves();
    if (!moves) return false;
    for (CGroup* g : moves->Values())
        if (g == group) return true;
    return false;
}

int TurnStep(const std::string& args, std::function<void()>&, std::string& why) {
    const int wanted = std::atoi(args.c_str());
    SGame game;
    if (!CurrentGame(game, why)) return 0;
    if (!game.window->GameAgent()) return 0;
    const int turn = game.window->GameAgent()->GetTurn();
    if (turn > wanted) {
        why = "the game is at turn " + std::to_string(turn);
        return -1;
    }
    return turn == wanted && OpenForOrders(game) ? 1 : 0;
}

int RecruitStep(const std::string&, std::function<void()>&, std::string& why) {
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CSquare* home = nullptr;
    {
        SGameSentry scope(game.window->Context());
        CRecruitFactory* keep = game.me->FindQuorvel();
        home = keep ? keep->GetSquare() : nullptr;
    }
    if (!home) {
        why = "the player has no Quorvel";
        return -1;
    }
    const QPoint at = Centre(game, home);
    QTest::mouseClick(game.window, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::sendPostedEvents();
    auto* pane = dynamic_cast<CStructurePane*>(game.screen->OpenPaneShown());
    if (!pane) {
        why = "a click on the Quorvel at " + Where(home) + " opened no pane";
        return -1;
    }
    CNoviceButton* novice = nullptr;
    for (int i = 0; i < pane->ButtonCount() && !novice; ++i)
        if (CNoviceButton* b = pane->ButtonAt(i); b && !b->IsAssigned()) novice = b;
    if (!novice) {
        why = "the Quorvel has no free novice";
        return -1;
    }
    const CPoint zone = RecruitZoneOf(QVCreature::kSwordsman)->rect.CenterPoint();
    // The pane may make its buttons anew after the drop: the record tells.
    CNoviceRecord* record = novice->Record();
    Drag(novice, game.window, novice->mapTo(game.window, novice->rect().center()),
         QPoint(zone.x, zone.y));
    bool recruited = false;
    {
        SGameSentry scope(game.window->Context());
        recruited = record && record->GetRecruit();
    }
    if (QPushButton* close = game.window->Button(CMageDlg::MAGE_CLOSETOWN))
        QTest::mouseClick(close, Qt::LeftButton);
    if (!recruited) {
        why = "the novice dragged onto the recruit zone was not trained";
        return -1;
    }
    Log(5) << "Game step: a swordsman recruited at the Quorvel at " << Where(home) << std::endl;
    return 1;
}

int MoveStep(const std::string&, std::function<void()>&, std::string& why) {
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CGroup* group = nullptr;
    CSquare *from = nullptr, *to = nullptr;
    {
        SGameSentry scope(game.window->Context());
        const CRecruitFactory* away = game.other->FindQuorvel();
        for (CGroup* g : game.me->GetGroups()) {
            CSquare* at = g->GetSquare();
            if (!at || !g->HasLivingCreature() || Ordered(*game.me, g)) continue;
            for (CSquare* next : NeighbourSquares(at, SliceOrthogonal()))
                if (!next->HasGroup() && !NextToQuorvel(next, away) && g->CanMoveTo(at, next)) {
                    group = g, from = at, to = next;
                    break;
                }
            if (group) break;
        }
    }
    if (!group) {
        why = "no group of the player can move";
        return -1;
    }
    Drag(game.window, game.window, Centre(game, from), Centre(game, to));
    SGameSentry scope(game.window->Context());
    if (!Ordered(*game.me, group) || group->GetMove()->GetDestination() != to) {
        why = "the group dragged from " + Where(from) + " to " + Where(to) + " got no move";
        return -1;
    }
    Log(5) << "Game step: the group at " << Where(from) << " ordered to " << Where(to) << std::endl;
    return 1;
}

// The board square at a board position (as the lesson texts give them).
CSquare* SquareAtPosition(SGame& game, int x, int y) {
    SGameSentry scope(game.window->Context());
    return game.window->GameKernel()->SquareAt({x, y}, false);
}

// "X Y" at the front of the arguments, the rest after them.
bool TakePosition(std::istringstream& in, int& x, int& y) {
    return static_cast<bool>(in >> x >> y);
}

int DragStep(const std::string& args, std::function<void()>&, std::string& why) {
    std::istringstream in(args);
    int x = 0, y = 0, x2 = 0, y2 = 0;
    if (!TakePosition(in, x, y) || !TakePosition(in, x2, y2)) {
        why = "drag wants X Y X2 Y2";
        return -1;
    }
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CSquare* from = SquareAtPosition(game, x, y);
    CSquare* to = SquareAtPosition(game, x2, y2);
    CGroup* group = nullptr;
    {
        SGameSentry scope(game.window->Context());
        group = from ? from->GetGroup() : nullptr;
    }
    if (!group || !to) {
        why = "no group at (" + std::to_string(x) + "," + std::to_string(y) + ") to drag";
        return -1;
    }
    Drag(game.window, game.window, Centre(game, from), Centre(game, to));
    SGameSentry scope(game.window->Context());
    CGroupMove* move = group->PeekMove();
    if (!move || move->GetDestination() != to) {
        why = "the group dragged from " + Where(from) + " to " + Where(to) + " got no move";
        return -1;
    }
    Log(5) << "Game step: the group at " << Where(from) << " ordered to " << Where(to) << std::endl;
    return 1;
}

// What a novice is trained into: a unit class, or a mana sphere bit.
bool TrainingZone(const std::string& kind, const SDropZone*& zone) {
    if (kind == "swordsman") {
        zone = RecruitZoneOf(QVCreature::kSwordsman);
    } else if (kind == "archer") {
        zone = RecruitZoneOf(QVCreature::kArcher);
    } else {
        std::string name = kind;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(name[0]));
        zone = ManaFromName(name) ? ManaZoneOf(ManaFromName(name)) : nullptr;
    }
    return zone != nullptr;
}

int TrainStep(const std::string& args, std::function<void()>&, std::string& why) {
    std::istringstream in(args);
    int x = 0, y = 0;
    std::string kind, count = "1";
    if (!TakePosition(in, x, y) || !(in >> kind)) {
        why = "train wants X Y KIND [COUNT|all]";
        return -1;
    }
    in >> count;
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CSquare* square = SquareAtPosition(game, x, y);
    int structureKind = 0;
    {
        SGameSentry scope(game.window->Context());
        CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
        if (!factory) {
            // A Quorvel's part stands for the whole.
            CRecruitFactory* keep = game.me->FindQuorvel();
            if (square && keep && square->IsQuorvelPart()) square = keep->GetSquare();
            factory = square ? square->GetFactory() : nullptr;
        }
        if (!factory) {
            why = "no structure at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            return -1;
        }
        structureKind = factory->GetKind();
        // "mana1" and "mana2": the Quorvel's first and second sphere.
        if (auto* keep = dynamic_cast<CKeep*>(factory); keep && kind.rfind("mana", 0) == 0)
            kind = ManaName(kind == "mana2" ? keep->GetSecondSphere() : keep->GetFirstSphere());
    }
    const SDropZone* zone = nullptr;
    if (!TrainingZone(kind, zone)) {
        why = "no place to train a novice as " + kind;
        return -1;
    }
    QTest::mouseClick(game.window, Qt::LeftButton, Qt::NoModifier, Centre(game, square));
    QCoreApplication::sendPostedEvents();
    auto* pane = dynamic_cast<CStructurePane*>(game.screen->OpenPaneShown());
    if (!pane) {
        why = "a click on " + Where(square) + " opened no pane";
        return -1;
    }
    const int wanted = count == "all" ? 1000 : std::max(1, std::atoi(count.c_str()));
    CPoint drop = zone->rect.CenterPoint();
    if (structureKind == CRecruitFactory::kTown) drop = drop + KUI::TownDropOffset();
    int trained = 0;
    // The pane may make its novice buttons anew after each drop: each turn
    // takes the first free one the pane shows then, and checks its record.
    std::set<const CNoviceRecord*> tried;
    while (trained < wanted) {
        auto* shown = dynamic_cast<CStructurePane*>(game.screen->OpenPaneShown());
        CNoviceButton* novice = nullptr;
        for (int i = 0; shown && i < shown->ButtonCount() && !novice; ++i)
            if (CNoviceButton* b = shown->ButtonAt(i);
                b && b->isVisible() && !b->IsAssigned() && !tried.count(b->Record()))
                novice = b;
        if (!novice) break;
        const CNoviceRecord* record = novice->Record();
        tried.insert(record);
        Drag(novice, game.window, novice->mapTo(game.window, novice->rect().center()),
             QPoint(drop.x, drop.y));
        if (!record || !record->IsInUse()) {
            why = "the novice dragged to the " + kind + " place (" + std::to_string(drop.x) + "," +
                  std::to_string(drop.y) + ") was not taken";
            return -1;
        }
        ++trained;
    }
    if (QPushButton* close = game.window->Button(CMageDlg::MAGE_CLOSETOWN))
        QTest::mouseClick(close, Qt::LeftButton);
    if (trained == 0 || (count != "all" && trained < wanted)) {
        why = "only " + std::to_string(trained) + " novices at " + Where(square) + " to train";
        return -1;
    }
    Log(5) << "Game step: " << trained << " novices at " << Where(square) << " trained as "
           << kind << std::endl;
    return 1;
}

// The hand's tile of the spell named, shown in the game window.
CSpellButton* HandTile(SGame& game, const std::string& name) {
    SGameSentry scope(game.window->Context());
    CHand& hand = game.window->GameKernel()->Hand();
    for (int slot = 0; slot < CHand::kSize; ++slot) {
        CSpell* spell = hand.SpellAt(slot);
        if (!spell || spell->GetName() != name) continue;
        auto* tile = dynamic_cast<CSpellSubscriber*>(spell->PeekSubscriber());
        if (tile && tile->Button() && tile->Button()->isVisible()) return tile->Button();
    }
    return nullptr;
}

// A window point in the board's lower-right corner (the whirlpool) or its
// upper-right one (the world).
bool CornerPoint(SGame& game, bool whirlpool, QPoint& at) {
    KUI::SScreenStateScope state(&game.screen->Groups().State());
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            const CPoint p(x, whirlpool ? 599 - y : y);
            if (whirlpool ? KUI::HitCornerAreaA(p) : KUI::HitCornerAreaB(p)) {
                at = QPoint(p.x, p.y);
                return true;
            }
        }
    return false;
}

int CastStep(const std::string& args, std::function<void()>& action, std::string& why) {
    std::istringstream in(args);
    std::string where;
    in >> where;
    int x = -1, y = -1;
    const bool corner = where == "whirlpool" || where == "world";
    if (!corner) {
        x = std::atoi(where.c_str());
        if (!(in >> y)) {
            why = "cast wants X Y NAME, whirlpool NAME or world NAME";
            return -1;
        }
    }
    // "#I" names the recruit at index I of the square's group: the drop
    // goes onto its tile in the group's bar.
    int minion = -1;
    if (!corner && (in >> std::ws).peek() == '#') {
        in.get();
        if (!(in >> minion) || minion < 0) {
            why = "cast wants X Y #I NAME for a recruit of the group";
            return -1;
        }
    }
    std::string name;
    std::getline(in >> std::ws, name);
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CSpellButton* tile = HandTile(game, name);
    if (!tile) {
        why = "no tile of \"" + name + "\" in the hand";
        return -1;
    }
    QPoint to;
    if (corner) {
        if (!CornerPoint(game, where == "whirlpool", to)) {
            why = "no " + where + " corner on the board";
            return -1;
        }
    } else {
        CSquare* square = SquareAtPosition(game, x, y);
        if (!square) {
            why = "no square at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            return -1;
        }
        to = Centre(game, square);
        if (minion >= 0) {
            // A click on the square shows its group's bar.
            QTest::mouseClick(game.window, Qt::LeftButton, Qt::NoModifier, to);
            QCoreApplication::sendPostedEvents();
            SGameSentry scope(game.window->Context());
            CGroup* group = square->GetGroup();
            QVCreature* creature = group ? group->CreatureAt(minion) : nullptr;
            auto* sub = creature ? dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber())
                                 : nullptr;
            CMinionButton* button = sub ? sub->Button() : nullptr;
            if (!button || !button->isVisible()) {
                why = "no tile of recruit " + std::to_string(minion) + " of the group at " +
                      Where(square) + " in the bar";
                return -1;
            }
            to = button->mapTo(game.window, button->rect().center());
        }
    }
    // The drop may open a modal dialog (the mana chooser, a zoom): the
    // events go once the step is left.
    QPointer<CSpellButton> held(tile);
    QPointer<CMageDlg> window(game.window);
    const QPoint from = tile->mapTo(game.window, tile->rect().center());
    action = [held, window, from, to, name] {
        if (!held || !window) return;
        // What the player is shown over the target while the button is held.
        std::string tip;
        Drag(held, window, from, to, [&] {
            if (held) tip = held->VerdictTipText();
        });
        Log(5) << "Game step: \"" << name << "\" dropped at window point (" << to.x() << ","
               << to.y() << ")" << std::endl;
        if (!held || !window) return;
        // Whether the rules took it, and if not, why.
        SGameSentry scope(window->Context());
        CSpell* spell = held->Spell();
        CGameKernel* kernel = window->GameKernel();
        const bool discarded = kernel && spell && kernel->Hand().GetPendingDiscard() == spell;
        if (spell && (spell->IsInPlay() || discarded))
            Log(5) << "Game step: \"" << name << "\" cast" << std::endl;
        else
            Log(5) << "Game step: \"" << name << "\" refused: " << tip << std::endl;
    };
    return 1;
}

// Plays the turn out as a player watching it: every spell zoom that has
// grown is clicked away, until turn N is open for orders.
int ClearZoomsStep(const std::string& args, std::function<void()>&, std::string& why) {
    const int wanted = std::atoi(args.c_str());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* zoom = dynamic_cast<CSpellHelp*>(w);
            zoom && zoom->objectName() == "SpellZoom" && zoom->isVisible() &&
            zoom->CurrentSize() == zoom->FullSize()) {
            Log(5) << "Game step: a zoom clicked away" << std::endl;
            QTest::mouseClick(zoom, Qt::LeftButton, Qt::NoModifier, zoom->rect().center());
            return 0;
        }
    SGame game;
    if (!CurrentGame(game, why) || !game.window->GameAgent()) return 0;
    return game.window->GameAgent()->GetTurn() == wanted && OpenForOrders(game) ? 1 : 0;
}

// Waits until N of the game's summaries were held against the other
// client's: the opponent has played those turns out as far as this side.
int CheckedStep(const std::string& args, std::function<void()>&, std::string& why) {
    const int wanted = std::atoi(args.c_str());
    SGame game;
    if (!CurrentGame(game, why)) return 0;
    const CSummaryCheck* check = game.window->SummaryCheck();
    if (!check) {
        why = "the game checks no summaries";
        return 0;
    }
    return check->Finished() >= wanted ? 1 : 0;
}

// Waits for a fight on the board: a battle under way between two groups,
// its bar shown beside the board.
int BattleStep(const std::string&, std::function<void()>&, std::string& why) {
    SGame game;
    if (!CurrentGame(game, why)) return 0;
    SGameSentry scope(game.window->Context());
    CBattle* battle = game.window->GameKernel()->GetBattle();
    if (!battle || battle->GetState() == CBattle::kMade || battle->GetState() == CBattle::kEnded) {
        why = "no battle is being fought";
        return 0;
    }
    if (!game.screen->IsBattleBarReady()) {
        why = "the battle bar is not shown";
        return 0;
    }
    const CSquare* a = battle->GetSquare(0);
    const CSquare* b = battle->GetSquare(1);
    Log(5) << "Game step: a battle shown between " << (a ? Where(a) : "?") << " and "
           << (b ? Where(b) : "?") << ", round " << battle->GetRound() << std::endl;
    return 1;
}

} // namespace

void AddGameScriptCommands() {
    CInputScript::AddCommand("battle", &BattleStep);
    CInputScript::AddCommand("checked", &CheckedStep);
    CInputScript::AddCommand("clearzooms", &ClearZoomsStep);
    CInputScript::AddCommand("turn", &TurnStep);
    CInputScript::AddCommand("recruit", &RecruitStep);
    CInputScript::AddCommand("move", &MoveStep);
    CInputScript::AddCommand("drag", &DragStep);
    CInputScript::AddCommand("train", &TrainStep);
    CInputScript::AddCommand("cast", &CastStep);
}
