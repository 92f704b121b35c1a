/*
 * Gathers an account name and a password and hands them to the owner, which loads from the cache
 * or from the server. A user's change of account clears the password, and the contents of the two
 * fields decide which buttons are enabled and which one is the default. Enter in either field goes
 * to OnOK through the event filter. The dialog hides itself before it calls the owner.
 */
#include "editor/decks/login_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <tuple>

#include "editor/widgets/dlg_panel.h"
#include "foundation/qt_geometry.h"

// Refills its list from the owner each time it drops down.
class CQMLoginDlg::CAccountBox : public QComboBox {
public:
    CAccountBox(CQMLoginDlg* dialog) : QComboBox(dialog), m_dialog(dialog) {}
    void showPopup() override {
        m_dialog->RefillList();
        QComboBox::showPopup();
    }

private:
    CQMLoginDlg* m_dialog;
};

CQMLoginDlg::CQMLoginDlg(IQMLoginDlg* owner, QWidget* parent) : CIdleDlg(parent), m_owner(owner) {
    setWindowTitle("Login to Quillmark");
    QFont font("Microsoft Sans Serif");
    font.setPointSize(10);
    setFont(font);
    const CSize base = DialogBaseUnits(font);
    auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
        // Positions are in dialog units, scaled by the font's base units, so the layout follows
        // the font size.
        w->setGeometry(ToQRect(DialogUnitsToPixels(CRect(x, y, x + cx, y + cy), base)));
    };
    const CSize size = DialogUnitsToPixels(CSize{150, 47}, base);
    setFixedSize(size.cx, size.cy);

    m_account = new CAccountBox(this);
    m_account->setEditable(true);
    m_account->setInsertPolicy(QComboBox::NoInsert);
    m_account->setProperty("controlId", kAccountBox);
    place(m_account, 4, 16, 90, 12);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAlignment(Qt::AlignHCenter);
    m_password->setProperty("controlId", kPasswordEdit);
    place(m_password, 96, 16, 50, 12);
    m_load = new QPushButton("Load from Disk", this);
    m_load->setProperty("controlId", kLoadFromDisk);
    place(m_load, 4, 30, 70, 12);
    m_connect = new QPushButton("Connect to Server", this);
    m_connect->setProperty("controlId", kConnectToServer);
    place(m_connect, 76, 30, 70, 12);
    // A label is at least as wide as its text in the face the desktop maps
    // the template's font to (its dialog units fit the original face only).
    const QFontMetrics metrics(font);
    for (const auto& [text, x, y, cx] :
         {std::tuple{"Select or Type Your Login", 6, 5, 80}, std::tuple{"Password", 105, 5, 33}}) {
        auto* label = new QLabel(text, this);
        place(label, x, y, cx, 8);
        QRect r = label->geometry();
        r.setWidth(std::max(r.width(), metrics.horizontalAdvance(QString::fromLatin1(text)) + 4));
        r.setHeight(std::max(r.height(), metrics.height()));
        label->setGeometry(r);
    }
    // Qt would otherwise make a focused button the default one; UpdateEnabling alone is to choose
    // it.
    m_load->setAutoDefault(false);
    m_connect->setAutoDefault(false);

    connect(m_account, qOverload<int>(&QComboBox::activated), this, [this] { OnAccountChanged(); });
    // textEdited and activated fire only for the user's own input, so LogOnWith and RefillList can
    // set the account without losing the password. The password uses textChanged below, so that
    // setting it from code updates the buttons too.
    connect(m_account->lineEdit(), &QLineEdit::textEdited, this, [this] { OnAccountChanged(); });
    connect(m_password, &QLineEdit::textChanged, this, [this] { UpdateEnabling(); });
    connect(m_load, &QPushButton::clicked, this, [this] { OnLoadFromDisk(); });
    connect(m_connect, &QPushButton::clicked, this, [this] { OnConnectToServer(); });
    m_account->installEventFilter(this);
    // The inner line edit gets focus and key events of its own, so it needs the filter as well as
    // the box.
    m_account->lineEdit()->installEventFilter(this);
    m_password->installEventFilter(this);
    UpdateEnabling();
}

