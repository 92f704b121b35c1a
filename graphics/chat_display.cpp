/*
 * Shows chat lines in a read-only pane and takes typed lines from an edit. An append snapshots
 * selection and scroll position in SRCS, moves the caret to the end, streams name, text and line
 * end as separately formatted pieces, and then either follows the new end or restores the
 * snapshot. The pieces go in at the current cursor, so the caret has to be moved before they are
 * streamed. Line numbers come from the laid-out document, and the measure kept in m_lines is
 * dropped when the font or the pane size changes.
 */
#include "graphics/chat_display.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/string_utils.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "foundation/word_map.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "interfaces/screen_facets.h"
#include "platform/shell_open.h"

using KZUI::FromQString;
using KZUI::ToQString;

namespace afxx {

STextIn::STextIn(const std::string& text) : m_text(text.data()), m_length(text.size()) {}

STextIn::STextIn(const char* text, std::size_t length)
    : m_text(text), m_length(text && length == 0 ? std::strlen(text) : (text ? length : 0)) {}

// Hands out the next unread part: 5000 bytes read through a 4096-byte buffer come as 4096, 904 and
// then 0. The end shows only in the zero count, since the return value is 0 then too.
int STextIn::Read(char* buffer, long size, long* count) {
    const std::size_t left = m_length - m_consumed;
    const std::size_t n = size > 0 ? std::min(left, static_cast<std::size_t>(size)) : 0;
    if (n) std::memcpy(buffer, m_text + m_consumed, n);
    m_consumed += n;
    if (count) *count = static_cast<long>(n);
    return 0;
}

} // namespace afxx

// With a line height of 16, a client of 100 pixels holds 6 lines with 4 left over, and 4/16 is too
// little for a partial line, so the result is 6. At 107 pixels 11 are left, 11/16 is about 0.69,
// and the result is 7.
int MeasureViewLines(const QWidget* window, SViewLines& lines) {
    if (!window) return 0;
    const QFontMetrics metrics(window->font());
    // The extent height of a sample with a descender, a capital and an
    // accent: the font's full height.
    int height = metrics.height();
    if (height <= 0) height = window->font().pixelSize() + 3;
    if (height <= 0) return 0;
    const int client = window->height();
    lines.lineHeight = height;
    lines.whole = client / height;
    lines.remainder = client % height;
    lines.partial = static_cast<double>(lines.remainder) / height > 0.6;
    return lines.whole + (lines.partial ? 1 : 0);
}

namespace {
bool g_trace = false;
bool g_policyRead = false;
int g_policy = 1;

void Trace(const std::string& text) {
    if (g_trace) LogLine(4, text);
}

// Links in chat text: a scheme, "://" and what follows up to a blank.
const QRegularExpression& LinkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s<>"]+)"));
    return pattern;
}

// The top of every display line, in document pixels.
std::vector<double> LineTops(const QTextEdit& edit) {
    std::vector<double> tops;
    QTextDocument* doc = edit.document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF rect = layout->blockBoundingRect(b);
        const QTextLayout* lines = b.layout();
        const int n = lines ? lines->lineCount() : 0;
        // A block without laid-out lines still counts as one line, so each block has at least one
        // entry.
        if (n == 0) tops.push_back(rect.top());
        for (int i = 0; i < n; ++i) tops.push_back(rect.top() + lines->lineAt(i).y());
    }
    return tops;
}
} // namespace

void SetChatDisplayTrace(bool on) {
    g_trace = on;
}
bool ChatDisplayTrace() {
    return g_trace;
}
void LoadChatDisplayTraceFlag() {
    g_trace = ReadRegistryFlag("Debug", "_LogChatDisplay", kFlagOff);
}

// --- SRCS ------------------------------------------------------------------

SRCS::SRCS(CChatDisplay& display, int visibleLines, int height, int eolPolicy)
    : policy(eolPolicy), lineHeight(height), firstVisible(0), selStart(0), selEnd(0) {
    Measure(display, visibleLines);
    firstVisible = display.FirstVisibleLine();
    display.GetSel(selStart, selEnd);
}

// A pane whose text fits has no scroll limit and gets distance 0, so it counts as near its end.
void SRCS::Measure(CChatDisplay& display, int visibleLines) {
    linesBelow = display.LineCount() - (display.FirstVisibleLine() + visibleLines);
    distanceFromEnd = display.HasScrollLimit() ? display.ScrollLimit() - display.ScrollPos() : 0;
}

