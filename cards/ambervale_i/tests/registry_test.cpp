/*
 * Checks how a spell number becomes a spell object, and which registry answers for it. Card
 * numbers go through CreateSpell, helper numbers through the helper registry, and a restore-only
 * number is made by MakeRestoreOnlySpell alone. Registrations outlive the test that makes them, so
 * the tests use numbers of their own or put the earlier factory back.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/card_sets.h"
#include "foundation/message_dictionary.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

// The card binaries see the registry the programs see.
const bool kCardSets = (InstallCardSets(), true);

template <int N, int Tag> class StandIn : public CSpell {
public:
    explicit StandIn(CPlayer* owner) : CSpell(kAlteration, owner, kSquare) { SetCharge(Tag); }
    int GetNumber() const override { return N; }
};

TEST(CardRegistryTest, ANumberRegisteredTwiceIsMadeByTheLaterFactory) {
    RegisterCard(990, &MakeSpellOf<StandIn<990, 1>>);
    RegisterCard(990, &MakeSpellOf<StandIn<990, 2>>);
    SpellRef spell(CreateSpell(990, nullptr));
    ASSERT_TRUE(spell);
    EXPECT_EQ(spell->GetCharge(), 2);
}

TEST(CardRegistryTest, NumbersAboveTheLastCardGoToTheHelperRegistry) {
    // 1096 is a card number: a helper under it is never made by CreateSpell,
    // which makes the card.
    SpellFactory before = SwapHelperFactory(1096, &MakeSpellOf<StandIn<1096, 3>>);
    {
        // Either no card or a card with another charge passes; only charge 3 would show that the
        // helper factory had been used.
        SpellRef card(CreateSpell(1096, nullptr));
        EXPECT_TRUE(!card || card->GetCharge() != 3);
    }
    // Puts back the factory that the first swap returned, so later lookups of 1096 see the
    // registry as it was.
    SwapHelperFactory(1096, before);
    // The same number is put in both registries with different tags, so charge 5 rather than 4
    // proves that the helper registry was asked.
    RegisterCard(1097, &MakeSpellOf<StandIn<1097, 4>>);
    RegisterHelper(1097, &MakeSpellOf<StandIn<1097, 5>>);
    SpellRef helper(CreateSpell(1097, nullptr));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetCharge(), 5);
}

TEST(CardRegistryTest, EveryAbominationCardAnswersItsNumberNameTypeAndTargets) {
    struct Case {
        int number;
        const char* name;
        int type, targets;
    } cases[] = {
        {11, "Beast's Embrace", 3, 3},  {12, "Altar of Blood", 4, 64}, {80, "Bog Horror", 1, 16},
        {84, "Swamp Land", 2, 16},      {104, "Rain of Blood", 2, 12}, {114, "Accursed Minion", 4, 3},
        {117, "Cannibalism", 3, 3},     {124, "Mark of Ulanoth", 3, 1}, {155, "Possession", 4, 4},
        {160, "Arcane Stigma", 3, 3},   {171, "Demon's Tongue", 3, 1}, {172, "False Prophet", 3, 64},
        {325, "Maloch Horror", 1, 16},  {352, "Pestilence", 4, 128},   {707, "Unholy Aura", 3, 3},
    };
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, nullptr));
        // A missing card ends the whole test here, since the checks below dereference the spell; a
        // wrong property is reported and the loop goes on.
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.name;
        EXPECT_EQ(spell->GetTargetType(), c.targets) << c.name;
        EXPECT_EQ(spell->GetState(), CSpell::kNew);
    }
    SpellRef swamp(CreateSpell(84, nullptr));
    EXPECT_EQ(swamp->GetHelperId(), 4119);
}

TEST(CardRegistryTest, TheBogHorrorHelperIsMadeByNumberButTheAltarsManaIsNot) {
    SpellRef plague(MakeSpell(4140, nullptr, 0));
    ASSERT_TRUE(plague);
    EXPECT_EQ(plague->GetNumber(), 4140);
    EXPECT_EQ(plague->GetSpellType(), CSpell::kAlteration);
    EXPECT_EQ(plague->GetTargetType(), CSpell::kMonster);
    EXPECT_FALSE(plague->GetEnchantFlag());

    // The message text is replaced by a known one, so the box shown for 4274 can be compared
    // exactly: "No spell" followed by " 4274!".
    std::string saved = TheMessageDictionary().Entries()["CantMakeSpell"];
    TheMessageDictionary().Entries()["CantMakeSpell"] = "No spell";
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(MakeSpell(4274, nullptr, 0), nullptr);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "No spell 4274!");
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
    TheMessageDictionary().Entries()["CantMakeSpell"] = saved;
    // Only a saved game's reader makes it by number.
    EXPECT_FALSE(IsHelperRegistered(4274));
    SpellRef restored(MakeRestoreOnlySpell(4274, nullptr));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->GetNumber(), 4274);
    // The reverse case: 4140, which MakeSpell made above, is not available from the restore-only
    // path.
    EXPECT_EQ(MakeRestoreOnlySpell(4140, nullptr), nullptr);
}

TEST(CardRegistryTest, TheSpellTypeCanChange) {
    SpellRef spell(CreateSpell(11, nullptr));
    spell->SetSpellType(CSpell::kConjuration);
    EXPECT_EQ(spell->GetSpellType(), CSpell::kConjuration);
}

} // namespace
