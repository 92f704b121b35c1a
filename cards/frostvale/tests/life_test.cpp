// The Frostvale Life cards in a real game: cast through the kernel's cast
// path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Unit kinds as TrainBySlot and MakeRecruitForGroup take them. CardGame::Group takes counts
// instead: after the square come the number of swordsmen and then of archers, so Group(red, 2, 2,
// 0, 1) makes one lone archer.
constexpr int kSwordsman = 0x1000, kArcher = 0x2000;

// Notes the weapon images asked for.
class ArtNames : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int) override { return nullptr; }
    // Records the file name and hands back no image, so a test can check which weapon picture a
    // card asks for without loading one. ImageById leaves no record, so a request by number would
    // not show up in asked.
    CDIB* NationExtraImage(const std::string& file, int) override {
        asked.push_back(file);
        return nullptr;
    }
    std::vector<std::string> asked;
};

// Each test gets its own fixture and so a fresh game. Members are built in the order declared, so
// headless is in place before the game is made and goes away after it.
struct FrostvaleLifeTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // Casts on the square itself rather than on a group or creature there. The result is null when
    // the cast is refused. Tests that look at the spell after it may have ended keep it in a
    // SpellRef instead of this bare pointer.
    CSpell* OnSquare(int number, CPlayer* owner, CSquare* square) {
        return game.CastOn(number, owner, SpellBoard::AsTarget(square));
    }
    // The square takes ownership of the new town, and the factory is fetched from the square only
    // afterwards, since it belongs to the structure standing there. The novices are the stock from
    // which TrainBySlot makes its recruits.
    CRecruitFactory* Town(CSquare* square, CPlayer* owner) {
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        CRecruitFactory* factory = square->GetFactory();
        factory->AddNovices(4, 1, false);
        return factory;
    }
    // Works only on an unhurt creature: the check compares the total wounds with this one blow, so
    // a second Wound of 3 on top of 2 would fail at 5. A failed ASSERT here leaves only this
    // helper, and the calling test runs on.
    static void Wound(QVCreature* c, int by) {
        c->Ding(nullptr, nullptr, by, 12);
        ASSERT_EQ(c->GetWounds(), by);
    }
    // One entry per creature in Walk order, so tests can compare a whole group with a literal list
    // and see who was healed as well as how much.
    static std::vector<int> Wounds(CGroup* group) {
        std::vector<int> out;
        for (QVCreature* c : group->Walk()) out.push_back(c->GetWounds());
        return out;
    }
    // Null both for a group without a move and for a move without a destination, so callers cannot
    // tell the two apart.
    static CSquare* Destination(CGroup* group) {
        CGroupMove* move = group->GetMove();
        return move ? move->GetDestination() : nullptr;
    }
};

TEST_F(FrostvaleLifeTest, EveryCardAndHelperAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{862, "Adriel's Mantle", 4, 12},
                                              {863, "Auberol's Grace", 3, 64},
                                              {864, "Cadre", 3, 4},
                                              {865, "Clandestine", 4, 64},
                                              {866, "Elixir Vitae", 2, 128},
                                              {867, "Fae Gift", 3, 1},
                                              {868, "Fae Quadrille", 4, 16},
                                              {869, "Individualism", 4, 128},
                                              {870, "Lienna's Steed", 2, 4},
                                              {871, "Seelie Favor", 3, 12},
                                              {872, "Vivant", 3, 1},
                                              {873, "Wellspring", 4, 16}});
    // The trainees' and the elixir's helpers carry their card's identity.
    for (auto [helper, card] : {std::pair{4317, 863}, {4318, 865}, {4319, 866}}) {
        ASSERT_TRUE(IsHelperRegistered(helper));
        SpellRef spell(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        // A helper has two numbers: its own, by which FindSpell finds it on a creature, and that
        // of the card it stands for. 4317, for example, gives 863 here.
        EXPECT_EQ(spell->GetIdentityNumber(), card);
        EXPECT_EQ(spell->GetSpellType(), 3);
        EXPECT_EQ(spell->GetTargetType(), 1);
        EXPECT_TRUE(spell->GetEnchantFlag());
        EXPECT_TRUE(spell->IsStackable());
    }
    // The same link from the other side: each card names the helper it puts on creatures. Both
    // directions must agree, or a trainee would carry a helper of the wrong card.
    for (int card : {863, 865, 866}) {
        SpellRef spell(CreateSpell(card, game.Red()));
        EXPECT_EQ(spell->GetHelperId(), card == 863 ? 4317 : card == 865 ? 4318 : 4319);
    }
    // The Fae Gift's world helper is deliberately not in the helper registry and is built through
    // the restore path instead. Its target type is 128, the same as the cards cast on the world,
    // and unlike the trainees' helpers it neither stacks nor counts as an enchantment.
    EXPECT_FALSE(IsHelperRegistered(4316));
    SpellRef gift(MakeRestoreOnlySpell(4316, game.Red()));
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->GetTargetType(), 128);
    EXPECT_FALSE(gift->GetEnchantFlag());
    EXPECT_FALSE(gift->IsStackable());
}

