// The document: log-on fields kept in the settings, play data and its
// ownership, and the log file switched by game mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carddata/server_host_pool.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "lobby/challenge_data.h"
#include "shell/core/fenwarden_doc.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The settings and the folder table outlive a test, so each test starts from blank log-on fields
// and an empty log folder, and the destructor blanks the fields and restores the table for the
// next one.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        logs = qvtest::FreshDir("Logs");
        SetDirRoot(kDirLogs, logs.string());
        for (const char* v : {"Login", "Tag", "LastRealm"})
            SRegistry(nullptr, "UserInput").WriteString(v, "");
        savedLogin = XQ::GetServerHostPool().GetLoginName();
    }
    ~DocumentTest() override {
        for (const char* v : {"Login", "Tag", "LastRealm"})
            SRegistry(nullptr, "UserInput").WriteString(v, "");
        // One test stores 7123 here; left in place it would override the port of later network
        // games.
        SRegistry().WriteDword("FWPort", 0);
        XQ::GetServerHostPool().SetLoginName(savedLogin);
        ResetFolderTable();
    }
    // The "?" default tells a value that is missing from one that is stored empty.
    std::string UserInput(const char* value) {
        return SRegistry(nullptr, "UserInput").QueryString(value, "?");
    }
    std::string LogFile() { return LogStream().FileName(); }

    fs::path logs;
    std::string savedLogin;
};

TEST_F(DocumentTest, LoginIsTheSettingUntilOneIsTyped) {
    // Stored before the document is made, so the first "ann" can only come from the setting;
    // SetLogonFields then replaces both the answer and the setting.
    SRegistry(nullptr, "UserInput").WriteString("Login", "ann");
    CFenwardenDoc doc;
    EXPECT_EQ(doc.Login(), "ann");
    doc.SetLogonFields("bob", "s3cret", "hello");
    EXPECT_EQ(doc.Login(), "bob");
    EXPECT_EQ(doc.Password(), "s3cret");
    EXPECT_EQ(UserInput("Login"), "bob");
    const SLogonFields fields = doc.LogonFields();
    EXPECT_EQ(fields.login, "bob");
    EXPECT_EQ(fields.nick, "bob");
    EXPECT_EQ(fields.password, "s3cret");
    EXPECT_EQ(fields.tag, "hello");
}

// The filter swaps words in place: "damn" becomes "dang" and "shit" becomes "poop". The document
// and the setting must both hold the filtered text, so the raw line is never read back.
TEST_F(DocumentTest, TheTagLineIsStoredAndWrittenFiltered) {
    CFenwardenDoc doc;
    doc.SetTag("damn this shit");
    EXPECT_EQ(doc.Tag(), "dang this poop");
    EXPECT_EQ(UserInput("Tag"), "dang this poop");
    doc.SetRealm("Frost");
    EXPECT_EQ(UserInput("LastRealm"), "Frost");
    // A second document reads what the first wrote.
    CFenwardenDoc next;
    EXPECT_EQ(next.Tag(), "dang this poop");
    EXPECT_EQ(next.Realm(), "Frost");
}

TEST_F(DocumentTest, TrainerPlayData) {
    CFenwardenDoc doc;
    // With no play data the mode is 0, the description is the text "(null)" and the host is an
    // empty optional, which is why the later host check asserts before dereferencing.
    EXPECT_EQ(doc.GameMode(), 0);
    EXPECT_EQ(doc.PlayDescription(), "(null)");
    EXPECT_FALSE(doc.PlayServerHost());
    doc.SetTrainerPlay("/maps/scenario1.map");
    EXPECT_EQ(doc.GameMode(), 2);
    ASSERT_TRUE(doc.PlayServerHost());
    EXPECT_EQ(*doc.PlayServerHost(), "/maps/scenario1.map");
    EXPECT_EQ(doc.ChallengeTerrain(), -1);
    EXPECT_EQ(doc.PlayOpponent(), "Trainer");
    // The challenge is marked playing against the play data's opponent.
    ASSERT_NE(doc.Challenge(), nullptr);
    EXPECT_EQ(doc.Challenge()->m_state, 10);
    EXPECT_EQ(doc.Challenge()->m_sl, "Trainer");
    EXPECT_NE(LogFile().find("Trainer"), std::string::npos) << LogFile();
}

