/*
 * Tests message entries that are built with << and act when the entry object is destroyed: the
 * line goes to the log first, then the box is shown, then the answer is stored through ResultTo.
 * Texts can come from the message dictionary by key, and the box function can be swapped for one
 * that records or for a hosted one. In headless mode, boxes are listed instead of displayed and
 * take their answers from a script. The last tests cover the switchable log sink and the provider
 * of the default owner window.
 */
#include "foundation/squawk.h"

#include <gtest/gtest.h>

#include "foundation/message_dictionary.h"
#include "foundation/tests/test_log.h"
#include "platform/message_box.h"

namespace {

class SquawkTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        TheMessageDictionary().Entries()["CantInitSockets"] = "Error: no sockets";
    }
    void TearDown() override {
        // The dictionary is shared by the whole process, so entries added by a test are cleared
        // here for the next one.
        TheMessageDictionary().Entries().clear();
        qvplatform::SetHeadlessMode(-1);
    }
};

// The box function checks that the log line is written before the box.
qvtest::LogCapture* g_log = nullptr;
bool g_loggedFirst = false;
// Passed as a plain function pointer and so unable to carry state, which is why it uses the two
// globals above. It answers IDRETRY, a value that can't be confused with the initial 0.
int RecordingBox(const std::string& text, unsigned) {
    g_loggedFirst = g_log->Has("  Error: no sockets (7)\n");
    return IDRETRY;
}

TEST_F(SquawkTest, TheLineIsLoggedBeforeTheBoxAndTheAnswerReturns) {
    qvtest::LogCapture log(5);
    g_log = &log;
    int answer = 0;
    {
        // The inner braces matter: the box appears when s is destroyed, so answer is not set until
        // the block ends.
        KZ::TLogs<KZ::TSquawks<KZ::CBlog>> s(1, MB_RETRYCANCEL, &RecordingBox);
        s << MakeSquawkKey("CantInitSockets") << " (" << 7 << ")" << ResultTo(&answer);
    }
    EXPECT_TRUE(g_loggedFirst);
    EXPECT_EQ(answer, IDRETRY);

    // A pushed answer serves one box. The second "Sure?" finds none left and falls back to No.
    qvplatform::PushBoxAnswer(IDYES);
    { KZ::SSquawkLogSentry(1, MB_YESNO) << "Sure?" << ResultTo(&answer); }
    EXPECT_EQ(answer, IDYES);
    { KZ::SSquawkLogSentry(1, MB_YESNO) << "Sure?" << ResultTo(&answer); }
    EXPECT_EQ(answer, IDNO); // headless default
    KZ::SSquawkLogSentry(0, MB_OK) << MakeSquawkKey("CantInitSockets");
    // Two "Sure?" boxes and the last one make three; the first entry went to RecordingBox and is
    // not in this list.
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 3u);
    EXPECT_EQ(qvplatform::ShownBoxes().back().text, "Error: no sockets");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].flags, MB_YESNO);
}

TEST_F(SquawkTest, EmptyAndUnknownTextsStillShowABox) {
    KZ::SSquawkLogSentry(0, MB_OK) << MakeSquawkKey("NoSuchId");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "");
}

TEST_F(SquawkTest, TitledHostedAndLogOnlyEntries) {
    qvtest::LogCapture log(2);
    KZ::SSquawktLogSentry(1, "Registry Error", MB_ICONEXCLAMATION) << "bad";
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].title, "Registry Error");
    // No hosted box function: nothing shown, 0, but logged.
    int answer = 5;
    { KZ::SSquawktLogSentry(1, "Clock", 0, &ShowHostedBox) << "hosted" << ResultTo(&answer); }
    // answer started at 5, so 0 shows that a result was written even though no box appeared.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_TRUE(log.Has("  hosted\n"));
    // Static because the function below must be a lambda without captures to become a plain
    // function pointer.
    static std::string seen;
    SetHostedBoxFunction([](const std::string& t, const std::string& title, unsigned) {
        seen = title + ":" + t;
        return 0;
    });
    KZ::SSquawktLogSentry(1, "Clock", 0, &ShowHostedBox) << "again";
    SetHostedBoxFunction(nullptr);
    EXPECT_EQ(seen, "Clock:again");
    // Level -1 is written at any threshold; a bare entry writes nothing.
    KZ::SLogSentry() << "always";
    // Level 3 lies above the threshold of 2 and is dropped, whereas the level 1 entries above were
    // written.
    KZ::SLogSentry(3) << "dropped";
    {
        KZ::CBlog b;
        b << "discarded";
    }
    EXPECT_TRUE(log.Has("  always\n"));
    EXPECT_FALSE(log.Has("dropped"));
    EXPECT_FALSE(log.Has("discarded"));
}

TEST_F(SquawkTest, ErrorToWarning) {
    struct Case {
        const char* in;
        // The word is replaced only at the start, in this exact case and with its colon, so
        // "Error" alone stays as it is.
        const char* out;
    } cases[] = {{"Error: Can't find x", "Warning: Can't find x"},
                 {"error: lower", "error: lower"},
                 {"Error", "Error"},
                 {"Error:", "Warning:"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ErrorToWarning(c.in), c.out);
    TheMessageDictionary().Entries()["Missing"] = "Error: gone";
    qvtest::LogCapture log(5);
    KZ::SLogSentry(2) << MakeWarningKey("Missing") << " x!";
    EXPECT_TRUE(log.Has("  Warning: gone x!\n"));
}

TEST_F(SquawkTest, LogSinks) {
    qvtest::LogCapture log(5);
    // With no sink set, lines are thrown away. Setting a null sink later brings that state back.
    CurrentLogSink().WriteLine("to nowhere");
    SetLogSink(&TheXQLogSink());
    CurrentLogSink().WriteLine("to the log");
    SetLogSink(nullptr);
    CurrentLogSink().WriteLine("nowhere again");
    EXPECT_EQ(log.Text().find("nowhere"), std::string::npos);
    EXPECT_TRUE(log.Has("  to the log\n"));
    static int owner;
    EXPECT_EQ(DefaultOwner(), nullptr);
    SetDefaultOwnerProvider([]() -> void* { return &owner; });
    EXPECT_EQ(DefaultOwner(), &owner);
    int other;
    // An owner given by the caller wins over the provider.
    EXPECT_EQ(DefaultOwner(&other), &other);
    SetDefaultOwnerProvider(nullptr);
}

} // namespace
