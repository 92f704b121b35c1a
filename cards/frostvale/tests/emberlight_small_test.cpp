// The Emberlight revision, sound and mirage cards in a real game: cast
// through the kernel's cast path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "kernel/game/game_player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/card_pool.h"
#include "spells/event_codes.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;

// Each test casts cards by number into a real game, then either runs a whole turn or sends one
// event, and checks the groups, terrain, mana, sounds or chat that result. The fixture lends the
// game a sound-recording screen and an empty deck, both held by pointer and withdrawn at teardown.
// Red is the local player, which decides whose mana is queried, whose music loops and whose Jester
// reports. The Jester test also swaps in a small card pool and a name provider for its own scope.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    // A null group gives an empty list. The result is a snapshot, so a test can kick one member
    // and still reach the next without following links that have changed.
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

// Reads the stored pool alone; the kernel's OwnManaOf also counts bonuses such as Beta Mana. The
// cast is unchecked, so player must really be a CGamePlayer.
int ManaCount(CPlayer* player, int sphere) {
    return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
}

// Records the sounds played and stopped, with their loop flags.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { played.push_back(id); }
    // Adds just the loop flag to the log; played is filled by the one-argument overload, so the
    // two lists need not have the same length.
    int PlaySoundById(int id, bool loop, int pan) override {
        loops.push_back(loop);
        IBoardScreen::PlaySoundById(id, loop, pan);
        return id;
    }
    void StopSoundById(int id) override { stopped.push_back(id); }
    std::vector<int> played, stopped;
    std::vector<bool> loops;
};

// The provider hands out a reference, so the empty cost is a static that outlives the call.
const CSpellCost& NoCost(int) {
    static const CSpellCost none;
    return none;
}
std::string PoolName(int number) {
    return number == 15     ? "Legion of the Dead"
           : number == 60   ? "Trolls"
           : number == 1083 ? "Jester at Court"
                            : "";
}
std::string NoText(int, int) {
    return {};
}
void NoteNothing(int) {}
int NoEquivalent(int) {
    return 0;
}
// The initialisers are positional and must keep the order of SProvider's members. The object has
// static storage because the catalogue is given its address.
const SpellCatalogue::SProvider kPoolNames{NoCost, PoolName, NoText, NoteNothing, NoEquivalent};

// The pool's card names for a test's scope.
class PoolNamesScope {
public:
    // Remembers the provider in force and puts it back on destruction, so later tests see the
    // names they had before.
    PoolNamesScope() : m_before(SpellCatalogue::GetProvider()) {
        SpellCatalogue::SetProvider(&kPoolNames);
    }
    ~PoolNamesScope() { SpellCatalogue::SetProvider(m_before); }

private:
    const SpellCatalogue::SProvider* m_before;
};

// Order matters: the Jester names the first entry that is not the top card, so with 60 on top it
// names 15. Both numbers need a name in PoolName.
std::vector<CardPoolEntry> PoolCards() {
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}};
}

struct EmberlightSmallTest : ::testing::Test {
    EmberlightSmallTest() {
        SetBoardScreen(&screen);
        game.kernel.SetDeck(&deck);
    }
    // Members are destroyed in reverse order, the deck before the game, so the kernel must let go
    // of the deck here first. The global screen pointer is cleared for the same reason.
    ~EmberlightSmallTest() override {
        game.kernel.SetDeck(nullptr);
        SetBoardScreen(nullptr);
    }
    // The town makes mana of sphere 4, the sphere the mana test queries. The square is returned so
    // that it can serve as a cast target.
    CSquare* Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(4);
        return square;
    }
    // Links the groups as opponents in both directions without running a battle; the tests then
    // send the combat events themselves.
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    SoundScreen screen;
    CardGame game;
    CDeck deck;
};

