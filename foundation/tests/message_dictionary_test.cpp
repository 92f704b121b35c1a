/*
 * Checks how labelled texts get into a MessageDictionary, are looked up and are saved, and how
 * failures are reported. The fixture switches message boxes to a mode that records them, and
 * points the home folder at a fresh directory, so Load and Save work on files in its Cache folder.
 * Errors are then looked for in the captured log and in the list of recorded boxes.
 */
#include "foundation/message_dictionary.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/folders.h"
#include "foundation/tests/test_log.h"
#include "platform/message_box.h"

namespace {

using qvtest::FreshDir;
using qvtest::WriteFile;

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        // The recorded boxes outlive a test, and the tests count them, so each has to start from
        // an empty list.
        qvplatform::ClearShownBoxes();
        ResetFolderTable();
        home = FreshDir("home");
        // The root is set after the reset and before InitFolders, so that kDirCache leads to Cache
        // under the fresh directory.
        SetDirRoot(kDirHome, home.string());
        InitFolders(nullptr);
    }
    void TearDown() override {
        ResetFolderTable();
        qvplatform::SetHeadlessMode(-1);
    }
    std::filesystem::path home;
    // Being a member, the capture is in place before SetUp runs and lasts until after TearDown.
    qvtest::LogCapture log{5};
};

TEST_F(DictionaryTest, LineFormat) {
    std::istringstream in("before\n"
                          "// a comment\n"
                          "\n"
                          ".text One  the whole message\n"
                          ".text Many\n"
                          "line one\r\n"
                          "line two\n"
                          ".text One replaced\n"
                          ".text Empty\n");
    MessageDictionary d;
    d.ReadLines(in);
    // A label that comes up again replaces the earlier text; nothing is appended.
    EXPECT_EQ(d.Lookup("One"), "replaced");
    // With no text behind the label, the lines that follow form the entry. The break between them
    // is kept and the one after the last line is dropped.
    EXPECT_EQ(d.Lookup("Many"), "line one\r\nline two");
    EXPECT_EQ(d.Lookup("Empty"), "");
    // An absent label and an empty entry both give "", so Lookup alone cannot tell them apart.
    EXPECT_EQ(d.Lookup("Absent"), "");
    EXPECT_TRUE(log.Has("Dictionary error: unowned line @ 1 ignored: before\n"));
}

TEST_F(DictionaryTest, LoadsBothFormatsFromTheirFolder) {
    WriteFile(home / "Cache" / "Quorvel Messages.xml",
              "<messages><text label=\"CantInitSockets\">Error: x</text></messages>");
    WriteFile(home / "Cache" / "Extra.txt", ".text Hello Hi there\n");
    MessageDictionary d;
    EXPECT_TRUE(d.Load(kDirCache, "Quorvel Messages.xml", 3));
    // The name differs in case from Extra.txt on disk and must still be found. The lookups below
    // also show that a second Load adds to the first.
    EXPECT_TRUE(d.Load(kDirCache, "extra.TXT", 3));
    EXPECT_EQ(d.Lookup("CantInitSockets"), "Error: x");
    EXPECT_EQ(d.Lookup("Hello"), "Hi there");
    EXPECT_TRUE(log.Has("Dictionary: Loaded 1 entries from file " +
                        (home / "Cache" / "Quorvel Messages.xml").string() + ".\n"));
}

TEST_F(DictionaryTest, MissingAndBrokenFilesAreReportedByMode) {
    MessageDictionary d;
    // Modes 1 and 2 fail without a box, and mode 3 shows one; the return value is false in all
    // three.
    EXPECT_FALSE(d.Load(kDirCache, "none.xml", 1));
    EXPECT_FALSE(d.Load(kDirCache, "none.xml", 2));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_TRUE(log.Has("  Error: Can't find dictionary file none.xml!\n"));
    EXPECT_FALSE(d.Load(kDirCache, "none.xml", 3));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Error: Can't find dictionary file none.xml!");
    WriteFile(home / "Cache" / "broken.xml", "<messages><text label=");
    EXPECT_FALSE(d.Load(kDirCache, "broken.xml", 3));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    // Only the start of the text is compared, since the file path comes after it: rfind with
    // position 0 gives 0 just when the text begins this way.
    EXPECT_EQ(qvplatform::ShownBoxes()[1].text.rfind("Error: XEAT: XLD failed: Couldn't load "
                                                     "dictionary file ",
                                                     0),
              0u);
}

TEST_F(DictionaryTest, SaveReplacesTheOldFileOnlyWhenTheNewOneIsWritten) {
    MessageDictionary d;
    d.Entries() = {{"a", "one"}, {"b", "two"}};
    ASSERT_TRUE(d.Save(kDirCache, "Prefs.xml", "prefs", "text", "label"));
    auto file = home / "Cache" / "Prefs.xml";
    std::string good = qvtest::ReadFile(file);
    EXPECT_NE(good.find("<text label=\"b\">two</text>"), std::string::npos);
    // A failing write keeps the old file and says so.
    std::filesystem::create_directory(file.string() + ".tmp-" + std::to_string(::getpid()));
    d.Entries()["c"] = "three";
    // A directory now sits at the temporary name, which contains this process's id, so the write
    // fails before the real file is touched. The new entry c exists in memory only and the file
    // still holds a and b.
    EXPECT_FALSE(d.Save(kDirCache, "Prefs.xml", "prefs", "text", "label"));
    EXPECT_EQ(qvtest::ReadFile(file), good);
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_NE(qvplatform::ShownBoxes().back().text.find(": Couldn't save prefs file "),
              std::string::npos);
}

} // namespace
