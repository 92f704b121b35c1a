#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "chat/disp_reconn.h"
#include "foundation/message_dictionary.h"
#include "foundation/string_list.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "platform/message_box.h"
#include "spells/card_pool.h"
#include "testsupport/fake_agents.h"

namespace {

constexpr std::uint32_t kSeed = 0x5eed1234;
const char* const kNick[2] = {"alice", "bob"};

int FixedChecksum() {
    return 4242;
}

// Two clients on one game channel with a scripted game server. Nothing
// travels by itself: every line and message waits in its receiver's queue
// (one queue per receiver, in the order it was sent, as one connection
// keeps it) until the test delivers it, so a test can choose any order of
// arrival that the chat server allows.
class World {
public:
    struct SItem {
        bool chat;
        std::string line;              // chat-server line
        CGameLoopback::SInFlight gmsg; // game message
    };

    World() {
        m_oldChecksum = SetChecksumSource(&FixedChecksum);
        games.SetTap([this](CGameLoopback::SInFlight& item) {
            if (alter && item.to >= 0) alter(item);
            if (item.to < 0)
                server.push_back(item);
            else
                queue[item.to].push_back(SItem{false, {}, item});
            return false;
        });
        chat.SetTap([this](int to, std::string& line) {
            SItem item;
            item.chat = true;
            item.line = line;
            queue[to].push_back(std::move(item));
            return false;
        });
        for (int s = 0; s < 2; ++s) {
            owner[s].localRed = s == 0;
            owner[s].loginName = kNick[s];
            owner[s].opponentName = kNick[1 - s];
            owner[s].localHouse = s == 0 ? 3 : 7;
            agent[s] = std::make_unique<CMageChatAgent>(owner[s], &games.Endpoint(s));
            agent[s]->SetClock([] { return std::int64_t{kSeed}; });
            agent[s]->PrepareScry(kNick[s], "deck of " + std::string(kNick[s]));
            if (s == 0) agent[s]->PrepareRedInit(kNick[s], 3);
        }
    }
    ~World() { SetChecksumSource(m_oldChecksum); }

