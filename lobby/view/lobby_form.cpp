/*
 * Shows the chat lobby and links its controls to the mediator, which deals with the server, and to
 * the challenge state machine. MayEnter creates those two and MayLeave destroys them, so the
 * handlers in between test for null and do little or nothing outside that span. User input goes
 * from the widgets through OnCommand and the mouse handlers to one of the two; answers come back
 * through the ILobbyView and IChallengeFsm methods, which update the lists, the chat and the
 * dialogs. Refresh and DrawOver both go through UpdateStatusControls, so the status panel is
 * rebuilt from the current selection and challenge state rather than kept in step by each handler.
 */
#include "lobby/view/lobby_form.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "carddata/web_pages.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/system_helpers.h"
#include "foundation/ui/find_window.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/chat_display.h"
#include "graphics/color_edit.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/named_picture.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "lobby/challenge_data.h"
#include "lobby/lobby_mediator.h"
#include "lobby/lobby_statics.h"
#include "lobby/person.h"
#include "lobby/place.h"
#include "platform/message_box.h"
#include "windowing/edit_dialog.h"

namespace {

constexpr int kTagMaxLength = 180;
// The upper left corner of the selected player's play record, drawn in DrawOver.
constexpr CPoint kRecordOrigin{10, 417};
// Where the advertisement picture is copied into the background. Its hot zone starts at (469,
// 537), 3 pixels to the right and 6 below, so a change here needs the matching change in
// LobbyHotZones.
constexpr CPoint kVendorAdPoint{466, 531};

// Searches the row table by id, not by position. An unknown id gives an empty rectangle.
CRect StatusRow(int row) {
    for (const auto& r : XQ::LobbyStatusRows())
        if (r.id == row) return r.rect;
    return {};
}

// If the font table has no such id, the font selected before stays in use.
void SelectFontId(CDrawDC* dc, int id) {
    if (CFont* font = GetFontById(id)) dc->SelectFont(font->Font());
}

// Hands Enter and Escape pressed in a window of its own (the tag editor)
// to the lobby view, whose keys they are.
class CViewKeys : public QObject {
public:
    explicit CViewKeys(CFWLobbyView& view) : m_view(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_view.OnEnterKey();
        else if (key == Qt::Key_Escape)
            m_view.OnEscapeKey();
        else
            return false;
        // True swallows the key, so the dialog and its edit field don't act on it as well; other
        // keys go on to them.
        return true;
    }

private:
    CFWLobbyView& m_view;
};

// The form owns the button through Qt's parent link. Without a focus policy a click leaves the
// keyboard focus where it was, for instance in the chat edit. The control id has to be set here,
// because Button and the later SubclassBitmapButton calls go by it.
QPushButton* MakeButton(QWidget* form, int id, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), form);
    button->setObjectName(QString::fromLatin1(caption));
    button->setFocusPolicy(Qt::NoFocus);
    KZUI::SetControlId(button, id);
    return button;
}

} // namespace

// The order matters: m_toggles uses the same indices, and OnCommand derives the public flag from
// the position. Both modes use status rows 5 and 6, which works because the items of just one mode
// are shown at a time: mode 1 for another player, mode 2 for the own entry.
const std::vector<CFWLobbyView::SToggleItem>& LobbyToggleItems() {
    static const std::vector<CFWLobbyView::SToggleItem> items = {
        {1, 5, 8, CFWLobbyView::kPrivate, "Whisper to "},
        {1, 6, 4, CFWLobbyView::kMute, "Mute "},
        {2, 5, 0, CFWLobbyView::kDeclineAll, "Decline all challenges"},
        {2, 6, 0, CFWLobbyView::kAway, "Away from keyboard"},
    };
    return items;
}

// Kind 0 edits the tag, 1 opens the named web page, 2 goes to the advertised program or its page.
// HotZoneAt takes the first hit, so an earlier entry wins where two overlap.
const std::vector<CFWLobbyView::SHotZone>& LobbyHotZones() {
    static const std::vector<CFWLobbyView::SHotZone> zones = {
        {"", 0, XQ::TagRect()},
        {"Learn", 1, CRect(CPoint(6, 537), CSize(223, 55))},
        {"BuyCards", 1, CRect(CPoint(240, 537), CSize(223, 55))},
        {"VendorAd", 2, CRect(CPoint(469, 537), CSize(330, 55))},
    };
    return zones;
}

