// The local data file "<login>.nld", the older "muted.mute" and the
// settings colour, and the lobby chat, over a dispatcher that records what
// it would send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chat/irc_privmsg.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "lobby/irc_reconn.h"
#include "lobby/lobby_statics.h"
#include "lobby/testclient/scripted_lobby.h"
#include "platform/message_box.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

// On line; records every line; the log-on always works.
struct Wire : XQ::CGameDispatcher {
    // The two switches are independent: with failSends set, a line is refused and not recorded
    // while IsOnline() still says true.
    bool online = true;
    bool failSends = false;
    std::vector<std::string> lines;
    bool IsOnline() const override { return online; }
    int OpenByKind(const XQ::SIrcAccount&, int, const std::string&) override { return 0; }
    bool Close() override { return true; }
    bool TransmitLine(const std::string& line) override {
        if (failSends) return false;
        lines.push_back(line);
        return true;
    }
    int Count(const std::string& head) const {
        int n = 0;
        // rfind from position 0 can match only at the start of the line, so this is a prefix test;
        // each match adds 1.
        for (const auto& l : lines) n += l.rfind(head, 0) == 0;
        return n;
    }
    // Feeds in a raw line as if it had been received. The prefix matters: ":bob!b@q" is a person
    // and ":quorvel" the server, and some messages count only from the latter.
    void Priv(const std::string& line) { RoutePriv(XQ::CIrcPrivMsg(XQ::CIrcMessage(line), "")); }
};

// A file that can't be opened gives an empty list, so a missing file shows up as a failed
// comparison.
std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends and embedded zero bytes exactly as given. The temporary stream
    // closes at the end of the statement, so the file is complete before a lobby reads it.
    std::ofstream(p, std::ios::binary) << text;
}

// Clocks are compared by the text WriteClock gives them, which is also the text after "Clock:" in
// the file.
std::string ClockText(const KZ::BChallengeClock* clock) {
    std::ostringstream out;
    KZ::WriteClock(out, clock);
    return out.str();
}

// Plays sessions over one recording dispatcher: Start() makes a lobby that reads the folder,
// Leave() ends it and so saves the file, and a second Start() reads back what was saved. The
// dispatcher, the colour script and the host pool are global, so SetUp and TearDown must set and
// undo them around each test.
class LocalData : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        qvplatform::SetHeadlessMode(1);
        m_decks = qvtest::FreshDir("nld");
        // DecksFolder() hands out a reference to shared state, so it must be set before a lobby is
        // made; a later lobby simply finds the folder of the current test.
        qvtest::ScriptedLobby::DecksFolder() = m_decks.string();
        XQ::SetDispatcher(&m_wire);
        // The pool is shared by the whole process, so its earlier flag is kept and put back in
        // TearDown.
        m_configured = XQ::GetServerHostPool().IsConfigured();
        XQ::GetServerHostPool().SetConfigured(true);
    }
    void TearDown() override {
        // The mediator was built on the lobby and both hold the dispatcher, so they go in that
        // order before the dispatcher is taken away.
        m_mediator.reset();
        m_lobby.reset();
        XQ::SetDispatcher(nullptr);
        // A script may capture a test's locals by reference, so it must not outlive the test.
        XQ::CLocalChat::SetColourScript(nullptr);
        XQ::GetServerHostPool().SetConfigured(m_configured);
        XQ::GetIrcReconn().Enable(false);
    }
    // A lobby as the view has it: a machine and a started mediator.
    XQ::CLobbyMediator& Start(const std::string& login = "alice") {
        // On a second call the old mediator still refers to the old lobby, so it must go before
        // m_lobby is replaced. The machine is made before the mediator starts, and the lobby
        // learns of its mediator last.
        m_mediator.reset();
        m_lobby = std::make_unique<qvtest::ScriptedLobby>(&m_wire);
        m_lobby->MakeFsm();
        m_mediator = std::make_unique<XQ::CLobbyMediator>(*m_lobby, &m_wire);
        EXPECT_TRUE(m_mediator->Start({login, login, "pw", ""}));
        m_lobby->UseMediator(m_mediator.get());
        return *m_mediator;
    }
    void Leave() {
        m_mediator.reset();
        m_lobby.reset();
    }
    // Enters a realm "#Veldt" with the given members.
    void EnterVeldt(const std::vector<std::string>& members) {
        XQ::CPlace* place = m_mediator->Places()->AddPlace(
            "#Veldt", XQ::CPlace::WriteRecord("Veldt", "Grass", 3, 0, 1, 9999));
        ASSERT_NE(place, nullptr);
        m_mediator->EnterPlace(place);
        for (const auto& m : members) {
            place->AddMember(m);
            m_mediator->PersonArrived(m, "");
        }
    }
    std::vector<std::string> Chat() const {
        std::vector<std::string> out;
        // Keeps only the calls that begin with "chat " and drops those 5 characters, leaving
        // "name|text|colour" with the colour as six hex digits, such as "alice|lost|808080".
        for (const auto& c : m_lobby->Calls())
            if (c.rfind("chat ", 0) == 0) out.push_back(c.substr(5));
        return out;
    }

    // Declared first and therefore destroyed last, after the lobby and mediator that point to it.
    Wire m_wire;
    bool m_configured = false;
    std::filesystem::path m_decks;
    std::unique_ptr<qvtest::ScriptedLobby> m_lobby;
    std::unique_ptr<XQ::CLobbyMediator> m_mediator;
};