// Moves the caret to the end and learns from the move whether it was there before: the new start
// must equal the selStart of the snapshot. A selection that begins earlier gives false even when
// it reaches the end.
std::string SRCS::SelEnd(CChatDisplay& display) {
    const int length = display.TextLength();
    display.SetSel(length, length);
    int start = 0, end = 0;
    display.GetSel(start, end);
    atEnd = start == selStart;
    std::ostringstream out;
    out << "SRCS::SelEnd(): len " << std::setw(3) << length << ", old " << std::setw(3)
        << selStart << ", new " << std::setw(3) << start << ": " << (atEnd ? "at end!" : "amidst");
    return out.str();
}

bool SRCS::ShouldFollow(CChatDisplay& display, int visibleLines, int& lines, int& position) {
    // Both facts date from before the append: the caret stood at the end, and the scroll position
    // was at most Slack() pixels off. With policy 1 and a line height of 16, a distance of 16
    // follows and 17 does not.
    if (!atEnd || !IsNearEnd()) return false;
    const int first = display.FirstVisibleLine();
    const int below = display.LineCount() - (first + visibleLines);
    lines = std::max(-first, below - policy);
    // The pane stops Slack() short of its limit, and IsNearEnd() allows the same distance, so the
    // next append still finds the reader at the end. With a limit of 400 and a slack of 16 the
    // position is 384; -1 means that there is nothing to scroll.
    position = display.HasScrollLimit() ? std::max(0, display.ScrollLimit() - Slack()) : -1;
    return true;
}

// The selection goes back first because setting a cursor can scroll the pane; the line move then
// starts from wherever that left it.
void SRCS::Restore(CChatDisplay& display) {
    display.SetSel(selStart, selEnd);
    display.LineScroll(firstVisible - display.FirstVisibleLine());
}

// --- CChatDisplay ----------------------------------------------------------

CChatDisplay::CChatDisplay() = default;
CChatDisplay::~CChatDisplay() = default;

// Whichever call comes first reads the setting, and the value then holds until ForgetEolPolicy().
int CChatDisplay::EolPolicy() {
    if (!g_policyRead) {
        g_policy = SRegistry(nullptr, "Debug").Query("ChatEolPolicy", 1);
        g_policyRead = true;
    }
    return g_policy;
}

void CChatDisplay::ForgetEolPolicy() {
    g_policyRead = false;
}

bool CChatDisplay::Create(QWidget* parent, int id) {
    EolPolicy();
    setParent(parent);
    KZUI::SetControlId(this, id);
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    setGeometry(0, 0, 0, 0);
    show();
    return true;
}

void CChatDisplay::Init(int pointSize, bool bold, std::uint32_t background) {
    QPalette p = palette();
    // Colours carry red in the lowest byte: 0x00336699 is red 0x99, green 0x66 and blue 0x33.
    p.setColor(QPalette::Base, QColor(background & 0xFF, (background >> 8) & 0xFF,
                                      (background >> 16) & 0xFF));
    setPalette(p);
    EnableLinkDetection(this, true);
    std::string face = InterfaceFontName();
    if (face.size() > 31) face.resize(31);
    QFont font(MappedFontFamily(face));
    font.setPointSize(std::max(1, std::abs(pointSize)));
    font.setBold(bold);
    setFont(font);
    document()->setDefaultFont(font);
    const COLORREF white = GetColourByIndex(137);
    m_format = QTextCharFormat();
    m_format.setFont(font);
    m_format.setForeground(QColor(white & 0xFF, (white >> 8) & 0xFF, (white >> 16) & 0xFF));
    setCurrentCharFormat(m_format);
    // The font has changed, so the old measure is dropped, and VisibleLines() must take a new one
    // before the line height is read.
    m_lines.reset();
    VisibleLines();
    const SViewLines* lines = m_lines.get();
    SRCS snapshot(*this, VisibleLines(), lines ? lines->lineHeight : 0, EolPolicy());
    const std::string text = snapshot.SelEnd(*this);
    Trace(text);
}

int CChatDisplay::VisibleLines() {
    if (m_lines) return m_lines->whole + (m_lines->partial ? 1 : 0);
    m_lines = std::make_unique<SViewLines>();
    return MeasureViewLines(viewport(), *m_lines);
}