namespace {
// Both are made before the first window, as the client starts.
const auto& g_togglesAtStart = LobbyToggleItems();
const auto& g_zonesAtStart = LobbyHotZones();
} // namespace

CFWLobbyView::CFWLobbyView(XQ::IDispatcher* dispatcher)
    : CFWSwapView(std::string(), 107,
                  FindAppFile(kDirBitmaps, "intrface\\Lobby\\LobbyView.jpg", "CantFindView"),
                  false),
      m_dispatcher(dispatcher) {
    setObjectName("LobbyView");
    // Without tracking, Qt sends move events just while a button is held, and the hand cursor over
    // the hot zones would not follow the mouse.
    setMouseTracking(true);
}

CFWLobbyView::~CFWLobbyView() {
    // The mediator and the state machine hold a reference to this view, so they go first, while
    // the widgets they may call back into still exist. After Destroy this call finds no mediator
    // and does nothing.
    MayLeave();
    for (auto& t : m_toggles) t.reset();
    m_challenge.reset();
    if (m_people) m_people->ReleaseImages();
}

void CFWLobbyView::Destroy() {
    // Result 2 makes the waiting EditTag return without storing the text.
    if (m_tagEditor) EndDialogWith(m_tagEditor, 2);
    MayLeave();
    ReleaseSounds();
    CFWSwapView::Destroy();
}