TEST_F(DocumentTest, AReplaysRecordsStayTheViewersAndANetworkGamesGo) {
    // The log viewer owns a replay's objects.
    auto challenge = std::make_unique<KZ::SChallengeData>();
    auto play = std::make_unique<KZ::SServerPlayData>(3, "log", "#gc1");
    auto own = std::make_unique<SPersonRecord>();
    own->rating = 1.5;
    // Ownership moves into the document below, so plain pointers are kept to look at the objects
    // afterwards and delete them.
    KZ::SChallengeData* c = challenge.get();
    KZ::SServerPlayData* p = play.get();
    SPersonRecord* o = own.get();
    {
        CFenwardenDoc doc;
        doc.SetPlayData(std::move(challenge), std::move(play), nullptr, std::move(own));
        EXPECT_EQ(doc.GameMode(), 3);
        // In mode 3 clearing only lets go of the objects; the deletes at the end would free them
        // twice if it destroyed them as it does a network game's.
        doc.ClearPlayData();
        EXPECT_EQ(doc.GameMode(), 0);
    }
    // Still alive: the viewer deletes them.
    EXPECT_EQ(o->rating, 1.5);
    EXPECT_EQ(p->m_channel, "#gc1");
    delete c;
    delete p;
    delete o;
}

TEST_F(DocumentTest, ANetworkGameKeepsThePresentRecordAndTheServersPortOverride) {
    CFenwardenDoc doc;
    SPersonRecordPair records;
    // Only the own record is filled in; the absent opponent record must come out as a null
    // pointer, not as an empty record.
    records.own = SPersonRecord{};
    records.own->rating = 2.25;
    // The play body below names port 6667, but a non-zero FWPort setting wins, so the server's
    // port is expected to be 7123. The host still comes from the body.
    SRegistry().WriteDword("FWPort", 7123);
    doc.SetNetworkPlay(std::make_unique<KZ::SChallengeData>(), "ann bob game.example 6667 #gc4 1",
                       records);
    EXPECT_EQ(doc.GameMode(), 1);
    EXPECT_EQ(doc.OpponentRecord(), nullptr);
    ASSERT_NE(doc.OwnRecord(), nullptr);
    EXPECT_EQ(doc.OwnRecord()->rating, 2.25);
    ASSERT_NE(doc.Play(), nullptr);
    EXPECT_EQ(doc.Play()->m_server.Host(), "game.example");
    EXPECT_EQ(doc.Play()->m_server.Port(), 7123);
    EXPECT_EQ(doc.PlayOpponent(), "bob");
    EXPECT_NE(LogFile().find("Game"), std::string::npos) << LogFile();
    doc.ClearPlayData(); // deletes them (the leak checkers would tell)
    EXPECT_EQ(doc.OwnRecord(), nullptr);
}

TEST_F(DocumentTest, ReturnToLobbySwitchesTheLogEvenWithoutPlayData) {
    CFenwardenDoc doc;
    doc.ReturnToLobby();
    const fs::path file = LogFile();
    EXPECT_EQ(file.parent_path(), logs);
    // rfind from position 0 can match only at the start, so this checks that the file name begins
    // with "Lobby".
    EXPECT_EQ(file.filename().string().rfind("Lobby", 0), 0u) << file;
    Log(4) << "after" << std::endl;
    EXPECT_NE(Read(file).find("--------- Returning to Lobby -----------"), std::string::npos);
}

TEST_F(DocumentTest, ThePasswordIsWrittenNowhere) {
    {
        CFenwardenDoc doc;
        doc.SetLogonFields("ann", "pw-Zq81x", "tag");
        doc.SetTrainerPlay("/maps/scenario1.map");
        doc.ReturnToLobby();
    }
    for (const auto& e : fs::recursive_directory_iterator(logs))
        EXPECT_EQ(Read(e.path()).find("pw-Zq81x"), std::string::npos) << e.path();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Without this variable there is no settings folder to search, and a null path must not reach
    // the iterator.
    ASSERT_NE(config, nullptr);
    for (const auto& e : fs::recursive_directory_iterator(config)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(Read(e.path()).find("pw-Zq81x"), std::string::npos) << e.path();
    }
}

// The mask is 2 | 8 = 0xA, and either bit is enough. 5 is binary 0101 and has neither bit, so it
// fails although it is not zero.
TEST(RecordFlags, TheMaskIsTwoAndEight) {
    const std::pair<int, bool> rows[] = {{0, false},    {2, true},  {8, true},
                                         {0x40, false}, {5, false}, {0xA, true}};
    for (const auto& [flags, expected] : rows) EXPECT_EQ(TestRecordFlags(flags), expected) << flags;
}

} // namespace
