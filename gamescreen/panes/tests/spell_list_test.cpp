// The spell list's lines, the turn counter's text and the two clock texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "gamescreen/panes/spell_list.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/timer_text.h"
#include "model/tests/model_fixture.h"
#include "testsupport/test_dirs.h"

namespace qvtest {
namespace {

// Every ExtraSpell is called "Fog" and its extra text is whatever the test puts in the public
// field, so the expected list lines can be written out exactly.
class ExtraSpell : public TestSquareSpell {
public:
    using TestSquareSpell::TestSquareSpell;
    std::string GetName() const override { return "Fog"; }
    void GetExtraText(std::string& text) const override { text = extra; }
    std::string extra;
};

// Holds a model game and a parentless list box. The list is declared after the game, so it is
// destroyed first, while the squares and spells it was showing still exist.
class SpellList : public ::testing::Test {
protected:
    // The helper-id mask lives in the settings, outside the fixture, so it is put back to 0 here
    // or a test that wrote 0xFF would change the lines of a later one.
    ~SpellList() override { SRegistry(nullptr, "Debug").WriteDword("ShowHelperIds", 0); }
    // Card number 5 and the default mask 16 reappear in the helper line "10 [5: Fog]", where the
    // mask is printed in hexadecimal.
    ExtraSpell* Make(int state, bool enchant, int mask = 16, CPlayer* owner = nullptr) {
        auto* s = new ExtraSpell(5, mask, CSpell::kAlteration);
        s->SetState(state);
        s->SetEnchantFlag(enchant);
        s->SetOwner(owner);
        return s;
    }
    ModelGame m;
    CSpellListBox list{nullptr};
};

// One spell per line form: a spell being cast stands in parentheses, an enchantment in effect
// shows its bare name, one without the enchant flag shows mask and card number, and extra text
// follows the name after a space.
TEST_F(SpellList, LineFormsByStateFlagAndHelperIds) {
    SRegistry(nullptr, "Debug").WriteDword("ShowHelperIds", 0xFF);
    CSquare* sq = m.At(4, 4);
    ExtraSpell* cast = Make(CSpell::kBeingCast, true);
    ExtraSpell* bare = Make(CSpell::kInEffect, true);
    ExtraSpell* helper = Make(CSpell::kInEffect, false);
    ExtraSpell* extra = Make(CSpell::kInEffect, true);
    extra->extra = "(3 turns)";
    for (CSpell* s : {cast, bare, helper, extra}) sq->AttachDirect(s);
    list.ShowSpellsOf(sq);
    EXPECT_EQ(list.HelperIdMask(), 0xFFu);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.ItemText(0), "(Fog)");
    EXPECT_EQ(list.ItemText(1), "Fog");
    EXPECT_EQ(list.ItemText(2), "10 [5: Fog]");
    EXPECT_EQ(list.ItemText(3), "Fog (3 turns)");
    EXPECT_EQ(list.GetItemPointer(2), helper);

    // Without helper ids the helper is not listed.
    SRegistry(nullptr, "Debug").WriteDword("ShowHelperIds", 0);
    // The changed setting takes effect through this new call, which reads the mask again while it
    // refills the list.
    list.ShowSpellsOf(sq);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.IndexOf(helper), -1);
    // Adding directly obeys the same filter as filling from a square: the hidden helper is refused
    // with -1, as a null spell is. AddEntry reports its refusal with a different code, -2.
    EXPECT_EQ(list.AddSpell(helper, true), -1);
    EXPECT_EQ(list.AddSpell(nullptr, true), -1);
    EXPECT_EQ(list.AddEntry(helper, "", true), -2);
}

TEST_F(SpellList, RemoveUnlistedAndNullTargetTouchNothing) {
    CSquare* sq = m.At(4, 4);
    ExtraSpell* listed = Make(CSpell::kInEffect, true);
    ExtraSpell* other = Make(CSpell::kInEffect, true);
    sq->AttachDirect(listed);
    m.At(5, 5)->AttachDirect(other);
    list.ShowSpellsOf(sq);
    ASSERT_EQ(list.count(), 1);
    // The other spell is attached to a different square, so it is a live spell that this list
    // doesn't hold; the count below shows that the failed removals left the listed line alone.
    EXPECT_EQ(list.RemoveSpell(other), -1);
    EXPECT_EQ(list.RemoveSpell(nullptr), -1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.RemoveSpell(listed), 0);
    EXPECT_EQ(list.count(), 0);

    // A null target empties the list and reads no setting.
    list.ShowSpellsOf(sq);
    // Written before the null call on purpose: had the setting been read, the mask below would be
    // 0xFF and not 0.
    SRegistry(nullptr, "Debug").WriteDword("ShowHelperIds", 0xFF);
    list.ShowSpellsOf(nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.HelperIdMask(), 0u);
}

// The pending spell is put on the square first and still comes second in the list, so the order
// follows the kind of spell and not the time it was added. A spell without an owner gets the
// swatch of colour 134.
TEST_F(SpellList, AttachedBeforePendingAndOwnerSwatches) {
    CSquare* sq = m.At(4, 4);
    ExtraSpell* pending = Make(CSpell::kBeingCast, true, 16, &m.blue);
    ExtraSpell* attached = Make(CSpell::kInEffect, true, 16, nullptr);
    ASSERT_TRUE(sq->AddPending(pending));
    sq->AttachDirect(attached);
    list.ShowSpellsOf(sq);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.GetItemPointer(0), attached);
    EXPECT_EQ(list.GetItemPointer(1), pending);
    EXPECT_EQ(list.GetSwatchColor(0), GetColourByIndex(134));
    EXPECT_EQ(list.GetSwatchColor(1), RGB(0, 0, 255));
    EXPECT_EQ(OwnerColour(&m.red), RGB(255, 0, 0));
    EXPECT_EQ(OwnerColour(nullptr), GetColourByIndex(134));
    sq->RemovePending(pending);
}

