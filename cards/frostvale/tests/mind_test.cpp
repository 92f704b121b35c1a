// The Frostvale Mind cards in a real game: cast through the kernel's cast
// path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "kernel/game/game_player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/cancel_attacks.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;

// Summonings of the pools: Legion of the Dead and Trolls; a Carapace of
// total cost 3.
std::vector<CardPoolEntry> PoolCards() {
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}, {293, 3, 3, 0, 3, 1}};
}

// Stands in for the board display and remembers the spells whose target effect was shown, in call
// order and with repeats.
class CountingScreen : public IBoardScreen {
public:
    void ShowTargetEffect(CSpell* spell, CSpellTarget*) override { shown.push_back(spell); }
    int Count(int number) const {
        int n = 0;
        // Each comparison adds 0 or 1. The stored pointers own nothing, so the spells must still
        // be alive when this is called.
        for (CSpell* s : shown) n += s->GetNumber() == number;
        return n;
    }
    std::vector<CSpell*> shown;
};

// One game with red as the local player: the single deck here is his, and cards meant for blue
// must not turn up in it.
struct FrostvaleMindTest : ::testing::Test {
    FrostvaleMindTest() {
        SetBoardScreen(&screen);
        game.kernel.SetDeck(&deck);
    }
    ~FrostvaleMindTest() override {
        // The deck is declared after the game and so is destroyed before it. Both pointers are
        // cleared here while everything they refer to still exists.
        game.kernel.SetDeck(nullptr);
        SetBoardScreen(nullptr);
    }
    CSpellTarget* World() { return &game.world; }
    CSpellTarget* Square(int x, int y) { return SpellBoard::AsTarget(game.At(x, y)); }
    // Returns the square's factory, which stays owned by the board. No novices are added, so a
    // test that trains here has to call AddNovices first.
    CRecruitFactory* Town(int x, int y, CPlayer* owner, int sphere = 4) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(sphere);
        return square->GetFactory();
    }
    // A recruit trained at the town by the local player, as in his orders.
    QVCreature* Train(CRecruitFactory* town, int kind = 0x1000) {
        return town->TrainBySlot(-1, 1, 1, kind);
    }
    // Makes two groups opponents without running a battle, so that a test can call combat hooks
    // directly. The link is set both ways, and the tests clear it again on both groups before they
    // end.
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    std::vector<int> DeckCards() {
        std::vector<int> cards;
        // Drawing empties a deck, so a copy is drawn down and the real one keeps its cards. This
        // is why a test can ask repeatedly and see the total so far.
        CDeck copy = deck;
        while (copy.Count() > 0) cards.push_back(copy.Draw().card);
        return cards;
    }

    qvtest::Headless headless;
    CountingScreen screen;
    CardGame game;
    CDeck deck;
};

TEST_F(FrostvaleMindTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row holds number, name, spell type and target. The target values follow where the tests
    // cast: 1 on a creature, 12 on a group, 16 on a bare square, 64 on a structure and 128 on the
    // world. Type 2 for 894 is its value before the cast; once executed it answers 4.
    qvtest::ExpectCardIdentities(game.Red(), {{885, "Bestiary", 4, 64},
                                              {886, "Awaiting", 4, 128},
                                              {887, "Ch'tai Exchange", 2, 1},
                                              {888, "Farseeing", 2, 128},
                                              {889, "Flail of Sar'ul", 3, 1},
                                              {890, "Foresight", 3, 12},
                                              {891, "Narh'u'ha", 2, 128},
                                              {892, "Seal of Djai", 4, 16},
                                              {893, "Teleportation", 4, 64},
                                              {894, "Transubstantiation", 2, 128},
                                              {895, "Usam University", 4, 64}});
    EXPECT_TRUE(IsHelperRegistered(4325));
    SpellRef narhuha(MakeHelperSpell(4325, game.Red()));
    EXPECT_EQ(narhuha->GetName(), "Narh'u'ha");
    EXPECT_FALSE(narhuha->GetEnchantFlag());
    EXPECT_FALSE(narhuha->IsStackable());
    // Teleportation's child is made by its card; a saved game makes it back.
    EXPECT_FALSE(MakeHelperSpell(4327, game.Red()));
    SpellRef child(MakeRestoreOnlySpell(4327, game.Red()));
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->GetEnchantFlag());
    EXPECT_TRUE(child->IsStackable());
}

