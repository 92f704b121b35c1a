/*
 * Wraps the Qt deck dialogs in the deck tools' interfaces, so that the tools can make and run them
 * without knowing a widget class. InstallDeckDialogs registers one process-wide factory; the
 * dialogs it makes belong to the caller and run through RunDialog.
 */
#include "carddata/ui/deck_dialogs.h"

#include "carddata/deck_tools.h"
#include "carddata/ui/deck_open_build_dlg.h"
#include "carddata/ui/dialog_runner.h"
#include "carddata/ui/remove_cards_dlg.h"

namespace qvdeckui {
namespace {

// The dialog is a member and so outlives DoModal, which lets ChosenPath be read after it has
// closed. The parent is cast straight from void*, so it must have been passed as a QWidget* or
// null.
class SFileDialog : public IDeckFileDialog {
public:
    SFileDialog(CCardCollection* owned, const std::string& title, const std::string& folder,
                void* parent)
        : m_dialog(owned, title, folder, static_cast<QWidget*>(parent)) {}
    int DoModal() override { return RunDialog(m_dialog); }
    std::string ChosenPath() const override { return m_dialog.ChosenPath(); }

private:
    CDeckOpenBuildDlg m_dialog;
};

class SRemoveDialog : public XQ::IModalDialog {
public:
    SRemoveDialog(std::vector<std::pair<std::string, int>>& missing, int mode, void* parent)
        : m_dialog(missing, mode, static_cast<QWidget*>(parent)) {}
    int DoModal() override { return RunDialog(m_dialog); }

private:
    CDeckRemoveCardsDlg m_dialog;
};

class SQtDeckDialogs : public IDeckDialogs {
public:
    std::unique_ptr<IDeckFileDialog> MakeDeckFileDialog(CCardCollection* owned,
                                                        const std::string& title,
                                                        const std::string& folder,
                                                        void* parent) override {
        return std::make_unique<SFileDialog>(owned, title, folder, parent);
    }
    std::unique_ptr<XQ::IModalDialog>
    MakeRemoveCardsDialog(std::vector<std::pair<std::string, int>>& missing, int checkMode,
                          void* parent) override {
        return std::make_unique<SRemoveDialog>(missing, checkMode, parent);
    }
};

// Built on first use and at one address from then on, which the comparison in UninstallDeckDialogs
// relies on.
SQtDeckDialogs& Dialogs() {
    static SQtDeckDialogs dialogs;
    return dialogs;
}

} // namespace

void InstallDeckDialogs() {
    SetDeckDialogs(&Dialogs());
}

void UninstallDeckDialogs() {
    // Dialogs that someone else has installed since are left in place.
    if (&DeckDialogs() == &Dialogs()) SetDeckDialogs(nullptr);
}

} // namespace qvdeckui
