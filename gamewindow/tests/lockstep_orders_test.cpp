// Two headless windows of one network game: what the exchanged orders and
// the start data carry, and what each client checks of them. The card sets
// of the host's start data, a Quorvel's mana training, and orders that no
// legal game gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "foundation/tests/test_log.h"
#include "gamewindow/tests/network_fixture.h"
#include "kernel/orders/order_packets.h"
#include "model/novice_record.h"
#include "model/rules_casting.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/card_pool.h"

namespace qvtest {
namespace {

class LockstepOrders : public NetworkGameFixture {
protected:
    void TearDown() override { ResetCardSetSwitches(); }

    // Both sides end the turn, red first, with nothing else ordered.
    void EndTurn() {
        for (GameClient* c : {&red, &blue}) {
            c->dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
            Settle();
        }
    }
    template <class F> auto In(GameClient& c, F&& f) {
        SGameSentry scope(c.dlg.Context());
        return f();
    }
    CKeep* Quorvel(GameClient& c, CGamePlayer& p) {
        return In(c, [&] { return dynamic_cast<CKeep*>(p.FindQuorvel()); });
    }
};

TEST_F(LockstepOrders, ClientsWhoseSettingsDifferPlayWithTheHostsCardSets) {
    // Red's installation switches Duskmere off, blue's switches Gildmoor on.
    const int blueSets = CardSetMaskFromText("+G");
    ParseCardSetSwitches("-D");
    PostFWMessage(&red.dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    ResetCardSetSwitches();
    ParseCardSetSwitches("+G");
    PostFWMessage(&blue.dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    // Until the commence each game has its own machine's sets.
    EXPECT_EQ(In(red, [] { return GameCardSets(); }), CardSetMaskFromText("-D"));
    EXPECT_EQ(In(blue, [] { return GameCardSets(); }), blueSets);

    // The commence of the handshake: both take the blue init's sets.
    for (GameClient* c : {&red, &blue}) c->Launched(4321);
    Settle();
    QVStringList ready;
    WriteEmptyMsg(ready, kGmsgReady);
    link.ServerSend(ready, -1);
    Settle();
    // Red's own setting changes nothing any more.
    ResetCardSetSwitches();
    ParseCardSetSwitches("-D");

    std::vector<int> picks[2];
    for (GameClient* c : {&red, &blue})
        In(*c, [&] {
            EXPECT_EQ(GameCardSets(), blueSets) << c->side;
            const CardPool& fixed = GetCardPool(4, 0);
            EXPECT_EQ(fixed.size(), 54u) << c->side; // every set of the list is on
            for (int i = 0; i < 12; ++i) picks[c->side].push_back(PickPoolCard(4, 0));
        });
    EXPECT_EQ(picks[0], picks[1]);
    EXPECT_EQ(In(red, [] { return GetCardPool(4, 0); }),
              In(blue, [] { return GetCardPool(4, 0); }));
    // The game goes on in step.
    EndTurn();
    for (GameClient* c : {&red, &blue}) {
        EXPECT_EQ(c->Agent().GetTurn(), 2);
        EXPECT_EQ(c->Check().Reported(), 0);
    }
}

TEST_F(LockstepOrders, AQuorvelsManaTrainingIsSettledOnBothClients) {
    LogCapture log(6);
    Launch();
    CGamePlayer& ann = red.Me();
    CKeep* keep = Quorvel(red, ann);
    ASSERT_TRUE(keep);
    const int sphere = keep->GetFirstSphere();
    const int collected = ann.GetCollectedMana().GetCount(sphere);
    const int novices = keep->NoviceCount();
    ASSERT_GT(keep->CountFreeNovices(), 0);
    ASSERT_TRUE(In(red, [&] { return keep->TrainManaBySlot(-1, ann.GetHouseBit(), 1, sphere); }));
    EXPECT_EQ(ann.GetMana().GetCount(sphere), collected + 1);
    EndTurn();

    for (GameClient* c : {&red, &blue}) {
        ASSERT_EQ(c->Agent().GetTurn(), 2) << c->side;
        ASSERT_FALSE(c->Agent().IsStopped()) << c->side;
        CGamePlayer& p = c == &red ? c->Me() : c->Other();
        CKeep* k = Quorvel(*c, p);
        // The novice became mana the Quorvel makes from now on.
        EXPECT_EQ(p.GetCollectedMana().GetCount(sphere), collected + 1) << c->side;
        EXPECT_EQ(k->GetRecord().mana.GetCount(sphere), 1) << c->side;
        EXPECT_EQ(k->NoviceCount(), novices - 1) << c->side;
        EXPECT_EQ(c->Check().Reported(), 0) << c->side;
    }
    EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
    EXPECT_TRUE(log.Has("CManaPacket at "));
    EXPECT_EQ(log.Text().find("orders refused"), std::string::npos);
}

TEST_F(LockstepOrders, ATrainingMissingFromOneClientsOrdersIsReportedByTheSummary) {
    LogCapture log(4);
    Launch();
    // The mana section of red's orders never reaches blue.
    link.SetTap([](CGameLoopback::SInFlight& item) {
        if (item.to != 1 || item.message.GetGmsgType() != kGmsgOrders) return true;
        CMsgGameOrders orders;
        SListReader in(item.message);
        ReadMsg(in, orders);
        orders.mana.reset();
        QVStringList stripped;
        WriteMsg(stripped, orders);
        item.message = stripped;
        return true;
    });
    CGamePlayer& ann = red.Me();
    CKeep* keep = Quorvel(red, ann);
    ASSERT_TRUE(keep);
    ASSERT_TRUE(In(red, [&] {
        return keep->TrainManaBySlot(-1, ann.GetHouseBit(), 1, keep->GetSecondSphere());
    }));
    EndTurn();
    for (GameClient* c : {&red, &blue}) EXPECT_GE(c->Check().Reported(), 1) << c->side;
    std::string text = log.Text();
    EXPECT_NE(text.find("CHECKSUM: error!"), std::string::npos);
    EXPECT_NE(text.find(SummaryCategoryName(7) + ":"), std::string::npos);
    EXPECT_NE(text.find(SummaryCategoryName(8) + ":"), std::string::npos);
}

// A card of a cost far above any turn's mana, and the wound card aimed at
// the wrong kind of target: the card data gives the first its cost.
constexpr int kCostlyCard = 983;

class CostlyCard : public CSpell {
public:
    explicit CostlyCard(CPlayer* owner) : CSpell(kAlteration, owner, kSquare) {}
    int GetNumber() const override { return kCostlyCard; }
    std::string GetName() const override { return "Costly"; }
    void Execute() override {}
};

// The red client orders what no legal game gives; both clients refuse the
// turn's orders with the same cause and leave the game.
class ForgedOrders : public LockstepOrders {
protected:
    void SetUp() override {
        static const bool registered = [] {
            RegisterCard(kCostlyCard,
                         [](CPlayer* owner) -> CSpell* { return new CostlyCard(owner); });
            return true;
        }();
        (void)registered;
    }
    void TearDown() override {
        if (CardDataEntry* entry = GetCardDataManager().FindEntry(kCostlyCard))
            entry->cost = m_savedCost;
        LockstepOrders::TearDown();
    }
    void Refused(const std::function<void(CGamePlayer&)>& forge, const std::string& cause) {
        LogCapture log(1);
        Launch();
        CGamePlayer& ann = red.Me();
        CardDataEntry& costly = GetCardDataManager().GetOrCreateEntry(kCostlyCard);
        m_savedCost = costly.cost;
        costly.cost.Set(ann.GetHouse(), 60, 0);
        In(red, [&] { forge(ann); });
        EndTurn();
        for (GameClient* c : {&red, &blue}) {
            EXPECT_TRUE(c->Agent().IsStopped()) << c->side;
            EXPECT_TRUE(c->dlg.Flags().IsExiting()) << c->side;
            EXPECT_EQ(c->Agent().GetTurn(), 1) << c->side; // the turn never ran
        }
        std::string text = log.Text();
        std::string line = "orders refused: " + cause;
        std::size_t first = text.find(line);
        ASSERT_NE(first, std::string::npos) << cause;
        // Once on each client.
        EXPECT_NE(text.find(line, first + 1), std::string::npos) << cause;
    }
    // A square two steps from the Quorvel with nothing on it.
    CSquare* EmptySquareNear(CSquare* home) {
        for (CSquare* next : NeighbourSquares(home, SliceOrthogonal()))
            for (CSquare* far : NeighbourSquares(next, SliceOrthogonal()))
                if (!far->HasGroup() && !far->HasStructure() && !far->IsQuorvelPart()) return far;
        return nullptr;
    }

    CSpellCost m_savedCost;
};

TEST_F(ForgedOrders, SpellsThatOverSpendTheTurnsMana) {
    Refused(
        [&](CGamePlayer& me) {
            XQ::TRefPtr<CSpell> spell(MakeCardSpell(kCostlyCard, &me));
            spell->SetTargetType(CSpell::kSquare);
            spell->SetTarget(EmptySquareNear(me.FindQuorvel()->GetSquare()));
            // Ordered past the affordability check: the mana goes below 0.
            ASSERT_TRUE(red.kernel.AddPotent(spell.get()));
        },
        "spells that cost more mana than their sender has");
}

TEST_F(ForgedOrders, ASpellAimedAtAKindOfTargetItsCardDoesNotTake) {
    Refused(
        [&](CGamePlayer& me) {
            XQ::TRefPtr<CSpell> spell(MakeCardSpell(kWoundCard, &me));
            // A square card ordered as if it took a group.
            CSquare* home = me.FindQuorvel()->GetSquare();
            spell->SetTargetType(CSpell::kGroup);
            spell->SetTarget(home);
            spell->SetGroup(home->GetGroup());
            ASSERT_TRUE(red.kernel.AddPotent(spell.get()));
        },
        "spell aimed at a kind of target its card does not take");
}

TEST_F(ForgedOrders, ATraineeTheFactoryCannotTrain) {
    Refused(
        [&](CGamePlayer& me) {
            CGroup* garrison = me.FindQuorvel()->GetSquare()->GetGroup();
            ASSERT_TRUE(garrison);
            StatBlock stats{2, 0, 4, 0, 1, 0, me.GetHouseBit()};
            auto* monster = new CWarrior(&me, nullptr, QVCreature::kMonster, stats);
            monster->SetHitPoints(4);
            garrison->AddCreature(monster, -1);
            ASSERT_TRUE(me.AddTrainee(monster));
        },
        "trainee of a class no factory trains");
}

// Red captures a town and red's user chooses its sphere on red's client
// only. The choice travels in red's next orders: both clients set it before
// the spells are paid, so red's spell that needs its mana is accepted by
// blue, and the summaries agree from then on.
TEST_F(ForgedOrders, ATownsSphereChosenByItsOwnerPaysTheOwnersNextSpells) {
    LogCapture log(6);
    Launch();
    CGamePlayer& ann = red.Me();
    const int sphere = HouseManaPair(ann.GetHouse()).first;
    CPoint at{-1, -1};
    In(red, [&] { at = EmptySquareNear(ann.FindQuorvel()->GetSquare())->GetPosition(); });
    for (GameClient* c : {&red, &blue})
        In(*c, [&] {
            CSquare* s = c->kernel.GetBoard()->SquareAtIfOwned(at);
            s->SetStructure(std::make_unique<CTown>(s, nullptr, 0, 0));
            s->GetFactory()->ChangeOwner(c == &red ? &c->Me() : &c->Other(), true);
        });
    In(red,
       [&] { red.kernel.GetBoard()->SquareAtIfOwned(at)->GetFactory()->ChooseManaSphere(sphere); });
    // Not set on either client before the orders are applied.
    for (GameClient* c : {&red, &blue})
        EXPECT_NE(
            In(*c,
               [&] {
                   return c->kernel.GetBoard()->SquareAtIfOwned(at)->GetFactory()->GetManaSphere();
               }),
            sphere)
            << c->side;
    const int collected = ann.GetCollectedMana().GetCount(sphere);
    CardDataEntry& costly = GetCardDataManager().GetOrCreateEntry(kCostlyCard);
    m_savedCost = costly.cost;
    costly.cost.Set(ann.GetHouse(), collected + 1, 0);
    In(red, [&] {
        XQ::TRefPtr<CSpell> spell(MakeCardSpell(kCostlyCard, &ann));
        spell->SetTargetType(CSpell::kSquare);
        spell->SetTarget(EmptySquareNear(ann.FindQuorvel()->GetSquare()));
        EXPECT_TRUE(ann.CanAffordSpell(spell.get()));
        ASSERT_TRUE(red.kernel.AddPotent(spell.get()));
    });
    EndTurn();
    for (GameClient* c : {&red, &blue}) {
        EXPECT_FALSE(c->Agent().IsStopped()) << c->side;
        EXPECT_EQ(c->Agent().GetTurn(), 2) << c->side;
        EXPECT_EQ(c->Check().Reported(), 0) << c->side;
        In(*c, [&] {
            CRecruitFactory* town = c->kernel.GetBoard()->SquareAtIfOwned(at)->GetFactory();
            EXPECT_EQ(town->GetManaSphere(), sphere) << c->side;
            EXPECT_EQ(town->GetRecord().mana.GetCount(sphere), 1) << c->side;
        });
    }
    EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
    EXPECT_TRUE(log.Has("CManaChoicePacket at "));
    EXPECT_EQ(log.Text().find("orders refused"), std::string::npos);
    EndTurn();
    for (GameClient* c : {&red, &blue}) EXPECT_EQ(c->Check().Reported(), 0) << c->side;
    EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
}

// A creature enchantment that takes no second of its number: ordered from
// the hand it is pending on its creature until the orders are exchanged,
// when the packet's spell takes its place.
constexpr int kWardCard = 984;

class WardCard : public QVCreatureSpell {
public:
    explicit WardCard(CPlayer* owner) : QVCreatureSpell(kAlteration, owner, kMinion) {}
    int GetNumber() const override { return kWardCard; }
    std::string GetName() const override { return "Ward"; }
};

// The caster's own client used to leave its ordered spell pending on the
// creature (only a square's pending list was emptied), so that the
// exchanged copy met it there and was refused as a second of its number:
// squandered on the caster's client, cast on the other's.
TEST_F(LockstepOrders, ACreatureEnchantmentFromTheHandIsCastOnBothClients) {
    static const bool registered = [] {
        RegisterCard(kWardCard, [](CPlayer* owner) -> CSpell* { return new WardCard(owner); });
        return true;
    }();
    (void)registered;
    LogCapture log(5);
    Launch();
    CGamePlayer& ann = red.Me();
    CPoint home{-1, -1};
    In(red, [&] {
        CSquare* square = ann.FindQuorvel()->GetSquare();
        ASSERT_TRUE(square->GetGroup());
        home = square->GetPosition();
        QVCreature* first = square->GetGroup()->GetFirstCreature();
        XQ::TRefPtr<CSpell> ward(MakeCardSpell(kWardCard, &ann));
        static_cast<QVCreatureSpell*>(ward.get())->SetCreature(first);
        ASSERT_TRUE(CMD::CastPotent(ward.get(), first));
        EXPECT_TRUE(first->FindPendingSpell(kWardCard));
    });
    EndTurn();
    for (GameClient* c : {&red, &blue})
        In(*c, [&] {
            CGroup* garrison = c->kernel.GetBoard()->SquareAtIfOwned(home)->GetGroup();
            ASSERT_TRUE(garrison) << c->side;
            QVCreature* first = garrison->GetFirstCreature();
            EXPECT_TRUE(first->FindSpell(kWardCard)) << c->side;
            EXPECT_FALSE(first->FindPendingSpell(kWardCard)) << c->side;
            EXPECT_EQ(c->Check().Reported(), 0) << c->side;
        });
    EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
    EXPECT_FALSE(log.Has("Pauli-excluded"));
}

// A creature spell that nobody ordered, pending on its creature the same on
// both clients, as a group's infection waits on a recruit made into it.
constexpr int kMarkCard = 985;

class MarkCard : public QVCreatureSpell {
public:
    explicit MarkCard(CPlayer* owner) : QVCreatureSpell(kAlteration, owner, kMinion) {}
    int GetNumber() const override { return kMarkCard; }
    std::string GetName() const override { return "Mark"; }
};

// When the exchanged orders replace the caster's own, only the ordered spell
// leaves its creature's pending list. The caster's client used to empty the
// whole list, so a copy refused on the other client as a second of its
// number was cast on the caster's.
TEST_F(LockstepOrders, TheExchangeKeepsTheOtherSpellsPendingOnAnOrderedSpellsCreature) {
    static const bool registered = [] {
        RegisterCard(kWardCard, [](CPlayer* owner) -> CSpell* { return new WardCard(owner); });
        return true;
    }();
    (void)registered;
    Launch();
    CPoint home{-1, -1};
    In(red, [&] { home = red.Me().FindQuorvel()->GetSquare()->GetPosition(); });
    auto firstAtHome = [&](GameClient& c) {
        CGroup* garrison = c.kernel.GetBoard()->SquareAtIfOwned(home)->GetGroup();
        return garrison ? garrison->GetFirstCreature() : nullptr;
    };
    std::vector<XQ::TRefPtr<CSpell>> marks;
    for (GameClient* c : {&red, &blue})
        In(*c, [&] {
            QVCreature* first = firstAtHome(*c);
            ASSERT_TRUE(first) << c->side;
            auto* mark = new MarkCard(c->kernel.GetRemotePlayer());
            marks.emplace_back(mark);
            mark->SetCreature(first);
            ASSERT_TRUE(first->AddPending(mark)) << c->side;
        });
    In(red, [&] {
        QVCreature* first = firstAtHome(red);
        XQ::TRefPtr<CSpell> ward(MakeCardSpell(kWardCard, &red.Me()));
        static_cast<QVCreatureSpell*>(ward.get())->SetCreature(first);
        ASSERT_TRUE(CMD::CastPotent(ward.get(), first));
    });
    red.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    Settle();
    // The orders are exchanged, but the turn they start is not run yet
    // (its message waits in the queue), when the Ward would be cast.
    blue.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    for (int i = 0; i < 40 && !(red.dlg.Flags().Test(CMageFlags::kSpellsIn) &&
                                blue.dlg.Flags().Test(CMageFlags::kSpellsIn));
         ++i) {
        chat.Pump();
        link.Pump();
    }
    for (GameClient* c : {&red, &blue})
        In(*c, [&] {
            ASSERT_TRUE(c->dlg.Flags().Test(CMageFlags::kSpellsIn)) << c->side;
            QVCreature* first = firstAtHome(*c);
            EXPECT_TRUE(first->FindPendingSpell(kMarkCard)) << c->side;
        });
    Settle();
    EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
}

// A group spell from the hand that spreads to every creature of its group.
constexpr int kBannerCard = 986;

class BannerCard : public CInfectiousCreatureSpell {
public:
    explicit BannerCard(CPlayer* owner)
        : CInfectiousCreatureSpell(kAlteration, owner, kGroup, false) {}
    int GetNumber() const override { return kBannerCard; }
    std::string GetName() const override { return "Banner"; }
    CInfectiousCreatureSpell* NewInstance() const override { return new BannerCard(GetOwner()); }
};

// A group spell bound by its group alone (as a replayed cast binds it), or
// with the square a castability check on another group left on it, used to
// travel without its group's square or with that other square: both
// clients cast it on nothing ("Target is null!") or on the wrong group.
class LockstepGroupSpell : public LockstepOrders {
protected:
    void SetUp() override {
        m_old = SwapCardFactory(kBannerCard,
                                [](CPlayer* owner) -> CSpell* { return new BannerCard(owner); });
    }
    void TearDown() override {
        SwapCardFactory(kBannerCard, m_old);
        LockstepOrders::TearDown();
    }

    void CastOnTheQuorvelsGroup(bool staleTarget) {
        LogCapture log(5);
        Launch();
        CPoint home{-1, -1};
        CPoint away{-1, -1};
        In(red, [&] {
            CSquare* square = red.Me().FindQuorvel()->GetSquare();
            home = square->GetPosition();
            XQ::TRefPtr<CSpell> banner(MakeCardSpell(kBannerCard, &red.Me()));
            ASSERT_TRUE(banner);
            CSpellTarget* group = BindPotentTarget(banner.get(), square, -1, CSpell::kGroup);
            ASSERT_EQ(group, square->GetGroup());
            ASSERT_EQ(banner->GetTarget(), nullptr);
            if (staleTarget) {
                for (CSquare* s : BoardSquares(red.kernel.GetBoard()))
                    if (s->GetGroup() && s != square) away = s->GetPosition();
                ASSERT_NE(away, CPoint(-1, -1));
                banner->SetTarget(red.kernel.GetBoard()->SquareAtIfOwned(away));
            }
            ASSERT_TRUE(CMD::CastPotent(banner.get(), group));
        });
        EndTurn();
        for (GameClient* c : {&red, &blue})
            In(*c, [&] {
                CGroup* garrison = c->kernel.GetBoard()->SquareAtIfOwned(home)->GetGroup();
                ASSERT_TRUE(garrison) << c->side;
                for (QVCreature* q = garrison->GetFirstCreature(); q; q = q->GetNext())
                    EXPECT_TRUE(q->FindSpell(kBannerCard)) << c->side;
                if (staleTarget) {
                    CGroup* other = c->kernel.GetBoard()->SquareAtIfOwned(away)->GetGroup();
                    ASSERT_TRUE(other) << c->side;
                    for (QVCreature* q = other->GetFirstCreature(); q; q = q->GetNext())
                        EXPECT_FALSE(q->FindSpell(kBannerCard)) << c->side;
                }
                EXPECT_EQ(c->Check().Reported(), 0) << c->side;
            });
        EXPECT_FALSE(log.Has("Target is null!"));
        EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary());
    }

private:
    SpellFactory m_old = nullptr;
};

TEST_F(LockstepGroupSpell, BoundByItsGroupAlone) {
    CastOnTheQuorvelsGroup(false);
}

TEST_F(LockstepGroupSpell, BoundByItsGroupAfterACheckOnAnother) {
    CastOnTheQuorvelsGroup(true);
}

} // namespace
} // namespace qvtest
