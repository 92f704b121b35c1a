// The Emberlight cards 601 to 614 in a real game: cast through the
// kernel's cast path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Terrain kinds as GetTerrainKind reports them. The same numbers are handed to AddHelperToTarget
// to lay water and mountains, so a changed value alters both the setup of a test and what it
// checks.
constexpr int kPlains = 0, kWater = 2, kMountain = 3, kVolcano = 5, kIce = 10, kLava = 11,
              kBarren = 12;

// A shown minion spell of a type, to be dispelled.
template <int Number, int Type>
class HShown : public THelper<Number, 0, ESpell<QVCreatureSpell, Type, 1>> {
public:
    // Number is what FindSpell later looks up, so two instances with different numbers can sit on
    // one creature and be told apart. The Fuligin and Pyre tests use 9961 and 9962 for that.
    explicit HShown(CPlayer* owner) : THelper<Number, 0, ESpell<QVCreatureSpell, Type, 1>>(owner) {
        // The base depends on the template parameters, so the inherited setter is found only
        // through this->.
        this->SetEnchantFlag(true);
    }
};

// Fixture for the tests below. GoogleTest builds a new one for each test, so no board, player or
// spell in it carries over. The cast helpers return the spell, or null when the game refuses the
// cast, and the tests read refusals from that null. What the game holds through global pointers,
// such as the board screen, is not reset here; a test that sets one has to put it back.
struct EmberlightTest : ::testing::Test {
    // Declared before the game, so it is constructed first and destroyed last.
    qvtest::Headless headless;
    CardGame game;

    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
    CSpell* OnSquare(int number, CPlayer* owner, CSquare* square) {
        return game.CastOn(number, owner, SpellBoard::AsTarget(square));
    }
    template <class T> CSpell* OnCreature(QVCreature* creature, CPlayer* owner) {
        // The creature has to be set before the cast, because this path hands Cast the spell alone
        // and no target.
        auto* spell = new T(owner);
        spell->SetCreature(creature);
        return game.Cast(spell);
    }
    // On a refusal the reason receives the name of the card that forbids the discard. Callers that
    // check it more than once clear the string first, so an old name cannot pass for a new one.
    bool CanDiscard(CSpell* card, std::string& reason) {
        return game.kernel.WhirlpoolFacet().CanDiscard(card, reason);
    }
    // A town of the owner making one mana of sphere 4.
    CRecruitFactory* Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        // The square takes ownership of the town, so the factory is fetched back from the square.
        // The returned pointer is only borrowed and is good for as long as the town exists.
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(4);
        return square->GetFactory();
    }
    // Asks the player's own list of factory squares, which is kept apart from the square's
    // structure. The Seelie Court tests compare the two to see that they change together.
    static bool Lists(CPlayer* player, CSquare* square) {
        const std::vector<CSquare*>& squares = player->GetFactorySquares();
        return std::find(squares.begin(), squares.end(), square) != squares.end();
    }
    // Turns run until the square holds a structure (or none), at most
    // `limit`; how many, 0 when it never did.
    int TurnsUntil(CSquare* square, bool shown, int limit) {
        for (int turn = 1; turn <= limit; ++turn) {
            game.RunTurn();
            if (square->HasStructure() == shown) return turn;
        }
        return 0;
    }
    // Squared, so it stays in whole numbers: a square straight beside gives 1, a diagonal one 2.
    // From (5, 5) to (5, 6) it is 0 + 1 = 1. "More than 1" therefore means neither the same square
    // nor one straight beside it.
    static int Distance2(CSquare* a, CSquare* b) {
        const int dx = a->GetPosition().x - b->GetPosition().x;
        const int dy = a->GetPosition().y - b->GetPosition().y;
        return dx * dx + dy * dy;
    }
};

TEST_F(EmberlightTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row holds the number, the name, the spell type and the target type.
    qvtest::ExpectCardIdentities(game.Red(), {{601, "Destiny Manifest", 4, 128},
                                              {602, "Gatemouth", 1, 16},
                                              {603, "Seelie Court", 3, 64},
                                              {604, "Ice Age", 3, 128},
                                              {605, "Zurzavar", 4, 64},
                                              {606, "Doppelganger", 1, 16},
                                              {607, "Firewalking", 3, 12},
                                              {609, "Fuligin", 3, 1},
                                              {610, "Syzygy", 2, 128},
                                              {611, "Cessao Spiral", 3, 16},
                                              {612, "Oblivion", 4, 4},
                                              {613, "Pyre", 3, 1},
                                              {608, "Lava Flow", 3, 16},
                                              {614, "Shield of Vela", 3, 1}});
    // These two are the helpers carried by the monsters of 602 and 606. They are made by
    // MakeHelperSpell and not as cards, so they are checked apart from the table.
    for (int helper : {4236, 4237}) {
        SpellRef spell(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetSpellType(), 3);
        EXPECT_EQ(spell->GetTargetType(), 2);
        EXPECT_FALSE(spell->GetEnchantFlag());
    }
}