void CFWLobbyView::OnInitialUpdate() {
    CFWSwapView::OnInitialUpdate();
    m_realms = new QComboBox(this);
    m_realms->setObjectName("Realms");
    KZUI::SetControlId(m_realms, kRealms);
    MoveControlToLayout(m_realms, kRealms, 0);
    // Fires on changes made by code too, which is why SetPlaces blocks the list's signals while
    // filling it.
    connect(m_realms, &QComboBox::currentIndexChanged, this, [this] { OnRealmChosen(); });

    m_people = new CLobbyListCtrl(this, this);
    m_people->setObjectName("People");
    KZUI::SetControlId(m_people, kPeople);
    MoveControlToLayout(m_people, kPeople, 0);
    m_people->SetUp();
    connect(m_people, &QListWidget::itemDoubleClicked, this, [this] { OnPeopleDoubleClick(); });

    QPushButton* challenge = MakeButton(this, kChallenge, "VY_CHALLENGE");
    // Stays disabled until UpdateStatusControls passes the button a selection and a state.
    challenge->setEnabled(false);
    m_challenge = std::make_unique<CChallengeButton>();
    SubclassBitmapButton(*m_challenge, kChallenge, this);
    connect(challenge, &QPushButton::clicked, this, [this] { OnCommand(kChallenge); });
    const std::pair<int, const char*> buttons[4] = {
        {kWhosOn, "VY_WHOS_ON"}, {kHelp, "VY_HELP"}, {kReturn, "VY_RETURN"}, {kSend, "VY_SEND"}};
    for (int i = 0; i < 4; ++i) {
        // Chat display and chat edit are created between Return and Send. Qt takes the stacking
        // and the default tab order of siblings from the order of creation, so moving this block
        // changes both.
        if (i == 3) {
            m_chat = new CChatDisplay;
            m_chat->Create(this, kChatDisplay);
            m_chat->setObjectName("ChatDisplay");
            MoveControlToLayout(m_chat, kChatDisplay, 0);
            m_chat->Init(-13, false, GetUIColourByIndex(7));
            m_edit = new CChatEdit(this);
            m_edit->setParent(this);
            m_edit->setObjectName("ChatEdit");
            KZUI::SetControlId(m_edit, kChatEdit);
            MoveControlToLayout(m_edit, kChatEdit, 0);
            QPalette p = m_edit->palette();
            p.setColor(QPalette::Text, ColourOf(GetUIColourByIndex(8)));
            p.setColor(QPalette::Base, ColourOf(GetColourByIndex(0)));
            m_edit->setPalette(p);
        }
        QPushButton* b = MakeButton(this, buttons[i].first, buttons[i].second);
        m_buttons[i] = std::make_unique<CBitmapButton>();
        SubclassBitmapButton(*m_buttons[i], buttons[i].first, this);
        const int id = buttons[i].first;
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    for (int i = 0; i < 4; ++i) {
        const int id = LobbyToggleItems()[i].control;
        QPushButton* b = MakeButton(this, id, "VY_TOGGLE");
        // Hidden until someone is selected; UpdateStatusControls then shows the pair that fits.
        b->hide();
        m_toggles[i] = std::make_unique<CBmpCheckButton>();
        SubclassBitmapButton(*m_toggles[i], id, this);
        // The check box flips itself on the click; the view follows.
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    ShowVendorAdPicture();
    LoadCardBlankImages();
    LoadLobbySounds(this);
}

// Copies the picture into the pixels of the background itself, so it is painted along with it and
// needs no drawing step of its own. If either picture is missing, the background stays as loaded.
// BackgroundChanged has to follow the copy for the new pixels to be taken up.
void CFWLobbyView::ShowVendorAdPicture() {
    const std::string name = SRegistry("Vendor").QueryString("Name", "Gorsley");
    CDIB* picture = nullptr;
    LoadInterfaceImage(LobbyLinkImagePath(name), picture);
    const SNamedPicture* background = Background();
    if (!picture || !background || !background->dib) return;
    BlitCopy(picture, &*background->dib, kVendorAdPoint);
    BackgroundChanged();
}

// Looks at direct children alone, so buttons inside nested widgets or dialogs with the same id are
// not found. Null when there is none.
QPushButton* CFWLobbyView::Button(int id) const {
    for (auto* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (KZUI::ControlId(b) == id) return b;
    return nullptr;
}

CBmpCheckButton* CFWLobbyView::Toggle(int id) const {
    for (int i = 0; i < 4; ++i)
        if (LobbyToggleItems()[i].control == id) return m_toggles[i].get();
    return nullptr;
}

// --- entering and leaving

bool CFWLobbyView::MayEnter() {
    // The state machine comes before the mediator, because callbacks made during Start, such as
    // ClearPeople or EnteredPlace, pass their news on to it and would skip it if it were null.
    m_fsm = std::make_unique<KZ::CChallengeFsm>(*this, m_dispatcher);
    m_fsm->Reset();
    m_mediator = std::make_unique<XQ::CLobbyMediator>(*this, m_dispatcher);
    XQ::SIrcAccount account;
    if (ILobbyHost* host = Host()) {
        const SLogonFields f = host->LobbyLogonFields();
        account = {f.login, f.nick, f.password, f.tag};
    }
    // On failure both objects are dropped again, which leaves the view in the same state as after
    // MayLeave.
    if (!m_mediator->Start(account)) {
        m_mediator.reset();
        m_fsm.reset();
        return false;
    }
    m_mediator->ShowBillboard();
    return true;
}

bool CFWLobbyView::MayLeave() {
    // Stop can lead back into this method through the view. The flag makes such an inner call
    // return at once instead of destroying the mediator while its Stop is still running.
    if (!m_mediator || m_leaving) return true;
    m_leaving = true;
    m_mediator->Stop();
    Log(5) << "Lobby: destroying Mediator." << std::endl;
    // Destroyed before the state machine, so that a callback from the mediator's teardown still
    // finds m_fsm.
    m_mediator.reset();
    m_fsm.reset();
    m_leaving = false;
    return true;
}

void CFWLobbyView::OnEnterKey() {
    // An open tag editor takes Enter first: result 1 makes EditTag store the text. Otherwise Enter
    // sends the chat line.
    if (QDialog* tag = ModalSlot(EModalSlot::kTagEditor)) {
        EndDialogWith(tag, 1);
        return;
    }
    if (m_edit) m_edit->SendLine();
}

void CFWLobbyView::OnEscapeKey() {
    if (QDialog* tag = ModalSlot(EModalSlot::kTagEditor)) EndDialogWith(tag, 2);
}

// --- commands

void CFWLobbyView::OnCommand(int id) {
    switch (id) {
    case kChallenge:
        if (m_fsm) m_fsm->ChallengeOrWithdraw();
        break;
    case kWhosOn:
        if (m_mediator) m_mediator->ListGames();
        break;
    case kHelp:
        if (!OpenWebPage("HelpFenwarden", false, 2))
            qvplatform::MessageBox(
                "Unable to launch your web browser. Please check your browser\'s configuration.",
                "", MB_OK);
        break;
    case kReturn:
        // Stops the mediator but keeps the object; MayLeave is where it is deleted.
        if (m_mediator) m_mediator->Stop();
        if (Manager()) Manager()->Swap(2, 1);
        break;
    case kSend:
        if (m_edit) {
            m_edit->SendLine();
            m_edit->setFocus();
        }
        break;
    default:
        // The button has already flipped, so GetCheck gives the new state. Mode 1 sets an option
        // by its state code (8 or 4), mode 2 a public flag by table position: kDeclineAll at index
        // 2 sends flag 1, kAway at index 3 sends flag 2.
        for (int i = 0; i < 4; ++i) {
            const CFWLobbyView::SToggleItem& item = LobbyToggleItems()[i];
            if (item.control != id || !m_mediator) continue;
            const bool on = m_toggles[i]->GetCheck();
            if (item.mode == 1)
                m_mediator->SetOption(item.stateCode, on);
            else
                m_mediator->SetSelectedPublicFlag(i == 2 ? 1 : 2, on);
            Refresh();
        }
        break;
    }
}

void CFWLobbyView::OnRealmChosen() {
    if (!m_mediator || !m_realms) return;
    // An index of -1 means no realm is chosen, and EnterPlace then gets null. The item data is the
    // raw pointer SetPlaces stored, so the places must live as long as the entries.
    const int at = m_realms->currentIndex();
    auto* place =
        at < 0 ? nullptr : static_cast<XQ::CPlace*>(m_realms->itemData(at).value<void*>());
    m_mediator->EnterPlace(place);
}

void CFWLobbyView::OnPeopleDoubleClick() {
    if (!m_mediator) return;
    XQ::CPerson* selected = m_mediator->SelectedPerson();
    if (!selected) return;
    // The own entry opens the chat colour choice. For others a double click does the same as the
    // challenge button, except that a player who declines all challenges is passed over.
    if (m_mediator->IsOwnPerson(selected)) {
        m_mediator->EditChatColour();
        return;
    }
    if (selected->HasFlags(XQ::CPerson::kDeclineAll)) return;
    if (m_fsm) m_fsm->ChallengeOrWithdraw();
}

// The result points into the static table and stays valid; null when the point is in no zone.
const CFWLobbyView::SHotZone* CFWLobbyView::HotZoneAt(CPoint point) {
    for (const auto& z : LobbyHotZones())
        if (z.rect.PtInRect(point)) return &z;
    return nullptr;
}

void CFWLobbyView::OnHotZoneClick(CPoint point) {
    const SHotZone* zone = HotZoneAt(point);
    if (!zone) return;
    if (zone->kind == 0) {
        EditTag();
        return;
    }
    if (zone->kind == 1) {
        OpenWebPage(zone->page, false, 2);
        return;
    }
    SRegistry vendor("Vendor");
    const std::string title = vendor.QueryString("VendorAdTitle", "");
    // Without a window title to look for there is just the web page, and the return also skips the
    // VendorAdQuit setting below.
    if (title.empty()) {
        OpenWebPage("VendorAd", false, 2);
        return;
    }
    KZUI::SFindWindow finder(title);
    KZUI::REnumWindows::Enumerate(finder);
    if (!finder.found || !finder.window) {
        OpenWebPage("VendorAd", false, 2);
    } else {
        QWidget* w = finder.window;
        // Clears the minimised and maximised bits and keeps the others, so the window comes back
        // at its normal size before it is raised.
        w->setWindowState((w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)));
        w->show();
        w->raise();
        w->activateWindow();
    }
    if (SRegistry("Vendor").Query("VendorAdQuit", 0) != 0) CloseMainWindow();
}

void CFWLobbyView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const SHotZone* zone = HotZoneAt(CPoint(p.x(), p.y()));
    bool hand = zone && zone->kind != 0;
    // Over the tag the hand appears just when the own entry is selected, the condition under which
    // EditTag opens the editor.
    if (zone && zone->kind == 0 && m_mediator)
        hand = m_mediator->IsOwnPerson(m_mediator->SelectedPerson()) &&
               m_mediator->SelectedPerson() != nullptr;
    if (hand)
        SetCursorById(this, 410);
    else
        unsetCursor();
    CFWSwapView::mouseMoveEvent(event);
}

void CFWLobbyView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnHotZoneClick(CPoint(p.x(), p.y()));
    }
    CFWSwapView::mouseReleaseEvent(event);
}

