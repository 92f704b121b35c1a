// The game window's facets on a started headless game: the chat facet's
// deck questions and the "#add" command, the hand refresh, the panes that
// show an object, the placing of the spell zoom and the mana dialog, the
// wait for a player's animations, and the card data table that the launch
// fills.
#include <gtest/gtest.h>

#include <filesystem>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/text_helpers.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/swordsmen_group.h"
#include "gamewindow/tests/window_fixture.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/test_dirs.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

// A square spell whose hand button is asked for every turn.
constexpr int kHandCard = 942;

class HandCard : public CSpell {
public:
    explicit HandCard(CPlayer* owner) : CSpell(kAlteration, owner, kSquare) {}
    int GetNumber() const override { return kHandCard; }
    std::string GetName() const override { return "Hand Card"; }
    bool Revolve() override { return true; }
};

void RegisterHandCard() {
    if (!IsCardRegistered(kHandCard)) RegisterCard(kHandCard, &MakeSpellOf<HandCard>);
}

// A network game started on one headless window, the local player blue
// with a deck of the house of Body (6).
class GameFacets : public ::testing::Test {
protected:
    GameFacets() {
        RegisterHandCard();
        host.playData.gameMode = 1;
        host.playData.red = false;
        kernel.MakeGame();
        dlg.AttachGameKernel(&kernel);
        kernel.SetView(false);
        dlg.Deck().AssignText(0, "CDeck {Body 0:{ } 7:{ 942 942 942 942 942 942 942 }}", false);
        SGameSentry scope(dlg.Context());
        kernel.SetPlayer(0, "Ann", 1);
        kernel.SetPlayer(1, "Bob", 6);
        dlg.StartGame(11);
        local = MakeGroup(*kernel.LocalPlayer());
        remote = MakeGroup(*static_cast<CGamePlayer*>(kernel.GetRemotePlayer()));
    }
    ~GameFacets() override {
        SGameSentry scope(dlg.Context());
        dlg.DropAgents();
        kernel.ClearGame();
        dlg.AttachGameKernel(nullptr);
    }
    CRecordingScreen& Screen() { return *RecorderOf(dlg); }
    CGroup* LocalGroup() { return local; }
    // A group of one swordsman on the first free square of the board.
    CGroup* MakeGroup(CGamePlayer& player) {
        return SwordsmenOnFirstFreeSquare(kernel.GetBoard(), player, 1,
                                          StatBlock{2, 0, 4, 0, 1, 0, 1});
    }

    TestHost host;
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
    CGameKernel kernel{&dlg.KernelHost()};
    CGroup* local = nullptr;
    CGroup* remote = nullptr;
};

TEST_F(GameFacets, TheChatFacetAndTheHandAnswerFromTheDeckForPlay) {
    SGameSentry scope(dlg.Context());
    // The commence drew five of the seven cards into the local hand.
    EXPECT_EQ(dlg.Deck().Count(), 2);
    EXPECT_FALSE(dlg.ChatFacet().IsDeckEmpty());
    EXPECT_EQ(dlg.ChatFacet().LocalHouse(), 6);
    IFWUI& ui = dlg.UI();
    EXPECT_EQ(ui.RefreshHand(nullptr, -1), 5);
    EXPECT_EQ(ui.RefreshHand(kernel.LocalPlayer(), 32), 5); // each asks for its button
    EXPECT_EQ(ui.RefreshHand(kernel.GetRemotePlayer(), -1), 0);
    EXPECT_EQ(ui.RefreshHand(nullptr, 7), 0);
    while (dlg.Deck().Count() > 0) dlg.Deck().Draw();
    EXPECT_TRUE(dlg.ChatFacet().IsDeckEmpty());
}

TEST_F(GameFacets, TheDragManagerFindsTheWhirlpoolAndTheDiscardPendingOnIt) {
    SGameSentry scope(dlg.Context());
    IMD& md = dlg.MD();
    CSpellTarget* whirlpool = kernel.GetWhirlpool();
    ASSERT_NE(whirlpool, nullptr);
    EXPECT_EQ(md.TargetOfKind(8), whirlpool);
    EXPECT_EQ(md.SelectTargetOfKind(8), whirlpool);
    EXPECT_EQ(md.TargetOfKind(9), kernel.GetWorld());
    EXPECT_EQ(md.TargetOfKind(3), nullptr);
    // Nothing pending yet; then the hand's discard, on the whirlpool only.
    EXPECT_EQ(md.PendingSpellOf(whirlpool), nullptr);
    CSpell* card = kernel.Hand().SpellAt(0);
    ASSERT_NE(card, nullptr);
    kernel.Hand().SetPendingDiscard(card);
    EXPECT_EQ(md.PendingSpellOf(whirlpool), card);
    EXPECT_EQ(md.PendingSpellOf(kernel.GetWorld()), nullptr);
    EXPECT_EQ(md.PendingSpellOf(nullptr), nullptr);
    kernel.Hand().ClearPendingDiscard(card);
}