CQMLoginDlg::~CQMLoginDlg() = default;

std::string CQMLoginDlg::AccountText() const {
    return m_account->currentText().toStdString();
}

std::string CQMLoginDlg::PasswordText() const {
    return m_password->text().toStdString();
}

// Calls the server step directly, without asking whether the button is enabled, so an empty
// password is passed on too.
void CQMLoginDlg::LogOnWith(const std::string& account, const std::string& password) {
    m_account->setEditText(QString::fromStdString(account));
    m_password->setText(QString::fromStdString(password));
    UpdateEnabling();
    OnConnectToServer();
}

// Loading needs an account, connecting needs a password. With "amy" and no password only the load
// button is enabled, and it is the default; once a password is typed the default moves to the
// connect button. At most one of them is the default.
void CQMLoginDlg::UpdateEnabling() {
    const bool canLoad = m_account->currentIndex() >= 0 || !m_account->currentText().isEmpty();
    const bool canConnect = !m_password->text().isEmpty();
    m_load->setEnabled(canLoad);
    m_connect->setEnabled(canConnect);
    m_connect->setDefault(canConnect);
    m_load->setDefault(!canConnect && canLoad);
}

// The search is case-sensitive but the order is not: with "amy" and "zed" in the list, "Amy" is a
// new entry and goes in at index 1, after its equal. The scan relies on the list being sorted
// already, which holds because items are added only here.
int CQMLoginDlg::AddSorted(const QString& text) {
    const int found = m_account->findText(text, Qt::MatchExactly);
    if (found >= 0) return found;
    int at = 0;
    while (at < m_account->count() &&
           QString::compare(m_account->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    m_account->insertItem(at, text);
    return at;
}

void CQMLoginDlg::RefillList() {
    // Read before clear(), which also empties the edit field. The typed name goes back into the
    // list even when the owner does not know it.
    const QString typed = m_account->currentText();
    const QSignalBlocker block(m_account);
    m_account->clear();
    if (m_owner)
        for (const std::string& login : m_owner->ListLogins())
            AddSorted(QString::fromStdString(login));
    // Qt selects the first item added to an empty box, so an empty field has to be emptied again.
    if (!typed.isEmpty())
        m_account->setCurrentIndex(AddSorted(typed));
    else
        m_account->setEditText(typed);
}

void CQMLoginDlg::OnAccountChanged() {
    // A password belongs to the account it was typed for. Clearing an already empty field sends no
    // signal, hence the explicit UpdateEnabling.
    m_password->clear();
    UpdateEnabling();
}

// Puts a typed name in the list and makes it the current item when the focus leaves the box. The
// password stays, as the account has not changed.
void CQMLoginDlg::OnAccountLeft() {
    const QString text = m_account->currentText();
    if (!text.isEmpty()) {
        const QSignalBlocker block(m_account);
        m_account->setCurrentIndex(AddSorted(text));
    }
    UpdateEnabling();
}

void CQMLoginDlg::OnLoadFromDisk() {
    hide();
    if (m_owner) m_owner->LoadFromCache(AccountText(), PasswordText());
}

void CQMLoginDlg::OnConnectToServer() {
    hide();
    if (m_owner) m_owner->UpdateFromServer(AccountText(), PasswordText());
}

void CQMLoginDlg::OnOK() {
    // The two tests below read the buttons' states, so these must match the fields first.
    UpdateEnabling();
    if (m_connect->isEnabled()) OnConnectToServer();
    if (m_load->isEnabled()) OnLoadFromDisk();
    accept();
}

bool CQMLoginDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == m_account || watched == m_account->lineEdit())) {
        // A focus move inside the box itself (its list) is no leaving.
        auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::PopupFocusReason) OnAccountLeft();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OnOK();
            // Consumes the key. Passed on, it could reach the dialog's keyPressEvent and run OnOK
            // a second time. Focus events are not consumed, as the widgets need them too.
            return true;
        }
    }
    return CIdleDlg::eventFilter(watched, event);
}

// Catches Enter from widgets without the filter that leave the key unhandled, before the base
// class sees it.
void CQMLoginDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    CIdleDlg::keyPressEvent(event);
}
