#include "kernel/orders/game_summary.h"

#include <charconv>
#include <cstdint>

#include <cstdlib>
#include <locale>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "kernel/agents/game_agent.h"
#include "kernel/game/game_player.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/model_rules.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_target.h"

namespace {

constexpr int kTerrainCell = 1;
constexpr int kSquareSpellsCell = 2;
constexpr int kStructuresCell = 3;
constexpr int kGroupsCell = 4;
constexpr int kHitPointsCell = 5;
constexpr int kMinionSpellsCell = 6;
constexpr int kManaCell = 7;
constexpr int kNovicesCell = 8;
// Units counted in a group's size: swordsmen, archers and monsters.
constexpr int kCountedClasses = 7;
constexpr int kFanfareSound = 8;

QVCreature* NextLivingCreature(const QVCreature* from) {
    QVCreature* c = from->GetNext();
    while (c && !c->IsAlive()) c = c->GetNext();
    return c;
}

struct SCurrentSummary {
    std::unique_ptr<SGameSum_> summary;
};

SCurrentSummary& Holder() {
    static SCurrentSummary outsideGames;
    CGameContext* game = CurrentGame();
    return game ? game->Slot<SCurrentSummary>() : outsideGames;
}

} // namespace

SGameSum_::SGameSum_(bool viewTurned) : manysum<int>(kCategories) {
    Restart(viewTurned);
    // A board's worth of items per category (a square and a row marker
    // each), so that summing up grows no list.
    Reserve(128);
}

void SGameSum_::Restart(bool viewTurned) {
    Clear();
    m_start = viewTurned ? 0 : 11;
    m_row = m_start;
    for (int& last : m_last) last = m_start;
    for (int& remote : m_remote) remote = 0;
    walk = 0;
}

int SGameSum_::Value(int category) const {
    return manysum<int>::Value(category) + 11;
}

void SGameSum_::WriteItem(std::ostream& out, int category, const int& item) const {
    std::string text;
    AppendItem(text, category, item);
    out << text;
}

void SGameSum_::AppendItem(std::string& text, int category, int item) {
    if (item == -1) {
        text += '/';
    } else if (category == kTerrainCell) {
        text += TerrainKindSymbol(item);
    } else {
        char digits[16];
        text += '|';
        text.append(digits, std::to_chars(digits, digits + sizeof digits, item).ptr);
    }
}

void SGameSum_::PositionedAdd(int category, int x, int value) {
    int d = std::abs(m_last[category] - x);
    if (d != 0) {
        Add(category, d);
        m_last[category] = x;
    }
    Add(category, value);
}

// The summary only reads, so it walks the attached lists in place: the
// live spells in order, as AttachedSpells gives them, terrain spells left
// out. Answers whether any was added.
bool SGameSum_::AddSpells(int category, int x, const CSpellTarget* target) {
    if (!target || !target->HasAttachedNodes()) return false;
    bool any = false;
    SpellListIterator it;
    for (it.Init(target, 0); !it.AtEnd(); it.Step(true, false)) {
        const CSpell* spell = it.Spell();
        if (!spell || spell->GetTargetType() == CSpell::kTerrain) continue;
        PositionedAdd(category, x, spell->Number());
        any = true;
    }
    return any;
}

