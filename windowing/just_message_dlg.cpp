/*
 * Shows text pages with a set of bitmap buttons and turns the button pressed into a result. Build
 * creates the fixed buttons and the scroller hidden; OnInitDialog then calls Refresh, which places
 * the buttons for the box type and shows the current page, painted when it fits and in the
 * scroller when it does not. Clicks go through Press, which either turns the page or ends the
 * dialog. m_ended tells done whether a result was chosen or the default applies. The free
 * functions at the end run the dialog modally and connect it to the platform's message boxes.
 */
#include "windowing/just_message_dlg.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include "foundation/file_message.h"
#include "foundation/logstream.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/text_measure.h"
#include "foundation/ui/window_utils.h"
#include "graphics/color_edit.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/text_dc.h"
#include "platform/message_box.h"

namespace {

constexpr int kTemplate = 603;

// Texts keep their CR LF line ends; the widgets want plain line feeds.
QString Displayed(const std::string& text) {
    QString shown = KZUI::ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}
// kIds, kNames and the enum below share one order, which is also that of m_buttons and m_faces; an
// entry moved in one must move in all.
constexpr int kIds[7] = {kJmdOK, kJmdYes, kJmdNo, kJmdBack, kJmdNext, kJmdDone, kJmdClose};
constexpr const char* kNames[7] = {"JM_OK",   "JM_YES",  "JM_NO",  "JM_BACK",
                                   "JM_NEXT", "JM_PLAY", "JM_EXIT"};
enum { kOk, kYes, kNo, kBack, kNext, kDone, kClose };

const char* BackgroundOf(int size) {
    return size == 0   ? "intrface\\JmdSmall.jpg"
           : size == 1 ? "intrface\\JmdMedium.jpg"
                       : "intrface\\JmdGorsley.jpg";
}

// Out-of-range sizes on either side become 2, so -1 and 7 both give the large record.
int Clamped(int size) {
    return size >= 0 && size <= 2 ? size : 2;
}

// Word-broken and centred vertically, with the record's alignment. A
// message shows every "&" it holds (an address's, say): no mnemonics.
int QtFormat(unsigned format) {
    return (DrawTextFlagsToQt(format | DT_WORDBREAK | DT_NOPREFIX) & ~Qt::AlignVertical_Mask) |
           Qt::AlignVCenter;
}

} // namespace

const SJmdSize& JmdSize(int size) {
    static const SJmdSize sizes[3] = {
        {"JmdSmall.jpg", CRect(14, 14, 368, 74), DT_CENTER, 3, CPoint(83, 86), CPoint(224, 86),
         CPoint(291, 86), CSize(382, 115)},
        {"JmdMedium.jpg", CRect(14, 14, 368, 189), DT_CENTER, 2, CPoint(83, 203), CPoint(224, 203),
         CPoint(282, 203), CSize(382, 230)},
        {"JmdGorsley.jpg", CRect(106, 25, 422, 204), DT_LEFT, 1, CPoint(83, 217), CPoint(224, 217),
         CPoint(430, 217), CSize(440, 250)},
    };
    return sizes[Clamped(size)];
}

CJustMessageDlg::CJustMessageDlg(const std::string& text, int size, int type, QWidget* owner,
                                 int defaultResult)
    : CJustMessageDlg(std::vector<std::string>{text}, size, type, owner, defaultResult) {}

// An OK box (type 0) answers 1 whatever default the caller passes, so closing it with Escape
// equals pressing OK.
CJustMessageDlg::CJustMessageDlg(std::vector<std::string> pages, int size, int type, QWidget* owner,
                                 int defaultResult)
    : CBmpBackgroundDlg(BackgroundOf(Clamped(size)), kTemplate, owner, false, CPoint(), CPoint(),
                        "CantFindJmdImage"),
      m_size(size), m_type(type), m_defaultResult(type != 0 ? defaultResult : 1),
      m_pages(std::move(pages)) {
    // At least one page must exist, because Refresh and PaintOver index m_pages without checking
    // for an empty list.
    if (m_pages.empty()) m_pages.emplace_back();
    Build();
}

