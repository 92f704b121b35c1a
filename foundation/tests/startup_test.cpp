/*
 * Runs the client's start-up against a small installation in a temporary folder, with the module
 * path overridden so that the program seems to run from there. ClientInit writes an initial log
 * beside the executable, switches to the real one in Logs, loads the message dictionary and calls
 * the hooks in StartupServices; a failing step makes it return false. Folders, dictionary, log,
 * services and module path are shared by the process, so the fixture resets them around each test.
 * The remaining tests cover the screen check, scenario lookup and small text helpers.
 */
#include "foundation/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "foundation/folders.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/tests/test_log.h"
#include "foundation/text_helpers.h"
#include "platform/message_box.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FreshDir;
using qvtest::ReadFile;
using qvtest::WriteFile;

// Holds two labelled texts, which the first test relies on when it looks for "Loaded 2 entries" in
// the log.
const char* kDictionary =
    "<messages>\n"
    "  <text label=\"CantInitSockets\">Error: no network</text>\n"
    "  <text label=\"CantFindTrainerScenario\">Error: Can't find the tutorial scenario</text>\n"
    "</messages>\n";

// A fresh installation in a temporary folder that the program "runs" from.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        ResetFolderTable();
        TheMessageDictionary().Entries().clear();
        home = FreshDir("Quorvel");
        // The least that makes up an installation here. Logs is not among these folders, yet the
        // first start already writes into it.
        for (const char* d : {"bin", "Cache", "Decks"}) fs::create_directories(home / d);
        WriteFile(home / "Cache" / "Quorvel Messages.xml", kDictionary);
        RunFrom(home / "bin");
        saved = LogStream().GetThreshold();
    }
    void TearDown() override {
        // Shuts the client down first, while its services and folders are still in place; the
        // shared state is cleared after that.
        ClientExit();
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
        ResetFolderTable();
        TheMessageDictionary().Entries().clear();
        StartupServices() = SStartupServices{};
        ForgetModulePath();
        qvplatform::SetHeadlessMode(-1);
    }
    // Nothing creates the file "quorvel": only its path is used, to work out the folder and the
    // name of the executable.
    void RunFrom(const fs::path& dir) { OverrideModulePath((dir / "quorvel").string()); }

    XQ::CDirSentry keepFolder;
    qvtest::FreshSettings settings;
    fs::path home;
    int saved = 5;
};

