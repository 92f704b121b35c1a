/*
 * Runs the XML loaders and the saver of xmlx against small files in a folder from FreshDir. The
 * map tests cover loading into a TextMap, the errors of a bad load, and saving, with a round trip
 * that ties the two directions together. The list test fills several XPath queries from one file.
 * Texts are UTF-8 on disk and Windows-1252 in memory, so expected strings are spelled out in
 * bytes.
 */
#include "foundation/xmlx.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"

namespace {

using qvtest::FreshDir;
using qvtest::ReadFile;
using qvtest::WriteFile;

TEST(XmlMapTest, LaterLabelsWinAndLabellessTextsAreSkipped) {
    auto p = FreshDir("xml") / "m.xml";
    WriteFile(p, "<?xml version=\"1.0\"?>\n<messages>\n"
                 "  <text label=\"A\">first</text>\n"
                 "  <text>no label</text>\n"
                 "  <text label=\"B\">caf\xC3\xA9 <b>bold</b> end</text>\n"
                 "  <text label=\"A\">second</text>\n"
                 "  <text label=\"C\"><b>only \xE2\x82\xAC</b></text>\n"
                 "  <text label=\"D\"/>\n"
                 "  <text label=\"E\"><![CDATA[a<b]]></text>\n"
                 "  <text label=\"F\">a longer text that the empty one replaces</text>\n"
                 "  <text label=\"F\"></text>\n"
                 "</messages>\n");
    xmlx::TextMap map;
    // The result counts matched elements, not stored entries: nine elements match, but the one
    // without a label is dropped and A and F each occur twice, which leaves six keys.
    EXPECT_EQ(xmlx::LoadXmlMap(p.string(), "//text", "label", map), 9);
    EXPECT_EQ(map.size(), 6u);
    EXPECT_EQ(map["A"], "second");
    EXPECT_EQ(map["B"], "caf\xE9 bold end"); // Windows-1252 inside
    EXPECT_EQ(map["C"], "only \x80");        // the text of a lone element child
    EXPECT_EQ(map["D"], "");
    EXPECT_EQ(map["E"], "a<b");
    EXPECT_EQ(map["F"], "");
    // A query without matches returns 0 and leaves the six earlier entries in place, so the map is
    // not cleared first.
    EXPECT_EQ(xmlx::LoadXmlMap(p.string(), "//nothing", "label", map), 0);
    EXPECT_EQ(map.size(), 6u);
}

TEST(XmlMapTest, MissingOrMalformedFilesAndBadPathsAreLoadErrors) {
    auto dir = FreshDir("xml");
    xmlx::TextMap map;
    // Hands back the message of the load_error. The empty text after a load that wrongly succeeds
    // matches none of the checks below, so they fail as well.
    auto expectError = [&](const std::string& path, const char* xpath) {
        try {
            xmlx::LoadXmlMap(path, xpath, "label", map);
            ADD_FAILURE() << path << " loaded";
        } catch (const xmlx::load_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(expectError((dir / "none.xml").string(), "//text"), "XEAT: XLD failed");
    WriteFile(dir / "bad.xml", "<messages><text label=\"A\">x</messages>");
    EXPECT_EQ(expectError((dir / "bad.xml").string(), "//text"), "XEAT: XLD failed");
    WriteFile(dir / "ok.xml", "<m/>");
    EXPECT_NE(expectError((dir / "ok.xml").string(), "//[["), "");
    EXPECT_TRUE(map.empty());
}

TEST(XmlMapTest, SaveWritesOneIndentedElementPerEntryInKeyOrder) {
    auto dir = FreshDir("xml");
    auto p = dir / "out.xml";
    EXPECT_EQ(xmlx::SaveXmlMap(p.string(), "prefs", "text", "label", {}), 0);
    EXPECT_EQ(ReadFile(p), "<?xml version=\"1.0\"?>\n<prefs>\n</prefs>");
    // The entries are given as b, a and must come out as a, b. The single byte E9 becomes the two
    // bytes C3 A9 in the file.
    xmlx::TextMap map = {{"b", "two & <three>"}, {"a", "one \xE9"}};
    EXPECT_EQ(xmlx::SaveXmlMap(p.string(), "prefs", "text", "label", map), 2);
    EXPECT_EQ(ReadFile(p), "<?xml version=\"1.0\"?>\n<prefs>\n"
                           "  <text label=\"a\">one \xC3\xA9</text>\n"
                           "  <text label=\"b\">two &amp; &lt;three&gt;</text>\n"
                           "</prefs>");
    xmlx::TextMap back;
    xmlx::LoadXmlMap(p.string(), "//text", "label", back);
    EXPECT_EQ(back, map);
}

TEST(XmlMapTest, AFailedSaveKeepsTheOldFile) {
    auto dir = FreshDir("xml");
    auto p = dir / "keep.xml";
    WriteFile(p, "old content");
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(p.string() + ".tmp-" + std::to_string(::getpid()));
    EXPECT_THROW(xmlx::SaveXmlMap(p.string(), "r", "t", "l", {{"k", "v"}}), xmlx::save_error);
    EXPECT_EQ(ReadFile(p), "old content");
    EXPECT_THROW(xmlx::SaveXmlMap((dir / "no" / "such.xml").string(), "r", "t", "l", {}),
                 xmlx::save_error);
}

TEST(XmlTextListsTest, ListsFromXPaths) {
    xmlx::TextLists none;
    // Without queries a missing file is no error; the same path throws at the end of the test,
    // where the map holds queries.
    EXPECT_EQ(xmlx::LoadXmlTextLists("/no/such/file.xml", none), 0);
    auto p = FreshDir("xml") / "clocks.xml";
    WriteFile(p, "<clocks><preset name=\"Blitz\">3:00</preset><preset name=\"Slow\">30:00</preset>"
                 "</clocks>");
    xmlx::TextLists lists;
    lists["//preset"] = {"stale"};
    lists["//preset/@name"] = {};
    lists["//none"] = {"old"};
    // Two texts, two names and no match for the last query make 4. Old contents such as "stale"
    // are replaced, and a query without matches ends up empty.
    EXPECT_EQ(xmlx::LoadXmlTextLists(p.string(), lists), 4);
    EXPECT_EQ(lists["//preset"], (std::vector<std::string>{"3:00", "30:00"}));
    EXPECT_EQ(lists["//preset/@name"], (std::vector<std::string>{"Blitz", "Slow"}));
    EXPECT_TRUE(lists["//none"].empty());
    EXPECT_THROW(xmlx::LoadXmlTextLists("/no/such/file.xml", lists), xmlx::load_error);
}

} // namespace