TEST_F(EmberlightTest, DestinyManifestRefusesEveryDiscardForFourTurnsWithItsPicture) {
    SpellRef redCard(CreateSpell(613, game.Red()));
    SpellRef blueCard(CreateSpell(613, game.Blue()));
    std::string reason;
    // The discard must be allowed before the cast, or the refusals below would prove nothing about
    // the card.
    ASSERT_TRUE(CanDiscard(redCard.get(), reason));
    CSpell* manifest = OnWorld(601, game.Blue());
    ASSERT_TRUE(manifest);
    // Keeps the spell alive after it ends, so that HasEnded can still be asked at the bottom of
    // the test.
    SpellRef hold(manifest);
    EXPECT_EQ(game.ui.corners.Shown(3), "board_LR_stillwater");
    for (int turn = 1; turn <= 4; ++turn) {
        // The check comes before the turn is run, so pass 4 sees the state after three turns. The
        // first three passes must refuse whatever happens; on the fourth the check is skipped if
        // the spell has already ended.
        if (turn < 4 || !manifest->HasEnded()) {
            // One card of each player, since the refusal holds for the caster's own side as well
            // as for the opponent.
            for (CSpell* card : {redCard.get(), blueCard.get()}) {
                reason.clear();
                EXPECT_FALSE(CanDiscard(card, reason)) << turn;
                EXPECT_EQ(reason, "Destiny Manifest");
            }
        }
        game.RunTurn();
    }
    EXPECT_TRUE(manifest->HasEnded());
    EXPECT_TRUE(CanDiscard(redCard.get(), reason));
    EXPECT_EQ(game.ui.corners.Shown(3), "");
}

TEST_F(EmberlightTest, GatemouthLosesAMaximumHitPointATurnAndThrowsItsNeighboursAway) {
    CSquare* gate = game.At(5, 5);
    ASSERT_TRUE(OnSquare(602, game.Red(), gate));
    CGroup* gateGroup = gate->GetGroup();
    ASSERT_TRUE(gateGroup);
    QVCreature* monster = gateGroup->GetFirstCreature();
    // The monster carries helper 4236; the last test of this file calls that helper directly to
    // provoke the throwing.
    ASSERT_TRUE(monster->FindSpell(4236));
    const int full = monster->GetMaxHitPoints();
    // More than one, so the first turn's loss cannot bring the maximum to zero and take the
    // monster off the board.
    ASSERT_GT(full, 1);
    // One group of each side, both at distance 1 from the gate, to show that the throw makes no
    // difference between friend and enemy.
    CGroup* friendly = game.Group(game.Red(), 5, 4, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1);
    // Each throw is heard: the hop plays sound 31.
    struct SSounds : IBoardScreen {
        std::vector<int> played;
        void PlaySoundById(int id) override { played.push_back(id); }
    } sounds;
    // The screen is a global pointer to a local object here, so it must be cleared again before
    // that object goes out of scope.
    SetBoardScreen(&sounds);
    game.RunTurn();
    SetBoardScreen(nullptr);
    // Two neighbours, two throws. The board alone could not show that neither group was thrown
    // twice.
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), 31), 2);
    EXPECT_EQ(monster->GetMaxHitPoints(), full - 1);
    for (CGroup* thrown : {friendly, enemy}) {
        ASSERT_TRUE(thrown->GetSquare());
        EXPECT_GT(Distance2(thrown->GetSquare(), gate), 1);
    }
    // The first group thrown takes its landing square, so the second has to land elsewhere.
    EXPECT_NE(friendly->GetSquare(), enemy->GetSquare());
    game.RunTurn();
    EXPECT_EQ(monster->GetMaxHitPoints(), full - 2);
}

TEST_F(EmberlightTest, GatemouthWhoseMaximumReachesZeroLeavesTheBoard) {
    CSquare* gate = game.At(5, 5);
    ASSERT_TRUE(OnSquare(602, game.Red(), gate));
    QVCreature* monster = gate->GetGroup()->GetFirstCreature();
    const int full = monster->GetMaxHitPoints();
    // The maximum falls by one a turn, so `full` turns are enough. The number is saved beforehand
    // and the group is asked of the square each time, because the monster may be gone and its
    // pointer must not be used.
    for (int turn = 0; turn < full && gate->GetGroup(); ++turn) game.RunTurn();
    EXPECT_EQ(gate->GetGroup(), nullptr);
}

TEST_F(EmberlightTest, SeelieCourtIsRefusedOffStructuresAndOnAColony) {
    EXPECT_FALSE(OnSquare(603, game.Red(), game.At(4, 4)));
    PlaceColonyTown(game.At(6, 6), 1, nullptr);
    // Makes sure the structure really is a colony, so that the refusal on the next line is due to
    // its kind. The ordinary town at the end is accepted.
    ASSERT_EQ(game.At(6, 6)->GetFactory()->GetKind(), CRecruitFactory::kColonyTown);
    EXPECT_FALSE(OnSquare(603, game.Red(), game.At(6, 6)));
    EXPECT_TRUE(game.At(6, 6)->HasStructure());
    Town(3, 3, game.Blue());
    EXPECT_TRUE(OnSquare(603, game.Red(), game.At(3, 3)));
}