void CChatDisplay::resizeEvent(QResizeEvent* event) {
    // A reader following the end keeps the newest line in view when the
    // pane gets shorter or narrower (a bar opening beside it).
    const int slack = EolPolicy() * (m_lines ? m_lines->lineHeight : 0);
    // Has to be asked before the base class handles the resize, which wraps the text anew and
    // changes the scroll range.
    const bool following = !HasScrollLimit() || ScrollLimit() - ScrollPos() <= slack;
    QTextEdit::resizeEvent(event);
    m_lines.reset();
    if (!following) return;
    VisibleLines();
    if (HasScrollLimit())
        verticalScrollBar()->setValue(
            std::max(0, ScrollLimit() - EolPolicy() * m_lines->lineHeight));
}

int CChatDisplay::LineCount() const {
    return static_cast<int>(LineTops(*this).size());
}

int CChatDisplay::FirstVisibleLine() const {
    const std::vector<double> tops = LineTops(*this);
    const double v = verticalScrollBar()->value() + 0.5;
    int first = 0;
    for (int i = 0; i < static_cast<int>(tops.size()); ++i)
        if (tops[i] <= v) first = i;
    return first;
}

bool CChatDisplay::HasScrollLimit() const {
    return verticalScrollBar()->maximum() > 0;
}

int CChatDisplay::ScrollLimit() const {
    return verticalScrollBar()->maximum();
}

int CChatDisplay::ScrollPos() const {
    return verticalScrollBar()->value();
}

void CChatDisplay::LineScroll(int lines) {
    if (lines == 0) return;
    const std::vector<double> tops = LineTops(*this);
    if (tops.empty()) return;
    const int target =
        std::clamp(FirstVisibleLine() + lines, 0, static_cast<int>(tops.size()) - 1);
    verticalScrollBar()->setValue(static_cast<int>(tops[target] + 0.5));
}

// characterCount() includes the closing paragraph separator, so an empty document gives 0 here.
int CChatDisplay::TextLength() const {
    return document()->characterCount() - 1;
}

void CChatDisplay::GetSel(int& start, int& end) const {
    const QTextCursor c = textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
}

// Out-of-range ends are clamped to the text. The caret lands on `end`, so a selection that was
// dragged backwards and saved by GetSel comes back with its caret at the far end.
void CChatDisplay::SetSel(int start, int end) {
    QTextCursor c = textCursor();
    const int length = TextLength();
    c.setPosition(std::clamp(start, 0, length));
    c.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void CChatDisplay::TraceState() {
    if (!g_trace) return;
    const QScrollBar* bar = verticalScrollBar();
    std::ostringstream out;
    out << "CREC: lines " << std::setw(2) << LineCount() << ", first " << std::setw(2)
        << FirstVisibleLine() << "; page " << std::setw(3) << bar->pageStep() << ", pos "
        << std::setw(3) << bar->value() << " [" << bar->minimum() << ", " << std::setw(3)
        << bar->maximum() + bar->pageStep() << "]";
    if (HasScrollLimit())
        out << "; limit " << ScrollLimit();
    else
        out << "; no scrollbar";
    out << ".";
    LogLine(4, out.str());
}

bool CChatDisplay::ScrollToEnd_(int lines) {
    if (!HasScrollLimit() || lines == 0) return false;
    if (g_trace) Trace("CCD::ScrollToEnd_(" + std::to_string(lines) + "):");
    TraceState();
    LineScroll(lines);
    if (g_trace) Trace("  LineScroll(" + std::to_string(lines) + ")");
    TraceState();
    return true;
}

// `lines` is only written to the trace; `position` alone decides where the pane ends up, as it
// overrides the step up by one line.
bool CChatDisplay::ScrollToPos_(int lines, int position) {
    if (!HasScrollLimit() || position == -1) return false;
    if (g_trace)
        Trace("CCD::ScrollToPos_(" + std::to_string(lines) + ", " + std::to_string(position) +
              "):");
    TraceState();
    LineScroll(-1);
    Trace("  LineScroll(-1)");
    verticalScrollBar()->setValue(position);
    if (g_trace) Trace("  SetScrollPos(" + std::to_string(position) + ")");
    TraceState();
    return true;
}

void CChatDisplay::InsertPlain(const std::string& bytes, const QTextCharFormat& format) {
    // Line ends of any kind become paragraph breaks; nothing is read as
    // markup.
    QString text = ToQString(bytes);
    // The pair is folded first; were the single returns replaced before it, each pair would become
    // two paragraph breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // This is a copy, set back at the end so the next piece continues behind this one. insertText
    // replaces a selection, so the caller must have collapsed it, as SelEnd does.
    QTextCursor cursor = textCursor();
    qsizetype at = 0;
    auto it = LinkPattern().globalMatch(text);
    // Each pass inserts the plain text before the link and then the link itself; `at` marks how
    // far the text has been inserted.
    while (m_detectLinks && it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at) cursor.insertText(text.mid(at, m.capturedStart() - at), format);
        QTextCharFormat link = format;
        link.setAnchor(true);
        link.setAnchorHref(m.captured());
        link.setFontUnderline(true);
        cursor.insertText(m.captured(), link);
        at = m.capturedEnd();
    }
    if (at < text.size()) cursor.insertText(text.mid(at), format);
    setTextCursor(cursor);
}