TEST_F(EmberlightSmallTest, EveryCardAnswersItsNumberNameTypeTargetAndEquivalent) {
    // An equiv of 0 marks a card with no base card, and the comparison with a base is skipped for
    // it.
    struct Case {
        int number;
        const char* name;
        int type, target, equiv;
    } cases[] = {{615, "Sword of Zana II", 4, 4, 22}, {616, "Apocalypse II", 3, 128, 333},
                 {617, "Bleak Isle II", 3, 64, 210},  {666, "Beta Mana", 3, 128, 0},
                 {672, "Elven Piper", 3, 4, 0},       {600, "Organ Grinder", 3, 1, 0},
                 {928, "War Drums", 3, 4, 0},         {1083, "Jester at Court", 3, 64, 0},
                 {43, "Water Walking", 3, 12, 83},    {618, "Neb's Mirage", 4, 16, 170}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.number;
        EXPECT_EQ(spell->GetTargetType(), c.target) << c.number;
        EXPECT_EQ(spell->GetEquivalentNumber(), c.equiv) << c.number;
        // A revision behaves as its base card: same kind and target.
        if (c.equiv != 0) {
            SpellRef base(CreateSpell(c.equiv, game.Red()));
            ASSERT_TRUE(base) << c.equiv;
            EXPECT_EQ(base->GetSpellType(), c.type) << c.number;
            EXPECT_EQ(base->GetTargetType(), c.target) << c.number;
            EXPECT_EQ(base->GetHelperId(), spell->GetHelperId()) << c.number;
        }
    }
    EXPECT_TRUE(SpellRef(CreateSpell(666, game.Red()))->IsStackable());
    EXPECT_TRUE(SpellRef(CreateSpell(1083, game.Red()))->IsStackable());
}

TEST_F(EmberlightSmallTest, RevisionsActAsTheirBaseCards) {
    // Apocalypse II kills the recruits of a group not led by a monster.
    CGroup* red = game.Group(game.Red(), 2, 2, 2, 1);
    ASSERT_TRUE(game.CastOn(616, game.Blue(), &game.world));
    for (QVCreature* m : Creatures(red)) EXPECT_FALSE(m->IsAlive());

    // Bleak Isle II paves Water around the town and its group swims.
    CSquare* isle = Town(8, 5, game.Blue());
    CGroup* group = game.Group(game.Blue(), 8, 5, 2);
    ASSERT_TRUE(game.CastOn(617, game.Red(), isle));
    EXPECT_TRUE(Layers::HasWalkAbility(group->GetFirstCreature(), 2));
    EXPECT_EQ(game.At(8, 6)->GetTerrainKind(), 2);
    EXPECT_EQ(game.At(7, 5)->GetTerrainKind(), 2);
    // The test has put no town on this square, so the cast is refused and returns null.
    EXPECT_EQ(game.CastOn(617, game.Red(), game.At(3, 8)), nullptr);

    // Water Walking lets its group swim.
    CGroup* walkers = game.Group(game.Red(), 4, 8, 2);
    // Checked before the cast, so that the ability found afterwards must come from Water Walking.
    EXPECT_FALSE(Layers::HasWalkAbility(walkers->GetFirstCreature(), 2));
    ASSERT_TRUE(game.CastOn(43, game.Red(), walkers));
    for (QVCreature* m : Creatures(walkers)) EXPECT_TRUE(Layers::HasWalkAbility(m, 2));

    // Sword of Zana II is refused on a group inside a structure, as the
    // base card is.
    EXPECT_EQ(game.CastOn(615, game.Blue(), group), nullptr);
}

TEST_F(EmberlightSmallTest, TheBlueAuksGroupCarriesWaterWalkingAndSwims) {
    AddHelperToTarget(game.At(5, 5), 2, nullptr, false, true);
    ASSERT_TRUE(game.CastOn(508, game.Red(), game.At(6, 6)));
    CGroup* auks = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(auks);
    QVCreature* auk = auks->GetFirstCreature();
    ASSERT_TRUE(auk->FindSpell(43));
    EXPECT_EQ(auk->FindSpell(43)->GetEquivalentNumber(), 83);
    EXPECT_TRUE(Layers::HasWalkAbility(auk, 2));
    // A second look after a full turn shows that the ability lasts beyond the moment of the
    // summons.
    game.RunTurn();
    EXPECT_TRUE(Layers::HasWalkAbility(auk, 2));
}

TEST_F(EmberlightSmallTest, SwordOfZanaIIDestroysTheEnemyAtItsBattlesStart) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    game.Group(game.Blue(), 4, 5, 3);
    CSpell* sword = game.CastOn(615, game.Red(), red);
    ASSERT_TRUE(sword);
    // The sword was cast on the group but is found on its first creature. The reference keeps the
    // spell alive after it leaves that creature, so HasEnded can still be asked after the turn.
    SpellRef held(red->GetFirstCreature()->FindSpell(615));
    game.RunTurn();
    EXPECT_EQ(game.At(4, 5)->GetGroup(), nullptr);
    EXPECT_EQ(Creatures(red).size(), 2u);
    EXPECT_TRUE(held->HasEnded());
}