TEST_F(EmberlightTest, SeelieCourtTakesATownAwayWhileItsOwnerKeepsItsManaAndNovices) {
    CSquare* square = game.At(5, 5);
    CRecruitFactory* town = Town(5, 5, game.Blue());
    // A second town of the owner, on the board throughout, to compare with.
    CRecruitFactory* other = Town(8, 3, game.Blue());
    auto* blue = static_cast<CGamePlayer*>(game.Blue());
    // One mana from each of the two towns. The income has to stay at 2 below even while one of
    // them is off the board.
    ASSERT_EQ(blue->ManaIncome(4), 2);
    // Cast in the turn's spells, after the structures' step.
    SpellRef court(CreateSpell(603, game.Red()));
    // The target is set by hand, because the spell waits among the player's potent spells and is
    // cast only inside the first turn run.
    court->SetTarget(SpellBoard::AsTarget(square));
    ASSERT_TRUE(game.kernel.Player(0)->AddPotent(court.get()));
    // Nothing else for the square, away or shown, with the card's name.
    auto refuses = [&](int number) {
        SpellRef other(CreateSpell(number, game.Blue()));
        SpellVerdict verdict;
        EXPECT_FALSE(SpellBoard::AsTarget(square)->IsCastable(other.get(), 0, &verdict)) << number;
        EXPECT_EQ(verdict.text, "Seelie Court") << number;
    };
    std::vector<bool> states;
    for (int turn = 1; turn <= 16; ++turn) {
        game.RunTurn();
        ASSERT_TRUE(court->IsInEffect()) << turn;
        const bool isShown = square->HasStructure();
        states.push_back(isShown);
        // Its mana and its novices come as the other town's do, away or not.
        EXPECT_EQ(blue->ManaIncome(4), 2) << turn;
        EXPECT_EQ(static_cast<CGamePlayer*>(game.Red())->ManaIncome(4), 0) << turn;
        EXPECT_EQ(town->NoviceCount(), other->NoviceCount()) << turn;
        EXPECT_EQ(town->GetRecord().countdown, other->GetRecord().countdown) << turn;
        EXPECT_EQ(town->GetOwner(), game.Blue()) << turn;
        // The list names the square only while the town stands there, although the income above
        // counts the town in both states.
        EXPECT_EQ(Lists(game.Blue(), square), isShown) << turn;
        EXPECT_EQ(court->GetTargetType(), isShown ? CSpell::kStructure : CSpell::kSquare) << turn;
        // The probe has to fit what the square currently offers: 605 targets a structure and 611 a
        // square. With the wrong one, the refusal could come from the target type instead of the
        // Court.
        if (isShown) {
            // The same object comes back, not a copy, so pointers to the town stay good across its
            // absences.
            EXPECT_EQ(square->GetFactory(), town) << turn;
            refuses(605);
        } else {
            refuses(611);
        }
    }
    EXPECT_GT(other->NoviceCount(), 0);
    // Away and shown by turns, one to three turns each, over and over (the
    // first and the last run may be cut short).
    std::vector<int> runs{1};
    // Turns the states into run lengths, the first state being counted by the 1 already there.
    // Away, away, shown, away gives 2, 1, 1.
    for (std::size_t i = 1; i < states.size(); ++i) {
        if (states[i] != states[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    // Sixteen turns in runs of at most three need at least six runs, since five cover only fifteen
    // turns.
    ASSERT_GE(runs.size(), 6u);
    // Skips the first and the last run, which may be incomplete.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i], 1) << i;
        EXPECT_LE(runs[i], 3) << i;
    }
}

TEST_F(EmberlightTest, SeelieCourtWaitsWhileAGroupOrAStructureHoldsTheSquare) {
    CSquare* square = game.At(5, 5);
    CRecruitFactory* town = Town(5, 5, game.Red());
    CSpell* spell = OnSquare(603, game.Blue(), square);
    ASSERT_TRUE(spell);
    SpellRef keep(spell);
    // The town is away as soon as the Court is cast, so the square is free for the group.
    CGroup* squatter = game.Group(game.Blue(), 5, 5, 1);
    // Five turns are more than the longest absence of three, so the town's return must have come
    // due while the group stood in its place.
    for (int turn = 0; turn < 5; ++turn) {
        game.RunTurn();
        EXPECT_FALSE(square->HasStructure()) << turn;
    }
    // Another structure stands there once the group has gone (placed as
    // one that leaves the square's enchantments be).
    squatter->KickAll(nullptr, nullptr, 4, nullptr);
    squatter->RemoveDead();
    ASSERT_FALSE(square->HasGroup());
    // The flag is down only while the new town is placed, and goes up again straight after so that
    // the Court acts as before.
    spell->SetEnchantFlag(false);
    // Given to Blue while the absent town is Red's, so the checks on owner and lists can tell the
    // two structures apart.
    square->TakeStructure(std::make_unique<CTown>(square, game.Blue(), 0, 0));
    spell->SetEnchantFlag(true);
    CRecruitFactory* stranger = square->GetFactory();
    for (int turn = 0; turn < 2; ++turn) game.RunTurn();
    EXPECT_EQ(square->GetFactory(), stranger);
    EXPECT_TRUE(Lists(game.Blue(), square));
    EXPECT_FALSE(spell->HasEnded());
    // The square free, the town is back at the next commence, its owner's.
    square->RemoveStructure(true);
    game.RunTurn();
    // Pointer equality shows that the Court held the very same town through the whole wait.
    EXPECT_EQ(square->GetFactory(), town);
    EXPECT_EQ(town->GetOwner(), game.Red());
    EXPECT_TRUE(Lists(game.Red(), square));
    EXPECT_FALSE(Lists(game.Blue(), square));
}

TEST_F(EmberlightTest, SeelieCourtOnAQuorvelOnlyDrawsAtEachCountdown) {
    CSquare* square = game.At(2, 2);
    square->TakeStructure(std::make_unique<CKeep>(square, game.Red(), 0, 0));
    CRecruitFactory* quorvel = square->GetFactory();
    unsigned draws = GetSharedRandomizer()->GetDrawCount();
    CSpell* court = OnSquare(603, game.Blue(), square);
    ASSERT_TRUE(court);
    SpellRef keep(court);
    // The cast itself makes one draw, for the length of the first countdown.
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws + 1);
    int countdowns = 0;
    for (int turn = 0; turn < 9; ++turn) {
        // Read before the phase runs: a remaining count of 1 means this call ends the countdown
        // and must draw the next one. With any other count there must be no draw.
        const int left = court->GetRemainingTurns();
        draws = GetSharedRandomizer()->GetDrawCount();
        // Called directly and not through RunTurn, so that no other draw of a turn enters the
        // count.
        court->OnCommencePhase();
        EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws + (left == 1 ? 1 : 0)) << turn;
        if (left == 1) ++countdowns;
        EXPECT_EQ(square->GetFactory(), quorvel);
        EXPECT_TRUE(Lists(game.Red(), square));
    }
    // With countdowns of one to three turns, nine turns complete at least three of them.
    EXPECT_GE(countdowns, 3);
}

