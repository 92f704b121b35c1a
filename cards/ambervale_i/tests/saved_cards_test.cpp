// A game saved with cards in effect loads into a fresh game and plays on as
// the unsaved game does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_i/tests/town_support.h"
#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "kernel/records/saved_game.h"
#include "model/rules_recruits.h"
#include "model/trainee_scope.h"
#include "platform/message_box.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

using qvtest::Headless;

int Living(CGroup* group) {
    int n = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        n += c->IsAlive();
    return n;
}

// The state a save must bring back, with each creature's own items.
std::string Summary(CardGame& g) {
    return qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer* p) {
        out << c->IsAlive() << " " << c->GetHitPoints() << " " << c->GetArmor() << " "
            << c->GetMelee() << " " << (c->GetController() == p);
    });
}

std::vector<std::uint8_t> Save(CardGame& g) {
    return qvtest::SaveCardGame(g);
}
bool Load(CardGame& g, const std::vector<std::uint8_t>& bytes) {
    return qvtest::LoadCardGame(g, bytes);
}
void RunTurn(CardGame& g) {
    SGameSentry scope(g.context);
    g.RunTurn();
}

// The form older builds wrote: extension version 1 without the turn, the
// world's once-per-game record, the realm and the hand's costs, and spell
// records without the layers' record.
// The bytes after the hand's charges that end a file of the current form:
// the players' structure orders (a count and two ints a square for each
// player), then their spell orders and sphere choices.
std::size_t StructureOrderBytes(qvtest::CardGame& g) {
    std::size_t n = qvtest::SpellOrderAndChoiceBytes(g);
    for (CPlayer* p : {g.Neutral(), g.Red(), g.Blue()}) n += 4 + 8 * p->GetFactorySquares().size();
    return n;
}

std::vector<std::uint8_t> OldForm(std::vector<std::uint8_t> bytes, std::size_t structureBytes) {
    const std::string tag = "QvGameExtension";
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    EXPECT_NE(at, bytes.end());
    if (at == bytes.end()) return bytes;
    std::size_t version = static_cast<std::size_t>(at - bytes.begin()) + tag.size();
    EXPECT_EQ(bytes[version], CSavedGame::kExtensionVersion);
    bytes[version] = 1;
    bytes.resize(bytes.size() - structureBytes);
    // The hand's five charges end the file, its five costs (seven ints each)
    // before them, the realm before those.
    bytes.resize(bytes.size() - 5 * 4 - 5 * 7 * 4 - 4);
    // The world's record comes before it: its length byte, then its text.
    const std::string layers = "L1 ";
    auto record = std::find_end(bytes.begin(), bytes.end(), layers.begin(), layers.end());
    EXPECT_NE(record, bytes.end());
    if (record == bytes.end()) return bytes;
    const std::size_t text = static_cast<std::size_t>(record - bytes.begin());
    EXPECT_EQ(text + bytes[text - 1], bytes.size());
    bytes.resize(text - 1);
    bytes.resize(bytes.size() - 4);
    // Each layers' record is a short string "L1 ...": its length byte, then
    // its text; the older form wrote an empty string there.
    for (std::size_t i = 1; i + 3 < bytes.size();) {
        if (bytes[i] == 'L' && bytes[i + 1] == '1' && bytes[i + 2] == ' ') {
            std::size_t length = bytes[i - 1];
            if (i + length <= bytes.size()) {
                bytes.erase(bytes.begin() + static_cast<long>(i),
                            bytes.begin() + static_cast<long>(i + length));
                bytes[i - 1] = 0;
                continue;
            }
        }
        ++i;
    }
    return bytes;
}

// Possession, Pestilence, Cannibalism, a Beast's Embrace that has counted
// one alteration, and the altar's mana helper, all in effect.
struct SavedCardsTest : ::testing::Test {
    SavedCardsTest() {
        SGameSentry scope(a.context);
        possessed = a.Group(a.Red(), 5, 5, 2);
        EXPECT_TRUE(a.CastOn(155, a.Blue(), possessed));
        EXPECT_TRUE(a.CastOn(352, a.Red(), &a.world));
        diners = a.Group(a.Red(), 7, 7, 3);
        diners->GetFirstCreature()->GetNext()->GetNext()->Ding(nullptr, nullptr, 1, 12);
        EXPECT_TRUE(a.CastOn(117, a.Red(), diners->GetFirstCreature()));
        EXPECT_EQ(Living(diners), 2);
        beast = a.Group(a.Blue(), 2, 8, 1)->GetFirstCreature();
        embrace = a.CastOn(11, a.Blue(), beast);
        EXPECT_TRUE(embrace);
        EXPECT_TRUE(a.CastOn(124, a.Blue(), beast));
        EXPECT_GT(beast->GetArmor(), armourBefore = beast->GetCurrentArmor());
        CSquare* town = a.At(9, 3);
        PlaceTestTown(town, a.Red());
        SpellRef altar(a.CastOn(12, a.Red(), town));
        EXPECT_TRUE(altar);
        {
            STraineeScope training;
            for (int i = 0; i < 2; ++i) MakeRecruitOnSquare(town, 1, 0x1000, 0, 1.0);
        }
        // A turn in, the altar has paid its mana helper and the
        // counters have moved.
        a.RunTurn();
        EXPECT_TRUE(a.world.FindSpell(4274));
    }
    Headless headless;
    CardGame a{777};
    CGroup* possessed = nullptr;
    CGroup* diners = nullptr;
    QVCreature* beast = nullptr;
    CSpell* embrace = nullptr;
    int armourBefore = 0;
};

TEST_F(SavedCardsTest, ALoadedGamePlaysOnAsTheSavedOneAndSavesToTheSameBytes) {
    const std::vector<std::uint8_t> saved = Save(a);
    CardGame b{1};
    ASSERT_TRUE(Load(b, saved));
    EXPECT_EQ(b.orders.turn, 2);
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(Save(b), saved);
    {
        SGameSentry scope(b.context);
        // The recast ate no second creature, and the helper is back.
        EXPECT_EQ(Living(b.At(7, 7)->GetGroup()), 2);
        CSpell* mana = b.world.FindSpell(4274);
        ASSERT_TRUE(mana);
        EXPECT_EQ(mana->GetCharge(), 4);
        EXPECT_EQ(b.At(5, 5)->GetGroup()->GetController(), b.Blue());
    }
    for (int turn = 0; turn < 6; ++turn) {
        RunTurn(a);
        RunTurn(b);
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    SGameSentry scope(b.context);
    // Possession has run out on both, and control is back with red.
    EXPECT_EQ(b.At(5, 5)->GetGroup()->GetController(), b.Red());
}

TEST_F(SavedCardsTest, AFileOfTheOlderFormStillLoadsWithoutRepeatingEffects) {
    const std::vector<std::uint8_t> old = OldForm(Save(a), StructureOrderBytes(a));
    CardGame b{1};
    ASSERT_TRUE(Load(b, old));
    SGameSentry scope(b.context);
    // No turn in the file: the game keeps its own.
    EXPECT_EQ(b.orders.turn, 1);
    EXPECT_EQ(Living(b.At(7, 7)->GetGroup()), 2);
    EXPECT_TRUE(b.world.FindSpell(352));
    EXPECT_TRUE(b.world.FindSpell(4274));
    EXPECT_EQ(b.At(5, 5)->GetGroup()->GetController(), b.Blue());
}

} // namespace
