#pragma once
// Two headless game windows of one network game in one process: each on a
// game kernel of its own, with the agents the window makes at its launch,
// joined by the chat loopback (the game channel) and the game loopback (the
// game messages and a scripted game server). A game starts as a real one
// does: both windows launch, choose their decks, join the channel and run
// the start handshake. The orders of each turn are scripted from what each
// client sees of its own side: recruits trained at its Quorvel, groups
// marching toward the other side (where they meet and fight), and now and
// then a spell from the hand on a square.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/mage_screen.h"
#include "gamewindow/tests/window_fixture.h"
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
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/recording_screen.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// A square spell, cast on an empty square, that wounds the creatures of the
// groups on the square's four neighbours, one shared draw per creature
// (never below one hit point), and counts its casts in the game that cast
// it.
constexpr int kWoundCard = 940;

struct SWoundCasts {
    int count = 0;
};

class WoundCard : public CSpell {
public:
    explicit WoundCard(CPlayer* owner) : CSpell(kAlteration, owner, kSquare) {}
    int GetNumber() const override { return kWoundCard; }
    std::string GetName() const override { return "Wound"; }
    void Execute() override {
        if (CGameContext* game = CurrentGame()) ++game->Slot<SWoundCasts>().count;
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        if (!square) return;
        for (CSquare* next : NeighbourSquares(square, SliceOrthogonal()))
            for (CGroup* group : next->GetGroups())
                for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
                    if (SharedRandom(3) == 0 && c->GetStoredHitPoints() > 1)
                        c->SetHitPoints(c->GetStoredHitPoints() - 1);
    }
};

// A world spell on a player that reacts to the player's draws: it counts
// them in the game it is in, and tries a shared draw each time (which the
// draw's client keeps off the game).
constexpr int kDrawWatcherCard = 941;

struct SDrawsSeen {
    int count = 0;
};

class DrawWatcher : public CSpell {
public:
    explicit DrawWatcher(CPlayer* owner) : CSpell(kConjuration, owner, kWorld) {}
    int GetNumber() const override { return kDrawWatcherCard; }
    std::string GetName() const override { return "Draw Watcher"; }
    void OnDrawCard(CSpell* drawn) override {
        if (!drawn) return;
        if (CGameContext* game = CurrentGame()) ++game->Slot<SDrawsSeen>().count;
        (void)SharedRandom(6);
    }
};

inline void RegisterWoundCard() {
    static const bool done = [] {
        RegisterCard(kWoundCard, [](CPlayer* owner) -> CSpell* { return new WoundCard(owner); });
        RegisterCard(kDrawWatcherCard,
                     [](CPlayer* owner) -> CSpell* { return new DrawWatcher(owner); });
        return true;
    }();
    (void)done;
}

// A deck of the house of `house` holding `count` copies of the card.
inline std::string DeckText(int house, int card, int count) {
    std::string text = "CDeck {" + HouseName(house) + " 0:{ } " + std::to_string(count) + ":{ ";
    for (int i = 0; i < count; ++i) text += std::to_string(card) + " ";
    return text + "}}";
}

// One client of a network game: a headless game window on a game kernel
// of its own, as Ann (red) or Bob (blue), talking through one dispatcher
// (game messages and chat-server lines).
struct GameClient {
    // Without a screen the window records what it would show.
    GameClient(bool red, CGameLoopback& link, CChatLoopback& chat,
               std::unique_ptr<IMageScreen> screen = nullptr)
        : GameClient(red, link.Endpoint(red ? 0 : 1), "#gc1", std::move(screen)) {
        link.SetContext(side, &dlg.Context());
        chat.SetContext(side, &dlg.Context());
    }
    GameClient(bool red, XQ::IDispatcher& dispatcher, const std::string& channel,
               std::unique_ptr<IMageScreen> screen = nullptr)
        : side(red ? 0 : 1),
          dlg(host, screen ? std::move(screen) : std::make_unique<CRecordingScreen>()) {
        RegisterWoundCard();
        host.playData.gameMode = 1;
        host.playData.red = red;
        host.playData.opponentName = red ? "Bob" : "Ann";
        host.playData.channelText = channel;
        host.login = red ? "Ann" : "Bob";
        host.deckText = DeckText(red ? 1 : 2, kWoundCard, 40);
        host.gameDispatcher = &dispatcher;
        host.onMakeGame = [this] { kernel.MakeGame(); };
        dlg.AttachGameKernel(&kernel);
        // Stand-ins for the end pictures the victory agent looks for, unless
        // the test has pointed the pictures at a folder that holds them.
        if (!FindFile(kDirBitmaps, "intrface\\endgame\\victory.bm_").empty()) return;
        std::filesystem::path bitmaps = FreshDir("bitmaps");
        std::filesystem::create_directories(bitmaps / "intrface/endgame");
        for (const char* f : {"victory.bm_", "vanquished.bm_"})
            std::ofstream(bitmaps / "intrface/endgame" / f) << "x";
        SetDirRoot(kDirBitmaps, bitmaps.string());
    }
    ~GameClient() {
        SGameSentry scope(dlg.Context());
        dlg.DropAgents();
        // As the client's game window does: the panes let go of the board
        // before the board goes.
        dlg.Screen().DropBoardView();
        kernel.ClearGame();
        dlg.AttachGameKernel(nullptr);
    }

