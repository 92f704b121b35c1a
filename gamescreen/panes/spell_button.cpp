/*
 * Shows a spell as a small card in the hand and lets the player cast it by dragging the card to a
 * target. The subscriber owns the card images and makes the button, which keeps plain pointers to
 * them. A press starts the drag and takes back a spell already in play; a move onto another target
 * has the rules judge it and sets cursor and tip; the release casts if the last verdict was 1,
 * else the spell leaves play again. The dragged button is also held globally, so ending a drag has
 * to clear that too.
 */
#include "gamescreen/panes/spell_button.h"

#include "gamescreen/panes/tile_scope.h"

#include <QApplication>
#include <QChildEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "carddata/card_data.h"
#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/fitted_text.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/image_dc.h"
#include "graphics/tables/colour_tables.h"
#include "model/rules_casting.h"
#include "platform/pointer.h"
#include "spells/spell.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);

// The left button's state from the press and release events the
// application delivered.
class CButtonTracker final : public QObject {
public:
    // Installed on the application, so it sees the events of its widgets; returning false lets
    // them travel on. Qt sends a double-click event in place of the second press, so that has to
    // count as down too.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) down = true;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) down = false;
            break;
        default:
            break;
        }
        return false;
    }
    bool down = false;
};

CButtonTracker* g_tracker = nullptr;

std::string PointText(CPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

} // namespace

// Does nothing until an application object exists, so a later call can still install the one
// tracker, which qApp then owns.
void TrackMouseButtons() {
    if (g_tracker || !qApp) return;
    g_tracker = new CButtonTracker;
    g_tracker->setParent(qApp);
    qApp->installEventFilter(g_tracker);
}

// The expected value affects the log only; the result is the actual state. If the desktop gives no
// answer and no tracker is installed, the button counts as up.
bool IsLeftButtonDown(const char* tag, bool expected) {
    // The button held now, as the desktop has it: with the buttons swapped
    // that is the right one. Without a desktop to ask, the events seen.
    const qvplatform::SPointerButtons now = qvplatform::QueryPointerButtons();
    const bool swapped = now.known && now.swapped;
    const bool down = now.known ? now.primaryDown : g_tracker && g_tracker->down;
    if (down != expected)
        Log(2) << tag << ": " << (swapped ? "swapped " : "") << "left button "
               << (down ? "is" : "isn't") << " down!" << std::endl;
    return down;
}

// --- CSpellSubscriber

CSpellSubscriber::CSpellSubscriber(CSpell* spell)
    : m_spell(spell), m_face(std::make_unique<CDIB>()), m_artInPlay(std::make_unique<CDIB>()) {
    BuildFace();
    if (const CardDataEntry* entry = GetCardDataManager().FindEntry(spell->GetArtNumber()))
        m_art = entry->GetSmallImage();
    // The in-play art is a copy with image 51 laid over it, so the card's own picture stays
    // unchanged. Without art the copy stays empty and DrawItem skips it.
    if (m_art && m_artInPlay->CopyFrom(m_art, m_art->GetSize(), 16))
        if (CDIB* overlay = GetImageById(51))
            BlitKeyed(overlay, m_artInPlay.get(), CPoint(), CPoint(), CSize(), kAutoKey);
}

CSpellSubscriber::~CSpellSubscriber() {
    // The button goes first, as it holds plain pointers to the two images freed after it.
    delete m_button.data();
    m_artInPlay.reset();
    m_face.reset();
}

// Starts from the blank card each time, so an old cost is gone before the current one is drawn.
// The CDIB object stays the same, which keeps the button's pointer to it valid.
void CSpellSubscriber::BuildFace() {
    CDIB* blank = GetImageById(2);
    if (!blank || !m_face->CopyFrom(blank, blank->GetSize(), 16)) return;
    DrawCardCost(m_spell->GetEffectiveCost(), m_face.get(), SmallCardCostOrigin(), CSize(0, 0));
}