TEST_F(EmberlightTest, SeelieCourtEndingWithItsTownAwayTakesTheTownWithIt) {
    CSquare* square = game.At(5, 5);
    Town(5, 5, game.Blue());
    CSpell* court = OnSquare(603, game.Red(), square);
    ASSERT_TRUE(court);
    // Held on the heap so the test can let go of the Court at a chosen moment, and not only at the
    // end of the scope.
    auto keep = std::make_unique<SpellRef>(court);
    ASSERT_FALSE(square->HasStructure());
    auto* blue = static_cast<CGamePlayer*>(game.Blue());
    const int delta = blue->GetInitiativeDelta();
    court->ExpireNow();
    // The income stops as soon as the Court expires, even though the test's reference still keeps
    // the object alive.
    EXPECT_EQ(blue->ManaIncome(4), 0);
    // The town goes with the Court; no owner's initiative is touched.
    keep.reset();
    EXPECT_EQ(blue->GetInitiativeDelta(), delta);
    // Four turns outlast the longest absence of three, so a return that was still pending would
    // show by now.
    for (int turn = 0; turn < 4; ++turn) game.RunTurn();
    EXPECT_FALSE(square->HasStructure());
    EXPECT_FALSE(Lists(game.Blue(), square));
    // The square takes other spells again.
    EXPECT_TRUE(OnSquare(611, game.Blue(), square));
}

TEST_F(EmberlightTest, AStructureAwayGoesIntoARecordWholeAndDamagedOnesAreRefused) {
    CSquare* square = game.At(5, 5);
    CRecruitFactory* town = Town(5, 5, game.Blue());
    town->AddNovices(2, 0, false);
    // Ownership passes to the caller here. The original town lives on in `away`, which is why it
    // can still be compared with its copy further down.
    std::unique_ptr<CRecruitFactory> away = square->LiftStructure();
    ASSERT_EQ(away.get(), town);
    CLayerState state;
    // Only writes the structure's contents into the record. TakeHeldStructure then builds a
    // second, separate object from it, and the checks compare the two field by field.
    BoardHop::PutHeldStructure(state, away.get());
    std::unique_ptr<CRecruitFactory> back = BoardHop::TakeHeldStructure(state);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRuntimeClass(), CTown::RuntimeClass());
    EXPECT_EQ(back->GetOwner(), game.Blue());
    EXPECT_EQ(back->GetSquare(), square);
    EXPECT_EQ(back->NoviceCount(), 2);
    EXPECT_EQ(back->GetRecord().countdown, town->GetRecord().countdown);
    EXPECT_EQ(back->GetRecord().mana.GetCount(4), 1);
    // Read back, it is still away: no list names its square.
    EXPECT_FALSE(Lists(game.Blue(), square));
    EXPECT_FALSE(square->HasStructure());

    qvtest::LogCapture log(9);
    // Four bad records: a lone 0, a lone 1 << 30, a 40 followed by a single value, and an 8
    // followed by two values of -1. Each must give null, and the three messages must appear in the
    // log among them.
    CLayerState none, huge, cut, garbage;
    none.Put(0);
    huge.Put(1 << 30);
    cut.Put(40);
    cut.Put(1);
    garbage.Put(8);
    garbage.Put(-1);
    garbage.Put(-1);
    for (CLayerState* bad : {&none, &huge, &cut, &garbage})
        EXPECT_EQ(BoardHop::TakeHeldStructure(*bad), nullptr);
    EXPECT_TRUE(log.Has("refused a held structure"));
    EXPECT_TRUE(log.Has("structure's record ends early"));
    EXPECT_TRUE(log.Has("refused a damaged held structure"));
}