// ------------------------------------------------------------ Auberol's Grace

TEST_F(FrostvaleLifeTest, AuberolsGraceEndsTheColonyAndGivesEveryTraineeFourHitPoints) {
    // A trainee of a town without the grace, for its plain hit points.
    CRecruitFactory* plain = Town(game.At(9, 9), game.Red());
    // Measured on a town the grace never touches, so the later comparison does not depend on a
    // fixed hit point figure for a swordsman.
    const int base = plain->TrainBySlot(-1, 1, 1, kSwordsman)->GetMaxHitPoints();
    for (bool colony : {true, false}) {
        SCOPED_TRACE(colony ? "colony" : "town");
        CSquare* square = game.At(colony ? 3 : 6, 3);
        if (colony) {
            PlaceColonyTown(square, 0, nullptr);
            // Makes sure the marker was there to begin with; otherwise its absence after the cast
            // would prove nothing.
            ASSERT_TRUE(FindColonyMarker(square));
            square->GetFactory()->AddNovices(4, 1, false);
        } else {
            Town(square, game.Red());
        }
        // Taken before the cast to show that only the colony marker goes: the structure keeps
        // standing and keeps its kind.
        const int kind = square->GetStructureKind();
        // Blue casts on Red's structure on purpose. With one player in both roles, the owner check
        // on the helper below could not tell the caster from the structure's player.
        SpellRef grace(OnSquare(863, game.Blue(), square));
        ASSERT_TRUE(grace);
        EXPECT_FALSE(FindColonyMarker(square));
        ASSERT_TRUE(square->HasStructure());
        EXPECT_EQ(square->GetStructureKind(), kind);
        for (int unit : {kSwordsman, kArcher}) {
            QVCreature* trainee = square->GetFactory()->TrainBySlot(-1, 1, 1, unit);
            ASSERT_TRUE(trainee);
            CSpell* helper = trainee->FindSpell(4317);
            ASSERT_TRUE(helper);
            EXPECT_EQ(helper->GetOwner(), game.Red()) << "the structure's player";
            // The base figure is a swordsman's, so only the swordsman can be compared with it. The
            // archer is checked for the helper and for having no wounds.
            if (unit == kSwordsman) {
                EXPECT_EQ(trainee->GetMaxHitPoints(), base + 4);
            }
            // The four extra points arrive filled: raising the maximum must not leave the new
            // trainee looking hurt.
            EXPECT_EQ(trainee->GetWounds(), 0);
        }
        game.RunTurn();
        EXPECT_FALSE(grace->HasEnded());
        EXPECT_FALSE(FindColonyMarker(square));
    }
}

// ------------------------------------------------------------ Clandestine