bool CFWLobbyView::event(QEvent* event) {
    // The posted Return click of an empty realm list.
    if (CViewMessageEvent::MessageOf(event) == kReturn) {
        OnCommand(kReturn);
        return true;
    }
    return CFWSwapView::event(event);
}

void CFWLobbyView::EditTag() {
    if (!m_mediator) return;
    XQ::CPerson* own = m_mediator->OwnPerson();
    if (!own || m_mediator->SelectedPerson() != own) return;
    CEditDialog editor(XQ::TagRect(), own->BragText(), this);
    if (CFont* font = GetFontById(27)) editor.SetFont(&font->Font());
    editor.SetMaxLength(kTagMaxLength);
    CViewKeys keys(*this);
    editor.installEventFilter(&keys);
    // Key presses go to the widget with the focus, usually the edit field, so the filter is needed
    // there as well as on the dialog.
    if (editor.Edit()) editor.Edit()->installEventFilter(&keys);
    // Lets Destroy end the dialog from outside. It is cleared right after the modal loop, since
    // the editor is a local object.
    m_tagEditor = &editor;
    const int result = RunModalInSlot(EModalSlot::kTagEditor, editor, "CFWV::ET_()");
    m_tagEditor = nullptr;
    // Events keep running while the editor is open, so the lobby may have been left meanwhile. The
    // mediator is therefore tested again and the own person looked up anew, instead of using the
    // pointer from before.
    if (result != 1 || !m_mediator) return;
    std::string tag = editor.Text();
    // The host returns the tag to use, and that text, not the typed one, is shown and sent.
    if (ILobbyHost* host = Host()) tag = host->StoreLobbyTag(tag);
    if (XQ::CPerson* me = m_mediator->OwnPerson()) {
        me->OnBrag(tag);
        me->SendOwnBrag(tag);
    }
    Refresh();
}

