// The lock-step soak's games: two headless windows on the game and chat
// loopbacks, as the network game tests run them, with random boards, decks
// and orders from the game's seed.
#include "testsupport/soak/soak_game.h"

#include <QCoreApplication>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "cards/card_sets.h"
#include "foundation/log_watch.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "testsupport/recording_screen.h"
#include "interfaces/game_context.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "kernel/agents/victory_agent.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/turn_steps.h"
#include "kernel/records/saved_game.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_clock.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

namespace qvsoak {
namespace {

// The soak's own generator (SplitMix64): the orders and the decks never
// draw from the game's shared randomizer.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1; 0 when n is not positive.
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<std::uint64_t>(n)) : 0; }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t m_state;
};

std::uint64_t Mix(std::uint32_t seed, int side, int turn) {
    return (std::uint64_t{seed} << 20) ^ (std::uint64_t(side + 1) << 56) ^
           (std::uint64_t(turn) * 0x51ED27ull);
}

// What a game is made of, all from its seed.
struct SGameSetup {
    std::uint32_t seed = 0;
    int houses[2] = {1, 2};
    std::string decks[2];
    int realm = -1;
    int boardOptions = 0;
    int saveTurn = 0;
    // Both sides push for the other Quorvel; one side concedes after its
    // orders of that turn (-1 none).
    bool steer = false;
    int concedeSide = -1, concedeTurn = 0;
};

const std::vector<int>& RegisteredCards() {
    static const std::vector<int> cards = [] {
        std::vector<int> out;
        for (int n = 1; n <= kLastCardNumber; ++n)
            if (IsCardRegistered(n)) out.push_back(n);
        return out;
    }();
    return cards;
}

// Whether the house's two spheres, which its Quorvel makes, pay for the card.
bool HousePays(int house, int card) {
    const int spheres = HouseManaMask(house);
    const CSpellCost& cost = GetCardDataManager().GetCost(card);
    for (int sphere = 1; sphere <= 32; sphere <<= 1)
        if (!(spheres & sphere) && cost.GetCount(sphere) > 0) return false;
    return true;
}

// The registered cards whose catalogue cost the house pays for.
const std::vector<int>& HouseCards(int house) {
    static std::vector<int> byHouse[13];
    static bool made[13] = {};
    if (house < 1 || house > 12) house = 1;
    if (!made[house]) {
        made[house] = true;
        for (int n : RegisteredCards())
            if (HousePays(house, n)) byHouse[house].push_back(n);
    }
    return byHouse[house];
}

// The house's summoning cards that it pays for.
const std::vector<int>& HouseSummons(int house) {
    static std::vector<int> byHouse[13];
    static bool made[13] = {};
    if (house < 1 || house > 12) house = 1;
    if (!made[house]) {
        made[house] = true;
        const CardPool& summons = GetPackedPool(0, 1, HouseBitFromIndex(house));
        for (int n : HouseCards(house))
            if (std::find(summons.begin(), summons.end(), n) != summons.end())
                byHouse[house].push_back(n);
    }
    return byHouse[house];
}

constexpr int kDeckSize = 40;
// Percent of a deck drawn from the cards its house's spheres pay for; the
// rest from every registered card.
constexpr int kHouseShare = 75;
// A sweep deck's distinct cards: consecutive seeds deal consecutive slices.
constexpr int kSweepCards = 4;
// Percent of a sweep deck that its slice fills.
constexpr int kSweepShare = 80;

std::string DeckText(int house, const std::vector<int>& cards) {
    std::string text = "CDeck {" + HouseName(house) + " 0:{ } " + std::to_string(cards.size()) + ":{ ";
    for (int card : cards) text += std::to_string(card) + " ";
    return text + "}}";
}

// The slices the sweep deals: each house's registered cards (by the house
// of their cost) in pieces of kSweepCards, so that a slice's cards are one
// house's, and that house pays for them.
struct SSweepSlice {
    int house = 0; // 0: houseless cards, which any house pays for
    std::vector<int> cards;
};

const std::vector<SSweepSlice>& SweepSlices() {
    static const std::vector<SSweepSlice> slices = [] {
        std::vector<SSweepSlice> out;
        for (int house = 0; house <= 12; ++house) {
            std::vector<int> cards;
            for (int n : RegisteredCards())
                if (GetCardDataManager().GetCost(n).GetHouse() == house) cards.push_back(n);
            for (std::size_t i = 0; i < cards.size(); i += kSweepCards) {
                SSweepSlice& slice = out.emplace_back();
                slice.house = house;
                for (std::size_t k = i; k < cards.size() && k < i + kSweepCards; ++k)
                    slice.cards.push_back(cards[k]);
            }
        }
        return out;
    }();
    return slices;
}

// The sweep slice of a side, and the house that pays for it.
std::vector<int> SweepSlice(std::uint32_t seed, int side, int& house) {
    const std::vector<SSweepSlice>& slices = SweepSlices();
    const SSweepSlice& slice = slices[static_cast<std::size_t>(
        (std::uint64_t{seed} * 2 + static_cast<unsigned>(side)) % slices.size())];
    if (slice.house > 0) house = slice.house;
    return slice.cards;
}

SGameSetup MakeSetup(std::uint32_t seed, const SSoakOptions& options) {
    SGameSetup s;
    s.seed = seed;
    SoakRandom rng(Mix(seed, -1, 0));
    const std::vector<int>& cards = RegisteredCards();
    for (int side : {0, 1}) {
        s.houses[side] = 1 + rng.Below(12);
        std::vector<int> deck;
        if (options.sweep) {
            // The slice's cards, each as often, and some of the house's
            // summoning cards (the monsters some slice cards need), in an
            // order of the seed.
            std::vector<int> slice = SweepSlice(seed, side, s.houses[side]);
            const std::vector<int>& own = HouseSummons(s.houses[side]);
            for (int i = 0; i < kDeckSize; ++i)
                deck.push_back(i >= kSweepShare * kDeckSize / 100 && !own.empty()
                                   ? own[static_cast<std::size_t>(
                                         rng.Below(static_cast<int>(own.size())))]
                                   : slice[static_cast<std::size_t>(i) % slice.size()]);
            for (int i = kDeckSize - 1; i > 0; --i)
                std::swap(deck[static_cast<std::size_t>(i)],
                          deck[static_cast<std::size_t>(rng.Below(i + 1))]);
        } else {
            const std::vector<int>& own = HouseCards(s.houses[side]);
            for (int i = 0; i < kDeckSize; ++i) {
                const std::vector<int>& pool =
                    !own.empty() && rng.Chance(kHouseShare) ? own : cards;
                deck.push_back(
                    pool[static_cast<std::size_t>(rng.Below(static_cast<int>(pool.size())))]);
            }
        }
        s.decks[side] = DeckText(s.houses[side], deck);
    }
    s.realm = rng.Below(8) - 1;
    s.boardOptions = rng.Below(2);
    if (options.turns >= 2 && rng.Chance(options.saveChance))
        s.saveTurn = 1 + rng.Below(options.turns - 1);
    s.steer = rng.Chance(options.steerChance);
    if (options.turns >= 2 && rng.Chance(options.concedeChance)) {
        s.concedeSide = rng.Below(2);
        s.concedeTurn = 2 + rng.Below(options.turns - 1);
    }
    return s;
}

// --- Trace lines