TEST_F(FrostvaleMindTest, BestiaryStocksTheTrainersDeckOnceATurnForSixTurns) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    CRecruitFactory* town = Town(5, 5, game.Red());
    town->AddNovices(8, 1, false);
    CSpell* bestiary = game.CastOn(885, game.Red(), Square(5, 5));
    ASSERT_TRUE(bestiary);
    // Keeps the spell alive after it has left the board, so that HasEnded can still be asked at
    // the end. The other tests hold their spells for the same reason.
    SpellRef held(bestiary);
    EXPECT_EQ(bestiary->GetRemainingTurns(), 6);

    // Three trained in one turn: one card, a Summoning of the pool.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Train(town));
    game.RunTurn();
    std::vector<int> cards = DeckCards();
    ASSERT_EQ(cards.size(), 1u);
    // The pool also contains 293, which is no Summoning and must not be drawn here.
    EXPECT_TRUE(cards[0] == 15 || cards[0] == 60) << cards[0];
    EXPECT_FALSE(bestiary->HasEnded()) << "training does not end it";

    // Trained and untrained in the same orders: nothing.
    QVCreature* undone = Train(town);
    ASSERT_TRUE(undone);
    // The recruit is withdrawn before the turn runs, so the Bestiary has to notice that no trainee
    // is left and not just that one was made.
    undone->Uncreate();
    game.RunTurn();
    EXPECT_EQ(DeckCards().size(), 1u);

    // A recruit made outside training does not count.
    MakeRecruitForGroup(game.Group(game.Red(), 5, 5, 0), game.At(5, 5), 1, 0x1000, -1);
    game.RunTurn();
    EXPECT_EQ(DeckCards().size(), 1u);

    // Three turns have run above. These two make five, with the Bestiary still in play, and the
    // sixth below ends it.
    for (int turn = 0; turn < 2; ++turn) game.RunTurn();
    EXPECT_FALSE(bestiary->HasEnded());
    game.RunTurn();
    EXPECT_TRUE(bestiary->HasEnded()) << "after six turns";
}

// Red casts on blue's town. The card belongs to the owner of the structure and not to the caster,
// and this client is red's.
TEST_F(FrostvaleMindTest, BestiaryGivesTheStructureOwnersCardOnlyOnHisOwnClient) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    CRecruitFactory* town = Town(5, 5, game.Blue());
    CSpell* bestiary = game.CastOn(885, game.Red(), Square(5, 5));
    ASSERT_TRUE(bestiary);
    // The count is taken before the hooks run. A client has to make the draw even when the card is
    // not for its own player, or the shared randomizers of the two clients would drift apart.
    const unsigned draws = game.context.SharedRandomizer()->GetDrawCount();
    {
        // The scope marks the recruit as a trainee. It has to be open while he is made and
        // reported; without it he would count as one made outside training, which earns no card.
        STraineeScope scope;
        bestiary->OnCreateRecruit(
            MakeRecruitForGroup(game.Group(game.Blue(), 5, 5, 0), game.At(5, 5), 1, 0x1000, -1));
    }
    // Called by hand in place of a whole turn, so the draw count is not mixed with other draws of
    // the turn.
    bestiary->OnPreMovePhase();
    EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount(), draws + 1) << "drawn here too";
    EXPECT_TRUE(DeckCards().empty()) << "blue's card goes into blue's deck, on blue's client";
    ASSERT_TRUE(town);
}