TEST_F(FrostvaleLifeTest, ClandestineHidesTraineesMadeWhileItStandsFromTheOpponentOnly) {
    CSquare* square = game.At(4, 4);
    CRecruitFactory* town = Town(square, game.Red());
    // Trained before the cast, as the control: the card equips trainees as they are made and does
    // not reach back to those already there.
    QVCreature* earlier = town->TrainBySlot(-1, 1, 1, kSwordsman);
    ASSERT_TRUE(earlier);
    SpellRef clandestine(OnSquare(865, game.Red(), square));
    ASSERT_TRUE(clandestine);
    QVCreature* hidden = town->TrainBySlot(-1, 1, 1, kArcher);
    ASSERT_TRUE(hidden);
    ASSERT_TRUE(hidden->FindSpell(4318));
    EXPECT_FALSE(earlier->FindSpell(4318));
    EXPECT_TRUE(earlier->IsVisibleTo(game.Blue()));
    EXPECT_FALSE(hidden->IsVisibleTo(game.Blue()));
    EXPECT_TRUE(hidden->IsVisibleTo(game.Red()));
    // The check comes before each turn is run, so the card must still stand after four turns and
    // be over after the fifth.
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_FALSE(clandestine->HasEnded()) << turn;
        game.RunTurn();
    }
    EXPECT_TRUE(clandestine->HasEnded());
    // Its helpers stay; the structure equips nobody any more.
    EXPECT_FALSE(hidden->IsVisibleTo(game.Blue()));
    // Stocks the town again so that one more recruit can be trained now that the card has ended.
    town->AddNovices(1, 1, false);
    QVCreature* later = town->TrainBySlot(-1, 1, 1, kSwordsman);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->IsVisibleTo(game.Blue()));
}

// ------------------------------------------------------------ Fae Gift

TEST_F(FrostvaleLifeTest, FaeGiftGoesOnlyOnASwordsmanAndMakesItOfLifeForGood) {
    CGroup* archers = game.Group(game.Red(), 2, 2, 0, 1);
    EXPECT_FALSE(game.CastOn(867, game.Red(), archers->GetFirstCreature()));
    // A refused cast must leave nothing behind, so the world helper may not appear before the card
    // has found a valid target.
    EXPECT_FALSE(game.world.FindSpell(4316));
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1, 0, 1)->GetFirstCreature();
    // The recruit must start in another house, or the change to 8 would go unnoticed.
    ASSERT_NE(recruit->GetHouseBit(), 8);
    SpellRef gift(game.CastOn(867, game.Red(), recruit));
    ASSERT_TRUE(gift);
    EXPECT_EQ(recruit->GetHouseBit(), 8);
    CSpell* helper = game.world.FindSpell(4316);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetMother(), gift.get());
    EXPECT_EQ(helper->GetOwner(), game.Red());
    EXPECT_EQ(CountSpellNumberOnTarget(&game.world, 4316, nullptr), 1);
    // Ending the card takes the world helper with it, because the gift is the helper's mother. The
    // change of house is not undone.
    gift->Expire();
    EXPECT_FALSE(game.world.FindSpell(4316)) << "the world helper ends with the card";
    EXPECT_EQ(recruit->GetHouseBit(), 8) << "the house stays";
}

TEST_F(FrostvaleLifeTest, FaeGiftsBlowsHealTheirTargetUntilTheCardEnds) {
    QVCreature* fae = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* struck = game.Group(game.Blue(), 8, 8, 2)->GetFirstCreature();
    // Four wounds leave room for both results: the first blow of 3 heals 4 down to 1, and the
    // second could heal 3 but stops at 0.
    Wound(struck, 4);
    SpellRef gift(game.CastOn(867, game.Red(), fae));
    ASSERT_TRUE(gift);
    fae->SetVictim(struck);
    struck->TakeDamage_(fae, 3, kFlavourPiercing);
    EXPECT_EQ(struck->GetWounds(), 1) << "healed by the blow's 3";
    struck->TakeDamage_(fae, 3, kFlavourPiercing);
    EXPECT_EQ(struck->GetWounds(), 0) << "up to its maximum";
    // Another creature's blow hurts as ever.
    QVCreature* other = game.Group(game.Red(), 6, 6, 1)->GetFirstCreature();
    // Struck is at 0 wounds here, so a plain blow of 2 must give exactly 2. The gift is still in
    // effect, which shows that it turns only its own bearer's blows.
    other->SetVictim(struck);
    struck->TakeDamage_(other, 2, kFlavourPiercing);
    EXPECT_EQ(struck->GetWounds(), 2);
    other->SetVictim(nullptr);
    // Once the card has ended its blows hurt again.
    gift->Expire();
    // The attacker and its victim are as before and only the card has gone, so the 2 wounds left
    // by the other creature grow to 4.
    struck->TakeDamage_(fae, 2, kFlavourPiercing);
    EXPECT_EQ(struck->GetWounds(), 4);
    fae->SetVictim(nullptr);
}