    // Once launched: the window's own agents, the seed of the blue init,
    // the answers of the victory agent's boxes, and a draw watcher on the
    // red player (on both clients alike), which only the red client's
    // draws reach.
    void Launched(std::uint32_t seed) {
        SGameSentry scope(dlg.Context());
        ASSERT_NE(dlg.ChatAgent(), nullptr);
        ASSERT_NE(dlg.VictoryAgent(), nullptr);
        dlg.ChatAgent()->SetClock([seed] { return std::int64_t{seed}; });
        dlg.VictoryAgent()->SetBoxFunction([this](const std::string& key, int, unsigned) {
            boxes.push_back(key);
            return boxAnswer;
        });
        SpellRef watcher(MakeCardSpell(kDrawWatcherCard, kernel.Player(0)));
        kernel.Player(0)->AttachSpell(watcher.get());
    }

    CGameAgent& Agent() { return *dlg.GameAgent(); }
    CSummaryCheck& Check() { return *dlg.SummaryCheck(); }
    CVictoryAgent& Victory() { return *dlg.VictoryAgent(); }
    int DrawsSeen() { return dlg.Context().Slot<SDrawsSeen>().count; }
    CGamePlayer& Me() { return *kernel.LocalPlayer(); }
    CGamePlayer& Other() { return *static_cast<CGamePlayer*>(kernel.GetRemotePlayer()); }
    int WoundCasts() { return dlg.Context().Slot<SWoundCasts>().count; }
    int Battles() const { return dlg.TurnSteps() ? dlg.TurnSteps()->BattlesFought() : 0; }
    int Creatures(CGamePlayer& p) {
        int n = 0;
        for (CGroup* g : p.GetGroups()) n += g->CountLiving();
        return n;
    }

