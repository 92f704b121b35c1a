// The help pages the programs open, as the build installs them: each in the
// Help folder for the client and among the web server's pages, with links
// that lead to pages that exist. The program's own page window shows them
// when the desktop has no browser: from the Help folder, and from the
// server through its page addresses, following their links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHostAddress>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/http_server.h"
#include "server/server_store.h"
#include "server/web_site.h"
#include "shell/page_window.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// Every page key the client and its dialogs open.
const char* const kKeys[] = {"HelpContents",     "HelpFenwarden",  "HelpLogin",
                             "HelpTargetRecruit", "HelpChooseMana", "HelpGamePlay",
                             "HelpRemCards",      "HelpResizeMonitor"};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Links(const std::string& page) {
    std::vector<std::string> links;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    auto it = href.globalMatch(QString::fromStdString(page));
    while (it.hasNext()) links.push_back(it.next().captured(1).toStdString());
    return links;
}

TEST(HelpPages, EveryPageTheProgramsOpenIsInstalledTwiceWithLinksThatLead) {
    for (const char* key : kKeys) {
        const std::string local = qvtest::Installed(std::string("Help/") + key + ".htm");
        const std::string served = qvtest::Installed(std::string("Pages/") + key + ".html");
        ASSERT_TRUE(fs::is_regular_file(local)) << local;
        ASSERT_TRUE(fs::is_regular_file(served)) << served;
        const std::string page = Read(local);
        EXPECT_NE(page.find("<title>"), std::string::npos) << key;
        for (const std::string& link : Links(page))
            EXPECT_TRUE(fs::is_regular_file(qvtest::Installed("Help/" + link)))
                << key << " links to " << link;
        // The server's copy leads to the server's own page addresses.
        for (const std::string& link : Links(Read(served))) {
            ASSERT_EQ(link.rfind("urls?", 0), 0u) << key << " links to " << link;
            EXPECT_TRUE(fs::is_regular_file(qvtest::Installed("Pages/" + link.substr(5) + ".html")))
                << key << " links to " << link;
        }
    }
}

class PageWindowTest : public ::testing::Test {
protected:
    void TearDown() override { delete CPageWindow::Shown(); }
    static std::string Title() {
        CPageWindow* window = CPageWindow::Shown();
        return window ? window->windowTitle().toStdString() : std::string();
    }
    static std::string Text() {
        CPageWindow* window = CPageWindow::Shown();
        return window ? window->Browser()->toPlainText().toStdString() : std::string();
    }
};

TEST_F(PageWindowTest, ShowsAHelpFolderPageAndFollowsItsLinks) {
    ASSERT_TRUE(CPageWindow::Open(qvtest::Installed("Help/HelpContents.htm")));
    ASSERT_NE(CPageWindow::Shown(), nullptr);
    EXPECT_TRUE(CPageWindow::Shown()->isVisible());
    EXPECT_EQ(Title(), "Quorvel Help");
    // A link of the page, as a click on it follows it.
    CPageWindow::Shown()->Browser()->setSource(QUrl(QStringLiteral("HelpGamePlay.htm")));
    EXPECT_EQ(Title(), "How to play Quorvel");
    EXPECT_NE(Text().find("Confirm Orders"), std::string::npos);
    // A second page goes to the same window.
    CPageWindow* window = CPageWindow::Shown();
    ASSERT_TRUE(CPageWindow::Open(qvtest::Installed("Help/HelpChooseMana.htm")));
    EXPECT_EQ(CPageWindow::Shown(), window);
    EXPECT_EQ(Title(), "Choosing mana");
}

// The dialogs' HELP buttons open pages while the dialog holds the program:
// the page window still takes the clicks on its links.
TEST_F(PageWindowTest, APageOpenedFromADialogTakesClicksWhileTheDialogWaits) {
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ASSERT_TRUE(CPageWindow::Open(qvtest::Installed("Help/HelpChooseMana.htm")));
    CPageWindow* window = CPageWindow::Shown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CPageBrowser* browser = window->Browser();
    QTextCursor link = browser->document()->find(QStringLiteral("All help pages"));
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 2);
    // Through the window, as the window system delivers a click.
    const QPoint at = browser->viewport()->mapTo(window, browser->cursorRect(link).center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Title(), "Quorvel Help");
    dialog.close();
}

TEST_F(PageWindowTest, AMissingPageOpensNothing) {
    EXPECT_FALSE(CPageWindow::Open(qvtest::Installed("Help/NoSuchPage.htm")));
    EXPECT_FALSE(CPageWindow::Open(""));
    EXPECT_EQ(CPageWindow::Shown(), nullptr);
}

TEST_F(PageWindowTest, ShowsTheServersPagesAndFollowsTheirLinks) {
    qvserver::ServerStore store(
        QString::fromStdString((qvtest::FreshDir("page-window") / "db.sqlite").string()));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    qvserver::SiteConfig config;
    config.pagesDir = qvtest::Installed("Pages");
    qvserver::WebSite site(config, store);
    qvserver::HttpServer http([&](const qvserver::HttpRequest& r) { return site.Handle(r); });
    ASSERT_TRUE(http.Listen(QHostAddress::LocalHost, 0));
    const std::string root = "http://127.0.0.1:" + std::to_string(http.Port());

    ASSERT_TRUE(CPageWindow::Open(root + "/config/Quorvel/urls?HelpContents&login=ann"));
    EXPECT_EQ(Title(), "Quorvel Help");
    CPageWindow::Shown()->Browser()->setSource(QUrl(QStringLiteral("urls?HelpFenwarden")));
    EXPECT_EQ(Title(), "The lobby");
    EXPECT_NE(Text().find("Challenging a player"), std::string::npos);
    // A page the server refuses leaves the window as it was.
    EXPECT_FALSE(CPageWindow::Open(root + "/config/Quorvel/urls?..%2Fsecret"));
    EXPECT_EQ(Title(), "The lobby");
}

} // namespace
