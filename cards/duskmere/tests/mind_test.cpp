// The Duskmere Mind cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/duskmere/tests/house_support.h"
#include "kernel/game/game_player.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "spells/cancel_attacks.h"
#include "spells/card_pool.h"
#include "spells/event_codes.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// Casts Duskmere Mind cards and checks what they leave on the board, in decks, in the hand and in
// the chat. Outcomes come about in two ways: CastOn and Cast go through the kernel, while other
// checks call a spell's hooks directly with made-up input. Random picks are pinned with NextDrawIs
// before the cast that consumes them. Where a spell must be questioned after it may have ended, a
// SpellRef usually holds it. The game reference points into house, so house has to stay declared
// first.
struct MindTest : ::testing::Test {
    HouseGame house;
    qvtest::CardGame& game = house.game;

    // The square takes ownership of the town, so the returned factory is a borrowed pointer, good
    // while the structure stands. The sphere is set after placing because the factory is reached
    // through the square.
    CRecruitFactory* Town(int x, int y, CPlayer* owner, int sphere = 4) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(sphere);
        return square->GetFactory();
    }
    // Calls the training hook on a recruit that already exists, with a trainee scope alive just
    // for that call. The spell is told of a training without a factory having to produce one.
    static void Train(CSpell* spell, QVCreature* recruit) {
        STraineeScope scope;
        spell->OnCreateRecruit(recruit);
    }
    // Counts squares that hold a group, not creatures, so a card that adds to an existing group
    // leaves the number unchanged. At can give null inside the 12 by 12 range, hence the check.
    int CountGroups() {
        int n = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = game.At(x, y); s && s->GetGroup()) ++n;
        return n;
    }
};

TEST_F(MindTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{557, "Itrokos Gate"},      {558, "Rakshasa"},          {559, "Djinni Debate"},
                 {560, "Xin Shian Alcoves"}, {561, "Tan'u'zhadhi Ploy"}, {563, "Memorize"},
                 {564, "Sar'uli Overseer"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // Number 562 has no card. Helper 4215 is likewise absent from the helper registry, yet
    // MakeRestoreOnlySpell can still build it with its own number.
    EXPECT_FALSE(IsCardRegistered(562));
    SpellRef form(CreateSpell(4225, game.Red()));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetName(), "Rakshasa");
    EXPECT_FALSE(IsHelperRegistered(4215));
    SpellRef shield(MakeRestoreOnlySpell(4215, game.Red()));
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->GetNumber(), 4215);
}

TEST_F(MindTest, ItrokosGateCastsTheFirstCastableCardFromTheDrawnStart) {
    // The second argument is a terrain kind, as in Pave in the Nature tests. With kind 1 on the
    // square the Gate is refused.
    AddHelperToTarget(game.At(3, 3), 1, game.Red(), true, false);
    EXPECT_FALSE(game.CastOn(557, game.Red(), game.At(3, 3)));

    const CardPool& pool = GetCardPool(4, 0);
    // Gildmoor is off by default: its cards are not in the pool.
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 1008), 0);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 1026), 0);
    auto at = std::find(pool.begin(), pool.end(), 551);
    // Needed before the subtraction below: a missing 551 would give an offset equal to the pool
    // size, which is outside the range of the draw.
    ASSERT_NE(at, pool.end());
    // Pins the Gate's starting place. If 551 stood at index 7 of a pool of 20, the next draw out
    // of 20 would be 7 and the search would begin at that card.
    qvtest::NextDrawIs(static_cast<unsigned>(pool.size()),
                       static_cast<unsigned>(at - pool.begin()));
    const int before = CountGroups();
    ASSERT_TRUE(game.CastOn(557, game.Red(), game.At(5, 5)));
    // Combustioneers came, and nothing after them.
    std::vector<CGroup*> made = GroupsWith(game, 4196);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetSquare(), game.At(5, 5));
    EXPECT_EQ(made[0]->GetController(), game.Red());
    // One new group in total shows that the search stopped at the first card it could cast.
    EXPECT_EQ(CountGroups(), before + 1);
}