// --- status panel

int CFWLobbyView::ToggleKind() const {
    // 0 with nobody selected, 1 for another player, 2 for the own entry. The values are compared
    // directly with the mode of the toggle items.
    XQ::CPerson* selected = m_mediator ? m_mediator->SelectedPerson() : nullptr;
    if (!selected) return 0;
    return m_mediator->IsOwnPerson(selected) ? 2 : 1;
}

void CFWLobbyView::UpdateStatusControls() {
    // Labels are collected anew on each call, in table order; DrawOver relies on that order to
    // pair them with their rows.
    m_toggleLabels.clear();
    if (!m_mediator || !m_challenge) return;
    XQ::CPerson* selected = m_mediator->SelectedPerson();
    const int kind = ToggleKind();
    for (int i = 0; i < 4; ++i) {
        const SToggleItem& item = LobbyToggleItems()[i];
        QAbstractButton* b = m_toggles[i]->GetWindow();
        if (!b) continue;
        if (item.mode != kind) {
            b->hide();
            continue;
        }
        // Set only on a change: this runs in every paint, and a check that
        // repaints itself repaints the view under it.
        if (kind == 1) {
            const bool on = m_mediator->GetOption(item.stateCode);
            if (m_toggles[i]->GetCheck() != on) m_toggles[i]->SetCheck(on);
        }
        b->show();
        // With another player selected the login is appended, as in "Mute " plus the name; the own
        // items are complete as they stand.
        m_toggleLabels.push_back(std::string(item.label) +
                                 (kind == 1 ? selected->Login() : std::string()));
    }
    const int state = m_fsm ? m_fsm->State() : 0;
    // The second argument is true just for a selected player who does not decline all challenges.
    // The name is left empty for the own entry.
    if (selected)
        m_challenge->Update(state, !selected->HasFlags(XQ::CPerson::kDeclineAll),
                            kind == 2 ? std::string() : selected->Login());
    else
        m_challenge->Update(state, false, std::string());
    // While a challenge is in one of these states the Return button is hidden and the realm list
    // disabled, so the player can't walk away from it through these controls.
    const bool busy =
        state == KZ::kStateChal || state == KZ::kStateCounter || state == KZ::kStateAcpt;
    if (QPushButton* back = Button(kReturn)) back->setVisible(!busy);
    if (m_realms) m_realms->setEnabled(!busy);
}