// Each client's log lines, told apart by the game whose scope wrote them.
struct STraceSink {
    CGameContext* contexts[2] = {nullptr, nullptr};
    std::vector<std::string> turn[2]; // this turn's
    std::string game[2];              // the whole game's, a line each, for the kept logs
    bool running[2] = {false, false};
};
STraceSink* g_sink = nullptr;

// A line without its time stamp and with addresses blanked: the lines of
// one game are compared across the two clients.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StampAt(const std::string& text, std::size_t i) {
    static const char kShape[] = "dddd/dd/dd dd:dd:dd  ";
    if (i + 21 > text.size()) return false;
    for (std::size_t k = 0; k < 21; ++k) {
        const char c = text[i + k];
        if (kShape[k] == 'd' ? !IsDigit(c) : c != kShape[k]) return false;
    }
    return true;
}

std::string Normalised(const std::string& line) {
    // Every time stamp goes, also one a nested line wrote inside another.
    // Most lines start with theirs: taken off as the line is copied.
    const bool leading = StampAt(line, 0);
    std::string out = leading ? line.substr(21) : line;
    auto stampAt = [&out](std::size_t i) { return StampAt(out, i); };
    for (std::size_t at = out.find('/', leading ? 1 : 0); at != std::string::npos;
         at = out.find('/', at + 1))
        if (at >= 4 && stampAt(at - 4)) {
            out.erase(at - 4, 21);
            at = at >= 5 ? at - 5 : 0;
        }
    // A deck draw is bounded by this client's own deck: of it only the
    // randomizer's count and state, which both clients share, are compared.
    // Every other draw is compared whole, its value and bound too.
    static const std::string kDeckTag = "(SRandomDeck)";
    if (out.find("QVRandomizer(") != std::string::npos && out.size() > kDeckTag.size() &&
        out.compare(out.size() - kDeckTag.size(), kDeckTag.size(), kDeckTag) == 0)
        if (std::size_t colon = out.find("): "); colon != std::string::npos)
            out.erase(colon + 1);
    for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2)) {
        std::size_t end = at + 2;
        while (end < out.size() && std::isxdigit(static_cast<unsigned char>(out[end]))) ++end;
        out.erase(at + 2, end - at - 2);
    }
    return out;
}

// The lines of a turn's run that show what only one client has: its own
// mana, its own hand and the private randomizers that fill it, the game
// record of its own player's orders, its dialogs, and the messages it gets.
bool IsLocalLine(const std::string& line) {
    static constexpr std::string_view kPrefixes[] = {
        "Mana: ",        "{ // modal(",   "} // modal(",   ":kernel HAND ", ":kernel DECK ",
        ":kernel CAST ", ":kernel TRMA ", ":kernel TRRE ", ":kernel MOVE ", ":kernel MANA ",
        "Terse:",        "L: ",           "R: ",           "CHECKSUM",      "GAMEAGENT(",
        "Chatter ",      "partition, "};
    // Their first letters, so that most lines are passed at one look.
    static constexpr std::string_view kFirst = "M{}:TLRCGp";
    const std::string_view text(line);
    if (!text.empty() && kFirst.find(text.front()) != std::string_view::npos)
        for (std::string_view p : kPrefixes)
            if (text.starts_with(p)) return true;
    // The making and ending of objects ("+0x..." and "~0x..." lines): the
    // clients keep local ones of their own, such as the order chains.
    if (line.size() > 2 && (line[0] == '+' || line[0] == '~') && line.compare(1, 2, "0x") == 0)
        return true;
    // Objects of the local number space (from 1000000000): a trainee and
    // its helpers made while one client entered its orders, which the other
    // makes when the orders arrive.
    for (const char* mark : {"QVRandomizer(1", "&1", "%1"})
        for (std::size_t at = line.find(mark); at != std::string::npos;
             at = line.find(mark, at + 1)) {
            std::size_t digits = at + std::char_traits<char>::length(mark) - 1;
            std::size_t end = digits;
            while (end < line.size() && IsDigit(line[end])) ++end;
            if (end - digits == 10) return true;
        }
    return false;
}

void WatchLine(void*, const std::string& line) {
    STraceSink* sink = g_sink;
    if (!sink) return;
    CGameContext* now = CurrentGame();
    // Lines of neither game (a load's trial game, the windows' own) go to
    // both kept logs, marked.
    if (now != sink->contexts[0] && now != sink->contexts[1]) {
        const std::string text = Normalised(line);
        for (int side : {0, 1}) sink->game[side].append("[other] ").append(text) += '\n';
        return;
    }
    for (int side : {0, 1}) {
        if (now != sink->contexts[side]) continue;
        std::string text = Normalised(line);
        sink->game[side].append(text) += '\n';
        // The run of the turn: from the end of its orders (which each client
        // applied its own way: its own player's while they were entered) to
        // the next turn's player record, after the commence.
        if (text.rfind("GAMEAGENT(", 0) == 0 && text.find("} // Move orders") != std::string::npos)
            sink->running[side] = true;
        if (text.rfind(":kernel PLAYER :", 0) == 0) sink->running[side] = false;
        if (sink->running[side] && !IsLocalLine(text)) sink->turn[side].push_back(std::move(text));
    }
}

// The log stream is set to the trace level, with the watcher between it
// and its file, for the length of a game. A stream without a file is
// opened on an empty one whose lines go to the watcher alone.
class STraceScope {
public:
    STraceScope(int level, STraceSink& sink) {
        m_threshold = LogStream().GetThreshold();
        m_wasOpen = LogStream().is_open();
        if (!m_wasOpen) LogStream().OpenFile("/dev/null");
        LogStream().SetThreshold(level);
        g_sink = &sink;
        SetLogLineWatcher(&WatchLine, nullptr, m_wasOpen);
    }
    ~STraceScope() {
        SetLogLineWatcher(nullptr, nullptr);
        g_sink = nullptr;
        LogStream().SetThreshold(m_threshold);
        if (!m_wasOpen) LogStream().CloseFile();
    }
    STraceScope(const STraceScope&) = delete;
    STraceScope& operator=(const STraceScope&) = delete;

private:
    int m_threshold = 5;
    bool m_wasOpen = false;
};

// --- The windows

void DrainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The shell around a soak window: the play data of a network game, the
// deck of the setup, and every request answered.
class SoakHost : public IMageHost {
public:
    SFWPlayData playData;
    std::string login;
    std::string deckText;
    XQ::IDispatcher* dispatcher = nullptr;
    std::function<void()> onMakeGame;
    int leaves = 0;

    bool HasDocument() override { return true; }
    const SFWPlayData* PlayData() override { return &playData; }
    std::string ServerPlayDataText() override { return "Ann*Bob*1"; }
    std::string LoginName() override { return login; }
    std::string Password() override { return "soak"; }
    std::string Realm() override { return "Ambervale"; }
    std::string DefaultText() override { return "(none)"; }
    int Rights() override { return 0; }
    void ReturnToLobbyStep() override {}
    void ProgressReset() override {}
    void ProgressStep(int) override {}
    void ProgressShow(bool) override {}
    std::string ProgressEnd(const std::string&) override { return {}; }
    void LeaveGameView() override { ++leaves; }
    void MakeGame() override {
        if (onMakeGame) onMakeGame();
    }
    bool FetchCosts() override { return true; }
    bool LoadScenario(const std::string&) override { return false; }
    bool FetchCollection(int) override { return true; }
    bool OpenChatLink() override { return true; }
    int ChooseDeck(const std::string&, CDeck& deck, std::string& text) override {
        if (!deck.AssignText(0, deckText, false)) return -1;
        text = deck.Text();
        return 1;
    }
    void ChatAgentStart() override {}
    bool StartComputerGame(const std::string&, const std::string&) override { return false; }
    XQ::IDispatcher* GameDispatcher() override { return dispatcher; }
    bool StartReplay(IFWKernel*, ISheetLogViewer*) override { return false; }
    void ContinueReplay() override {}
    void ForgetReplay() override {}
    // The soak's players never open the menu.
    int RunPonder(QWidget*) override { return 1; }
    void EndPonder() override {}
    bool IsPonderOpen() const override { return false; }
};