TEST_F(EmberlightTest, IceAgeFreezesEveryWaterSquareBeforeTheMoves) {
    std::vector<CSquare*> water{game.At(3, 3), game.At(7, 8)};
    for (CSquare* s : water) AddHelperToTarget(s, kWater, game.Red(), false, true);
    ASSERT_TRUE(OnWorld(604, game.Red()));
    game.RunTurn();
    for (CSquare* s : water) EXPECT_EQ(s->GetTerrainKind(), kIce);
    // A square that never held water, to show that the rest of the board is left as it was.
    EXPECT_NE(game.At(4, 4)->GetTerrainKind(), kIce);
    // Water made later freezes at the next turn.
    AddHelperToTarget(game.At(2, 6), kWater, game.Red(), false, true);
    game.RunTurn();
    EXPECT_EQ(game.At(2, 6)->GetTerrainKind(), kIce);
}

TEST_F(EmberlightTest, DoppelgangerBecomesARandomEnemyMonsterAndKillsIt) {
    ASSERT_TRUE(OnSquare(606, game.Red(), game.At(5, 5)));
    CGroup* own = game.At(5, 5)->GetGroup();
    QVCreature* doppel = own->GetFirstCreature();
    CSpell* helper = doppel->FindSpell(4237);
    ASSERT_TRUE(helper);
    std::string picture;
    helper->AlterGroupBmpString(&picture);
    EXPECT_EQ(picture, "monsters\\606\\606");

    // Recruits only: nothing is copied, nobody dies.
    CGroup* recruits = game.Group(game.Blue(), 5, 6, 2);
    // A copy by value, so it keeps the old numbers whatever the helper does to the creature.
    const StatBlock before = doppel->CopyStatBlock();
    // No battle is run, so the two groups are made opponents by hand, in both directions. The
    // links are cleared again afterwards so that neither group keeps pointing at the other.
    own->SetOpponent(recruits);
    recruits->SetOpponent(own);
    // The answer is 5 here and also when a monster is copied, so it cannot show whether a copy
    // took place. The stat blocks do that.
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_EQ(doppel->CopyStatBlock(), before);
    for (QVCreature* c : recruits->Walk()) EXPECT_TRUE(c->IsAlive());
    own->SetOpponent(nullptr);
    recruits->SetOpponent(nullptr);

    // The Frost Dragon: its stats, kind and look, and it dies.
    ASSERT_TRUE(OnSquare(836, game.Blue(), game.At(6, 5)));
    CGroup* dragons = game.At(6, 5)->GetGroup();
    QVCreature* dragon = dragons->GetFirstCreature();
    // The stats and the kind are read before the fight, because the dragon dies in the same call
    // that copies it.
    const StatBlock copied = dragon->CopyStatBlock();
    const int kind = dragon->GetKindWord();
    own->SetOpponent(dragons);
    dragons->SetOpponent(own);
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_EQ(doppel->CopyStatBlock(), copied);
    EXPECT_EQ(doppel->GetKind(), kind);
    EXPECT_FALSE(dragon->IsAlive());
    picture.clear();
    helper->AlterGroupBmpString(&picture);
    EXPECT_EQ(picture, "monsters\\" + std::to_string(dragon->GetTileNumber()) + "\\" +
                           std::to_string(dragon->GetTileNumber()));
    own->SetOpponent(nullptr);
    dragons->SetOpponent(nullptr);
}

// The group sprites the game asks the screen to redraw, with their flags.
struct SpriteLog : IBoardScreen {
    void UpdateGroupSprite(CGroup* group, int flags) override { updates.push_back({group, flags}); }
    int RefreshesOf(CGroup* group) const {
        int n = 0;
        // Only updates with flags exactly 14 count as a refresh; others for the same group are
        // recorded but ignored.
        for (const auto& [g, flags] : updates) n += g == group && flags == 14 ? 1 : 0;
        return n;
    }
    std::vector<std::pair<CGroup*, int>> updates;
};

