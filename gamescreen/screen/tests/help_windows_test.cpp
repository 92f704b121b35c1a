// The creature and spell help windows offscreen, over the pictures the
// build made: their lines, their looks, and how they close.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <optional>

#include "carddata/card_data.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/minion_help.h"
#include "gamescreen/screen/spell_help.h"
#include "gamescreen/screen/tests/layout_scope.h"
#include "graphics/dib.h"
#include "graphics/media_caches.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "graphics/timer_text.h"
#include "interfaces/screen_facets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/tests/model_fixture.h"
#include "model/vocabulary.h"
#include "platform/time_scale.h"
#include "testsupport/event_wait.h"

namespace qvtest {
namespace {

// The game window's side of both helps.
class HelpHost : public CWnd, public IMinionHelp, public ISpellHelp {
public:
    CWnd* GetParentWindow() override { return this; }
    void CloseMinionHelp() override { ++minionCloses; }
    // Counts the request, then passes it back as Close(), so a click on a zoomed help really
    // starts its shrinking. With no help set, the request is only counted.
    void CloseSpellHelp() override {
        ++spellCloses;
        if (help) help->Close();
    }
    // With executing at 0 this is false for level 1 and up; with 1 it turns true for level 1,
    // which is how a test plays a running turn.
    bool IsExclusiveAtLeast(int level) override { return level <= executing; }
    int minionCloses = 0;
    int spellCloses = 0;
    int executing = 0;
    CSpellHelp* help = nullptr;
};

// Common ground for both helps: a host window, a small model game and fresh settings. The layout
// records are the first member, so they are registered before the host and the model exist and are
// cleared only after both are gone.
class HelpWindows : public BuiltMediaTest {
protected:
    ScreenLayoutScope layouts;
    void SetUp() override {
        BuiltMediaTest::SetUp();
        RegisterGameScreenFonts();
        host.setGeometry(0, 0, 800, 600);
        host.show();
    }
    void TearDown() override {
        BuiltMediaTest::TearDown();
    }
    // A monster of card 7 (stats: hand 2, no missile, 7 hit points, armour 4).
    QVCreature* Monster(StatBlock stats = {2, 0, 7, 4, 1, 1, 0}) {
        CGroup* g = m.MakeGroup(m.red, m.At(3, 3), {QVCreature::kMonster}, stats);
        return g->GetFirstCreature();
    }
    static std::string Text(QLabel* label) { return label->text().toStdString(); }

