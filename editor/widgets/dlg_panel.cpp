/*
 * Turns registered dialog templates into tool bars that hold live Qt controls. Create has
 * CreatePanel look the template up and build its controls on a body widget, then docks the bar and
 * lets DoDataExchange fill the controls. Signals from the controls become command and scroll
 * events sent to the panel, and event() offers each to the panel's own handler before the owner.
 * The templates sit in one map shared by the whole program, so an id must be registered before a
 * panel is created from it.
 */
#include "editor/widgets/dlg_panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <map>

#include "editor/widgets/idle_update.h"
#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/control_utils.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "graphics/tables/font_table.h"

namespace {

// Built on the first call, so a template can be registered during static initialization without
// depending on the order of source files.
std::map<int, SDlgTemplate>& Templates() {
    static std::map<int, SDlgTemplate> templates;
    return templates;
}

int ScrollCodeOfAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return KZUI::SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return KZUI::SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return KZUI::SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return KZUI::SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return KZUI::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return KZUI::SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return KZUI::SB_THUMBTRACK;
    default:
        return KZUI::SB_ENDSCROLL;
    }
}

// Tells the panel before its list drops down, so it can refill the list.
class CPanelCombo : public QComboBox {
public:
    CPanelCombo(QWidget* parent, QWidget* panel, int id)
        : QComboBox(parent), m_panel(panel), m_id(id) {}
    void showPopup() override {
        KZUI::SendCommand(m_panel, m_id, CBN_DROPDOWN, this);
        QComboBox::showPopup();
    }

private:
    // The receiver of the command, which differs from the Qt parent: BuildControls parents the
    // combo to the body but passes the panel here.
    QWidget* m_panel;
    int m_id;
};

} // namespace

// Registering an id again replaces its template in place, so a pointer already handed out for that
// id then shows the new contents.
void RegisterDlgTemplate(int id, SDlgTemplate tmpl) {
    Templates()[id] = std::move(tmpl);
}

// The pointer survives the registration of other ids, because map nodes do not move, but it
// dangles once its own id is unregistered.
const SDlgTemplate* FindDlgTemplate(int id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

void UnregisterDlgTemplate(int id) {
    Templates().erase(id);
}

CSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters are averaged with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1)
    // / 2 = 7 for an average of 6.5.
    const int width = fm.horizontalAdvance(letters);
    return CSize{(width / 26 + 1) / 2, fm.height()};
}

// Each edge is converted by itself, so controls that share an edge in dialog units still share it
// in pixels. The division drops the fraction: with a base width of 6, x = 7 becomes 42 / 4 = 10.
CRect DialogUnitsToPixels(const CRect& units, CSize base) {
    auto x = [&](int v) { return v * base.cx / 4; };
    auto y = [&](int v) { return v * base.cy / 8; };
    return CRect(x(units.left), y(units.top), x(units.right), y(units.bottom));
}

CSize DialogUnitsToPixels(CSize units, CSize base) {
    return CSize{units.cx * base.cx / 4, units.cy * base.cy / 8};
}

QFont TemplateFont(const SDlgTemplate& tmpl) {
    QFont font(MappedFontFamily(tmpl.face.empty() ? std::string("MS Shell Dlg") : tmpl.face));
    // Qt rejects a point size of zero or less, hence the fallback to 8.
    font.setPointSize(tmpl.pointSize > 0 ? tmpl.pointSize : 8);
    return font;
}

// The number is drawn once and kept; registering on each call would give a new type every time,
// and the comparison with a sent event's type would fail.
QEvent::Type CPanelInitEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type CScrollNotifyEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CDlgPanel::CDlgPanel(QWidget* parent) : QToolBar(parent) {
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::LeftToolBarArea | Qt::TopToolBarArea | Qt::RightToolBarArea);
    // The pass is set up before any controls exist, so it waits for m_body; a subclass's
    // OnIdleUpdate can therefore count on the controls being there.
    RunAtIdle(this, [this] {
        if (m_body && isVisible()) OnIdleUpdate();
    });
}

CDlgPanel::~CDlgPanel() = default;

QWidget* CDlgPanel::Owner() const {
    return m_owner ? m_owner : parentWidget();
}

QWidget* CDlgPanel::GetDlgItem(int id) const {
    return m_body ? KZUI::GetDlgItem(m_body, id) : nullptr;
}

// The steps depend on their order: the controls must exist before DoDataExchange writes to them. A
// frame that is no QMainWindow still gets the panel, but nothing docks it.
bool CDlgPanel::Create(QWidget* frame, int templateId, int index, const char* title) {
    if (!CreatePanel(frame, templateId, kDlgPanelStyle, kFirstPanelBarId + index, 0)) return false;
    if (auto* main = qobject_cast<QMainWindow*>(frame)) {
        setAllowedAreas(Qt::LeftToolBarArea | Qt::TopToolBarArea | Qt::RightToolBarArea);
        main->addToolBar(Qt::TopToolBarArea, this);
    }
    if (title) {
        setWindowTitle(KZUI::ToQString(title));
        setObjectName(KZUI::ToQString(title));
    }
    DoDataExchange(true);
    return true;
}