TEST_F(FrostvaleMindTest, AwaitingHoldsSummonedMonsterGroupsOffTheBoardUntilItWouldEnd) {
    CSpell* awaiting = game.CastOn(886, game.Red(), World());
    ASSERT_TRUE(awaiting);
    SpellRef held(awaiting);
    EXPECT_EQ(awaiting->GetRemainingTurns(), 4);
    // A recruit group on a summoned square stays.
    CGroup* recruits = game.Group(game.Red(), 2, 2, 2);
    // The hook is called directly on a square that holds recruits, to show that it takes monster
    // groups only.
    awaiting->OnSummoning(game.At(2, 2));
    EXPECT_EQ(game.At(2, 2)->GetGroup(), recruits);

    game.RunTurn();
    ASSERT_EQ(awaiting->GetRemainingTurns(), 3);
    // The opponent's trolls leave at once, for the three turns left.
    ASSERT_TRUE(game.CastOn(60, game.Blue(), Square(6, 6)));
    EXPECT_FALSE(game.At(6, 6)->GetGroup());
    // Awaiting began with 4 turns and has 3 left. Two pass here with the square empty, and the
    // third, after the loop, ends the spell and brings the group back.
    for (int turn = 0; turn < 2; ++turn) {
        game.RunTurn();
        EXPECT_FALSE(game.At(6, 6)->GetGroup()) << "turn " << turn;
    }
    game.RunTurn();
    EXPECT_TRUE(awaiting->HasEnded());
    CGroup* back = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(back) << "back with Awaiting's end";
    EXPECT_TRUE(back->GetFirstCreature()->IsMonster());
    EXPECT_EQ(back->GetController(), game.Blue());
}

TEST_F(FrostvaleMindTest, ChtaiExchangeSwapsTheRecruitWithAnAcceptableOneOfAnotherPlayer) {
    CGroup* own = game.Group(game.Red(), 2, 2, 2);
    QVCreature* given = own->GetFirstCreature();
    // The one candidate: blue's Life recruit; blue's monsters are no
    // candidates, nor red's own recruits.
    CGroup* theirs = game.Group(game.Blue(), 6, 6, 1, 0, 4);
    QVCreature* taken = theirs->GetFirstCreature();
    EXPECT_FALSE(game.CastOn(887, game.Red(), taken)) << "not on an enemy recruit";
    EXPECT_FALSE(game.CastOn(887, game.Red(), game.Group(game.Red(), 4, 4, 8)->GetFirstCreature()))
        << "not in a full group";
    // Puts monsters of blue on the board as well. As they are no candidates, one recruit remains
    // to be drawn and the result is certain without fixing a seed.
    ASSERT_TRUE(game.CastOn(60, game.Blue(), Square(8, 8)));
    ASSERT_TRUE(game.CastOn(887, game.Red(), given));
    EXPECT_EQ(taken->GetGroup(), own);
    EXPECT_EQ(taken->GetController(), game.Red());
    EXPECT_EQ(given->GetGroup(), theirs);
    EXPECT_EQ(given->GetController(), game.Blue());
    // The sizes stay at 2 and 1: the recruits change places, and neither group gains or loses a
    // member.
    EXPECT_EQ(own->CountLiving(), 2);
    EXPECT_EQ(theirs->CountLiving(), 1);
}

