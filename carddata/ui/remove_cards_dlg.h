#pragma once
// The missing-cards dialog of the checkout: lists the deck's cards that the
// player cannot play and asks whether to remove them (OK) or to choose
// another deck (Cancel).
#include <QDialog>
#include <QImage>
#include <string>
#include <utility>
#include <vector>

class QListWidget;
class QPushButton;

namespace qvdeckui {

class CDeckRemoveCardsDlg : public QDialog {
public:
    static constexpr int kResourceId = 702;
    static constexpr int kListId = 721;
    static constexpr int kChooseId = 722;
    static constexpr int kHelpId = 723;
    static constexpr int kEditId = 724;
    static constexpr int kPlayId = 725;
    static constexpr int kBrowserMessageId = 790;

    // Takes the list over (the caller's is left empty). Check mode 1 is
    // editing, any other playing.
    CDeckRemoveCardsDlg(std::vector<std::pair<std::string, int>>& missing, int checkMode,
                        QWidget* parent);

    QListWidget* List() const { return m_list; }
    QPushButton* Button(int id) const;
    // The ground and the text of the dialog's mode, as loaded (null when
    // missing).
    const QImage& Background() const { return m_background; }
    const QImage& TextImage() const { return m_text; }
    // Runs a command of the dialog's buttons.
    void OnCommand(int id);

    // "Missing 2 cards of Fire Bolt".
    static std::string LineText(const std::string& name, int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* AddButton(int id, const char* name, const char* caption, int x);

    int m_mode;
    std::vector<std::pair<std::string, int>> m_missing;
    QImage m_background;
    QImage m_text;
    QListWidget* m_list;
};

} // namespace qvdeckui