TEST_F(MindTest, ItrokosGateWithNoCastableCardDoesNothing) {
    // Only Gildmoor in play, its cards taken out of the registry for the
    // test: every start finds nothing to cast.
    SetGameCardSets(1 << 5);
    const CardPool& pool = GetCardPool(4, 0);
    // An empty pool would make the loops below pass without checking anything.
    ASSERT_FALSE(pool.empty());
    // Puts the factories back from its destructor, so they return even when a failed ASSERT leaves
    // the test early. Later tests in the same process rely on the registry being whole again.
    struct Unregistered {
        std::vector<std::pair<int, SpellFactory>> swapped;
        ~Unregistered() {
            for (auto& [card, factory] : swapped) SwapCardFactory(card, factory);
        }
    } unregistered;
    // The swap hands back the factory it replaced, and null results are not stored. A card listed
    // twice therefore keeps its real factory in the list, because its second swap returns null.
    for (int card : pool)
        if (SpellFactory factory = SwapCardFactory(card, nullptr))
            unregistered.swapped.emplace_back(card, factory);
    for (int card : pool) {
        SpellRef spell(CreateSpell(card, game.Red()));
        ASSERT_FALSE(spell) << card;
    }
    qvtest::NextDrawIs(static_cast<unsigned>(pool.size()), 0);
    const int before = CountGroups();
    // The cast itself still succeeds; finding nothing to cast is not a refusal.
    ASSERT_TRUE(game.CastOn(557, game.Red(), game.At(5, 5)));
    EXPECT_EQ(CountGroups(), before);
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
}

TEST_F(MindTest, RakshasaIsAMonstrousVeteranThatKeepsToItself) {
    // Onto a group's square (cast mode 4 lets a square spell reach one).
    auto onGroup = [&](int x, int y) {
        CSpell* spell = CreateSpell(558, game.Red());
        spell->SetTarget(game.At(x, y));
        return game.Cast(spell, 4);
    };
    // Eight is the limit: a group of 8 refuses the Rakshasa and stays at 8, while a group of 7
    // accepts it and becomes 8.
    CGroup* full = game.Group(game.Red(), 3, 3, 8);
    EXPECT_FALSE(onGroup(3, 3));
    EXPECT_EQ(full->CountLiving(), 8);
    CGroup* seven = game.Group(game.Red(), 7, 3, 7);
    ASSERT_TRUE(onGroup(7, 3));
    EXPECT_EQ(seven->CountLiving(), 8);

    ASSERT_TRUE(game.CastOn(558, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountLiving(), 1);
    QVCreature* rakshasa = group->GetFirstCreature();
    EXPECT_EQ(rakshasa->GetController(), game.Red());
    EXPECT_EQ(rakshasa->FindSpell(4135), nullptr);
    EXPECT_EQ(rakshasa->GetHitPoints(), rakshasa->GetMaxHitPoints());
    EXPECT_GE(rakshasa->GetMaxHitPoints(), 12);
    CSpell* form = rakshasa->FindSpell(4225);
    ASSERT_TRUE(form);
    // The form stands on its own, with no mother spell whose end could take it away.
    EXPECT_EQ(form->GetMother(), nullptr);

    // Starts from another folder to show that the hook replaces the path instead of adding to it.
    std::string tile = "nations\\mind\\";
    form->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\rakshasa\\");
    std::string picture;
    form->AlterGroupBmpString(&picture);
    EXPECT_EQ(picture, "monsters\\4225\\4225");
    int card = 0;
    form->AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, 4225);
    // The planning hooks answer 4 to forbid and 5 to allow. The Rakshasa may not join a group, nor
    // be joined by a recruit of the full group.
    EXPECT_EQ(form->OnPlanRecruitJoinGroup(), 4);
    EXPECT_EQ(form->OnPlanRecruitJoinGroupOf(full->GetFirstCreature()), 4);
    // The town is what makes the difference: the move to (5, 6) is forbidden once it stands there,
    // while the open square (6, 5) is allowed.
    Town(5, 6, game.Red());
    EXPECT_EQ(form->OnPlanMove(group, game.At(5, 6)), 4);
    EXPECT_EQ(form->OnPlanMove(group, game.At(6, 5)), 5);
    SpellRef groupSpell(CreateSpell(538, game.Red()));
    ReasonList reasons;
    // The same 4 refuses a group enchantment and names the Rakshasa as the reason. The cast two
    // lines down shows the kernel honouring that answer.
    EXPECT_EQ(form->OnAllowEnchant(groupSpell.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"Rakshasa"});
    EXPECT_FALSE(game.CastOn(538, game.Red(), group));

    // Computer-driven, by card 558's descriptor.
    EXPECT_TRUE(group->IsBot());
    MoveDescriptor hunt = group->GetEffectiveDescriptor();
    EXPECT_EQ(hunt.priority, 3);
    EXPECT_EQ(hunt.reachLimit, 8);
    EXPECT_EQ(hunt.targetMask, 3);
    // A Weapon Master, not shown as an enchantment: the veteran swordsman
    // fights as swordsman and archer, with a bow and one more attack.
    CSpell* master = rakshasa->FindSpell(581);
    ASSERT_TRUE(master);
    EXPECT_FALSE(master->GetEnchantFlag());
    EXPECT_EQ(rakshasa->GetKindWord(), 3);
    EXPECT_TRUE(rakshasa->FindSpell(4097));
    // The stat block gives the values before spells, so the gain is measured against this
    // creature's own numbers: 1 natural attack must read as 2.
    StatBlock natural = rakshasa->CopyStatBlock();
    EXPECT_EQ(rakshasa->GetAttacksPerTurn(), natural.attacks + 1);
    EXPECT_GE(rakshasa->GetMissile(), natural.missile + 2);
}