TEST_F(GameFacets, PanesAreFoundByTheObjectTheyShow) {
    SGameSentry scope(dlg.Context());
    CGroup* group = LocalGroup();
    ASSERT_TRUE(group && group->GetSquare());
    CSquare* square = group->GetSquare();
    IFWUI& ui = dlg.UI();
    CSideBar* groupBar = Screen().PaneOf(kPaneGroupBar);
    ASSERT_NE(groupBar, nullptr);
    EXPECT_EQ(ui.FindPaneShowing(group), nullptr); // the group bar shows nothing yet
    Screen().SetGroupBarKey(square);
    EXPECT_EQ(ui.FindPaneShowing(group), groupBar);
    EXPECT_EQ(ui.FindPaneShowing(group->GetFirstCreature()), groupBar);
    EXPECT_EQ(ui.FindPaneShowing(square), groupBar);
    EXPECT_EQ(ui.FindPaneWithKey(square), groupBar);
    EXPECT_EQ(ui.FindPaneWithKey(group), nullptr); // keys are squares
    EXPECT_EQ(ui.FindPaneShowing(nullptr), nullptr);
    // A battle bar shows the other square; the group bar still comes first.
    CGroup* other = remote;
    ASSERT_TRUE(other && other->GetSquare());
    ASSERT_TRUE(Screen().OpenBattleBar(&dlg.GroupBarHost(), other->GetSquare(), {0, 0}));
    CSideBar* battleBar = Screen().PaneOf(kPaneBattleBar);
    ASSERT_NE(battleBar, nullptr);
    EXPECT_NE(battleBar, groupBar);
    EXPECT_EQ(ui.FindPaneShowing(other), battleBar);
    EXPECT_EQ(ui.FindPaneShowing(group), groupBar);
    Screen().DropBattleBar();
    EXPECT_EQ(ui.FindPaneShowing(other), nullptr);
}

TEST_F(GameFacets, ZoomAndManaDialogsArePlacedAtTheirSquare) {
    SGameSentry scope(dlg.Context());
    CGroup* group = LocalGroup();
    ASSERT_TRUE(group && group->GetSquare());
    CPoint atSquare = Screen().ScreenPointOf(group->GetSquare());
    SpellRef spell(MakeCardSpell(kHandCard, kernel.LocalPlayer()));
    dlg.UI().ShowSpellZoom(spell.get(), nullptr, 7);
    EXPECT_EQ(Screen().zoomPoint, (CPoint{755, 200})) << "a spell on no square";
    EXPECT_EQ(Screen().zoomFlags, 7);
    spell->SetTarget(group->GetSquare());
    dlg.UI().ShowSpellZoom(spell.get(), nullptr, 3);
    EXPECT_EQ(Screen().zoomPoint, atSquare) << "the square the spell acts on";
    dlg.UI().ShowSpellZoom(spell.get(), group->GetFirstCreature(), 3);
    EXPECT_EQ(Screen().zoomPoint, atSquare) << "the target's square";

    // The default sphere is the first of the deck's house (Body).
    Screen().manaAnswers = {8};
    EXPECT_EQ(dlg.UI().ChooseManaFor(group->GetSquare(), 0x3f), 8);
    EXPECT_EQ(Screen().manaDefault, HouseManaPair(6).first);
    EXPECT_EQ(Screen().manaPoint, atSquare);
    EXPECT_EQ(dlg.UI().ChooseManaFor(nullptr, 0x3f), HouseManaPair(6).first);
    EXPECT_EQ(Screen().manaPoint, (CPoint{755, 200}));
}

TEST_F(GameFacets, AnimatingAPlayerWaitsTillNoGroupAnimates) {
    SGameSentry scope(dlg.Context());
    CGroup* group = LocalGroup();
    ASSERT_NE(group, nullptr);
    kernel.LocalPlayer()->SetBattleAnimationFlag(3);
    dlg.Context().AnimatingGroups().push_back(group);
    Screen().stepIntervals.clear();
    dlg.UI().AnimatePlayer(kernel.LocalPlayer());
    EXPECT_TRUE(dlg.Context().AnimatingGroups().empty());
    EXPECT_EQ(kernel.LocalPlayer()->GetBattleAnimationFlag(), 0);
    EXPECT_EQ(Screen().stepIntervals, std::vector<int>{IsAnimationOn() ? 50 : 100});
    EXPECT_FALSE(Screen().IsStepAnimating());
    EXPECT_FALSE(dlg.Timers().IsRunning(CMageDlg::kStepTimer));
}