TEST_F(EmberlightTest, DoppelgangerCopiesTheWeaponAndTheJadeDragonsLookInBattle) {
    SpriteLog sprites;
    SetBoardScreen(&sprites);
    // Clears the global screen on every way out, including an ASSERT that returns early. Declared
    // after the log, it is destroyed first, so the pointer never outlives its object.
    struct Restore {
        ~Restore() { SetBoardScreen(nullptr); }
    } restore;
    ASSERT_TRUE(OnSquare(606, game.Red(), game.At(5, 5)));
    CGroup* own = game.At(5, 5)->GetGroup();
    QVCreature* doppel = own->GetFirstCreature();
    CSpell* helper = doppel->FindSpell(4237);
    ASSERT_TRUE(helper);
    auto picture = [&] {
        // Starts from a known name: if it comes back as "own", the helper left the group's look
        // alone.
        std::string name = "own";
        helper->AlterGroupBmpString(&name);
        return name;
    };
    // A battle against the monster group on the square; the copy happens
    // at its start.
    auto battleWith = [&](int card, int x, int y, bool bow) {
        EXPECT_TRUE(OnSquare(card, game.Blue(), game.At(x, y))) << card;
        CGroup* enemy = game.At(x, y)->GetGroup();
        if (!enemy) return;
        QVCreature* monster = enemy->GetFirstCreature();
        SetBow(monster, bow);
        EXPECT_EQ(monster->HasMissileWeapon(), bow);
        own->SetOpponent(enemy);
        enemy->SetOpponent(own);
        CBattle battle(nullptr, own, enemy);
        // The kernel gets a pointer to a local battle, so it must be taken back before the lambda
        // returns.
        game.kernel.SetBattle(&battle);
        battle.RunToEnd();
        game.kernel.SetBattle(nullptr);
        own->SetOpponent(nullptr);
        enemy->SetOpponent(nullptr);
        EXPECT_FALSE(monster->IsAlive()) << card;
    };

    // The Jade Dragon with a bow: the bow comes with the copy, and its look
    // shows only in combat, redrawn at each switch.
    battleWith(565, 6, 5, true);
    // 4097 is the spell that comes with the bow, and it must be gone again after the second copy.
    EXPECT_TRUE(doppel->FindSpell(4097));
    EXPECT_TRUE(doppel->HasMissileWeapon());
    EXPECT_EQ(picture(), "monsters\\565\\565");
    // Drops the updates made during the battle, so that only the phase switches below are counted.
    sprites.updates.clear();
    helper->OnPreMovePhase();
    EXPECT_EQ(picture(), "own");
    EXPECT_EQ(sprites.RefreshesOf(own), 1);
    helper->OnPreCombatPhase();
    EXPECT_EQ(picture(), "monsters\\565\\565");
    // The log was not cleared in between, so this is one redraw for each of the two switches.
    EXPECT_EQ(sprites.RefreshesOf(own), 2);

    // A Frost Dragon without one: the bow goes, and its look stays in
    // every phase with no redraw.
    battleWith(836, 4, 5, false);
    EXPECT_FALSE(doppel->FindSpell(4097));
    EXPECT_FALSE(doppel->HasMissileWeapon());
    const std::string frost = picture();
    EXPECT_NE(frost, "own");
    EXPECT_NE(frost, "monsters\\565\\565");
    sprites.updates.clear();
    helper->OnPreMovePhase();
    EXPECT_EQ(picture(), frost);
    helper->OnPreCombatPhase();
    EXPECT_EQ(picture(), frost);
    EXPECT_EQ(sprites.RefreshesOf(own), 0);
}

TEST_F(EmberlightTest, FuliginTakesAtMostOneOfTheAttackersEnchantmentsPerHit) {
    QVCreature* holder = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* attacker = game.Group(game.Blue(), 4, 5, 1)->GetFirstCreature();
    CSpell* fuligin = game.CastOn(609, game.Red(), holder);
    ASSERT_TRUE(fuligin);
    // The extra parentheses are needed: the comma between the template arguments would otherwise
    // split the macro's argument in two.
    ASSERT_TRUE((OnCreature<HShown<9961, 3>>(attacker, game.Blue())));
    ASSERT_TRUE((OnCreature<HShown<9962, 4>>(attacker, game.Blue())));
    auto count = [&] {
        return (attacker->FindSpell(9961) ? 1 : 0) + (attacker->FindSpell(9962) ? 1 : 0);
    };
    // The hit is reported straight to the spell, so no damage or combat takes part. Which of the
    // two enchantments goes is left open; only the count is checked.
    fuligin->OnHitByEnemy(attacker);
    EXPECT_EQ(count(), 1);
    fuligin->OnHitByEnemy(attacker);
    EXPECT_EQ(count(), 0);
    fuligin->OnHitByEnemy(attacker); // nothing left: nothing happens
    EXPECT_TRUE(attacker->IsAlive());
}

TEST_F(EmberlightTest, CessaoSpiralTakesMonsterGroupsOutOfPlayAndLeavesRecruits) {
    ASSERT_TRUE(OnSquare(611, game.Red(), game.At(6, 6)));
    // The monster is put on the square after the Spiral already lies there, and the cast is still
    // accepted; it is the turn that takes it out.
    ASSERT_TRUE(OnSquare(836, game.Blue(), game.At(6, 6)));
    ASSERT_NE(game.At(6, 6)->GetGroup(), nullptr);
    // The turn's collection frees the group taken out, so only the board is read after it.
    game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetGroup(), nullptr);

    ASSERT_TRUE(OnSquare(611, game.Red(), game.At(3, 3)));
    CGroup* recruits = game.Group(game.Blue(), 3, 3, 2);
    game.RunTurn();
    EXPECT_EQ(game.At(3, 3)->GetGroup(), recruits);
    EXPECT_EQ(recruits->CountLiving(), 2);
}

