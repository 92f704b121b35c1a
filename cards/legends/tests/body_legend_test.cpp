// The Body legend file in a real game: cards cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/legends/body_layers.h"
#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_recruits.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

int SpellsNumbered(QVCreature* c, int number) {
    int n = 0;
    for (CSpellNode* node = c->GetSpellList(true); node; node = node->Next())
        n += node->Spell() && node->Spell()->GetNumber() == number;
    return n;
}

std::string Tile(QVCreature* c) {
    std::string folder = "nations\\body\\";
    c->AlterString(ALTER_RECRUIT_TILE, &folder);
    return folder;
}

// Melee, attacks, armour and level as the rules see them.
std::vector<int> Stats(QVCreature* c) {
    return {c->GetMelee(), c->GetAttacksPerTurn(), c->GetArmor(), c->GetLevel()};
}

// Reseeds the shared randomizer so that its next draw below n is the value:
// the seed is found on a copy, so the game's own draws are not disturbed.
void NextDrawIs(unsigned n, unsigned value) {
    QVRandomizer* shared = GetSharedRandomizer();
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        QVRandomizer copy(seed);
        if (copy.Draw(n - 1, "probe") == value) {
            shared->Reseed(seed);
            return;
        }
    }
    FAIL() << "no seed draws " << value;
}

struct BodyLegendTest : ::testing::Test {
    BodyLegendTest() { qvplatform::SetHeadlessMode(1); }
    ~BodyLegendTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    int Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    // A swordsman whose armour and level show a drop of one.
    QVCreature* Swordsman(CPlayer* owner, int x, int y) {
        QVCreature* c = game.Group(owner, x, y, 1)->GetFirstCreature();
        c->SetArmorPoints(2);
        c->SetLevel(2);
        return c;
    }
    CardGame game;
};

// ------------------------------------------------------------ Bear Spirit

TEST_F(BodyLegendTest, BearSpiritIsRefusedOffASwordsman) {
    CGroup* archers = game.Group(game.Red(), 3, 3, 0, 1);
    EXPECT_FALSE(game.CastOn(448, game.Red(), archers->GetFirstCreature()));
    CGroup* novices = CreateGroupOnSquare(game.Red(), game.At(4, 3));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(4, 3), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    // A novice is made outside any group: the group takes it, so the game owns it.
    if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    EXPECT_FALSE(game.CastOn(448, game.Red(), novice));
    ASSERT_TRUE(game.CastOn(447, game.Red(), game.At(6, 6)));
    QVCreature* monster = game.At(6, 6)->GetGroup()->GetFirstCreature();
    EXPECT_FALSE(game.CastOn(448, game.Red(), monster));
    // Any house's swordsman will do.
    QVCreature* deathSwordsman = game.Group(game.Blue(), 8, 8, 1, 0, 128)->GetFirstCreature();
    EXPECT_TRUE(game.CastOn(448, game.Blue(), deathSwordsman));
}

TEST_F(BodyLegendTest, BearSpiritTurnsItsSwordsmanAndBackWithTheSharedDraws) {
    QVCreature* c = Swordsman(game.Red(), 4, 4);
    const std::vector<int> plain = Stats(c);
    const std::string plainTile = Tile(c);
    CSpell* bear = game.CastOn(448, game.Red(), c);
    ASSERT_TRUE(bear);
    EXPECT_EQ(c->FindSpell(448), bear);
    // The were form at once: melee +1, attacks +1, armour -1, level -1.
    const std::vector<int> were{plain[0] + 1, plain[1] + 1, plain[2] - 1, plain[3] - 1};
    EXPECT_EQ(Stats(c), were);
    EXPECT_EQ(Tile(c), "nations\\werebear\\");

    // A draw of 0 at the turn start turns it back; a draw of 1 to 3 keeps it.
    NextDrawIs(4, 0);
    int before = Draws();
    game.RunTurn();
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_EQ(Stats(c), plain);
    EXPECT_EQ(Tile(c), plainTile);
    NextDrawIs(4, 2);
    game.RunTurn();
    EXPECT_EQ(Stats(c), plain);
    NextDrawIs(4, 0);
    game.RunTurn();
    EXPECT_EQ(Stats(c), were);
    EXPECT_EQ(Tile(c), "nations\\werebear\\");

    // Its end, in the were form, gives the swordsman back as it was.
    SpellRef held(bear);
    bear->ExpireNow();
    EXPECT_FALSE(c->FindSpell(448));
    EXPECT_EQ(Stats(c), plain);
    EXPECT_EQ(Tile(c), plainTile);
}

