/*
 * Lets the player pick a creature on one square and cast a spell at it, by lending the spell a
 * second tile inside the dialog. OnInitDialog sets the hand tile aside in m_saved, shows the new
 * tile with the dialog as its host, and fills the pane. A cast, a cancel or plain destruction then
 * clears the pane and puts the hand tile back, with m_restored keeping the later steps from doing
 * it twice. The host and the spell must outlive the dialog, since the destructor may still use
 * them.
 */
#include "gamescreen/screen/choose_minion_dialog.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/folders.h"
#include "foundation/startup.h"
#include "foundation/ui/window_utils.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/panes/side_bar.h"
#include "graphics/dib.h"
#include "graphics/tables/layout_table.h"
#include "model/square.h"
#include "spells/spell.h"

namespace {
constexpr int kChooseTemplate = 110;
constexpr CPoint kTilePoint{253, 22};
} // namespace

CChooseMinionDialog::CChooseMinionDialog(IChooseDialog* host, CSquare* square, CSpell* spell,
                                         QWidget* parent)
    : CPaintDialog(kChooseTemplate, parent), m_host(host), m_background(std::make_unique<CDIB>()),
      m_square(square), m_spell(spell) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The tiles live on a plain window laid over the whole dialog and under its
    // buttons: the facets hand out a CWnd, which a dialog is not. It paints
    // nothing, and presses on it go on to the dialog.
    m_surface = new CWnd(this);
    m_pane = std::make_unique<CGroupBar>(this, KUI::ChooseMinionPaneRect(), 0);
    auto make = [this](int id, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        KZUI::SetControlId(b, id);
        // Push buttons in a Qt dialog are auto-default, so without this Enter could press Cancel
        // or Help.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* cancel = make(kCancel, "TRGT_CANCEL");
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    QPushButton* help = make(kHelp, "TRGT_HELP");
    // A failed launch says nothing here.
    connect(help, &QPushButton::clicked, this, [] { OpenWebPage("HelpTargetRecruit"); });
    m_pane->BindSpellList(this);
}

// Covers a dialog destroyed without passing through done, for example along with its parent.
CChooseMinionDialog::~CChooseMinionDialog() {
    if (!m_restored) {
        m_pane->ClearSquare(nullptr);
        RestoreHandTile();
    }
}

QPushButton* CChooseMinionDialog::Button(int id) const {
    // Gives null when the id is unknown or belongs to something other than a push button.
    return qobject_cast<QPushButton*>(KZUI::GetDlgItem(const_cast<CChooseMinionDialog*>(this), id));
}

CWnd* CChooseMinionDialog::GetWnd() {
    return m_surface;
}

IMD* CChooseMinionDialog::GetMD() {
    return m_host ? m_host->GetMD() : nullptr;
}

bool CChooseMinionDialog::OnInitDialog() {
    const std::string path =
        FindAppFile(kDirBitmaps, "intrface\\game\\ChooseMinionDlg.bm_", "CantFindChooseMinion");
    if (!path.empty()) m_background->LoadFile(path);
    AutoLoadButton(m_help, kHelp, this);
    if (QPushButton* b = Button(kHelp)) b->setGeometry(252, 361, 110, 44);
    AutoLoadButton(m_cancel, kCancel, this);
    if (QPushButton* b = Button(kCancel)) b->setGeometry(252, 411, 110, 44);
    const CSize size = m_background->IsEmpty() ? CSize() : m_background->GetSize();
    resize(size.cx, size.cy);
    // Must follow the resize, because rect() is the dialog's size at this moment.
    m_surface->setGeometry(rect());
    // Centres on the owner in screen coordinates: with the owner's centre at x 500 and a picture
    // 400 wide, the left edge lands at 300.
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre.x() - size.cx / 2, centre.y() - size.cy / 2);
    }
    // The spell's tile moves into the dialog.
    if (m_spell)
        if (BSubscriber* tile = m_spell->RecreateSubscriber(m_saved))
            tile->Show(static_cast<ISpellSubscriber*>(this), 1, 0, kTilePoint);
    m_pane->PositionSpellList();
    m_pane->ShowSquare(m_square);
    setFocus();
    show();
    return true;
}

void CChooseMinionDialog::RestoreHandTile() {
    // Set before the early return, so a dialog without a spell or saved tile counts as restored
    // too.
    m_restored = true;
    if (!m_spell || !m_saved) return;
    if (BSubscriber* tile = m_spell->ReplaceSubscriber(m_saved))
        tile->Show(m_host ? m_host->GetSpellSubscriber() : nullptr, 1, 0);
}

bool CChooseMinionDialog::OnSpellCast() {
    // Read now, because the queued step clears the pane before it ends the dialog. If the dialog
    // is destroyed first, Qt drops the queued call and the destructor does the restoring.
    const int index = m_pane->Selected();
    // The tile's own release handling is still running: its subscriber
    // goes once that is over.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            m_pane->ClearSquare(nullptr);
            RestoreHandTile();
            done(index);
        },
        Qt::QueuedConnection);
    return false;
}

void CChooseMinionDialog::done(int result) {
    // After a cast the queued step has already restored the tile; on a cancel this is where it
    // happens, before the dialog closes.
    if (!m_restored) {
        m_pane->ClearSquare(nullptr);
        RestoreHandTile();
    }
    CPaintDialog::done(result);
}

void CChooseMinionDialog::mousePressEvent(QMouseEvent* event) {
    if (IMD* md = GetMD()) md->ClosePopups();
    CPaintDialog::mousePressEvent(event);
}

void CChooseMinionDialog::Paint(CDC* dc) {
    if (!m_background->IsEmpty()) m_background->Paint(dc, CPoint(0, 0));
    // The pane draws with a QPainter on the same image, after the background so that it stays on
    // top.
    if (QImage* target = PaintTarget()) {
        QPainter painter(target);
        m_pane->Paint(painter);
    }
}