// A host of another type becomes null, after which Update does nothing and OnSpellCast answers
// true.
void CSpellSubscriber::SetHost(IWnd* host) {
    m_host = dynamic_cast<ISpellSubscriber*>(host);
}

// Position (-1, -1) means keep the stored one. The first call with a host creates the button there
// and stops; later calls rebuild the face only when the lowest bit of flags is set, so 1 and 3 do
// it and 2 does not.
void CSpellSubscriber::Update(CWnd*, int flags, int, CPoint position) {
    if (!m_host) return;
    if (position != CPoint(-1, -1)) m_position = position;
    if (!m_button) {
        m_button =
            new CSpellButton(this, m_spell, m_face.get(), m_art, m_artInPlay.get(), m_position, 8);
        return;
    }
    if (flags & 1) {
        BuildFace();
        m_button->repaint();
    }
}

void CSpellSubscriber::Invalidate() {
    if (m_button) m_button->update();
}

CWnd* CSpellSubscriber::GetWnd() {
    return m_host ? m_host->GetWnd() : nullptr;
}

IMD* CSpellSubscriber::GetMD() {
    return m_host ? m_host->GetMD() : nullptr;
}

bool CSpellSubscriber::OnSpellCast() {
    return m_host ? m_host->OnSpellCast() : true;
}

// --- CSpellButton

CSpellButton::CSpellButton(ISpellButton* owner, CSpell* spell, CDIB* face, CDIB* art,
                           CDIB* artInPlay, CPoint position, unsigned flags)
    : m_owner(owner), m_spell(spell), m_art(art), m_artInPlay(artInPlay) {
    TrackMouseButtons();
    CreateButton(owner->GetWnd(), KUI::SpellButtonId(), face, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                 position, CSize(), flags, nullptr);
    // The button must be able to take focus, since focusOutEvent is what ends a drag when focus is
    // lost.
    setFocusPolicy(Qt::StrongFocus);
}

CSpellButton::~CSpellButton() {
    // The global pointer would otherwise outlive the button.
    if (IsDraggedSpellButton(this)) SetDraggedSpellButton(nullptr);
}

std::string CSpellButton::Trace() const {
    std::string name = m_spell ? m_spell->GetName() : std::string();
    return SpellTraceText(m_spell, m_spell ? m_spell->Number() : 0, name, nullptr);
}

// The base paints the card face first, so art and title land on top. SetDragging puts the spell in
// play, so the overlaid art shows during a drag too.
void CSpellButton::DrawItem(SDrawItemStruct& request) {
    CDIBButton::DrawItem(request);
    if (!m_spell || !request.dc) return;
    QPainter& painter = *request.dc->Painter();
    CDIB* art = m_spell->IsInPlay() ? m_artInPlay : m_art;
    if (art && !art->IsEmpty()) {
        CPoint at = SmallCardArtOrigin();
        painter.drawImage(at.x, at.y, DibToQImage(*art));
    }
    DrawFittedTextWhite(painter, m_spell->GetName(), SmallCardTitleRect(), 1, 2);
}

void CSpellButton::SetVerdictCursor(int id) {
    if (id != 0) SetCursorById(this, id);
}

// Returns the cursor for a new target, or 0 when the target is the same as last time, so the rules
// are asked once per target and not on each mouse step. While no orders can be given it returns
// 436 and leaves target and verdict as they were.
int CSpellButton::JudgeTargetAt(CPoint clientPoint) {
    if (!m_spell || !m_spell->GetOwner()) return 0;
    IMD* md = MD();
    if (md && !md->CanGiveOrders()) return 436;
    QPoint global = mapToGlobal(QPoint(clientPoint.x, clientPoint.y));
    CSpellTarget* target = TargetAtPoint(global.x(), global.y(), m_spell);
    if (target == m_target) return 0;
    m_target = target;
    ++m_judgements;
    int cursor = CursorForDrag(m_spell, target, m_verdict);
    CPoint shown = md ? md->ScreenToClient(CPoint(global.x(), global.y())) : clientPoint;
    Log(7) << PointText(shown) << ": " << DescribeTarget(target) << ": {" << cursor << ", "
           << m_verdict.verdict << "}" << std::endl;
    return cursor;
}

