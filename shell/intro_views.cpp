/*
 * Builds the first two screens and moves between them. The controls are made in OnInitialUpdate,
 * and each button click goes by its numeric id through OnCommand, so that keys and buttons end in
 * the same actions. The swap manager and the document may be absent and are tested before use. The
 * log-on screen fills its fields from the document and stores them there again before it swaps
 * onward.
 */
#include "shell/intro_views.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>

#include "carddata/server_host_pool.h"
#include "carddata/web_pages.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "graphics/color_edit.h"
#include "graphics/tables/layout_table.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"

namespace {

const char kBrowserFailed[] =
    "Unable to launch your web browser. Please check your browser\'s configuration.";

struct SButtonRow {
    int id;
    const char* bitmap;
};

// A push button of the form, named after its pictures, taken over as a
// bitmap button on its layout rectangle.
QPushButton* MakeButton(QWidget* form, std::unique_ptr<CBitmapButton>& holder, SButtonRow row) {
    // The id is set before SubclassBitmapButton runs, because that call gets only the id and the
    // form to find the button by. The form owns the button as its Qt parent; holder owns the
    // bitmap wrapper.
    auto* button = new QPushButton(QString::fromLatin1(row.bitmap), form);
    button->setObjectName(QString::fromLatin1(row.bitmap));
    button->setFocusPolicy(Qt::NoFocus);
    KZUI::SetControlId(button, row.id);
    holder = std::make_unique<CBitmapButton>();
    SubclassBitmapButton(*holder, row.id, form);
    return button;
}

QPushButton* FindButton(const QWidget* form, int id) {
    for (auto* b : form->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (KZUI::ControlId(b) == id) return b;
    return nullptr;
}

// The cast gives null for a missing manager as well as for one of another class, so one test by
// the caller covers both.
CFWSwapVwManager* ClientManager(ISwapVw& view) {
    return dynamic_cast<CFWSwapVwManager*>(view.Manager());
}

// Blanks inside the text stay. For " ab c " first is 1 and last is 4, so four characters, "ab c",
// are kept; a text of blanks alone gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

// --- Splash view

CFWSplashView::CFWSplashView()
    : CFWSwapView("intrface\\intro\\SplashPanel.jpg", 109, std::string(), false) {
    setObjectName("SplashView");
}

// Defined here because the header only declares CBitmapButton, and the unique_ptr members need the
// complete type to delete it.
CFWSplashView::~CFWSplashView() = default;

void CFWSplashView::OnInitialUpdate() {
    CFWSwapView::OnInitialUpdate();
    const SButtonRow rows[] = {{kLogin, "VS_LOGIN"},
                               {kCreateAccount, "VS_CREATE_ACCOUNT"},
                               {kTrainer, "VS_TRAINER"},
                               {kExit, "VS_EXIT"}};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = MakeButton(this, m_buttons[i], rows[i]);
        const int id = rows[i].id;
        // The id is captured by value, since rows is gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

QPushButton* CFWSplashView::Button(int id) const {
    return FindButton(this, id);
}

void CFWSplashView::OnEnterKey() {
    // The first argument is the view to show, the second the number of the view that makes the
    // call.
    if (Manager()) Manager()->Swap(1, 0);
}

void CFWSplashView::OnCommand(int id) {
    switch (id) {
    case kLogin:
        if (Manager()) Manager()->Swap(1, 0);
        break;
    case kCreateAccount:
        CreateAccountCommand();
        break;
    case kTrainer:
        if (CFWSwapVwManager* m = ClientManager(*this)) m->LaunchTrainer(0);
        break;
    case kExit:
        qvplatform::PostCloseMainWindow();
        break;
    default:
        break;
    }
}

void CFWSplashView::CreateAccountCommand() {
    if (OpenWebPage("CreateAccount", false, 2)) return;
    // The page's whole address, port and all, so that a person can type it
    // into a browser: the site seldom answers on the standard port.
    std::string where = WebUrlText(PageAddress("CreateAccount", false), XQ::kWebServers);
    // When no address can be built for the page, the first web server of the pool is named
    // instead.
    if (where.empty()) where = XQ::GetServerHostPool().Get(XQ::kWebServers, 0).Text();
    qvplatform::MessageBox("Unable to launch browser. Create a new account by visiting the " +
                               GetProductName() + " website at " + where + " .",
                           "", MB_OK);
}

// --- Tag line

CTagLineEdit::CTagLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

std::string CTagLineEdit::Text() const {
    return KZUI::FromQString(toPlainText());
}

void CTagLineEdit::SetText(const std::string& text) {
    setPlainText(KZUI::ToQString(text));
    Cut();
}

// The limit counts UTF-16 units, a line break being one: with a limit of 180, a text of 180 stays
// and one of 181 loses its last. setPlainText puts the cursor at the start, so it is moved to the
// end afterwards.
void CTagLineEdit::Cut() {
    const QString text = toPlainText();
    if (text.size() <= m_limit) return;
    setPlainText(text.left(m_limit));
    moveCursor(QTextCursor::End);
}

void CTagLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Selected text is replaced by what is typed, so it counts as free room: a full field with 5
    // units selected has room for 5.
    const int room = m_limit - static_cast<int>(toPlainText().size()) +
                     static_cast<int>(textCursor().selectedText().size());
    if (enter) {
        // Plain Enter is the view's; with Ctrl it is a line break here.
        if (room > 0) insertPlainText("\n");
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Only printable characters are stopped in a full field. Backspace gives a control character
    // and the arrow keys give no text, so both still reach the base class.
    if (typed.size() == 1 && typed.at(0).isPrint() && room <= 0) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CTagLineEdit::insertFromMimeData(const QMimeData* source) {
    // The paste goes in whole and the end of the field is cut afterwards, so a paste in the middle
    // can push out older text behind it.
    QPlainTextEdit::insertFromMimeData(source);
    Cut();
}

// --- Log-on view

CFWLoginView::CFWLoginView()
    : CFWSwapView("intrface\\intro\\LoginPanel.jpg", 108, std::string(), false) {
    setObjectName("LoginView");
}

CFWLoginView::~CFWLoginView() = default;

void CFWLoginView::OnInitialUpdate() {
    CFWSwapView::OnInitialUpdate();
    m_account = new CMaskedEdit;
    m_account->setParent(this);
    m_account->setObjectName("Account");
    m_password = new CMaskedEdit;
    m_password->setParent(this);
    m_password->setObjectName("Password");
    m_password->setEchoMode(QLineEdit::Password);
    m_tag = new CTagLineEdit(this);
    m_tag->setObjectName("TagLine");
    const std::pair<QWidget*, int> edits[] = {
        {m_account, kAccount}, {m_password, kPassword}, {m_tag, kTag}};
    for (const auto& [edit, id] : edits) {
        KZUI::SetControlId(edit, id);
        MoveControlToLayout(edit, id, 0);
    }
    const SButtonRow rows[] = {{kContinue, "VL_CONTINUE"}, {kHelp, "VL_HELP"}, {kBack, "VL_BACK"}};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = MakeButton(this, m_buttons[i], rows[i]);
        const int id = rows[i].id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    // The length limit and the refused characters are in place before the document's values go in
    // below.
    for (CMaskedEdit* edit : {m_account, m_password}) {
        edit->setMaxLength(16);
        edit->SetMask(RefusedLogonChars());
    }
    m_tag->SetLimit(180);
    if (CFenwardenDoc* doc = Document()) {
        m_account->SetFilteredText(doc->Login());
        m_password->SetFilteredText(doc->Password());
        m_tag->SetText(doc->Tag());
    }
    // The focus goes to the first field still to fill.
    setFocusProxy(m_account->text().isEmpty() ? static_cast<QWidget*>(m_account) : m_password);
    setTabOrder(m_account, m_password);
    setTabOrder(m_password, m_tag);
}

QPushButton* CFWLoginView::Button(int id) const {
    return FindButton(this, id);
}

void CFWLoginView::OnEscapeKey() {
    if (Manager()) Manager()->Swap(0, 1);
}

void CFWLoginView::OnCommand(int id) {
    switch (id) {
    case kContinue:
        LogOnCommand();
        break;
    case kBack:
        OnEscapeKey();
        break;
    case kHelp:
        if (!OpenWebPage("HelpLogin", false, 2)) qvplatform::MessageBox(kBrowserFailed, "", MB_OK);
        break;
    default:
        break;
    }
}

void CFWLoginView::LogOnCommand() {
    // The fields do not exist until OnInitialUpdate has run; before that the command does nothing.
    if (!m_account) return;
    if (m_account->text().isEmpty()) {
        qvplatform::MessageBox("You must type an account name to log on", "", MB_OK);
        return;
    }
    if (m_password->text().isEmpty()) {
        qvplatform::MessageBox("You must type a password to log on", "", MB_OK);
        return;
    }
    const std::string account = Trimmed(KZUI::FromQString(m_account->text()));
    const std::string password = Trimmed(KZUI::FromQString(m_password->text()));
    const std::string tag = Trimmed(m_tag->Text());
    // The trimmed values go back into the fields, so that the screen shows what is stored.
    // Trimming can only shorten the tag line, so plain setPlainText cannot pass its limit.
    m_account->setText(KZUI::ToQString(account));
    m_password->setText(KZUI::ToQString(password));
    m_tag->setPlainText(KZUI::ToQString(tag));
    if (CFenwardenDoc* doc = Document()) doc->SetLogonFields(account, password, tag);
    if (Manager()) Manager()->Swap(2, 1);
}