void SGameSum_::AddSquare(const CSquare* square, CPoint p) {
    // The view position: the blue client's rows and columns run the other
    // way, from its own start position, so equal games give equal items.
    if (p.y != m_row) {
        m_row = p.y;
        for (int c = 0; c < kCategories; ++c) {
            Add(c, -1);
            m_last[c] = m_start;
        }
    }
    Add(kTerrainCell, square->GetTerrainKind());

    if (AddSpells(kSquareSpellsCell, p.x, square)) Add(kSquareSpellsCell, 0);

    if (square->HasStructure()) {
        const CRecruitFactory* f = square->GetFactory();
        PositionedAdd(kStructuresCell, p.x, PlayerIndexOf(f->GetOwner()) * 10 + f->GetKind());
        // The mana the structure makes (a trained novice adds to it), one
        // item per sphere it holds: the sphere's bit x 100 + its count.
        const CSpellCost& mana = f->GetRecord().mana;
        for (int sphere : CSpellCost::kSpheres)
            if (int n = mana.GetCount(sphere)) PositionedAdd(kManaCell, p.x, sphere * 100 + n);
        // The novices waiting, then the house of each.
        PositionedAdd(kNovicesCell, p.x, f->NoviceCount());
        for (int slot = 0; const CNoviceRecord* b = f->NoviceAt(slot); ++slot)
            Add(kNovicesCell, b->GetHouseBit());
    }

    if (CGroup* group = square->GetGroup()) {
        // The group's walk: the first creature, then each next living one.
        for (QVCreature* creature = group->GetFirstCreature(); creature;
             creature = NextLivingCreature(creature)) {
            // A look: the commence lowered the stored hit points already.
            PositionedAdd(kHitPointsCell, p.x, creature->PeekHitPoints());
            if (AddSpells(kMinionSpellsCell, p.x, creature)) Add(kMinionSpellsCell, 0);
        }
        Add(kHitPointsCell, 0);
        PositionedAdd(kGroupsCell, p.x,
                      PlayerIndexOf(group->GetOwner()) * 10 +
                          group->CountLivingOfClass(kCountedClasses));
    }
}

void SGameSum_::Compute(const CSquareArray* board) {
    if (!board) board = CurrentBoard();
    if (!board) return;
    const bool asIs = LocalIsFirst();
    for (CPoint p : BoardWalkPositions()) {
        const CSquare* square = board->SquareAt(p);
        AddSquare(square, ViewPoint(square->GetPosition(), asIs));
    }
}

void SGameSum_::AddPlayers(IFWKernel& kernel) {
    for (int index : {0, 1}) {
        auto* player = dynamic_cast<const CGamePlayer*>(kernel.GetPlayer(index));
        if (!player) continue;
        Add(kManaCell, -1);
        for (int sphere : CSpellCost::kSpheres) Add(kManaCell, player->GetMana().GetCount(sphere));
    }
}

std::string SGameSum_::TerseText() const {
    std::string text;
    text.reserve(8 * kCategories);
    for (int c = 1; c < kCategories; ++c) {
        text += '|';
        text += std::to_string(Value(c));
    }
    return text;
}

std::string SGameSum_::DetailText(int category) const {
    // Every category of every turn's check: written straight into the text.
    std::string text;
    ForEachItem(category, [&text, category](int item) { AppendItem(text, category, item); });
    return text;
}

bool SGameSum_::ReadRemote(const std::string& terse) {
    std::istringstream in(terse);
    in.imbue(std::locale::classic());
    int values[kCategories] = {};
    for (int c = 1; c < kCategories; ++c) {
        char mark;
        if (!in.get(mark) || !(in >> values[c])) return false;
        // No board sums to more; the bound keeps every difference in range.
        if (values[c] < -kMaxRemoteValue || values[c] > kMaxRemoteValue) return false;
    }
    for (int c = 1; c < kCategories; ++c) m_remote[c] = values[c];
    return true;
}

SGameSum_* GetCurrentSummary() {
    return Holder().summary.get();
}

SGameSum_& SetCurrentSummary(std::unique_ptr<SGameSum_> summary) {
    SCurrentSummary& holder = Holder();
    holder.summary = std::move(summary);
    return *holder.summary;
}

void DeleteCurrentSummary() {
    std::unique_ptr<SGameSum_> doomed = TakeCurrentSummary();
    doomed.reset();
}

std::unique_ptr<SGameSum_> TakeCurrentSummary() {
    return std::move(Holder().summary);
}

void ReportSyncError(const std::string& cause) {
    KZ::SSquawktLogSentry box(1, "Game Synchronization Error", MB_ICONEXCLAMATION);
    box << MakeSquawkKey("OutOfSync");
    if (!cause.empty()) box << " Cause: " << cause;
}

// --- CSummaryCheck

