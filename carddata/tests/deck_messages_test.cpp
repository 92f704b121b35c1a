/*
 * Checks the boxes shown for a deck that is too small and for two players whose versions do not
 * match, and the cost limits that come from the settings. The platform's boxes run headless:
 * answers are scripted in advance and the boxes shown are read back for their text and flags. Both
 * lists are emptied before each test, so counts and indexes start from nothing.
 */
#include "carddata/deck_messages.h"

#include <gtest/gtest.h>

#include "carddata/tests/request_fixture.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "platform/message_box.h"

namespace {

class DeckMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvcarddatatest::TestHome(); // the product name of the texts
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
    }
};

TEST_F(DeckMessagesTest, MinimumSizeByCheckMode) {
    EXPECT_EQ(MinimumSizeMessage(30, 1, 1), IDNO);
    EXPECT_EQ(MinimumSizeMessage(30, 1, 7), IDNO);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << "editing shows nothing";
    // Mode 2 asks whether to save anyway and returns the scripted answer. Mode 3 only informs: its
    // box has a single button and gives IDOK without a scripted answer.
    qvplatform::PushBoxAnswer(IDYES);
    EXPECT_EQ(MinimumSizeMessage(30, 1, 2), IDYES);
    EXPECT_EQ(MinimumSizeMessage(30, 12, 3), IDOK);
    const auto& boxes = qvplatform::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Playing Quorvel requires a deck of at least 30 cards. This deck has "
                             "only 1 card. Do you want to save this deck anyway?");
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(boxes[1].flags & MB_TYPEMASK, MB_OK);
}

TEST_F(DeckMessagesTest, IncompatibilityNamesWhoShouldAct) {
    // The key is "Incompatibility_" and the kind of mismatch. The entry supplies the advice when
    // the caller passes an empty text, as the last call does.
    TheMessageDictionary().Entries()["Incompatibility_checksum"] = "get the latest card data.";
    struct Case {
        int own, other;
        char direction;
        const char* text;
        const char* tail;
    };
    // '<' names the player with the lower number, '>' the one with the higher, '?' both and 0
    // nobody. Equal numbers leave out the two version lines as well as the name.
    const Case cases[] = {
        {1700, 1747, '<', "upgrade.",
         "\r\n1700: Ann's version.\r\n1747: Bo's version.\r\nAnn, please upgrade."},
        {1747, 1700, '<', "upgrade.",
         "\r\n1747: Ann's version.\r\n1700: Bo's version.\r\nBo, please upgrade."},
        {1700, 1747, '>', "x", "\r\n1700: Ann's version.\r\n1747: Bo's version.\r\nBo, please x"},
        {1, 2, '?', "x", "\r\n1: Ann's version.\r\n2: Bo's version.\r\nBoth players, please x"},
        {5, 5, '<', "x", "\r\nPlease x"},
        {1, 2, 0, "x", "\r\n1: Ann's version.\r\n2: Bo's version.\r\nPlease x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            IncompatibilityMessage("version", "Ann", c.own, "Bo", c.other, c.direction, c.text),
            std::string("Ann's version is not compatible with Bo's version.") + c.tail);
    }
    EXPECT_EQ(IncompatibilityMessage("checksum", "Ann", 3, "Bo", 3, 0, ""),
              "Ann's checksum is not compatible with Bo's checksum.\r\nPlease get the latest card "
              "data.");
    const auto& last = qvplatform::ShownBoxes().back();
    EXPECT_EQ(last.title, "Checksum Incompatibility Error");
    EXPECT_EQ(last.flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(DeckMessagesTest, CostSymbolLimitsComeFromTheSettings) {
    EXPECT_EQ(MaxSymCostCard(), 9);
    EXPECT_EQ(MaxSymCostTown(), 8);
    SRegistry(nullptr, "Debug").WriteDword("MaxSymCostCard", 12);
    // The first call had already returned 9, so the new value shows that the setting is read again
    // and not kept from the first call.
    EXPECT_EQ(MaxSymCostCard(), 12);
    // Puts the default back, since the setting would otherwise outlive this test.
    SRegistry(nullptr, "Debug").WriteDword("MaxSymCostCard", 9);
}

} // namespace