void CFWLobbyView::DrawOver(CDrawDC* dc) {
    CFWSwapView::DrawOver(dc);
    if (!m_mediator || !dc) return;
    UpdateStatusControls();
    QPainter* painter = dc->Painter();
    // Fonts, colours and modes set below are undone by the restore at the end, so later drawing on
    // this painter isn't affected.
    painter->save();
    dc->SetTextColor(GetUIColourByIndex(5));
    dc->SetBkMode(TRANSPARENT);
    SelectFontId(dc, 23);
    // An idle state machine leaves this row to the description of the realm; during a challenge
    // its status text takes the place.
    const std::string status =
        !m_fsm || m_fsm->IsIdle() ? m_mediator->CurrentPlaceDescription() : m_fsm->StatusText();
    dc->DrawTextIn(StatusRow(2), status, Qt::AlignLeft | Qt::AlignTop);
    SelectFontId(dc, 27);
    dc->DrawTextIn(StatusRow(1), m_mediator->OwnLogin() + " in", Qt::AlignRight | Qt::AlignTop);
    SelectFontId(dc, 23);
    // Counts the items of the current kind, not table positions. For the own entry, table items 2
    // and 3 take labels 0 and 1 and go to rows 5 and 6. The size test covers a label list shorter
    // than the items.
    int label = 0;
    for (const auto& item : LobbyToggleItems())
        if (item.mode == ToggleKind() && label < static_cast<int>(m_toggleLabels.size()))
            dc->DrawTextIn(StatusRow(item.line), m_toggleLabels[static_cast<std::size_t>(label++)],
                   Qt::AlignLeft | Qt::AlignTop);
    SelectFontId(dc, 27);
    if (XQ::CPerson* selected = m_mediator->SelectedPerson()) {
        dc->DrawCentredText(StatusRow(3), "The " + selected->TitleName() + " " + selected->Login());
        DrawPlayRecordRow(dc, kRecordOrigin.x, kRecordOrigin.y, selected->Stats());
        dc->DrawTextIn(XQ::TagRect(), selected->BragText(),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
    painter->restore();
}

void CFWLobbyView::Refresh() {
    UpdateStatusControls();
    // Painted on the next pass of the event loop: a burst of changes (a
    // realm's listing, a run of lines) paints the view once.
    update();
    if (m_challenge && m_challenge->GetWindow()) m_challenge->GetWindow()->update();
}

// --- XQ::ILobbyView

XQ::FilePathMakerFn CFWLobbyView::FilePathMaker() {
    return &DecksFolderFilePath;
}

void CFWLobbyView::ReadSection(int kind, std::istream& in) {
    if (m_fsm) m_fsm->ReadSection(kind, in);
}

void CFWLobbyView::WriteSection(int kind, std::ostream& out) {
    if (m_fsm) m_fsm->WriteSection(kind, out);
}

void CFWLobbyView::AddChatLine(const std::string& speaker, const std::string& text,
                               COLORREF colour) {
    if (m_chat) m_chat->AppendLine(speaker, text, colour);
}

void CFWLobbyView::ShowSummary(const XQ::NamePairs& realms, const XQ::NamePairs& games,
                               int players) {
    const COLORREF black = GetColourByIndex(0);
    const COLORREF green = GetColourByIndex(5);
    // With 3 games, 12 players and 2 realms this reads "3 games in progress, 12 players in 2
    // realms."
    AddChatLine("",
                std::to_string(games.size()) + " games in progress, " + std::to_string(players) +
                    " players in " + std::to_string(realms.size()) + " realms.",
                black);
    AddChatLine("", "\r\nRealms:", black);
    for (const auto& r : realms) AddChatLine(r.first, r.second, black);
    AddChatLine("", "\r\nGames:", green);
    for (const auto& g : games) AddChatLine("", g.second, green);
}

void CFWLobbyView::Leave() {
    OnCommand(kReturn);
}

void CFWLobbyView::SetPlaces(const XQ::PlaceList& places) {
    if (places.empty()) {
        // Posted instead of called, so that the mediator is stopped and the view swapped from the
        // event loop, after the call that delivered the empty list has returned.
        PostViewMessage(this, kReturn);
        return;
    }
    {
        // Clearing, the first added item and setCurrentIndex each can change the index. With
        // signals on, each change would enter a realm; blocked, the single OnRealmChosen below
        // does it once.
        const QSignalBlocker quiet(m_realms);
        m_realms->clear();
        for (const auto& [name, place] : places)
            m_realms->addItem(KZUI::ToQString(name), QVariant::fromValue<void*>(place));
        const std::string last = Host() ? Host()->LobbyRealm() : std::string();
        // MatchFixedString compares whole names without regard to case. A realm that is no longer
        // listed gives -1, and the first entry is taken instead.
        const int at = m_realms->findText(KZUI::ToQString(last), Qt::MatchFixedString);
        m_realms->setCurrentIndex(at < 0 ? 0 : at);
    }
    OnRealmChosen();
}

void CFWLobbyView::ClearPeople() {
    if (m_people) {
        // Keeps clear from announcing selection changes for entries that are being deleted.
        const QSignalBlocker quiet(m_people);
        m_people->clear();
        m_people->repaint();
    }
    // A challenge refers to people of the realm just emptied, so its state starts over.
    if (m_fsm) m_fsm->Reset();
}

void CFWLobbyView::EnteredPlace(int realmNumber, const std::string& realmName) {
    Refresh();
    (void)realmNumber;
    // SetPlaces asks the host for this name when it picks the realm to preselect.
    if (ILobbyHost* host = Host()) host->SetLobbyRealm(realmName);
    if (m_fsm) m_fsm->Connected();
    const std::string shown = m_realms && m_realms->currentIndex() >= 0
                                  ? KZUI::FromQString(m_realms->currentText())
                                  : std::string();
    AddChatLine("You have entered " + shown + ".", "", GetColourByIndex(0));
}

void CFWLobbyView::PersonArrived(XQ::CPerson& person) {
    if (m_people) m_people->AddPerson(&person);
}

bool CFWLobbyView::PersonLeft(XQ::CPerson& person) {
    if (m_people) m_people->RemovePerson(&person);
    Refresh();
    // An open ponder dialog for this player's challenge is ended first. Result 3 differs from the
    // 1 and 2 that accept and reject give, so the caller can tell a departure from an answer.
    if (EndPonder(person.Login(), 3)) return true;
    // While the own compose dialog is open the state machine isn't told of the departure, and the
    // answer is false.
    if (!ModalSlot(EModalSlot::kCompose) && m_fsm) return m_fsm->PersonLeft(person.Login());
    return false;
}

void CFWLobbyView::PersonChanged(XQ::CPerson& person) {
    if (m_people) m_people->UpdatePerson(&person);
}

// --- ILobbyListCtrl, IChatEdit

void CFWLobbyView::SelectPerson(XQ::CPerson* person) {
    if (!m_mediator) return;
    m_mediator->SelectPerson(person);
    Refresh();
}

void CFWLobbyView::OnChatLine(const std::string& text) {
    if (m_mediator) m_mediator->OnTypedLine(text);
}

// --- KZ::IChallengeFsm

bool CFWLobbyView::IsMuted(const std::string& login) {
    return m_mediator && m_mediator->IsMuted(login);
}

bool CFWLobbyView::IsPresent(const std::string& login) {
    // Asks the current realm alone; a player in another realm counts as absent.
    XQ::CPlace* place = m_mediator ? m_mediator->CurrentPlace() : nullptr;
    return place && place->HasMember(login);
}

std::string CFWLobbyView::OwnName() {
    return m_mediator ? m_mediator->OwnLogin() : std::string();
}

int CFWLobbyView::OwnFlags() {
    XQ::CPerson* own = m_mediator ? m_mediator->OwnPerson() : nullptr;
    return own ? own->Flags() : 0;
}

std::string CFWLobbyView::SelectedPerson() {
    return m_mediator ? m_mediator->GCPe_Login("CFWLV::SelectedName") : std::string();
}

std::unique_ptr<KZ::SChallengeData> CFWLobbyView::NewChallengeData() {
    if (!m_mediator) return nullptr;
    XQ::CPerson* own = m_mediator->OwnPerson();
    XQ::CPerson* selected = m_mediator->SelectedPerson();
    XQ::CPlace* place = m_mediator->CurrentPlace();
    // A challenge needs both players and a place, so null comes back if one of them is missing,
    // and callers must test for it.
    if (!own || !selected || !place) return nullptr;
    return std::make_unique<KZ::SChallengeData>(*own, *selected, *place);
}

bool CFWLobbyView::Send(const std::string& recipients, const std::string& keyword,
                        const std::string& text) {
    return m_mediator && m_mediator->SendChallengeMessage(recipients, keyword, text);
}

// Each record is filled on its own, so one may be present without the other. WagerText then yields
// an empty text.
SLobbyRecords CFWLobbyView::RecordsFor(const std::string& login) const {
    SLobbyRecords records;
    if (!m_mediator) return records;
    if (XQ::CPerson* own = m_mediator->OwnPerson()) records.own = own->Stats();
    if (XQ::CLocalData* data = m_mediator->LocalData())
        if (XQ::CPerson* other = data->People().Find(login)) records.other = other->Stats();
    return records;
}

int CFWLobbyView::Compose(KZ::SChallengeData& challenge) {
    // Without a mediator the answer is 2, the same as Cancel.
    if (!m_mediator) return 2;
    // The dialog works on the caller's challenge by reference, so the object must stay alive until
    // the modal loop ends.
    CChallengeComposeDlg dialog(challenge, RecordsFor(challenge.m_sl), this);
    return RunModalInSlot(EModalSlot::kCompose, dialog, "CFWLV::iCDM()");
}

int CFWLobbyView::Ponder(KZ::SChallengeData& challenge) {
    if (!m_mediator) return 2;
    PlaySoundAlways(1, 0, 0);
    CChallengePonderDlg dialog(challenge, RecordsFor(challenge.m_sl), this);
    return RunModalInSlot(EModalSlot::kPonder, dialog, "CFWLV::iPDM()");
}

bool CFWLobbyView::EndPonder(const std::string& login, int result) {
    QDialog* ponder = ModalSlot(EModalSlot::kPonder);
    // Ends the dialog just if the challenge being pondered came from this login; false tells the
    // caller that nothing was closed.
    if (!ponder || !m_fsm || !m_fsm->IsPonderingFrom(login)) return false;
    // Makes the modal loop in Ponder return with this result.
    EndDialogWith(ponder, result);
    AddChatLine(login + " has withdrawn the challenge.", "", GetColourByIndex(0));
    return true;
}

bool CFWLobbyView::StartGame(std::unique_ptr<KZ::SChallengeData> challenge,
                             const std::string& play) {
    if (!challenge) return false;
    // The records must be read before the move below, which leaves the pointer empty.
    const SLobbyRecords records = RecordsFor(challenge->m_sl);
    ILobbyHost* host = Host();
    if (!host) return false;
    SPersonRecordPair pair;
    pair.opponent = records.other;
    pair.own = records.own;
    // Ownership of the challenge passes to the host. On the earlier false returns it is destroyed
    // here with the parameter.
    return host->StartNetworkGame(std::move(challenge), play, pair);
}
