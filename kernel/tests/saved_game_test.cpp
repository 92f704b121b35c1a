// Saved games: a game saved some turns in and loaded into a fresh kernel is
// the same game and plays on alike; the plain form without the extension
// loads; damaged, truncated or missing files are refused and change nothing.
#include "kernel/records/saved_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

#include "carddata/card_collection.h"
#include "carddata/deck.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "kernel/game/board_generation.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/scenario_map.h"
#include "kernel/orders/game_summary.h"
#include "kernel/tests/kernel_fixture.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/basic_helpers.h"
#include "spells/card_pool.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/fake_ui.h"
#include "testsupport/test_dirs.h"

namespace {

using namespace qvtest;

// One client's game on the real kernel, with its own context, deck and
// world; two can live at once, each run in its own scope.
struct Client {
    explicit Client(const char* name) : context(name) {
        RegisterTestCards();
        SGameSentry scope(context);
        kernel = std::make_unique<CGameKernel>();
        context.SetKernel(kernel.get());
        context.SetUI(&ui);
        context.CreateSharedRandomizer(4242);
        kernel->MakeGame();
        kernel->SetWorld(&world);
        kernel->SetDeck(&deck);
    }
    ~Client() {
        SGameSentry scope(context);
        kernel->ClearGame();
        kernel->SetWorld(nullptr);
        kernel.reset();
    }
    template <class F> auto Run(F&& f) {
        SGameSentry scope(context);
        return f();
    }
    CSquare* At(int x, int y) { return kernel->GetBoard()->SquareAtIfOwned({x, y}); }
    // Every game a test saves is also loaded into a fresh game, which must
    // store the same bytes again.
    std::vector<std::uint8_t> Save() {
        const std::vector<std::uint8_t> bytes = SaveOnly();
        Client again("round trip");
        EXPECT_TRUE(again.Load(bytes));
        EXPECT_EQ(again.SaveOnly(), bytes) << "stored, loaded and stored again";
        return bytes;
    }
    std::vector<std::uint8_t> SaveOnly() {
        return Run([&] { return CSavedGame(*kernel, &deck).SaveBytes(); });
    }
    // The checked load of bytes.
    bool Load(const std::vector<std::uint8_t>& bytes) {
        return Run([&] { return CSavedGame(*kernel, &deck).LoadBytes(bytes, "test bytes"); });
    }
    // The object's own serialisation, without the trial load.
    bool Serialize(const std::vector<std::uint8_t>& bytes) {
        return Run([&] {
            XQ::CArchive ar(bytes);
            try {
                CSavedGame(*kernel, &deck).Serialize(ar);
            } catch (const XQ::CArchiveException&) {
                return false;
            }
            return true;
        });
    }