    void Join(int s) {
        EXPECT_TRUE(agent[s]->JoinGameChannel("#gc1"));
        joined[s] = true;
    }
    // Delivers the oldest item waiting for side s.
    void Deliver(int s) {
        SItem item = std::move(queue[s].front());
        queue[s].pop_front();
        if (item.chat)
            chat.Endpoint(s).RouteLine(XQ::ParseIrcLine(item.line));
        else
            games.Endpoint(s).ReceiveFrom(item.gmsg.sender, item.gmsg.message);
    }
    void DeliverAll() {
        while (!queue[0].empty() || !queue[1].empty())
            for (int s = 0; s < 2; ++s)
                if (!queue[s].empty()) Deliver(s);
    }
    // The game server sends its ready message to side s.
    void Ready(int s) {
        QVStringList ready;
        WriteEmptyMsg(ready, kGmsgReady);
        games.ServerSend(ready, s);
        readySent[s] = true;
    }
    int ScryCount() const {
        int n = 0;
        for (const auto& item : server)
            if (item.message.GetGmsgType() == kGmsgScry && item.target == XQ::GameServerNick()) ++n;
        return n;
    }
    CGameLoopback games{kNick[0], kNick[1], "#gc1"};
    CChatLoopback chat{games};
    qvtest::FakeChatAgent owner[2];
    std::unique_ptr<CMageChatAgent> agent[2];
    std::deque<SItem> queue[2];
    std::vector<CGameLoopback::SInFlight> server;
    bool joined[2] = {false, false};
    bool readySent[2] = {false, false};
    // Changes game messages on their way to a side.
    std::function<void(CGameLoopback::SInFlight&)> alter;

private:
    ChecksumSource m_oldChecksum = nullptr;
};

// The choices at one point of a run: 0 and 1 deliver to that side, 2 and 3
// have the server send its ready to side 0 or 1 (once both have joined).
std::vector<int> Choices(const World& w) {
    std::vector<int> c;
    for (int s = 0; s < 2; ++s)
        if (!w.queue[s].empty()) c.push_back(s);
    for (int s = 0; s < 2; ++s)
        if (!w.readySent[s] && w.joined[0] && w.joined[1]) c.push_back(2 + s);
    return c;
}

void Apply(World& w, int choice) {
    if (choice < 2)
        w.Deliver(choice);
    else
        w.Ready(choice - 2);
}

struct Outcome {
    int runs = 0;
    int failures = 0;
};

// Every order of arrival from the given start: each complete run must have
// commenced both games once with the blue seed and left no start timer.
void Explore(std::vector<int>& path, int firstJoiner, Outcome& outcome) {
    World w;
    w.Join(firstJoiner);
    w.Join(1 - firstJoiner);
    for (int c : path) Apply(w, c);
    std::vector<int> next = Choices(w);
    if (next.empty()) {
        ++outcome.runs;
        bool ok = true;
        for (int s = 0; s < 2; ++s) {
            ok = ok && w.owner[s].Count("StartGame") == 1 && w.owner[s].startedSeed == kSeed &&
                 w.owner[s].Count("Exit") == 0 && w.owner[s].timers.timers.empty();
        }
        ok = ok && w.ScryCount() == 2;
        if (!ok) {
            ++outcome.failures;
            std::string text;
            for (int c : path) text += std::to_string(c) + " ";
            ADD_FAILURE() << "first joiner " << firstJoiner << ", path " << text << ": red "
                          << w.agent[0]->StateText() << " started " << w.owner[0].Count("StartGame")
                          << ", blue " << w.agent[1]->StateText() << " started "
                          << w.owner[1].Count("StartGame");
        }
        return;
    }
    for (int c : next) {
        path.push_back(c);
        Explore(path, firstJoiner, outcome);
        path.pop_back();
        if (outcome.failures > 3) return;
    }
}

} // namespace

TEST(Handshake, EveryOrderOfArrivalCommencesBothWithTheSameSeed) {
    for (int first = 0; first < 2; ++first) {
        Outcome outcome;
        std::vector<int> path;
        Explore(path, first, outcome);
        EXPECT_EQ(outcome.failures, 0);
        EXPECT_GT(outcome.runs, 20) << first;
    }
}

TEST(Handshake, BlueGetsTheReadyBeforeTheRedInit) {
    World w;
    w.Join(1);
    w.Join(0);
    w.Ready(1);
    w.Ready(0);
    // Blue takes its ready first: nothing to commence yet.
    while (!w.queue[1].empty()) w.Deliver(1);
    EXPECT_EQ(w.agent[1]->StateText(), "R--J");
    w.DeliverAll();
    EXPECT_EQ(w.owner[1].Count("StartGame"), 1);
    EXPECT_EQ(w.owner[0].startedSeed, kSeed);
    EXPECT_EQ(w.owner[1].startedSeed, kSeed);
    EXPECT_EQ(w.agent[0]->StateText(), "RIP-");
}

TEST(Handshake, BothGamesTakeTheCardSetsOfTheBlueInit) {
    // The two installations are set up differently: red without Duskmere,
    // blue with Gildmoor. The blue machine's sets are the game's.
    const int redSets = CardSetMaskFromText("-D");
    const int blueSets = CardSetMaskFromText("+G");
    ASSERT_NE(redSets, blueSets);
    for (int first = 0; first < 2; ++first) {
        World w;
        w.agent[0]->SetCardSetSource([=] { return redSets; });
        w.agent[1]->SetCardSetSource([=] { return blueSets; });
        w.Join(first);
        w.Join(1 - first);
        w.Ready(first);
        w.Ready(1 - first);
        w.DeliverAll();
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(w.owner[s].Count("StartGame"), 1) << s;
            EXPECT_EQ(w.owner[s].gameCardSets, blueSets) << s;
            EXPECT_EQ(w.agent[s]->CardSets(), blueSets) << s;
        }
    }
    // A blue init without the line (an older peer) names none: the default
    // sets hold on both machines.
    World w;
    w.alter = [](CGameLoopback::SInFlight& item) {
        if (item.message.GetGmsgType() != kGmsgBlueInit) return;
        QVStringList cut;
        cut.SetGmsgType(kGmsgBlueInit);
        std::vector<std::string> lines = item.message.Lines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) cut.AddTail(lines[i]);
        item.message = cut;
    };
    w.Join(0);
    w.Join(1);
    w.Ready(0);
    w.Ready(1);
    w.DeliverAll();
    // Blue reads its own copy through the local delivery, untouched.
    EXPECT_EQ(w.owner[0].gameCardSets, -1);
}