TEST_F(StartupTest, AFirstRunWritesTheStartupLogAndTheRealLog) {
    SRegistry(nullptr, "Debug").WriteDword("LogLevel", 9); // not used during start-up
    int thresholdDuringStartup = -100;
    // The hook runs in the middle of ClientInit, so it can catch the threshold that applies there.
    // That is 7, although the stored level is 9, which takes effect by the end.
    StartupServices().initServerHostPool = [&] {
        thresholdDuringStartup = LogStream().GetThreshold();
        return true;
    };
    ASSERT_TRUE(ClientInit());
    EXPECT_EQ(thresholdDuringStartup, 7);
    EXPECT_EQ(LogStream().GetThreshold(), 9);
    EXPECT_EQ(LogStream().FileName(), (home / "Logs" / "Lobby01.txt").string());
    // Closed before reading so that everything written is in the file.
    LogStream().CloseFile();
    std::string init = ReadFile(home / "bin" / "Init-Lobby01.txt");
    EXPECT_NE(init.find("   Initializing Lobby in " + (home / "bin").string() + "/\n"),
              std::string::npos);
    EXPECT_NE(init.find("   Version 1.74.7 (1.70.46d)\n"), std::string::npos);
    std::string real = ReadFile(home / "Logs" / "Lobby01.txt");
    ASSERT_GE(real.size(), 21u);
    const std::string launch = "  --------- Launching Quorvel 1.74.7 (1.70.46d) ---------\n";
    // Each log line starts with 19 characters that are skipped here. The size check above is
    // needed because substr throws when the position lies past the end.
    EXPECT_EQ(real.substr(19, launch.size()), launch); // the first line
    EXPECT_NE(real.find("Dictionary: Loaded 2 entries from file "), std::string::npos);
    EXPECT_EQ(LookupMessage("CantInitSockets"), "Error: no network");
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(StartupTest, WithoutALevelSettingTheThresholdIsFive) {
    ASSERT_TRUE(ClientInit());
    EXPECT_EQ(LogStream().GetThreshold(), 5);
    // A second start uses the next numbers.
    ClientExit();
    // The folder table is worked out anew for the second start. Both logs then move on to number
    // 02, as the files numbered 01 are still there.
    ResetFolderTable();
    ASSERT_TRUE(ClientInit());
    EXPECT_EQ(LogStream().FileName(), (home / "Logs" / "Lobby02.txt").string());
    EXPECT_TRUE(fs::exists(home / "bin" / "Init-Lobby02.txt"));
}

TEST_F(StartupTest, AMissingDictionaryEndsTheStartupWithItsSquawk) {
    fs::remove(home / "Cache" / "Quorvel Messages.xml");
    EXPECT_FALSE(ClientInit());
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    // This text has to come from the code, as the dictionary that would normally supply it is the
    // very thing that could not be found.
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Error: Can't find dictionary file Quorvel Messages.xml!");
    LogStream().CloseFile();
    // The message is in the real log, so the switch away from the initial log comes before the
    // dictionary is loaded.
    EXPECT_NE(ReadFile(home / "Logs" / "Lobby01.txt")
                  .find("  Error: Can't find dictionary file Quorvel Messages.xml!\n"),
              std::string::npos);
}

TEST_F(StartupTest, DictionaryTextsWithoutALabelDoNotStopTheStartup) {
    WriteFile(home / "Cache" / "Quorvel Messages.xml",
              "<messages><text>orphan</text><text label=\"A\">a</text></messages>");
    ASSERT_TRUE(ClientInit());
    // The text without a label is passed over and the labelled one after it is still loaded.
    EXPECT_EQ(LookupMessage("A"), "a");
}

TEST_F(StartupTest, FailingStepsEndTheStartup) {
    StartupServices().initServerHostPool = [] { return false; };
    EXPECT_FALSE(ClientInit());
    ResetFolderTable();
    // The failing hook is removed first, so the second failure can only come from the folder
    // without an installation.
    StartupServices() = SStartupServices{};
    RunFrom(FreshDir("nowhere")); // no installation, locate cancelled
    EXPECT_FALSE(ClientInit());
}

TEST_F(StartupTest, TheScreenCheck) {
    setenv("QV_SCREEN_SIZE", "1024x768", 1);
    EXPECT_TRUE(CheckScreenSize(800, 600));
    // The minimum itself is enough: 1024x768 passes a check for 1024x768.
    EXPECT_TRUE(CheckScreenSize(1024, 768));
    setenv("QV_SCREEN_SIZE", "1024x600", 1);
    EXPECT_TRUE(CheckScreenSize(800, 600));
    // The height still meets 600, so the width of 640 alone causes the refusal.
    setenv("QV_SCREEN_SIZE", "640x600", 1);
    std::string opened;
    StartupServices().openWebPage = [&](const std::string& page) {
        opened = page;
        return true;
    };
    qvplatform::PushBoxAnswer(IDYES);
    EXPECT_FALSE(CheckScreenSize(800, 600));
    EXPECT_EQ(opened, "HelpResizeMonitor");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text.rfind(
                  "Error: Screen resolution too low, currently 640x600, ", 0),
              0u);
    // The mask leaves only the choice of buttons, so an icon flag does not disturb the comparison.
    EXPECT_EQ(qvplatform::ShownBoxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    // The client stops when the screen is too small.
    opened.clear();
    // No answer is queued this time, so the box returns No and the help page is not opened, but
    // the start-up stops all the same.
    EXPECT_FALSE(ClientInit());
    EXPECT_EQ(opened, ""); // answered No
    unsetenv("QV_SCREEN_SIZE");
}

TEST_F(StartupTest, TheTestMessageIsShownWhenTheDictionaryHasOne) {
    WriteFile(home / "Cache" / "Quorvel Messages.xml",
              "<messages><text label=\"__test\">Hello tester</text></messages>");
    ASSERT_TRUE(ClientInit());
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    // The label serves as the title of the box and its text as the message.
    EXPECT_EQ(qvplatform::ShownBoxes()[0].title, "__test");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Hello tester");
}

TEST_F(StartupTest, CardSetsAreReadOnlyFromAProductFolder) {
    SRegistry(nullptr, "Config").WriteString("CardSets", "+A;?x");
    std::string parsed = "never";
    int resets = 0;
    StartupServices().resetCardSetSwitches = [&] { ++resets; };
    StartupServices().parseCardSetSwitches = [&](const std::string& t) {
        parsed = t;
        // The hook reports the index of the first bad character. In "+A;?x" that is 3, the '?',
        // and the number turns up again in the message below.
        return 3;
    };
    ASSERT_TRUE(ClientInit());
    EXPECT_EQ(resets, 1);
    // Run from the plain bin folder, the switches are reset but the stored text is not parsed, so
    // the bad text causes no box.
    EXPECT_EQ(parsed, "never");
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());

    ClientExit();
    ResetFolderTable();
    fs::create_directories(home / "Beta" / "bin");
    // Beta has just an empty bin folder, while the dictionary stays under home, so the stored Home
    // value tells the start-up where the installation lies.
    SRegistry().WriteString("Home", home.string());
    RunFrom(home / "Beta" / "bin");
    ASSERT_TRUE(ClientInit()); // a bad text does not stop the start-up
    EXPECT_EQ(parsed, "+A;?x");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].title, "Registry Error");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Unexpected character at index 3\r\nin registry string Config/CardSets = \"+A;?x\".");
    // Beta has a Logs folder of its own, so its numbering begins at 01 even though the first run
    // has already used that number.
    EXPECT_EQ(LogStream().FileName(), (home / "Beta" / "Logs" / "Lobby01.txt").string());
}

