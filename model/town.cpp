/*
 * Runs towns that change hands by occupation, and a spell target that discards what is dropped on
 * it. Each phase tries the capture before the base class sees the phase, and a capture goes
 * through ChangeOwner, which picks the art again from owner and colony state. A snapshot of the
 * mana lives from ShowPane to HidePane, and TraineesChanged compares against it in between. The
 * whirlpool leaves both the verdict and the discard to its window.
 */
#include "model/town.h"

#include <ostream>

#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"

namespace {
XQ::CObject* MakeTown() {
    return new CTown;
}
const XQ::CRuntimeClass kTownClass = {"CTown", CRecruitFactory::kSchema, &MakeTown};

constexpr int kTownPeriod = 2;
} // namespace

CTown::CTown() : CRecruitFactory(nullptr, kTownPeriod) {
    SetBarArt(183);
    SetBoardArt(200);
    SetBarPicture("sidebars\\towns\\TownBar.bm_");
}

CTown::CTown(CSquare* square, CPlayer* owner, int barArt, int boardArt)
    : CRecruitFactory(square, kTownPeriod) {
    SetBarArt(barArt ? barArt : 183);
    SetBoardArt(boardArt ? boardArt : 200);
    SetBarPicture("sidebars\\towns\\TownBar.bm_");
    // Inside the constructor this reaches CTown's own override, whose UpdateBarImages chooses the
    // art by owner and colony state.
    ChangeOwner(owner, true);
}

CTown::~CTown() = default;

const XQ::CRuntimeClass* CTown::RuntimeClass() {
    return &kTownClass;
}
const XQ::CRuntimeClass* CTown::GetRuntimeClass() const {
    return &kTownClass;
}

bool CTown::ShowPane(CPoint point) {
    if (!CRecruitFactory::ShowPane(point)) return false;
    m_shownMana = std::make_unique<CSpellCost>();
    ComputeMana(*m_shownMana);
    // The refresh comes after the snapshot is filled, so the redrawn bar can read it through
    // GetShownMana.
    if (CSquare* square = GetSquare()) BoardScreen().RefreshStructureBar(square);
    return true;
}

void CTown::HidePane() {
    CRecruitFactory::HidePane();
    m_shownMana.reset();
}

void CTown::TraineesChanged(int change) {
    CRecruitFactory::TraineesChanged(change);
    if (!m_shownMana) return;
    CSpellCost now;
    ComputeMana(now);
    // Equal mana needs no redraw, so the bar is refreshed only when a sphere has changed.
    if (now.Equals(*m_shownMana)) return;
    *m_shownMana = now;
    if (CSquare* square = GetSquare()) BoardScreen().RefreshStructureBar(square);
}

void CTown::ChangeOwner(CPlayer* player, bool show) {
    CRecruitFactory::ChangeOwner(player, show);
    // The board shows a town in its owner's colour.
    UpdateBarImages();
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    if (player && kernel && kernel->IsLocalPlayer(player) && game->UI()) game->UI()->Update();
}

void CTown::OnPhase(int phase) {
    bool captured = TryCapture(phase);
    // After a capture the base class receives phase 0 in place of the real one.
    CRecruitFactory::OnPhase(captured ? 0 : phase);
}

int CTown::GetKind() const {
    return IsColony() ? kColonyTown : kTown;
}

bool CTown::IsColony() const {
    CSquare* square = GetSquare();
    return square && square->FindSpell(kColonyHelper) != nullptr;
}

void CTown::UpdateBarImages() {
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    int index = GetOwner() && kernel ? kernel->GetPlayerIndex(GetOwner()) : 2;
    // Without an owner, a kernel or a known player index the town counts as neutral, index 2.
    if (index < 0) index = 2;
    bool colony = IsColony();
    // Board art comes in steps of two per player: a plain town has 196, 198 or neutral 200, a
    // colony town 201, 203 or 205.
    SetBoardArt(2 * index + (colony ? 201 : 196));
    SetBarArt(colony ? 182 : 183);
}

void CTown::ComputeMana(CSpellCost& cost) {
    CSquare* square = GetSquare();
    for (int sphere : CSpellCost::kSpheres) {
        int v = CreateMana(sphere);
        if (square) {
            // The event carries the address of v, so spells on the square can alter the amount
            // before it is added. The cost is never cleared here; callers wanting a plain total
            // pass a fresh one.
            SPliPnEvent event(ALTER_MANA, GetOwner(), &v, sphere);
            square->PublishToList(event);
        }
        cost.AddCount(sphere, v);
    }
}

bool CTown::TryCapture(int phase) {
    CSquare* square = GetSquare();
    if (phase == 0 || !square || !square->HasStructure()) return false;
    CGroup* group = square->GetGroup();
    if (!group) return false;
    CPlayer* controller = group->GetController();
    if (controller == GetOwner()) return false;
    ChangeOwner(controller, true);
    square->Redraw(0);
    return true;
}

// --- The whirlpool

CWhirlpool::~CWhirlpool() = default;

bool CWhirlpool::AddPending(CSpell* spell) {
    if (!spell) return false;
    // Taken before the discard, because the spell is used once more by Detach afterwards.
    SSpellHold hold(spell);
    if (m_window) m_window->Discard(spell);
    spell->Detach();
    return true;
}

int CWhirlpool::GetTargetClass() const {
    return 1;
}

int CWhirlpool::TargetCheck(CSpell* spell, SpellVerdict& verdict) {
    // Without a window the verdict is 2 and the text stays as it was.
    verdict.verdict = m_window && m_window->MayDiscard(spell, verdict.text) ? 1 : 2;
    return verdict.verdict;
}

std::ostream& CWhirlpool::Describe(std::ostream& out) const {
    return out << "Whirlpool";
}