    FreshSettings settings;
    ModelGame m;
    HelpHost host;
};

// The candidate widths are measured in the label's own font, so the steps hold whatever font is
// loaded. Each form is tried at exactly its width, where it must still fit, and at one pixel less,
// where the next shorter one must replace it.
TEST_F(HelpWindows, TheHandLineTakesTheLongestFormThatFits) {
    QVCreature* c = Monster();
    CMinionHelp help(c, &host);
    CColorText* hand = help.Label(kHelpHand);
    const QFontMetrics fm(hand->font());
    auto width = [&](const char* s) { return fm.horizontalAdvance(QString::fromLatin1(s)); };
    const struct {
        int width;
        const char* line;
    } cases[] = {
        {width("Hand Dmg: 2"), "Hand Dmg: 2"},
        {width("Hand Dmg: 2") - 1, "Hand: 2"},
        {width("Hand: 2"), "Hand: 2"},
        {width("Hand: 2") - 1, "H: 2"},
        // The last form even when it wraps.
        {4, "H: 2"},
    };
    for (const auto& k : cases) {
        // ShowStats() picks the form from the label's width at that moment, so the resize has to
        // come first. The same help serves all the cases.
        hand->resize(k.width, hand->height());
        help.ShowStats();
        EXPECT_EQ(Text(hand), k.line) << k.width;
    }
    // No missile weapon: an empty missile line.
    EXPECT_EQ(Text(help.Label(kHelpMissile)), "");
}

TEST_F(HelpWindows, HitPointsShowCurrentThenMaximum) {
    QVCreature* c = Monster();
    // Set before the help is made, because the constructor already fills the lines: 3 left of 7
    // must read "HP: 3/7" without a call to ShowStats().
    c->SetHitPoints(3);
    CMinionHelp help(c, &host);
    CColorText* hp = help.Label(kHelpHitPoints);
    EXPECT_EQ(Text(hp), "HP: 3/7");
    EXPECT_EQ(Text(help.Label(kHelpArmor)), "Armor: 4");
    EXPECT_EQ(Text(help.Label(kHelpLevel)), "Level: 1");
    // Too narrow for one line: a blank in place of the slash.
    hp->resize(QFontMetrics(hp->font()).horizontalAdvance("HP: 3/7") - 1, hp->height());
    help.ShowStats();
    EXPECT_EQ(Text(hp), "HP: 3 7");
}

TEST_F(HelpWindows, RemainingTurnsShowOnlyWhenThereAreSome) {
    QVCreature* c = Monster();
    {
        // Lives only for this block, so the help made after the spell is attached builds its lines
        // afresh.
        CMinionHelp help(c, &host);
        EXPECT_TRUE(help.Label(kHelpDuration)->isHidden());
        // A creature help shows its name and house.
        EXPECT_FALSE(help.Label(kHelpName)->isHidden());
        EXPECT_EQ(Text(help.Label(kHelpName)), "Wyrm");
        EXPECT_FALSE(help.Label(kHelpHouse)->isHidden());
        EXPECT_EQ(Text(help.Label(kHelpHouse)), HouseName(3));
    }
    // State, reveal flag and turns are all set before the second help is made, since it fills its
    // lines on construction. The creature help shows the stored 2 as it is, unlike a zoomed spell
    // help, which shows one less.
    auto* spell = new TestCreatureSpell(907, CSpell::kMinion, CSpell::kConjuration);
    spell->SetCreature(c);
    spell->SetState(CSpell::kInEffect);
    spell->SetRevealFlag(true);
    spell->SetRemainingTurns(2);
    c->AttachDirect(spell);
    CMinionHelp help(c, &host);
    EXPECT_FALSE(help.Label(kHelpDuration)->isHidden());
    EXPECT_EQ(Text(help.Label(kHelpDuration)), "Remaining Turns: 2");
}

// Built from a house bit instead of a creature, the help supplies a creature of its own, which
// Creature() returns with that same bit.
TEST_F(HelpWindows, ANoviceHelpShowsTheHouseBonusWithoutNameOrHouse) {
    const int bit = 0x20;
    CMinionHelp help(bit, &host);
    EXPECT_TRUE(help.IsNoviceHelp());
    EXPECT_TRUE(help.Label(kHelpName)->isHidden());
    EXPECT_TRUE(help.Label(kHelpHouse)->isHidden());
    EXPECT_EQ(Text(help.Label(kHelpText)), "+1 Hand damage in combat round 2");
    // QRect takes left, top, width and height, so the text covers x 26 to 203 and y 326 to 429.
    EXPECT_EQ(help.Label(kHelpText)->geometry(), QRect(26, 326, 178, 104));
    // The nation's picture, and the novice's own stats.
    ASSERT_NE(help.Background(), nullptr);
    EXPECT_FALSE(help.Background()->IsEmpty());
    // The window takes its size from the background picture, which is why the picture is asserted
    // to exist before it is used here.
    EXPECT_EQ(help.size(), QSize(help.Background()->GetWidth(), help.Background()->GetHeight()));
    EXPECT_EQ(help.Creature()->GetHouseBit(), bit);
    EXPECT_NE(Text(help.Label(kHelpLevel)), "");
}

// The help doesn't close itself but calls CloseMinionHelp(). This host only counts the calls, so
// the same help is still there to take the Return key after the click.
TEST_F(HelpWindows, AClickOrEnterAsksTheHostToClose) {
    CMinionHelp help(Monster(), &host);
    ASSERT_TRUE(help.isVisible());
    QTest::mouseClick(&help, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.minionCloses, 1);
    QTest::keyClick(&help, Qt::Key_Return);
    EXPECT_EQ(host.minionCloses, 2);
}

// A conjuration of the test's own.
class Conjuration : public TestCreatureSpell {
public:
    Conjuration() : TestCreatureSpell(kNumber, kMinion, kConjuration) {}
    static constexpr int kNumber = 4;
    // The same name as in the card record that SpellHelps writes; keep the two equal, so the
    // expected text holds whichever one a help reads.
    std::string GetName() const override { return "Ember Call"; }
};

// Adds a conjuration in effect with 3 turns left, and a card entry for it in the shared card data.
// The time scale is a member, so it is in force before SetUp() and until after TearDown().
class SpellHelps : public HelpWindows {
protected:
    // The zooms' steps and the small help's closing at a tenth of their
    // intervals.
    qvplatform::CTimeScaleScope timeScale{0.1};
    void SetUp() override {
        HelpWindows::SetUp();
        CardDataManager& data = GetCardDataManager();
        // A copy, not a pointer, because the entry is overwritten in place just below and
        // TearDown() needs the old contents.
        if (const CardDataEntry* e = data.FindEntry(Conjuration::kNumber)) saved = *e;
        CardDataEntry& card = data.GetOrCreateEntry(Conjuration::kNumber);
        // Emptied first, so that nothing of a card already loaded under this number shows through
        // in the fields the test doesn't set.
        card = {};
        card.record = {Conjuration::kNumber, 0, 4, 1, "Ember Call", "346.bm_"};
        card.texts[0] = "Calls embers.";
        spell.SetState(CSpell::kInEffect);
        spell.SetRemainingTurns(3);
    }
    void TearDown() override {
        if (saved) GetCardDataManager().GetOrCreateEntry(Conjuration::kNumber) = *saved;
        HelpWindows::TearDown();
    }
    // Modal, run until it has shrunk away; it deletes itself.
    QPointer<CSpellHelp> Zoom(int flags) {
        // The QPointer turns null when the help deletes itself, and the tests wait for that as the
        // sign that it is gone.
        QPointer<CSpellHelp> help =
            new CSpellHelp(&spell, flags | CSpellHelp::kModal, &host, CPoint(300, 200));
        host.help = help;
        // Called directly instead of through exec(), which would block; the test keeps control
        // while the help grows.
        help->OnInitDialog();
        return help;
    }
    // The name label stays hidden during the growth, so its appearance marks the end of it.
    bool GrownIn(CSpellHelp* help) {
        return WaitUntil([&] { return help && !help->NameLabel()->isHidden(); });
    }
    std::optional<CardDataEntry> saved;
    Conjuration spell;
};

TEST_F(SpellHelps, AConjurationShowsOneTurnLessWhenItZooms) {
    {
        // Without flags the help is visible at once and shows the stored 3 turns; the zoomed one
        // below must show 3 - 1 = 2.
        CSpellHelp listed(&spell, 0, &host, CPoint(300, 200));
        EXPECT_TRUE(listed.isVisible());
        EXPECT_EQ(Text(listed.NameLabel()), "Ember Call");
        EXPECT_EQ(Text(listed.DurationLabel()), "Remaining turns: 3");
        EXPECT_FALSE(listed.DurationLabel()->isHidden());
    }
    QPointer<CSpellHelp> zoomed = Zoom(CSpellHelp::kZoom);
    ASSERT_TRUE(GrownIn(zoomed));
    EXPECT_EQ(Text(zoomed->DurationLabel()), "Remaining turns: 2");
    // A full zoomed help stays until it is clicked (past the time a small
    // one closes by itself), then shrinks away.
    WaitMs(qvplatform::ScaledMs(1500));
    ASSERT_TRUE(zoomed);
    EXPECT_TRUE(zoomed->isVisible());
    // The click goes to the host's CloseSpellHelp(), which calls Close() on the help; that shrinks
    // it in steps until it deletes itself.
    QTest::mouseClick(zoomed.data(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.spellCloses, 1);
    ASSERT_TRUE(WaitUntil([&] { return zoomed.isNull(); }));
}

// The fixture's 3 remaining turns are left in place, so the empty line comes from the state alone.
TEST_F(SpellHelps, ASpellThatIsNotInEffectHasNoDurationLine) {
    spell.SetState(CSpell::kInHand);
    CSpellHelp listed(&spell, 0, &host, CPoint(300, 200));
    EXPECT_EQ(Text(listed.DurationLabel()), "");
}

TEST_F(SpellHelps, TheSquanderedSmallHelpHasItsOwnPictureAndNamePlace) {
    const int flags =
        CSpellHelp::kModal | CSpellHelp::kZoom | CSpellHelp::kSmall | CSpellHelp::kSquandered;
    EXPECT_EQ(CSpellHelp::FlagPicture(flags), 55);
    QPointer<CSpellHelp> help = Zoom(flags);
    CDIB* squandered = GetImageById(55);
    ASSERT_NE(squandered, nullptr);
    // The size to grow to is that of the picture the flags choose, and is known before the growth
    // ends.
    EXPECT_EQ(help->FullSize(), squandered->GetSize());
    const CRect* place = GetLayoutRect(711, 3);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(help->NameLabel()->pos(), QPoint(place->left, place->top));
    // Only the name of a small card, white on black.
    ASSERT_TRUE(GrownIn(help));
    EXPECT_TRUE(help->TextLabel()->isHidden());
    EXPECT_EQ(help->NameLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Nothing has closed this help, so the test deletes it instead of waiting for it to go.
    delete help.data();
    // The other looks' pictures.
    EXPECT_EQ(CSpellHelp::FlagPicture(CSpellHelp::kSquandered), 53);
    EXPECT_EQ(CSpellHelp::FlagPicture(CSpellHelp::kSmall), 54);
    EXPECT_EQ(CSpellHelp::FlagPicture(CSpellHelp::kSmall | CSpellHelp::kEffect), 52);
    EXPECT_EQ(CSpellHelp::FlagPicture(0), 0);
}

TEST_F(SpellHelps, ASmallZoomShrinksByItselfAfter1300MsUnlessClosedBefore) {
    const int flags = CSpellHelp::kZoom | CSpellHelp::kSmall;
    // Timed from the opening, so that a slow growth on a loaded machine
    // does not shorten the wait the test sees; on the scaled clock.
    QElapsedTimer clock;
    clock.start();
    QPointer<CSpellHelp> help = Zoom(flags);
    ASSERT_TRUE(GrownIn(help));
    // At a tenth of the time this is 120 ms, a little short of the 130 ms at which shrinking may
    // start. On a slower run the size may rightly have changed already, so the check is skipped.
    if (clock.elapsed() < qvplatform::ScaledMs(1200)) {
        EXPECT_EQ(help->CurrentSize(), help->FullSize());
    }
    // The help can shrink and delete itself between two looks, so null is tested first and also
    // counts as having shrunk.
    ASSERT_TRUE(WaitUntil([&] { return !help || help->CurrentSize() != help->FullSize(); }));
    // Only a lower bound: a loaded machine may close it late, but it must not close early.
    EXPECT_GE(clock.elapsed(), qvplatform::ScaledMs(1300));
    // The timed closing doesn't go through the host, unlike a click.
    EXPECT_EQ(host.spellCloses, 0);
    ASSERT_TRUE(WaitUntil([&] { return help.isNull(); }));

    // Closed before: the timer does nothing more, also past the time it
    // would have closed the help.
    clock.restart();
    QPointer<CSpellHelp> second = Zoom(flags);
    ASSERT_TRUE(GrownIn(second));
    second->Close();
    ASSERT_TRUE(WaitUntil([&] { return second.isNull(); }));
    // The result doesn't matter. The wait only lets events run past the 1300 ms mark, where a
    // timer still aimed at the deleted help would do its harm.
    WaitUntil([&] { return clock.elapsed() >= qvplatform::ScaledMs(1500); });
}

TEST_F(SpellHelps, WithZoomsOffOrATurnRunningItClosesAsSoonAsItHasGrown) {
    // Each pass tests one cause alone: first zooms off with no turn running, then zooms on with a
    // turn running.
    for (bool executing : {false, true}) {
        WriteOption(ZoomsOptionName(), executing ? kFlagOn : kFlagOff);
        host.executing = executing ? 1 : 0;
        QPointer<CSpellHelp> help = Zoom(CSpellHelp::kZoom);
        // Returns only when the dialog has ended, so a help that stayed open would hang here.
        help->exec();
        EXPECT_TRUE(help.isNull() || !help->isVisible()) << executing;
        // Qt holds a deleteLater() back until control returns to a suitable event loop; sending
        // those events by hand makes the deletion happen before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(help.isNull()) << executing;
    }
    // The option is read at each use: on again, the help stays once grown.
    WriteOption(ZoomsOptionName(), kFlagOn);
    // The loop left this at 1, which alone would close the help.
    host.executing = 0;
    QPointer<CSpellHelp> help = Zoom(CSpellHelp::kZoom);
    ASSERT_TRUE(GrownIn(help));
    // Leaves 20 ms of real time for a wrong closing to show itself.
    WaitMs(qvplatform::ScaledMs(200));
    EXPECT_TRUE(help && help->isVisible());
    delete help.data();
}

} // namespace
} // namespace qvtest