struct SOrderCounts {
    int casts = 0, moves = 0, recruits = 0;
    // Hand cards tried, and those left for want of mana or of a target.
    int tried = 0, unaffordable = 0, untargeted = 0;
    std::map<int, int> castCards;
};

// One client: a headless game window on its own kernel, as Ann (red) or
// Bob (blue).
class SoakClient {
public:
    SoakClient(int side, const SGameSetup& setup, CGameLoopback& link, CChatLoopback& chat)
        : m_side(side), m_dlg(m_host, std::make_unique<CRecordingScreen>()) {
        m_host.playData.gameMode = 1;
        m_host.playData.red = side == 0;
        m_host.playData.opponentName = side == 0 ? "Bob" : "Ann";
        m_host.playData.channelText = "#gc1";
        m_host.playData.realm = setup.realm;
        m_host.playData.boardOptions = setup.boardOptions;
        m_host.login = side == 0 ? "Ann" : "Bob";
        m_host.deckText = setup.decks[side];
        m_host.dispatcher = &link.Endpoint(side);
        m_host.onMakeGame = [this] { m_kernel.MakeGame(); };
        m_dlg.AttachGameKernel(&m_kernel);
        link.SetContext(side, &m_dlg.Context());
        chat.SetContext(side, &m_dlg.Context());
    }
    ~SoakClient() {
        SGameSentry scope(m_dlg.Context());
        m_dlg.DropAgents();
        m_dlg.Screen().DropBoardView();
        m_kernel.ClearGame();
        m_dlg.AttachGameKernel(nullptr);
    }
    SoakClient(const SoakClient&) = delete;
    SoakClient& operator=(const SoakClient&) = delete;

    CMageDlg& Dlg() { return m_dlg; }
    CGameContext& Context() { return m_dlg.Context(); }
    CGameKernel& Kernel() { return m_kernel; }
    int Side() const { return m_side; }
    bool Launched(std::uint32_t seed) {
        SGameSentry scope(Context());
        if (!m_dlg.ChatAgent() || !m_dlg.VictoryAgent()) return false;
        m_dlg.ChatAgent()->SetClock([seed] { return std::int64_t{seed}; });
        m_dlg.VictoryAgent()->SetBoxFunction(
            [](const std::string&, int, unsigned) { return IDYES; });
        return true;
    }
    int Turn() { return m_dlg.GameAgent() ? m_dlg.GameAgent()->GetTurn() : -1; }
    bool Stopped() { return !m_dlg.GameAgent() || m_dlg.GameAgent()->IsStopped(); }
    bool Exiting() { return m_dlg.Flags().IsExiting(); }
    int Reported() { return m_dlg.SummaryCheck() ? m_dlg.SummaryCheck()->Reported() : 0; }
    int Draws() {
        QVRandomizer* r = Context().SharedRandomizer();
        return r ? r->GetDrawCount() : -1;
    }
    int Battles() { return m_dlg.TurnSteps() ? m_dlg.TurnSteps()->BattlesFought() : 0; }

    // Every summary category as this client sums its own view of the board.
    std::string Summary() {
        SGameSentry scope(Context());
        if (!m_kernel.HasGame()) return "no game";
        SGameSum_ sum(m_kernel.IsViewTurned());
        sum.Compute(m_kernel.GetBoard());
        sum.AddPlayers(m_kernel);
        std::string text = sum.TerseText();
        for (int category = 1; category < SGameSum_::kCategories; ++category)
            text += "\n" + sum.DetailText(category);
        return text;
    }

    std::vector<std::uint8_t> Save() {
        SGameSentry scope(Context());
        return CSavedGame(m_kernel, &m_dlg.Deck()).SaveBytes();
    }
    // The saved game in place of the launched one: a fresh board and
    // players, then the bytes.
    bool Load(const std::vector<std::uint8_t>& bytes) {
        SGameSentry scope(Context());
        m_kernel.ClearGame();
        m_kernel.MakeGame();
        return CSavedGame(m_kernel, &m_dlg.Deck()).LoadBytes(bytes, "soak game");
    }

    // The local player's orders of a turn: recruits and mana at its
    // structures, hand cards on targets that take them, and moves to
    // neighbouring squares the group may enter, all drawn from `rng`.
    // A steering side trains more recruits and marches on the other
    // Quorvel, and may step onto it.
    void Order(SoakRandom& rng, SOrderCounts& counts, bool steer) {
        SGameSentry scope(Context());
        CGamePlayer* me = m_kernel.LocalPlayer();
        auto* other = static_cast<CGamePlayer*>(m_kernel.GetRemotePlayer());
        if (!me || !other || !m_kernel.GetBoard()) return;
        const std::vector<CSquare*> squares = BoardSquares(m_kernel.GetBoard());
        Train(rng, *me, squares, counts, steer);
        Cast(rng, *me, squares, counts);
        Move(rng, *me, *other, counts, steer);
    }

private:
    void Train(SoakRandom& rng, CGamePlayer& me, const std::vector<CSquare*>& squares,
               SOrderCounts& counts, bool steer) {
        for (CSquare* s : squares) {
            CRecruitFactory* f = s->HasStructure() ? s->GetFactory() : nullptr;
            if (!f || f->GetOwner() != &me || f->CountFreeNovices() <= 0) continue;
            // The Quorvel turns most of its novices into mana, which the
            // hand's cards need; the rest, and other structures, train.
            auto* keep = dynamic_cast<CKeep*>(f);
            const int roll = rng.Below(100);
            if (roll < (keep ? (steer ? 50 : 30) : 50)) {
                int kind = rng.Below(2) ? QVCreature::kSwordsman : QVCreature::kArcher;
                if (f->TrainBySlot(-1, me.GetHouseBit(), 1, kind)) ++counts.recruits;
            } else if (roll < 85) {
                if (keep) f->TrainManaBySlot(-1, me.GetHouseBit(), 1, ManaSphere(rng, me, *keep));
            }
        }
    }

    // The keep's sphere that the hand's cards lack more of; either when
    // they lack neither or both alike.
    int ManaSphere(SoakRandom& rng, CGamePlayer& me, CKeep& keep) {
        const int spheres[2] = {keep.GetFirstSphere(), keep.GetSecondSphere()};
        int lack[2] = {0, 0};
        const CSpellCost mana = me.GetManaFloored();
        for (int slot = 0; slot < CHand::kSize; ++slot)
            if (CSpell* s = m_kernel.Hand().SpellAt(slot); s && !s->IsInPlay()) {
                const CSpellCost cost = s->GetEffectiveCost();
                for (int i : {0, 1})
                    lack[i] += std::max(0, cost.GetCount(spheres[i]) - mana.GetCount(spheres[i]));
            }
        const int pick = rng.Below(2);
        return spheres[lack[0] == lack[1] ? pick : lack[0] > lack[1] ? 0 : 1];
    }

