// The whole client, end to end: the built quorvel-server on 127.0.0.1 with
// accounts, collections and costs seeded here, decks saved beforehand with
// the deck code, and real quorvel processes (and the deck editor one of
// them starts) driven offscreen by input scripts. The scripts, the logs of
// every process and the game logs stay in the test's output folder
// (end-to-end/<test> below the working folder) for inspection.
#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/deck_tools.h"
#include "carddata/server_host_pool.h"
#include "foundation/settings.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "lobby/view/challenge_dialogs.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/time_scale.h"
#include "server/server_store.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/fenwarden_app.h"
#include "shell/game_host.h"
#include "shell/main_frame.h"
#include "shell/tests/client_replay.h"
#include "shell/tests/program_homes.h"
#include "testsupport/env_scope.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;
using qvtest::AllLogs;
using qvtest::ReadFile;

void ExpectCleanRun(const fs::path& home, const std::string& boxes,
                    const std::vector<std::string>& expected);

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const char* b = std::getenv("QV_BUILD_HOME");
        ASSERT_NE(b, nullptr);
        built = b;
        costs = (built / "Server" / "costs.txt").string();
        ASSERT_TRUE(fs::exists(costs));
        out = fs::current_path() / "end-to-end" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out);
        fs::create_directories(out);
        serverHome = qvtest::FreshDir("e2e-server");
        fs::create_directories(serverHome / "Server");
        Env("QT_QPA_PLATFORM", "offscreen");
        Env("XDG_DATA_HOME", qvtest::FreshDir("e2e-data").string());
        Env("QV_TIME_SCALE", qvtest::kProgramTimeScale);
    }
    void TearDown() override {
        for (long pid : running) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            qvplatform::WaitProcess(pid, 10000);
        }
        Keep(serverHome / "Server" / "quorvel-server.log", "server.log");
        env.Restore();
    }
    void Env(const std::string& name, std::optional<std::string> value = std::nullopt) {
        env.Set(name, std::move(value));
    }
    void Keep(const fs::path& file, const std::string& as) {
        std::error_code ec;
        if (fs::exists(file))
            fs::copy_file(file, out / as, fs::copy_options::overwrite_existing, ec);
    }
    // Accounts in the server's store, before the server starts: new ones
    // own their starter collection (kept in `owned`), as an account made
    // with --add-account; else four of every card with a cost.
    void SeedAccounts(const std::map<std::string, std::string>& accounts, bool newAccounts = false) {
        qvserver::ServerStore store(
            QString::fromStdString((serverHome / "Server" / "quorvel-server.sqlite").string()));
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        std::vector<qvserver::CardCost> list;
        ASSERT_TRUE(qvserver::ParseCostLines(ReadFile(costs), list, &error)) << error;
        ASSERT_TRUE(store.ReplaceCosts(list));
        for (const auto& [login, password] : accounts) {
            ASSERT_TRUE(store.AddAccount(login, password, &error)) << error;
            if (!newAccounts) ASSERT_TRUE(store.GrantAllCards(login, 4));
            for (const auto& [card, copies] : store.Collection(login)) owned[login][card] = copies;
            ASSERT_FALSE(owned[login].empty()) << login << " owns no cards";
        }
    }
    // The server as ./run starts it; the clients are pointed at it.
    void StartServer() {
        const fs::path portFile = serverHome / "Server" / "port";
        const long pid =
            qvplatform::SpawnProcess((built / "bin" / "quorvel-server").string(),
                                     {"--home", serverHome.string(), "--port", "0", "--chat-port",
                                      "0", "--port-file", portFile.string(), "--costs", costs});
        ASSERT_GT(pid, 0);
        running.push_back(pid);
        std::string port;
        for (int i = 0; i < 500 && port.empty(); ++i) {
            std::istringstream(ReadFile(portFile)) >> port;
            if (port.empty()) usleep(20000);
        }
        ASSERT_FALSE(port.empty());
        Env("QV_CONFIG_SITES", "127.0.0.1:" + port);
    }
    // A deck of the house built from every card with a cost, saved as the
    // deck editor saves it.
    // A deck for the house, built from the cards with a cost, or from the
    // cards `login` owns only; `foreign` copies of a card it does not own
    // are added.
    void SaveDeck(int house, const fs::path& path, const std::string& login = "",
                  int foreign = 0) {
        // The costs the server serves give the cards their houses.
        std::vector<qvserver::CardCost> list;
        std::string error;
        ASSERT_TRUE(qvserver::ParseCostLines(ReadFile(costs), list, &error)) << error;
        // This process has no card definitions, so a revision would count
        // as a family apart from its base card and the deck would hold
        // eight of one family; the client's check takes four of them out.
        // A player's deck holds the base cards only.
        std::set<int> revisions;
        for (const qvserver::CardCost& c : list) {
            CardRecord base;
            base.number = c.card;
            if (const int revision = base.Counterpart()) revisions.insert(revision);
        }
        const std::map<int, int>* mine = login.empty() ? nullptr : &owned[login];
        CCardCollection source, deck;
        int unowned = 0;
        for (const qvserver::CardCost& c : list) {
            if (revisions.count(c.card)) continue;
            // A client starts with its default sets: a card of a set switched
            // off (Gildmoor) would be taken out of the deck at the game's start.
            const int set = CardSetOfNumber(c.card);
            if (set < 0 || !CardSetSwitchDefault(set)) continue;
            GetCardDataManager().ApplyCostLine(
                std::to_string(c.card) + "," + std::to_string(c.first) + "," +
                std::to_string(c.second) + "," + std::to_string(c.house) + "," +
                std::to_string(c.rarity));
            const auto have = mine ? mine->find(c.card) : std::map<int, int>::const_iterator{};
            if (!mine)
                source.Add(c.card, 4);
            else if (have != mine->end())
                source.Add(c.card, std::min(4, have->second));
            else if (!unowned)
                unowned = c.card;
        }
        ASSERT_TRUE(AutoBuild(source, deck, house)) << house;
        if (foreign > 0) {
            ASSERT_NE(unowned, 0) << login << " owns every card";
            deck.Add(unowned, foreign);
        }
        deck.SetName(path.stem().string());
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(StoreDeckFile(deck, path.string())) << path;
    }
    struct SClient {
        std::string login;
        fs::path home;
        long pid = 0;
        int rc = -1;
        std::string Logs() const { return AllLogs(home); }
    };
    // A client of its own home and settings, run by the script; a deck
    // editor it starts runs `editorScript`.
    void StartClient(SClient& client, const std::vector<std::string>& script,
                     const std::vector<std::string>& editorScript = {}) {
        if (client.home.empty()) client.home = qvtest::FreshDir(client.login);
        qvtest::MakeClientHome(built, client.home);
        Env("XDG_CONFIG_HOME", qvtest::FreshDir(client.login + "-config").string());
        Env("QV_INPUT_SCRIPT", WriteScript(script, client.login + "-script.txt"));
        if (editorScript.empty()) {
            Env("QV_CHILD_INPUT_SCRIPT");
        } else {
            qvtest::LinkOrCopy(built / "bin" / "quillmark", client.home / "bin" / "quillmark");
            Env("QV_CHILD_INPUT_SCRIPT",
                WriteScript(editorScript, client.login + "-editor-script.txt"));
        }
        // Its standard error (the headless message boxes) into a file.
        const int keptError = ::dup(2);
        const int errors = ::open((out / (client.login + "-stderr.txt")).c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errors, 2);
        client.pid = qvplatform::SpawnProcess((client.home / "bin" / "quorvel").string(), {});
        ::dup2(keptError, 2);
        ::close(keptError);
        ::close(errors);
        ASSERT_GT(client.pid, 0);
    }
    std::string WriteScript(const std::vector<std::string>& lines, const std::string& name) {
        const fs::path path = out / name;
        std::ofstream file(path);
        for (const std::string& line : lines) file << line << "\n";
        return path.string();
    }
    // The client's logs (its start-up log, the lobby's, the games' and the
    // deck editor's) into the output folder.
    void KeepLogs(const SClient& client) {
        for (const fs::path& dir : {client.home / "Logs", client.home / "bin"})
            if (fs::exists(dir))
                for (const auto& e : fs::directory_iterator(dir))
                    if (e.path().extension() == ".txt")
                        Keep(e.path(), client.login + "-" + e.path().filename().string());
    }
    void Finish(SClient& client, int ms = 150000) {
        client.rc = qvplatform::WaitProcess(client.pid, ms);
        if (client.rc < 0) {
            ::kill(static_cast<pid_t>(client.pid), SIGKILL);
            qvplatform::WaitProcess(client.pid, 10000);
        }
        KeepLogs(client);
    }
    // Both players' clients ended well, with a new user's settings (the
    // message of the day among them) and the game's own boxes only.
    void ExpectCleanEnds(const SClient& a, const SClient& b) {
        for (const SClient* c : {&a, &b}) {
            SCOPED_TRACE(c->login);
            ASSERT_EQ(c->rc, 0) << c->Logs();
            ExpectCleanRun(
                c->home, ReadFile(out / (c->login + "-stderr.txt")),
                {"Message of the Day", "concede this game", "Your opponent has conceded"});
        }
    }
    // The log-on through the splash and the log-on view.
    static std::vector<std::string> LogOn(const std::string& login, const std::string& password) {
        return {"wait SplashView",
                "click VS_LOGIN",
                "wait LoginView",
                "type Account " + login,
                "type Password " + password,
                "key Password Return",
                "wait ContentsView 30000"};
    }
    // The deck editor's: its log-on opens a new deck, then it ends.
    static std::vector<std::string> EditorScript() {
        return {"wait MainFrame 30000", "wait DeckWindow 30000", "sleep 300", "quit"};
    }
    // The client's list of servers is read again from the configured site.
    static void ResetHostPool() {
        XQ::GetServerHostPool().Init();
        XQ::GetServerHostPool().SetConfigured(false);
    }
    // The game log replayed turn by turn in a client of this process: it
    // reaches the live game's last turn and logs the same summaries.
    void ReplayInProcess(const fs::path& log, const std::string& login,
                         const std::string& password) {
        const std::vector<std::string> liveSums = qvtest::LoggedSummaries(ReadFile(log));
        ASSERT_FALSE(liveSums.empty()) << log;
        const int lastTurn = static_cast<int>(liveSums.size());
        EXPECT_EQ(liveSums.back().rfind("GAMESUM(" + std::to_string(lastTurn) + "):", 0), 0u)
            << liveSums.back();
        qvplatform::SetHeadlessMode(1);
        // The replay's turns play their animations at a tenth of their intervals.
        qvplatform::CTimeScaleScope timeScale{0.1};
        const fs::path replayLogs = qvtest::FreshDir("e2e-replay-logs");
        qvtest::UseBuiltClientFolders(built, replayLogs);
        // The replay's spells go by themselves, without a zoom to click away.
        const int zooms = ReadOption(ZoomsOptionName(), kFlagOn);
        WriteOption(ZoomsOptionName(), kFlagOff);
        {
            SClientSetup setup;
            setup.startup = [] { return true; };
            CFenwardenApp app(std::move(setup));
            if (app.InitInstance()) {
                app.MainFrame()->activateWindow();
                // The card costs, from the server the game was played on.
                ResetHostPool();
                app.Document()->SetLogonFields(login, password, "");
                EXPECT_TRUE(app.GameHost()->FetchCosts());
                qvtest::ReplayLoggedGame(app, log, lastTurn, liveSums);
            } else {
                ADD_FAILURE() << "the client did not start";
            }
        }
        WriteOption(ZoomsOptionName(), zooms);
        ResetHostPool();
        qvtest::DropBuiltClientFolders();
        // The replay's own game log beside the live ones.
        std::string replayed;
        for (const auto& e : fs::directory_iterator(replayLogs)) {
            Keep(e.path(), "replay-" + e.path().filename().string());
            replayed += ReadFile(e.path());
        }
        // The live log's URGENT game lines (clocks and summaries) were read
        // as they decode, none left out: both players' summaries reached
        // the reader.
        EXPECT_NE(ReadFile(log).find(" :URGENT "), std::string::npos);
        EXPECT_EQ(replayed.find("left out"), std::string::npos);
        EXPECT_EQ(replayed.find("Unexpected MSG type"), std::string::npos);
        for (const char* who : {"  L: |", "  R: |"})
            EXPECT_NE(replayed.find(who), std::string::npos) << who;
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    static void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
        to.insert(to.end(), lines.begin(), lines.end());
    }

    fs::path built, out, serverHome;
    std::string costs;
    std::vector<long> running;
    std::map<std::string, std::map<int, int>> owned; // each account's collection
    qvtest::EnvScope env;
};