// Notes the weapon images asked for.
class AskedImages : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int id) override {
        asked.push_back("#" + std::to_string(id));
        return nullptr;
    }
    CDIB* NationExtraImage(const std::string& file, int) override {
        asked.push_back(file);
        return nullptr;
    }
    std::vector<std::string> asked;
};

TEST_F(BodyLegendTest, BearSpiritWeaponArtIsTheNoPictureImageInTheWereFormOnly) {
    AskedImages images;
    CardLayers::SetCardArtImages(&images);
    QVCreature* c = Swordsman(game.Red(), 4, 4);
    CSpell* bear = game.CastOn(448, game.Red(), c);
    ASSERT_TRUE(bear);
    bear->GetWeaponArt(1, 2);
    bear->GetWeaponArt(2, 2);
    bear->GetWeaponArt(1, 0);
    EXPECT_EQ(images.asked, (std::vector<std::string>{"#212", "#212", "#212"}));
    images.asked.clear();
    NextDrawIs(4, 0);
    game.RunTurn();
    EXPECT_EQ(bear->GetWeaponArt(1, 2), nullptr);
    EXPECT_TRUE(images.asked.empty());
    CardLayers::SetCardArtImages(nullptr);
}

// A stochastic action that counts its runs.
template <int N, int D> class SCounted : public TStochastic<N, D, ESpell<CSpell, 3, 16>> {
public:
    using TStochastic<N, D, ESpell<CSpell, 3, 16>>::TStochastic;
    int GetNumber() const override { return 991; }
    void Act() override { ++acts; }
    int acts = 0;
};

TEST_F(BodyLegendTest, StochasticWithNNotBelowDActsEveryTimeWithoutADraw) {
    SpellRef always(new SCounted<1, 1>(game.Red()));
    SpellRef more(new SCounted<5, 3>(game.Red()));
    SpellRef sometimes(new SCounted<1, 4>(game.Red()));
    const int before = Draws();
    for (int i = 0; i < 3; ++i) {
        always->OnCommencePhase();
        more->OnCommencePhase();
    }
    EXPECT_EQ(Draws(), before);
    EXPECT_EQ((static_cast<SCounted<1, 1>*>(always.get())->acts), 3);
    EXPECT_EQ((static_cast<SCounted<5, 3>*>(more.get())->acts), 3);
    // Below D: one draw each time, acting on a draw below N.
    NextDrawIs(4, 0);
    sometimes->OnCommencePhase();
    NextDrawIs(4, 1);
    sometimes->OnCommencePhase();
    EXPECT_EQ(Draws(), before + 2);
    EXPECT_EQ((static_cast<SCounted<1, 4>*>(sometimes.get())->acts), 1);
}

// ------------------------------------------------------------ Olotus