    static bool Takes(CSpellTarget* target, CSpell* spell) {
        if (!target) return false;
        SpellVerdict verdict;
        return target->TargetCheck(spell, verdict) == 1;
    }

    // A hand card's targets before the probes bound it to others.
    struct SBinding {
        explicit SBinding(CSpell* spell)
            : target(spell->GetTarget()), group(spell->CSpell::GetGroup()),
              creature(dynamic_cast<QVCreatureSpell*>(spell)
                           ? static_cast<QVCreatureSpell*>(spell)->GetCreature()
                           : nullptr) {}
        void Restore(CSpell* spell) const {
            spell->SetTarget(target);
            spell->SetGroup(group);
            if (auto* c = dynamic_cast<QVCreatureSpell*>(spell)) c->SetCreature(creature);
        }
        CSpellTarget* target;
        CGroup* group;
        QVCreature* creature;
    };

    struct SChoice {
        CSquare* square;
        int minion;
    };

    // The targets on the board that accept the spell from the hand, in
    // board order.
    std::vector<SChoice> Targets(CSpell* spell, const std::vector<CSquare*>& squares) {
        std::vector<SChoice> out;
        const int kind = spell->GetTargetType();
        switch (kind) {
        case 1:
        case 2:
        case 3:
            for (CSquare* s : squares) {
                CGroup* g = s->GetGroup();
                if (!g) continue;
                const int n = static_cast<int>(g->Walk().size());
                for (int i = 0; i < n; ++i)
                    if (Takes(BindPotentTarget(spell, s, i, kind), spell)) out.push_back({s, i});
            }
            break;
        case 4:
        case 8:
        case 12:
            for (CSquare* s : squares)
                if (s->GetGroup() && Takes(BindPotentTarget(spell, s, -1, kind), spell))
                    out.push_back({s, -1});
            break;
        case 16:
        case 32:
        case 64:
            for (CSquare* s : squares)
                if (Takes(BindPotentTarget(spell, s, -1, kind), spell)) out.push_back({s, -1});
            break;
        case 128:
            if (Takes(BindPotentTarget(spell, nullptr, -1, kind), spell))
                out.push_back({nullptr, -1});
            break;
        default:
            break;
        }
        return out;
    }

    void Cast(SoakRandom& rng, CGamePlayer& me, const std::vector<CSquare*>& squares,
              SOrderCounts& counts) {
        CHand& hand = m_kernel.Hand();
        std::vector<int> used;
        const int attempts = rng.Below(4);
        for (int a = 0; a < attempts; ++a) {
            std::vector<int> filled;
            for (int slot = 0; slot < CHand::kSize; ++slot) {
                CSpell* s = hand.SpellAt(slot);
                if (s && !s->IsInPlay() && std::find(used.begin(), used.end(), slot) == used.end())
                    filled.push_back(slot);
            }
            if (filled.empty()) return;
            const int slot = filled[static_cast<std::size_t>(rng.Below(static_cast<int>(filled.size())))];
            used.push_back(slot);
            CSpell* spell = hand.SpellAt(slot);
            SpellRef hold(spell);
            ++counts.tried;
            if (!me.CanAffordSpell(spell)) {
                ++counts.unaffordable;
                continue;
            }
            SBinding before(spell);
            std::vector<SChoice> targets = Targets(spell, squares);
            CSpellTarget* target = nullptr;
            if (!targets.empty()) {
                SChoice pick = targets[static_cast<std::size_t>(
                    rng.Below(static_cast<int>(targets.size())))];
                target = BindPotentTarget(spell, pick.square, pick.minion, spell->GetTargetType());
            } else {
                ++counts.untargeted;
            }
            if (target && me.CanAffordSpell(spell) && CMD::CastPotent(spell, target)) {
                ++counts.casts;
                ++counts.castCards[spell->GetNumber()];
            } else
                before.Restore(spell); // the probes' targets may not outlive the turn
        }
    }

    static bool NearQuorvel(const CSquare* square, const CRecruitFactory* quorvel) {
        if (!quorvel || !quorvel->GetSquare()) return false;
        CPoint a = square->GetPosition(), b = quorvel->GetSquare()->GetPosition();
        return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
    }

    static int Distance(const CSquare* a, const CSquare* b) {
        CPoint pa = a->GetPosition(), pb = b->GetPosition();
        return std::max(std::abs(pa.x - pb.x), std::abs(pa.y - pb.y));
    }

    // Groups step to a neighbouring square they may enter. Unless it
    // steers, a side keeps off the other Quorvel and its neighbours, where
    // the game would end.
    void Move(SoakRandom& rng, CGamePlayer& me, CGamePlayer& other, SOrderCounts& counts,
              bool steer) {
        CRecruitFactory* away = other.FindQuorvel();
        const std::vector<CGroup*> groups = me.GetGroups();
        for (CGroup* g : groups) {
            CSquare* from = g->GetSquare();
            if (!from || !g->HasLivingCreature() || g->GetController() != &me) continue;
            if (!rng.Chance(steer ? 85 : 60)) continue;
            std::vector<CSquare*> reach;
            for (CSquare* to : NeighbourSquares(from, SliceEight()))
                if (to && (steer || !NearQuorvel(to, away)) && g->CanMoveTo(from, to))
                    reach.push_back(to);
            if (reach.empty()) continue;
            // Half the moves head for the other side, so that groups meet;
            // most of them when steering.
            if (away && rng.Chance(steer ? 90 : 50)) {
                std::vector<CSquare*> nearest;
                int best = 1 << 20;
                for (CSquare* to : reach) {
                    int d = Distance(to, away->GetSquare());
                    if (d < best) nearest.clear(), best = d;
                    if (d == best) nearest.push_back(to);
                }
                reach = std::move(nearest);
            }
            CSquare* to = reach[static_cast<std::size_t>(rng.Below(static_cast<int>(reach.size())))];
            if (g->GetMove()->SetDestination(to) < 0) continue;
            if (me.SetMove(g)) ++counts.moves;
        }
    }

    int m_side;
    SoakHost m_host;
    CMageDlg m_dlg;
    CGameKernel m_kernel{&m_dlg.KernelHost()};
};

// --- A game on two clients

class SoakMatch {
public:
    SoakMatch(const SGameSetup& setup, const SSoakOptions& options, STraceSink& sink)
        : m_setup(setup), m_options(options), m_sink(sink) {
        for (int side : {0, 1}) {
            m_clients[side] = std::make_unique<SoakClient>(side, setup, m_link, m_chat);
            sink.contexts[side] = &m_clients[side]->Context();
        }
    }
    ~SoakMatch() {
        for (int side : {0, 1}) m_sink.contexts[side] = nullptr;
        m_clients[1].reset();
        m_clients[0].reset();
    }
    SoakMatch(const SoakMatch&) = delete;
    SoakMatch& operator=(const SoakMatch&) = delete;

    SoakClient& Client(int side) { return *m_clients[side]; }

    void Settle() {
        for (int i = 0; i < 200; ++i) {
            m_chat.Pump();
            m_link.Pump();
            DrainEvents();
            if (m_link.IsIdle() && m_chat.IsIdle()) break;
        }
    }