// The records the server listed for a login (WHO replies), in log order.
std::vector<std::string> WhoRecords(const std::string& logs, const std::string& login) {
    std::vector<std::string> records;
    const std::regex line(" 352 \\S+ #\\S+ [^\\n]*? " + login + " H :0 (\\S+)");
    for (auto it = std::sregex_iterator(logs.begin(), logs.end(), line);
         it != std::sregex_iterator(); ++it)
        records.push_back((*it)[1]);
    return records;
}

// A new user's run is clean: no "Error:" or "Can't find" line in the
// client's logs and no box but those its steps expect. The deck editor a
// client starts keeps its own logs and is checked by its own play-through.
void ExpectCleanRun(const fs::path& home, const std::string& boxes,
                    const std::vector<std::string>& expected) {
    for (const fs::path& dir : {home / "Logs", home / "bin"}) {
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() != ".txt" || name.find("Quillmark") != std::string::npos)
                continue;
            std::istringstream in(ReadFile(e.path()));
            for (std::string line; std::getline(in, line);)
                if (line.find("Script: ") == std::string::npos &&
                    (line.find("Error:") != std::string::npos ||
                     line.find("Can't find") != std::string::npos))
                    ADD_FAILURE() << name << ": " << line;
        }
    }
    std::istringstream in(boxes);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[box]", 0) != 0 || line.find("Quillmark.") != std::string::npos) continue;
        bool known = false;
        for (const std::string& e : expected) known = known || line.find(e) != std::string::npos;
        if (!known) ADD_FAILURE() << "unexpected box: " << line;
    }
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The won/lost/drawn tally of a person record ("number,rating,w/l/d/x,...").
std::string Tally(const std::string& record) {
    std::istringstream in(record);
    std::string number, rating, tally;
    std::getline(in, number, ',');
    std::getline(in, rating, ',');
    std::getline(in, tally, ',');
    return tally;
}