TEST_F(LocalData, AFreshUserGetsTheFileOfTheLayoutOnLeaving) {
    EXPECT_FALSE(std::filesystem::exists(m_decks / "alice.nld"));
    Start();
    EXPECT_FALSE(std::filesystem::exists(m_decks / "alice.nld"));
    // Read now because Leave() destroys the lobby together with its machine.
    const std::string clock = ClockText(m_lobby->Fsm()->PreferredClock());
    Leave();
    std::vector<std::string> want = {"** NLD schema: 3", "LocalChat:", "{",
                                     "\tColor:\t000, 000, 000", "\tPalette: (R,   G,   B)"};
    const char* names[16] = {"darkgreen",      "mediumblue",      "firebrick", "dimgray",
                             "purple",         "teal",            "darkviolet", "darkslategray",
                             "forestgreen",    "darkblue",        "saddlebrown", "blue",
                             "darkolivegreen", "mediumturquoise", "mediumvioletred", "darkred"};
    // Places of the sixteen names in NamedColourTable(): entry 5 is "darkgreen", entry 3
    // "mediumblue". The loop checks these pairs, while the expected file lines take their colours
    // from DefaultPalette().
    const int entries[16] = {5, 3, 67, 33, 43, 7, 55, 20, 18, 2, 51, 4, 29, 27, 73, 49};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(NamedColourTable()[entries[i]].name, names[i]);
        char index[8];
        std::snprintf(index, sizeof index, "[%02d]", i);
        want.push_back("\t" + std::string(index) + "\t" +
                       XQ::ColourTriple(XQ::CLocalChat::DefaultPalette()[i]));
    }
    for (const char* l : {"}", "PersonManager:", "{", "  Muted:", "}", "ChallengeFsm:", "{"})
        want.push_back(l);
    want.push_back("  Clock: " + clock);
    want.push_back("}");
    EXPECT_EQ(Lines(m_decks / "alice.nld"), want);
    // Each part is padded to three digits and written in the order red, green, blue.
    EXPECT_EQ(XQ::ColourTriple(RGB(255, 0, 128)), "255, 000, 128");
}

TEST_F(LocalData, MutedPeopleAreWrittenAndMutedAgainNextTime) {
    XQ::CLobbyMediator& m = Start();
    for (const char* login : {"zed", "amy"})
        m.LocalData()->People().FindOrMake(login, "")->SetLocalFlags(XQ::CPerson::kMuted, true);
    // Known but not muted, so she must not be written: "}" has to follow directly after the two
    // muted names.
    m.LocalData()->People().FindOrMake("kim", "");
    Leave();
    const auto lines = Lines(m_decks / "alice.nld");
    const auto at = std::find(lines.begin(), lines.end(), "  Muted:");
    ASSERT_NE(at, lines.end());
    // Names are written in sorted order, though "zed" was muted first.
    EXPECT_EQ(*(at + 1), "\tamy");
    EXPECT_EQ(*(at + 2), "\tzed");
    EXPECT_EQ(*(at + 3), "}");
    XQ::CLobbyMediator& again = Start();
    EXPECT_TRUE(again.IsMuted("amy"));
    EXPECT_TRUE(again.IsMuted("zed"));
    EXPECT_FALSE(again.IsMuted("kim"));
}

