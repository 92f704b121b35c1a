/*
 * Drives the chat pane, the chat entry field and the text source through real widgets, and checks
 * what is shown and where the pane stands. Most tests append lines and compare the scroll position
 * before and after, since a reader at the end is to follow new text while one elsewhere is left
 * alone. What counts as the end comes from a policy in the registry that is read once and then
 * kept for the process. The fixture therefore makes the class forget it around each test, and a
 * test that changes it must write the value before the policy is first read.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "graphics/chat_display.h"
#include "interfaces/screen_facets.h"
#include "platform/settings_store.h"
#include "platform/shell_open.h"
#include "testsupport/test_dirs.h"

namespace {

const std::string kDebugKey = ApplicationKeyPath() + "\\Debug";

// The registry holds unsigned words, so -1 is stored as 0xFFFFFFFF and has to come back as -1.
void SetPolicy(int policy) {
    SRegistry(nullptr, "Debug").WriteDword("ChatEolPolicy", static_cast<std::uint32_t>(policy));
}

class ChatDisplayTest : public ::testing::Test {
protected:
    // A policy kept from an earlier test would otherwise decide how this one scrolls.
    void SetUp() override {
        CChatDisplay::ForgetEolPolicy();
        parent.resize(320, 240);
        parent.show();
    }
    // The values go first and the kept policy after them, so the next read finds no value and
    // falls back to the default.
    void TearDown() override {
        qvplatform::RegDeleteValue(kDebugKey, "ChatEolPolicy");
        qvplatform::RegDeleteValue(kDebugKey, "_LogChatDisplay");
        CChatDisplay::ForgetEolPolicy();
        SetChatDisplayTrace(false);
    }
    // A pane some five lines high.
    void Make(CChatDisplay& d) {
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(d.Create(&parent, 42));
        d.Init(-13, false, 0x000000);
        d.setGeometry(0, 0, 240, 110);
        // Lets the new size reach the layout before a test measures or scrolls.
        QCoreApplication::processEvents();
    }
    static void Fill(CChatDisplay& d, int lines) {
        for (int i = 0; i < lines; ++i) d.AppendLine("Ann", "line " + std::to_string(i), 0x00FF00);
    }
    // VisibleLines is called for the measuring it does, not for its result, before the measure is
    // read.
    static int LineHeight(CChatDisplay& d) {
        d.VisibleLines();
        return d.LineMeasure()->lineHeight;
    }
    QWidget parent;
};

// Covers the three shapes of a line: text alone, a name alone, and both joined by a colon and a
// space. Tags in the text stay plain characters.
TEST_F(ChatDisplayTest, AppendedPiecesAndTheirFormats) {
    CChatDisplay d;
    Make(d);
    d.AppendLine("", "just text", 0x0000FF);
    d.AppendLine("Bob", "", 0x00FF00);
    d.AppendLine("Cy", "<b>hi</b>", 0xFF0000);
    EXPECT_EQ(d.toPlainText().toStdString(), "just text\nBob\nCy: <b>hi</b>\n");
    QTextDocument* doc = d.document();
    // A cursor reports the format of the character before it, hence the 1 added to ask about the
    // character at pos.
    auto formatAt = [&](int pos) {
        QTextCursor c(doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    EXPECT_FALSE(formatAt(0).fontItalic());
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(255, 0, 0)); // 0x0000FF is red
    // "just text" and its line end take 10 characters, "Bob" and its line end 4 more. In the third
    // line the colon is then at cy + 2 and the text starts at cy + 4.
    const int bob = 10, cy = 14;
    EXPECT_TRUE(formatAt(bob).fontItalic());
    EXPECT_TRUE(formatAt(cy).fontItalic());
    EXPECT_TRUE(formatAt(cy + 2).fontItalic()); // ": " has the name's format
    EXPECT_FALSE(formatAt(cy + 4).fontItalic());
    // Colours have red in the lowest byte, so 0xFF0000 is blue.
    EXPECT_EQ(formatAt(cy + 4).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(doc->blockCount(), 4); // the final line end leaves an empty line
}

// A line wider than the pane goes on below at its words, and a word wider
// than the pane (a long address) is broken: nothing stands past the edge.
TEST_F(ChatDisplayTest, ALineWiderThanThePaneIsWrappedNotCut) {
    CChatDisplay d;
    Make(d);
    const std::string words =
        "Objective: Create a group of Archers in your town and move them.  Create a Swordsman "
        "in Quorvel and leave it there.  Create one Clarity mana.";
    // The 80 letters offer no place to break, so this line fits the pane only if the word itself
    // is split.
    const std::string address = "http://example.org/" + std::string(80, 'q');
    d.AppendLine("", words, 0x00FF00);
    d.AppendLine("Ann", address, 0x00FF00);
    QCoreApplication::processEvents();
    const int width = d.viewport()->width();
    ASSERT_GT(width, 0);
    QTextBlock block = d.document()->firstBlock();
    for (int i = 0; i < 2; ++i, block = block.next()) {
        ASSERT_TRUE(block.isValid());
        QTextLayout* layout = block.layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_GT(layout->lineCount(), 1) << i;
        // Every laid-out line is measured, because a block can have several lines and still have
        // one that runs past the edge.
        for (int l = 0; l < layout->lineCount(); ++l)
            EXPECT_LE(layout->lineAt(l).naturalTextWidth(), width) << i << " line " << l;
    }
    // Wrapping belongs to the layout alone and puts no line ends into the text.
    EXPECT_EQ(d.toPlainText().toStdString(), words + "\nAnn: " + address + "\n");
}

// A reader at the end still sees the newest line when the pane gets
// shorter (a bar opening beside it); one who scrolled up stays where he is.
TEST_F(ChatDisplayTest, AShorterPaneKeepsTheNewestLineInViewForAReaderAtTheEnd) {
    CChatDisplay d;
    Make(d);
    Fill(d, 4);
    d.AppendLine("", "the newest line", 0x00FF00);
    QCoreApplication::processEvents();
    auto newestShown = [&] {
        const QRect shown = d.viewport()->rect();
        // The last block is the empty one after the final line end; the newest line is the block
        // before it.
        const QRect line = d.cursorRect(QTextCursor(d.document()->lastBlock().previous()));
        // The line's centre is tested, so a line cut by a pixel or two still counts as shown.
        return shown.contains(line.center());
    };
    ASSERT_TRUE(newestShown());
    // Room for about two lines, where five were showing before.
    d.setGeometry(0, 0, 240, 2 * LineHeight(d) + 6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(newestShown());
    // Scrolled up, then shorter still: no jump to the end.
    d.setGeometry(0, 0, 240, 110);
    QCoreApplication::processEvents();
    // Enough lines to overflow the full height, so that there is something to scroll when the view
    // is put at the top.
    Fill(d, 10);
    d.verticalScrollBar()->setValue(0);
    d.setGeometry(0, 0, 240, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.ScrollPos(), 0);
}

TEST_F(ChatDisplayTest, NothingScrollsBeforeThePaneOverflows) {
    CChatDisplay d;
    Make(d);
    Fill(d, 2);
    EXPECT_FALSE(d.HasScrollLimit());
    EXPECT_EQ(d.ScrollPos(), 0);
    // With no scroll range the call reports that it moved nothing.
    EXPECT_FALSE(d.ScrollToPos_(0, -1));
}

TEST_F(ChatDisplayTest, AReaderAtTheEndFollowsOneLineShort) {
    CChatDisplay d;
    Make(d);
    ASSERT_EQ(CChatDisplay::EolPolicy(), 1);
    const int height = LineHeight(d);
    int overflowing = 0;
    for (int i = 0; i < 20; ++i) {
        d.AppendLine("Ann", "line " + std::to_string(i), 0x00FF00);
        // Lines appended before the pane overflows have no position to check.
        if (!d.HasScrollLimit()) continue;
        ++overflowing;
        EXPECT_EQ(d.ScrollPos(), std::max(0, d.ScrollLimit() - height)) << i;
    }
    // Guards against a loop that skipped nearly every line and so checked next to nothing.
    EXPECT_GT(overflowing, 8);
}

TEST_F(ChatDisplayTest, AReaderUpTheTextOrWithASelectionStaysPut) {
    CChatDisplay d;
    Make(d);
    Fill(d, 20);
    // A view one line short still counts as being at the end, so the reader has to go further up
    // than that.
    d.LineScroll(-2);
    const int first = d.FirstVisibleLine();
    int s0 = 0, e0 = 0;
    d.GetSel(s0, e0);
    Fill(d, 3);
    EXPECT_EQ(d.FirstVisibleLine(), first);
    int s = 0, e = 0;
    d.GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(s0, e0));

    // Back at the end, but with a selection amidst the text.
    d.AppendLine("Ann", "x", 0);
    d.verticalScrollBar()->setValue(d.ScrollLimit());
    // The view is at the very end, so the selection amidst the text is all that keeps it from
    // following.
    d.SetSel(3, 8);
    const int bottom = d.FirstVisibleLine();
    Fill(d, 3);
    EXPECT_EQ(d.FirstVisibleLine(), bottom);
    d.GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(3, 8));
}

// Policy 0 follows from the very end alone, and a negative one not at all; between the two, a
// changed value is ignored until the kept one is forgotten.
TEST_F(ChatDisplayTest, PolicyZeroAndNegativeAndReadOncePerProcess) {
    SetPolicy(0);
    CChatDisplay d;
    Make(d);
    ASSERT_EQ(CChatDisplay::EolPolicy(), 0);
    Fill(d, 20);
    EXPECT_EQ(d.ScrollPos(), d.ScrollLimit()); // to the very end
    // One step short of the end is already too far for policy 0, though policy 1 would still
    // follow from here.
    d.verticalScrollBar()->setValue(d.ScrollLimit() - 1);
    const int first = d.FirstVisibleLine();
    Fill(d, 2);
    EXPECT_EQ(d.FirstVisibleLine(), first); // only the very end follows
    EXPECT_LT(d.ScrollPos(), d.ScrollLimit());

    SetPolicy(-1);
    CChatDisplay other;
    Make(other);
    EXPECT_EQ(CChatDisplay::EolPolicy(), 0); // read once

    CChatDisplay::ForgetEolPolicy();
    CChatDisplay never;
    Make(never);
    ASSERT_EQ(CChatDisplay::EolPolicy(), -1);
    Fill(never, 20);
    EXPECT_EQ(never.FirstVisibleLine(), 0); // a negative policy never follows
    // Even a view put at the very end stays where it is under this policy.
    never.verticalScrollBar()->setValue(never.ScrollLimit());
    const int end = never.FirstVisibleLine();
    Fill(never, 3);
    EXPECT_EQ(never.FirstVisibleLine(), end);
}

TEST_F(ChatDisplayTest, TraceLinesOnlyWhenTheFlagIsOn) {
    const auto log = qvtest::FreshDir("chat") / "log.txt";
    // The log stream is shared by the process, so its threshold is kept here and put back once the
    // lines are read.
    const int threshold = LogStream().GetThreshold();
    LogStream().OpenFile(log.string());
    LogStream().SetThreshold(5);
    // Flushes first, as lines still in the stream's buffer would be missing from the file.
    auto text = [&] {
        LogStream().flush();
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    CChatDisplay d;
    Make(d);
    // "Once" is not "on": the flag has to be exactly kFlagOn to start the trace. It is loaded
    // again after each write, which is what carries the stored value over.
    WriteRegistryFlag("Debug", "_LogChatDisplay", kFlagOnce);
    LoadChatDisplayTraceFlag();
    Fill(d, 1);
    EXPECT_EQ(text().find("CREC: "), std::string::npos);
    WriteRegistryFlag("Debug", "_LogChatDisplay", kFlagOn);
    LoadChatDisplayTraceFlag();
    // Starts in a pane with room and ends in one that overflows, so both the "no scrollbar" and
    // the "limit" forms get written.
    Fill(d, 12);
    const std::string lines = text();
    LogStream().CloseFile();
    LogStream().SetThreshold(threshold);
    EXPECT_NE(lines.find("CREC: lines  2, first  0; page "), std::string::npos) << lines;
    EXPECT_NE(lines.find("; no scrollbar."), std::string::npos);
    EXPECT_NE(lines.find("; limit "), std::string::npos);
    EXPECT_NE(lines.find("SRCS::SelEnd(): len "), std::string::npos);
    EXPECT_NE(lines.find(": at end!"), std::string::npos);
    EXPECT_NE(lines.find("CCD::ScrollToPos_("), std::string::npos);
    EXPECT_NE(lines.find("  LineScroll(-1)"), std::string::npos);
    EXPECT_NE(lines.find("  SetScrollPos("), std::string::npos);
}

TEST_F(ChatDisplayTest, LinkClicksGoToTheWebOpenerOnly) {
    std::vector<std::string> opened;
    // Records the target instead of starting a browser. It refers to a local list, so the former
    // opener must be back before the test ends.
    auto old = qvplatform::SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    CChatDisplay d;
    Make(d);
    d.AppendLine("Ann", "see http://example.com/page now", 0xFFFFFF);
    d.AppendLine("Bob", "file:///etc/passwd", 0xFFFFFF);
    auto clickAt = [&](int pos) {
        QTextCursor c(d.document());
        c.setPosition(pos);
        const QRect r = d.cursorRect(c);
        // The caret's rectangle lies at the left edge of the character; three pixels to the right
        // put the click inside the text.
        QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, r.center() + QPoint(3, 0));
    };
    const QString all = d.toPlainText();
    clickAt(static_cast<int>(all.indexOf("http")) + 2);
    clickAt(static_cast<int>(all.indexOf("file:")) + 2);
    clickAt(1); // not a link
    // From here on even a web address in the text is not opened by a click.
    EnableLinkDetection(&d, false);
    d.AppendLine("Cy", "https://example.org/", 0xFFFFFF);
    clickAt(static_cast<int>(d.toPlainText().indexOf("https")) + 2);
    qvplatform::SetShellOpener(std::move(old));
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/page"});
    // The former opener is back by now, so these must be turned away by their scheme before
    // anything is handed to it.
    EXPECT_FALSE(qvplatform::OpenWebLink("ftp://example.com/"));
    EXPECT_FALSE(qvplatform::OpenWebLink("javascript:alert(1)"));
}

struct ChatOwner : IChatEdit {
    std::vector<std::string> lines;
    void OnChatLine(const std::string& text) override { lines.push_back(text); }
};

TEST(ChatEditTest, EnterHandsTheFilteredLineToTheOwner) {
    ChatOwner owner;
    CChatEdit edit(&owner);
    edit.show();
    // Enter in an empty field hands over nothing, while the three spaces below count as a line and
    // arrive untouched.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(owner.lines.empty());
    QTest::keyClicks(&edit, "   ");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "what the hell is it");
    QTest::keyClick(&edit, Qt::Key_Enter);
    // The second line doesn't begin with the spaces of the first, so the field was emptied in
    // between. The filter changed one word and left the rest.
    EXPECT_EQ(owner.lines, (std::vector<std::string>{"   ", "what the heck is it"}));
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(edit.TextColor(), 0x000000u);
}

// Seven bytes through a buffer of four arrive as 4, then 3, then 0. The end is told by a count of
// 0, not by the return value.
TEST(ChatStreamTest, TextSourceHandsOutItsBytesInPieces) {
    afxx::STextIn in("abcdefg", 0);
    char buffer[4];
    long n = -1;
    EXPECT_EQ(in.Read(buffer, 4, &n), 0);
    // The buffer gets no closing zero, so the count has to give the length.
    EXPECT_EQ(std::string(buffer, n), "abcd");
    in.Read(buffer, 4, &n);
    EXPECT_EQ(std::string(buffer, n), "efg");
    in.Read(buffer, 4, &n);
    EXPECT_EQ(n, 0);
    const std::string empty;
    EXPECT_TRUE(afxx::STextIn(empty).IsEmpty());
}

} // namespace