CJustMessageDlg::CJustMessageDlg(const std::string& text, std::vector<std::string> captions,
                                 int size, QWidget* owner, int defaultResult)
    : CJustMessageDlg(std::vector<std::string>{text}, size, kJmdTextButtons, owner, defaultResult) {
    // The delegated constructor has already run Build, but text buttons are only made in
    // LayOutButtons, so setting the captions here is early enough.
    m_captions = std::move(captions);
}

CJustMessageDlg::~CJustMessageDlg() = default;

void CJustMessageDlg::Build() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    KZUI::SetControlId(this, kTemplate);
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kNames[i]), this);
        KZUI::SetControlId(b, kIds[i]);
        // Otherwise QDialog could take one of these as its default button and press it on Enter.
        b->setAutoDefault(false);
        b->resize(kJmdButtonWidth, kJmdButtonHeight);
        b->hide();
        const int id = kIds[i];
        connect(b, &QPushButton::clicked, this, [this, id] { Press(id); });
        m_buttons[i] = b;
    }
    m_scroller = new QPlainTextEdit(this);
    m_scroller->setReadOnly(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    KZUI::SetControlId(m_scroller, kJmdScroller);
    m_scroller->hide();
}

const QFont& CJustMessageDlg::TextFontOf(int size) {
    const int id = JmdSize(size).font;
    // The font table comes first; if it has no usable font, an Arial of the matching size stands
    // in. Index 0 of the fallbacks only pads the array so that font ids 1 to 3 index it directly.
    if (CFont* font = GetFontById(id); font && font->HasFont()) return font->Font();
    static const QFont fallback[4] = {QFont(), MakeQtFont(-15, 400, false, "Arial"),
                                      MakeQtFont(-18, 400, false, "Arial"),
                                      MakeQtFont(-24, 400, false, "Arial")};
    return fallback[id >= 1 && id <= 3 ? id : 1];
}

bool CJustMessageDlg::OnInitDialog() {
    CBmpBackgroundDlg::OnInitDialog();
    // Cleared for each run, since a button pressed in an earlier run leaves it set and done would
    // then let any result through.
    m_ended = false;
    const SJmdSize& s = JmdSize(m_size);
    m_scroller->setGeometry(ToQRect(s.text));
    m_scroller->setFont(TextFontOf(m_size));
    // Text in interface colour 0 over the background picture.
    QPalette palette = m_scroller->palette();
    palette.setColor(QPalette::Text, ColourOf(GetUIColourByIndex(0)));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_scroller->setPalette(palette);
    m_scroller->viewport()->setAutoFillBackground(false);
    Refresh();
    return true;
}

QPushButton* CJustMessageDlg::Button(int id) const {
    for (int i = 0; i < 7; ++i)
        if (kIds[i] == id) return m_buttons[i];
    if (id >= kJmdTextButton0 && id < kJmdTextButton0 + 4)
        return m_textButtons[id - kJmdTextButton0];
    return nullptr;
}

bool CJustMessageDlg::IsScrolling() const {
    // isHidden rather than isVisible: a child of a dialog not yet on screen is never visible, even
    // after show() was called on it.
    return m_scroller && !m_scroller->isHidden();
}

void CJustMessageDlg::Refresh() {
    LayOutButtons();
    // Keeps m_page a valid index for the line below and for later calls of PaintOver.
    if (m_page < 0) m_page = 0;
    if (m_page >= static_cast<int>(m_pages.size())) m_page = static_cast<int>(m_pages.size()) - 1;
    ShowPage(m_pages[m_page]);
    AfterPageShown();
    update();
}

void CJustMessageDlg::ShowPage(const std::string& text) {
    const SJmdSize& s = JmdSize(m_size);
    // Measures with the same rectangle and font that PaintOver draws with, so the choice between
    // painting and scrolling matches what appears.
    if (KZUI::TextFits(text, s.text, TextFontOf(m_size))) {
        m_scroller->hide();
    } else {
        m_scroller->setPlainText(Displayed(text));
        m_scroller->show();
    }
}