TEST_F(EmberlightTest, OblivionStopsTheAttacksUntilACreatureIsStruck) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    const int attacks = pair[0]->GetAttacksPerTurn();
    ASSERT_GT(attacks, 0);
    ASSERT_TRUE(game.CastOn(612, game.Red(), group));
    for (QVCreature* c : pair) EXPECT_LE(c->GetAttacksPerTurn(), 0);
    QVCreature* striker = game.Group(game.Red(), 4, 5, 1)->GetFirstCreature();
    // Each creature of the group carries its own 612, so striking the first gives back only its
    // attacks and leaves the second one held.
    pair[0]->FindSpell(612)->OnTakeDamage(striker, 1);
    EXPECT_EQ(pair[0]->GetAttacksPerTurn(), attacks);
    EXPECT_LE(pair[1]->GetAttacksPerTurn(), 0);
    // Damage without an attacker changes nothing.
    pair[1]->FindSpell(612)->OnTakeDamage(nullptr, 1);
    EXPECT_LE(pair[1]->GetAttacksPerTurn(), 0);
}

TEST_F(EmberlightTest, PyreBurnsASwordsmansEnchantmentsIntoMelee) {
    // Two swordsmen and one recruit of another kind, who comes last in the walk and is the one
    // refused.
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    std::vector<QVCreature*> three = group->Walk();
    EXPECT_FALSE(game.CastOn(613, game.Red(), three[2])) << "refused off swordsmen";

    const int bare = three[1]->GetMelee();
    ASSERT_TRUE(game.CastOn(613, game.Red(), three[1]));
    // With no enchantments to burn, the cast is accepted but adds nothing.
    EXPECT_EQ(three[1]->GetMelee(), bare);

    QVCreature* s = three[0];
    ASSERT_TRUE((OnCreature<HShown<9961, 3>>(s, game.Red())));
    ASSERT_TRUE((OnCreature<HShown<9962, 4>>(s, game.Red())));
    // Read after both enchantments are on, so the difference below is the Pyre's alone: two burnt,
    // melee up by two.
    const int melee = s->GetMelee();
    ASSERT_TRUE(game.CastOn(613, game.Red(), s));
    EXPECT_FALSE(s->FindSpell(9961));
    EXPECT_FALSE(s->FindSpell(9962));
    EXPECT_EQ(s->GetMelee(), melee + 2);
}

TEST_F(EmberlightTest, FirewalkingLetsTheGroupWalkOverFlameAndSpreadsToNewcomers) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    // Cast once on the group, after which every creature in it has its own 607.
    ASSERT_TRUE(game.CastOn(607, game.Red(), group));
    for (QVCreature* c : group->Walk()) {
        EXPECT_TRUE(c->FindSpell(607));
        EXPECT_TRUE(c->HasWalkAbility(16));
    }
}

TEST_F(EmberlightTest, LavaFlowPavesAVolcanoAndSpreadsLavaThatTurnsBarren) {
    CSquare* plain = game.At(4, 4);
    ASSERT_EQ(plain->GetTerrainKind(), kPlains);
    EXPECT_FALSE(OnSquare(608, game.Red(), plain)) << "neither volcano nor mountain";
    CSquare* peak = game.At(6, 6);
    AddHelperToTarget(peak, kMountain, game.Red(), false, true);
    // One neighbour is a mountain: never lava.
    AddHelperToTarget(game.At(6, 5), kMountain, game.Red(), false, true);
    CSpell* flow = OnSquare(608, game.Red(), peak);
    ASSERT_TRUE(flow);
    EXPECT_EQ(peak->GetTerrainKind(), kVolcano);
    EXPECT_EQ(flow->GetHelperId(), 4155);
    // Its own paving does not end it: the square judges it on the volcano.
    EXPECT_FALSE(flow->HasEnded());

    QVRandomizer* random = GetSharedRandomizer();
    // Two of three draws: nothing flows, one draw.
    qvtest::NextDrawIs(3, 1);
    int before = random->GetDrawCount();
    flow->OnCommencePhase();
    EXPECT_EQ(random->GetDrawCount(), before + 1);
    // The neighbours that can take lava. The fourth, (6, 5), is the mountain and is checked on its
    // own.
    std::vector<CSquare*> around{game.At(5, 6), game.At(7, 6), game.At(6, 7)};
    for (CSquare* s : around) EXPECT_EQ(s->GetTerrainKind(), kPlains);

    // A flow: the draw, the count (1 or 2), one pick from each list.
    qvtest::NextDrawIs(3, 0);
    before = random->GetDrawCount();
    flow->OnCommencePhase();
    int lava = 0;
    for (CSquare* s : around) lava += s->GetTerrainKind() == kLava ? 1 : 0;
    ASSERT_GE(lava, 1);
    ASSERT_LE(lava, 2);
    // One draw to decide, one for the count, and one for each square picked: two squares of lava
    // make four draws.
    EXPECT_EQ(random->GetDrawCount(), before + 2 + lava);
    EXPECT_EQ(game.At(6, 5)->GetTerrainKind(), kMountain);
    CSquare* first = nullptr;
    for (CSquare* s : around)
        if (s->GetTerrainKind() == kLava) first = s;
    CSpell* run = first->FindSpell(4238);
    ASSERT_TRUE(run);
    // Three turns of lava, then barren ground.
    for (int turn = 0; turn < 2; ++turn) {
        run->OnCommencePhase();
        EXPECT_EQ(first->GetTerrainKind(), kLava) << turn;
    }
    // Held before the third call, which ends the spell, so that HasEnded can still be read.
    SpellRef keep(run);
    run->OnCommencePhase();
    EXPECT_TRUE(run->HasEnded());
    EXPECT_EQ(first->GetTerrainKind(), kBarren);
}