    // The local player's orders of a turn, from the board as this client
    // sees it (the same on both clients).
    void Order(int turn) {
        SGameSentry scope(dlg.Context());
        CGamePlayer& me = Me();
        CRecruitFactory* home = me.FindQuorvel();
        CRecruitFactory* away = Other().FindQuorvel();
        if (!home || !away) return;
        // A recruit each turn while the Quorvel has novices.
        if (home->CountFreeNovices() > 0) {
            int kind = turn % 2 ? QVCreature::kSwordsman : QVCreature::kArcher;
            if (home->TrainBySlot(-1, me.GetHouseBit(), 1, kind)) ++trained;
        }
        // The groups march on the other Quorvel and halt three steps off;
        // the garrison leaves home every third turn once it is strong.
        CPoint target = away->GetSquare()->GetPosition();
        std::set<CSquare*> claimed;
        std::vector<CGroup*> groups = me.GetGroups();
        for (CGroup* g : groups) {
            CSquare* from = g->GetSquare();
            if (!from || !g->HasLivingCreature()) continue;
            bool atHome = from == home->GetSquare();
            CPoint p = from->GetPosition();
            int dx = target.x - p.x, dy = target.y - p.y;
            if (atHome ? (turn % 3 != 0 || g->CountLiving() < 3) : std::abs(dx) + std::abs(dy) <= 3)
                continue;
            CPoint steps[2] = {{p.x + (dx > 0) - (dx < 0), p.y}, {p.x, p.y + (dy > 0) - (dy < 0)}};
            if (std::abs(dy) > std::abs(dx)) std::swap(steps[0], steps[1]);
            for (CPoint q : steps) {
                CSquare* to = q == p ? nullptr : kernel.GetBoard()->SquareAtIfOwned(q);
                // Never onto the other Quorvel: the game would end.
                if (!to || claimed.count(to) || to->HasGroup() || NearQuorvel(to, away)) continue;
                if (!g->CanMoveTo(from, to)) continue;
                g->GetMove()->SetDestination(to);
                me.SetMove(g);
                claimed.insert(to);
                break;
            }
        }
        // Every seventh turn a spell beside the group nearest the other side:
        // the hand's first, which the next commence replaces by a draw.
        if (turn % 7 == 3) {
            CGroup* front = nullptr;
            int best = 1 << 20;
            for (CGroup* g : me.GetGroups()) {
                if (!g->GetSquare()) continue;
                CPoint p = g->GetSquare()->GetPosition();
                int d = std::abs(target.x - p.x) + std::abs(target.y - p.y);
                if (d < best) best = d, front = g;
            }
            CSquare* empty = nullptr;
            if (front)
                for (CSquare* next : NeighbourSquares(front->GetSquare(), SliceOrthogonal()))
                    if (!empty && !next->HasGroup() && !next->HasStructure() &&
                        !next->IsQuorvelPart())
                        empty = next;
            CSpell* inHand = nullptr;
            for (int slot = 0; slot < CHand::kSize && !inHand; ++slot)
                if (CSpell* s = kernel.Hand().SpellAt(slot); s && s->GetNumber() == kWoundCard)
                    inHand = s;
            if (empty) {
                XQ::TRefPtr<CSpell> spell(inHand ? inHand : MakeCardSpell(kWoundCard, &me));
                spell->SetTargetType(CSpell::kSquare);
                spell->SetTarget(empty);
                if (kernel.AddPotent(spell.get())) ++ordered;
            }
        }
    }

    static bool NearQuorvel(const CSquare* square, const CRecruitFactory* quorvel) {
        CPoint a = square->GetPosition(), b = quorvel->GetSquare()->GetPosition();
        return std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 1;
    }

    int side;
    TestHost host;
    CMageDlg dlg;
    CGameKernel kernel{&dlg.KernelHost()};
    std::vector<std::string> boxes;
    int boxAnswer = IDYES;
    int trained = 0, ordered = 0;
};

// Delivers the lines and messages of both loopbacks, and the posted
// events, until all are quiet.
inline void SettleLinks(CGameLoopback& link, CChatLoopback& chat) {
    for (int i = 0; i < 40; ++i) {
        chat.Pump();
        link.Pump();
        DrainEvents();
        if (link.IsIdle() && chat.IsIdle()) break;
    }
}

// Both windows launched by message 1529, then the start handshake on the
// game channel: the red init when the blue player joins, the blue init with
// the seed, and the game server's ready, after which each chat agent
// starts its game.
inline void LaunchAndShakeHands(CGameLoopback& link, CChatLoopback& chat, GameClient& red,
                                GameClient& blue, std::uint32_t seed) {
    for (GameClient* c : {&red, &blue}) PostFWMessage(&c->dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    for (GameClient* c : {&red, &blue}) {
        ASSERT_FALSE(c->dlg.Flags().IsExiting());
        c->Launched(seed);
    }
    SettleLinks(link, chat);
    QVStringList ready;
    WriteEmptyMsg(ready, kGmsgReady);
    link.ServerSend(ready, -1);
    SettleLinks(link, chat);
}

class NetworkGameFixture : public ::testing::Test {
protected:
    void Settle() { SettleLinks(link, chat); }
    void Launch(std::uint32_t seed = 777) { LaunchAndShakeHands(link, chat, red, blue, seed); }
    // One turn: each side orders and ends its turn, red first.
    void PlayTurn(int turn) {
        for (GameClient* c : {&red, &blue}) {
            c->Order(turn);
            c->dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
            Settle();
        }
    }

    CGameLoopback link{"Ann", "Bob", "#gc1"};
    CChatLoopback chat{link};
    GameClient red{true, link, chat};
    GameClient blue{false, link, chat};
};

} // namespace qvtest