    // Both windows launched with every card set on, then the start
    // handshake; empty when both games are at their first orders.
    std::string Launch() {
        ParseCardSetSwitches("+G");
        for (int side : {0, 1}) PostFWMessage(&Client(side).Dlg(), WM_FW_LAUNCH_GAME);
        DrainEvents();
        std::string error;
        for (int side : {0, 1})
            if (Client(side).Exiting() || !Client(side).Launched(m_setup.seed))
                error = "the launch failed on client " + std::to_string(side);
        if (error.empty()) {
            Settle();
            QVStringList ready;
            WriteEmptyMsg(ready, kGmsgReady);
            m_link.ServerSend(ready, -1);
            Settle();
        }
        ResetCardSetSwitches();
        if (!error.empty()) return error;
        for (int side : {0, 1})
            if (Client(side).Turn() != 1)
                return "client " + std::to_string(side) + " did not start the game";
        return {};
    }

    // One turn: each side orders and ends its turn, red first. A side
    // that concedes does so after its orders; the game then ends.
    void PlayTurn(int turn, SOrderCounts& counts) {
        for (int side : {0, 1}) {
            m_sink.turn[side].clear();
        }
        for (int side : {0, 1}) {
            SoakClient& c = Client(side);
            SoakRandom rng(Mix(m_setup.seed, side, turn));
            c.Order(rng, counts, m_setup.steer);
            if (m_options.tamper) {
                SGameSentry scope(c.Context());
                m_options.tamper(side, turn);
            }
            if (side == m_setup.concedeSide && turn == m_setup.concedeTurn) {
                c.Dlg().Concede();
                Settle();
                m_conceded = true;
                return;
            }
            c.Dlg().OnCommand(CMageDlg::MAGE_ENDTURN);
            Settle();
        }
    }
    bool Conceded() const { return m_conceded; }
    // The side's summary, as the last compare that found nothing made it.
    const std::string& Summary(int side) const { return m_summaries[side]; }

    // What differs between the clients after the turn; empty when nothing.
    // Each client's summary of a turn that differs in nothing is kept.
    std::string Compare(int turn, bool& decided) {
        SoakClient& r = Client(0);
        SoakClient& b = Client(1);
        decided = r.Exiting() || b.Exiting();
        if (decided) {
            if (r.Exiting() != b.Exiting()) return "only one client left the game";
            return {};
        }
        const std::vector<std::string>& tr = m_sink.turn[0];
        const std::vector<std::string>& tb = m_sink.turn[1];
        if (tr != tb) {
            std::size_t i = 0;
            while (i < tr.size() && i < tb.size() && tr[i] == tb[i]) ++i;
            return "trace lines differ at line " + std::to_string(i) + " of the turn:\n red:  " +
                   (i < tr.size() ? tr[i] : "(none)") + "\n blue: " +
                   (i < tb.size() ? tb[i] : "(none)");
        }
        m_summaries[0] = r.Summary();
        m_summaries[1] = b.Summary();
        const std::string& sr = m_summaries[0];
        const std::string& sb = m_summaries[1];
        if (sr != sb) return "summaries differ:\n" + FirstDifference(sr, sb);
        if (r.Draws() != b.Draws())
            return "shared draws differ: " + std::to_string(r.Draws()) + " and " +
                   std::to_string(b.Draws());
        for (int side : {0, 1}) {
            SoakClient& c = Client(side);
            std::string who = side == 0 ? "red" : "blue";
            if (c.Stopped()) return who + "'s game agent stopped";
            if (c.Turn() != turn + 1)
                return who + " is at turn " + std::to_string(c.Turn()) + ", not " +
                       std::to_string(turn + 1);
            if (c.Reported() > 0) return who + "'s summary check reported an error";
        }
        return {};
    }

    // The terse line when it differs, and the first category line that
    // differs (which names the items).
    static std::string FirstDifference(const std::string& a, const std::string& b,
                                       const char* first = "red:  ",
                                       const char* second = "blue: ") {
        std::istringstream ia(a), ib(b);
        std::string la, lb, out;
        for (int line = 0;; ++line) {
            bool ea = !std::getline(ia, la), eb = !std::getline(ib, lb);
            if (ea && eb) return out.empty() ? "(equal)" : out;
            if (ea || eb || la != lb) {
                out += " line " + std::to_string(line) + "\n " + first + (ea ? "(none)" : la) +
                       "\n " + second + (eb ? "(none)" : lb) + "\n";
                if (line > 0 || ea || eb) return out;
            }
        }
    }

private:
    const SGameSetup& m_setup;
    const SSoakOptions& m_options;
    STraceSink& m_sink;
    CGameLoopback m_link{"Ann", "Bob", "#gc1"};
    CChatLoopback m_chat{m_link};
    std::unique_ptr<SoakClient> m_clients[2];
    std::string m_summaries[2];
    bool m_conceded = false;
};

// Writes both clients' log lines of the game; answers the files' paths.
std::vector<std::string> KeepLogs(const SSoakOptions& options, const STraceSink& sink,
                                  std::uint32_t seed, const std::string& what,
                                  const std::string& why) {
    std::vector<std::string> paths;
    if (options.logFolder.empty()) return paths;
    std::error_code ec;
    std::filesystem::create_directories(options.logFolder, ec);
    for (int side : {0, 1}) {
        std::string path = options.logFolder + "/soak-" + std::to_string(seed) + "-" + what + "-" +
                           (side == 0 ? "red" : "blue") + ".txt";
        std::ofstream out(path);
        out << "seed " << seed << ": " << why << "\n";
        out << sink.game[side];
        if (out) paths.push_back(path);
    }
    return paths;
}

} // namespace

void PrepareSoak(const SSoakOptions& options) {
    static bool done = false;
    if (done) return;
    done = true;
    InstallCardSets();
    qvplatform::SetHeadlessMode(1);
    CardDataManager& table = GetCardDataManager();
    table.FillFromRegistries();
    std::string home = options.homeFolder;
    if (home.empty())
        if (const char* built = std::getenv("QV_BUILD_HOME")) home = built;
    std::ifstream costs(home + "/Server/costs.txt");
    std::string line;
    while (std::getline(costs, line))
        if (!line.empty() && line.rfind("**", 0) != 0) table.ApplyCostLine(line);
}

namespace {
// The spells' clock of a game: seconds from a start the seed gives, one
// tick a reading, so that the orders' spell seeds replay with the game.
std::int64_t g_clockTicks = 0;
std::int64_t SoakClock() {
    return g_clockTicks++;
}
struct SClockScope {
    explicit SClockScope(std::uint32_t seed) {
        g_clockTicks = 1600000000 + std::int64_t{seed % 100000} * 1000;
        SetSpellClock(&SoakClock);
    }
    ~SClockScope() { SetSpellClock(nullptr); }
};
} // namespace