TEST_F(MindTest, RakshasaKeepsTheWoundsOfARecruitWhoseMaximumIsSet) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* recruit = group->GetFirstCreature();
    const int max = recruit->GetMaxHitPoints();
    // Three wounds to carry over. With a maximum of 10 the recruit stands at 7, and after the
    // maximum becomes 12 it should stand at 9, still three short.
    recruit->SetHitPoints(max - 3);
    SetMaxHitPointsKeepWounds(recruit, 12);
    EXPECT_EQ(recruit->GetHitPoints(), recruit->GetMaxHitPoints() - 3);
}

TEST_F(MindTest, DjinniDebateRechoosesTheTownManaUntilTwoAreTrainedThere) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    // The sphere the player will pick when the card asks, so it must be set before the cast.
    game.ui.chosenSphere = 8;
    CSpell* debate = game.CastOn(559, game.Red(), game.At(5, 5));
    ASSERT_TRUE(debate);
    EXPECT_EQ(town->GetManaSphere(), 8);

    // The recruits stand on the town's own square, and the training calls below are made for them
    // by hand.
    CGroup* trainees = game.Group(game.Red(), 5, 5, 2);
    std::vector<QVCreature*> two = trainees->Walk();
    Train(debate, two[0]);
    debate->OnPreMovePhase();
    EXPECT_FALSE(debate->HasEnded());
    // Trained and untrained: no count.
    Train(debate, two[0]);
    debate->OnUncreateRecruit(two[0]);
    Train(debate, two[1]);
    debate->OnPreMovePhase();
    EXPECT_FALSE(debate->HasEnded());
    Train(debate, two[0]);
    Train(debate, two[1]);
    // Reaching two does not end the spell at once; the count is judged in the pre-move phase. That
    // call then ends it and gives the town back sphere 4, which it had before the cast.
    EXPECT_FALSE(debate->HasEnded());
    debate->OnPreMovePhase();
    EXPECT_TRUE(debate->HasEnded());
    EXPECT_EQ(town->GetManaSphere(), 4);

    // A change of owner ends it too, and the sphere comes back.
    game.ui.chosenSphere = 16;
    CSpell* again = game.CastOn(559, game.Red(), game.At(5, 5));
    ASSERT_TRUE(again);
    EXPECT_EQ(town->GetManaSphere(), 16);
    SpellRef held(again);
    town->ChangeOwner(game.Blue(), false);
    EXPECT_TRUE(again->HasEnded());
}