TEST_F(StartupTest, TrainerScenariosAndTheEditorsPath) {
    ASSERT_TRUE(ClientInit());
    std::string name;
    // An empty name is refused quietly: the single box counted below belongs to the second call.
    EXPECT_FALSE(FindTrainerScenario(name));
    name = "scenario1.map";
    EXPECT_FALSE(FindTrainerScenario(name));
    EXPECT_EQ(name, "scenario1.map");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Error: Can't find the tutorial scenario scenario1.map!");
    WriteFile(home / "bin" / "maps" / "Scenario1.map", "");
    // The name asked for has a small s and the file a capital one, so the lookup ignores case. On
    // success, name is replaced by the full path.
    EXPECT_TRUE(FindTrainerScenario(name));
    EXPECT_EQ(name, (home / "bin" / "maps" / "Scenario1.map").string());
    EXPECT_EQ(EditorExePath(), (home / "bin" / "quillmark").string());
    OverrideModulePath((home / "bin" / "quorvel-beta").string());
    // The suffix is taken from the module's name when this runs, so it has to follow the override.
    // "quorvel-beta" gives "-beta", which is then added to the editor's name and to files beside
    // the executable.
    InitModulePath();
    EXPECT_EQ(ExeNameSuffix(), "-beta");
    EXPECT_EQ(EditorExePath(), (home / "bin" / "quillmark-beta").string());
    EXPECT_EQ(ExeSiblingName("Quorvel Clocks", ".xml"), "Quorvel Clocks-beta.xml");
}

TEST(StartupHelpersTest, SingularsParagraphsAndLimits) {
    struct Case {
        const char* plural;
        // "ies" becomes "y" only when letters come before it, so the bare "ies" just loses its s.
        // "Wolves" also loses only the s, and a lone "s" is kept so that the result is never
        // empty.
        const char* singular;
    } cases[] = {{"Harpies", "Harpy"}, {"Wolves", "Wolve"}, {"Cacti", "Cactus"},
                 {"Ogre", "Ogre"},     {"s", "s"},          {"ies", "ie"}};
    for (const auto& c : cases) EXPECT_EQ(SingularOf(c.plural), c.singular) << c.plural;
    // Lines within a paragraph are joined with nothing between them, giving "ab". The extra blank
    // line adds no empty paragraph, and what the vector already held stays in front.
    std::istringstream in("a\nb\n\n\nc");
    std::vector<std::string> paragraphs = {"kept"};
    EXPECT_EQ(ReadParagraphs(in, paragraphs), 3);
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"kept", "ab", "c"}));
    EXPECT_EQ(MinDeckSize(), 30);
    EXPECT_EQ(MaxCardCopies(), 4);
}

struct Board : XQ::IParseBillboard {
    std::vector<std::string> got;
    void ShowBillboardLine(const std::string& k, const std::string& v) override {
        // Stores each pair as key=value, so a line posted without a value ends in '='.
        got.push_back(k + "=" + v);
    }
    void ListTestCommands() override { got.push_back("list"); }
};

TEST(StartupHelpersTest, BillboardsPostTheirTitleFirst) {
    Board b;
    XQ::JBillboard::PostTo(b, "News", {{"a", "1"}, {"b", "2"}});
    // An empty title posts no line of its own; otherwise a bare "=" would appear before "c=3".
    XQ::JBillboard::PostTo(b, "", {{"c", "3"}});
    // Command and arguments are joined by a space and closed by a tab to form the key, and the
    // description is the value.
    XQ::JBillboard::PostHelpLine(b, "#dbe", "<t>", "Waits.");
    XQ::JBillboard::EchoConsumed(b, "#x 1");
    EXPECT_EQ(b.got, (std::vector<std::string>{"News=", "a=1", "b=2", "c=3", "#dbe <t>\t=Waits.",
                                               "#x 1="}));
}

} // namespace