void CChatDisplay::StreamPiece(afxx::RStreamIn& source, std::uint32_t colour, bool italic,
                               const char* suffix) {
    auto* text = dynamic_cast<afxx::STextIn*>(&source);
    // An empty source leaves before the suffix is written, so a line without a name does not start
    // with ": ".
    if (text && text->IsEmpty()) return;
    QTextCharFormat format = m_format;
    format.setForeground(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    format.setFontItalic(italic);
    // The bytes are gathered before they are converted, so a character of several bytes is not
    // split at the edge of a buffer.
    std::string bytes;
    char buffer[4096];
    for (;;) {
        long count = 0;
        if (source.Read(buffer, sizeof buffer, &count) != 0 || count <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    if (bytes.empty()) return;
    InsertPlain(bytes, format);
    if (suffix) InsertPlain(suffix, format);
}

void CChatDisplay::AppendLine(const std::string& name, const std::string& text,
                              std::uint32_t colour) {
    TraceState();
    const int visible = VisibleLines();
    SRCS snapshot(*this, visible, m_lines ? m_lines->lineHeight : 0, EolPolicy());
    std::string traced = snapshot.SelEnd(*this);
    Trace(traced);
    afxx::STextIn nameIn(name);
    afxx::STextIn textIn(text);
    afxx::STextIn endIn("\r\n", 2);
    // "Guest" and "hi" give "Guest: hi"; with an empty text the name stands without a colon.
    StreamPiece(nameIn, colour, true, text.empty() ? nullptr : ": ");
    StreamPiece(textIn, colour, false);
    StreamPiece(endIn, colour, false);
    viewport()->repaint();
    TraceState();
    int lines = 0, position = -1;
    if (snapshot.ShouldFollow(*this, visible, lines, position)) {
        // SelEnd sets atEnd anew against the old selStart, which the added text has left behind,
        // so ShouldFollow must be asked before this call.
        traced = snapshot.SelEnd(*this);
        Trace(traced);
        ScrollToPos_(lines, position);
    } else {
        snapshot.Restore(*this);
    }
}

int EnableLinkDetection(CChatDisplay* display, bool on) {
    if (display) display->SetLinkDetection(on);
    return 0;
}

bool CChatDisplay::OnLinkClick(const std::string& link) {
    qvplatform::OpenWebLink(link);
    return true;
}

void CChatDisplay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press on a handled link does not reach QTextEdit, so it starts no selection and leaves
        // the caret where it was.
        const QString href = anchorAt(event->position().toPoint());
        if (!href.isEmpty() && OnLinkClick(FromQString(href))) {
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

// --- CChatEdit -------------------------------------------------------------

CChatEdit::CChatEdit(IChatEdit* owner) : CColorEdit(0, 0), m_owner(owner) {}

void CChatEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SendLine();
        event->accept();
        return;
    }
    CColorEdit::keyPressEvent(event);
}

void CChatEdit::SendLine() {
    const std::string line = FromQString(text());
    // Cleared before the owner is called, so the field empties even if the line is dropped, and
    // anything the owner puts into it stays.
    setText(QString());
    if (line.empty() || !m_owner) return;
    m_owner->OnChatLine(GetChatWordFilter().Apply(line));
}