// The "#add" command of a development build (a product root) puts the one
// card its name prefix matches on top of the deck.
TEST_F(GameFacets, AddingCardsByNameNeedsAProductRootAndOneMatch) {
    SGameSentry scope(dlg.Context());
    CardDataManager& table = GetCardDataManager();
    const CardRecord keep[2] = {table.GetRecord(700), table.GetRecord(701)};
    table.FillFromRegistries(); // the name index is built afresh
    table.GetOrCreateEntry(700).record = CardRecord{700, 0, 1, 1, "Zyzzyva Quill", "700.bm_"};
    table.GetOrCreateEntry(701).record = CardRecord{701, 0, 1, 1, "Zyzzyva Quillet", "701.bm_"};
    const int before = dlg.Deck().Count();
    EXPECT_FALSE(dlg.ChatFacet().AddCardsToDeck("Zyzzyva Quillet", 2)) << "no product root";
    EXPECT_EQ(dlg.Deck().Count(), before);

    {
        FreshSettings settings;
        XQ::CDirSentry keepFolder;
        qvplatform::SetHeadlessMode(1);
        std::filesystem::path home = FreshDir("Quorvel");
        for (const char* d : {"bin", "Cache", "Decks", "Beta/bin"})
            std::filesystem::create_directories(home / d);
        SRegistry().WriteString("Home", home.string());
        OverrideModulePath((home / "Beta" / "bin" / "quorvel").string());
        InitModulePath();
        ResetFolderTable();
        ASSERT_TRUE(ClientFolderSetup(nullptr));
        ASSERT_EQ(GetProductRoot(), "Beta");

        LogCapture log(5);
        Screen().chat.clear();
        EXPECT_FALSE(dlg.ChatFacet().AddCardsToDeck("Nothing Like It", 1));
        EXPECT_FALSE(dlg.ChatFacet().AddCardsToDeck("Zyzzyva Quill", 1));
        EXPECT_TRUE(dlg.ChatFacet().AddCardsToDeck("  Zyzzyva Quille ", 2));
        EXPECT_TRUE(dlg.ChatFacet().AddCardsToDeck("Zyzzyva Quill#0", 1));
        EXPECT_FALSE(dlg.ChatFacet().AddCardsToDeck("Zyzzyva Quill#7", 1));
        // A count of 0 adds nothing but still says so.
        EXPECT_TRUE(dlg.ChatFacet().AddCardsToDeck("Zyzzyva Quill#1", 0));
        std::vector<std::string> lines;
        for (const auto& line : Screen().chat)
            if (line.sender.rfind("----", 0) != 0) lines.push_back(line.sender + "|" + line.text);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Game|No match.", "Game|Ambiguous input, append #<i> to disambiguate:",
                             "| 0: Zyzzyva Quill", "| 1: Zyzzyva Quillet",
                             "Game|Added 2 Zyzzyva Quillet.", "Game|Added 1 Zyzzyva Quill.",
                             "Game|No match.", "Game|Added 0 Zyzzyva Quillet."}));
        // Each record holds the count and the name as it was looked up.
        EXPECT_TRUE(log.Has(":kernel #ADD :2 Zyzzyva Quille\n")) << log.Text();
        EXPECT_TRUE(log.Has(":kernel #ADD :1 Zyzzyva Quill#0\n")) << log.Text();
        ResetFolderTable();
        ForgetModulePath();
        qvplatform::SetHeadlessMode(-1);
    }
    ASSERT_EQ(dlg.Deck().Count(), before + 3);
    // On the top pile, in the order they were put there.
    EXPECT_EQ(dlg.Deck().CardAt(0).card, 701);
    EXPECT_EQ(dlg.Deck().CardAt(1).card, 701);
    EXPECT_EQ(dlg.Deck().CardAt(2).card, 700);
    table.GetOrCreateEntry(700).record = keep[0];
    table.GetOrCreateEntry(701).record = keep[1];
    table.FillFromRegistries();
}

// The launch fills the process's card data table from the registries: an
// entry for every registered card and helper number.
TEST(GameWindowMedia, TheLaunchFillsTheCardDataTableFromTheRegistries) {
    RegisterHandCard();
    TestHost host;
    host.playData.gameMode = 2; // a tutorial: no chat link wanted
    host.scenarioOk = true;
    CGameKernel kernel;
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
    host.onMakeGame = [&] { kernel.MakeGame(); };
    dlg.AttachGameKernel(&kernel);
    PostFWMessage(&dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    CardDataManager& table = GetCardDataManager();
    int cards = 0, helpers = 0;
    for (int n = 0; n <= kLastCardNumber; ++n)
        if (IsCardRegistered(n)) {
            ++cards;
            EXPECT_NE(table.FindEntry(n), nullptr) << n;
        }
    for (int n : HelperRegistrationOrder())
        if ((n >= 4096 && n <= 4379) || (n >= 8192 && n <= 8199)) {
            ++helpers;
            EXPECT_NE(table.FindEntry(n), nullptr) << n;
        }
    EXPECT_GT(cards, 0);
    EXPECT_GT(helpers, 0);
    EXPECT_EQ(table.GetRecord(kHandCard).name, "Hand Card");
    EXPECT_EQ(table.GetRecord(kHandCard).targetType, CSpell::kSquare);
    SGameSentry scope(dlg.Context());
    dlg.DropAgents();
    kernel.ClearGame();
    dlg.AttachGameKernel(nullptr);
}

} // namespace
} // namespace qvtest
