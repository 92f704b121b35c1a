/*
 * Lists the cards a deck lacks and turns the button pressed into the dialog's result. The
 * constructor takes the list, loads the pictures for the mode and makes four buttons whose clicks
 * all go through OnCommand. That closes the dialog with IDOK or IDCANCEL, or tries the help page
 * and leaves the dialog open. Painting falls back to a plain ground and drawn words where a
 * picture is null. The deck is not touched here: removing the cards is left to whoever ran the
 * dialog.
 */
#include "carddata/ui/remove_cards_dlg.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <sstream>

#include "carddata/ui/deck_look.h"
#include "carddata/web_pages.h"
#include "foundation/qt_geometry.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "platform/message_box.h"

namespace qvdeckui {
namespace {
// Used when the ground picture is missing; otherwise the window takes the picture's size while the
// places below stay fixed, so a picture must suit them.
constexpr CSize kPlainSize{560, 420};
constexpr CRect kListPlace{39, 40, 39 + 482, 40 + 230};
constexpr CPoint kTextPlace{39, 282};
constexpr int kButtonTop = 366;
} // namespace

std::string CDeckRemoveCardsDlg::LineText(const std::string& name, int count) {
    std::ostringstream line;
    line << "Missing ";
    PutPlural(line, count, "card");
    line << " of " << name;
    return line.str();
}

CDeckRemoveCardsDlg::CDeckRemoveCardsDlg(std::vector<std::pair<std::string, int>>& missing,
                                         int checkMode, QWidget* parent)
    : QDialog(parent), m_mode(checkMode), m_list(new QListWidget(this)) {
    // The swap empties the caller's vector, because m_missing is still empty here.
    m_missing.swap(missing);
    m_background = DeckLook().DeckImage("usage\\RemoveCardsDlg", "jpg");
    m_text = DeckLook().DeckImage(
        std::string("usage\\RemCards") + (checkMode == 1 ? "Edit" : "Play") + "Text", "bmp");
    setWindowTitle("Missing Cards");
    setFixedSize(m_background.isNull() ? ToQSize(kPlainSize) : m_background.size());

    // The buttons are named by their captions' images.
    AddButton(kHelpId, "RC_HELP", "Help", 200);
    QPushButton* edit = AddButton(kEditId, "RC_EDIT", "Remove and Edit", 360);
    QPushButton* play = AddButton(kPlayId, "RC_PLAY", "Remove and Play", 360);
    AddButton(kChooseId, "RC_CHOOSE", "Choose Another Deck", 39);
    // Both buttons stand at x 360, so exactly one of them may show.
    edit->setVisible(checkMode == 1);
    play->setVisible(checkMode != 1);

    KZUI::SetControlId(m_list, kListId);
    m_list->setGeometry(ToQRect(kListPlace));
    for (const auto& [name, count] : m_missing)
        m_list->addItem(KZUI::ToQString(LineText(name, count)));
}

QPushButton* CDeckRemoveCardsDlg::AddButton(int id, const char* name, const char* caption, int x) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    KZUI::SetControlId(button, id);
    button->setGeometry(x, kButtonTop, 160, 29);
    // The id is captured by value because the parameter is gone by the time of a click.
    QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

// Gives null for an id that belongs to another kind of widget, such as kListId.
QPushButton* CDeckRemoveCardsDlg::Button(int id) const {
    return qobject_cast<QPushButton*>(KZUI::GetDlgItem(const_cast<CDeckRemoveCardsDlg*>(this), id));
}

void CDeckRemoveCardsDlg::OnCommand(int id) {
    switch (id) {
    case kChooseId:
        done(IDCANCEL);
        break;
    case kEditId:
    case kPlayId:
        done(IDOK);
        break;
    case kHelpId:
        if (!OpenWebPage("HelpRemCards", true, 2)) {
            // The text from the resources comes first; the built-in English one stands in when the
            // lookup gives null.
            const std::string* text = KZUI::FindStringResource(kBrowserMessageId);
            ShowSquawkBox(text ? *text
                               : "Unable to launch your web browser. Please check your "
                                 "browser's configuration.",
                          MB_OK);
        }
        break;
    default:
        break;
    }
}

void CDeckRemoveCardsDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull())
        p.drawImage(0, 0, m_background);
    else
        p.fillRect(rect(), QColor(40, 32, 24));
    if (!m_text.isNull()) {
        p.drawImage(ToQPoint(kTextPlace), m_text);
    } else {
        // The words fill y 282 to 352 and so end above the buttons at 366.
        p.setPen(QColor(200, 180, 120));
        p.drawText(QRect(kTextPlace.x, kTextPlace.y, 482, 70), Qt::TextWordWrap,
                   m_mode == 1 ? "Your collection lacks these cards. Remove them from the "
                                 "deck and go on editing, or choose another deck."
                               : "Your collection lacks these cards. Remove them from the "
                                 "deck and play, or choose another deck.");
    }
}

} // namespace qvdeckui
