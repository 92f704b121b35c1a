#pragma once
// The customise dialog of an adjustable tool bar: the buttons the bar can
// still take beside the buttons it shows, with Add, Remove, Move Up, Move
// Down, Reset and Close. Every change goes onto the bar at once, after the
// bar's owner allowed it, and the owner is told of it.
#include <QDialog>
#include <vector>

#include "foundation/ui/bars.h"

class QListWidget;
class QPushButton;

namespace KZUI {

class CToolBarCustomizeDlg : public QDialog {
public:
    CToolBarCustomizeDlg(CToolBar* bar, IToolBarNotify* owner, QWidget* parent = nullptr);

    QListWidget* AvailableList() const { return m_available; }
    // The bar's buttons, then an empty row that stands for the end.
    QListWidget* CurrentList() const { return m_current; }

    // The selected available button in before the selected current row.
    void OnAdd();
    // The selected current button back among the available ones.
    void OnRemove();
    // The selected current button one place up (-1) or down (+1).
    void OnMove(int step);
    // The buttons the bar had when the dialog opened.
    void OnReset();

private:
    void Fill(int availableRow, int currentRow);
    void UpdateButtons();
    void Changed(int availableRow, int currentRow);
    // The available button of a row; the separator for row 0.
    TBBUTTON AvailableButton(int row) const;

    CToolBar* m_bar;
    IToolBarNotify* m_owner;
    int m_id;
    std::vector<TBBUTTON> m_start;
    // Indices into the bar's resource buttons, in the available list's order
    // after its separator row.
    std::vector<int> m_offBar;
    QListWidget* m_available = nullptr;
    QListWidget* m_current = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

} // namespace KZUI
