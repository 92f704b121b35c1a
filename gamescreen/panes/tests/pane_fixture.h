/*
 * Lets pane tests run against a real widget that plays host, game window and spell listener at
 * once and records the calls it gets in public fields. A covering pane takes a copy of the board
 * from SaveUnder and returns it through RestoreUnder. PaneTest ties the window to a model game:
 * its SetUp installs a screen that makes real creature tiles, and its TearDown puts the model's
 * own screen back. The pane list holds plain pointers, so a test has to empty it before its panes
 * are destroyed.
 */
#pragma once
// A window that hosts side panes and spell tiles for the panes' tests: it
// paints its panes, keeps a board picture that covering panes save and
// give back, and answers the game window's queries with settable values.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/wnd.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/panes/minion_tile.h"
#include "gamescreen/panes/side_bar.h"
#include "gamescreen/panes/spell_button.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/image_dc.h"
#include "model/tests/model_fixture.h"

namespace qvtest {

class PaneWindow : public CWnd,
                   public ISideBar,
                   public IGroupBar,
                   public IMD,
                   public ISpellSubscriber {
public:
    PaneWindow() {
        resize(800, 600);
        board.Create({800, 600}, 16);
    }
    // ISideBar, IGroupBar.
    CWnd* GetWnd() override { return this; }
    // The caller owns the returned copy; lastSaved only remembers its address so that a test can
    // tell whether the same copy comes back.
    std::unique_ptr<CDIB> SaveUnder(const CRect& rect, bool shifted) override {
        saves.push_back({rect, shifted});
        auto saved = std::make_unique<CDIB>();
        saved->Create(rect.Size(), 16);
        BlitCopy(&board, saved.get(), CPoint(), rect.TopLeft(), rect.Size());
        lastSaved = saved.get();
        return saved;
    }
    // The copy is destroyed when this call ends, so the restored pointer may be compared but not
    // followed. Without a copy the board stays as it is.
    void RestoreUnder(const CRect& rect, bool, std::unique_ptr<CDIB> saved) override {
        restored = saved.get();
        if (saved) BlitCopy(saved.get(), &board, rect.TopLeft(), CPoint(), CSize());
    }
    void SetRightBar(CSideBar*) override {}
    IMD* GetMD() override { return this; }
    ISideBar* GetSideBar() override { return this; }
    // IMD.
    CPlayer* GetLocalPlayer() override { return local; }
    bool CanGiveOrders() override { return orders; }
    bool IsBattleRunning() override { return false; }
    int AdjustDropCode(int code) override { return code; }
    CSpell* PendingSpellOf(CSpellTarget*) override { return nullptr; }
    CPoint ScreenToClient(CPoint p) override {
        QPoint q = mapFromGlobal(QPoint(p.x, p.y));
        return CPoint(q.x(), q.y());
    }
    void ClosePopups() override { ++popupsClosed; }
    void ShowMinionHelp(QVCreature* c) override { minionHelp.push_back(c); }
    void ShowSpellHelp(CSpell* s) override { spellHelp.push_back(s); }
    CSpellTarget* TargetOfKind(int) override { return nullptr; }
    CSpellTarget* SelectTargetOfKind(int) override { return nullptr; }
    void ShowTip(const std::string& text, CPoint) override { tips.push_back(text); }
    // ISpellSubscriber.
    bool OnSpellCast() override { return ++casts, true; }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The board goes first, then the panes in list order, so a later pane lies over an earlier
        // one.
        painter.drawImage(0, 0, DibToQImage(board));
        for (CSideBar* pane : panes) pane->Paint(painter);
    }
    QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CDIB board;
    std::vector<CSideBar*> panes;
    std::vector<std::pair<CRect, bool>> saves;
    CDIB* lastSaved = nullptr;
    CDIB* restored = nullptr;
    CPlayer* local = nullptr;
    bool orders = true;
    int popupsClosed = 0;
    int casts = 0;
    std::vector<QVCreature*> minionHelp;
    std::vector<CSpell*> spellHelp;
    std::vector<std::string> tips;
};

// Makes creature tiles for groups the test says are shown.
class TileScreen : public RecordingScreen {
public:
    // Any mode but 0 sets the tile's second constructor argument, which the tests observe as a
    // mirrored tile.
    std::unique_ptr<BSubscriber> MakeMinionSubscriber(QVCreature* c, int mode) override {
        return std::make_unique<CMinionSubscriber>(c, mode != 0);
    }
    bool IsGroupShown(CGroup*) override { return true; }
};

// A window's pixel as the picture shows it (the same conversion).
inline QRgb Shown(CDIB* dib, CPoint p) {
    return DibToQImage(*dib).convertToFormat(QImage::Format_RGB32).pixel(p.x, p.y);
}

class PaneTest : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        // Installed after the base's set-up and before any test makes a tile, so that creatures
        // get theirs from this screen.
        SetBoardScreen(&tiles);
        window.local = &m.red;
        window.show();
    }
    void TearDown() override {
        // Members die in reverse order, so the model outlives the tile screen; the board screen
        // must not point at it by then.
        SetBoardScreen(&m.screen);
        BuiltMediaTest::TearDown();
    }
    CMinionSubscriber* TileOf(QVCreature* c) {
        // Peeking makes no tile: the result is null when the creature has none.
        return dynamic_cast<CMinionSubscriber*>(c->PeekSubscriber());
    }

    ModelGame m;
    TileScreen tiles;
    PaneWindow window;
};

} // namespace qvtest