TEST_F(EmberlightSmallTest, BetaManaAddsFiveToEveryManaQueryOfItsPlayerAndStacks) {
    Town(5, 5, game.Red());
    // Everything is measured from this baseline: one copy gives before + 5, two give before + 10,
    // and Blue's copy leaves it at before + 10.
    const int before = game.kernel.OwnManaOf(4);
    ASSERT_TRUE(game.CastOn(666, game.Red(), &game.world));
    EXPECT_EQ(game.kernel.OwnManaOf(4), before + 5);
    ASSERT_TRUE(game.CastOn(666, game.Red(), &game.world));
    EXPECT_EQ(game.kernel.OwnManaOf(4), before + 10);
    // The opponent's Beta Mana does not add to the local player's.
    ASSERT_TRUE(game.CastOn(666, game.Blue(), &game.world));
    EXPECT_EQ(game.kernel.OwnManaOf(4), before + 10);
    game.RunTurn();
    // The turn may change the stored mana, so the baseline no longer serves. Taking the stored
    // count away leaves the bonus of two copies, 2 x 5 = 10, which shows it is added to the query
    // and not paid into the pool.
    EXPECT_EQ(game.kernel.OwnManaOf(4) - ManaCount(game.Red(), 4), 10);
}

TEST_F(EmberlightSmallTest, ElvenPiperPlaysOncePerGroupAndStopsWithTheLastCopy) {
    CGroup* pipers = game.Group(game.Blue(), 4, 4, 2);
    CGroup* enemy = game.Group(game.Red(), 5, 4, 1);
    ASSERT_TRUE(game.CastOn(672, game.Blue(), pipers));
    Fight(pipers, enemy);
    // Both creatures carry a copy and both receive the event, yet one sound is logged: the group
    // plays once, not once per carrier.
    pipers->SendEvent(ON_BEGIN_COMBAT);
    EXPECT_EQ(screen.played, std::vector<int>({33}));
    // The opponent's piper loops.
    EXPECT_EQ(screen.loops, std::vector<bool>({true}));
    pipers->SendEvent(ON_END_COMBAT);
    EXPECT_EQ(screen.stopped, std::vector<int>({33}));

    // The local player's piper plays once.
    CGroup* own = game.Group(game.Red(), 8, 8, 1);
    ASSERT_TRUE(game.CastOn(672, game.Red(), own));
    Fight(own, pipers);
    own->SendEvent(ON_BEGIN_COMBAT);
    // The loops are never cleared in this test: true is Blue's piper from before, false is Red's.
    EXPECT_EQ(screen.loops, std::vector<bool>({true, false}));

    // The music stops only when the last copy of the group goes.
    screen.stopped.clear();
    // Two carriers, two kicks: the first leaves a copy in the group and stops nothing, the second
    // removes the last copy and stops sound 33.
    std::vector<QVCreature*> carriers = Creatures(pipers);
    carriers[0]->Kick(nullptr, nullptr, 1);
    EXPECT_TRUE(screen.stopped.empty());
    carriers[1]->Kick(nullptr, nullptr, 1);
    EXPECT_EQ(screen.stopped, std::vector<int>({33}));
}

TEST_F(EmberlightSmallTest, WarDrumsPlayAtAWonBattleOnceAndTheOrganGrinderAtEachKill) {
    CGroup* drummers = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(928, game.Red(), drummers));
    // Two drummers hold the spell, but the won battle gives a single 34.
    drummers->SendEvent(ON_WIN_BATTLE);
    EXPECT_EQ(screen.played, std::vector<int>({34}));

    screen.played.clear();
    CGroup* grinder = game.Group(game.Red(), 6, 6, 1);
    QVCreature* player = grinder->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(600, game.Red(), player));
    std::vector<QVCreature*> victims = Creatures(game.Group(game.Blue(), 7, 6, 2));
    // The kill event is sent directly, once per victim, and each one sounds 35. Unlike the drums,
    // this card is cast on a single creature.
    player->SendCreaturePairEvent(ON_KILL, victims[0], player);
    player->SendCreaturePairEvent(ON_KILL, victims[1], player);
    EXPECT_EQ(screen.played, std::vector<int>({35, 35}));
}