TEST_F(FrostvaleMindTest, ChtaiExchangeSwapsTwoLoneRecruitsAndTellsWhenNoneAnswers) {
    QVCreature* mine = game.Group(game.Red(), 2, 2, 1)->GetFirstCreature();
    game.ui.chat.clear();
    // With no other player's recruit on the board the cast still succeeds; it reports the fact in
    // the chat and leaves the recruit where he was.
    ASSERT_TRUE(game.CastOn(887, game.Red(), mine));
    ASSERT_FALSE(game.ui.chat.empty());
    EXPECT_EQ(game.ui.chat.back().text, "No eligible recruits answered the Ch'tai's summons!");
    EXPECT_EQ(game.At(2, 2)->GetGroup()->GetFirstCreature(), mine);

    QVCreature* lone = game.Group(game.Neutral(), 6, 6, 1, 0, 4)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(887, game.Red(), mine));
    // Each group gives away its only recruit during the swap, so the groups are read from their
    // squares again and not from earlier pointers.
    ASSERT_TRUE(game.At(2, 2)->GetGroup());
    ASSERT_TRUE(game.At(6, 6)->GetGroup());
    EXPECT_EQ(game.At(2, 2)->GetGroup()->GetFirstCreature(), lone);
    EXPECT_EQ(game.At(6, 6)->GetGroup()->GetFirstCreature(), mine);
    EXPECT_EQ(lone->GetController(), game.Red());
    EXPECT_EQ(mine->GetController(), game.Neutral());
    EXPECT_EQ(game.At(2, 2)->GetGroup()->CountLiving(), 1) << "no placeholder left";
}

TEST_F(FrostvaleMindTest, TransubstantiationSwapsTheOwnersHouseSpheresInTheNextIncome) {
    const auto [first, second] = HouseManaPair(game.Red()->GetHouse());
    // Two towns of the first sphere make red's two counts unequal; with equal counts a swap could
    // not be seen. Blue's town of the same sphere would show it if the card touched his income
    // too.
    Town(2, 2, game.Red(), first);
    Town(4, 2, game.Red(), first);
    Town(6, 2, game.Blue(), first);
    game.RunTurn();
    auto* red = static_cast<CGamePlayer*>(game.Red());
    auto* blue = static_cast<CGamePlayer*>(game.Blue());
    const int a = red->GetMana().GetCount(first), b = red->GetMana().GetCount(second);
    ASSERT_GT(a, b);
    // Held by value, so that it keeps the amounts from before the swap.
    const CSpellCost blueBefore = blue->GetMana();
    CSpell* card = game.CastOn(894, game.Red(), World());
    ASSERT_TRUE(card);
    SpellRef held(card);
    EXPECT_EQ(card->GetSpellType(), 4) << "a Conjuration once executed";
    game.RunTurn();
    EXPECT_EQ(red->GetMana().GetCount(first), b);
    EXPECT_EQ(red->GetMana().GetCount(second), a);
    EXPECT_EQ(blue->GetMana().GetCode(), blueBefore.GetCode()) << "the other player unchanged";
    // The swap has happened, but the card stays in play after that income. The next turn ends it,
    // and the counts must then be the normal ones again.
    EXPECT_FALSE(card->HasEnded()) << "until the next pre-move phase";
    game.RunTurn();
    EXPECT_TRUE(card->HasEnded());
    EXPECT_EQ(red->GetMana().GetCount(first), a) << "one turn only";
}