TEST_F(MindTest, XinShianAlcovesRaisesEveryManaCountOfBothPlayers) {
    // Blue casts it, yet the loop expects red's counts to rise as well. Each of the six sphere
    // bits is asked separately, and 2 must become 3.
    CSpell* alcoves = game.CastOn(560, game.Blue(), &game.world);
    ASSERT_TRUE(alcoves);
    for (CPlayer* player : {game.Red(), game.Blue()})
        for (int sphere : {1, 2, 4, 8, 16, 32}) {
            int count = 2;
            alcoves->AlterMana(player, &count, sphere);
            EXPECT_EQ(count, 3) << sphere;
        }
    EXPECT_EQ(alcoves->GetRemainingTurns(), -1);
}

TEST_F(MindTest, TanuzhadhiPloyEmptiesTheLocalOpponentsHandOnly) {
    // An empty hand: nothing to discard.
    EXPECT_TRUE(game.kernel.IsHandEmpty());
    EXPECT_TRUE(game.CastOn(561, game.Blue(), &game.world));
    // Two cards, so that an empty hand afterwards means the whole hand went and not just one card.
    ASSERT_TRUE(game.kernel.DrawIntoHand(game.Red(), 538, 5));
    ASSERT_TRUE(game.kernel.DrawIntoHand(game.Red(), 539, 5));
    // Red's own Ploy empties blue's hand, which this client does not hold.
    EXPECT_TRUE(game.CastOn(561, game.Red(), &game.world));
    EXPECT_FALSE(game.kernel.IsHandEmpty());
    EXPECT_TRUE(game.CastOn(561, game.Blue(), &game.world));
    EXPECT_TRUE(game.kernel.IsHandEmpty());
}

TEST_F(MindTest, MemorizeIgnoresOwnHelperAndRevealedSpellsAndReportsOneOnce) {
    CDeck deck;
    game.kernel.SetDeck(&deck);
    CSpell* memorize = game.CastOn(563, game.Red(), &game.world);
    ASSERT_TRUE(memorize);
    // Keeps the spell readable after it ends, since HasEnded is asked of it further down.
    SpellRef held(memorize);
    // A player cannot have a second Memorize while the first is in play.
    EXPECT_FALSE(game.CastOn(563, game.Red(), &game.world));

    CGroup* own = game.Group(game.Red(), 3, 3, 1);
    CGroup* theirs = game.Group(game.Blue(), 8, 8, 1);
    // Three casts that must not trigger it: red's own spell, a helper of blue's, and a card of
    // blue's cast in mode 1.
    ASSERT_TRUE(game.CastOn(538, game.Red(), own));
    ASSERT_TRUE(CastAsHelper(MakeHelperSpell(4259, game.Blue()), theirs, nullptr));
    SpellRef revealed(CreateSpell(539, game.Blue()));
    static_cast<QVCreatureSpell*>(revealed.get())->SetCreature(theirs->GetFirstCreature());
    ASSERT_TRUE(game.Cast(revealed.get(), 1));
    EXPECT_FALSE(memorize->HasEnded());
    EXPECT_EQ(deck.Count(), 0);

    // Remembered so that the check counts new lines only; the earlier casts may have written to
    // the chat.
    const std::size_t lines = game.ui.chat.size();
    ASSERT_TRUE(game.CastOn(538, game.Blue(), theirs));
    EXPECT_TRUE(memorize->HasEnded());
    ASSERT_EQ(deck.Count(), 1);
    // House 14 is the deck's own house index.
    EXPECT_EQ(deck.Draw().card, 538);
    ASSERT_EQ(game.ui.chat.size(), lines + 1);
    EXPECT_EQ(game.ui.chat.back().text, "Justicars has been added to the top of Red's deck.");
    // Nothing more once it has ended.
    ASSERT_TRUE(game.CastOn(540, game.Blue(), theirs->GetFirstCreature()));
    EXPECT_EQ(deck.Count(), 0);
    // The deck is a local and goes away at the end of this test, before the fixture's game does,
    // so the kernel must let go of it first.
    game.kernel.SetDeck(nullptr);
}