TEST(Handshake, StartTimeOutReportsAndLeaves) {
    World w;
    w.owner[1].playDataText = "bob alice h\r\n1 #gc1";
    TheMessageDictionary().Entries()["GameTimedOut"] = "Timed out";
    w.Join(0);
    w.Join(1);
    w.DeliverAll(); // the inits go round; the server never says ready
    ASSERT_EQ(w.owner[1].timers.timers.count(CMageChatAgent::kStartTimerId), 1u);
    EXPECT_EQ(w.owner[1].timers.timers[CMageChatAgent::kStartTimerId].first, 120);
    EXPECT_EQ(w.owner[1].Count("StartGame"), 0);

    qvplatform::ClearShownBoxes();
    w.owner[1].timers.Fire(CMageChatAgent::kStartTimerId);
    EXPECT_TRUE(w.owner[1].timers.timers.empty());
    EXPECT_EQ(w.owner[1].Count("Exit"), 1);
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(qvplatform::ShownBoxes().back().text, "Timed out");
    // The report is one line: the line break of the play data is gone.
    EXPECT_EQ(
        w.chat.Sent().back(),
        (std::pair<int, std::string>{
            1,
            "PRIVMSG #LaunchErr : Game start failure: bob alice h1 #gc1, ChatAgent state: -IPJ"}));
}

TEST(Handshake, MismatchEndsBothGames) {
    struct Case {
        bool version; // else the checksum
        const char* title;
        const char* ask[2]; // who is asked to act, in each side's box
    } cases[] = {
        {false, "Checksum Incompatibility Error", {"\r\nPlease ", "\r\nPlease "}},
        // The received version is newer: the receiver is asked to update.
        {true, "Version Incompatibility Error", {"\r\nalice, please ", "\r\nbob, please "}},
    };
    for (const Case& c : cases) {
        World w;
        // Each side's init says its program or card data differ from the other side's.
        w.alter = [&c](CGameLoopback::SInFlight& item) {
            int type = item.message.GetGmsgType();
            if (type != kGmsgRedInit && type != kGmsgBlueInit) return;
            QVStringList changed;
            changed.SetGmsgType(type);
            std::vector<std::string> lines = item.message.Lines();
            std::size_t star = lines[1].find('*');
            lines[1] =
                c.version ? "999999" + lines[1].substr(star) : lines[1].substr(0, star) + "*999";
            for (auto& line : lines) changed.AddTail(line);
            item.message = changed;
        };
        qvplatform::ClearShownBoxes();
        w.Join(0);
        w.Join(1);
        w.Ready(0);
        w.Ready(1);
        w.DeliverAll();
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(w.owner[s].Count("StartGame"), 0) << s;
            EXPECT_EQ(w.owner[s].Count("Exit"), 1) << s;
            EXPECT_TRUE(w.owner[s].timers.timers.empty()) << s;
            EXPECT_TRUE(w.agent[s]->State() & CMageChatAgent::kMismatch) << s;
        }
        // Red finds it on the blue init, blue on the red init.
        ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u) << c.title;
        for (int s = 0; s < 2; ++s) {
            const auto& box = qvplatform::ShownBoxes()[s];
            EXPECT_EQ(box.title, c.title);
            EXPECT_NE(box.text.find(c.ask[box.text.rfind("alice's", 0) == 0 ? 0 : 1]),
                      std::string::npos)
                << box.text;
        }
        // Both leave; that is no departure of the opponent.
        w.chat.Endpoint(1).SendRaw("PART #gc1");
        w.DeliverAll();
        EXPECT_EQ(w.owner[0].Count("OnOpponentLeft"), 0);
    }
}

