/*
 * Checks the lines a client sends to log on and the proof it demands from the server first.
 * SetAccount makes the nonce that the NICK line carries; the server answers with a token, and only
 * after CheckChallenge accepts it do PongLine and PassLine give any text. UserLine depends on the
 * account and machine facts alone. A small helper plays the server, so both ends of the exchange
 * can be compared.
 */
#include <gtest/gtest.h>

#include "chat/irc_logon.h"
#include "foundation/scrambler.h"
#include "foundation/scrambler_tables.h"

namespace {

// The default serial begins with zeros so that the USER line can show that they are dropped.
XQ::SMachineFacts Machine(std::uint32_t serial = 0x00ab12cd) {
    XQ::SMachineFacts m;
    m.hostName = "deskhost";
    m.osVersion = "Linux-6.1.0-13-amd64";
    m.screen = "1920x1080";
    m.volumeSerial = serial;
    m.fileVersion = 1747;
    return m;
}

// The tag has a space, a slash and an underscore, the three characters the codec rewrites: they
// become "_", "//" and "/U".
XQ::SIrcAccount Account(std::string tag = "Go for it/now_x") {
    return {"AnnLogin", "Ann User", "s3cret!", std::move(tag)};
}

// The server's side of the exchange, as the server builds it.
struct Server {
    std::string sessionKey, token;
    // Takes the nonce out of the text behind " :" in the NICK line and fills in the session key
    // and token. Each call works from the nonce the client holds at that moment.
    bool Challenge(const XQ::CIrcLogon& client) {
        std::string nick = client.NickLine();
        std::string form = nick.substr(nick.find(" :") + 2);
        std::string nonce;
        return XQ::ReadNickNonce(form, nonce) && XQ::MakeChallenge(nonce, sessionKey, token);
    }
};

TEST(IrcLogon, LinesFromAnAccountAndAVerifiedChallenge) {
    XQ::CIrcLogon logon;
    logon.SetAccount(Account(), Machine());
    EXPECT_EQ(logon.AccountProblem(), "");
    ASSERT_EQ(logon.NickLine().rfind("NICK AnnLogin :", 0), 0u);

    Server server;
    ASSERT_TRUE(server.Challenge(logon));
    ASSERT_TRUE(logon.CheckChallenge(server.token));
    EXPECT_EQ(logon.SessionKey(), server.sessionKey);
    EXPECT_EQ(logon.SessionKey().size(), 96u);

    std::string pong = logon.PongLine();
    ASSERT_EQ(pong.rfind("PONG :", 0), 0u);
    // The 6 skips "PONG :". One extra character is enough to make the payload fail.
    EXPECT_TRUE(XQ::CheckPongPayload(pong.substr(6), server.sessionKey));
    EXPECT_FALSE(XQ::CheckPongPayload(pong.substr(6) + "x", server.sessionKey));

    std::string pass = logon.PassLine();
    ASSERT_EQ(pass.rfind("PASS :", 0), 0u);
    EXPECT_EQ(pass.find("s3cret"), std::string::npos);
    std::string password;
    ASSERT_TRUE(XQ::ReadPassPayload(pass.substr(6), server.sessionKey, password));
    EXPECT_EQ(password, "s3cret!");

    // User name in lower case, login kept, serial in lower-case hex without
    // leading zeros, tag line through the underscore codec.
    EXPECT_EQ(logon.UserLine(),
              "USER ann_user@somewhere 1747(Linux-6.1.0-13-amd64)1920x1080 ab12cd "
              ":Go_for_it//now/Ux");
    EXPECT_EQ(logon.Login(), "AnnLogin");
    XQ::SMachineFacts read;
    ASSERT_TRUE(XQ::ReadUserParameters("1747(Linux-6.1.0-13-amd64)1920x1080 ab12cd", read));
    EXPECT_EQ(read.fileVersion, 1747u);
    EXPECT_EQ(read.osVersion, "Linux-6.1.0-13-amd64");
    EXPECT_EQ(read.screen, "1920x1080");
    EXPECT_EQ(read.volumeSerial, 0xab12cdu);
    EXPECT_EQ(logon.Overhead(), 8 + 8 + 68);

    // The expected place is worked out from the key itself: the search begins at the fixed offset,
    // and a key without the marker from there on gives -1.
    std::size_t marker =
        logon.SessionKey().find(scrambler::kEchoMarkerChar, scrambler::kEchoMarkerStart);
    EXPECT_EQ(logon.EchoMarkerPosition(),
              marker == std::string::npos ? -1 : static_cast<int>(marker));
}

TEST(IrcLogon, EmptyTagLineTravelsAsOneUnderscore) {
    XQ::CIrcLogon logon;
    logon.SetAccount(Account(""), Machine(0x1));
    std::string user = logon.UserLine();
    // The last five characters show both rules at once: serial 1 without padding, and an
    // underscore so that the text after the colon is not empty.
    EXPECT_EQ(user.substr(user.size() - 5), " 1 :_");
}

TEST(IrcLogon, EmptyAndForeignTokensAreRefusedAndBuildNothing) {
    XQ::CIrcLogon logon, other;
    logon.SetAccount(Account(), Machine());
    other.SetAccount(Account(), Machine());
    EXPECT_FALSE(logon.CheckChallenge(""));
    EXPECT_EQ(logon.PongLine(), "");
    EXPECT_EQ(logon.PassLine(), "");

    Server server;
    // Both clients have equal accounts, but each has its own nonce, so a token made for one is
    // refused by the other.
    ASSERT_TRUE(server.Challenge(other)); // made for another nonce
    EXPECT_FALSE(logon.CheckChallenge(server.token));
    EXPECT_EQ(logon.PongLine(), "");
    EXPECT_EQ(logon.PassLine(), "");
    EXPECT_FALSE(logon.CheckChallenge("not a token at all #"));
}

TEST(IrcLogon, TheSameAccountKeepsItsNonceAcrossReconnection) {
    XQ::CIrcLogon logon;
    logon.SetAccount(Account(), Machine());
    std::string first = logon.NickLine();
    Server a;
    ASSERT_TRUE(a.Challenge(logon));
    ASSERT_TRUE(logon.CheckChallenge(a.token));
    // A reconnection sends the same NICK and verifies a new token against
    // the same nonce.
    EXPECT_EQ(logon.NickLine(), first);
    Server b;
    ASSERT_TRUE(b.Challenge(logon));
    EXPECT_TRUE(logon.CheckChallenge(b.token));
    // A new log-on makes a new nonce.
    logon.SetAccount(Account(), Machine());
    EXPECT_NE(logon.NickLine(), first);
}

TEST(IrcLogon, AccountsThatCannotTravelAreNamedWithoutThePassword) {
    XQ::CIrcLogon logon;
    // This password has 15 characters, one more than the 14 that the last check accepts. The
    // problem text may be shown or logged, so it must not repeat the password.
    logon.SetAccount({"ann", "u", "fifteen-chars-x", ""}, Machine());
    std::string problem = logon.AccountProblem();
    EXPECT_NE(problem, "");
    EXPECT_EQ(problem.find("fifteen"), std::string::npos);
    logon.SetAccount({"ann", "u", "has space", ""}, Machine());
    EXPECT_NE(logon.AccountProblem(), "");
    // The line break would end the NICK line early and turn the rest into a command of its own.
    logon.SetAccount({"ann\r\nQUIT", "u", "pw", ""}, Machine());
    EXPECT_NE(logon.AccountProblem(), "");
    EXPECT_FALSE(XQ::CanCarryPassword("has space"));
    EXPECT_TRUE(XQ::CanCarryPassword("fourteen-chars"));
}

} // namespace