TEST_F(LocalData, OtherSchemasPalettesAndOldFiles) {
    // Schema 2 is accepted, and nothing in it is taken; the older file is
    // not consulted either.
    Write(m_decks / "alice.nld",
          "** NLD schema: 2\nLocalChat:\n{\n\tColor:\t255, 000, 000\n\tPalette: x\n}\n"
          "PersonManager:\n{\n  Muted:\n\tamy\n}\n");
    // The length is given because the text holds zero bytes, at which a plain literal would end: 4
    // leading bytes, 3 for "bob" and 2 zeros make 9.
    Write(m_decks / "alice" / "muted.mute", std::string("abcdbob\0\0", 9));
    {
        XQ::CLobbyMediator& m = Start();
        EXPECT_EQ(m.LocalData()->Chat().OwnColour(), RGB(0, 0, 0));
        EXPECT_FALSE(m.IsMuted("amy"));
        EXPECT_FALSE(m.IsMuted("bob"));
        // Ends the session before the next Write, so that a save on leaving can't replace the file
        // prepared for the next round. The reference m is dead from here.
        m_mediator.reset();
    }
    // Sixteen entries of 205 read as the default palette; others as written.
    for (int variant = 0; variant < 2; ++variant) {
        std::string text = "** NLD schema: 3\nLocalChat:\n{\n\tColor:\t001, 002, 003\n"
                           "\tPalette: (R,   G,   B)\n";
        // Variant 0 writes 205 sixteen times and gets the default palette. Variant 1 changes only
        // entry 7, and then entry 0 stays at 205: the rule needs all sixteen, not single entries.
        // The index is accepted without a leading zero.
        for (int i = 0; i < 16; ++i)
            text += "\t[" + std::to_string(i) + "]\t" +
                    (variant == 1 && i == 7 ? "010, 020, 030" : "205, 205, 205") + "\n";
        text += "}\nPersonManager:\n{\n  Muted:\n}\n";
        Write(m_decks / "alice.nld", text);
        XQ::CLobbyMediator& m = Start();
        const auto& palette = m.LocalData()->Chat().Palette();
        EXPECT_EQ(m.LocalData()->Chat().OwnColour(), RGB(1, 2, 3));
        if (variant == 0) {
            EXPECT_EQ(palette, XQ::CLocalChat::DefaultPalette());
        } else {
            EXPECT_EQ(palette[7], RGB(10, 20, 30));
            EXPECT_EQ(palette[0], RGB(205, 205, 205));
        }
        m_mediator.reset();
    }
    // A header-less old file gives colours and mutes; the clock stays.
    std::string old = "LocalChat:\n{\n\tColor:\t000, 128, 000\n\tPalette: (R,   G,   B)\n";
    for (int i = 0; i < 16; ++i) old += "\t[" + std::to_string(i) + "]\t001, 001, 001\n";
    // There is no schema line and no ChallengeFsm section, so nothing here could set a clock.
    Write(m_decks / "alice.nld", old + "}\nPersonManager:\n{\n  Muted:\n\tamy\n}\n");
    XQ::CLobbyMediator& m = Start();
    EXPECT_EQ(m.LocalData()->Chat().OwnColour(), RGB(0, 128, 0));
    EXPECT_EQ(m.LocalData()->Chat().Palette()[15], RGB(1, 1, 1));
    EXPECT_TRUE(m.IsMuted("amy"));
    EXPECT_EQ(m_lobby->Fsm()->PreferredClock()->Kind(), 1);
}

TEST_F(LocalData, WithoutTheFileTheOlderMutedFileAndTheSettingsColourAreUsed) {
    // After 4 leading bytes each name ends in a zero byte, and one more zero ends the list: 4 + 4
    // + 4 + 1 = 13.
    Write(m_decks / "alice" / "muted.mute", std::string("abcdamy\0bob\0\0", 13));
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is RGB(255, 0, 0) and not blue.
    ASSERT_TRUE(SRegistry().WriteDword("Chat:alice", 0x0000FF));
    XQ::CLobbyMediator& m = Start();
    EXPECT_EQ(m.LocalData()->Chat().OwnColour(), RGB(255, 0, 0));
    EXPECT_TRUE(m.IsMuted("amy"));
    EXPECT_TRUE(m.IsMuted("bob"));
    // Settings outlast the test, and other tests start as "alice" too. RGB() leaves the top byte
    // zero, so no real colour has this value.
    SRegistry().WriteDword("Chat:alice", 0xFFFFFFFFu);
}