TEST_F(FrostvaleMindTest, FlailOfSarulCancelsTheAttacksOfWhomItDamagesNextRoundAndStacks) {
    QVCreature* archer = game.Group(game.Red(), 3, 3, 0, 1)->GetFirstCreature();
    // The group's one member is an archer, so the refusal comes from his class.
    EXPECT_FALSE(game.CastOn(889, game.Red(), archer)) << "swordsmen only";
    CGroup* own = game.Group(game.Red(), 4, 4, 1);
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 2);
    QVCreature* wielder = own->GetFirstCreature();
    CSpell* flail = game.CastOn(889, game.Red(), wielder);
    ASSERT_TRUE(flail);
    SpellRef held(flail);
    QVCreature* victim = enemy->GetFirstCreature();
    Fight(own, enemy);
    // The damage is reported by hand, so exactly one creature is hit and the number of hits is
    // known.
    flail->OnDealDamage(victim, 1);
    // The cast also checks that the helper is of the expected type, as its quantity and round are
    // read below.
    auto* cancel = dynamic_cast<HCancelAttacks*>(victim->FindSpell(4261));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->GetOwner(), game.Red());
    EXPECT_EQ(cancel->GetQuantity(), 1);
    // The second hit raises the quantity of the helper already there, which is why the same
    // pointer can be read again.
    flail->OnDealDamage(victim, 1);
    EXPECT_EQ(cancel->GetQuantity(), 2) << "further hits stack";
    EXPECT_FALSE(enemy->Walk()[1]->FindSpell(4261)) << "only whom it damages";
    // In the next round the victim has no attacks.
    EXPECT_EQ(cancel->GetRoundToActIn(), cancel->GetCurrentRound() + 1);
    // Guards the check after it: a creature that had no attacks to begin with would pass without
    // the helper doing anything.
    ASSERT_GT(victim->GetAttacksPerTurn(), 0);
    cancel->OnNewCombatRound(cancel->GetRoundToActIn());
    EXPECT_EQ(victim->GetAttacksPerTurn(), 0);
    // Undoes Fight, so the groups are no longer opponents when the game is torn down.
    own->SetOpponent(nullptr);
    enemy->SetOpponent(nullptr);
}

TEST_F(FrostvaleMindTest, ForesightHitsARandomEnemyForTwoPerArcherWithOneEffect) {
    // Two archers leading a swordsman.
    CGroup* own = game.Group(game.Red(), 4, 4, 0, 2);
    // The swordsman is there to be passed over: the spell is cast on the whole group, but only its
    // archers may get a copy.
    MakeRecruitForGroup(own, own->GetSquare(), 1, 0x1000, -1);
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 3);
    ASSERT_TRUE(game.CastOn(890, game.Red(), own));
    std::vector<CSpell*> copies;
    for (QVCreature* c : own->Walk()) {
        CSpell* copy = c->FindSpell(890);
        // 4095 has the twelve low bits set and so leaves the house open. The class 0x2000 alone
        // decides who should hold a copy.
        EXPECT_EQ(copy != nullptr, IsOfHouseAndClass(c, 4095, 0x2000));
        if (copy) copies.push_back(copy);
    }
    ASSERT_EQ(copies.size(), 2u);
    int before = 0;
    for (QVCreature* c : enemy->Walk()) {
        // Armour of 5 would absorb a hit of 2 if it counted, so any loss of hit points shows that
        // it is skipped.
        c->SetCurrentArmor(5);
        before += c->GetHitPoints();
    }
    Fight(own, enemy);
    const unsigned draws = game.context.SharedRandomizer()->GetDrawCount();
    const int zooms = game.ui.Count("ShowSpellZoom");
    // Two archers strike for 2 each, so the group loses 4 in total. Hit points are summed over the
    // group because the victims are drawn, and both strikes may fall on the same one.
    for (CSpell* copy : copies) copy->OnBeginCombat();
    int after = 0;
    for (QVCreature* c : enemy->Walk()) after += c->GetHitPoints();
    EXPECT_EQ(before - after, 4) << "2 each, armour skipped";
    EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount(), draws + 2) << "one draw a victim";
    // The zoom count is compared with its value before the strikes. Two copies acted, yet only one
    // effect may be shown.
    EXPECT_EQ(game.ui.Count("ShowSpellZoom") - zooms, 1) << "one effect per group";
    own->SetOpponent(nullptr);
    enemy->SetOpponent(nullptr);
}

