#include "shell/script_game_steps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <QPointer>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/square_picture.h"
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
#include "model/rules_players.h"
#include "shell/core/swap_manager.h"
#include "shell/drawn_pictures.h"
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

std::string Where(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}
std::string Where(const CSquare* square) {
    return Where(square->GetPosition());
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

// --- What the window shows.

QPoint CentreOf(const QRect& r) {
    return {r.left() + r.width() / 2, r.top() + r.height() / 2};
}

// A picture of the image table as the screen shows it.
QImage TablePicture(int id) {
    return ScreenColours(GetImageById(id));
}

// Whether the control shows at its centre, nothing in front of it.
bool ShowsAtCentre(QWidget* window, QWidget* control) {
    if (!control || !control->isVisible()) return false;
    QWidget* top = window->childAt(control->mapTo(window, control->rect().center()));
    return top && (top == control || control->isAncestorOf(top));
}

// Where the window draws the dots of a group's size when the group stands
// on the square: a row along the bottom of its sprite, which stands on the
// square's picture as the board draws it.
QRect DotRow(SGame& game, const CSquare* square, CGroup* group) {
    SGameSentry scope(game.window->Context());
    KUI::SScreenStateScope state(&game.screen->Groups().State());
    CAnimatedSprite* sprite = game.screen->Groups().SpriteOf(group);
    CDIB* frame = sprite && sprite->Sprite() ? sprite->Sprite()->GetImage() : nullptr;
    const CSize size = frame ? frame->GetSize() : KUI::SpriteCellSize();
    const CPoint at =
        KUI::BoardToWindow(KUI::ImagePointOnSquare(ScreenPositionOf(square), KUI::SpriteCellSize()));
    // The row lies 15 pixels above the sprite's bottom; a pixel or two of
    // slack for the dots' own height.
    return QRect(at.x, at.y + size.cy - 17, size.cx, 14);
}

// How many of the controller's dots the window shows for the group on the
// square.
int DotsDrawn(SGame& game, const QImage& shown, const CSquare* square, CGroup* group) {
    int player = -1;
    {
        SGameSentry scope(game.window->Context());
        player = group ? GetPlayerIndex(group->GetController()) : -1;
    }
    if (player < 0) return 0;
    const QImage dot = ScreenColours(GroupDotImage(player));
    return static_cast<int>(FindAllDrawn(shown, dot, DotRow(game, square, group), 0.9).size());
}

enum class EArrow { kNone, kBlocked, kOpen };

// How long a drag waits for the board to show its move's arrow.
constexpr int kArrowWaitMs = 3000;
// The part of an arrow's fill that must show: the arrow lies on the ground,
// so the units and the structures in front of it may cover much of it.
constexpr double kArrowFillShown = 0.25;

// The fill of one of a direction's two arrow pictures: the pixels where the
// open (yellow) and the blocked (red) picture differ, the rest keyed out, so
// that the shared outline tells nothing.
QImage ArrowFill(int id, int other) {
    QImage fill = TablePicture(id).convertToFormat(QImage::Format_RGB32);
    const QImage against = TablePicture(other).convertToFormat(QImage::Format_RGB32);
    if (fill.size() != against.size()) return QImage();
    for (int y = 0; y < fill.height(); ++y)
        for (int x = 0; x < fill.width(); ++x)
            if (fill.pixel(x, y) == against.pixel(x, y)) fill.setPixel(x, y, qRgb(255, 0, 255));
    return fill;
}

// The arrow of the move from `from` to `to` as the window shows it: its fill
// in the open or the blocked colour, looked for around the two squares.
EArrow ArrowDrawn(SGame& game, const QImage& shown, const CSquare* from, const CSquare* to) {
    int base = 0;
    QRect area;
    {
        SGameSentry scope(game.window->Context());
        KUI::SScreenStateScope state(&game.screen->Groups().State());
        const int view = AreaOffsetIndex(ScreenPositionOf(to) - ScreenPositionOf(from));
        if (view >= 1 && view <= 12) base = KUI::ArrowBase(0x10 << (view - 1));
        const CPoint a = KUI::SquareToWindow(ScreenPositionOf(from));
        const CPoint b = KUI::SquareToWindow(ScreenPositionOf(to));
        area = QRect(QPoint(std::min(a.x, b.x) - 60, std::min(a.y, b.y) - 40),
                     QPoint(std::max(a.x, b.x) + 60, std::max(a.y, b.y) + 60));
    }
    if (base <= 0) return EArrow::kNone;
    if (FindDrawnPicture(shown, ArrowFill(base + 1, base), area, kArrowFillShown))
        return EArrow::kOpen;
    if (FindDrawnPicture(shown, ArrowFill(base, base + 1), area, kArrowFillShown))
        return EArrow::kBlocked;
    return EArrow::kNone;
}

// A novice button of the pane whose novice is drawn on it and free.
CNoviceButton* DrawnFreeNovice(SGame& game, const QImage& shown,
                               const std::set<const CNoviceRecord*>& tried) {
    auto* pane = dynamic_cast<CStructurePane*>(game.screen->OpenPaneShown());
    for (int i = 0; pane && i < pane->ButtonCount(); ++i) {
        CNoviceButton* b = pane->ButtonAt(i);
        if (!b || b->IsAssigned() || tried.count(b->Record()) || !ShowsAtCentre(game.window, b))
            continue;
        const QRect at(b->mapTo(game.window, QPoint(0, 0)), b->size());
        if (FindDrawnPicture(shown, ScreenColours(NovicePicture(b->HouseBit())), at, 0.6)) return b;
    }
    return nullptr;
}

// The moves the drag steps gave, held until the window shows them done.
// Squares by position and the board by its identity only: the groups and
// the board may be gone by then (a lesson's end loads the next map).
struct SGivenMove {
    QPointer<CMageDlg> window;
    const CSquareArray* board = nullptr;
    int scenario = 0;
    CPoint from, to;
};
std::vector<SGivenMove>& GivenMoves() {
    static std::vector<SGivenMove> moves;
    return moves;
}
// Whether one look has shown all of them done.
bool& GivenMovesSeen() {
    static bool seen = false;
    return seen;
}

// Drags the group on `from` onto `to` as a player does, once the window
// shows the group there; then the arrow of its move must show, and open.
bool DragGroup(SGame& game, CSquare* from, CSquare* to, std::string& why) {
    CGroup* group = nullptr;
    {
        SGameSentry scope(game.window->Context());
        group = from->GetGroup();
    }
    const int dots = DotsDrawn(game, GrabWindow(game.window), from, group);
    if (!group || dots == 0) {
        why = "the window shows no group at " + Where(from);
        return false;
    }
    Drag(game.window, game.window, Centre(game, from), Centre(game, to));
    {
        SGameSentry scope(game.window->Context());
        CGroupMove* move = group->PeekMove();
        if (!move || move->GetDestination() != to) {
            why = "the group dragged from " + Where(from) + " to " + Where(to) + " got no move";
            return false;
        }
    }
    // The square's picture with the arrow is drawn as the board repaints.
    EArrow arrow = EArrow::kNone;
    QElapsedTimer since;
    since.start();
    while ((arrow = ArrowDrawn(game, GrabWindow(game.window), from, to)) != EArrow::kOpen &&
           since.elapsed() < kArrowWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    switch (arrow) {
    case EArrow::kNone:
        why = "no arrow shows the move from " + Where(from) + " to " + Where(to);
        return false;
    case EArrow::kBlocked:
        why = "the arrow from " + Where(from) + " to " + Where(to) + " shows the move blocked";
        return false;
    case EArrow::kOpen:
        break;
    }
    {
        SGameSentry scope(game.window->Context());
        const CSquareArray* board = game.window->GameKernel()->GetBoard();
        GivenMoves().push_back({game.window, board, board ? board->GetScenarioNumber() : 0,
                                from->GetPosition(), to->GetPosition()});
        GivenMovesSeen() = false;
    }
    Log(5) << "Game step: the group of " << dots << " at " << Where(from) << " ordered to "
           << Where(to) << ", its arrow shown" << std::endl;
    return true;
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

// The structure's bar, opened with a click on its square; null with the
// reason when no bar shows.
CStructurePane* OpenBar(SGame& game, CSquare* square, std::string& why) {
    QTest::mouseClick(game.window, Qt::LeftButton, Qt::NoModifier, Centre(game, square));
    QCoreApplication::sendPostedEvents();
    auto* pane = dynamic_cast<CStructurePane*>(game.screen->OpenPaneShown());
    if (!pane) why = "a click on " + Where(square) + " opened no bar";
    return pane;
}

// The share of a bar's picture that must show: the sword and the arrow
// whole but for a frame's edge; the last sphere of a Quorvel's mana row
// stands over the bar's edge by a third of its width.
constexpr double kZoneShown = 0.85;
constexpr double kManaRowShown = 0.6;

// Where the bar shows the place a novice is dropped on to become what the
// picture shows; null with the reason when the bar does not show it.
std::optional<QRect> FindInBar(SGame& game, CStructurePane* pane, const std::vector<int>& ids,
                               double least, const std::string& what, std::string& why) {
    const QImage shown = GrabWindow(game.window);
    for (int id : ids)
        if (auto found = FindDrawnPicture(shown, TablePicture(id), ToQRect(pane->GetRect()), least))
            return found->at;
    why = "the bar shows no " + what;
    return std::nullopt;
}

// A press outside the bar (and the group bar) closes it: the window's
// top left corner, beside everything. False when the bar stays.
bool CloseBar(SGame& game) {
    QTest::mouseClick(game.window, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCoreApplication::sendPostedEvents();
    return game.screen->OpenPaneShown() == nullptr;
}

// Drags free novices shown in the open bar onto the place (up to `wanted`);
// answers how many were taken, -1 with the reason when one was not.
int DropNovices(SGame& game, const QRect& place, int wanted, const std::string& what,
                std::string& why) {
    int trained = 0;
    // The pane may make its novice buttons anew after each drop: each turn
    // takes the first free one the pane shows then, and checks its record.
    std::set<const CNoviceRecord*> tried;
    while (trained < wanted) {
        CNoviceButton* novice = DrawnFreeNovice(game, GrabWindow(game.window), tried);
        if (!novice) break;
        const CNoviceRecord* record = novice->Record();
        tried.insert(record);
        Drag(novice, game.window, novice->mapTo(game.window, novice->rect().center()),
             CentreOf(place));
        bool taken = false;
        {
            SGameSentry scope(game.window->Context());
            taken = record && record->IsInUse();
        }
        if (!taken) {
            why = "the novice dropped on the " + what + " was not taken";
            return -1;
        }
        ++trained;
    }
    return trained;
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
    CStructurePane* pane = OpenBar(game, home, why);
    if (!pane) return -1;
    const auto sword =
        FindInBar(game, pane, {RecruitZoneOf(QVCreature::kSwordsman)->imageId}, kZoneShown, "sword", why);
    // On a failure the bar stays open, as the failure's picture shows it.
    const int trained = sword ? DropNovices(game, *sword, 1, "sword", why) : -1;
    if (trained < 0) return -1;
    if (!CloseBar(game)) {
        why = "a press beside the Quorvel's bar left it open";
        return -1;
    }
    if (trained == 0) {
        why = "the Quorvel's bar shows no free novice";
        return -1;
    }
    Log(5) << "Game step: a swordsman recruited at the Quorvel at " << Where(home) << std::endl;
    return 1;
}

int MoveStep(const std::string&, std::function<void()>&, std::string& why) {
    SGame game;
    if (!CurrentGame(game, why) || !OpenForOrders(game)) return 0;
    CSquare *from = nullptr, *to = nullptr;
    {
        SGameSentry scope(game.window->Context());
        const CRecruitFactory* away = game.other->FindQuorvel();
        // Open ground first: a structure's picture stands over the arrow of
        // a move onto it.
        for (const bool ontoStructures : {false, true}) {
            for (CGroup* g : game.me->GetGroups()) {
                CSquare* at = g->GetSquare();
                if (!at || !g->HasLivingCreature() || Ordered(*game.me, g)) continue;
                for (CSquare* next : NeighbourSquares(at, SliceOrthogonal()))
                    if (!next->HasGroup() && !NextToQuorvel(next, away) &&
                        (ontoStructures || (!next->HasStructure() && !next->IsQuorvelPart())) &&
                        g->CanMoveTo(at, next)) {
                        from = at, to = next;
                        break;
                    }
                if (from) break;
            }
            if (from) break;
        }
    }
    if (!from) {
        why = "no group of the player can move";
        return -1;
    }
    return DragGroup(game, from, to, why) ? 1 : -1;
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
    if (!from || !to) {
        why = "no squares at (" + std::to_string(x) + "," + std::to_string(y) + ") and (" +
              std::to_string(x2) + "," + std::to_string(y2) + ")";
        return -1;
    }
    return DragGroup(game, from, to, why) ? 1 : -1;
}

// Whether the window shows every group the drag and move steps ordered on
// its new square (its dots drawn there): 1 it does, 0 not yet, -1 the board
// the moves were given on is gone.
int GivenMovesShown(SGame& game, std::string& why) {
    const QImage shown = GrabWindow(game.window);
    for (const SGivenMove& m : GivenMoves()) {
        CSquare* to = nullptr;
        CGroup* there = nullptr;
        {
            SGameSentry scope(game.window->Context());
            const CSquareArray* board = game.window->GameKernel()->GetBoard();
            if (m.window != game.window || board != m.board ||
                board->GetScenarioNumber() != m.scenario) {
                why = "the board of the move from " + Where(m.from) + " to " + Where(m.to) +
                      " was gone before the window showed it done";
                return -1;
            }
            to = SquareAtPosition(game, m.to.x, m.to.y);
            there = to ? to->GetGroup() : nullptr;
            if (there && there->GetController() != game.me) there = nullptr;
        }
        const int dots = there ? DotsDrawn(game, shown, to, there) : 0;
        if (dots == 0) {
            why = "the group ordered from " + Where(m.from) + " to " + Where(m.to) +
                  (there ? " is not shown there" : " is not there");
            return 0;
        }
    }
    return 1;
}

// The window's look once a walk has ended: the board may change before the
// moved step looks again.
void LookWhenStill(CMageDlg& window) {
    if (GivenMoves().empty() || GivenMovesSeen()) return;
    SGame game;
    std::string why;
    if (CurrentGame(game, why) && game.window == &window && GivenMovesShown(game, why) == 1)
        GivenMovesSeen() = true;
}

// Until every group the drag and move steps ordered stands on its new
// square as the window shows it, at one look (the step's own, or the one
// the window gives when a walk ends), as the turn's moves are carried out;
// fails when the board the moves were given on is gone before.
int MovedStep(const std::string&, std::function<void()>&, std::string& why) {
    std::vector<SGivenMove>& moves = GivenMoves();
    if (!GivenMovesSeen()) {
        SGame game;
        if (!CurrentGame(game, why)) return 0;
        const int shown = GivenMovesShown(game, why);
        if (shown < 0) moves.clear();
        if (shown <= 0) return shown;
    }
    for (const SGivenMove& m : moves)
        Log(5) << "Game step: the group from " << Where(m.from) << " is shown on " << Where(m.to)
               << std::endl;
    moves.clear();
    GivenMovesSeen() = false;
    return 1;
}

// What a novice is trained into, and the pictures the bar shows the place
// with: a unit class, or a mana sphere of the Quorvel's house (its plain and
// its lit picture).
struct STraining {
    const SDropZone* zone = nullptr;
    std::vector<int> pictures;
    double least = kZoneShown;
};

bool TrainingOf(const std::string& kind, STraining& out) {
    if (kind == "swordsman" || kind == "archer") {
        const bool sword = kind == "swordsman";
        out.zone = RecruitZoneOf(sword ? QVCreature::kSwordsman : QVCreature::kArcher);
        if (out.zone) out.pictures = {out.zone->imageId};
        return out.zone != nullptr;
    }
    std::string name = kind;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(name[0]));
    const int bit = ManaFromName(name);
    if (!bit) return false;
    out.zone = ManaZoneOf(bit);
    const int art = ManaRowArt(bit);
    if (art) out.pictures = {art, art + 1};
    out.least = kManaRowShown;
    return out.zone != nullptr;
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
    {
        SGameSentry scope(game.window->Context());
        CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
        if (!factory) {
            why = "no structure at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            return -1;
        }
        // "mana1" and "mana2": the Quorvel's first and second sphere.
        if (auto* keep = dynamic_cast<CKeep*>(factory); keep && kind.rfind("mana", 0) == 0)
            kind = ManaName(kind == "mana2" ? keep->GetSecondSphere() : keep->GetFirstSphere());
    }
    STraining training;
    if (!TrainingOf(kind, training)) {
        why = "no place to train a novice as " + kind;
        return -1;
    }
    CStructurePane* pane = OpenBar(game, square, why);
    if (!pane) return -1;
    const std::string what = kind == "swordsman" ? "sword" : kind == "archer" ? "arrow" : kind;
    const auto place = FindInBar(game, pane, training.pictures, training.least, what, why);
    const int wanted = count == "all" ? 1000 : std::max(1, std::atoi(count.c_str()));
    // On a failure the bar stays open, as the failure's picture shows it.
    const int trained = place ? DropNovices(game, *place, wanted, what, why) : -1;
    if (trained < 0) return -1;
    if (!CloseBar(game)) {
        why = "a press beside the bar at " + Where(square) + " left it open";
        return -1;
    }
    if (trained == 0 || (count != "all" && trained < wanted)) {
        why = "only " + std::to_string(trained) + " novices at " + Where(square) + " to train";
        return -1;
    }
    Log(5) << "Game step: " << trained << " novices at " << Where(square) << " dropped on the "
           << what << " its bar shows" << std::endl;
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
    if (!tile || !ShowsAtCentre(game.window, tile)) {
        why = "the hand shows no tile of \"" + name + "\"";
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
    CInputScript::AddCommand("moved", &MovedStep);
    CMageDlg::SetStillHook(&LookWhenStill);
    CInputScript::AddCommand("train", &TrainStep);
    CInputScript::AddCommand("cast", &CastStep);
}
