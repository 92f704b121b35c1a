/*
 * Fills the side column's small displays: the rows of a spell list, the turn counter and a pair of
 * clock texts. ShowSpellsOf empties the list and rebuilds it; each spell passes through LineOf,
 * which words the row or leaves it out, and AddEntry, which stores the spell's pointer with the
 * row. Lookup, removal and selection then work from that pointer, not the text. The clock calls
 * that take a side find their text through ClockFor, and the enabled flag gates ticking, starting
 * and stopping but not setting the shown time.
 */
#include "gamescreen/panes/spell_list.h"

#include <cstdio>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/ui/wnd.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/timer_text.h"
#include "interfaces/screen_facets.h"
#include "model/rules_players.h"
#include "spells/spell.h"
#include "spells/spell_target.h"

namespace {

constexpr int kYellow = 134;

std::uint32_t Yellow() {
    return GetColourByIndex(kYellow);
}

} // namespace

std::uint32_t OwnerColour(const CPlayer* player) {
    if (!player) return Yellow();
    // Red, blue, silver; a player outside the three shows silver.
    static const std::vector<COLORREF> colours = GetColoursByIndex({108, 4, 72});
    int n = GetPlayerIndex(player);
    // An index of -1 or 3 becomes 2, so both take the third colour.
    if (n < 0 || n >= static_cast<int>(colours.size())) n = 2;
    return colours[n];
}

CSpellListBox::CSpellListBox(ISideBar* owner) : CColorListBox(9), m_owner(owner) {}

// Compares pointers and gives the first match. A null spell would match a row that was added
// without one.
int CSpellListBox::IndexOf(const CSpell* spell) const {
    for (int i = 0; i < count(); ++i)
        if (GetItemPointer(i) == spell) return i;
    return -1;
}

void CSpellListBox::InvalidateUnder() {
    CWnd* wnd = m_owner ? m_owner->GetWnd() : nullptr;
    // mapTo needs the window to be an ancestor of the list; otherwise the list just repaints
    // itself.
    if (!wnd || !wnd->isAncestorOf(this)) {
        update();
        return;
    }
    QRect under(mapTo(wnd, QPoint(0, 0)), size());
    wnd->update(under);
}

// A null spell is allowed and gets yellow as its owner colour. A negative index from AddItem goes
// back before any pointer is stored.
int CSpellListBox::AddEntry(CSpell* spell, const std::string& text, bool refresh) {
    if (text.empty()) return -2;
    int index =
        AddItem(text, Yellow(), kNoItemColour, OwnerColour(spell ? spell->GetOwner() : nullptr));
    if (index < 0) return index;
    SetItemPointer(index, spell);
    if (refresh) InvalidateUnder();
    return index;
}

// A spell not in effect is put in parentheses, an enchantment shows its plain name, and any other
// gets a line only if its target type shares a bit with m_helperIds. With that bit set, target
// type 16, number 7 and name Foo give "10 [7: Foo]"; with a mask of 0 such spells stay out of the
// list.
std::string CSpellListBox::LineOf(CSpell* spell) const {
    if (!spell) return {};
    std::string name = spell->GetName();
    std::string extra;
    spell->GetExtraText(extra);
    if (!extra.empty()) name += " " + extra;
    if (!spell->IsInEffect()) return "(" + name + ")";
    if (spell->GetEnchantFlag()) return name;
    int mask = spell->GetTargetType();
    if (!(static_cast<unsigned>(mask) & m_helperIds)) return {};
    char head[32];
    std::snprintf(head, sizeof head, "%02x [%d: ", mask, spell->Number());
    return head + name + "]";
}

int CSpellListBox::AddSpell(CSpell* spell, bool refresh) {
    std::string line = LineOf(spell);
    if (line.empty()) return -1;
    return AddEntry(spell, line, refresh);
}

int CSpellListBox::RemoveSpell(CSpell* spell) {
    // Without this check a null spell could remove a row that has no spell.
    if (!spell) return -1;
    int index = IndexOf(spell);
    if (index >= 0) {
        DeleteString(index);
        InvalidateUnder();
    }
    return index;
}

void CSpellListBox::ShowSpellsOf(CSpellTarget* target) {
    ResetContent();
    InvalidateUnder();
    if (!target) return;
    // Read before the loop because LineOf tests against it, and read again on each call, so a
    // changed setting shows the next time a target is listed.
    m_helperIds = static_cast<unsigned>(SRegistry(nullptr, "Debug").Query("ShowHelperIds", 0));
    for (int which : {0, 1}) {
        SpellListIterator it;
        // Rows are added without a refresh, as the area was already invalidated above.
        for (it.Init(target, which); !it.AtEnd(); it.Step(true, false))
            if (CSpell* spell = it.Spell()) AddSpell(spell, false);
    }
}

CSpell* CSpellListBox::GetSelectedSpell() const {
    return static_cast<CSpell*>(GetSelectedPointer());
}