    CGameContext context;
    FakeUI ui;
    CRuleTarget world;
    CDeck deck;
    std::unique_ptr<CGameKernel> kernel;
    int battles = 0, deaths = 0, trained = 0;
};

// Red's town and blue's, in canonical positions.
const CPoint kRedTown{5, 2};
const CPoint kBlueTown{6, 9};

CGroup* PlaceGroup(CPlayer& player, CSquare* square, int creatures) {
    CGroup* g = square->GetGroup();
    if (!g) {
        g = CGroup::ConstructForPlayer(&player, square);
        square->SetGroup(g);
    }
    for (int i = 0; i < creatures && g->HasRoom(); ++i) {
        auto* c = new CWarrior(&player, nullptr, QVCreature::kSwordsman,
                               StatBlock{2, 0, 4, 0, 1, 0, player.GetHouseBit()});
        c->SetHitPoints(4);
        g->AddCreature(c, -1);
    }
    return g;
}

// The start of a game: towns, groups of both sides facing each other, mana
// and counters, spells in play on a square and on the world, a deck and a
// hand.
void StartGame(Client& c) {
    c.Run([&] {
        CGameKernel& k = *c.kernel;
        k.SetView(true);
        k.SetPlayer(0, "Red", 2);
        k.SetPlayer(1, "Blue", 5);
        PlaceBoardTown(c.At(kRedTown.x, kRedTown.y), 0);
        PlaceBoardTown(c.At(kBlueTown.x, kBlueTown.y), 1);
        for (int x = 3; x < 9; x += 2) {
            PlaceGroup(*k.Player(0), c.At(x, 4), 3);
            PlaceGroup(*k.Player(1), c.At(x + 1, 7), 3);
        }
        CSpellCost mana;
        mana.Set(1, 3, 2);
        k.Player(0)->SetMana(mana);
        k.Player(1)->AddInitiativeDelta(2);
        for (int card : {kTestAlteration, kTestWorld}) {
            SpellRef s = MakeCardSpell(card, k.Player(card == kTestWorld ? 1 : 0));
            s->SetTarget(card == kTestWorld ? nullptr : c.At(2, 6));
            ASSERT_TRUE(k.CastSpell(s.get(), 0, nullptr)) << card;
            s->SetRemainingTurns(3);
        }
        const int cards[] = {kTestPlainCard, kTestAlteration, kTestManifestation, kTestRevolver};
        for (int i = 0; i < 30; ++i) c.deck.PutAtBottom(cards[i % 4], i % 3 == 0 ? 6 : 0);
        k.SetHandDrawing(true);
        k.RefillHand(k.GetLocalPlayer());
        k.Hand().SetLastDiscard({kTestManifestation, 0});
    });
}

void Kill(Client& c, CGroup* g, QVCreature* victim) {
    ++c.deaths;
    g->RemoveCreature(victim);
    static_cast<CGamePlayer*>(victim->GetOwner())->BuryCreature(victim);
}

// Rounds until one side is gone, each hit on a shared draw.
void Battle(Client& c, CGroup* attacker, CGroup* defender) {
    ++c.battles;
    for (int round = 0; round < 64; ++round) {
        for (auto [hitter, target] : {std::pair{attacker, defender}, {defender, attacker}}) {
            int hits = hitter->CountLiving();
            for (int i = 0; i < hits; ++i) {
                QVCreature* victim = target->GetFirstCreature();
                if (!victim) break;
                if (SharedRandom(100) >= 50) continue;
                victim->SetHitPoints(victim->GetStoredHitPoints() - 1);
                if (victim->GetStoredHitPoints() <= 0) Kill(c, target, victim);
            }
        }
        if (!attacker->GetFirstCreature() || !defender->GetFirstCreature()) break;
    }
    for (CGroup* g : {attacker, defender})
        if (!g->GetFirstCreature()) {
            g->GetSquare()->RemoveGroup(g);
            g->SetSquare(nullptr);
            static_cast<CGamePlayer*>(g->GetOwner())->BuryGroup(g);
        }
}

// A scripted turn, as the lock-step tests give it: each side orders its
// groups in square order toward the other side (sideways on every third),
// red's moves run, then blue's; a move onto an enemy fights it. Every other
// turn each town trains a recruit; then the mana is collected, the
// graveyards purged, and the local hand discarded and refilled.
void PlayTurn(Client& c, int turn) {
    c.Run([&] {
        CGameKernel& k = *c.kernel;
        for (int side : {0, 1}) {
            CGamePlayer* me = k.Player(side);
            std::vector<std::pair<CGroup*, CSquare*>> moves;
            int i = 0;
            for (CSquare* s : BoardSquares(k.GetBoard())) {
                CGroup* g = s->GetGroup();
                if (!g || g->GetController() != me) continue;
                ++i;
                CPoint p = s->GetPosition();
                CPoint to = (turn + i) % 3 == 0 ? CPoint(p.x + ((turn + i) % 2 ? 1 : -1), p.y)
                                                : CPoint(p.x, p.y + (side == 0 ? 1 : -1));
                if (CSquare* d = c.At(to.x, to.y)) moves.push_back({g, d});
            }
            for (auto [g, to] : moves) {
                CSquare* from = g->GetSquare();
                if (!from || !g->GetFirstCreature()) continue;
                CGroup* there = to->GetGroup();
                if (there && there->GetController() == me) continue;
                if (there) {
                    Battle(c, g, there);
                    if (!g->GetFirstCreature() || there->GetFirstCreature()) continue;
                }
                from->RemoveGroup(g);
                to->SetGroup(g);
            }
        }
        if (turn % 2 == 0)
            for (auto [side, at] : {std::pair{0, kRedTown}, {1, kBlueTown}}) {
                CSquare* s = c.At(at.x, at.y);
                if (s->GetGroup() && s->GetGroup()->GetController() != k.Player(side)) continue;
                PlaceGroup(*k.Player(side), s, 1);
                ++c.trained;
            }
        for (int i = 0; i < 3; ++i) {
            k.Player(i)->CollectMana(&k);
            k.Player(i)->PurgeGraveyard();
        }
        if (turn % 2) k.DiscardHand(k.GetLocalPlayer());
        k.RefillHand(k.GetLocalPlayer());
    });
}

// The board's summary in every category.
std::string BoardSummary(Client& c) {
    return c.Run([&] {
        SGameSum_ sum(c.kernel->IsViewTurned());
        sum.Compute(c.kernel->GetBoard());
        std::string out = sum.TerseText() + "\n";
        for (int category = 1; category < SGameSum_::kCategories; ++category)
            out += sum.DetailText(category) + "\n";
        return out;
    });
}

// What the two games are compared by: the summary in every category, and
// what it does not see (mana, counters, hand, deck, the shared draws).
std::string Summary(Client& c) {
    const std::string board = BoardSummary(c);
    return c.Run([&] {
        CGameKernel& k = *c.kernel;
        std::ostringstream out;
        out << board;
        for (int i = 0; i < 3; ++i) {
            CGamePlayer* p = k.Player(i);
            out << p->GetName() << " " << p->GetHouse() << " " << p->GetColourIndex() << " "
                << p->GetInitiativeDelta() << " " << p->GetGroups().size() << " mana";
            for (int sphere : CSpellCost::kSpheres) out << " " << p->GetMana().GetCount(sphere);
            out << "\n";
        }
        std::vector<int> cards;
        k.PeekHand(cards, 5);
        out << "hand";
        for (int card : cards) out << " " << card;
        cards.clear();
        k.PeekDeck(cards, 40);
        out << "\ndeck";
        for (int card : cards) out << " " << card;
        out << "\nedge " << k.LocalHasEdge() << " random " << GetSharedRandomizer()->GetState()
            << "\n";
        return out.str();
    });
}

TEST(SavedGame, SavedAfterThreeTurnsLoadsAsTheSameGameAndPlaysOnAlike) {
    Client a("a");
    StartGame(a);
    for (int turn = 1; turn <= 3; ++turn) PlayTurn(a, turn);
    ASSERT_GT(a.battles, 0);
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(Summary(b), Summary(a));
    // Written again, the loaded game gives the same bytes.
    EXPECT_EQ(b.Save(), saved);

    CGameKernel& k = *b.kernel;
    EXPECT_EQ(k.Player(2)->GetColourIndex(), 2);
    EXPECT_EQ(k.GetView(), 0);
    EXPECT_EQ(k.Player(1)->GetName(), "Blue");
    b.Run([&] {
        // The spells in play are back on their holders.
        ASSERT_NE(b.At(2, 6)->FindSpell(kTestAlteration), nullptr);
        EXPECT_EQ(b.At(2, 6)->FindSpell(kTestAlteration)->GetRemainingTurns(), 3);
        EXPECT_NE(b.world.FindSpell(kTestWorld), nullptr);
        EXPECT_EQ(k.GetLastDiscard(), a.kernel->GetLastDiscard());
    });

    // Both play on from turn 4 with the same orders and stay the same game.
    for (int turn = 4; turn <= 5; ++turn) {
        PlayTurn(a, turn);
        PlayTurn(b, turn);
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    EXPECT_EQ(b.trained, 2);
    // New objects after the load are numbered as in the saved game.
    EXPECT_EQ(b.Save(), a.Save());
}

// Terrain laid for no one is held only by its square: it is saved and
// comes back ownerless, and the game plays on alike.
TEST(SavedGame, TerrainLaidForNoOneComesBackWithItsSquare) {
    Client a("a");
    StartGame(a);
    const std::pair<CPoint, int> laid[] = {{{2, 5}, 2}, {{9, 6}, 10}};
    a.Run([&] {
        for (auto [at, kind] : laid) {
            ASSERT_NE(a.At(at.x, at.y), nullptr);
            ASSERT_TRUE(AddTerrainToSquare(a.At(at.x, at.y), kind, nullptr, false, true));
        }
    });
    PlayTurn(a, 1);
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(b.Save(), saved);
    b.Run([&] {
        for (auto [at, kind] : laid) {
            CSquare* s = b.At(at.x, at.y);
            EXPECT_EQ(s->GetTerrainKind(), kind) << at.x << "," << at.y;
            int ownerless = 0;
            for (const SpellRef& ref : AttachedSpells(s))
                if (!ref->GetOwner() && !ref->HasEnded()) ++ownerless;
            EXPECT_EQ(ownerless, 1) << at.x << "," << at.y;
        }
    });
    for (int turn = 2; turn <= 3; ++turn) {
        PlayTurn(a, turn);
        PlayTurn(b, turn);
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    EXPECT_EQ(b.Save(), a.Save());
}

// A player's structures come back in the order the player won them, not
// in board order: a draw over them picks the same one after the load.
TEST(SavedGame, APlayersStructuresKeepTheirOrder) {
    Client a("a");
    StartGame(a);
    const CPoint won[] = {{8, 8}, {2, 2}, {9, 3}, {3, 9}};
    a.Run([&] {
        for (CPoint at : won) {
            CSquare* s = a.At(at.x, at.y);
            ASSERT_NE(s, nullptr);
            ASSERT_FALSE(s->GetFactory());
            s->TakeStructure(std::make_unique<CTown>(s, a.kernel->Player(0), 0, 0));
        }
    });
    auto order = [](Client& c) {
        return c.Run([&] {
            std::vector<std::pair<int, int>> out;
            for (CSquare* s : c.kernel->Player(0)->GetFactorySquares())
                out.push_back({s->GetPosition().x, s->GetPosition().y});
            return out;
        });
    };
    const std::vector<std::pair<int, int>> saved = order(a);
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved.front(), std::make_pair(kRedTown.x, kRedTown.y));
    Client b("b");
    ASSERT_TRUE(b.Load(a.Save()));
    EXPECT_EQ(order(b), saved);
    EXPECT_EQ(b.Save(), a.Save());
}

// Each player's spells as its list holds them (number and square), its
// spheres chosen and not yet sent, their mana and the mana granted.
std::string HeldSpellsAndChoices(Client& c) {
    return c.Run([&] {
        std::ostringstream out;
        for (int i = 0; i < 3; ++i) {
            CGamePlayer* p = c.kernel->Player(i);
            out << "player " << i << ":";
            for (CSpellNode* n = p->GetSpellList(); n; n = n->Next()) {
                CSpell* s = n->Spell();
                if (!s || n->IsDead() || s->HasEnded()) continue;
                out << " " << s->GetNumber();
                if (auto* square = dynamic_cast<CSquare*>(s->GetTarget()))
                    out << "@" << square->GetPosition().x << "," << square->GetPosition().y;
            }
            out << " | chosen";
            for (const CGamePlayer::SManaChoice& m : p->ManaChoices())
                out << " " << m.sphere << "@" << m.square->GetPosition().x << ","
                    << m.square->GetPosition().y;
            out << " pending " << p->PendingChosenMana().GetText() << " granted "
                << p->GrantedMana().GetText() << "\n";
        }
        return out.str();
    });
}

// What version 9 added at the end: the card sets and the shared
// randomizer's number.
constexpr std::size_t kVersion9Tail = 8;

// The bytes of a file of the extension's version 7: the version word after
// the tag, and without the spell orders and sphere choices that end it.
std::vector<std::uint8_t> AsVersion7(Client& c, std::vector<std::uint8_t> bytes) {
    const std::string tag = "QvGameExtension";
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    EXPECT_NE(at, bytes.end());
    at[static_cast<std::ptrdiff_t>(tag.size())] = 7;
    std::size_t tail = 0;
    c.Run([&] {
        for (int i = 0; i < 3; ++i) {
            CGamePlayer* p = c.kernel->Player(i);
            std::size_t spells = 0;
            for (CSpellNode* n = p->GetSpellList(); n; n = n->Next())
                if (n->Spell() && !n->IsDead() && !n->Spell()->HasEnded()) ++spells;
            tail += 4 + 4 * spells + 4 + 12 * p->ManaChoices().size() + 2 * 28;
        }
    });
    tail += kVersion9Tail;
    bytes.resize(bytes.size() - tail);
    return bytes;
}

// A player's spells come back in the order its list holds them, which the
// casts on loading alone would not give (they follow the order of casting),
// and a sphere chosen at the commence still travels with the next orders.
// A file of the version before loads with the spells in the order of
// casting and no choices.
TEST(SavedGame, APlayersSpellOrderAndChosenSpheresAreKept) {
    Client a("a");
    StartGame(a);
    a.Run([&] {
        CGameKernel& k = *a.kernel;
        CGamePlayer* red = k.Player(0);
        for (CPoint at : {CPoint{3, 6}, CPoint{4, 6}}) {
            SpellRef s = MakeCardSpell(kTestAlteration, red);
            s->SetTarget(a.At(at.x, at.y));
            ASSERT_TRUE(k.CastSpell(s.get(), 0, nullptr));
        }
        // The first spell leaves the list and is filed again at its end.
        SpellRef first(a.At(2, 6)->FindSpell(kTestAlteration));
        ASSERT_TRUE(first);
        red->RemoveSpellNode(first.get());
        red->AttachSpell(first.get());
        k.Player(1)->QueueManaChoice(a.At(kBlueTown.x, kBlueTown.y), 16);
        red->GrantMana(4);
    });
    const std::string held = HeldSpellsAndChoices(a);
    ASSERT_NE(held.find("player 0: 929@3,6 929@4,6 929@2,6 | chosen pending"), std::string::npos)
        << held;
    ASSERT_NE(held.find("chosen 16@6,9"), std::string::npos) << held;
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(HeldSpellsAndChoices(b), held);
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(b.Save(), saved);

    Client c("c");
    ASSERT_TRUE(c.Load(AsVersion7(a, saved)));
    const std::string old = HeldSpellsAndChoices(c);
    EXPECT_NE(old.find("player 0: 929@2,6 929@3,6 929@4,6 | chosen pending"), std::string::npos)
        << old;
    EXPECT_EQ(old.find("chosen 16"), std::string::npos) << old;
}

// A saved game keeps the card sets of its game: loaded where the game runs
// on others (this machine's own setting), its pools are the saved game's.
// The shared randomizer keeps its number, which the groups made after the
// load count on. A file of the version before leaves the sets alone.
TEST(SavedGame, TheGamesCardSetsAndTheRandomizersNumberAreKept) {
    Client a("a");
    StartGame(a);
    const int sets = DefaultCardSetMask() ^ 0b100100;
    const int number = a.Run([&] {
        SetGameCardSets(sets);
        return GetSharedRandomizer()->GetInstanceIndex();
    });
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    b.Run([] {
        SetGameCardSets(DefaultCardSetMask());
        // Numbers the fresh game's own objects took.
        for (int i = 0; i < 3; ++i) QVRandomizer spare(1);
    });
    ASSERT_TRUE(b.Load(saved));
    b.Run([&] {
        EXPECT_EQ(GameCardSets(), sets);
        EXPECT_EQ(GetSharedRandomizer()->GetInstanceIndex(), number);
    });
    EXPECT_EQ(b.Save(), saved);

    // The version before: the version word 8 and the tail cut off.
    std::vector<std::uint8_t> older = saved;
    const std::string tag = "QvGameExtension";
    auto at = std::search(older.begin(), older.end(), tag.begin(), tag.end());
    ASSERT_NE(at, older.end());
    at[static_cast<std::ptrdiff_t>(tag.size())] = 8;
    older.resize(older.size() - kVersion9Tail);
    Client c("c");
    c.Run([] { SetGameCardSets(DefaultCardSetMask()); });
    ASSERT_TRUE(c.Load(older));
    c.Run([] { EXPECT_EQ(GameCardSets(), DefaultCardSetMask()); });
    EXPECT_EQ(Summary(c), Summary(a));

    // A damaged mask is refused and changes nothing.
    std::vector<std::uint8_t> bad = saved;
    bad[bad.size() - kVersion9Tail] = 64;
    Client d("d");
    EXPECT_FALSE(d.Load(bad));
    d.Run([] { EXPECT_EQ(GameCardSets(), DefaultCardSetMask()); });
}

// Terrain comes back with what its squares hold: a swamp still lets the
// group in it out only the way it came, and water cast again on loading
// kills nobody (the creatures standing in it were let stay).
TEST(SavedGame, TerrainKeepsItsWayBackAndSparesItsCreaturesOnLoading) {
    Client a("a");
    StartGame(a);
    const CPoint swamp{2, 5}, back{2, 4}, aside{3, 6}, water{9, 6};
    a.Run([&] {
        CGameKernel& k = *a.kernel;
        ASSERT_TRUE(AddTerrainToSquare(a.At(swamp.x, swamp.y), 7, k.Player(2), false, true));
        ASSERT_TRUE(AddTerrainToSquare(a.At(water.x, water.y), 2, k.Player(2), false, true));
        CGroup* g = PlaceGroup(*k.Player(0), a.At(swamp.x, swamp.y), 1);
        a.At(swamp.x, swamp.y)->NotifyGroupSquareEvent(ON_ENTER, g, a.At(back.x, back.y));
        PlaceGroup(*k.Player(1), a.At(water.x, water.y), 2);
    });
    auto state = [&](Client& c) {
        return c.Run([&] {
            CSquare* from = c.At(swamp.x, swamp.y);
            CGroup* g = from->GetGroup();
            CGroup* w = c.At(water.x, water.y)->GetGroup();
            std::ostringstream out;
            out << from->GetTerrainKind() << " back "
                << (from->NotifyGroupSquareEvent(ON_PLAN_EXIT, g, c.At(back.x, back.y)) > 4)
                << " aside "
                << (from->NotifyGroupSquareEvent(ON_PLAN_EXIT, g, c.At(aside.x, aside.y)) > 4)
                << " water " << c.At(water.x, water.y)->GetTerrainKind() << " living "
                << (w ? w->CountLivingCreatures() : 0);
            return out.str();
        });
    };
    ASSERT_EQ(state(a), "7 back 1 aside 0 water 2 living 2");
    Client b("b");
    ASSERT_TRUE(b.Load(a.Save()));
    EXPECT_EQ(state(b), state(a));
    EXPECT_EQ(Summary(b), Summary(a));
}

TEST(SavedGame, SavedFilesReplaceWholeAndMissingFilesFailWithTheirLine) {
    auto dir = FreshDir("savedgame");
    std::string path = (dir / "game.sav").string();
    Client a("a");
    StartGame(a);
    PlayTurn(a, 1);
    ASSERT_TRUE(a.Run([&] { return CSavedGame(*a.kernel, &a.deck).Save(path); }));
    {
        Client b("b");
        CSavedGame saved(*b.kernel, &b.deck);
        ASSERT_TRUE(b.Run([&] { return saved.Load(path); }));
        EXPECT_TRUE(saved.WasExtended());
        EXPECT_EQ(Summary(b), Summary(a));
    }
    Client c("c");
    LogCapture log;
    EXPECT_FALSE(
        c.Run([&] { return CSavedGame(*c.kernel, &c.deck).Load((dir / "none.sav").string()); }));
    EXPECT_TRUE(log.Has("Couldn't open in mode"));
}

// The plain form as a file from elsewhere holds it: a leading byte, the
// deck, a board of the first record version with empty squares, and three
// players without spells.
TEST(SavedGame, ThePlainFormLoadsWhateverItsLeadingByte) {
    Client base("base");
    std::vector<CPoint> squares = base.Run([&] {
        std::vector<CPoint> out;
        for (CSquare* s : BoardSquares(base.kernel->GetBoard())) out.push_back(s->GetPosition());
        return out;
    });
    for (std::uint8_t lead : {0, 1}) {
        SCOPED_TRACE(lead);
        XQ::CArchive ar;
        ar.WriteByte(lead);
        {
            CCardCollection deck;
            deck.SetFormatVersion(10);
            deck.SetActivity('O');
            deck.SetHouse(3);
            for (int card : {kTestAlteration, kTestPlainCard, kTestAlteration, kTestWorld})
                deck.Add(card, 1);
            SObjectSchemaScope schema(ar, 10);
            deck.Serialize(ar);
        }
        ar.WriteUInt(777);
        ar.WriteInt(0); // the local player is blue
        for (int house : {5, 3, 5}) ar.WriteInt(house);
        ar.WriteInt(-1);
        for (CPoint p : squares) {
            ar.WriteInt(p.x);
            ar.WriteInt(p.y);
            ar.WriteByte(0); // no group
            ar.WriteInt(0);  // no structure
            ar.WriteObject(nullptr);
            ar.WriteFlag(false);
            ar.WriteFlag(false);
            ar.WriteInt(0);
        }
        for (int flag : {0, 1, 0}) {
            ar.WriteByte(static_cast<std::uint8_t>(flag));
            ar.WriteObject(nullptr);
        }

        Client c("c");
        ASSERT_TRUE(c.Serialize(ar.Buffer()));
        c.Run([&] {
            CGameKernel& k = *c.kernel;
            EXPECT_EQ(k.Player(2)->GetColourIndex(), 2);
            EXPECT_EQ(k.Player(0)->GetColourIndex(), 0);
            EXPECT_EQ(k.GetView(), 1);
            EXPECT_EQ(k.GetPlayer(0)->GetHouse(), 3);
            EXPECT_EQ(GetSharedRandomizer()->GetState(), 777u);
            EXPECT_EQ(k.Host().GetBoardIndex(), -1);
            // The deck holds the saved cards in the saved order.
            std::vector<int> cards;
            k.PeekDeck(cards, 10);
            EXPECT_EQ(cards, (std::vector<int>{kTestAlteration, kTestPlainCard, kTestAlteration,
                                               kTestWorld}));
        });
    }
}

// The world's once-per-game record: every new game starts with an empty one,
// a saved game keeps it, and a damaged record refuses the file.
TEST(SavedGame, TheWorldsOncePerGameRecordIsKeptAndEveryNewGameStartsEmpty) {
    auto record = [](Client& c) {
        return c.Run([&] {
            auto* once = dynamic_cast<HOneInSet*>(c.world.FindSpell(HOneInSet::kNumber));
            return once ? std::vector<int>(once->Record().begin(), once->Record().end())
                        : std::vector<int>{-1};
        });
    };
    Client a("a");
    StartGame(a);
    EXPECT_EQ(record(a), std::vector<int>{});
    a.Run([] {
        HOneInSet::NoteCard(416);
        HOneInSet::NoteCard(400);
    });
    PlayTurn(a, 1);
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(record(b), (std::vector<int>{400, 416}));
    EXPECT_EQ(b.Save(), saved);

    // A fresh game on the same world forgets the last game's legends.
    a.Run([&] { a.kernel->MakeGame(); });
    EXPECT_EQ(record(a), std::vector<int>{});

    // The record is the file's last layer record; damaged, the file is refused.
    std::vector<std::uint8_t> damaged = saved;
    const std::string tag = "L1 ";
    auto at = std::find_end(damaged.begin(), damaged.end(), tag.begin(), tag.end());
    ASSERT_NE(at, damaged.end());
    *at = 'X';
    Client c("c");
    LogCapture log;
    EXPECT_FALSE(c.Load(damaged));
    EXPECT_TRUE(log.Has("damaged once-per-game record")) << log.Text();
    EXPECT_EQ(record(c), std::vector<int>{});
}

// A damaged file is refused with its reason and the game, its deck and its
// randomizer stay as they were, wherever the damage is.
TEST(SavedGame, DamagedOrTruncatedFilesAreRefusedAndChangeNothing) {
    std::vector<std::uint8_t> saved;
    {
        Client a("a");
        StartGame(a);
        PlayTurn(a, 1);
        saved = a.Save();
    }
    const std::size_t n = saved.size();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the deck", {saved.begin(), saved.begin() + 12}},
        {"cut in the board", {saved.begin(), saved.begin() + static_cast<long>(n / 3)}},
        {"cut in the players", {saved.begin(), saved.begin() + static_cast<long>(n * 2 / 3)}},
        {"one byte short", {saved.begin(), saved.end() - 1}},
        {"trailing bytes", saved},
        {"bad extension tag", saved},
        {"bad house", saved},
    };
    cases[5].bytes.push_back(7);
    const std::string tag = "QvGameExtension";
    auto at = std::search(saved.begin(), saved.end(), tag.begin(), tag.end());
    ASSERT_NE(at, saved.end());
    cases[6].bytes[static_cast<std::size_t>(at - saved.begin())] ^= 0x20;
    // The deck's house: after the leading byte, the head mark, the empty
    // name and -1.
    ASSERT_EQ(saved[5], 0);
    cases[7].bytes[10] = 99;

    Client b("b");
    b.Run([&] {
        b.deck.PutAtBottom(kTestWorld, 0);
        GetSharedRandomizer()->Draw(10, "SRandom");
    });
    const std::string before = Summary(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_FALSE(b.Load(c.bytes));
        EXPECT_TRUE(log.Has("CMD::Serialize: refused test bytes")) << log.Text();
        EXPECT_EQ(Summary(b), before);
        EXPECT_FALSE(b.kernel->HeadlessHost()->spritesSuspended);
    }
    // The whole file still loads into the same game afterwards.
    EXPECT_TRUE(b.Load(saved));
}

// The cards the lessons' hands hold, as plain test cards: the hand is
// restored only for cards that can be made.
template <int N> CSpell* MakeLessonCard(CPlayer* owner) {
    return new TestCard(N, owner, CSpell::kAlteration, CSpell::kSquare);
}
template <int... N> void RegisterLessonCards() {
    ((IsCardRegistered(N) ? 0 : RegisterCard(N, &MakeLessonCard<N>)), ...);
}

// Each tutorial map the build wrote loads as a tutorial starts it, and holds
// what its text source says: the board as the source builds it, both
// Quorvels, the lesson's groups, the hand and the deck.
TEST(ScenarioMapFiles, EveryMapLoadsAndHoldsItsSource) {
    RegisterLessonCards<212, 148, 175, 25, 694, 582>();
    const char* home = std::getenv("QV_BUILD_HOME");
    const char* source = std::getenv("QV_SOURCE_DIR");
    ASSERT_TRUE(home && source);
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const std::string name = "scenario" + std::to_string(n);
        ScenarioMap map;
        std::string error;
        ASSERT_TRUE(
            ReadScenarioMapFile(std::string(source) + "/data/maps/" + name + ".txt", map, error))
            << error;
        Client built("built");
        built.Run([&] {
            built.kernel->SetView(false);
            built.kernel->SetPlayer(1, "", 2);
            built.kernel->SetPlayer(0, "", 5);
            EXPECT_TRUE(BuildScenarioBoard(map, *built.kernel->GetBoard(), error)) << error;
        });

        Client c("loaded");
        const std::string path = std::string(home) + "/maps/" + name + ".map";
        ASSERT_TRUE(c.Run([&] { return LoadScenarioMap(path, *c.kernel, &c.deck); })) << path;
        EXPECT_EQ(BoardSummary(c), BoardSummary(built));
        c.Run([&] {
            CGameKernel& k = *c.kernel;
            EXPECT_EQ(k.GetBoard()->GetScenarioNumber(), n);
            // The player is blue, the second player, with the Quorvel at
            // (8, 9).
            EXPECT_EQ(k.GetLocalPlayer(), k.Player(1));
            EXPECT_EQ(k.Player(2)->GetColourIndex(), 2);
            for (auto [at, owner] : {std::pair{CPoint(8, 9), 1}, {CPoint(3, 2), 0}}) {
                ASSERT_TRUE(c.At(at.x, at.y)->GetFactory());
                EXPECT_EQ(c.At(at.x, at.y)->GetFactory()->GetKind(), CRecruitFactory::kQuorvel);
                EXPECT_EQ(c.At(at.x, at.y)->GetFactory()->GetOwner(), k.Player(owner));
            }
            for (const ScenarioMapGroup& g : map.groups) {
                CGroup* group = c.At(g.at.x, g.at.y)->GetGroup();
                ASSERT_TRUE(group) << g.at.x << "," << g.at.y;
                EXPECT_EQ(group->GetController(), k.Player(g.player));
                EXPECT_EQ(group->CountLiving(), static_cast<int>(g.classes.size()));
            }
            std::vector<int> cards;
            k.PeekHand(cards, 5);
            EXPECT_EQ(cards, map.hand);
            cards.clear();
            k.PeekDeck(cards, 100);
            EXPECT_EQ(cards, map.deck);
        });
    }
}