TEST(Handshake, ArrivalsAndStrayInits) {
    World w;
    w.Join(1);
    w.Join(0); // bob is in the names reply
    w.chat.Join("sysop", "#gc1");
    w.Ready(0);
    w.Ready(1);
    w.DeliverAll();
    ASSERT_EQ(w.owner[0].Count("StartGame"), 1);
    auto redInits = [&] {
        int n = 0;
        for (const auto& item : w.server) n += item.message.GetGmsgType() == kGmsgRedInit;
        return n;
    };
    EXPECT_EQ(redInits(), 1);

    // The opponent leaves and comes back: the departure is passed on, and
    // the red init is not sent again.
    w.chat.Endpoint(1).SendRaw("PART #gc1");
    w.DeliverAll();
    EXPECT_EQ(w.owner[0].Count("OnOpponentLeft"), 1);
    w.chat.Endpoint(1).SendRaw("JOIN #gc1");
    w.DeliverAll();
    EXPECT_EQ(redInits(), 1);
    // A third party's departure is none of the game's.
    w.chat.Part("sysop", "#gc1");
    w.DeliverAll();
    EXPECT_EQ(w.owner[0].Count("OnOpponentLeft"), 1);

    // Inits and readies after the commence start nothing.
    QVStringList red;
    SMsgRedInit_ init;
    init.name = "alice";
    WriteMsg(red, init);
    w.games.Endpoint(1).ReceiveFrom("alice", red);
    QVStringList ready;
    WriteEmptyMsg(ready, kGmsgReady);
    w.games.Endpoint(1).ReceiveFrom(XQ::GameServerNick(), ready);
    EXPECT_EQ(w.owner[1].Count("StartGame"), 1);
    EXPECT_EQ(w.owner[0].Count("StartGame"), 1);
}

TEST(Handshake, BlueInitWithSeedZero) {
    World w;
    w.agent[1]->SetClock([] { return std::int64_t{0}; });
    w.Join(0);
    w.Join(1);
    w.Ready(0);
    w.DeliverAll();
    EXPECT_EQ(w.agent[0]->StateText(), "RIPJ");
    EXPECT_EQ(w.owner[0].Count("StartGame"), 0);
    // Another blue init with a seed commences.
    SMsgBlueInit_ blue = SMsgBlueInit_::ForSending(77);
    blue.name = "bob";
    QVStringList message;
    WriteMsg(message, blue);
    w.games.Endpoint(0).ReceiveFrom("bob", message);
    EXPECT_EQ(w.owner[0].Count("StartGame"), 1);
    EXPECT_EQ(w.owner[0].startedSeed, 77u);
}

