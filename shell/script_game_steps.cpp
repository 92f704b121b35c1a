#include "shell/script_game_steps.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <sstream>

#include "foundation/logstream.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/panes/novice_button.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamewindow/mage_dlg.h"
#include "kernel/agents/game_agent.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "shell/core/swap_manager.h"
#include "shell/input_script.h"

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
void Drag(QWidget* widget, QWidget* window, QPoint from, QPoint to) {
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
    Drag(novice, game.window, novice->mapTo(game.window, novice->rect().center()),
         QPoint(zone.x, zone.y));
    bool recruited = false;
    {
        SGameSentry scope(game.window->Context());
        recruited = novice->Record() && novice->Record()->GetRecruit();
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

} // namespace

void AddGameScriptCommands() {
    CInputScript::AddCommand("turn", &TurnStep);
    CInputScript::AddCommand("recruit", &RecruitStep);
    CInputScript::AddCommand("move", &MoveStep);
}