// A map that is missing or damaged is refused and the game stays fresh.
TEST(ScenarioMapFiles, AMissingOrDamagedMapIsRefused) {
    auto dir = FreshDir("maps");
    const std::string path = (dir / "scenario1.map").string();
    { std::ofstream(path, std::ios::binary) << "\x02not a saved game"; }
    Client c("c");
    const std::string before = Summary(c);
    LogCapture log;
    EXPECT_FALSE(c.Run([&] { return LoadScenarioMap(path, *c.kernel, &c.deck); }));
    EXPECT_TRUE(log.Has("refused " + path));
    EXPECT_FALSE(
        c.Run([&] { return LoadScenarioMap((dir / "none.map").string(), *c.kernel, &c.deck); }));
    EXPECT_TRUE(log.Has("Couldn't open in mode"));
    EXPECT_EQ(Summary(c), before);
}

// A tutorial map whose two terrain spells in play carry one instance
// number (as a group spell's copies do): it loads, and spells of one number
// are stored in list order, so storing and loading again keeps every byte.
TEST(SavedGame, TwoSpellsInPlayUnderOneInstanceNumberKeepTheirOrder) {
    const std::string path = std::string(std::getenv("QV_SOURCE_DIR")) +
                             "/kernel/tests/data/two_spells_one_instance.map";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty()) << path;
    Client c("c");
    ASSERT_TRUE(c.Load(bytes));
    const std::vector<std::uint8_t> once = c.Save();
    Client d("d");
    ASSERT_TRUE(d.Load(once));
    EXPECT_EQ(d.Save(), once);
}