TEST_F(BodyLegendTest, OlotusGivesEveryBodyRecruitOfBothPlayersRiteOfGrowthOnce) {
    CGroup* own = game.Group(game.Red(), 3, 3, 2, 1);
    CGroup* theirs = game.Group(game.Blue(), 8, 8, 1, 2);
    CGroup* foreign = game.Group(game.Blue(), 8, 3, 2, 0, 128);
    QVCreature* grown = Creatures(theirs)[0];
    ASSERT_TRUE(game.CastOn(6, game.Blue(), grown));
    CGroup* novices = CreateGroupOnSquare(game.Red(), game.At(4, 3));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(4, 3), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    // A novice is made outside any group: the group takes it, so the game owns it.
    if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    ASSERT_TRUE(game.CastOn(447, game.Blue(), game.At(6, 6)));
    QVCreature* monster = game.At(6, 6)->GetGroup()->GetFirstCreature();

    ASSERT_TRUE(game.CastOn(446, game.Red(), own));
    std::vector<QVCreature*> party = Creatures(own);
    ASSERT_EQ(party.size(), 4u);
    QVCreature* hero = party.back();
    EXPECT_TRUE(hero->FindSpell(4170));
    EXPECT_FALSE(novice->FindSpell(6));
    for (QVCreature* c : party) {
        CSpell* rite = c->FindSpell(6);
        ASSERT_TRUE(rite) << c->GetName();
        EXPECT_EQ(rite->GetOwner(), game.Red());
        EXPECT_TRUE(rite->GetEnchantFlag());
    }
    for (QVCreature* c : Creatures(theirs)) {
        EXPECT_EQ(SpellsNumbered(c, 6), 1);
    }
    EXPECT_EQ(grown->FindSpell(6)->GetOwner(), game.Blue());
    for (QVCreature* c : Creatures(foreign)) EXPECT_FALSE(c->FindSpell(6));
    EXPECT_FALSE(monster->FindSpell(6));
}

// ------------------------------------------------------------ Rampage

TEST_F(BodyLegendTest, RampageWaitsForAMonsterSummoningAndThenEnds) {
    // Recruits summoned on its square leave it waiting.
    CSquare* waiting = game.At(4, 4);
    CSpell* patient = game.CastOn(403, game.Red(), waiting);
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient->GetHelperId(), 4281);
    CGroup* recruits = game.Group(game.Red(), 4, 4, 2);
    waiting->SendSquareEvent(ON_SUMMONING, waiting);
    EXPECT_FALSE(patient->HasEnded());
    for (QVCreature* c : Creatures(recruits)) EXPECT_FALSE(c->FindSpell(4281));

    // Three Revenants: each gets +1 attack and +5 hit points once.
    CSquare* square = game.At(5, 5);
    CSpell* rampage = game.CastOn(403, game.Red(), square);
    ASSERT_TRUE(rampage);
    SpellRef held(rampage);
    ASSERT_TRUE(game.CastOn(40, game.Blue(), square));
    std::vector<QVCreature*> monsters = Creatures(square->GetGroup());
    ASSERT_EQ(monsters.size(), 3u);
    EXPECT_TRUE(rampage->HasEnded());
    EXPECT_FALSE(square->FindSpell(403));
    for (QVCreature* c : monsters) {
        EXPECT_EQ(SpellsNumbered(c, 4281), 1);
        CSpell* helper = c->FindSpell(4281);
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->GetIdentityNumber(), 403);
        EXPECT_EQ(helper->GetOwner(), game.Red());
        EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
        SpellRef keep(helper);
        const int attacks = c->GetAttacksPerTurn(), maxHp = c->GetMaxHitPoints();
        helper->ExpireNow();
        EXPECT_EQ(c->GetAttacksPerTurn(), attacks - 1);
        EXPECT_EQ(c->GetMaxHitPoints(), maxHp - 5);
    }
}

// The helper on a wounded monster heals it by five as it executes.
TEST_F(BodyLegendTest, RampagesHelperHealsByFiveAsItExecutes) {
    ASSERT_TRUE(game.CastOn(447, game.Red(), game.At(6, 6)));
    QVCreature* monster = game.At(6, 6)->GetGroup()->GetFirstCreature();
    const int maxHp = monster->GetMaxHitPoints();
    ASSERT_GT(maxHp, 7);
    monster->Ding(nullptr, nullptr, 7, 12);
    ASSERT_EQ(monster->GetHitPoints(), maxHp - 7);
    ASSERT_TRUE(game.CastOn(4281, game.Red(), monster));
    EXPECT_EQ(monster->GetMaxHitPoints(), maxHp + 5);
    EXPECT_EQ(monster->GetHitPoints(), maxHp - 2);
}

} // namespace