namespace {
// A trace line as a reloaded game must repeat it: a randomizer's number
// and draw count are the session's (a load makes it again), its state and
// values the game's.
std::string WithoutDrawCount(const std::string& line) {
    static const std::string kName = "QVRandomizer(";
    std::string out = line;
    for (std::size_t at = out.find(kName); at != std::string::npos;
         at = out.find(kName, at + 1)) {
        const std::size_t first = out.find(',', at);
        const std::size_t second = first == std::string::npos ? first : out.find(',', first + 1);
        if (second == std::string::npos) break;
        out.erase(at + kName.size(), second - at - kName.size());
    }
    return out;
}

// Left out too: the ends of randomizers, which a group dead at the save
// (in its owner's graveyard, which the save drops) shows only unsaved.
std::vector<std::string> WithoutDrawCounts(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        if (line.rfind(" ~QVRandomizer(", 0) != 0) out.push_back(WithoutDrawCount(line));
    return out;
}

// What a turn of the unsaved run left, for the reloaded run to repeat.
struct STurnRecord {
    std::string summaries[2]; // red's and blue's
    int draws = 0;            // the shared draws of the turn
    std::vector<std::string> trace[2];
};

std::string FirstLineDifference(const std::vector<std::string>& a,
                                const std::vector<std::string>& b, const char* first,
                                const char* second) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "line " + std::to_string(i) + " of the turn:\n " + first +
           (i < a.size() ? a[i] : "(none)") + "\n " + second + (i < b.size() ? b[i] : "(none)");
}
} // namespace

SSoakGame PlaySoakGame(std::uint32_t seed, const SSoakOptions& options) {
    PrepareSoak(options);
    SClockScope clock(seed);
    SSoakGame result;
    result.seed = seed;
    const SGameSetup setup = MakeSetup(seed, options);
    STraceSink sink;
    STraceScope trace(options.traceLevel, sink);
    SOrderCounts counts;
    std::vector<std::uint8_t> saved[2];
    std::int64_t savedClock = 0;
    result.steered = setup.steer;
    // The turns after the save, as the unsaved run played them.
    std::vector<STurnRecord> record;
    {
        SoakMatch match(setup, options, sink);
        std::string error = match.Launch();
        if (!error.empty()) {
            result.diverged = true;
            result.divergence = error;
            result.logs = KeepLogs(options, sink, seed, "launch", error);
            return result;
        }
        for (int turn = 1; turn <= options.turns; ++turn) {
            match.PlayTurn(turn, counts);
            bool decided = false;
            std::string diff = match.Compare(turn, decided);
            result.turns = turn;
            if (!diff.empty()) {
                result.diverged = true;
                result.divergedTurn = turn;
                result.divergence = diff;
                result.logs = KeepLogs(options, sink, seed, "turn" + std::to_string(turn), diff);
                break;
            }
            if (decided) {
                result.decided = true;
                result.conceded = match.Conceded();
                break;
            }
            result.summaries.push_back(match.Summary(0));
            result.draws.push_back(match.Client(0).Draws());
            if (setup.saveTurn > 0 && turn > setup.saveTurn) {
                STurnRecord& r = record.emplace_back();
                for (int side : {0, 1}) {
                    r.summaries[side] = match.Summary(side);
                    r.trace[side] = WithoutDrawCounts(sink.turn[side]);
                }
                r.draws = result.draws.back() - result.draws[result.draws.size() - 2];
            }
            if (turn == setup.saveTurn && turn < options.turns) {
                for (int side : {0, 1}) saved[side] = match.Client(side).Save();
                savedClock = g_clockTicks;
            }
        }
        result.battles = match.Client(0).Battles();
    }
    result.casts = counts.casts;
    result.moves = counts.moves;
    result.recruits = counts.recruits;
    result.tried = counts.tried;
    result.unaffordable = counts.unaffordable;
    result.untargeted = counts.untargeted;
    result.castCards = counts.castCards;
    const int played = static_cast<int>(result.summaries.size());
    if (result.diverged || saved[0].empty() || played <= setup.saveTurn) return result;

    // The saved game, loaded into fresh windows, plays the same turns on.
    result.saveTurn = setup.saveTurn;
    // The unsaved run's logs are kept beside the reload's when they differ.
    std::string unsaved[2];
    for (int side : {0, 1}) {
        unsaved[side] = std::move(sink.game[side]);
        sink.game[side].clear();
        sink.turn[side].clear();
    }
    SOrderCounts again;
    SoakMatch match(setup, options, sink);
    std::string error = match.Launch();
    for (int side : {0, 1})
        if (error.empty() && !match.Client(side).Load(saved[side]))
            error = "client " + std::to_string(side) + " could not load the saved game";
    for (int side : {0, 1})
        if (error.empty() && match.Client(side).Turn() != setup.saveTurn + 1)
            error = "the reloaded client " + std::to_string(side) + " is at turn " +
                    std::to_string(match.Client(side).Turn());
    result.reloaded = error.empty();
    // The clock goes on from where the saved game left it.
    g_clockTicks = savedClock;
    int drawsBefore = match.Client(0).Draws();
    for (int turn = setup.saveTurn + 1; error.empty() && turn <= played; ++turn) {
        match.PlayTurn(turn, again);
        bool decided = false;
        std::string diff = match.Compare(turn, decided);
        if (diff.empty() && decided) diff = "the reloaded game ended, the unsaved one did not";
        // Each client's summary, the turn's shared draws and its trace
        // lines as in the unsaved run.
        const STurnRecord& before = record[static_cast<std::size_t>(turn - setup.saveTurn - 1)];
        for (int side : {0, 1}) {
            if (!diff.empty()) break;
            const std::string who = side == 0 ? "red" : "blue";
            const std::string& now = match.Summary(side);
            if (now != before.summaries[side])
                diff = "the reloaded game sums up otherwise on " + who + "'s client:\n" +
                       SoakMatch::FirstDifference(before.summaries[side], now, "unsaved:  ",
                                                  "reloaded: ");
            std::vector<std::string> lines = WithoutDrawCounts(sink.turn[side]);
            if (diff.empty() && lines != before.trace[side])
                diff = "the reloaded game's trace lines differ on " + who + "'s client at " +
                       FirstLineDifference(before.trace[side], lines, "unsaved:  ", "reloaded: ");
        }
        const int draws = match.Client(0).Draws();
        if (diff.empty() && draws - drawsBefore != before.draws)
            diff = "the reloaded game drew " + std::to_string(draws - drawsBefore) +
                   " times in the turn, the unsaved one " + std::to_string(before.draws);
        drawsBefore = draws;
        if (!diff.empty()) {
            error = diff;
            result.continuationTurn = turn;
        }
    }
    if (!error.empty()) {
        result.continuedAlike = false;
        result.divergence = error;
        result.logs = KeepLogs(options, sink, seed, "reload", error);
        STraceSink before;
        for (int side : {0, 1}) before.game[side] = std::move(unsaved[side]);
        for (std::string& path : KeepLogs(options, before, seed, "unsaved", error))
            result.logs.push_back(std::move(path));
    }
    return result;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// One game's figures as a child process hands them to its parent; the text
// of the divergence comes last and runs to the end of the record.
std::string GameRecord(const SSoakGame& g) {
    std::ostringstream out;
    out << g.seed << ' ' << g.crashSignal << ' ' << g.turns << ' ' << g.decided << ' '
        << g.saveTurn << ' ' << g.reloaded << ' ' << g.continuedAlike << ' '
        << g.continuationTurn << ' ' << g.diverged << ' ' << g.divergedTurn << ' ' << g.casts
        << ' ' << g.moves << ' ' << g.recruits << ' ' << g.battles << ' ' << g.tried << ' '
        << g.unaffordable << ' ' << g.untargeted << ' ' << g.steered << ' ' << g.conceded << ' '
        << g.castCards.size();
    for (const auto& [card, n] : g.castCards) out << ' ' << card << ' ' << n;
    out << ' ' << g.logs.size() << '\n';
    for (const std::string& log : g.logs) out << log << '\n';
    out << g.divergence;
    return out.str();
}

// The game of a record; false for a record that does not read whole.
bool ReadGameRecord(const std::string& text, SSoakGame& game) {
    std::istringstream in(text);
    std::size_t cards = 0, logs = 0;
    in >> game.seed >> game.crashSignal >> game.turns >> game.decided >> game.saveTurn >>
        game.reloaded >> game.continuedAlike >> game.continuationTurn >> game.diverged >>
        game.divergedTurn >> game.casts >> game.moves >> game.recruits >> game.battles >>
        game.tried >> game.unaffordable >> game.untargeted >> game.steered >> game.conceded >>
        cards;
    for (std::size_t i = 0; i < cards && in; ++i) {
        int card = 0, n = 0;
        in >> card >> n;
        game.castCards[card] = n;
    }
    in >> logs;
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    for (std::size_t i = 0; i < logs && std::getline(in, line); ++i) game.logs.push_back(line);
    std::ostringstream rest;
    rest << in.rdbuf();
    game.divergence = rest.str();
    return true;
}

// The game of a child that ended without handing its figures over: a crash
// of that seed, counted as such.
SSoakGame CrashedGame(std::uint32_t seed, int status) {
    SSoakGame game;
    game.seed = seed;
    if (WIFSIGNALED(status)) {
        game.crashSignal = WTERMSIG(status);
        game.divergence = "the game's process ended by signal " + std::to_string(game.crashSignal);
    } else {
        // A sanitizer's report ends the child with a failing status rather
        // than a signal.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        game.crashSignal = -(code == 0 ? 1 : code);
        game.divergence = code == 0 ? std::string("the game's process handed over no figures")
                                    : "the game's process ended with status " + std::to_string(code);
    }
    return game;
}

// One game in a child process: the child writes the game's figures to a
// pipe; a child that dies by a signal or ends with a failing status is a
// crash of that seed.
SSoakGame PlayIsolated(std::uint32_t seed, const SSoakOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) return PlaySoakGame(seed, options);
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const bool written = WriteAll(fds[1], GameRecord(PlaySoakGame(seed, options)));
        close(fds[1]);
        _exit(written ? 0 : 3);
    }
    close(fds[1]);
    const std::string text = child < 0 ? std::string() : ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) return PlaySoakGame(seed, options);
    SSoakGame game;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ReadGameRecord(text, game) ||
        game.seed != seed)
        return CrashedGame(seed, status);
    return game;
}

} // namespace