// Two accounts just made, as --add-account makes them (their starter
// collections): Ann's deck holds two copies of a card she does not own, which
// the missing-cards dialog, its pictures drawn, removes before she plays.
TEST_F(EndToEnd, TwoClientsLogOnChallengePlayByMouseAndSeeTheResultInTheLobby) {
    const std::string annPassword = "Ann-pw-7781", bobPassword = "Bob-pw-3312";
    ASSERT_NO_FATAL_FAILURE(SeedAccounts({{"ann", annPassword}, {"bob", bobPassword}}, true));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    SClient ann, bob;
    ann.login = "ann";
    bob.login = "bob";
    const fs::path annDeck = qvtest::FreshDir("ann-decks") / "Ann.dck";
    const fs::path bobDeck = qvtest::FreshDir("bob-decks") / "Bob.dck";
    ASSERT_NO_FATAL_FAILURE(SaveDeck(8, annDeck, "ann", 2));
    ASSERT_NO_FATAL_FAILURE(SaveDeck(6, bobDeck, "bob"));
    CCardCollection annSaved;
    ASSERT_TRUE(LoadDeckFile(annSaved, annDeck.string(), 30));

    // Each side, in the game: turn 1 a recruit, then a move each turn, End
    // Turn every turn, each move then seen done on the board; at turn 4 Ann
    // concedes through the close box. Bob does not wait for turn 4: the
    // concession may reach him before it.
    auto turns = [](const std::vector<std::string>& atFour, bool waitForFour) {
        std::vector<std::string> lines = {"wait GameWindow 60000", "log 90000 kernel PLAYER"};
        for (int turn = 1; turn <= 3; ++turn) {
            lines.push_back("turn " + std::to_string(turn) + " 90000");
            lines.push_back(turn == 1 ? "recruit" : "move");
            lines.push_back("click MAGE_ENDTURN");
            lines.push_back("moved 90000");
        }
        if (waitForFour) lines.push_back("turn 4 90000");
        lines.insert(lines.end(), atFour.begin(), atFour.end());
        lines.insert(lines.end(), {"log 60000 Returning to Lobby", "wait LobbyView 60000"});
        return lines;
    };
    std::vector<std::string> annScript = LogOn("ann", annPassword);
    Append(annScript, {"deck " + annDeck.string(), "missing play", "link ContentsView btnBuildDeck",
                       "link ContentsView btnPlay", "wait LobbyView 30000", "item People bob",
                       "click VY_CHALLENGE", "wait ChallengeComposeDlg", "click CHALLENGE_SEND"});
    Append(annScript, turns({"answer 6", "close GameWindow"}, true));
    Append(annScript, {"log 30000 352 ann", "sleep 300", "quit"});
    std::vector<std::string> bobScript = LogOn("bob", bobPassword);
    Append(bobScript,
           {"deck " + bobDeck.string(), "link ContentsView btnPlay", "wait LobbyView 30000",
            "item People ann", "wait ChallengePonderDlg 60000", "click CHALLENGE_ACCEPT"});
    Append(bobScript, turns({"answer 1"}, false));
    Append(bobScript, {"log 30000 352 bob", "sleep 300", "quit"});

    ASSERT_NO_FATAL_FAILURE(StartClient(ann, annScript, EditorScript()));
    ASSERT_NO_FATAL_FAILURE(StartClient(bob, bobScript));
    Finish(ann);
    Finish(bob);
    // The deck editor Ann's client started ends by its own script.
    const fs::path editorLog = ann.home / "Logs" / "Quillmark01.txt";
    for (int i = 0; i < 3000 && ReadFile(editorLog).find("Script: done: quit") == std::string::npos;
         ++i)
        usleep(20000);
    KeepLogs(ann);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnds(ann, bob));
    const std::string annLogs = ann.Logs(), bobLogs = bob.Logs();
    const SClient* clients[] = {&ann, &bob};
    const std::string* logs[] = {&annLogs, &bobLogs};
    std::string realm[2], play[2], terms[2], red[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(clients[i]->login);
        const std::string& all = *logs[i];
        const std::string other = clients[1 - i]->login;
        // Logged on, and in the same realm, where each saw the other.
        EXPECT_NE(all.find("Script: done: wait ContentsView 30000"), std::string::npos);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(all, m, std::regex("IrcSend :JOIN (#\\w+)")));
        realm[i] = m[1];
        EXPECT_NE(all.find("Script: done: item People " + other), std::string::npos);
        // Both got PLAY for the same game channel, with the same terms.
        ASSERT_TRUE(std::regex_search(all, m,
                                      std::regex(":kzlobby ServerPlayData :" + clients[i]->login +
                                                 " " + other + " \\S+ \\d+ (#gc\\d+) ([01])")));
        play[i] = m[1];
        red[i] = m[2];
        ASSERT_TRUE(
            std::regex_search(all, m, std::regex(":kzlobby ChallengeData :" + other + " (.*)")));
        terms[i] = m[1];
        // Its game log: the game started, each turn's summaries agreed with
        // the other client's, the player's own recruit and moves went in,
        // and every turn ended with its orders.
        const std::string game = ReadFile(clients[i]->home / "Logs" / "Game01.txt");
        EXPECT_NE(game.find("IrcParse ::#Quorvel PRIVMSG " + play[i] + " :G_30_"),
                  std::string::npos);
        EXPECT_GE(Count(game, "CHECKSUM: ok"), 3) << game;
        EXPECT_EQ(game.find("CHECKSUM: error"), std::string::npos);
        EXPECT_EQ(game.find("GetKernel: no current game"), std::string::npos);
        // Bob's saved deck was played as it stands; Ann's without the two
        // cards she does not own, which the missing-cards dialog removed.
        EXPECT_EQ(game.find("COD: Building deck"), std::string::npos);
        if (i == 0) {
            EXPECT_NE(game.find("CCO(Ann): Asking to remove cards: CCC 0() 2 {"),
                      std::string::npos)
                << game;
            EXPECT_NE(all.find("missing cards: 1 lines, answered Remove and Play"),
                      std::string::npos);
            EXPECT_NE(game.find("CCO(Ann): Removed, obtaining: CCC 8(Death) " +
                                std::to_string(annSaved.Total() - 2) + " {"),
                      std::string::npos);
        } else {
            EXPECT_EQ(game.find("Asking to remove cards"), std::string::npos);
        }
        EXPECT_EQ(Count(game, ":kernel TRRE :"), 2) << "a recruit each, on both clients";
        EXPECT_EQ(Count(game, ", its arrow shown"), 2);
        EXPECT_EQ(Count(game, ":kernel MOVE :"), 2);
        EXPECT_EQ(Count(game, "Game step: the group from"), 2) << "each move seen done";
        EXPECT_NE(game.find("LOCAL PLAYER SUBMITS ORDERS FOR TURN 3."), std::string::npos);
        // The game over, the lobby again, and a WHO record after it.
        EXPECT_NE(all.find("IrcParse ::#Quorvel PRIVMSG " + play[i] + " :G_60_"),
                  std::string::npos);
        const auto back = all.find("Script: done: log 60000 Returning to Lobby");
        ASSERT_NE(back, std::string::npos);
        EXPECT_NE(all.find("Script: done: wait LobbyView 60000", back), std::string::npos);
        // No password in any log.
        for (const std::string& password : {annPassword, bobPassword})
            EXPECT_EQ(all.find(password), std::string::npos);
    }
    EXPECT_EQ(realm[0], realm[1]);
    EXPECT_EQ(play[0], play[1]);
    EXPECT_EQ(terms[0], terms[1]);
    EXPECT_NE(red[0], red[1]) << "one red, one blue";
    // The same seed: both boards and their spells came out alike.
    auto boardOf = [](const SClient& c) {
        std::string lines;
        std::istringstream in(ReadFile(c.home / "Logs" / "Game01.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.find(":kernel BOARD") != std::string::npos ||
                (line.find(":kernel SPELLACTIVE") != std::string::npos &&
                 line.find("on Minion") == std::string::npos))
                lines += line.substr(line.find(":kernel")) + "\n";
        return lines;
    };
    EXPECT_EQ(boardOf(ann), boardOf(bob));
    EXPECT_GT(Count(boardOf(ann), "SPELLACTIVE"), 10);
    EXPECT_NE(annLogs.find("Local player has lost"), std::string::npos);
    EXPECT_NE(bobLogs.find("Local player has won"), std::string::npos);
    // The next WHO record of each, after the return: Ann lost by her
    // concession, Bob won.
    auto records = [](const SClient& c, const char* file) {
        return WhoRecords(ReadFile(c.home / "Logs" / file), c.login);
    };
    const std::vector<std::string> annBefore = records(ann, "Lobby01.txt");
    const std::vector<std::string> annAfter = records(ann, "Lobby02.txt");
    const std::vector<std::string> bobAfter = records(bob, "Lobby02.txt");
    ASSERT_FALSE(annBefore.empty());
    ASSERT_FALSE(annAfter.empty());
    ASSERT_FALSE(bobAfter.empty());
    EXPECT_EQ(Tally(annBefore.front()), "0/0/0/0");
    EXPECT_EQ(Tally(annAfter.front()), "0/0/0/1");
    EXPECT_EQ(Tally(bobAfter.front()), "1/0/0/0");
    // The build-deck button started the deck editor with the login on its
    // command line and the password through the pipe; it logged in by
    // itself.
    const std::string editor = ReadFile(editorLog);
    EXPECT_NE(editor.find("CSMA: log-on from the command line for \"ann\"."), std::string::npos)
        << editor;
    EXPECT_NE(editor.find("Main frame: logged in as \"ann\""), std::string::npos);
    EXPECT_NE(editor.find("Script: done: wait DeckWindow 30000"), std::string::npos);
    EXPECT_EQ(editor.find(annPassword), std::string::npos);
    // Ann's game log, replayed here turn by turn, sums the game up as the
    // live game did.
    ReplayInProcess(ann.home / "Logs" / "Game01.txt", "ann", annPassword);
}