// The same battle on one seed, with and without the gift; the enemies
// strike for nothing, so the recruit lives through it.
TEST(FrostvaleLifeBattle, InARealBattleTheFaeGiftsBlowsNeverHurt) {
    qvtest::Headless headless;
    for (bool gifted : {true, false}) {
        SCOPED_TRACE(gifted ? "gifted" : "plain");
        // Both passes use the same seed, so the gift is the only difference set up between the two
        // battles.
        CardGame game(777);
        QVCreature* fae = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
        CGroup* enemies = game.Group(game.Blue(), 4, 5, 2);
        for (QVCreature* c : enemies->Walk()) {
            c->SetMelee(0);
            // The enemies start wounded so that healing can show in the totals; at full hit points
            // the gifted total could not rise above the one before the battle.
            c->Ding(nullptr, nullptr, 2, 12);
        }
        if (gifted) {
            ASSERT_TRUE(game.CastOn(867, game.Red(), fae));
        }
        // Summed after the wounds are dealt. Two enemies with 2 wounds each can gain at most 4
        // points together, while the plain pass must lose some.
        int before = 0, after = 0;
        for (QVCreature* c : enemies->Walk()) before += c->GetHitPoints();
        CompleteGroupMoveTo(fae->GetGroup(), game.At(4, 5));
        game.RunTurn();
        ASSERT_TRUE(fae->IsAlive());
        for (QVCreature* c : enemies->Walk()) {
            if (gifted) {
                EXPECT_EQ(c->GetWounds(), 0);
            }
            // A dead enemy counts as nothing, so a kill in the plain pass lowers the total by all
            // it had left.
            after += c->IsAlive() ? c->GetHitPoints() : 0;
        }
        if (gifted) {
            EXPECT_GT(after, before);
        } else {
            EXPECT_LT(after, before);
        }
    }
}

// ------------------------------------------------------------ Fae Quadrille

TEST_F(FrostvaleLifeTest, FaeQuadrilleHealsTheFourNeighboursAndKeepsEveryGroupOut) {
    // A square spell goes on an empty square only.
    CSquare* centre = game.At(5, 5);
    // The four squares sharing a side with the centre, held by groups of both players, since the
    // healing does not ask whose group it is. They are wounded before the cast because the healing
    // happens at the cast itself.
    std::vector<CGroup*> near{game.Group(game.Red(), 5, 6, 2), game.Group(game.Blue(), 5, 4, 2),
                              game.Group(game.Blue(), 4, 5, 1, 1), game.Group(game.Red(), 6, 5, 1)};
    CGroup* diagonal = game.Group(game.Blue(), 6, 6, 1);
    for (CGroup* g : near)
        for (QVCreature* c : g->Walk()) Wound(c, 3);
    Wound(diagonal->GetFirstCreature(), 3);
    ASSERT_TRUE(OnSquare(868, game.Red(), centre));
    for (CGroup* g : near) EXPECT_EQ(Wounds(g), std::vector<int>(g->Walk().size(), 0));
    EXPECT_EQ(diagonal->GetFirstCreature()->GetWounds(), 3) << "no diagonal neighbour";

    // An empty square under the dance: the caster's group stays out for two
    // turns and walks in on the third.
    CSquare* floor = game.At(8, 3);
    SpellRef dance(OnSquare(868, game.Red(), floor));
    ASSERT_TRUE(dance);
    CGroup* dancers = game.Group(game.Red(), 8, 4, 1);
    ASSERT_TRUE(OnSquare(836, game.Blue(), game.At(2, 8)));
    // The dance is asked directly, once about a monster group and once about a group of the other
    // player, and must give both the same answer. The caster's own group is tried below with real
    // moves.
    EXPECT_EQ(dance->OnPlanEnter(game.At(2, 8)->GetGroup(), game.At(2, 8)), 4);
    // Takes the monsters off the board before the turns run, so that they cannot interfere with
    // the dancers.
    game.At(2, 8)->GetGroup()->KickAll(nullptr, nullptr, 4, nullptr);
    EXPECT_EQ(dance->OnPlanEnter(game.Group(game.Blue(), 9, 4, 1), game.At(9, 4)), 4);
    for (int turn = 0; turn < 2; ++turn) {
        // The move is planned anew each turn, because the dancers were kept out on the turn before
        // and still stand on 8,4.
        CompleteGroupMoveTo(dancers, floor);
        game.RunTurn();
        EXPECT_EQ(dancers->GetSquare(), game.At(8, 4)) << turn;
    }
    EXPECT_TRUE(dance->HasEnded());
    CompleteGroupMoveTo(dancers, floor);
    game.RunTurn();
    EXPECT_EQ(dancers->GetSquare(), floor);
}