TEST_F(MindTest, ABluesMemorizePassesARedOneAndEachFillsItsOwnersDeck) {
    CDeck deck;
    game.kernel.SetDeck(&deck);
    CSpell* red = game.CastOn(563, game.Red(), &game.world);
    ASSERT_TRUE(red);
    SpellRef heldRed(red);
    // Blue's is let through; red's notes it, as any spell of blue's.
    CSpell* blue = game.CastOn(563, game.Blue(), &game.world);
    ASSERT_TRUE(blue);
    SpellRef heldBlue(blue);
    EXPECT_TRUE(red->HasEnded());
    ASSERT_EQ(deck.Count(), 1);
    // CardAt looks without removing, so the count stays at 1 and the final check can tell that
    // blue's Memorize added nothing here.
    EXPECT_EQ(deck.CardAt(0).card, 563);
    EXPECT_FALSE(blue->HasEnded());
    // Red's spell goes to blue's deck, which this client does not hold.
    ASSERT_TRUE(game.CastOn(538, game.Red(), game.Group(game.Red(), 3, 3, 1)));
    EXPECT_TRUE(blue->HasEnded());
    EXPECT_EQ(deck.Count(), 1);
    game.kernel.SetDeck(nullptr);
}

TEST_F(MindTest, SaruliOverseerShieldsItsRecruitAndItsGroupUntilTheBattleEnds) {
    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    std::vector<QVCreature*> pair = own->Walk();
    CSpell* overseer = game.CastOn(564, game.Red(), pair[0]);
    ASSERT_TRUE(overseer);
    // The groupmate gets helper 4215 as its shield, and the target itself carries one besides the
    // Overseer.
    CSpell* mate = pair[1]->FindSpell(4215);
    ASSERT_TRUE(mate);
    ASSERT_TRUE(pair[0]->FindSpell(4215));

    CGroup* enemies = game.Group(game.Blue(), 5, 6, 1, 0, 32);
    QVCreature* war = enemies->GetFirstCreature();
    QVCreature* body = house.AddRecruit(enemies, 0x2000, 1);
    // Card 550 is refused until the square has terrain kind 3. The next two lines lay that terrain
    // and cast again, which brings the monster used as an attacker below.
    ASSERT_TRUE(game.CastOn(550, game.Blue(), game.At(9, 9)) == nullptr);
    AddHelperToTarget(game.At(9, 9), 3, game.Blue(), true, false);
    ASSERT_TRUE(game.CastOn(550, game.Blue(), game.At(9, 9)));
    QVCreature* monster = GroupsWith(game, 4224)[0]->GetFirstCreature();

    // Five points of damage go into the hook, and 0 comes out when the blow is stopped. The
    // Overseer stops the house 32 recruit's flag 1 blow but not its flag 2 one; the mate's shield
    // stops both from the house 1 recruit. Adding flag 4, or using the monster, leaves all 5.
    struct Case {
        CSpell* spell;
        QVCreature* attacker;
        int flags;
        int left;
    } cases[] = {
        {overseer, war, 1, 0},     {overseer, war, 2, 5}, {overseer, war, 1 | 4, 5},
        {overseer, monster, 1, 5}, {mate, body, 2, 0},    {mate, body, 1, 0},
        {mate, war, 1, 5},         {mate, body, 4, 5},
    };
    for (const Case& c : cases) {
        int damage = 5;
        c.spell->AlterDamageTaken(c.attacker, &damage, c.flags);
        EXPECT_EQ(damage, c.left) << c.flags;
    }

    SpellRef held(mate);
    HouseGame::Fight(own, enemies);
    // Ending the Overseer must also end the shields it gave, on the mate and on its own recruit.
    overseer->OnEndCombat();
    EXPECT_TRUE(overseer->HasEnded());
    EXPECT_TRUE(mate->HasEnded());
    EXPECT_EQ(pair[0]->FindSpell(4215), nullptr);
}

} // namespace