void CJustMessageDlg::PaintOver(CDrawDC* dc) {
    // The scroller's base is transparent, so painting the text here as well would show it twice.
    if (!dc || IsScrolling()) return;
    const SJmdSize& s = JmdSize(m_size);
    QPainter* p = dc->Painter();
    p->save();
    p->setFont(TextFontOf(m_size));
    p->setPen(ColourOf(GetUIColourByIndex(0)));
    p->drawText(ToQRect(s.text), QtFormat(s.format), Displayed(m_pages[m_page]));
    p->restore();
}

void CJustMessageDlg::PlaceLeft(QPushButton* b, CPoint at) {
    b->move(at.x, at.y);
    b->show();
}

void CJustMessageDlg::PlaceRight(QPushButton* b, CPoint at) {
    b->move(at.x - b->width(), at.y);
    b->show();
}

void CJustMessageDlg::LayOutButtons() {
    const SJmdSize& s = JmdSize(m_size);
    std::vector<int> used;
    if (m_type == kJmdOkBox)
        used = {kOk};
    else if (m_type == kJmdYesNoBox)
        used = {kYes, kNo};
    else if (m_type == kJmdPagedBox)
        used = {kBack, kNext, kDone, kClose};
    // Faces are loaded once, and only for the buttons this box type uses. Where AutoLoad fails,
    // the button keeps its text caption at the standard size.
    if (!m_subclassed) {
        m_subclassed = true;
        for (int i : used) {
            if (m_faces[i].AutoLoad(kIds[i], this)) continue;
            m_buttons[i]->resize(kJmdButtonWidth, kJmdButtonHeight);
        }
    }
    // Everything is hidden first because the set changes from page to page: Next gives way to Done
    // on the last page.
    for (QPushButton* b : m_buttons) b->hide();
    switch (m_type) {
    case kJmdOkBox:
        PlaceRight(m_buttons[kOk], s.row);
        break;
    case kJmdYesNoBox:
        PlaceLeft(m_buttons[kYes], s.yes);
        PlaceLeft(m_buttons[kNo], s.no);
        break;
    case kJmdPagedBox: {
        const bool last = m_page + 1 >= static_cast<int>(m_pages.size());
        QPushButton* forward = m_buttons[last ? kDone : kNext];
        // The row is built from the right edge leftwards. For size 0 with buttons 67 wide, the
        // right edge 291 puts Next or Done at x 224, Back at 157 and Close at 90.
        PlaceRight(forward, s.row);
        QPushButton* back = m_buttons[kBack];
        PlaceRight(back, CPoint(forward->x(), s.row.y));
        // Back is hidden only after it was placed, as Close takes its position from it and so
        // stays put when Back appears.
        if (m_page == 0) back->hide();
        PlaceRight(m_buttons[kClose], CPoint(back->x(), s.row.y));
        break;
    }
    default:
        break;
    }
    if (m_type & kJmdTextButtons) {
        for (int i = 0; i < 4 && i < static_cast<int>(m_captions.size()); ++i) {
            // A text button is created once and kept by later layouts. An empty caption leaves its
            // slot without a button, and the others do not move up.
            if (m_captions[i].empty() || m_textButtons[i]) continue;
            auto* b = new QPushButton(QStringLiteral("JM_BLANK"), this);
            KZUI::SetControlId(b, kJmdTextButton0 + i);
            // The faces all read "JM_BLANK": a script names them by their id.
            b->setObjectName(QString::number(kJmdTextButton0 + i));
            b->setAutoDefault(false);
            b->resize(kJmdButtonWidth, kJmdButtonHeight);
            m_textFaces[i] = std::make_unique<CBmpTextButton>();
            if (m_textFaces[i]->AutoLoad(kJmdTextButton0 + i, this))
                m_textFaces[i]->DrawLabel(m_captions[i]);
            else
                b->setText(KZUI::ToQString(m_captions[i]));
            connect(b, &QPushButton::clicked, this, [this, i] { Press(kJmdTextButton0 + i); });
            // Here row.x is the left edge of the fourth button: in size 0 the buttons start at 90,
            // 157, 224 and 291.
            b->move(s.row.x + (i - 3) * kJmdButtonWidth, s.row.y);
            b->show();
            m_textButtons[i] = b;
        }
    }
}