// ------------------------------------------------------------ Lienna's Steed

TEST_F(FrostvaleLifeTest, LiennasSteedPlansOneDiagonalStepAsItsControllerSeesTheBoard) {
    CGroup* reds = game.Group(game.Red(), 5, 5, 2);
    CGroup* blues = game.Group(game.Blue(), 8, 7, 2);
    EXPECT_FALSE(game.CastOn(870, game.Red(), blues)) << "not on the other player's group";
    {
        // Only the lead copy of the two acts: one move is filed.
        qvtest::LogCapture log(7);
        ASSERT_TRUE(game.CastOn(870, game.Red(), reds));
        const std::string text = log.Text();
        std::size_t moves = 0;
        // Counts each place where the log files a move. Two would mean that both acts of the card
        // had planned the step.
        for (std::size_t at = text.find("MOVE :"); at != std::string::npos;
             at = text.find("MOVE :", at + 1))
            ++moves;
        EXPECT_EQ(moves, 1u) << text;
    }
    // For Red, up and left lowers both coordinates, 5,5 to 4,4. Blue sees the board turned, so the
    // same step raises both, 8,7 to 9,8.
    EXPECT_EQ(Destination(reds), game.At(4, 4));
    ASSERT_TRUE(game.CastOn(870, game.Blue(), blues));
    EXPECT_EQ(Destination(blues), game.At(9, 8)) << "blue's view is the board turned";
    // A manifestation: nothing stays on the creatures.
    for (QVCreature* c : reds->Walk()) EXPECT_FALSE(c->FindSpell(870));
    game.RunTurn();
    EXPECT_EQ(reds->GetSquare(), game.At(4, 4));
    EXPECT_EQ(blues->GetSquare(), game.At(9, 8));
}

TEST_F(FrostvaleLifeTest, LiennasSteedDropsThePlannedMoveAtTheEdge) {
    // The first square whose step up and left leaves the board.
    CSquare* edge = nullptr;
    for (CSquare* s : BoardSquares(game.kernel.GetBoard()))
        if (!SquareAtPackedOffset(s, -1, game.Red()) && !s->HasStructure()) {
            edge = s;
            break;
        }
    ASSERT_TRUE(edge);
    const CPoint at = edge->GetPosition();
    CGroup* group = game.Group(game.Red(), at.x, at.y, 1);
    // Any square in the next row will do, the first of right, straight and left that is on the
    // board. The group needs a real move under way, or the cast would have nothing to drop.
    CSquare* next = nullptr;
    for (int dx : {1, 0, -1})
        if (CSquare* s = game.At(at.x + dx, at.y + 1); s && !next) next = s;
    ASSERT_TRUE(next);
    CompleteGroupMoveTo(group, next);
    ASSERT_EQ(Destination(group), next);
    ASSERT_TRUE(game.CastOn(870, game.Red(), group));
    // A dropped move leaves the group where it stands.
    EXPECT_TRUE(!Destination(group) || Destination(group) == edge);
    // Running the turn proves that the earlier plan is really gone: had it survived, the group
    // would now stand on next.
    game.RunTurn();
    EXPECT_EQ(group->GetSquare(), edge);
}