void SetUpTurnCounter(CColorText* text, int turn) {
    if (!text) return;
    if (CFont* font = GetFontById(27)) text->setFont(font->Font());
    text->SetTextColor(Yellow());
    text->SetBackColor(GetColourByIndex(0));
    text->SetTransparent(false);
    SetTurnText(text, turn);
    text->show();
}

void SetTurnText(CColorText* text, int turn) {
    if (!text) return;
    char line[32];
    // The number is padded to three places, so the text keeps its length up to turn 999.
    std::snprintf(line, sizeof line, "Turn: %3d", turn);
    text->setText(QString::fromLatin1(line));
}

// --- The two clock texts.

namespace {

// (text, background) of the UI colour table: chat blue and chat red on black.
std::pair<std::uint32_t, std::uint32_t> ClockColourPair(int n) {
    return {GetUIColourByIndex(n == 0 ? 3 : 2), GetUIColourByIndex(0)};
}

} // namespace

// The local text is built with 1, although its side in the calls below is -1.
TwoClockTexts::TwoClockTexts(IClockText* owner)
    : m_remote(std::make_unique<CClockText>(owner, 0)),
      m_local(std::make_unique<CClockText>(owner, 1)) {}

TwoClockTexts::~TwoClockTexts() {
    delete m_local.release();
    delete m_remote.release();
}

void TwoClockTexts::SetFont(CFont* font) {
    if (!font) return;
    for (CClockText* text : {m_remote.get(), m_local.get()}) {
        text->setFont(font->Font());
        text->update();
    }
}

void TwoClockTexts::Init(KZUI::TimerProc proc, bool enabled, bool colourChoice,
                         const std::string& remoteLabel, const std::string& localLabel) {
    m_enabled = enabled;
    // The two texts always get opposite pairs: with colourChoice true the remote one takes pair 0
    // and the local one pair 1, and false swaps them.
    auto remote = ClockColourPair(colourChoice ? 0 : 1);
    m_remote->Init(proc, remote.first, remote.second, remoteLabel);
    auto local = ClockColourPair(colourChoice ? 1 : 0);
    m_local->Init(proc, local.first, local.second, localLabel);
}

void TwoClockTexts::AttachClock(const KZ::BChallengeClock& clock) {
    m_remote->AttachClock(clock);
    m_local->AttachClock(clock);
}

// Callers turn the null for any other side into a no-op, false or 0.
CClockText* TwoClockTexts::ClockFor(int side) const {
    if (side == -1) return m_local.get();
    if (side == 0) return m_remote.get();
    return nullptr;
}

bool TwoClockTexts::IsRunning(int side) const {
    CClockText* text = ClockFor(side);
    return text && text->TimerId() != 0;
}

int TwoClockTexts::GetShown(int side) const {
    CClockText* text = ClockFor(side);
    return text ? static_cast<int>(text->Seconds()) : 0;
}

void TwoClockTexts::SetShown(int side, int seconds) {
    if (CClockText* text = ClockFor(side)) text->SetSeconds(static_cast<unsigned>(seconds));
}

// Both texts tick, but the answer tells only whether the local one is still running.
bool TwoClockTexts::Tick(std::uintptr_t) {
    if (!m_enabled) return false;
    m_remote->OnTick();
    m_local->OnTick();
    return m_local->IsRunning();
}

// The remote text is corrected silently, while a local correction is logged when the clocks are
// enabled. If the local text shows 95 and 93 comes in, the change is logged and 93 is set; the
// time is set even while disabled.
void TwoClockTexts::Sync(int side, int seconds) {
    int shown = GetShown(side);
    if (shown == seconds) return;
    if (side == 0) {
        SetShown(0, seconds);
        return;
    }
    if (m_enabled)
        Log(4) << "2CT: clock discrepancy for " << (side == -1 ? "local" : "remote")
               << " player: showing " << shown << ", setting to " << seconds << std::endl;
    SetShown(side, seconds);
}

void TwoClockTexts::Begin(int side, std::uintptr_t timerId) {
    if (CClockText* text = ClockFor(side)) text->Begin(timerId);
}

void TwoClockTexts::Excite(int side) {
    if (CClockText* text = ClockFor(side)) text->Excite();
}

void TwoClockTexts::Mark(int side) {
    if (CClockText* text = ClockFor(side)) text->Mark();
}

// Answers 1 when the call reached a text, 0 when the clocks are disabled or the side has none.
int TwoClockTexts::StartClock(int side, std::uintptr_t timerId) {
    CClockText* text = m_enabled ? ClockFor(side) : nullptr;
    if (!text) return 0;
    text->StartClock(timerId);
    return 1;
}

// Does nothing while disabled, so a running clock has to be stopped before SetEnabled(false).
int TwoClockTexts::StopClock(int side, std::uintptr_t timerId) {
    CClockText* text = m_enabled ? ClockFor(side) : nullptr;
    if (!text) return 0;
    text->StopClock(timerId);
    return 1;
}
