#pragma once
// Control bars built from a dialog template: the template's controls sit
// on the bar at their dialog-unit places, turned into pixels by the
// template's font. A bar docks at the top of a frame (or left or right,
// never at the bottom) and routes its controls' commands and scroll
// notifications to itself first and then to its owner.
#include <QEvent>
#include <QToolBar>
#include <string>
#include <vector>

#include "foundation/geometry.h"

class QFont;

// One control of a template, its place in dialog units.
struct SDlgItem {
    enum EKind { kButton, kScrollBar, kComboBox, kStatic };
    EKind kind = kButton;
    int id = 0;
    std::string text;
    CRect rect;            // x, y, x + cx, y + cy
    bool vertical = false; // scroll bars
    bool hidden = false;
};

struct SDlgTemplate {
    CSize size; // dialog units
    int pointSize = 8;
    std::string face;
    std::vector<SDlgItem> items;
};

// Templates by id; a lookup of an id never registered fails.
void RegisterDlgTemplate(int id, SDlgTemplate tmpl);
const SDlgTemplate* FindDlgTemplate(int id);
void UnregisterDlgTemplate(int id);

// The dialog base units of a font: average character width and height.
CSize DialogBaseUnits(const QFont& font);
// Dialog units to pixels by the base units (x by width / 4, y by height / 8).
CRect DialogUnitsToPixels(const CRect& units, CSize base);
CSize DialogUnitsToPixels(CSize units, CSize base);
// The font a template names, at its point size.
QFont TemplateFont(const SDlgTemplate& tmpl);

// Bar styles.
inline constexpr unsigned CBRS_BORDER_LEFT = 0x0100;
inline constexpr unsigned CBRS_BORDER_TOP = 0x0200;
inline constexpr unsigned CBRS_BORDER_RIGHT = 0x0400;
inline constexpr unsigned CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr unsigned CBRS_TOOLTIPS = 0x0010;
inline constexpr unsigned CBRS_FLYBY = 0x0020;
inline constexpr unsigned CBRS_SIZE_DYNAMIC = 0x0040;
inline constexpr unsigned CBRS_GRIPPER = 0x00400000;
inline constexpr unsigned CBRS_TOP = 0x2000;
inline constexpr unsigned kDlgPanelStyle = CBRS_GRIPPER | CBRS_TOP | CBRS_BORDER_BOTTOM |
                                           CBRS_BORDER_LEFT | CBRS_FLYBY | CBRS_TOOLTIPS |
                                           CBRS_SIZE_DYNAMIC;
inline constexpr int kFirstPanelBarId = 59397;
// Sent to every control of a new panel with the panel's initial value.
inline constexpr int WM_PANELINIT = 1124;

// Notification codes of the panels' controls.
inline constexpr int BN_CLICKED = 0;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int CBN_DROPDOWN = 7;
inline constexpr int CBN_SELENDOK = 9;

// Layout modes of a dynamic bar.
inline constexpr unsigned LM_STRETCH = 0x01;
inline constexpr unsigned LM_HORZ = 0x02;

// The panel's initial value, sent to each of its controls.
class CPanelInitEvent : public QEvent {
public:
    static QEvent::Type EventType();
    explicit CPanelInitEvent(long value) : QEvent(EventType()), m_value(value) {}
    long Value() const { return m_value; }

private:
    long m_value;
};

// A scroll notification from a bar's scroll bar, routed as a command is.
class CScrollNotifyEvent : public QEvent {
public:
    static QEvent::Type EventType();
    CScrollNotifyEvent(bool vertical, int code, int position, QWidget* bar)
        : QEvent(EventType()), vertical(vertical), code(code), position(position), bar(bar) {}
    bool vertical;
    int code;
    int position;
    QWidget* bar;
};

class CDlgPanel : public QToolBar {
public:
    explicit CDlgPanel(QWidget* parent = nullptr);
    ~CDlgPanel() override;

    // Creates the panel with its own template and title; false here.
    virtual bool CreateDefault(QWidget* frame, int index) { return false; }
    // The panel in the frame, docked at the top; false when the template
    // cannot be built.
    virtual bool Create(QWidget* frame, int templateId, int index, const char* title);
    virtual bool CreatePanel(QWidget* frame, int templateId, unsigned style, int id,
                             long initValue);

    int TemplateId() const { return m_templateId; }
    long InitValue() const { return m_initValue; }
    unsigned BarStyle() const { return m_style; }
    // The widget that holds the template's controls.
    QWidget* Body() const { return m_body; }
    QWidget* GetDlgItem(int id) const;
    // The template's size in pixels.
    CSize TemplateSize() const { return m_templateSize; }
    CSize BaseUnits() const { return m_baseUnits; }
    // Where unhandled notifications go; the parent when none is set.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* Owner() const;

    // The panel's own size for the layout mode: the template's.
    virtual CSize CalcDynamicLayout(int length, unsigned mode);
    // Member values to the controls.
    virtual void DoDataExchange(bool toControls) {}
    // The controls' states, once each time the queue runs empty while the
    // panel is shown.
    virtual void OnIdleUpdate() {}

protected:
    // The panel's own handling of a control's command; false sends it on.
    virtual bool OnCommand(int id, int code, QWidget* control) { return false; }
    // A scroll bar's notification; false sends it on.
    virtual bool OnScroll(bool vertical, int code, int position, QWidget* bar) { return false; }
    bool event(QEvent* event) override;

private:
    void BuildControls(const SDlgTemplate& tmpl);

    QWidget* m_body = nullptr;
    QWidget* m_owner = nullptr;
    int m_templateId = 0;
    long m_initValue = 0;
    unsigned m_style = 0;
    CSize m_templateSize;
    CSize m_baseUnits{1, 1};
};
