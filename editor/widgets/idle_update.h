#pragma once
// Windows that keep the enabled state and check marks of their controls
// current: once each time the event queue runs empty, every control with a
// command id asks the frames around the window for its state, and a
// control whose command nobody handles is disabled.
#include <QDialog>
#include <string>

#include "foundation/ui/bars.h"

class QTabWidget;

// One pass over the controls below `root` (buttons with a control id)
// against `owner` and the frames around it.
void UpdateControlStates(QWidget* root, QWidget* owner, bool disableWithoutHandler);

class CIdleDlg : public QDialog {
public:
    explicit CIdleDlg(QWidget* parent = nullptr);
    // The pass against the dialog's parent (or the dialog itself).
    void UpdateControls();
};

class CIdleSheet : public QDialog {
public:
    CIdleSheet(const std::string& caption, QWidget* parent, int firstPage = 0);
    int AddPage(QWidget* page, const std::string& title);
    QTabWidget* Tabs() const { return m_tabs; }
    void UpdateControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    int m_firstPage;
};

class CIdleToolBar : public KZUI::CToolBar {
public:
    explicit CIdleToolBar(QWidget* parent = nullptr);
    // The buttons against the parent window.
    void UpdateButtons(bool disableWithoutHandler);
};