TEST(Handshake, AnInitOfOurOwnColourFromTheOpponentIsRefused) {
    using Player = std::pair<std::string, int>;
    // Bob forges red's init before alice's own goes out: alice stays red.
    {
        World w;
        w.Join(0);
        SMsgRedInit_ forged;
        forged.name = "mallory";
        forged.house = 9;
        QVStringList message;
        WriteMsg(message, forged);
        w.games.Endpoint(0).ReceiveFrom("bob", message);
        EXPECT_EQ(w.owner[0].players.count(0), 0u);
        EXPECT_EQ(w.agent[0]->StateText(), "---J");
        w.Join(1);
        w.Ready(0);
        w.Ready(1);
        w.DeliverAll();
        ASSERT_EQ(w.owner[0].Count("StartGame"), 1);
        EXPECT_EQ(w.owner[0].players[0], (Player{"alice", 3}));
        EXPECT_EQ(w.owner[0].players[1], (Player{"bob", 7}));
    }
    // Alice forges blue's init with her own seed once blue has sent its
    // own: bob keeps his player and both games start with bob's seed.
    World w;
    w.Join(0);
    w.Join(1);
    w.DeliverAll();
    ASSERT_EQ(w.owner[1].players[1], (Player{"bob", 7}));
    SMsgBlueInit_ forged = SMsgBlueInit_::ForSending(99);
    forged.name = "mallory";
    forged.house = 9;
    QVStringList message;
    WriteMsg(message, forged);
    w.games.Endpoint(1).ReceiveFrom("alice", message);
    EXPECT_EQ(w.owner[1].players[1], (Player{"bob", 7}));
    EXPECT_EQ(w.agent[1]->Seed(), kSeed);
    w.Ready(0);
    w.Ready(1);
    w.DeliverAll();
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(w.owner[s].Count("StartGame"), 1) << s;
        EXPECT_EQ(w.owner[s].startedSeed, kSeed) << s;
    }
}

TEST(Handshake, InitsBeforeJoiningAreIgnored) {
    World w;
    SMsgBlueInit_ blue = SMsgBlueInit_::ForSending(5);
    QVStringList message;
    WriteMsg(message, blue);
    w.games.Endpoint(0).ReceiveFrom("bob", message);
    EXPECT_EQ(w.owner[0].Count("SetPlayer"), 0);
    w.owner[1].deckEmpty = true;
    w.Join(0);
    w.Join(1);
    w.DeliverAll();
    // Blue with an empty deck does not answer the red init.
    EXPECT_EQ(w.owner[1].Count("SetPlayer"), 0);
    EXPECT_EQ(w.agent[1]->StateText(), "---J");
}

TEST(Handshake, NotOnLine) {
    World w;
    w.chat.Endpoint(0).SetOnline(false);
    TheMessageDictionary().Entries()["ChatDispDisco"] = "Not connected";
    qvplatform::ClearShownBoxes();
    EXPECT_FALSE(w.agent[0]->JoinGameChannel("#gc1"));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Not connected");
    EXPECT_EQ(w.agent[0]->StateText(), "----");
}

TEST(Handshake, RejoinAfterReconnection) {
    World w;
    w.Join(0);
    w.Join(1);
    w.DeliverAll();
    // The reconnection listener learns that this side is back in its
    // channel: its sequenced messages wait for the peer's answer.
    struct Listener : XQ::SNull_Reconn_ {
        bool waiting = false;
        bool IsWaiting() override { return waiting; }
        void SetWaiting(bool on) override { waiting = on; }
    } listener;
    XQ::SetDispReconn(&listener);
    std::size_t before = w.chat.Sent().size();
    w.chat.Welcome(0);
    w.DeliverAll();
    XQ::SetDispReconn(nullptr);
    ASSERT_EQ(w.chat.Sent().size(), before + 1);
    EXPECT_EQ(w.chat.Sent().back(), (std::pair<int, std::string>{0, "JOIN #gc1"}));
    EXPECT_EQ(w.server.back().message.GetGmsgType(), 992);
    EXPECT_TRUE(listener.waiting);
}