TEST_F(LocalData, DamagedFilesLoadAndAFailedSaveKeepsTheOldFile) {
    Start();
    Leave();
    std::string whole;
    {
        std::ifstream in(m_decks / "alice.nld");
        std::stringstream ss;
        ss << in.rdbuf();
        whole = ss.str();
    }
    // Cut in the palette, and colours out of range: clamped, no crash.
    std::string cut = whole.substr(0, whole.find("[05]"));
    // The first match is the "Color:" line, which stands before the palette. Both texts are 13
    // characters long; 999 is clamped to 255 and -20 to 0, while 128 is kept.
    const std::size_t colour = cut.find("000, 000, 000");
    cut.replace(colour, 13, "999, -20, 128");
    Write(m_decks / "alice.nld", cut);
    XQ::CLobbyMediator& m = Start();
    EXPECT_EQ(m.LocalData()->Chat().OwnColour(), RGB(255, 0, 128));
    // A save that cannot write its temporary file keeps the old file.
    std::filesystem::create_directories(m_decks / "alice.nld.tmp");
    Leave();
    std::ifstream in(m_decks / "alice.nld");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), cut);
    std::filesystem::remove(m_decks / "alice.nld.tmp");
}

TEST_F(LocalData, TheLoginIsMadeSafeAsAFileName) {
    // The first "." and the "/" become "_" and the second "." stays, giving "_._evil". Unchanged,
    // the login would lead to a file in the parent folder.
    Start("../evil");
    Leave();
    EXPECT_TRUE(std::filesystem::exists(m_decks / "_._evil.nld"));
    EXPECT_FALSE(std::filesystem::exists(m_decks.parent_path() / "evil.nld"));
}

TEST_F(LocalData, ThePreferredClockSurvivesARestart) {
    Start();
    KZ::ClockPtr chess = KZ::MakeClock(3);
    chess->SetBase(300);
    chess->SetIncrement(10);
    const std::string text = ClockText(chess.get());
    std::istringstream section("ChallengeFsm:\n{\n  Clock: " + text + "\n}\n");
    // Sets the clock through the section reader itself; Leave() then writes it, and the next
    // Start() has to read it back from the file.
    m_lobby->Fsm()->ReadSection(3, section);
    Leave();
    Start();
    ASSERT_EQ(m_lobby->Fsm()->PreferredClock()->Kind(), 3);
    EXPECT_EQ(ClockText(m_lobby->Fsm()->PreferredClock()), text);
    // An unreadable letter keeps the clock, and the stream goes on.
    std::istringstream bad("ChallengeFsm:\n{\n  Clock: X\n}\n");
    m_lobby->Fsm()->ReadSection(3, bad);
    EXPECT_EQ(ClockText(m_lobby->Fsm()->PreferredClock()), text);
    // Another section name leaves the stream where it was.
    std::istringstream other("Other: { Clock: N }");
    // The reader may take the section name only if it is its own. Here it must put it back, so
    // that the next read still gives "Other:" whole.
    m_lobby->Fsm()->ReadSection(3, other);
    std::string first;
    other >> first;
    EXPECT_EQ(first, "Other:");
}

// --- the lobby chat

TEST_F(LocalData, LongLinesEmotesPersonaeAndFailedSends) {
    XQ::CLobbyMediator& m = Start();
    EnterVeldt({"alice", "bob"});
    // Drops whatever starting and entering the realm sent, so that only the typed line's messages
    // are counted.
    m_wire.lines.clear();
    std::string longLine;
    // 60 words of 6 characters and "end" make 363 characters, too many for one piece of 256 but
    // few enough for two.
    for (int i = 0; i < 60; ++i) longLine += "word" + std::to_string(i % 10) + " ";
    longLine += "end";
    m.OnTypedLine(longLine);
    ASSERT_EQ(m_wire.Count("PRIVMSG #Veldt :CHAT_"), 2);
    std::string joined;
    for (const auto& l : m_wire.lines) {
        // The prefix is removed and the underscores turned back into blanks first, because the
        // limit is checked against the plain text.
        const std::string piece =
            GetUnderscoreSpaceCodec().ApplyReverse(l.substr(std::string("PRIVMSG #Veldt :CHAT_").size()));
        EXPECT_LE(piece.size(), 256u);
        EXPECT_NE(piece.back(), ' ');
        joined += (joined.empty() ? "" : " ") + piece;
    }
    // The line is cut at a blank and that blank is dropped, so joining the pieces with one blank
    // must give the typed line again. Both sides carry an extra blank at the end.
    EXPECT_EQ(joined + " ", longLine.substr(0, longLine.size() - 3) + "end ");
    EXPECT_EQ(Chat().size(), 2u);

    // The result is a pair: ordinary chat gives name and text apart, while an emote or a persona
    // line puts the whole sentence in the first part and leaves the second empty.
    EXPECT_EQ(XQ::CLocalChat::FormatLine("alice", "/e waves", 1),
              std::make_pair(std::string("alice waves"), std::string()));
    EXPECT_EQ(XQ::CLocalChat::FormatLine("alice", "/q", 1),
              std::make_pair(std::string("alice congratulates you on your good play"),
                             std::string()));
    EXPECT_EQ(XQ::CLocalChat::FormatLine("GOR", "buy cards", 1),
              std::make_pair(std::string("GOR holds up a sign saying: buy cards"), std::string()));
    EXPECT_EQ(XQ::CLocalChat::FormatLine("harlockx", "hi", 1),
              std::make_pair(std::string("harlockx"), std::string("hi")));

    m_wire.failSends = true;
    m.OnTypedLine("lost");
    // A line that couldn't be sent is still shown to its author, in grey.
    EXPECT_EQ(Chat().back(), "alice|lost|808080");
}