void CJustMessageDlg::SetCaptions(const std::vector<std::string>& captions) {
    m_captions = captions;
    if (m_captions.size() > 4) m_captions.resize(4);
    // Before the dialog is visible the captions are only stored; OnInitDialog lays the buttons out
    // through Refresh.
    if (isVisible()) LayOutButtons();
}

void CJustMessageDlg::Press(int id) {
    switch (id) {
    case kJmdOK:
    case kJmdDone:
        // m_ended stays false here, so done replaces the accepted code with the default result.
        accept();
        return;
    case kJmdYes:
        m_ended = true;
        done(IDYES);
        return;
    case kJmdNo:
        m_ended = true;
        done(IDNO);
        return;
    case kJmdClose:
        m_ended = true;
        done(8);
        return;
    case kJmdBack:
    case kJmdNext:
        // No range check is needed for the buttons themselves: Back is hidden on the first page
        // and Done replaces Next on the last. Refresh clamps the page in any case.
        m_page += id == kJmdNext ? 1 : -1;
        Refresh();
        return;
    default:
        // A text button answers its index, 0 to 3, unless a derived class refuses through
        // MayEndWith; the dialog then stays open.
        if (id >= kJmdTextButton0 && id < kJmdTextButton0 + 4 && MayEndWith(id - kJmdTextButton0)) {
            m_ended = true;
            done(id - kJmdTextButton0);
        }
    }
}

// In a paged box from ShowListMessage, Close answers 8, while Done and Escape both answer 7, the
// default given there.
void CJustMessageDlg::done(int result) {
    // Closing with Escape or the close box, and OK and Done, answer the
    // default result.
    if (!m_ended) result = m_defaultResult;
    CBmpBackgroundDlg::done(result);
}

void CJustMessageDlg::OnDestroy() {
    CBmpBackgroundDlg::OnDestroy();
}

namespace {

// The message dialog as the platform's box for OK and Yes/No; the system
// box for the other kinds.
int PlatformBox(const std::string& text, const std::string& title, unsigned flags,
                unsigned helpId, void* owner) {
    // Drops the icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24 and leaves 4,
    // which equals kJmdYesNoBox.
    const unsigned type = flags & MB_TYPEMASK;
    if (type != MB_OK && type != MB_YESNO)
        return qvplatform::SystemMessageBox(text, title, flags, owner, helpId);
    // The title and help id are used only by the system box. Text too long for the small size gets
    // the medium one.
    return ShowListMessage({text}, CJustMessageDlg::FitsSmall(text) ? 0 : 1,
                           static_cast<int>(type), "CJMD::AMB()", static_cast<QWidget*>(owner));
}

} // namespace

bool CJustMessageDlg::FitsSmall(const std::string& text) {
    return KZUI::TextFits(text, JmdSize(0).text, TextFontOf(0));
}

int ShowListMessage(const std::vector<std::string>& pages, int size, int type, const char* tag,
                    QWidget* owner, const CPoint* position) {
    // IDNO as default makes Escape count as No in a Yes/No box.
    CJustMessageDlg dialog(pages, size, type, owner, IDNO);
    if (position) dialog.SetPosition(*position);
    return ExecTraced(dialog, tag ? tag : "CJMD::PLM()");
}

bool ShowAppMessageBox(const std::string& text, int type, int& result, const char* tag) {
    // On false, result is left untouched, so the caller must test the return value before reading
    // it.
    if (type != kJmdOkBox && type != kJmdYesNoBox) return false;
    // Without a display no dialog may open, so the answer comes from the platform layer.
    if (qvplatform::IsHeadless()) {
        result = qvplatform::MessageBox(text, "", static_cast<unsigned>(type));
        return true;
    }
    result = ShowListMessage({text}, CJustMessageDlg::FitsSmall(text) ? 0 : 1, type,
                             tag ? tag : "CJMD::AMB()");
    return true;
}

int ShowFileMessage(const SFileMessage& message) {
    return ShowListMessage(message.paragraphs, message.size, message.buttons, "CJMD::FLM");
}

void InstallAppMessageBox() {
    qvplatform::SetAppBoxFunction(&PlatformBox);
}