// The contents page's computer button in the real program, for an account
// just made (its starter collection, no cached copy, the deck editor never
// opened): the terms and who begins ("The AI") answered by the script; the
// player closes the deck chooser three times and a deck is built for it,
// told before the second and the third time; a deck without a house is
// refused for the computer and the chooser opened again; turns against the
// passive opponent, each move seen done on the board, and the concession
// back to the contents page.
TEST_F(EndToEnd, AComputerGameFromTheContentsPageRunsTurnsUntilTheConcession) {
    const std::string password = "Crl-pw-5590";
    ASSERT_NO_FATAL_FAILURE(SeedAccounts({{"carol", password}}, true));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const fs::path decks = qvtest::FreshDir("carol-decks");
    ASSERT_NO_FATAL_FAILURE(SaveDeck(6, decks / "Body.dck"));
    {
        CCardCollection houseless;
        ASSERT_TRUE(LoadDeckFile(houseless, (decks / "Body.dck").string(), 30));
        houseless.SetHouse(0);
        ASSERT_TRUE(StoreDeckFile(houseless, (decks / "None.dck").string()));
    }
    SClient carol;
    carol.login = "carol";
    carol.home = qvtest::FreshDir("carol");
    std::vector<std::string> script = LogOn("carol", password);
    Append(script, {"deck -", "deck -", "deck -", "deck " + (decks / "None.dck").string(),
                    "deck " + (decks / "Body.dck").string(), "link ContentsView btnAI",
                    "wait ChallengeComposeDlg", "click CHALLENGE_SEND",
                    // Who begins: the third caption, "The AI".
                    "wait 622", "click 622", "wait GameWindow 60000"});
    for (int turn = 1; turn <= 3; ++turn) {
        script.push_back("turn " + std::to_string(turn) + " 90000");
        script.push_back(turn == 1 ? "recruit" : "move");
        script.push_back("click MAGE_ENDTURN");
        script.push_back("moved 90000");
    }
    Append(script,
           {"turn 4 90000", "answer 6", "close GameWindow", "wait ContentsView 60000", "quit"});
    ASSERT_NO_FATAL_FAILURE(StartClient(carol, script));
    Finish(carol);
    const std::string logs = carol.Logs();
    ASSERT_EQ(carol.rc, 0) << logs;
    const std::string boxes = ReadFile(out / "carol-stderr.txt");
    ExpectCleanRun(carol.home, boxes,
                   {"Message of the Day", "You must choose a deck", "Selected deck has no house",
                    "concede this game"});
    // Told before the second and the third chooser, and no fourth.
    const auto second = boxes.find("[2 of 3]");
    ASSERT_NE(second, std::string::npos) << boxes;
    EXPECT_NE(boxes.find("[3 of 3]", second), std::string::npos);
    EXPECT_EQ(boxes.find("[1 of 3]"), std::string::npos);
    EXPECT_EQ(Count(boxes, "You must choose a deck"), 2);
    // The deck without a house was refused and the chooser asked again.
    EXPECT_NE(boxes.find("Selected deck has no house!  Choose a different deck."),
              std::string::npos)
        << boxes;
    const std::string game = ReadFile(carol.home / "Logs" / "AI01.txt");
    // The collection came from the server for this first game.
    EXPECT_NE(game.find("coll?player=carol"), std::string::npos) << game;
    // Three choosers of the player's, and two for the computer's house.
    EXPECT_EQ(Count(game, "): COM() ====> blocks"), 5);
    // The play data: "NullAI" on "#ai", the computer begins, so the player
    // is blue and the red init comes from the computer (house 6, Body.dck).
    EXPECT_NE(game.find(":kzlobby ServerPlayData :carol NullAI localhost 0 #ai 0"),
              std::string::npos)
        << game;
    EXPECT_EQ(game.find("Asking to remove cards"), std::string::npos);
    EXPECT_NE(game.find("IrcParse ::NullAI JOIN :#ai"), std::string::npos);
    EXPECT_TRUE(std::regex_search(game, std::regex("IrcParse ::NullAI PRIVMSG #ai :G_7_2__\\S*"
                                                   "__NullAI\\*6_")))
        << game;
    // Turns ran with the passive opponent: a recruit, then moves by mouse,
    // each seen done.
    EXPECT_NE(game.find("Game step: a swordsman recruited"), std::string::npos);
    EXPECT_EQ(Count(game, ", its arrow shown"), 2);
    EXPECT_EQ(Count(game, "Game step: the group from"), 2);
    EXPECT_NE(game.find("LOCAL PLAYER SUBMITS ORDERS FOR TURN 3."), std::string::npos);
    // The concession ends the game, and the contents page is back.
    EXPECT_NE(boxes.find("Do you really want to concede this game? -> 6"), std::string::npos);
    const auto back = logs.find("--------- Returning to Lobby");
    ASSERT_NE(back, std::string::npos);
    EXPECT_NE(logs.find("Script: done: wait ContentsView 60000", back), std::string::npos);
}