bool CSummaryCheck::SendSummary() {
    const bool sent = m_kernel.AreOrdersLive() && !m_kernel.IsModeOne();
    // Worked out only when it is sent or logged.
    if (!m_kernel.GetBoard() || (!sent && !IsLogged(4))) return true;
    std::unique_ptr<SGameSum_> summary = std::move(m_spare);
    if (summary)
        summary->Restart(m_kernel.IsViewTurned());
    else
        summary = std::make_unique<SGameSum_>(m_kernel.IsViewTurned());
    summary->Compute(m_kernel.GetBoard());
    summary->AddPlayers(m_kernel);
    std::string terse = summary->TerseText();
    // Every game logs it, so that a replay of the log can be held against
    // the game it was recorded from.
    Log(4) << "GAMESUM(" << m_agent.GetTurn() << "): " << terse << std::endl;
    if (!sent) {
        m_spare = std::move(summary);
        return true;
    }
    // Current before it is sent: the local delivery may compare at once.
    SetCurrentSummary(std::move(summary));
    m_agent.SendSummary(-1, terse);
    return true;
}

void CSummaryCheck::CompareSummaries(int category, const std::string& local,
                                     const std::string& remote) {
    SGameSum_* summary = GetCurrentSummary();
    if (category == -1) {
        Log(4) << SummaryCategoryName(-1) << ":" << std::endl;
        Log(4) << "L: " << local << std::endl;
        Log(4) << "R: " << remote << std::endl;
        if (local == remote) {
            Log(4) << "CHECKSUM: ok" << std::endl;
            Finish(false);
            return;
        }
        Log(2) << "CHECKSUM: error!" << std::endl;
        if (!summary) {
            Log(2) << "CHECKSUM: no summary of this client to compare" << std::endl;
            Finish(true);
            return;
        }
        for (int c = 1; c < SGameSum_::kCategories; ++c)
            Log(2) << summary->DetailText(c) << std::endl;
        if (!summary->ReadRemote(remote)) {
            // A terse text that does not read cannot agree with ours.
            Log(2) << "CHECKSUM: unreadable summary of the other client" << std::endl;
            Finish(true);
            return;
        }
        summary->walk = 0;
        Walk(false);
        return;
    }
    if (category < 1 || category >= SGameSum_::kCategories) {
        Log(2) << "CHECKSUM: refused summary detail of category " << category << std::endl;
        return;
    }
    LogKernelRecord(SKioOOSBegin());
    Log(2) << SummaryCategoryName(category) << ":" << std::endl;
    Log(2) << "L " << (summary ? summary->Value(category) : 0) << ": " << local << std::endl;
    Log(2) << "R " << (summary ? summary->RemoteValue(category) : 0) << ": " << remote << std::endl;
    LogKernelRecord(SKioOOSEnd());
    if (!summary) {
        Log(2) << "CHECKSUM: detail without a summary of this client" << std::endl;
        return;
    }
    summary->walk = category;
    Walk(true);
}

void CSummaryCheck::Walk(bool report) {
    SGameSum_& summary = *GetCurrentSummary();
    int w = summary.walk;
    do ++w;
    while (w < SGameSum_::kCategories && summary.Value(w) == summary.RemoteValue(w));
    summary.walk = w;
    if (w >= SGameSum_::kCategories) {
        Finish(report);
        return;
    }
    if (IFWUI* ui = GetGameUI()) {
        std::string text = "[Turn " + std::to_string(m_agent.GetTurn()) +
                           "]: " + SummaryCategoryName(w) + " differs by " +
                           std::to_string(std::int64_t(summary.Value(w)) - summary.RemoteValue(w)) +
                           "!";
        ui->AddChatLine("Checksum Error", text, -1, 0);
    }
    m_agent.SendSummary(w, summary.DetailText(w));
}

void CSummaryCheck::Finish(bool report) {
    ++m_finished;
    if (report) {
        ++m_reported;
        ReportSyncError({});
    }
    m_spare = TakeCurrentSummary();
    if (IsOptionOn(FanfareOptionName(), 1)) BoardScreen().PlaySoundById(kFanfareSound);
    if (m_onFinished) m_onFinished();
}