TEST_F(EmberlightSmallTest, JesterTellsTheOwnerACardNotOnTopAndIsOnePerPlayer) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    PoolNamesScope names;
    // With 15 on top, 60 is the only pool card that can truthfully be named, so the expected text
    // is fixed.
    deck.PutOnTop(15, 1);
    CSquare* court = Town(5, 5, game.Red());
    ASSERT_TRUE(game.CastOn(1083, game.Red(), court));
    // Drops whatever the cast itself wrote, leaving the turn's report alone to be counted.
    game.ui.chat.clear();
    game.RunTurn();
    ASSERT_EQ(game.ui.chat.size(), 2u);
    EXPECT_EQ(game.ui.chat[0].text, "Red's top card isn't Trolls!");
    EXPECT_EQ(game.ui.chat[1].text, game.ui.chat[0].text);
    EXPECT_EQ(game.ui.chat[0].flags, 4);
    EXPECT_EQ(game.ui.chat[1].flags, 8);

    // With another card on top, the pool's first card is named.
    deck.Draw();
    deck.PutOnTop(60, 1);
    game.ui.chat.clear();
    game.RunTurn();
    ASSERT_EQ(game.ui.chat.size(), 2u);
    EXPECT_EQ(game.ui.chat[0].text, "Red's top card isn't Legion of the Dead!");

    // A second of the same player is refused with its name, on the same
    // structure and on any other; the opponent may cast one, which shows
    // nothing on this client, and then no second one either.
    CSquare* otherTown = Town(2, 8, game.Red());
    // Each square is tried two ways: IsCastable shows the reason in its verdict, and CastOn shows
    // that the real cast path refuses as well.
    for (CSquare* at : {court, otherTown}) {
        SpellRef second(CreateSpell(1083, game.Red()));
        SpellVerdict verdict;
        EXPECT_FALSE(SpellBoard::AsTarget(at)->IsCastable(second.get(), 0, &verdict));
        EXPECT_EQ(verdict.text, "Jester at Court");
        EXPECT_EQ(game.CastOn(1083, game.Red(), at), nullptr);
    }
    CSquare* blueTown = Town(9, 3, game.Blue());
    EXPECT_TRUE(game.CastOn(1083, game.Blue(), blueTown));
    EXPECT_EQ(game.CastOn(1083, game.Blue(), Town(9, 8, game.Blue())), nullptr);
    game.ui.chat.clear();
    game.RunTurn();
    // Still two lines with both Jesters in play: they are Red's report, sent twice, and Blue's
    // adds none here.
    EXPECT_EQ(game.ui.chat.size(), 2u);

    // Once the first has gone, its player may cast another elsewhere.
    court->FindSpell(1083)->ExpireNow();
    // The same town refused Red's Jester in the loop above, so the limit looks at the copy in play
    // and not at past casts.
    EXPECT_TRUE(game.CastOn(1083, game.Red(), otherTown));
}

TEST_F(EmberlightSmallTest, NebsMirageAcceptsOnlyDesert) {
    CSquare* plains = game.At(3, 3);
    CSquare* desert = game.At(6, 6);
    AddHelperToTarget(plains, 0, nullptr, false, true);
    AddHelperToTarget(desert, 4, nullptr, false, true);
    // Both terrains are confirmed first, so that the refusal on plains can be put down to the
    // ground.
    ASSERT_EQ(plains->GetTerrainKind(), 0);
    ASSERT_EQ(desert->GetTerrainKind(), 4);
    EXPECT_EQ(game.CastOn(618, game.Red(), plains), nullptr);
    // The base card is accepted on the very square that refused 618, so the desert rule belongs to
    // the revision alone.
    EXPECT_TRUE(game.CastOn(170, game.Red(), plains));
    CSpell* mirage = game.CastOn(618, game.Red(), desert);
    ASSERT_TRUE(mirage);
    // Its children on the four neighbours lure a group onto it.
    EXPECT_TRUE(game.At(6, 7)->FindSpell(4125));
    // The group arrives after the cast, on a neighbour that already carries the child spell, and
    // one turn moves it onto the mirage.
    CGroup* lured = game.Group(game.Blue(), 6, 7, 1);
    game.RunTurn();
    EXPECT_EQ(lured->GetSquare(), desert);
}

} // namespace