// A card that notes, in its game, whose name its owner has when it runs.
constexpr int kNamingCard = 934;

struct SCastOwners {
    std::vector<std::string> names;
};

class NamingCard : public TestCard {
public:
    explicit NamingCard(CPlayer* owner) : TestCard(kNamingCard, owner, kAlteration, kSquare) {}
    void Execute() override {
        if (CGameContext* game = CurrentGame())
            game->Slot<SCastOwners>().names.push_back(GetKernel()->GetPlayerName(GetOwner()));
    }
};

// The spells in play are cast again on load: their players are named by
// then, so that a cast's messages (a sync error's among them) say whose
// spell it is. The names used to be set only after the spells.
TEST(SavedGame, ThePlayersAreNamedBeforeTheirSpellsAreCastAgain) {
    struct SRegistration {
        SpellFactory old = SwapCardFactory(
            kNamingCard, [](CPlayer* owner) -> CSpell* { return new NamingCard(owner); });
        ~SRegistration() { SwapCardFactory(kNamingCard, old); }
    } registration;
    Client a("a");
    StartGame(a);
    a.Run([&] {
        SpellRef s = MakeCardSpell(kNamingCard, a.kernel->Player(1));
        s->SetTarget(a.At(3, 6));
        ASSERT_TRUE(a.kernel->CastSpell(s.get(), 0, nullptr));
    });
    const std::vector<std::uint8_t> saved = a.Save();

    Client b("b");
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(b.context.Slot<SCastOwners>().names, std::vector<std::string>{"Blue"});
}

} // namespace

// The fuzzer's saved games and the inputs it found faults with: every one
// that loads stores the same bytes again after another load.
TEST(SavedGame, TheFuzzersGamesThatLoadStoreTheSameBytesAgain) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    ASSERT_TRUE(root);
    int loaded = 0;
    for (const char* folder : {"fuzz/saved_game/corpus", "fuzz/saved_game/found"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(root) + "/" + folder)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
            Client a("a");
            if (!a.Load(bytes)) continue;
            ++loaded;
            // The round trip of Save.
            a.Save();
        }
    EXPECT_GE(loaded, 3);
}