TEST_F(FrostvaleMindTest, NarhuhaIsANeutralWardedVeteranArcherOnceInPlay) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    ASSERT_TRUE(game.CastOn(891, game.Red(), World()));
    CGroup* group = nullptr;
    // The square is picked by the card, so the board is scanned. Both loops stop at the first
    // group, which must be his, as nothing else has been placed yet.
    for (int y = 0; y < 12 && !group; ++y)
        for (int x = 0; x < 12 && !group; ++x)
            if (CSquare* s = game.At(x, y); s && s->GetGroup()) group = s->GetGroup();
    ASSERT_TRUE(group);
    QVCreature* archer = group->GetFirstCreature();
    EXPECT_EQ(group->GetController(), game.Neutral());
    EXPECT_EQ(group->CountLiving(), 1);
    EXPECT_TRUE(IsOfHouseAndClass(archer, 2, 0x2000)) << "a Mind archer";
    // A plain archer to compare levels with. He is made after the scan, which could otherwise have
    // found his group instead.
    QVCreature* fresh = game.Group(game.Blue(), 0, 0, 0, 1, 2)->GetFirstCreature();
    EXPECT_GT(archer->GetLevel(), fresh->GetLevel()) << "a veteran";
    for (int n : {4325, 4130, 135, 123}) EXPECT_TRUE(archer->FindSpell(n)) << n;
    // The helper 4130 has to present itself as card 134, and the next line checks that it also
    // carries the catalogue cost of 134.
    EXPECT_EQ(archer->FindSpell(4130)->GetIdentityNumber(), 134);
    EXPECT_EQ(archer->FindSpell(4130)->GetOwnCost().Total(), SpellCatalogue::Cost(134).Total());
    EXPECT_TRUE(group->IsBot()) << "computer-driven";
    EXPECT_FALSE(GroupAllowsJoin(group));

    // A second one, of either player, is refused with 3.
    CSpell* record = game.world.FindSpell(4265);
    ASSERT_TRUE(record);
    for (CPlayer* player : {game.Red(), game.Blue()}) {
        SpellRef second(CreateSpell(891, player));
        second->SetTarget(World());
        EXPECT_EQ(record->OnAllowEnchant(second.get(), nullptr), 3);
    }
    EXPECT_FALSE(game.CastOn(891, game.Blue(), World()));

    // A spell cast on him is refused; its caster gets a card of its total.
    SpellRef carapace(CreateSpell(293, game.Red()));
    // The refused spell's total decides which card its caster gets. The pool's Carapace has total
    // cost 3, so the deck must hold exactly one 293.
    CSpellCost cost;
    cost.Set(10, 2, 1);
    carapace->SetCost(cost);
    static_cast<QVCreatureSpell*>(carapace.get())->SetCreature(archer);
    EXPECT_FALSE(game.Cast(carapace.get()));
    EXPECT_FALSE(archer->FindSpell(293));
    EXPECT_EQ(DeckCards(), std::vector<int>{293});
    // An order-entry query refuses nothing and gives nothing.
    SpellRef asked(CreateSpell(293, game.Red()));
    static_cast<QVCreatureSpell*>(asked.get())->SetCreature(archer);
    // Asking whether the spell would be allowed is not a cast, so the answer is 5 and the deck
    // stays at one card.
    EXPECT_EQ(archer->FindSpell(4325)->OnAllowEnchant(asked.get(), nullptr), 5);
    EXPECT_EQ(DeckCards().size(), 1u);
}

TEST_F(FrostvaleMindTest, NarhuhaMakesNothingWithoutAFreeSquare) {
    // Fills the squares that are still empty, so the card has nowhere to place its group.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y); s && !s->GetGroup()) game.Group(game.Blue(), x, y, 1);
    const int groups = static_cast<int>(game.Blue()->GetGroups().size());
    // The result of the cast is left unchecked. What matters is that no group appears, neither
    // with blue nor with the neutral player.
    game.CastOn(891, game.Red(), World());
    EXPECT_EQ(static_cast<int>(game.Blue()->GetGroups().size()), groups);
    EXPECT_TRUE(game.Neutral()->GetGroups().empty());
}

