/*
 * Builds the menu window and shows it from the constructor, then turns button clicks into calls on
 * the host. Create makes plain buttons with control ids, and OnInitDialog puts the picture buttons
 * and switches over them by those ids. Buttons and Escape ask the host to close the menu, while
 * Close does the hiding and destroying. The m_closing flag keeps that from running twice.
 */
#include "gamescreen/screen/menu_dialog.h"

#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "foundation/system_helpers.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/named_picture.h"
#include "graphics/screen_check.h"
#include "graphics/tables/layout_table.h"
#include "interfaces/screen_facets.h"
#include "platform/message_box.h"

namespace {

constexpr int kMenuTemplate = 117;
constexpr int kBrowserMessageId = 790;

// A row's position is also its slot in m_commands, so reordering the table changes which member
// takes over which button.
struct SControl {
    int id;
    const char* caption;
};
// The order the buttons are taken over in.
constexpr SControl kCommands[] = {
    {kMenuConcede, "MENU_CONCEDE"},   {kMenuOfferDraw, "MENU_OFFERDRAW"},
    {kMenuMinimize, "MENU_MINIMIZE"}, {kMenuHelp, "MENU_HELP"},
    {kMenuAbout, "MENU_ABOUT"},       {kMenuClose, "MENU_CLOSEMENU"},
};
// Rows run parallel to m_switches: the constructor, OnInitDialog and Switch use the same index for
// both.
struct SSwitch {
    int id;
    const char* option;
    bool defaultOn;
};
constexpr SSwitch kSwitches[] = {
    {kMenuSound, "Sound", false},
    {kMenuAnimation, "Animation", false},
    {kMenuZooms, "Zooms", true},
    {kMenuFanfare, "Fanfare", true},
};

void BrowserFailed() {
    // The built-in sentence is used when the string resource is not found.
    const std::string* text = KZUI::FindStringResource(kBrowserMessageId);
    qvplatform::MessageBox(text ? *text
                                : "Unable to launch your web browser. Please check your "
                                  "browser's configuration.",
                           "", MB_OK);
}

} // namespace

CMenuDialog::CMenuDialog(IMenuDialog* host) : m_host(host) {
    // OnInitDialog dereferences these entries, so they are filled before Create runs.
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        m_switches[i] =
            std::make_unique<CRegCheckButton>(kSwitches[i].option, kSwitches[i].defaultOn);
    Create(m_host ? static_cast<QWidget*>(m_host->GetParentWindow()) : nullptr);
}

CMenuDialog::~CMenuDialog() = default;

bool CMenuDialog::Create(QWidget* parent) {
    const std::string path = FindInterfaceImage("game\\MenuDlg", "jpg");
    // Leaving here means that no child buttons have been made and nothing is shown.
    if (path.empty()) return false;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The template's buttons, named by their captions.
    for (const SControl& c : kCommands) {
        auto* b = new QPushButton(QString::fromLatin1(c.caption), this);
        KZUI::SetControlId(b, c.id);
        b->setAutoDefault(false);
        const int id = c.id;
        connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
    }
    // Unlike the commands, these get no click handler here, so Command does not receive switch
    // ids.
    for (const SSwitch& s : kSwitches) {
        auto* b = new QPushButton(QStringLiteral("MENU_SWITCH"), this);
        KZUI::SetControlId(b, s.id);
        b->setAutoDefault(false);
    }
    if (!CreateModeless(path, kMenuTemplate, parent, false, CPoint(), CPoint())) return false;
    show();
    const SScreenSize design = GetDesignScreenSize();
    const SScreenSize screen = GetScreenSize();
    // Height decides first, and width counts just when the heights are equal. Against a design of
    // 800 x 600, a 1280 x 600 screen is larger but a 1280 x 500 one is not.
    const bool larger = screen.cy > design.cy || (screen.cy == design.cy && screen.cx > design.cx);
    QWidget* owner = parentWidget();
    if (larger && owner) {
        CSize picture =
            Background() && Background()->dib ? Background()->size : CSize(width(), height());
        // The frame is added so that the area inside it still holds the whole picture.
        const CSize frame = DialogFrameSize();
        resize(picture.cx + frame.cx, picture.cy + frame.cy);
        const QPoint corner = owner->mapToGlobal(QPoint(owner->width(), owner->height()));
        // Puts the menu in the owner's lower right corner. It must follow the resize, since it
        // uses the new size: a corner at (1000, 800) and a 300 x 400 menu give (700, 400).
        move(corner.x() - width(), corner.y() - height());
    } else if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    return true;
}

bool CMenuDialog::OnInitDialog() {
    CBmpBackgroundDlg::OnInitDialog();
    // 181, 185, 184, then the switches 186, 179, 187, 182, then 183, 178, 180.
    for (int i = 0; i < 3; ++i) SubclassBitmapButton(m_commands[i], kCommands[i].id, this);
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        SubclassBitmapButton(*m_switches[i], kSwitches[i].id, this);
    for (int i = 3; i < 6; ++i) SubclassBitmapButton(m_commands[i], kCommands[i].id, this);
    return true;
}

QPushButton* CMenuDialog::Button(int id) const {
    return qobject_cast<QPushButton*>(KZUI::GetDlgItem(const_cast<CMenuDialog*>(this), id));
}

CRegCheckButton* CMenuDialog::Switch(int id) const {
    // Ids of command buttons are not in the table and give null. The returned switch still belongs
    // to the dialog.
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        if (kSwitches[i].id == id) return m_switches[i].get();
    return nullptr;
}

void CMenuDialog::Command(int id) {
    // Without a host the command buttons do nothing, whereas reject falls back to Close.
    if (!m_host) return;
    // Minimise and help also close the menu here; conceding, offering a draw and the about command
    // leave that to the host.
    switch (id) {
    case kMenuClose:
        m_host->CloseMenu();
        break;
    case kMenuAbout:
        m_host->ShowPonderMenu();
        break;
    case kMenuConcede:
        m_host->AskConcede();
        break;
    case kMenuOfferDraw:
        m_host->AskOfferDraw();
        break;
    case kMenuMinimize:
        // window() climbs from the parent to its top-level window, so that whole window is
        // minimised and not just the parent widget.
        if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
            main->showMinimized();
        m_host->CloseMenu();
        break;
    case kMenuHelp:
        if (!OpenWebPage("HelpGamePlay")) BrowserFailed();
        m_host->CloseMenu();
        break;
    default:
        break;
    }
}

void CMenuDialog::reject() {
    // Once closing has begun, another Escape is dropped and the host is not asked again.
    if (m_closing) return;
    if (m_host)
        m_host->CloseMenu();
    else
        Close();
}

void CMenuDialog::Close() {
    if (m_closing) return;
    // Set before hide and OnDestroy, so a call that comes back here from either returns at once.
    m_closing = true;
    hide();
    OnDestroy();
}
