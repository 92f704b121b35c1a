/*
 * An open-file dialog for decks that settles at construction whether it can build one: a
 * collection gives it SBuildMeADeck and a button, none gives it SBS_Null, so later code calls
 * m_build without asking. The button starts hidden and appears when OnPostInit arranges the
 * buttons. It then follows Cancel until a right press stores a place of its own, which is shared
 * by the dialogs of the run.
 */
#include "carddata/ui/deck_open_build_dlg.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <optional>

#include "carddata/deck_tools.h"
#include "carddata/ui/build_select.h"
#include "foundation/ui/window_utils.h"

namespace qvdeckui {
namespace {

constexpr const char* kFilter = kDeckFileFilter;

// The text behind the filter's last ".".
std::string DefaultExtension() {
    // A filter ending in "*.dck" gives "dck". Without a "." rfind answers npos, which wraps to 0
    // when 1 is added, and the whole filter comes back.
    const std::string filter = kFilter;
    return filter.substr(filter.rfind('.') + 1);
}

// Where right-button presses have moved the build button, for the whole run.
std::optional<QPoint>& ButtonPlace() {
    static std::optional<QPoint> place;
    return place;
}

} // namespace

void CDeckOpenBuildDlg::ResetButtonPlace() {
    ButtonPlace().reset();
}

CDeckOpenBuildDlg::CDeckOpenBuildDlg(CCardCollection* collection, const std::string& title,
                                     const std::string& folder, QWidget* parent)
    : CPostFileDialog(true, DefaultExtension(), "",
                      OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      kFilter, parent, title, folder) {
    setObjectName("DeckOpenBuildDlg");
    if (collection)
        m_build = std::make_unique<SBuildMeADeck>(*collection);
    else
        m_build = std::make_unique<SBS_Null>();
    // Must come before HasButton, which compares with the stored id.
    m_build->SetButton(kBuildButtonId);
    if (QPushButton* cancel = CancelButton()) KZUI::SetControlId(cancel, 2);
    if (m_build->HasButton(kBuildButtonId)) {
        m_buildButton = new QPushButton("Build Me a Deck!", this);
        m_buildButton->adjustSize();
        m_buildButton->hide();
        KZUI::SetControlId(m_buildButton, kBuildButtonId);
        QObject::connect(m_buildButton, &QPushButton::clicked, this, [this] { OnBuild(); });
    }
}

CDeckOpenBuildDlg::~CDeckOpenBuildDlg() = default;

QPushButton* CDeckOpenBuildDlg::CancelButton() const {
    auto* box = findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Cancel) : nullptr;
}

void CDeckOpenBuildDlg::OnPostInit() {
    m_build->ArrangeButtons(this);
}

void CDeckOpenBuildDlg::resizeEvent(QResizeEvent* event) {
    CPostFileDialog::resizeEvent(event);
    // Before OnPostInit the button is still hidden, and a stored place must not be overwritten by
    // a resize.
    if (m_buildButton && m_buildButton->isVisible() && !ButtonPlace()) m_build->ArrangeButtons(this);
}

void CDeckOpenBuildDlg::OnBuild() {
    std::string path;
    if (m_build->Build(this, path)) SetFileName(path);
}

void CDeckOpenBuildDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && m_buildButton) {
        // The first press starts from where the button stands, later ones from the stored place:
        // from (400, 300) it goes to (380, 280), then to (360, 260).
        if (!ButtonPlace()) ButtonPlace() = m_buildButton->pos();
        *ButtonPlace() -= QPoint(20, 20);
        m_buildButton->move(*ButtonPlace());
        return;
    }
    CPostFileDialog::mousePressEvent(event);
}

} // namespace qvdeckui
