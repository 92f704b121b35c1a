/*
 * Tests the card help window: which radios it offers for a card's texts, what a chosen radio
 * shows, and how clicks end one help opened from within another. RunCardHelp does not return until
 * its window closes, so the nested case is driven by timers.
 */
#include "editor/decks/card_help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "carddata/card_data.h"
#include "editor/decks/tests/deck_fixture.h"

using namespace qvdecktest;

namespace {

class CardHelp : public DeckTest {
protected:
    // Card 21 has only its first text, while card 22 has three texts and a helper card, so the two
    // cover both states of the optional radios.
    void SetUp() override {
        DeckTest::SetUp();
        CardDataEntry& plain = GetCardDataManager().GetOrCreateEntry(21);
        plain.texts[0] = "Able's own text.";
        CardDataEntry& rich = GetCardDataManager().GetOrCreateEntry(22);
        rich.texts[0] = "About text.";
        rich.texts[1] = "About flavour.";
        rich.texts[2] = "About more.";
        CardDataEntry& helper = GetCardDataManager().GetOrCreateEntry(1500);
        helper.record.number = 1500;
        helper.record.name = "Helper";
        helper.texts[0] = "The helper's text.";
        rich.helper = 1500;
    }
};

TEST_F(CardHelp, RadiosFollowTheTextsTheCardHas) {
    struct Case {
        int card;
        // Whether radios 1, 2 and 3 are expected, in that order; radio 0 is expected for both
        // cards.
        bool f, m, h;
    } cases[] = {{21, false, false, false}, {22, true, true, true}};
    for (const Case& c : cases) {
        CCardHelp help(c.card, nullptr);
        help.OnInitDialog();
        // isHidden() works here although the window is not shown yet; isVisible() would be false
        // for all the radios.
        EXPECT_FALSE(help.Radio(0)->isHidden()) << c.card;
        EXPECT_EQ(!help.Radio(1)->isHidden(), c.f) << c.card;
        EXPECT_EQ(!help.Radio(2)->isHidden(), c.m) << c.card;
        EXPECT_EQ(!help.Radio(3)->isHidden(), c.h) << c.card;
        EXPECT_EQ(help.Radio(1)->isEnabled(), c.f) << c.card;
    }
    CCardHelp help(22, nullptr);
    help.OnInitDialog();
    help.show();
    QTest::mouseClick(help.Radio(1), Qt::LeftButton);
    EXPECT_EQ(help.SelectedKind(), 1);
    EXPECT_NE(help.TextLabel()->text().toStdString().find("About flavour."), std::string::npos);
    QTest::mouseClick(help.Radio(3), Qt::LeftButton);
    // The last radio shows the text of card 1500, not one of card 22's own.
    EXPECT_NE(help.TextLabel()->text().toStdString().find("The helper's text."), std::string::npos);
}

TEST_F(CardHelp, ALeftClickEndsItAndNestedHelpKeepsTheFirst) {
    CCardHelp* first = nullptr;
    CCardHelp* seenInside = nullptr;
    int innerResult = -1;
    QTimer::singleShot(50, [&] {
        first = CurrentCardHelp();
        // Set before the nested RunCardHelp, which blocks; the timer then fires inside its event
        // loop.
        QTimer::singleShot(50, [&] {
            seenInside = CurrentCardHelp();
            // CurrentCardHelp() still gives the first window, so the inner one has to be found
            // among the top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* inner = dynamic_cast<CCardHelp*>(w); inner && inner != first)
                    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(20, 20));
        });
        innerResult = RunCardHelp(21, first);
        // Ends the outer help; without this click the RunCardHelp(22) call below would never
        // return.
        if (first) QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(20, 20));
    });
    const int result = RunCardHelp(22, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(innerResult, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(seenInside, first) << "the first help stays remembered";
    EXPECT_EQ(CurrentCardHelp(), nullptr);
    EXPECT_NE(ReadLog().find("CQMMF::iCH()"), std::string::npos);
}

} // namespace