// How many sampled pixels of a grabbed end picture, above the foot where a
// ranked overlay would stand, differ from the picture file as the program
// reads it (-1 when either cannot be had).
int EndPictureDifferences(const fs::path& grab, const fs::path& file) {
    const QImage shot = QImage(QString::fromStdString(grab.string()))
                            .convertToFormat(QImage::Format_RGB32);
    CDIB dib;
    if (shot.isNull() || !dib.LoadFile(file.string())) return -1;
    const QImage picture = DibToQImage(dib).convertToFormat(QImage::Format_RGB32);
    if (shot.size() != picture.size()) return -1;
    int differ = 0;
    for (int y = 0; y < 560; y += 5)
        for (int x = 0; x < picture.width(); x += 5) differ += shot.pixel(x, y) != picture.pixel(x, y);
    return differ;
}

// Two games of two real clients over the real server, each with a clock
// from the challenge's terms. The first with a turn limit of ten seconds:
// Ann ends her turn, Bob gives no orders, his clock counts down on his
// screen and ends his turn by itself on both clients; Ann concedes. The
// second with a chess clock of ten seconds: Bob's runs out and concedes the
// game. Each end shows the victory picture on the winner's screen and the
// defeat picture on the loser's, and each picture closes by itself after
// its ten seconds.
TEST_F(EndToEnd, ClocksEndATurnAndAGameAndTheEndPicturesCloseByThemselves) {
    const std::string annPassword = "Ann-pw-4471", bobPassword = "Bob-pw-9026";
    ASSERT_NO_FATAL_FAILURE(SeedAccounts({{"ann", annPassword}, {"bob", bobPassword}}));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    SClient ann, bob;
    ann.login = "ann";
    bob.login = "bob";
    const fs::path annDeck = qvtest::FreshDir("ann-decks") / "Ann.dck";
    const fs::path bobDeck = qvtest::FreshDir("bob-decks") / "Bob.dck";
    ASSERT_NO_FATAL_FAILURE(SaveDeck(8, annDeck));
    ASSERT_NO_FATAL_FAILURE(SaveDeck(6, bobDeck));
    // A clock second is a fifth of a second: a grab's time stays well
    // inside a picture's ten.
    Env("QV_TIME_SCALE", "0.2");
    // The clock kinds of the compose dialog: a turn limit, a chess clock.
    const CPoint turnLimit = ChallengeChoice(11).rect.CenterPoint();
    const CPoint chess = ChallengeChoice(12).rect.CenterPoint();
    auto challenge = [](CPoint kind) {
        return std::vector<std::string>{
            "item People bob", "click VY_CHALLENGE", "wait ChallengeComposeDlg",
            "click ChallengeComposeDlg " + std::to_string(kind.x) + " " + std::to_string(kind.y),
            "choose TimeList 10s", "click CHALLENGE_SEND", "wait GameWindow 60000"};
    };
    // The end picture: grabbed, still up after seven of its ten seconds,
    // then gone with no click.
    auto endPicture = [this](const std::string& grab) {
        return std::vector<std::string>{"wait EndPicture 60000",
                                        "grab " + (out / grab).string() + " EndPicture",
                                        "sleep 7000",
                                        "wait EndPicture 100",
                                        "gone EndPicture 30000",
                                        "log 60000 Returning to Lobby",
                                        "wait LobbyView 60000"};
    };
    std::vector<std::string> annScript = LogOn("ann", annPassword);
    Append(annScript, {"deck " + annDeck.string(), "link ContentsView btnPlay",
                       "wait LobbyView 30000"});
    Append(annScript, challenge(turnLimit));
    Append(annScript, {"turn 1 90000", "click MAGE_ENDTURN", "turn 2 90000", "answer 6",
                       "close GameWindow"});
    Append(annScript, endPicture("ann-lost.png"));
    annScript.push_back("deck " + annDeck.string());
    Append(annScript, challenge(chess));
    // Bob's clock runs out: his concession comes in a box, then the picture.
    Append(annScript, {"turn 1 90000", "click MAGE_ENDTURN", "answer 1"});
    Append(annScript, endPicture("ann-won.png"));
    Append(annScript, {"sleep 300", "quit"});

    std::vector<std::string> bobScript = LogOn("bob", bobPassword);
    Append(bobScript, {"deck " + bobDeck.string(), "link ContentsView btnPlay",
                       "wait LobbyView 30000", "item People ann", "wait ChallengePonderDlg 60000",
                       "click CHALLENGE_ACCEPT", "wait GameWindow 60000", "turn 1 90000",
                       // Ann has ended her turn: Bob's clock runs.
                       "log 90000 CTT: starting",
                       "grab " + (out / "bob-clock-1.png").string() + " LocalClock", "sleep 1500",
                       "grab " + (out / "bob-clock-2.png").string() + " LocalClock",
                       // No End Turn: the clock ends the turn.
                       "turn 2 90000", "answer 1"});
    Append(bobScript, endPicture("bob-won.png"));
    Append(bobScript, {"deck " + bobDeck.string(), "wait ChallengePonderDlg 60000",
                       "click CHALLENGE_ACCEPT",
                       "wait GameWindow 60000", "turn 1 90000"});
    Append(bobScript, endPicture("bob-lost.png"));
    Append(bobScript, {"sleep 300", "quit"});

    ASSERT_NO_FATAL_FAILURE(StartClient(ann, annScript));
    ASSERT_NO_FATAL_FAILURE(StartClient(bob, bobScript));
    Finish(ann);
    Finish(bob);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnds(ann, bob));
    const std::string annLogs = ann.Logs(), bobLogs = bob.Logs();
    // The terms each side got: ten seconds a turn, then ten on a chess clock.
    for (const std::string* logs : {&annLogs, &bobLogs}) {
        EXPECT_TRUE(std::regex_search(*logs, std::regex(":kzlobby ChallengeData :.* G10 ")));
        EXPECT_TRUE(std::regex_search(*logs, std::regex(":kzlobby ChallengeData :.* C10\\+0 ")));
        EXPECT_EQ(Count(*logs, "Script: done: gone EndPicture 30000"), 2);
    }
    const std::string annFirst = ReadFile(ann.home / "Logs" / "Game01.txt");
    const std::string bobFirst = ReadFile(bob.home / "Logs" / "Game01.txt");
    const std::string annSecond = ReadFile(ann.home / "Logs" / "Game02.txt");
    const std::string bobSecond = ReadFile(bob.home / "Logs" / "Game02.txt");
    // The first game: Bob's orders of turn 1 went in without a click, and
    // both clients ran the turn.
    EXPECT_NE(bobFirst.find("LOCAL PLAYER SUBMITS ORDERS FOR TURN 1."), std::string::npos)
        << bobFirst;
    for (const std::string* logs : {&annLogs, &bobLogs})
        EXPECT_NE(logs->find("Script: done: turn 2 90000"), std::string::npos);
    // His clock ticked down between the two grabs.
    const QImage before(QString::fromStdString((out / "bob-clock-1.png").string()));
    const QImage later(QString::fromStdString((out / "bob-clock-2.png").string()));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(later.isNull());
    EXPECT_NE(before, later);
    EXPECT_NE(annFirst.find("Local player has lost"), std::string::npos);
    EXPECT_NE(bobFirst.find("Local player has won"), std::string::npos);
    // The second game: Bob's chess clock conceded for him.
    EXPECT_NE(bobSecond.find("Sending Concede Message"), std::string::npos) << bobSecond;
    EXPECT_EQ(bobLogs.find("Script: done: click MAGE_ENDTURN"), std::string::npos);
    EXPECT_NE(annSecond.find("Local player has won"), std::string::npos);
    EXPECT_NE(bobSecond.find("Local player has lost"), std::string::npos);
    // Each screen showed its own picture.
    const fs::path endgame = built / "bin" / "bitmaps" / "intrface" / "endgame";
    for (const auto& [grab, file] :
         std::vector<std::pair<const char*, const char*>>{{"ann-lost.png", "vanquished.bm_"},
                                                          {"bob-won.png", "victory.bm_"},
                                                          {"ann-won.png", "victory.bm_"},
                                                          {"bob-lost.png", "vanquished.bm_"}})
        EXPECT_EQ(EndPictureDifferences(out / grab, endgame / file), 0) << grab;
}

} // namespace
