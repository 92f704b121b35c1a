#pragma once
// The deck file dialog: an open-file dialog for ".dck" files which, made
// with the player's collection, has a "Build Me a Deck!" button in place of
// Cancel. A right-button press moves that button 20 pixels up and left.
#include <memory>
#include <string>

#include "carddata/ui/post_file_dialog.h"

class CCardCollection;
class QPushButton;

namespace qvdeckui {

class IBuildSelect;

class CDeckOpenBuildDlg : public CPostFileDialog {
public:
    static constexpr int kTemplateId = 704;
    static constexpr int kBuildButtonId = 741;
    static constexpr int kPlaceholderId = 1119;

    CDeckOpenBuildDlg(CCardCollection* collection, const std::string& title,
                      const std::string& folder, QWidget* parent);
    ~CDeckOpenBuildDlg() override;

    // None without a collection.
    QPushButton* BuildButton() const { return m_buildButton; }
    QPushButton* CancelButton() const;
    IBuildSelect& BuildChoice() const { return *m_build; }
    // The build command (741).
    void OnBuild();

    // Forgets where the build button was moved to (tests).
    static void ResetButtonPlace();

protected:
    void OnPostInit() override;
    void mousePressEvent(QMouseEvent* event) override;
    // The build button follows Cancel's place as the dialog is resized,
    // until a right press has moved it.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<IBuildSelect> m_build;
    QPushButton* m_buildButton = nullptr;
};

} // namespace qvdeckui