namespace {
// One turn of a game here first, so that child processes find the
// registries, tables and caches made and do not each make them.
void WarmUp(const SSoakOptions& options) {
    SSoakOptions warm = options;
    warm.turns = 1;
    warm.saveChance = 0;
    warm.tamper = {};
    warm.logFolder.clear();
    PlaySoakGame(0, warm);
}
} // namespace

SSoakFigures RunSoak(const SSoakOptions& options, std::ostream* progress) {
    SSoakFigures f;
    f.firstSeed = options.firstSeed;
    f.lastSeed = options.firstSeed;
    const auto start = std::chrono::steady_clock::now();
    if (options.isolate) WarmUp(options);
    for (int i = 0; i < options.games; ++i) {
        const std::uint32_t seed = options.firstSeed + static_cast<std::uint32_t>(i);
        SSoakGame game =
            options.isolate ? PlayIsolated(seed, options) : PlaySoakGame(seed, options);
        CountGame(f, game);
        if (progress) PrintGame(*progress, game);
        if ((game.diverged || game.crashSignal) && options.stopAtDivergence) break;
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return f;
}

namespace {

// A range's process: each game isolated, its record to the pipe as its
// length on a line of its own and the record.
[[noreturn]] void RunRangeChild(int fd, std::uint32_t firstSeed, const SSoakOptions& options) {
    for (int i = 0; i < options.games; ++i) {
        const std::string record =
            GameRecord(PlayIsolated(firstSeed + static_cast<std::uint32_t>(i), options));
        if (!WriteAll(fd, std::to_string(record.size()) + "\n" + record)) _exit(3);
    }
    close(fd);
    _exit(0);
}

struct SRangeRun {
    std::uint32_t firstSeed = 0;
    pid_t pid = -1;
    int fd = -1;
    std::string pending; // read but not yet a whole record
    int counted = 0;
    std::chrono::steady_clock::time_point start;
};

// The whole records in the run's pending text, counted and taken off it.
void TakeRecords(SRangeRun& run, SSoakFigures& figures, std::ostream* progress) {
    for (;;) {
        const std::size_t eol = run.pending.find('\n');
        if (eol == std::string::npos) return;
        const std::size_t size = std::strtoul(run.pending.c_str(), nullptr, 10);
        if (run.pending.size() < eol + 1 + size) return;
        SSoakGame game;
        if (!ReadGameRecord(run.pending.substr(eol + 1, size), game))
            game = CrashedGame(run.firstSeed + static_cast<std::uint32_t>(run.counted), 1 << 8);
        run.pending.erase(0, eol + 1 + size);
        ++run.counted;
        CountGame(figures, game);
        if (progress) PrintGame(*progress, game);
    }
}

} // namespace

std::vector<SSoakFigures> RunSoakRanges(const SSoakOptions& options,
                                        const std::vector<std::uint32_t>& firstSeeds, int jobs,
                                        std::ostream* progress) {
    std::vector<SSoakFigures> figures(firstSeeds.size());
    std::vector<SRangeRun> runs(firstSeeds.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runs[r].firstSeed = firstSeeds[r];
        figures[r].firstSeed = figures[r].lastSeed = firstSeeds[r];
    }
    WarmUp(options);
    std::size_t next = 0;
    int running = 0;
    auto launch = [&](SRangeRun& run) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::cout.flush();
        std::cerr.flush();
        run.start = std::chrono::steady_clock::now();
        run.pid = fork();
        if (run.pid == 0) {
            close(fds[0]);
            // Only this range's pipe stays open in the child.
            for (const SRangeRun& other : runs)
                if (other.fd >= 0) close(other.fd);
            RunRangeChild(fds[1], run.firstSeed, options);
        }
        close(fds[1]);
        if (run.pid < 0) {
            close(fds[0]);
            return false;
        }
        run.fd = fds[0];
        return true;
    };
    for (;;) {
        while (running < std::max(1, jobs) && next < runs.size()) {
            if (!launch(runs[next])) {
                // No process for the range: its games are not played.
                ++next;
                continue;
            }
            ++next;
            ++running;
        }
        if (running == 0) break;
        std::vector<pollfd> watched;
        std::vector<std::size_t> which;
        for (std::size_t r = 0; r < runs.size(); ++r)
            if (runs[r].fd >= 0) {
                watched.push_back({runs[r].fd, POLLIN, 0});
                which.push_back(r);
            }
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        for (std::size_t w = 0; w < watched.size(); ++w) {
            if (!watched[w].revents) continue;
            SRangeRun& run = runs[which[w]];
            SSoakFigures& f = figures[which[w]];
            char buffer[65536];
            const ssize_t n = read(run.fd, buffer, sizeof buffer);
            if (n > 0) {
                run.pending.append(buffer, static_cast<std::size_t>(n));
                TakeRecords(run, f, progress);
                continue;
            }
            // The range's process is done; a game it did not hand over
            // (the range's process itself died) is a crash of its seed.
            close(run.fd);
            run.fd = -1;
            int status = 0;
            waitpid(run.pid, &status, 0);
            if (run.counted < options.games) {
                const std::uint32_t seed = run.firstSeed + static_cast<std::uint32_t>(run.counted);
                SSoakGame lost = CrashedGame(seed, status == 0 ? 1 << 8 : status);
                CountGame(f, lost);
                if (progress) PrintGame(*progress, lost);
            }
            f.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
            --running;
        }
    }
    return figures;
}

