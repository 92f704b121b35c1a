/*
 * Exercises a hover tip, an off-screen draw buffer and an HTML view that turns some links into
 * commands, each against real Qt objects. The tip test compares size, screen position and a
 * grabbed picture with values worked out from the font's metrics. The buffer test paints through
 * the buffer's own DC, flushes to an image and samples the pixels around the copied edge. The view
 * test clicks rendered links and records where each one went. Qt widgets need an application
 * object, so one must exist before these tests run.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "graphics/dispatch_html_view.h"
#include "graphics/double_buffer.h"
#include "graphics/tool_tip.h"

namespace {

TEST(ToolTipTest, SizePlaceAndPicture) {
    QWidget parent;
    parent.setGeometry(100, 80, 300, 200);
    parent.show();
    QFont font = parent.font();
    font.setPixelSize(13);
    CToolTipWnd tip;
    ASSERT_TRUE(tip.Create(&parent, &font));
    EXPECT_FALSE(tip.Show(CPoint(10, 10))); // no text
    tip.SetText("Hover text");
    ASSERT_TRUE(tip.Show(CPoint(40, 30)));
    EXPECT_FALSE(tip.Show(CPoint(40, 30))); // already shown
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance("Hover text"), h = metrics.height();
    // The text starts at x = 3, y = 1 inside the frame, so the tip is 7 pixels wider and 2 pixels
    // taller than the measured text.
    EXPECT_EQ(tip.size(), QSize(w + 7, h + 2));
    // The tip is offset one pixel right and down from the requested point: (40, 30) in the parent
    // becomes (41, 31), then screen coordinates.
    EXPECT_EQ(tip.pos(), parent.mapToGlobal(QPoint(41, 31)));

    // The picture: the tool-tip background, a black frame, the text at (3, 1).
    QImage expected(w + 7, h + 2, QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.fillRect(expected.rect(), tip.palette().color(QPalette::ToolTipBase));
        p.setPen(Qt::black);
        // With a one-pixel pen, drawRect covers one pixel more than the width and height given, so
        // w + 6 by h + 1 reaches the last column and row of the image.
        p.drawRect(0, 0, w + 6, h + 1);
        p.setFont(font);
        p.setPen(tip.palette().color(QPalette::ToolTipText));
        p.drawText(QRect(3, 1, w + 4, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   "Hover text");
    }
    // Both sides are brought to the same pixel format, since the comparison is of whole images,
    // not of single colours.
    EXPECT_EQ(tip.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);

    // The same text and point change nothing; another point moves it.
    const QPoint before = tip.pos();
    EXPECT_FALSE(tip.Update("Hover text", CPoint(40, 30)));
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.pos(), before);
    EXPECT_TRUE(tip.Update("Hover text", CPoint(60, 30)));
    EXPECT_EQ(tip.pos(), parent.mapToGlobal(QPoint(61, 31)));
    // New text at an unchanged point also counts as a change, and the width is measured again for
    // it.
    EXPECT_TRUE(tip.Update("Other", CPoint(60, 30)));
    EXPECT_EQ(tip.Text(), "Other");
    EXPECT_EQ(tip.width(), metrics.horizontalAdvance("Other") + 7);
    // Empty text hides the tip, and Update answers false although the visible state changed.
    EXPECT_FALSE(tip.Update("", CPoint(60, 30)));
    EXPECT_FALSE(tip.isVisible());
}

TEST(DoubleBufferTest, FlushCopiesTheWholeBitmap) {
    QWidget window;
    CDoubleBuffer buffer;
    QImage screen(50, 40, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    CDrawDC target(&painter);
    EXPECT_EQ(buffer.DC(&target), &target); // no buffer yet
    EXPECT_FALSE(buffer.Flush(&target));
    EXPECT_FALSE(buffer.Create(nullptr, CSize(30, 20)));
    ASSERT_TRUE(buffer.Create(&window, CSize(30, 20)));
    CDrawDC* dc = buffer.DC(&target);
    ASSERT_NE(dc, &target);
    dc->FillSolidRect(CRect(0, 0, 30, 20), 0x0000FF);
    // One green pixel in the last column and row proves that the copy reaches (29, 19). Its red
    // neighbour at (28, 19) and the white pixels at x = 30 and y = 20 prove that it is neither
    // shifted nor too large.
    dc->FillSolidRect(CRect(29, 19, 30, 20), 0x00FF00);
    EXPECT_FALSE(buffer.Flush(nullptr));
    EXPECT_TRUE(buffer.Flush(&target));
    // The painter is closed before the image is read, so all drawing has reached the pixels.
    painter.end();
    EXPECT_EQ(screen.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(screen.pixelColor(29, 19), QColor(0, 255, 0));
    EXPECT_EQ(screen.pixelColor(28, 19), QColor(255, 0, 0));
    EXPECT_EQ(screen.pixelColor(30, 0), QColor(Qt::white));
    EXPECT_EQ(screen.pixelColor(0, 20), QColor(Qt::white));
    // The buffer stays usable after a flush.
    dc->FillSolidRect(CRect(0, 0, 1, 1), 0x000000);
}

// Records both outcomes of a link: the text handed to OnAppLink, and the address that would
// otherwise be loaded.
class RecordingView : public CDispatchHtmlView {
public:
    bool OnAppLink(const std::string& text) override {
        commands.push_back(text);
        return true;
    }
    std::vector<std::string> commands;
    std::vector<std::string> visited;

protected:
    // The base class is deliberately not called, so nothing is loaded, the page stays in place and
    // the later clicks still find their words.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType) override {
        visited.push_back(name.toString().toStdString());
    }
};

// The links probe the edges of the prefix match: "appendix.htm" shares three letters but has no
// colon, "App:Quit" differs in case, and "app:" has nothing after it, which still dispatches as an
// empty command.
TEST(DispatchHtmlViewTest, AppLinksDispatchAndNeverNavigate) {
    RecordingView view;
    view.resize(400, 200);
    view.setHtml("<p><a href=\"app:OnPlay\">Play</a> <a href=\"appendix.htm\">Appendix</a> "
                 "<a href=\"App:Quit\">Quit</a> <a href=\"app:\">Empty</a></p>");
    view.show();
    // Puts a text cursor after the word's first letter and clicks two pixels right of that caret,
    // which lands inside the link. cursorRect answers viewport coordinates, so the click goes to
    // the viewport and not to the view.
    auto click = [&](const QString& word) {
        const int at = static_cast<int>(view.toPlainText().indexOf(word));
        QTextCursor c(view.document());
        c.setPosition(at + 1);
        const QPoint point = view.cursorRect(c).center() + QPoint(2, 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    };
    click("Play");
    click("Appendix");
    click("Quit");
    click("Empty");
    EXPECT_EQ(view.commands, (std::vector<std::string>{"OnPlay", ""}));
    ASSERT_EQ(view.visited.size(), 2u);
    EXPECT_NE(view.visited[0].find("appendix.htm"), std::string::npos);
    // Only "Quit" is looked for, because QUrl turns the scheme to lower case and the full text
    // would not match the link as written.
    EXPECT_NE(view.visited[1].find("Quit"), std::string::npos);
    view.Navigate("app:Help");
    view.Navigate("https://example.com/");
    EXPECT_EQ(view.commands.back(), "Help");
    EXPECT_EQ(view.visited.back(), "https://example.com/");
    EXPECT_EQ(AppLinkPrefix, "app:");
}

} // namespace