TEST_F(FrostvaleMindTest, TeleportationBringsTraineesOfOtherTownsToItsStructure) {
    CRecruitFactory* keep = Town(2, 2, game.Red());
    CRecruitFactory* other = Town(8, 8, game.Red());
    CRecruitFactory* blues = Town(6, 2, game.Blue());
    for (CRecruitFactory* f : {keep, other}) f->AddNovices(8, 1, false);
    EXPECT_FALSE(game.CastOn(893, game.Red(), Square(6, 2))) << "not on an enemy structure";
    ASSERT_TRUE(blues);
    CSpell* teleport = game.CastOn(893, game.Red(), Square(2, 2));
    ASSERT_TRUE(teleport);
    SpellRef held(teleport);
    ASSERT_TRUE(game.world.FindSpell(4327));
    // The child on the world shows the art of the card that made it.
    EXPECT_EQ(game.world.FindSpell(4327)->GetArtNumber(), 893);

    // Two trained at the other town arrive; a group stands at the target.
    CGroup* waiting = game.Group(game.Red(), 2, 2, 1);
    ASSERT_TRUE(Train(other));
    ASSERT_TRUE(Train(other, 0x2000));
    game.RunTurn();
    EXPECT_FALSE(game.At(8, 8)->GetGroup());
    ASSERT_EQ(game.At(2, 2)->GetGroup(), waiting) << "merged into the group there";
    // One was waiting and two arrived, which makes three in the same group; the square where they
    // trained is empty.
    EXPECT_EQ(waiting->CountLiving(), 3);
    EXPECT_FALSE(teleport->HasEnded());

    // Training at its own structure ends it and its child.
    ASSERT_TRUE(Train(keep));
    game.RunTurn();
    EXPECT_TRUE(teleport->HasEnded());
    EXPECT_FALSE(game.world.FindSpell(4327));
}

// The world child refuses its owner's next Teleportation with its name:
// square events reach the world's spells. The other player's passes.
TEST_F(FrostvaleMindTest, ASecondTeleportationOfOneOwnerIsRefusedByTheFirstsChild) {
    Town(2, 2, game.Red());
    Town(4, 2, game.Red());
    Town(6, 2, game.Blue());
    ASSERT_TRUE(game.CastOn(893, game.Red(), Square(2, 2)));
    CSpell* child = game.world.FindSpell(4327);
    ASSERT_TRUE(child);
    // Built by hand and not cast, so that the child's answer and its reason can be read directly.
    // The refused cast below checks the same rule through the whole cast path.
    SpellRef second(CreateSpell(893, game.Red()));
    second->SetTarget(Square(4, 2));
    ReasonList reasons;
    EXPECT_EQ(child->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Teleportation"});
    EXPECT_FALSE(game.CastOn(893, game.Red(), Square(4, 2)));
    ASSERT_TRUE(game.CastOn(893, game.Blue(), Square(6, 2)));
    // Blue's cast passed red's child and added one of its own, so the world now carries one for
    // each owner.
    int children = 0;
    for (const SpellRef& s : AttachedSpells(&game.world)) children += s->GetNumber() == 4327;
    EXPECT_EQ(children, 2);
}

TEST_F(FrostvaleMindTest, TeleportationEndsWhenItsStructureChangesOwner) {
    CRecruitFactory* town = Town(2, 2, game.Red());
    CSpell* teleport = game.CastOn(893, game.Red(), Square(2, 2));
    ASSERT_TRUE(teleport);
    SpellRef held(teleport);
    // No turn runs between this and the checks, so the change of owner itself must end the spell
    // and remove its child from the world.
    town->ChangeOwner(game.Blue(), false);
    EXPECT_TRUE(teleport->HasEnded());
    EXPECT_FALSE(game.world.FindSpell(4327));
}

TEST_F(FrostvaleMindTest, UsamUniversityTurnsWaitingNovicesIntoItsSpheresIncome) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 8);
    town->AddNovices(3, 1, false);
    // Asked of the factory and not assumed to be 3. It must be above zero, or the income would not
    // change and the test would show nothing.
    const int novices = town->NoviceCount();
    ASSERT_GT(novices, 0);
    auto* red = static_cast<CGamePlayer*>(game.Red());
    auto* blue = static_cast<CGamePlayer*>(game.Blue());
    int before[2][6];
    for (int i = 0; i < 6; ++i) {
        // Income is recorded for the six spheres as bits 1 to 32, for both players, so that a gain
        // in the wrong sphere or for blue is caught as well.
        before[0][i] = red->ManaIncome(1 << i);
        before[1][i] = blue->ManaIncome(1 << i);
    }
    CSpell* university = game.CastOn(895, game.Red(), Square(5, 5));
    ASSERT_TRUE(university);
    SpellRef held(university);
    for (int i = 0; i < 6; ++i) {
        // Only i = 3 gives 8, the town's sphere. There the income rises by the number of waiting
        // novices; the other five stay as they were.
        EXPECT_EQ(red->ManaIncome(1 << i), before[0][i] + ((1 << i) == 8 ? novices : 0)) << i;
        EXPECT_EQ(blue->ManaIncome(1 << i), before[1][i]) << i;
    }
    // Training there ends it.
    ASSERT_TRUE(Train(town));
    game.RunTurn();
    EXPECT_TRUE(university->HasEnded());
    // A change of owner ends another.
    CSpell* again = game.CastOn(895, game.Red(), Square(5, 5));
    ASSERT_TRUE(again);
    SpellRef kept(again);
    town->ChangeOwner(game.Blue(), false);
    EXPECT_TRUE(again->HasEnded());
}