bool CDlgPanel::CreatePanel(QWidget* frame, int templateId, unsigned style, int id,
                            long initValue) {
    const SDlgTemplate* tmpl = FindDlgTemplate(templateId);
    // A panel is built once; a second call fails and leaves the existing controls as they were.
    if (!tmpl || m_body) {
        LogLine(2, "Dialog bar " + std::to_string(templateId) + " could not be created");
        return false;
    }
    if (frame && parentWidget() != frame) setParent(frame);
    // Set before BuildControls, which reads the style to decide whether the controls get tool
    // tips.
    m_style = style;
    KZUI::SetControlId(this, id);
    BuildControls(*tmpl);
    m_templateId = templateId;
    m_initValue = initValue;
    // The search is recursive, so inner widgets such as a combo's line edit receive the event too.
    // Delivery is synchronous: every handler has run before this method returns.
    for (QWidget* child : m_body->findChildren<QWidget*>()) {
        CPanelInitEvent e(initValue);
        QCoreApplication::sendEvent(child, &e);
    }
    return true;
}

void CDlgPanel::BuildControls(const SDlgTemplate& tmpl) {
    m_body = new QWidget;
    const QFont font = TemplateFont(tmpl);
    m_body->setFont(font);
    // The base units come from the same font the controls inherit from the body, so the text and
    // the rectangles scale together.
    m_baseUnits = DialogBaseUnits(font);
    m_templateSize = DialogUnitsToPixels(tmpl.size, m_baseUnits);
    m_body->setFixedSize(ToQSize(m_templateSize));
    for (const SDlgItem& item : tmpl.items) {
        QWidget* w = nullptr;
        const int id = item.id;
        switch (item.kind) {
        case SDlgItem::kButton: {
            auto* b = new QPushButton(KZUI::ToQString(item.text), m_body);
            connect(b, &QPushButton::clicked, this,
                    [this, id, b] { KZUI::SendCommand(this, id, BN_CLICKED, b); });
            w = b;
            break;
        }
        case SDlgItem::kScrollBar: {
            auto* s = new QScrollBar(item.vertical ? Qt::Vertical : Qt::Horizontal, m_body);
            const bool vertical = item.vertical;
            connect(s, &QAbstractSlider::actionTriggered, this, [this, s, vertical](int action) {
                // Qt emits actionTriggered before it updates value(), so sliderPosition() is read
                // to get the new position.
                CScrollNotifyEvent e(vertical, ScrollCodeOfAction(action), s->sliderPosition(), s);
                QCoreApplication::sendEvent(this, &e);
            });
            w = s;
            break;
        }
        case SDlgItem::kComboBox: {
            auto* c = new CPanelCombo(m_body, this, id);
            c->setEditable(true);
            // Pressing Enter in the edit field must not add the typed text to the list.
            c->setInsertPolicy(QComboBox::NoInsert);
            // textEdited reports typing only, so text set from code sends no CBN_EDITCHANGE.
            connect(c->lineEdit(), &QLineEdit::textEdited, this,
                    [this, id, c] { KZUI::SendCommand(this, id, CBN_EDITCHANGE, c); });
            connect(c, &QComboBox::activated, this,
                    [this, id, c] { KZUI::SendCommand(this, id, CBN_SELENDOK, c); });
            w = c;
            break;
        }
        case SDlgItem::kStatic:
            w = new QLabel(KZUI::ToQString(item.text), m_body);
            break;
        }
        KZUI::SetControlId(w, id);
        // The tip is the part of the control's text resource after its break.
        if (const std::string* tip = KZUI::FindStringResource(id);
            tip && (m_style & CBRS_TOOLTIPS)) {
            // A text without a break is used whole; "Save the deck\nSave" gives the tip "Save".
            const std::size_t brk = tip->find('\n');
            w->setToolTip(KZUI::ToQString(brk == std::string::npos ? *tip : tip->substr(brk + 1)));
        }
        CRect r = DialogUnitsToPixels(item.rect, m_baseUnits);
        // A drop-down combo's height in the template includes its list.
        if (item.kind == SDlgItem::kComboBox) r.bottom = r.top + w->sizeHint().height();
        w->setGeometry(ToQRect(r));
        // An explicit hide keeps the control hidden when the bar itself is shown later.
        w->setVisible(!item.hidden);
    }
    // Hands the body, created without a parent, over to the tool bar.
    addWidget(m_body);
}

CSize CDlgPanel::CalcDynamicLayout(int, unsigned) {
    return m_templateSize;
}

bool CDlgPanel::event(QEvent* e) {
    if (e->type() == KZUI::CCommandEvent::EventType()) {
        auto* c = static_cast<KZUI::CCommandEvent*>(e);
        if (OnCommand(c->Id(), c->Code(), c->Control())) return true;
        QWidget* owner = Owner();
        if (owner && KZUI::SendCommand(owner, c->Id(), c->Code(), c->Control())) return true;
        // Reached when neither the panel nor the owner took the command; the ignored event and the
        // false result tell the sender so.
        e->ignore();
        return false;
    }
    if (e->type() == CScrollNotifyEvent::EventType()) {
        auto* s = static_cast<CScrollNotifyEvent*>(e);
        if (OnScroll(s->vertical, s->code, s->position, s->bar)) return true;
        QWidget* owner = Owner();
        if (owner) {
            // The owner gets an event of its own, so its accept flag does not mix with that of the
            // event being handled here.
            CScrollNotifyEvent copy(s->vertical, s->code, s->position, s->bar);
            if (QCoreApplication::sendEvent(owner, &copy)) return true;
        }
        e->ignore();
        return false;
    }
    return QToolBar::event(e);
}