TEST(GameChat, LinesCommandsAndNotices) {
    World w;
    w.Join(0);
    w.Join(1);
    w.DeliverAll();
    w.owner[0].lines.clear();
    w.owner[1].lines.clear();

    w.agent[0]->SendChat("alice", "hello /g", 1 | kChatShow);
    w.agent[0]->SendChat("alice", "/q", 1);
    w.DeliverAll();
    ASSERT_EQ(w.owner[1].lines.size(), 2u);
    EXPECT_EQ(w.owner[1].lines[0].speaker, "alice");
    EXPECT_EQ(w.owner[1].lines[0].text, "hello /g");
    EXPECT_EQ(w.owner[1].lines[0].flags, 1 | kChatShow);
    EXPECT_EQ(w.owner[1].lines[1].speaker, "alice congratulates you on your good play");
    EXPECT_TRUE(w.owner[0].lines.empty()); // the window shows its own line itself

    // Typed commands are the local player's only.
    w.agent[0]->SendChat("alice", "#add +2 Orc", 1);
    EXPECT_EQ(w.owner[0].addedCards, (std::vector<std::pair<std::string, int>>{{" Orc", 2}}));
    QVStringList forged;
    WriteMsg(forged, SChatLine{"alice", "#add +9 Orc", 1});
    w.games.Endpoint(1).ReceiveFrom("alice", forged);
    EXPECT_TRUE(w.owner[1].addedCards.empty());
    EXPECT_EQ(w.owner[1].lines.back().text, "#add +9 Orc");

    // "#?" lists the game commands in the own pane.
    w.owner[0].lines.clear();
    w.agent[0]->SendChat("alice", "#?", 1);
    ASSERT_EQ(w.owner[0].lines.size(), 3u);
    EXPECT_EQ(w.owner[0].lines[0].speaker, "Game commands");
    EXPECT_EQ(w.owner[0].lines[0].flags, 3);

    // Server notices: from the server only; kind 2 leaves the game.
    int closed = 0;
    w.agent[0]->SetCloseProgram([&] { ++closed; });
    qvplatform::ClearShownBoxes();
    w.chat.Endpoint(0).RouteLine(XQ::ParseIrcLine(":bob!b@h NOTICE alice :Leave*2"));
    EXPECT_EQ(w.owner[0].Count("Exit"), 0);
    w.chat.Endpoint(0).RouteLine(XQ::ParseIrcLine(":server NOTICE alice :Maintenance/Mnow*2"));
    EXPECT_EQ(w.owner[0].Count("Exit"), 1);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Maintenance*now");
    w.chat.Endpoint(0).RouteLine(XQ::ParseIrcLine(":server KILL alice :gone"));
    EXPECT_EQ(closed, 1);
}

TEST(GameChat, AReceivedLineIsItsSendersOwn) {
    World w;
    w.Join(0);
    w.Join(1);
    w.DeliverAll();
    struct Case {
        const char* name;
        const char* text;
        int kind;
        const char* shown;
        int flags;
    } cases[] = {
        // Posing as the server's speaker in its neutral colour.
        {"QRVLDserver", "you win", 3 | kChatShow | kChatSound, "you win",
         2 | kChatShow | kChatSound},
        // Posing as alice, in red, without asking for a sound.
        {"alice", "gg", 1 | kChatShow, "gg", 2 | kChatShow},
        // A second line smuggled in with a line break.
        {"bob", "hi\r\nGame: alice resigns", 2 | kChatSend, "hiGame: alice resigns",
         2 | kChatShow},
    };
    for (const Case& c : cases) {
        w.owner[0].lines.clear();
        QVStringList forged;
        WriteMsg(forged, SChatLine{c.name, c.text, c.kind});
        w.games.Endpoint(0).ReceiveFrom("bob", forged);
        ASSERT_EQ(w.owner[0].lines.size(), 1u) << c.name;
        EXPECT_EQ(w.owner[0].lines[0].speaker, "bob") << c.name;
        EXPECT_EQ(w.owner[0].lines[0].text, c.shown) << c.name;
        EXPECT_EQ(w.owner[0].lines[0].flags, c.flags) << c.name;
    }
    // On the blue machine the opponent's lines are red.
    QVStringList line;
    WriteMsg(line, SChatLine{"QRVLDserver", "hello", 3 | kChatSound});
    w.games.Endpoint(1).ReceiveFrom("alice", line);
    ASSERT_FALSE(w.owner[1].lines.empty());
    EXPECT_EQ(w.owner[1].lines.back().speaker, "alice");
    EXPECT_EQ(w.owner[1].lines.back().flags, 1 | kChatShow | kChatSound);
}