// A text from the rules wins over the fixed ones. Verdicts 0, 2, 4 and 5 stay silent without a
// target, while 8 and 9 are told wherever the pointer is. Verdict 1, the one TryCast accepts,
// falls to the default and adds no text.
std::string CSpellButton::VerdictTipText() const {
    if (!m_verdict.text.empty()) return "Blocked by: " + m_verdict.text;
    // A refusal the rules name nothing for still tells the player why.
    switch (m_verdict.verdict) {
    case 8:
        return "Blocked by: not enough mana";
    case 9:
        return "Blocked by: no orders can be given now";
    case 0:
        return m_target ? "Blocked by: not a target this spell can take" : std::string();
    case 2:
        return m_target ? "Blocked by: the spell's own conditions" : std::string();
    case 4:
    case 5:
        return m_target ? "Blocked by: the target refuses it" : std::string();
    default:
        return {};
    }
}

void CSpellButton::ShowVerdictTip(CPoint clientPoint) {
    QPoint global = mapToGlobal(QPoint(clientPoint.x, clientPoint.y));
    if (IMD* md = MD()) md->ShowTip(VerdictTipText(), CPoint(global.x(), global.y()));
}

// Leaves m_target alone; code that ends a drag resets it separately.
void CSpellButton::ClearVerdict() {
    m_verdict.verdict = 0;
    m_verdict.text.clear();
    // The tip goes whatever the target was.
    QPoint global = mapToGlobal(QPoint(0, 0));
    if (IMD* md = MD()) md->ShowTip(std::string(), CPoint(global.x(), global.y()));
}

// A dragged spell counts as in play before it is cast. Ending the drag here takes that back, so a
// successful cast must not go through this method.
void CSpellButton::SetDragging(bool on) {
    if (on) {
        SetDraggedSpellButton(this);
        if (m_spell) m_spell->SetInPlay(true);
        return;
    }
    SetDraggedSpellButton(nullptr);
    if (m_spell) m_spell->SetInPlay(false);
    m_target = nullptr;
    ClearVerdict();
}

// Uses the target and verdict of the last judgement; the release point itself is not judged again.
bool CSpellButton::TryCast() {
    if (!m_spell || !m_target || m_verdict.verdict != 1) return false;
    return CMD::CastPotent(m_spell, m_target);
}

void CSpellButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return CDIBButton::mousePressEvent(event);
    IMD* md = MD();
    if (!md || !md->CanGiveOrders()) {
        SetVerdictCursor(436);
        return CDIBButton::mousePressEvent(event);
    }
    Log(5) << Trace() << ": left down" << std::endl;
    // Must come before SetDragging, which marks the spell in play and would make this test true on
    // every press.
    if (m_spell && m_spell->IsInPlay()) Uncast(m_spell);
    // The button may already be up by the time the press is handled. No drag starts then, but a
    // spell uncast above stays uncast.
    if (!IsLeftButtonDown("CSB::LBDn_", true)) return;
    SetDragging(true);
    m_target = nullptr;
    // Judging with no target can already give a tip, such as too little mana, before the first
    // move.
    SetVerdictCursor(CursorForDrag(m_spell, nullptr, m_verdict));
    QPoint p = event->position().toPoint();
    ShowVerdictTip(CPoint(p.x(), p.y()));
    CDIBButton::mousePressEvent(event);
}

void CSpellButton::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !IsDraggedSpellButton(this))
        return CDIBButton::mouseMoveEvent(event);
    QPoint p = event->position().toPoint();
    int cursor = JudgeTargetAt(CPoint(p.x(), p.y()));
    if (cursor == 0) return CDIBButton::mouseMoveEvent(event);
    IMD* md = MD();
    // Reached only with a non-zero cursor, so moves over an unchanged target skip this test. If
    // the button is up by now, no release has ended the drag here, and it is given up.
    if (md && md->CanGiveOrders() && !IsLeftButtonDown("CSB::LBDr_", true)) {
        Log(5) << Trace() << ": drag cancelled!" << std::endl;
        SetDragging(false);
        return;
    }
    SetVerdictCursor(cursor);
    ShowVerdictTip(CPoint(p.x(), p.y()));
    CDIBButton::mouseMoveEvent(event);
}

void CSpellButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return CDIBButton::mouseReleaseEvent(event);
    IMD* md = MD();
    if (!md || !md->CanGiveOrders()) return CDIBButton::mouseReleaseEvent(event);
    Log(5) << Trace() << ": left up" << std::endl;
    if (IsDraggedSpellButton(this)) {
        if (TryCast()) {
            // The drag is cleared by hand, because SetDragging(false) would also take the freshly
            // cast spell out of play.
            SetDraggedSpellButton(nullptr);
            m_target = nullptr;
            ClearVerdict();
            update();
            // A false answer from the owner ends the handling at once, with no further use of this
            // button.
            if (!m_owner->OnSpellCast()) return;
            return CDIBButton::mouseReleaseEvent(event);
        }
        SetDragging(false);
    }
    ClearVerdict();
    CDIBButton::mouseReleaseEvent(event);
}

void CSpellButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Log(5) << "{ // " << Trace() << ": left double-click" << std::endl;
        if (IMD* md = MD()) md->ShowSpellHelp(m_spell);
        Log(5) << "} // " << Trace() << ": left double-click" << std::endl;
    }
    CDIBButton::mouseDoubleClickEvent(event);
}

// Ends the drag and takes the spell out of play, so a drag does not go on after focus has moved to
// another widget.
void CSpellButton::focusOutEvent(QFocusEvent* event) {
    CDIBButton::focusOutEvent(event);
    if (IsDraggedSpellButton(this)) {
        Log(5) << Trace() << ": lost focus!" << std::endl;
        SetDragging(false);
    }
}

// --- Hand placement

void PutSpellInHand(CSpell* spell, int slot, ISpellSubscriber* host) {
    BSubscriber* s = spell ? spell->GetSubscriber() : nullptr;
    if (!s) return;
    // The slot number becomes a position here; RefreshSpellInHand passes none.
    s->Show(host, 1, 0, SideBarTilePosition(slot));
    if (CWnd* wnd = host ? host->GetWnd() : nullptr) wnd->repaint();
}

void RefreshSpellInHand(CSpell* spell, ISpellSubscriber* host) {
    BSubscriber* s = spell ? spell->GetSubscriber() : nullptr;
    if (!s) return;
    s->Show(host, 1, 0);
    if (CWnd* wnd = host ? host->GetWnd() : nullptr) wnd->repaint();
}

std::unique_ptr<BSubscriber> MakeSpellTileSubscriber(CSpell* spell) {
    // The null test is needed because the CSpellSubscriber constructor reads the spell.
    return spell ? std::make_unique<CSpellSubscriber>(spell) : nullptr;
}

bool CSpellButton::OnCtlColor(QWidget* control) {
    if (!qobject_cast<QLabel*>(control)) return false;
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, ColourOf(GetColourByIndex(137)));
    palette.setColor(QPalette::Window, ColourOf(GetColourByIndex(0)));
    control->setPalette(palette);
    // Qt needs this flag to fill a child label with the Window colour set above.
    control->setAutoFillBackground(true);
    return true;
}

bool CSpellButton::event(QEvent* event) {
    // Held until the base has handled the event, so the mouse and focus handlers it calls run
    // inside the scope.
    STileGameScope scope(this);
    // Qt sends ChildPolished once the child is fully built, so the cast to QLabel in OnCtlColor
    // can succeed; when a child is just added, its constructor may still be running.
    if (event->type() == QEvent::ChildPolished)
        if (auto* control = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            OnCtlColor(control);
    return CDIBButton::event(event);
}