// The number is right-aligned to three characters, so 7 gets two spaces in front of it. 1234 is
// wider than the field and is shown whole, not cut.
TEST(TurnCounter, ThreeCharacterField) {
    CColorText text;
    SetUpTurnCounter(&text, 7);
    EXPECT_EQ(text.text().toStdString(), "Turn:   7");
    EXPECT_EQ(text.TextColor(), GetColourByIndex(134));
    EXPECT_EQ(text.BackColor(), GetColourByIndex(0));
    EXPECT_FALSE(text.IsTransparent());
    SetTurnText(&text, 1234);
    EXPECT_EQ(text.text().toStdString(), "Turn: 1234");
}

// The log lines written while `run` runs.
template <class F> std::string LoggedBy(F run) {
    // The log goes to a new directory, so the text returned holds nothing from an earlier call.
    std::filesystem::path log = FreshDir("clocks") / "log.txt";
    LogStream().OpenFile(log.string());
    // The log stream is shared by the whole program, so its threshold is saved here and put back
    // after the run.
    int saved = LogStream().GetThreshold();
    LogStream().SetThreshold(5);
    run();
    LogStream().SetThreshold(saved);
    // Closed before the file is read back, so that lines still buffered are in it.
    LogStream().CloseFile();
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    return text.str();
}

// Side -1 is the local player and side 0 the remote one. Sync takes over the given time in each
// case here; only the log line depends on the side, on a difference and on the clocks being
// enabled.
TEST(TwoClocks, SyncLogsOnlyLocalDiscrepanciesWhileEnabled) {
    TwoClockTexts clocks(nullptr);
    clocks.SetShown(-1, 95);
    clocks.SetShown(0, 40);
    std::string quiet = LoggedBy([&] {
        clocks.Sync(-1, 95); // already shown
        clocks.Sync(0, 30);  // the remote side never logs
    });
    EXPECT_EQ(quiet.find("2CT"), std::string::npos) << quiet;
    // The remote clock went from 40 to 30 without a log line, so silence doesn't mean the value
    // was ignored.
    EXPECT_EQ(clocks.GetShown(0), 30);

    std::string logged = LoggedBy([&] { clocks.Sync(-1, 90); });
    EXPECT_NE(logged.find("2CT: clock discrepancy for local player: showing 95, setting to 90"),
              std::string::npos)
        << logged;
    EXPECT_EQ(clocks.GetShown(-1), 90);

    clocks.SetEnabled(false);
    std::string disabled = LoggedBy([&] { clocks.Sync(-1, 80); });
    EXPECT_EQ(disabled.find("2CT"), std::string::npos) << disabled;
    // Disabling silences the log but the new time is still stored.
    EXPECT_EQ(clocks.GetShown(-1), 80);
    // Other sides have no clock.
    EXPECT_EQ(clocks.ClockFor(3), nullptr);
    // A side without a clock reads as 0, so a caller can't tell it from a clock standing at 0.
    EXPECT_EQ(clocks.GetShown(3), 0);
}

TEST(TwoClocks, StartAndStopOnlyWhileEnabled) {
    TwoClockTexts clocks(nullptr);
    // The second argument sets whether the clocks are enabled, the third picks the colours.
    clocks.Init(nullptr, false, false, "Them", "Me");
    EXPECT_FALSE(clocks.IsEnabled());
    EXPECT_EQ(clocks.StartClock(-1, 100), 0);
    EXPECT_FALSE(clocks.IsRunning(-1));
    EXPECT_EQ(clocks.StopClock(-1, 100), 0);
    EXPECT_FALSE(clocks.Tick(100));
    clocks.SetEnabled(true);
    EXPECT_EQ(clocks.StartClock(-1, 100), 1);
    // Being enabled isn't enough: side 5 has no clock, so the start is refused with the same 0 as
    // a start while disabled.
    EXPECT_EQ(clocks.StartClock(5, 100), 0);
}

TEST(TwoClocks, ColourChoiceFalseMakesLocalBlueRemoteRed) {
    TwoClockTexts clocks(nullptr);
    clocks.Init(nullptr, true, false, "Them", "Me");
    EXPECT_EQ(clocks.ClockFor(-1)->TextColor(), GetUIColourByIndex(3));
    EXPECT_EQ(clocks.ClockFor(0)->TextColor(), GetUIColourByIndex(2));
    EXPECT_EQ(clocks.ClockFor(-1)->BackColor(), GetUIColourByIndex(0));
    EXPECT_EQ(clocks.ClockFor(0)->BackColor(), GetUIColourByIndex(0));
    // Init may be called again on the same object, and the swapped choice replaces the local
    // colour set by the first call.
    clocks.Init(nullptr, true, true, "Them", "Me");
    EXPECT_EQ(clocks.ClockFor(-1)->TextColor(), GetUIColourByIndex(2));
}

} // namespace
} // namespace qvtest