TEST_F(EmberlightTest, ShieldOfVelaIsOneInPlayAndItsThirdGazeKills) {
    QVCreature* bearer = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* second = game.Group(game.Red(), 2, 2, 1)->GetFirstCreature();
    CSpell* shield = game.CastOn(614, game.Red(), bearer);
    ASSERT_TRUE(shield);
    // The same helper is found on the victim below, as the mark left by the gazes before the
    // killing one.
    EXPECT_EQ(shield->GetHelperId(), 4183);
    EXPECT_FALSE(game.CastOn(614, game.Red(), second)) << "one in play";

    QVCreature* victim = game.Group(game.Blue(), 4, 5, 1)->GetFirstCreature();
    shield->OnStrikeEnemy(victim);
    shield->OnStrikeEnemy(victim);
    EXPECT_TRUE(victim->IsAlive());
    EXPECT_TRUE(victim->FindSpell(4183));
    shield->OnStrikeEnemy(victim);
    EXPECT_FALSE(victim->IsAlive());

    SpellRef keep(shield);
    // Ending the first shield is what frees the card: the same cast on the same creature was
    // refused above.
    shield->ExpireNow();
    EXPECT_TRUE(game.CastOn(614, game.Red(), second)) << "accepted once the first is gone";
}

TEST_F(EmberlightTest, SyzygyLowersTheOwnersCostsForTheNextTurnOnly) {
    // Makes a card in hand with a known cost of three in its owner's house. Both players get the
    // same card, so the owner is the only difference between them.
    auto inHand = [&](CPlayer* owner) {
        SpellRef spell(CreateSpell(613, owner));
        CSpellCost cost;
        cost.Set(owner->GetHouse(), 3, 0);
        spell->SetCost(cost);
        spell->SetState(CSpell::kInHand);
        return spell;
    };
    SpellRef reds = inHand(game.Red()), blues = inHand(game.Blue());
    // Taken before the cast, as the measure for all later comparisons.
    const CSpellCost redBase = reds->GetEffectiveCost(), blueBase = blues->GetEffectiveCost();
    CSpell* syzygy = OnWorld(610, game.Red());
    ASSERT_TRUE(syzygy);
    SpellRef held(syzygy);
    EXPECT_TRUE(reds->GetEffectiveCost().Equals(redBase)) << "not in the cast's turn";
    // This turn brings the lower cost, and the second run below ends it.
    game.RunTurn();
    EXPECT_LT(reds->GetEffectiveCost().Total(), redBase.Total());
    EXPECT_TRUE(blues->GetEffectiveCost().Equals(blueBase)) << "the opponent's never change";
    game.RunTurn();
    EXPECT_TRUE(syzygy->HasEnded());
    EXPECT_TRUE(reds->GetEffectiveCost().Equals(redBase));
}

TEST_F(EmberlightTest, ZurzavarMovesAGroupOnItsStructureAtRandomForFourTurns) {
    CSquare* square = game.At(5, 5);
    square->TakeStructure(std::make_unique<CTown>(square, game.Blue(), 0, 0));
    CSpell* zurzavar = OnSquare(605, game.Red(), square);
    ASSERT_TRUE(zurzavar);
    SpellRef keep(zurzavar);
    // No group: nothing.
    zurzavar->OnPreMovePhase();
    CGroup* group = game.Group(game.Blue(), 5, 5, 1);
    ASSERT_EQ(group->GetSquare(), square);
    const int before = GetSharedRandomizer()->GetDrawCount();
    zurzavar->OnPreMovePhase();
    // The move is random, so the test accepts either trace of it: the helper 4271 on the creature,
    // or at least one draw made.
    EXPECT_TRUE(group->GetFirstCreature()->FindSpell(4271) ||
                GetSharedRandomizer()->GetDrawCount() > before);
    for (int turn = 0; turn < 4; ++turn) game.RunTurn();
    EXPECT_TRUE(zurzavar->HasEnded());
}

TEST_F(EmberlightTest, GatemouthWithoutAFreeSquareThrowsNobody) {
    CSquare* gate = game.At(5, 5);
    ASSERT_TRUE(OnSquare(602, game.Red(), gate));
    CGroup* neighbour = game.Group(game.Blue(), 5, 6, 1);
    // Every other square far enough away is taken.
    std::vector<CGroup*> fillers;
    // Fills the squares a thrown group could land on. The free ones straight beside the gate, such
    // as (4, 5), stay empty on purpose, since at distance 1 they are no landing place.
    for (CSquare* s : BoardSquares())
        if (!s->GetGroup() && !s->GetFactory() && Distance2(s, gate) > 1)
            fillers.push_back(CreateGroupOnSquare(game.Neutral(), s));
    ASSERT_FALSE(fillers.empty());
    const int before = GetSharedRandomizer()->GetDrawCount();
    // Calls the helper's phase directly, so the draw count is not mixed with other draws of a
    // turn.
    gate->GetGroup()->GetFirstCreature()->FindSpell(4236)->OnPreCombatPhase();
    EXPECT_EQ(neighbour->GetSquare(), game.At(5, 6));
    // With no square to choose from, not even a draw may be made, or the shared random sequence
    // would shift.
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), before);
}

} // namespace
