/*
 * Runs the sort key manager against real key files in a scratch home folder. Trees go in through
 * StoreTree, Save writes them as text, and Load, often in a second manager, reads them back; the
 * tests compare file bytes, key names and log lines. Other tests write the file by hand to show
 * what a missing, empty, damaged or oversized file does to the keys in memory. All tests use one
 * path for the login "Sorter", so the fixture deletes the file before and after each test.
 */
#include "editor/sort/sort_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/sort/sort_vocabulary.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/text_helpers.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// Builds the scratch home on the first call and returns the same path afterwards. It must run
// before a key file path is asked for, because those paths lie in the Decks folder set up here.
const fs::path& Home() {
    static const fs::path home = [] {
        fs::path h = qvtest::FreshDir("SortHome");
        for (const char* d : {"bin", "Cache", "Decks"}) fs::create_directories(h / d);
        SRegistry().WriteString("Home", h.string());
        OverrideModulePath((h / "bin" / "quillmark").string());
        InitModulePath();
        ResetFolderTable();
        ClientFolderSetup(nullptr);
        return h;
    }();
    return home;
}

std::string FileText(const std::string& path) {
    // Binary mode keeps the \r\n line ends as they are, which the byte comparisons need. A file
    // that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so a Load on the next line
    // sees the whole text. Old content is dropped, and empty text leaves an empty file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class SOwner : public ISortManager {
public:
    // Public and changeable, so that a test can clear it and act as a session without a login.
    std::string login = "Sorter";
    std::string CurrentLogin() override { return login; }
};

class SortManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Home();
        m_log = (qvtest::FreshDir("sortlog") / "log.txt").string();
        LogStream().OpenFile(m_log);
        // The threshold belongs to the process-wide log, so the old value is kept here, before it
        // is changed, for TearDown to put back.
        m_threshold = LogStream().GetThreshold();
        LogStream().SetThreshold(6);
        // Worked out once from the starting login; TearDown still removes the right file after a
        // test has cleared owner.login.
        path = SortManager::FilePath(owner.login);
        fs::remove(path);
    }
    void TearDown() override {
        fs::remove(path);
        LogStream().SetThreshold(m_threshold);
        LogStream().CloseFile();
    }
    std::string Log() {
        // The log is read back through its file, so buffered lines must be written out first. The
        // text covers the whole test so far, not just the last call.
        LogStream().flush();
        return FileText(m_log);
    }
    static std::unique_ptr<ISortNeut> CheapFirst() {
        // Kind 1 is the SEQ list. Its two leaves, total below 3 and house not Life, are the tree
        // whose file text is kCheapFirst.
        auto seq = std::make_unique<CSortNeutList>(1);
        seq->Append(std::make_unique<CSortNeutLeaf>(
            CSortNeutLeaf::FromText(false, FindSortField("Total"), FindSortOp("<"), "3")));
        seq->Append(std::make_unique<CSortNeutLeaf>(
            CSortNeutLeaf::FromText(true, FindSortField("House"), FindSortOp("="), "Life")));
        return seq;
    }

    // Must stay declared before keys, which holds its address: members are built in this order and
    // destroyed in reverse.
    SOwner owner;
    SortManager keys{&owner};
    std::string path;

private:
    std::string m_log;
    int m_threshold = 0;
};

// The exact file form: two more blanks per level, \r\n line ends, a leaf on one line, a list
// closed on its own line, and a negated leaf wrapped in Not.
const char kCheapFirst[] = "(sort-key Cheap first\r\n"
                           "  (SEQ\r\n"
                           "    (< Total 3)\r\n"
                           "    (Not (= House Life))\r\n"
                           "  )\r\n"
                           ")\r\n";

TEST_F(SortManagerTest, TheCheapFirstKeyIsWrittenByteForByteAndReadBack) {
    keys.StoreTree("Cheap first", CheapFirst());
    keys.Save(owner.login);
    EXPECT_EQ(FileText(path), kCheapFirst);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    SortManager again(&owner);
    again.Load(owner.login);
    std::vector<std::string> names;
    EXPECT_EQ(again.GetNames(names), std::vector<std::string>{"Cheap first"});
    // Read back and written again, the bytes are the same.
    SortManager third(&owner);
    third.Load(owner.login);
    // Save leaves the file alone when nothing has changed, so a bare load and save would prove
    // nothing about the writer. The extra key is there to make a change, and having no tree it
    // adds no text.
    third.StoreTree("x", nullptr);
    third.Save(owner.login);
    EXPECT_EQ(FileText(path), kCheapFirst);
    EXPECT_NE(third.GetCompiled("Cheap first"), nullptr);
    EXPECT_NE(Log().find("Sort manager: loaded 1 entries."), std::string::npos);
}