// ------------------------------------------------------------ Vivant

TEST_F(FrostvaleLifeTest, VivantNeverAttacksAndHealsItsGroup) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3, 1);
    std::vector<QVCreature*> all = group->Walk();
    SpellRef vivant(game.CastOn(872, game.Red(), all[0]));
    ASSERT_TRUE(vivant);
    // Zero or less counts as unable to attack, so the test does not depend on the exact value the
    // card leaves.
    EXPECT_LE(all[0]->GetMelee(), 0);
    EXPECT_LE(all[0]->GetMissile(), 0);
    EXPECT_LE(all[0]->GetAttacksPerTurn(), 0);
    EXPECT_GT(all[1]->GetAttacksPerTurn(), 0);
    ArtNames images;
    CardLayers::SetCardArtImages(&images);
    vivant->GetWeaponArt(0, 0);
    // The image source is set for the whole program and images is a local object, so it is put in
    // place just for this call and cleared at once; otherwise a pointer to a dead object would
    // remain.
    CardLayers::SetCardArtImages(nullptr);
    EXPECT_EQ(images.asked, std::vector<std::string>{"nations\\extra\\Vivant.bmp"});

    // Each round the most wounded comrade, the first of equals, by up to 3.
    Wound(all[0], 6);
    Wound(all[1], 2);
    Wound(all[2], 5);
    Wound(all[3], 5);
    // The Vivant has the most wounds, 6, but passes itself over. Of the two comrades at 5 the
    // earlier is healed to 2, and the next round takes the other. Then all three stand at 2, so
    // the first of them is healed and stops at 0 although 3 was on offer.
    EXPECT_EQ(vivant->OnNewCombatRound(2), 5);
    EXPECT_EQ(Wounds(group), (std::vector<int>{6, 2, 2, 5}));
    vivant->OnNewCombatRound(3);
    EXPECT_EQ(Wounds(group), (std::vector<int>{6, 2, 2, 2}));
    vivant->OnNewCombatRound(4);
    EXPECT_EQ(Wounds(group), (std::vector<int>{6, 0, 2, 2}));

    // The commence phase heals the whole group, the Vivant too.
    game.RunTurn();
    EXPECT_EQ(Wounds(group), (std::vector<int>{0, 0, 0, 0}));

    // Alone it heals nobody, not even itself, in a round.
    QVCreature* lone = game.Group(game.Red(), 8, 8, 1)->GetFirstCreature();
    SpellRef single(game.CastOn(872, game.Red(), lone));
    ASSERT_TRUE(single);
    Wound(lone, 4);
    // The answer is the same as when somebody was healed, so it cannot be used to tell whether the
    // round did anything.
    EXPECT_EQ(single->OnNewCombatRound(2), 5);
    EXPECT_EQ(lone->GetWounds(), 4);
}

// ------------------------------------------------------------ Wellspring

