/*
 * Checks how a number becomes a spell: old numbers are translated, the number decides between card
 * and helper registry, and the chosen factory's spell is then finished by MakeSpell. CreateSpell
 * and MakeCardSpell stay silent on an unknown number, while MakeSpell shows a message box. No test
 * here takes its registrations back, so each uses numbers of its own.
 */
#include "spells/spell_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/message_dictionary.h"
#include "foundation/tests/test_log.h"
#include "platform/message_box.h"

#include "spells/registration_order.h"
#include "spells/spell.h"
#include "spells/tests/spell_fixtures.h"

namespace {

// The number is part of the type, so a test can register a class under a different number and tell
// from GetNumber which factory ran.
template <int N, int Mask = CSpell::kSquare> class Numbered : public CSpell {
public:
    explicit Numbered(CPlayer* owner) : CSpell(kAlteration, owner, Mask) {}
    int GetNumber() const override { return N; }
};

class WithIdentity : public CSpell {
public:
    explicit WithIdentity(CPlayer* owner) : CSpell(kAlteration, owner, kWorld) {
        // Set in the constructor, so the identity is already there when MakeSpell finishes the
        // spell.
        SetIdentityNumber(55);
    }
    int GetNumber() const override { return 4300; }
};

TEST(SpellRegistryTest, LegacyNumbers) {
    struct Case {
        // The last two rows are current numbers, which must come back unchanged.
        int old, now;
    } cases[] = {
        {2000000002, 4097}, {2000500002, 4097}, {2000500001, 504096}, {666, 8198},  {667, 8193},
        {669, 8195},        {672, 8199},        {4234, 4235},         {4097, 4097}, {12, 12},
    };
    for (auto c : cases) EXPECT_EQ(LegacySpellNumber(c.old), c.now) << c.old;
}

TEST(SpellRegistryTest, NumbersAbove1096AreHelpers) {
    // The last card number is a card set's: the test leaves the card
    // registry alone and enters both numbers as helpers, so only the one
    // above the cards is made from the helpers.
    RegisterHelper(1096, &MakeSpellOf<Numbered<1>>);
    RegisterHelper(1097, &MakeSpellOf<Numbered<1097>>);
    SpellRef helper(CreateSpell(1097, nullptr));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetNumber(), 1097);
    SpellRef card(CreateSpell(1096, nullptr));
    // The helper entered for 1096 would answer 1, so a 1096 or no spell at all shows that it was
    // passed over.
    EXPECT_TRUE(!card || card->GetNumber() == 1096) << "1096 is made from the cards";
    // The card registry does not fall back to the helpers.
    EXPECT_FALSE(MakeCardSpell(1097, nullptr));
    EXPECT_FALSE(CreateSpell(4999, nullptr));
}

TEST(SpellRegistryTest, ALaterRegistrationWinsAndIsLoggedAndKeptInTheOrder) {
    qvtest::LogCapture log(1);
    auto times = [](int number) {
        const std::vector<int>& order = CardRegistrationOrder();
        return std::count(order.begin(), order.end(), number);
    };
    int before = RegisterCard(950, &MakeSpellOf<Numbered<1>>);
    EXPECT_FALSE(log.Has("card 950 registered again"));
    // The second factory takes over the existing slot, so the index stays the same and card 951
    // below gets the very next one. The order list, however, records both registrations.
    EXPECT_EQ(RegisterCard(950, &MakeSpellOf<Numbered<2>>), before);
    SpellRef spell(MakeCardSpell(950, nullptr));
    EXPECT_EQ(spell->GetNumber(), 2);
    EXPECT_TRUE(log.Has("Card registry: card 950 registered again")) << log.Text();
    EXPECT_EQ(times(950), 2);
    EXPECT_EQ(RegisterCard(951, &MakeSpellOf<Numbered<3>>), before + 1);
    EXPECT_EQ(times(951), 1);
    EXPECT_FALSE(log.Has("card 951 registered again"));
}

TEST(SpellRegistryTest, MakeSpellFinishesTheSpell) {
    RegisterCard(952, &MakeSpellOf<Numbered<952, CSpell::kRecruit>>);
    RegisterHelper(4300, &MakeSpellOf<WithIdentity>);
    SpellRef card(MakeSpell(952, nullptr, 0));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->RefCount(), 1); // ours: the factory hands it over at 0
    EXPECT_FALSE(card->GetEnchantFlag());
    EXPECT_EQ(card->GetTargetType(), CSpell::kRecruit);
    // A mask of 0 keeps the target type from the constructor; any other mask, such as kGroup here,
    // replaces it.
    SpellRef masked(MakeSpell(952, nullptr, CSpell::kGroup));
    EXPECT_EQ(masked->GetTargetType(), CSpell::kGroup);
    SpellRef helper(MakeSpell(4300, nullptr, 0));
    EXPECT_TRUE(helper->GetEnchantFlag());
}

TEST(SpellRegistryTest, MakeSpellOfAnUnknownNumberSquawksOnce) {
    // The entry fixes the wording, to which MakeSpell adds the number and an exclamation mark.
    TheMessageDictionary().Entries()["CantMakeSpell"] = "No spell";
    qvplatform::SetHeadlessMode(1);
    // Boxes left by earlier tests would spoil the count.
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(MakeSpell(1234, nullptr, 0), nullptr);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "No spell 1234!");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].flags, 0u);
    // The factory functions answer null silently.
    EXPECT_EQ(CreateSpell(1234, nullptr), nullptr);
    // Still one: CreateSpell added no box.
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u);
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

TEST(SpellRegistryTest, TheDictionaryHasTheMessage) {
    // The test above enters the message itself, so this one looks in the real data file.
    // QV_SOURCE_DIR must be set to the source root; if the file cannot be opened, the text stays
    // empty and the check fails.
    std::ifstream in(std::string(std::getenv("QV_SOURCE_DIR")) + "/data/Quorvel Messages.xml");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("label=\"CantMakeSpell\""), std::string::npos);
}

} // namespace