TEST_F(SortManagerTest, NamesKeepInnerAndTrailingSpacesButLoseALeadingOne) {
    auto leaf = [] {
        return std::make_unique<CSortNeutLeaf>(
            CSortNeutLeaf::FromText(false, FindSortField("Name"), FindSortOp("<"), "a b"));
    };
    keys.StoreTree("two  words ", leaf());
    keys.StoreTree(" lead", leaf());
    keys.Save(owner.login);
    SortManager again(&owner);
    again.Load(owner.login);
    std::vector<std::string> names;
    again.GetNames(names);
    // "lead" comes first although it was stored second, and its leading blank is gone after the
    // round trip.
    EXPECT_EQ(names, (std::vector<std::string>{"lead", "two  words "}));
    // A single leaf is three lines; its value text keeps its blank.
    EXPECT_NE(FileText(path).find("(sort-key two  words \r\n  (< Name a b)\r\n)\r\n"),
              std::string::npos);
}

TEST_F(SortManagerTest, LoadingFollowsWhatTheFileHolds) {
    keys.StoreTree("kept", CheapFirst());
    // No file: the keys stay.
    keys.Load(owner.login);
    EXPECT_NE(Log().find("Sort manager: file not found."), std::string::npos);
    std::vector<std::string> names;
    EXPECT_EQ(keys.GetNames(names).size(), 1u);

    // An empty file deletes every key.
    WriteText(path, "");
    keys.Load(owner.login);
    names.clear();
    EXPECT_TRUE(keys.GetNames(names).empty());
    EXPECT_NE(Log().find("Sort manager: loaded 0 entries."), std::string::npos);

    // Of two entries with one name the second wins.
    WriteText(path, "(sort-key k\r\n  (< Total 3)\r\n)\r\n(sort-key k\r\n  (> Total 5)\r\n)\r\n");
    keys.Load(owner.login);
    // One slot remains for the two entries, and the log below counts 1 as well, so it counts keys
    // kept and not entries read.
    EXPECT_EQ(keys.SlotCount(), 1u);
    auto* leaf = dynamic_cast<const CSortNeutLeaf*>(keys.GetTree("k"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->op, FindSortOp(">"));
    EXPECT_NE(Log().find("Sort manager: loaded 1 entries."), std::string::npos);
}

TEST_F(SortManagerTest, SavingWritesOnlyChangesAndOnlyKeysWithTrees) {
    keys.StoreTree("a", CheapFirst());
    EXPECT_TRUE(keys.Add("no tree"));
    EXPECT_FALSE(keys.Add("a"));
    keys.Save(owner.login);
    EXPECT_FALSE(keys.IsChanged());
    const std::string first = FileText(path);
    EXPECT_EQ(first.find("no tree"), std::string::npos);
    // Unchanged: the file is not written again.
    WriteText(path, "outside change");
    keys.Save(owner.login);
    EXPECT_EQ(FileText(path), "outside change");
    // A key that never got a tree is gone after the next load.
    keys.Remove("a");
    keys.Save(owner.login);
    keys.Load(owner.login);
    EXPECT_EQ(keys.SlotCount(), 0u);
    EXPECT_FALSE(keys.Remove("a"));
    // Without a login Serialize does nothing.
    owner.login.clear();
    keys.StoreTree("b", CheapFirst());
    keys.Serialize(false);
    // The change mark stays set, so the unsaved key is not taken for a saved one.
    EXPECT_TRUE(keys.IsChanged());
}

TEST_F(SortManagerTest, ADeeplyNestedOrEndlessFileIsRefusedAndTheKeysBeforeItStay) {
    std::string deep = "(sort-key good\r\n  (< Total 3)\r\n)\r\n(sort-key deep\r\n";
    // 100000 lists open and none closes. A reader that recursed once per level without a limit
    // could run out of stack here.
    for (int i = 0; i < 100000; ++i) deep += "(AND ";
    WriteText(path, deep);
    keys.Load(owner.login);
    std::vector<std::string> names;
    EXPECT_EQ(keys.GetNames(names), std::vector<std::string>{"good"});

    std::string wide = "(sort-key wide\r\n(OR ";
    // Here the nesting is shallow and the number of leaves alone passes the limit. The key is
    // refused, and "good" from the earlier load is gone because a load replaces the keys.
    for (int i = 0; i < kMaxSortKeyNodes + 10; ++i) wide += "(< Total 1) ";
    WriteText(path, wide + "))\r\n");
    keys.Load(owner.login);
    names.clear();
    EXPECT_TRUE(keys.GetNames(names).empty());

    // A leaf of a field no key has is refused too: written without its
    // field, it would read back as another tree.
    WriteText(path,
              "(sort-key good\r\n  (< Total 3)\r\n)\r\n(sort-key odd\r\n  (> Tota\a 5)\r\n)\r\n");
    // \a is a single control character, so the field word is not "Total", and the lookup of field
    // names is exact.
    keys.Load(owner.login);
    names.clear();
    EXPECT_EQ(keys.GetNames(names), std::vector<std::string>{"good"});
}

TEST_F(SortManagerTest, ADamagedKeyIsNamedTheKeysAfterItAreReadAndASaveKeepsTheOldFileBeside) {
    // "Broken" lost a leaf's ")" and has a word no node has.
    const std::string damaged = std::string(kCheapFirst) +
                                "(sort-key Broken\r\n  (SEQ\r\n    (< Total 3\r\n"
                                "    (= House Life)\r\n  )\r\n)\r\n"
                                "(sort-key Odd\r\n  (Leaf)\r\n)\r\n"
                                "(sort-key Later\r\n  (> Total 5)\r\n)\r\n";
    WriteText(path, damaged);
    keys.Load(owner.login);
    std::vector<std::string> names;
    EXPECT_EQ(keys.GetNames(names), (std::vector<std::string>{"Cheap first", "Later"}));
    // Unread keys are listed by name in file order; the log line below gives the same names with
    // their count.
    EXPECT_EQ(keys.Unread(), (std::vector<std::string>{"Broken", "Odd"}));
    // The key after the damage has its own leaf, not the damaged one's.
    auto* later = dynamic_cast<const CSortNeutLeaf*>(keys.GetTree("Later"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->op, FindSortOp(">"));
    EXPECT_NE(Log().find("2 sort keys could not be read: \"Broken\" \"Odd\""), std::string::npos)
        << Log();

    // Nothing changed: the session's end leaves the file as it is.
    keys.Serialize(false);
    EXPECT_EQ(FileText(path), damaged);
    // Changed: the session's end saves the keys, and the old file, with
    // the keys that could not be read, is kept beside.
    keys.StoreTree("New", CheapFirst());
    keys.Serialize(false);
    EXPECT_FALSE(keys.IsChanged());
    EXPECT_TRUE(keys.Unread().empty());
    // The copy beside holds the old file byte for byte. The new file has only the keys that were
    // read or stored, and the unread list is empty again.
    EXPECT_EQ(FileText(SortManager::DamagedCopyPath(owner.login)), damaged);
    const std::string saved = FileText(path);
    EXPECT_NE(saved.find("(sort-key Later\r\n"), std::string::npos);
    EXPECT_NE(saved.find("(sort-key New\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("Broken"), std::string::npos);
    // TearDown deletes only the key file itself, so the copy has to be removed here.
    fs::remove(SortManager::DamagedCopyPath(owner.login));

    // Text before the first key is damage too; a sound file is not.
    WriteText(path, std::string("junk\r\n") + kCheapFirst);
    keys.Load(owner.login);
    // The junk has no key name, yet it adds one entry to the unread list.
    EXPECT_EQ(keys.Unread().size(), 1u);
    WriteText(path, kCheapFirst);
    keys.Load(owner.login);
    EXPECT_TRUE(keys.Unread().empty());
}

TEST_F(SortManagerTest, TheLoginIsMadeSafeAsAFileName) {
    const std::string p = SortManager::FilePath("../evil/name");
    // The login contains "../" and a slash, yet the file must lie directly in the Decks folder,
    // neither above it nor in a subfolder.
    EXPECT_EQ(fs::path(p).parent_path(), fs::path(GetDir(kDirDecks, 2)));
}

} // namespace