TEST_F(LocalData, ServerCommandsAndMuteAll) {
    XQ::CLobbyMediator& m = Start();
    EnterVeldt({"alice"});
    XQ::CPerson* own = m.OwnPerson();
    // Status 0 may talk to a channel; status 1 may not.
    m_wire.lines.clear();
    m.OnTypedLine("#talk #Frost hello");
    ASSERT_EQ(m_wire.lines.size(), 1u);
    // The command goes to "#Quorvel" rather than to the channel named in it, with "_" in front and
    // each blank written as "+".
    EXPECT_EQ(m_wire.lines[0], "PRIVMSG #Quorvel :_#talk+#Frost+hello");
    // The last number of the record is the status; the later record differs from this one only
    // there, with 2 instead of 1.
    ASSERT_TRUE(own->ReadRecord("1,0,0/0/0/0,0,0,0,0/0,1"));
    m.OnTypedLine("#talk #Frost hello");
    // The count is still 1, so the refused command never reached the wire.
    EXPECT_EQ(m_wire.lines.size(), 1u);
    EXPECT_EQ(Chat().back(), "Permission denied.||000000");
    // Without bits 2 or 8 "#muteall" only echoes.
    m.OnTypedLine("#muteall");
    EXPECT_EQ(m_wire.lines.size(), 1u);
    EXPECT_EQ(Chat().back(), "|#muteall|000000");
    EXPECT_FALSE(m.LocalData()->Chat().MuteAll());
    ASSERT_TRUE(own->ReadRecord("1,0,0/0/0/0,0,0,0,0/0,2"));
    // The command is matched without regard to case, and the switch is local: nothing is sent.
    m.OnTypedLine("#MuteAll");
    EXPECT_EQ(Chat().back(), "muteall|true|000000");
    EXPECT_EQ(m_wire.lines.size(), 1u);
}

TEST_F(LocalData, IncomingChatByTargetAndMutes) {
    XQ::CLobbyMediator& m = Start();
    EnterVeldt({"alice", "bob", "carl"});
    // The realm was entered as "#Veldt", so targets are compared without regard to case; "ALICE"
    // below shows the same for a login.
    m_wire.Priv(":bob!b@q PRIVMSG #veldt :CHAT_hi_there");
    EXPECT_EQ(Chat().back(), "bob|hi there|" + std::string("006400"));
    m_wire.Priv(":bob!b@q PRIVMSG #Frost :CHAT_elsewhere");
    m_wire.Priv(":bob!b@q PRIVMSG carl :WHSP_not_for_me");
    m_wire.Priv(":bob!b@q PRIVMSG ALICE :WHSP_for_me");
    EXPECT_EQ(Chat().back(), "bob whispers|for me|006400");
    m.LocalData()->People().Find("carl")->SetLocalFlags(XQ::CPerson::kMuted, true);
    m_wire.Priv(":carl!c@q PRIVMSG #Veldt :CHAT_muted");
    // Looks through all the lines, because a wrongly shown message need not be the last one.
    for (const auto& line : Chat()) {
        EXPECT_EQ(line.find("elsewhere"), std::string::npos);
        EXPECT_EQ(line.find("not for me"), std::string::npos);
        EXPECT_EQ(line.find("muted"), std::string::npos);
    }
}