TEST_F(FrostvaleLifeTest, WellspringHealsTheWholeBoardForTheFirstRecruitsAndIsGone) {
    CSquare* spring = game.At(5, 5);
    SpellRef card(OnSquare(873, game.Red(), spring));
    ASSERT_TRUE(card);
    // Groups of both players, none next to the spring, so that only healing across the whole board
    // can reach them all.
    std::vector<CGroup*> hurt{game.Group(game.Blue(), 2, 2, 2), game.Group(game.Red(), 9, 8, 1, 1),
                              game.Group(game.Blue(), 7, 3, 1)};
    for (CGroup* g : hurt)
        for (QVCreature* c : g->Walk()) Wound(c, 5);

    // A monster group entering leaves it in place and heals nobody.
    ASSERT_TRUE(OnSquare(836, game.Blue(), game.At(8, 9)));
    CGroup* monsters = game.At(8, 9)->GetGroup();
    // Calls the entry hook directly; the monsters stay on 8,9. The card must tell them from
    // recruits by the group it is handed.
    card->OnEnter(monsters, spring);
    EXPECT_FALSE(card->HasEnded());
    EXPECT_EQ(Wounds(hurt[0]), (std::vector<int>{5, 5}));
    // Off the board again, so that it hunts nobody while the turn runs.
    monsters->KickAll(nullptr, nullptr, 4, nullptr);

    CGroup* walkers = game.Group(game.Red(), 5, 6, 1);
    Wound(walkers->GetFirstCreature(), 2);
    CompleteGroupMoveTo(walkers, spring);
    game.RunTurn();
    ASSERT_EQ(walkers->GetSquare(), spring);
    // The SpellRef keeps the card at hand after it has left the square, so both its ended state
    // and its absence from the spring can be checked.
    EXPECT_TRUE(card->HasEnded());
    EXPECT_FALSE(spring->FindSpell(873));
    for (CGroup* g : hurt) EXPECT_EQ(Wounds(g), std::vector<int>(g->Walk().size(), 0));
}

// ------------------------------------------------------------ the whole file

// Every card of the file cast in one game of both players, then turns run.
TEST_F(FrostvaleLifeTest, EveryLifeCardCastsAndTheTurnsRunOn) {
    CPlayer* red = game.Red();
    CPlayer* blue = game.Blue();
    CSquare* redTown = game.At(2, 5);
    CSquare* blueTown = game.At(9, 6);
    Town(redTown, red);
    Town(blueTown, blue);
    struct Cast {
        int number;
        // Only tested for null, and before any turn is run. Some of these cards end at once or
        // during the turns, so the pointer must not be followed later.
        CSpell* spell;
    };
    std::vector<Cast> casts;
    auto on = [&](int number, CSpell* spell) { casts.push_back({number, spell}); };
    // Archers first: a group spell asks the group's leader.
    CGroup* reds = game.Group(red, 4, 4, 0, 2);
    // The swordsmen join after the two archers and so stand at places 2 and 3 in Walk order. The
    // Fae Gift below takes place 2, since it refuses an archer.
    for (int i = 0; i < 2; ++i) MakeRecruitForGroup(reds, reds->GetSquare(), 1, kSwordsman, -1);
    CGroup* blues = game.Group(blue, 7, 7, 2, 2);
    CGroup* redFew = game.Group(red, 4, 7, 2);
    on(862, game.CastOn(862, blue, blues));
    on(863, OnSquare(863, red, redTown));
    on(864, game.CastOn(864, red, reds));
    on(865, OnSquare(865, blue, blueTown));
    on(866, game.CastOn(866, red, &game.world));
    on(867, game.CastOn(867, red, reds->Walk()[2]));
    on(868, OnSquare(868, blue, game.At(6, 3)));
    on(870, game.CastOn(870, red, redFew));
    on(871, game.CastOn(871, blue, reds));
    on(872, game.CastOn(872, blue, game.Group(blue, 8, 4, 2)->GetFirstCreature()));
    on(873, OnSquare(873, red, game.At(5, 8)));
    on(869, game.CastOn(869, blue, &game.world));
    for (const Cast& c : casts) EXPECT_TRUE(c.spell) << c.number;
    // Trained after the grace and Clandestine are cast, so both trainees come into the game
    // carrying the helpers of those cards.
    redTown->GetFactory()->TrainBySlot(-1, 1, 1, kSwordsman);
    blueTown->GetFactory()->TrainBySlot(-1, 1, 1, kArcher);
    // Six turns outlast Clandestine's five, so the game also runs on past the end of a card.
    for (int turn = 0; turn < 6; ++turn) game.RunTurn();
    // Relies on the group keeping its order and its first three members through all the turns, so
    // that place 2 is still the gifted swordsman.
    EXPECT_EQ(reds->Walk()[2]->GetHouseBit(), 8);
    EXPECT_TRUE(game.world.FindSpell(4316));
}

} // namespace
