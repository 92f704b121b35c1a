#pragma once
// The chat pane and the chat input line. The pane appends lines of a name,
// ": " and a text in colour, as plain text, and keeps a reader who scrolled
// up where they were while following the end for a reader at the end.
#include <QTextCharFormat>
#include <QTextEdit>
#include <cstddef>
#include <memory>
#include <string>

#include "graphics/color_edit.h"

class IChatEdit;

namespace afxx {

// A stream-in source: the control asks for bytes until a read gives none.
class RStreamIn {
public:
    virtual ~RStreamIn() = default;
    // Copies at most `size` bytes; 0 on success.
    virtual int Read(char* buffer, long size, long* count) = 0;
};

// Bytes of a text, not owned.
class STextIn : public RStreamIn {
public:
    explicit STextIn(const std::string& text);
    // The bytes are not copied: a temporary text would be gone when read.
    explicit STextIn(std::string&&) = delete;
    // A length of 0 means up to the terminating zero byte.
    STextIn(const char* text, std::size_t length);
    int Read(char* buffer, long size, long* count) override;
    bool IsEmpty() const { return m_length == 0; }

private:
    const char* m_text;
    std::size_t m_length;
    std::size_t m_consumed = 0;
};

} // namespace afxx

// Whole lines, line height, remainder and partial-line flag of a client area.
struct SViewLines {
    int whole = 0;
    int lineHeight = 0;
    int remainder = 0;
    bool partial = false;
};
// Measures the window's client height in lines of its font; the visible
// count (whole lines, plus one for a partial line shown more than 60 %).
int MeasureViewLines(const QWidget* window, SViewLines& lines);

// The trace of the chat panes (log level 4): on only when the Debug flag
// _LogChatDisplay reads "on".
void SetChatDisplayTrace(bool on);
bool ChatDisplayTrace();
void LoadChatDisplayTraceFlag();

class CChatDisplay;

// What an append saw before it ran: where the reader was.
struct SRCS {
    SRCS(CChatDisplay& display, int visibleLines, int lineHeight, int policy);
    int Slack() const { return policy * lineHeight; }
    bool IsNearEnd() const { return distanceFromEnd <= Slack(); }
    void Measure(CChatDisplay& display, int visibleLines);
    std::string SelEnd(CChatDisplay& display);
    // Whether to follow the end, and the lines and position to go to.
    bool ShouldFollow(CChatDisplay& display, int visibleLines, int& lines, int& position);
    void Restore(CChatDisplay& display);

    int policy;
    int linesBelow = 0;
    int distanceFromEnd = 0;
    int lineHeight;
    int firstVisible;
    int selStart;
    int selEnd;
    bool atEnd = false;
};

class CChatDisplay : public QTextEdit {
public:
    CChatDisplay();
    ~CChatDisplay() override;

    bool Create(QWidget* parent, int id);
    // The magnitude of the point size is used (the lobby passes -13).
    void Init(int pointSize, bool bold, std::uint32_t background);
    void AppendLine(const std::string& name, const std::string& text, std::uint32_t colour);
    bool ScrollToEnd_(int lines);
    bool ScrollToPos_(int lines, int position);
    int VisibleLines();
    void TraceState();

    // Line and scroll queries, in lines and pixels.
    int LineCount() const;
    int FirstVisibleLine() const;
    bool HasScrollLimit() const;
    int ScrollLimit() const;
    int ScrollPos() const;
    void LineScroll(int lines);
    int TextLength() const;
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    const SViewLines* LineMeasure() const { return m_lines.get(); }

    // The end-of-line policy: the Debug value ChatEolPolicy (default 1),
    // read on the first Create of the process.
    static int EolPolicy();
    // Tests: the next Create reads the policy again.
    static void ForgetEolPolicy();

    // A left click on a link: the link goes to the web opener (http and
    // https only). True when it was handled.
    bool OnLinkClick(const std::string& link);
    bool DetectsLinks() const { return m_detectLinks; }
    void SetLinkDetection(bool on) { m_detectLinks = on; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void StreamPiece(afxx::RStreamIn& source, std::uint32_t colour, bool italic,
                     const char* suffix = nullptr);
    void InsertPlain(const std::string& bytes, const QTextCharFormat& format);

    std::unique_ptr<SViewLines> m_lines;
    QTextCharFormat m_format;
    bool m_detectLinks = false;
};

// Asks the display to find links in appended text (on) or not (off); 0.
int EnableLinkDetection(CChatDisplay* display, bool on);

// The chat input: Enter hands the typed line, after the chat word filter,
// to the owner; an empty line is not passed on.
class CChatEdit : public CColorEdit {
public:
    explicit CChatEdit(IChatEdit* owner);
    void SendLine();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    IChatEdit* m_owner;
};