SSoakFigures MergeFigures(const std::vector<SSoakFigures>& ranges) {
    SSoakFigures all;
    bool first = true;
    for (const SSoakFigures& f : ranges) {
        if (first || f.firstSeed < all.firstSeed) all.firstSeed = f.firstSeed;
        if (first || f.lastSeed > all.lastSeed) all.lastSeed = f.lastSeed;
        first = false;
        all.games += f.games;
        all.turns += f.turns;
        all.decided += f.decided;
        all.saves += f.saves;
        all.reloads += f.reloads;
        all.reloadMismatches += f.reloadMismatches;
        all.divergences += f.divergences;
        all.crashes += f.crashes;
        all.seconds = std::max(all.seconds, f.seconds);
        all.casts += f.casts;
        all.moves += f.moves;
        all.recruits += f.recruits;
        all.battles += f.battles;
        all.steered += f.steered;
        all.conceded += f.conceded;
        for (const auto& [card, n] : f.castCards) all.castCards[card] += n;
        all.failedSeeds.insert(all.failedSeeds.end(), f.failedSeeds.begin(), f.failedSeeds.end());
    }
    for (int card : RegisteredCards())
        if (!all.castCards.count(card)) all.neverCast.push_back(card);
    return all;
}

namespace {
long LeastCast(const SSoakFigures& f) {
    if (!f.neverCast.empty() || f.castCards.empty()) return 0;
    long least = f.castCards.begin()->second;
    for (const auto& [card, n] : f.castCards) least = std::min(least, n);
    return least;
}
} // namespace

void PrintRangeTable(std::ostream& out, const std::vector<SSoakFigures>& ranges) {
    auto row = [&out](const std::string& seeds, const SSoakFigures& f) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "| %-21s | %6d | %7d | %7d | %6d | %7d | %10d | %11d | %7d | %6ld | %5zu | %5ld | %7.0f |",
                      seeds.c_str(), f.games, f.turns, f.decided, f.saves, f.reloads,
                      f.reloadMismatches, f.divergences, f.crashes, f.casts, f.castCards.size(),
                      LeastCast(f), f.seconds);
        out << line << "\n";
    };
    out << "| seeds                 |  games |   turns | decided |  saves | reloads | reload off | divergences | crashes |  casts | cards | least |  time s |\n"
        << "|-----------------------|--------|---------|---------|--------|---------|------------|-------------|---------|--------|-------|-------|---------|\n";
    for (const SSoakFigures& f : ranges)
        row(std::to_string(f.firstSeed) + ".." + std::to_string(f.lastSeed), f);
    const SSoakFigures all = MergeFigures(ranges);
    row("all", all);
    out << "cards registered: " << RegisteredCards().size() << ", cast: " << all.castCards.size()
        << ", the least cast " << LeastCast(all) << " times\n";
    if (!all.neverCast.empty()) {
        out << "never cast:";
        for (int card : all.neverCast) out << " " << card;
        out << "\n";
    }
    out << "failed seeds:";
    if (all.failedSeeds.empty()) out << " none";
    for (std::uint32_t seed : all.failedSeeds) out << " " << seed;
    out << "\n";
}

const std::vector<int>& SoakCards() {
    return RegisteredCards();
}

void CountGame(SSoakFigures& f, const SSoakGame& game) {
    if (f.games == 0) f.firstSeed = game.seed;
    ++f.games;
    f.lastSeed = game.seed;
    f.turns += game.turns;
    f.decided += game.decided;
    f.steered += game.steered;
    f.conceded += game.conceded;
    f.saves += game.saveTurn > 0;
    f.reloads += game.reloaded;
    f.casts += game.casts;
    f.moves += game.moves;
    f.recruits += game.recruits;
    f.battles += game.battles;
    for (const auto& [card, n] : game.castCards) f.castCards[card] += n;
    if (!game.continuedAlike) ++f.reloadMismatches;
    if (game.diverged) ++f.divergences;
    if (game.crashSignal) ++f.crashes;
    if (game.diverged || !game.continuedAlike || game.crashSignal)
        f.failedSeeds.push_back(game.seed);
    f.neverCast.clear();
    for (int card : RegisteredCards())
        if (!f.castCards.count(card)) f.neverCast.push_back(card);
}

void PrintGame(std::ostream& out, const SSoakGame& g) {
    out << "seed " << g.seed << ": " << g.turns << " turns";
    if (g.decided) out << (g.conceded ? " (conceded)" : " (decided)");
    if (g.steered) out << ", steered";
    out << ", " << g.casts << " casts, " << g.moves << " moves, " << g.recruits << " recruits, "
        << g.battles << " battles (" << g.tried << " hand cards tried, " << g.unaffordable
        << " too dear, " << g.untargeted << " without a target)";
    if (g.saveTurn) out << ", saved after turn " << g.saveTurn << (g.reloaded ? " and reloaded" : "");
    if (g.crashSignal) out << "\n  CRASHED: " << g.divergence;
    if (g.diverged) out << "\n  DIVERGED at turn " << g.divergedTurn << ": " << g.divergence;
    if (!g.continuedAlike)
        out << "\n  RELOAD DIFFERS at turn " << g.continuationTurn << ": " << g.divergence;
    for (const std::string& log : g.logs) out << "\n  log kept: " << log;
    out << std::endl;
}

void PrintFigures(std::ostream& out, const SSoakFigures& f) {
    out << "games: " << f.games << "\n"
        << "turns in all: " << f.turns << " (" << f.decided << " games decided early)\n"
        << "saves: " << f.saves << ", reloads: " << f.reloads
        << ", reloads that continued otherwise: " << f.reloadMismatches << "\n"
        << "seeds: " << f.firstSeed << ".." << f.lastSeed << "\n"
        << "steered games: " << f.steered << ", conceded: " << f.conceded << "\n"
        << "orders: " << f.casts << " casts, " << f.moves << " moves, " << f.recruits
        << " recruits; " << f.battles << " battles\n";
    long least = 0;
    for (const auto& [card, n] : f.castCards) least = least == 0 ? n : std::min(least, n);
    out << "distinct cards cast: " << f.castCards.size() << " of " << RegisteredCards().size()
        << " (the least cast " << (f.neverCast.empty() ? least : 0) << " times)\n";
    if (!f.neverCast.empty()) {
        out << "never cast:";
        for (int card : f.neverCast) out << " " << card;
        out << "\n";
    }
    out
        << "run time: " << f.seconds << " s\n"
        << "divergences: " << f.divergences << "\n"
        << "crashes: " << f.crashes << "\n";
    if (!f.failedSeeds.empty()) {
        out << "failed seeds:";
        for (std::uint32_t s : f.failedSeeds) out << " " << s;
        out << "\n";
    }
}

} // namespace qvsoak