TEST_F(FrostvaleMindTest, UsamUniversityIsRefusedOnAColonyAndOffAStructure) {
    Town(5, 5, game.Red());
    // One uncast spell serves for the three questions, so the answers differ only by the square: 5
    // allows it and 4 refuses it.
    SpellRef probe(CreateSpell(895, game.Red()));
    EXPECT_EQ(probe->CheckRequirementsOn(Square(5, 5)), 5) << "a plain town";
    EXPECT_EQ(probe->CheckRequirementsOn(Square(6, 6)), 4) << "no structure";
    // Turns the town that was just accepted into a colony, so the refusal that follows is due to
    // that change alone.
    ApplyColonyChange(game.At(5, 5), nullptr, 12, 5, -1);
    EXPECT_EQ(probe->CheckRequirementsOn(Square(5, 5)), 4) << "a colony";
}

TEST_F(FrostvaleMindTest, SealOfDjaiStripsTheEnchantmentsOfGroupsThereForThreeTurns) {
    CSpell* seal = game.CastOn(892, game.Red(), Square(5, 5));
    ASSERT_TRUE(seal);
    SpellRef held(seal);
    EXPECT_EQ(seal->GetRemainingTurns(), 3);
    // A group entering loses its enchantments.
    CGroup* comer = game.Group(game.Blue(), 5, 6, 2);
    QVCreature* first = comer->GetFirstCreature();
    // The enchantment is cast while the group still stands outside, so its loss comes from
    // entering the sealed square.
    ASSERT_TRUE(game.CastOn(889, game.Blue(), first));
    CompleteGroupMoveTo(comer, game.At(5, 5));
    game.RunTurn();
    ASSERT_EQ(game.At(5, 5)->GetGroup(), comer);
    EXPECT_FALSE(first->FindSpell(889));
    // Standing there, it loses a new one at the next commence phase.
    ASSERT_TRUE(game.CastOn(889, game.Blue(), first));
    game.RunTurn();
    EXPECT_FALSE(first->FindSpell(889));
    EXPECT_FALSE(seal->HasEnded());
    // The third turn since the cast, which uses up the Seal's three; after the second it was still
    // in play.
    game.RunTurn();
    EXPECT_TRUE(seal->HasEnded()) << "after three turns";
}

} // namespace