TEST_F(LocalData, TheLobbyGoesWhileTheColourDialogIsUp) {
    XQ::CLobbyMediator& m = Start();
    bool wasOpen = false;
    XQ::CLocalChat* chat = &m.LocalData()->Chat();
    XQ::CLocalChat::SetColourScript([&](COLORREF& colour) {
        // Asked before the reset below, which destroys the object chat points to.
        wasOpen = chat->IsColourDialogOpen();
        // The lobby is left while the dialog runs.
        m_mediator.reset();
        // By now the chat that opened the dialog is gone, so EditChatColour() must come back
        // without storing this colour in it.
        colour = RGB(1, 2, 3);
        return true;
    });
    m.EditChatColour();
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(m_mediator, nullptr);
    // With the mediator gone, no handler for CHAT may remain in the dispatcher, or the next
    // message would reach a dead object.
    EXPECT_FALSE(m_wire.HasPriv("CHAT"));
    // And a choice that is not cancelled is kept.
    XQ::CLobbyMediator& again = Start();
    XQ::CLocalChat::SetColourScript([](COLORREF& colour) {
        colour = RGB(9, 8, 7);
        return true;
    });
    again.EditChatColour();
    EXPECT_EQ(again.LocalData()->Chat().OwnColour(), RGB(9, 8, 7));
}

TEST(LobbyStatics, ChallengeButtonStateAndTables) {
    EXPECT_EQ(KZ::ChallengeButtonState(4, false, ""), 4);
    EXPECT_EQ(KZ::ChallengeButtonState(7, true, "bob"), 4);
    EXPECT_EQ(KZ::ChallengeButtonState(8, false, "bob"), 8);
    // In state 2 the name decides: none gives 0, "bob" gives 2. State 4 stays 4 even without a
    // name.
    EXPECT_EQ(KZ::ChallengeButtonState(2, true, ""), 0);
    EXPECT_EQ(KZ::ChallengeButtonState(2, true, "bob"), 2);
    EXPECT_EQ(KZ::ChallengeButtonState(5, false, "bob"), 9);
    EXPECT_EQ(XQ::TagRect(), CRect(15, 445, 447, 505));
    EXPECT_EQ(XQ::LobbyStatusRows().size(), 7u);
    EXPECT_EQ(XQ::LobbyStatusRows()[6].rect, CRect(498, 523, 725, 545));
    EXPECT_EQ(XQ::LobbyListText(), "lobby");
    EXPECT_EQ(XQ::ChallengeDialogCell(2, 1).left, 149);
    // A cell outside the table gives a default CRect.
    EXPECT_EQ(XQ::ChallengeDialogCell(0, 3), CRect());
}

} // namespace

namespace {

TEST_F(LocalData, PlayIsTakenFromTheServerOnly) {
    XQ::CLobbyMediator& m = Start();
    EnterVeldt({"alice", "bob"});
    KZ::CChallengeFsm& fsm = *m_lobby->Fsm();
    fsm.Connected();
    m_lobby->Select("bob");
    // Queues the answer of the compose step, which must be there before the challenge is made.
    m_lobby->ComposeResults().push_back(1);
    ASSERT_TRUE(fsm.ChallengeOrWithdraw());
    EXPECT_EQ(m_wire.Count("PRIVMSG bob :CHAL_alice_Veldt_"), 1);
    m_wire.Priv(":bob!b@q PRIVMSG alice :ACPT_alice_Veldt_N_N_" +
                std::to_string(GetFileVersionNumber()));
    // Must hold before PLAY is tried; in another state an ignored PLAY would prove nothing about
    // its sender.
    ASSERT_EQ(fsm.State(), KZ::kStateAcpt);
    // The same text as the server's line below, but sent by the opponent: nothing starts and the
    // state stays, so the genuine message can still be taken.
    m_wire.Priv(":bob!b@q PRIVMSG alice :PLAY_alice_bob_127.0.0.1_1_#gc4_1");
    EXPECT_EQ(m_lobby->StartedChallenge(), nullptr);
    EXPECT_EQ(fsm.State(), KZ::kStateAcpt);
    m_wire.Priv(":quorvel PRIVMSG alice :PLAY_alice_bob_127.0.0.1_1_#gc4_1");
    ASSERT_NE(m_lobby->StartedChallenge(), nullptr);
    EXPECT_EQ(m_lobby->LastStart(), "alice bob 127.0.0.1 1 #gc4 1");
    EXPECT_EQ(m_lobby->StartedChallenge()->m_sl, "bob");
}

} // namespace
