/*
 * Puts the build button in Cancel's place in a file dialog and, on a press, builds and stores a
 * deck for a house the player picks. Build goes through the house dialog, AutoBuild, the cleaning
 * of the name and StoreDeckFile, and fills the path only after the last has succeeded. A house
 * that cannot be built is disabled in the shared house table, which the next selection reads.
 */
#include "carddata/ui/build_select.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "carddata/ui/dialog_runner.h"
#include "carddata/ui/house_select_dlg.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/ui/window_utils.h"
#include "model/vocabulary.h"

namespace qvdeckui {

void SBuildMeADeck::ArrangeButtons(QWidget* dialog) {
    if (!dialog) return;
    QWidget* build = KZUI::FindDlgItemUpwards(dialog, m_button).first;
    QPushButton* cancel = nullptr;
    // Climbs from the dialog through its parents and stops at the first button box that has a
    // Cancel button.
    for (QWidget* w = dialog; w && !cancel; w = w->parentWidget())
        if (auto* box = w->findChild<QDialogButtonBox*>())
            cancel = box->button(QDialogButtonBox::Cancel);
    if (!build || !cancel) return;
    // The column of the buttons as wide as the build button, so that it
    // covers nothing beside Cancel's place.
    if (QWidget* box = cancel->parentWidget();
        box && box->minimumWidth() < build->width() && dialog->layout()) {
        box->setMinimumWidth(build->width());
        dialog->layout()->activate();
    }
    // move() takes coordinates of the button's parent, so Cancel's corner is mapped there, after
    // the layout above has settled. With that corner at x 500 and a build button 120 wide, the
    // button goes to x 380.
    const QWidget* holder = build->parentWidget();
    const QPoint cancelTopRight = cancel->mapTo(holder, QPoint(cancel->width(), 0));
    cancel->hide();
    build->move(cancelTopRight.x() - build->width(), cancelTopRight.y());
    build->show();
    build->raise();
}

bool SBuildMeADeck::Build(QWidget* parent, std::string& path) {
    path.clear();
    CDeckSelectHouseDlg dialog(m_collection.GuessHouse(), "", parent);
    const int result = DoModalTracedAt(
        &dialog, [&] { return RunDialog(dialog); }, "SBMEAD_::Bu()", LogStream().GetThreshold());
    // True with an empty path means that there was a collection to build from but no deck came of
    // it.
    if (result != IDOK) return true;
    const int house = dialog.SelectedHouse();
    if (house < 1 || house > 12) {
        KZ::SSquawkLogSentry(4, MB_OK) << "You must choose a house.";
        return true;
    }
    CCardCollection deck;
    if (!AutoBuild(m_collection, deck, house)) {
        KZ::SSquawkLogSentry(4, MB_OK)
            << "Build Deck failed for house " << HouseName(house) << "!  Try again.";
        DisableHouseArea(house);
        return true;
    }
    // The name box refuses these; a name given otherwise loses them too.
    std::string name;
    // Control characters go as well: "a/b" becomes "ab". The unsigned cast keeps bytes from 0x80
    // up, which a signed char would make negative and so drop.
    for (char c : dialog.DeckName())
        if (std::string_view(CDeckSelectHouseDlg::kRefusedCharacters).find(c) ==
                std::string_view::npos &&
            static_cast<unsigned char>(c) >= 0x20)
            name += c;
    if (name.empty()) name = "Auto-" + HouseName(house);
    const std::string file = name + ".dck";
    if (!StoreDeckFile(deck, file)) {
        KZ::SSquawkLogSentry(2, MB_OK | MB_ICONEXCLAMATION) << "Couldn't save the deck " << file;
        return true;
    }
    path = file;
    return true;
}

} // namespace qvdeckui
