/*
 * Checks which address a page name turns into and which addresses reach the browser, reading the
 * opened ones back from the fixture's m_opened. That list, the pool and the registry are shared by
 * the steps of a test, so m_opened is cleared before a new group of expectations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "carddata/tests/request_fixture.h"
#include "carddata/web_pages.h"
#include "foundation/folders.h"
#include "foundation/settings.h"

namespace {

using qvcarddatatest::RequestTest;
using WebPages = RequestTest;

TEST_F(WebPages, PageAddresses) {
    Pool().SetLoginName("Ann Lee");
    EXPECT_EQ(PageAddress("BuyCards", false), "config/Quorvel/urls?BuyCards&login=Ann%20Lee");
    // A stored DocVersion of 250 adds a status1 field behind the login, which the call above does
    // not have.
    SRegistry().WriteDword("DocVersion", 250);
    EXPECT_EQ(PageAddress("BuyCards", false),
              "config/Quorvel/urls?BuyCards&login=Ann%20Lee&status1=127");
    SRegistry().WriteDword("DocVersion", 0);

    std::filesystem::path local(PageAddress("HelpRemCards", true));
    EXPECT_EQ(local.filename(), "HelpRemCards.htm");
    EXPECT_TRUE(local.is_absolute());
}

TEST_F(WebPages, OpenedAddresses) {
    SetWebServers({"web.test:8080"});
    EXPECT_TRUE(OpenWebPage("HelpContents", false, XQ::kWebServers));
    EXPECT_TRUE(OpenUrl("HTTP:///get.test/q.zip", false, 0));
    EXPECT_TRUE(OpenUrl("https://get.test/q.zip", false, 0));
    EXPECT_EQ(m_opened, (std::vector<std::string>{
                            "http://web.test:8080/config/Quorvel/urls?HelpContents&login=guest",
                            "http://get.test/q.zip", "https://get.test/q.zip"}));

    // Without a configured web server the default one is used.
    Pool().Clear(XQ::kWebServers);
    m_opened.clear();
    EXPECT_TRUE(OpenWebPage("BuyCards", false, XQ::kWebServers));
    ASSERT_EQ(m_opened.size(), 1u);
    // rfind from position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(m_opened[0].rfind("http://" + Pool().Get(XQ::kDefaultWebServers, 0).Text() + "/", 0),
              0u);

    // What is not an http or https address is never handed to the browser.
    m_opened.clear();
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "", "/", "a b"})
        EXPECT_FALSE(OpenUrl(bad, false, 0)) << bad;
    EXPECT_FALSE(OpenUrl("/no/such/page.htm", true, 0));
    EXPECT_TRUE(m_opened.empty());

    auto page = qvtest::FreshDir("help") / "Page.htm";
    // The temporary stream closes at the end of this statement, so the page is complete on disk
    // before OpenUrl looks for it.
    std::ofstream(page) << "<p>help</p>";
    EXPECT_TRUE(OpenUrl(page.string(), true, 0));
    EXPECT_EQ(m_opened, std::vector<std::string>{page.string()});
}

} // namespace
