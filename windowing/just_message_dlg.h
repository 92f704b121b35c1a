#pragma once
// The application's message dialog, drawn on one of three background
// sizes, in place of the system box: an OK box, a Yes/No box, a paged box
// (Back, Next or Done, Close) or up to four captioned text buttons.
#include <QPushButton>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap_buttons.h"
#include "windowing/bmp_background_dlg.h"

class QPlainTextEdit;
class QFont;

// Control ids of the message dialog.
enum : int {
    kJmdTextButton0 = 620,
    kJmdOK = 631,
    kJmdYes = 632,
    kJmdNo = 633,
    kJmdBack = 634,
    kJmdNext = 635,
    kJmdDone = 636,
    kJmdClose = 637,
    kJmdScroller = 638,
};

// Box types.
enum : int { kJmdOkBox = 0, kJmdYesNoBox = 4, kJmdPagedBox = 16, kJmdTextButtons = 0xF00 };

// One background size: picture, text rectangle, alignment, font id and the
// three button points (Yes left edge, No left edge, row right edge).
struct SJmdSize {
    const char* picture;
    CRect text;
    unsigned format;
    int font;
    CPoint yes;
    CPoint no;
    CPoint row;
    CSize fallback;
};
// Index 0 small, 1 medium, 2 large; any other index the large record.
const SJmdSize& JmdSize(int size);
// The width of every button of the dialog.
inline constexpr int kJmdButtonWidth = 67;
inline constexpr int kJmdButtonHeight = 26;

class CJustMessageDlg : public CBmpBackgroundDlg {
public:
    CJustMessageDlg(const std::string& text, int size, int type, QWidget* owner, int defaultResult);
    CJustMessageDlg(std::vector<std::string> pages, int size, int type, QWidget* owner,
                    int defaultResult);
    CJustMessageDlg(const std::string& text, std::vector<std::string> captions, int size,
                    QWidget* owner, int defaultResult);
    ~CJustMessageDlg() override;

    bool OnInitDialog() override;
    void PaintOver(CDrawDC* dc) override;
    CSize FallbackSize() const override { return JmdSize(m_size).fallback; }
    virtual void LayOutButtons();
    virtual void AfterPageShown() {}
    virtual bool MayEndWith(int) { return true; }

    void SetCaptions(const std::vector<std::string>& captions);
    void Refresh();

    int SizeIndex() const { return m_size; }
    int Type() const { return m_type; }
    int Page() const { return m_page; }
    const std::vector<std::string>& Pages() const { return m_pages; }
    // The text buttons' captions, in their order.
    const std::vector<std::string>& Captions() const { return m_captions; }
    // The scrolling edit shows the page (it did not fit the text area).
    bool IsScrolling() const;
    QPlainTextEdit* Scroller() const { return m_scroller; }
    QPushButton* Button(int id) const;
    // The text fits the small size's text area in its font.
    static bool FitsSmall(const std::string& text);
    static const QFont& TextFontOf(int size);

protected:
    std::vector<std::string>& PagesRef() { return m_pages; }
    // Ends with this result, as the dialog's own buttons do.
    void EndWith(int result) {
        m_ended = true;
        done(result);
    }
    void done(int result) override;
    void OnDestroy() override;

private:
    void Build();
    void ShowPage(const std::string& text);
    void Press(int id);
    void PlaceLeft(QPushButton* b, CPoint at);
    void PlaceRight(QPushButton* b, CPoint at);

    int m_size;
    int m_type;
    int m_defaultResult;
    bool m_ended = false;
    std::vector<std::string> m_pages;
    int m_page = 0;
    // OK, Yes, No, Back, Next, Done, Close (ids 631..637).
    std::array<QPushButton*, 7> m_buttons{};
    std::array<CBitmapButton, 7> m_faces;
    bool m_subclassed = false;
    std::vector<std::string> m_captions;
    std::array<QPushButton*, 4> m_textButtons{};
    std::array<std::unique_ptr<CBmpTextButton>, 4> m_textFaces;
    QPlainTextEdit* m_scroller = nullptr;
};

// Shows the pages modally (default result 7, at `position` when given) and
// answers the result; the tag names the caller in the modal trace.
int ShowListMessage(const std::vector<std::string>& pages, int size, int type,
                    const char* tag = nullptr, QWidget* owner = nullptr,
                    const CPoint* position = nullptr);
// The application's box for OK (0) and Yes/No (4); false at once for any
// other type. Scripted or headless runs answer from the box script.
bool ShowAppMessageBox(const std::string& text, int type, int& result, const char* tag = nullptr);
// Makes the platform's OK and Yes/No boxes of real runs use the message
// dialog.
void InstallAppMessageBox();
// The file-message command's dialog (SetFileMessageDialog): the file's
// paragraphs as pages, with the command's size and buttons.
struct SFileMessage;
int ShowFileMessage(const SFileMessage& message);
