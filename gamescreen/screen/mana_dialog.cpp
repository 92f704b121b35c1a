/*
 * Runs a small frameless window that grows from a start point, offers six sphere buttons and
 * shrinks away again. Clicks enter through Command, which hands them to SelectMana, to OnManaOK or
 * to the help page. The caller's int is the sole record of the choice, and the disabled button
 * mirrors it. The buttons are hidden during both zooms: OnZoomedIn shows them, and OnManaOK hides
 * them again before ZoomOut.
 */
#include "gamescreen/screen/mana_dialog.h"

#include "foundation/startup.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/tables/layout_table.h"
#include "interfaces/screen_facets.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"

namespace {

constexpr int kManaTemplate = 116;
constexpr int kManaPicture = 207;
constexpr int kTypeManaPicture = 206;
constexpr CPoint kArtOffset{19, 15};
constexpr int kBrowserMessageId = 790;
constexpr const char* kManaCaptions[] = {nullptr,        "MANA_ORDER",   "MANA_STRIFE",
                                         "MANA_CLARITY", "MANA_MYSTERY", "MANA_WILL",
                                         "MANA_WORLD"};

// A mask of exactly one sphere has a button: its index, else 0.
int ButtonIndexOf(int mask) {
    const int index = ManaIndexFromMask(mask);
    // Zero doubles as "no button", so callers can test the result in an if. An unchecked 7 would
    // lead to id 177, which is the OK button.
    return index >= 1 && index <= 6 ? index : 0;
}

} // namespace

CManaDialog::CManaDialog(int x, int y, int plain, int* mask, ISpellHelp* host, QWidget* parent)
    : CZoomDialog(kManaTemplate, parent), m_host(host), m_start(x, y), m_plain(plain),
      m_mask(mask) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto make = [this](int id, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        KZUI::SetControlId(b, id);
        // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
    };
    for (int i = 1; i <= 6; ++i) make(kManaButton0 + i, kManaCaptions[i]);
    make(kManaHelp, "HELP");
    make(kManaOK, "MANA_OK");
}

CManaDialog::~CManaDialog() = default;

bool CManaDialog::OnInitDialog() {
    CZoomDialog::OnInitDialog();
    CDIB* picture = GetImageById(kManaPicture);
    if (picture) Image()->CopyFrom(picture, picture->GetSize(), 16);
    // The second picture goes on top of the first, so it has to be drawn after the copy above.
    if (m_plain == 0)
        if (CDIB* type = GetImageById(kTypeManaPicture)) BlitCopy(type, Image(), kArtOffset);
    for (int i = 1; i <= 6; ++i) SubclassBitmapButton(m_mana[i], kManaButton0 + i, this);
    SubclassBitmapButton(m_help, kManaHelp, this);
    SubclassBitmapButton(m_ok, kManaOK, this);
    ShowButtons(false);
    // A starting mask of no sphere or of every sphere marks no button and
    // stays as it is until a sphere is clicked.
    if (int index = ButtonIndexOf(m_mask ? *m_mask : 0)) SelectMana(index);
    FitToPicture();
    ZoomFrom(m_start);
    return true;
}

QPushButton* CManaDialog::Button(int id) const {
    // A missing control and one that is not a push button both give null, which is why callers
    // test the result.
    return qobject_cast<QPushButton*>(KZUI::GetDlgItem(const_cast<CManaDialog*>(this), id));
}

void CManaDialog::SelectMana(int index) {
    // Without a mask there is nowhere to store the choice, so the click changes nothing.
    if (index < 1 || index > 6 || !m_mask) return;
    // The old button is freed before the new one is disabled. When sphere 3 is picked while 3 is
    // stored, button 173 is enabled and then disabled again; the other order would leave it
    // enabled.
    if (int old = ButtonIndexOf(*m_mask))
        if (QPushButton* b = Button(kManaButton0 + old)) b->setEnabled(true);
    if (QPushButton* b = Button(kManaButton0 + index)) b->setEnabled(false);
    *m_mask = ManaMaskByIndex(index);
}

void CManaDialog::ShowButtons(bool show) {
    for (int i = 1; i <= 6; ++i)
        if (QPushButton* b = Button(kManaButton0 + i)) b->setVisible(show);
    if (QPushButton* b = Button(kManaHelp)) b->setVisible(show);
    if (QPushButton* b = Button(kManaOK)) b->setVisible(show);
}

void CManaDialog::OnZoomedIn() {
    ShowButtons(true);
    // A turn being executed leaves no time to choose.
    if (m_host && m_host->IsExclusiveAtLeast(2)) OnManaOK();
}

void CManaDialog::OnManaOK() {
    // A true answer ends the call before the buttons are hidden or ZoomOut is started.
    if (BeginClosing()) return;
    ShowButtons(false);
    ZoomOut();
}

void CManaDialog::Command(int id) {
    // Ids 171 to 176 are the spheres, so 173 selects index 3.
    if (id > kManaButton0 && id <= kManaButton0 + 6) {
        SelectMana(id - kManaButton0);
    } else if (id == kManaOK) {
        OnManaOK();
    } else if (id == kManaHelp && !OpenWebPage("HelpChooseMana")) {
        const std::string* text = KZUI::FindStringResource(kBrowserMessageId);
        qvplatform::MessageBox(text ? *text
                                    : "Unable to launch your web browser. Please check your "
                                      "browser's configuration.",
                               "", MB_OK);
    }
}
