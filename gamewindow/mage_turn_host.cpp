/*
 * Carries out what a turn run asks of its host by passing each request to the game window or to
 * what the window holds: its screen, flags, kernel and game agent. Steps that change the board or
 * the hand go to the attached step object instead. The turn number lives in the game agent while
 * one is attached and in a local counter otherwise.
 */
#include "gamewindow/mage_turn_host.h"

#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "interfaces/fw_kernel.h"
#include "kernel/agents/game_agent.h"
#include "kernel/orders/game_summary.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

// Dereferences unchecked, so a kernel must be attached before this is called.
IFWKernel& CMageTurnHost::Kernel() {
    return *m_dlg.Kernel();
}
bool CMageTurnHost::IsExiting() {
    return m_dlg.Flags().IsExiting();
}
void CMageTurnHost::SetPhase(int phase) {
    m_dlg.Screen().SetPhase(phase);
}
void CMageTurnHost::ShowTurn(int turn) {
    m_dlg.Screen().ShowTurn(turn);
}
void CMageTurnHost::ResetSelectedDisplay() {
    m_dlg.Screen().ResetSelectedDisplay();
}
void CMageTurnHost::ReselectCurrent() {
    m_dlg.Screen().ReselectCurrent();
}
void CMageTurnHost::RefreshPanes() {
    m_dlg.Screen().RefreshGroupBar();
}
void CMageTurnHost::RedrawMana() {
    m_dlg.RedrawMana();
}
void CMageTurnHost::SetLocalHasEdge(bool hasEdge) {
    m_dlg.SetLocalHasEdge(hasEdge);
}

// Missing play data gives the same answer as a side that is not red: false.
bool CMageTurnHost::PlayDataRed() {
    const SFWPlayData* data = m_dlg.PlayData();
    return data && data->red;
}

// The condition tests the kernel first, so the wait also ends if the kernel is detached while
// events are pumped.
void CMageTurnHost::WaitForBoardView() {
    m_dlg.PumpWhile([this] { return m_dlg.Kernel() && m_dlg.Screen().IsAnimating(); });
}

void CMageTurnHost::ClearDrawOffered() {
    m_dlg.Flags().Clear(CMageFlags::kDrawOffered);
}
void CMageTurnHost::RereadDebugSwitches() {
    ReadDebugFlags();
}

// The local counter starts at 0, so without an agent the first call returns 1. The two counters
// are not kept in step: advancing the agent's leaves m_turn as it was.
int CMageTurnHost::NextTurn() {
    if (CGameAgent* agent = m_dlg.GameAgent()) return agent->NextTurn();
    return ++m_turn;
}

int CMageTurnHost::CurrentTurn() {
    if (CGameAgent* agent = m_dlg.GameAgent()) return agent->GetTurn();
    return m_turn;
}

void CMageTurnHost::SetTurn(int turn) {
    if (CGameAgent* agent = m_dlg.GameAgent())
        agent->SetTurn(turn);
    else
        m_turn = turn;
}

void CMageTurnHost::ContinueReplay() {
    m_dlg.Host().ContinueReplay();
}
void CMageTurnHost::GameDecided(int outcome) {
    m_dlg.GameDecided(outcome);
}

void CMageTurnHost::SendSummary() {
    if (CSummaryCheck* check = m_dlg.SummaryCheck()) check->SendSummary();
}

// The local clock (-1) is put in state "L" before its time is read, so the agent sends the time
// that holds after the change. The exclusive level drops to 0 last, with or without an agent.
void CMageTurnHost::HandOverClocks() {
    m_dlg.WaitOnChoice(1, "AtL_: IsExcited_");
    m_dlg.Screen().SetClockState(-1, "L");
    if (CGameAgent* agent = m_dlg.GameAgent()) agent->SendClockAtL(m_dlg.Screen().ClockTime(-1));
    m_dlg.SetExclusive(0);
}

void CMageTurnHost::EnableEndTurn(bool enable) {
    m_dlg.EnableEndTurn(enable);
}

// An empty result means the scenario was not found.
std::string CMageTurnHost::FindScenarioFile(const std::string& name) {
    std::string path = name;
    return FindTrainerScenario(path) ? path : std::string();
}

void CMageTurnHost::CastScenarioSpell() {
    IFWKernel* kernel = m_dlg.Kernel();
    CSquareArray* board = kernel ? kernel->GetBoard() : nullptr;
    if (!board) return;
    // A map may give the lesson's number (1 to 7) in place of its spell's.
    int number = board->GetScenarioNumber();
    // Lesson 3 becomes spell number 8195; numbers outside 1 to 7 pass unchanged.
    if (number >= 1 && number <= 7) number += 8192;
    // The reference keeps the spell alive through the cast; an empty one skips it.
    XQ::TRefPtr<CSpell> spell(MakeSpell(number, kernel->GetNeutralPlayer(), 0));
    if (spell) kernel->CastSpell(spell.get(), 0, nullptr);
}

void CMageTurnHost::Exit() {
    m_dlg.OnExit();
}

// --- The model's and the hand's steps

void CMageTurnHost::FactoriesExecute() {
    if (m_steps) m_steps->FactoriesExecute();
}
void CMageTurnHost::FactoriesCommence(int flag) {
    if (m_steps) m_steps->FactoriesCommence(flag);
}
void CMageTurnHost::SetControllerOfGroups(CGamePlayer& p) {
    if (m_steps) m_steps->SetControllerOfGroups(p);
}
// False can also mean that no steps are attached.
bool CMageTurnHost::MoveBotGroups(CGamePlayer& p) {
    return m_steps && m_steps->MoveBotGroups(p);
}
bool CMageTurnHost::MovePostMoveGroups(CGamePlayer& p) {
    return m_steps && m_steps->MovePostMoveGroups(p);
}
bool CMageTurnHost::ResolveMoveOrders(CGamePlayer& p) {
    return m_steps && m_steps->ResolveMoveOrders(p);
}
void CMageTurnHost::SpreadInfections(CGamePlayer& p) {
    if (m_steps) m_steps->SpreadInfections(p);
}
bool CMageTurnHost::FightBattles(CGamePlayer& p) {
    return m_steps && m_steps->FightBattles(p);
}
void CMageTurnHost::CollectMana(CGamePlayer& p) {
    if (m_steps) m_steps->CollectMana(p);
}
void CMageTurnHost::DiscardPending() {
    if (m_steps) m_steps->DiscardPending();
}
void CMageTurnHost::RefillHand() {
    if (m_steps) m_steps->RefillHand();
}
bool CMageTurnHost::LoadNextScenario(const std::string& file) {
    return m_steps && m_steps->LoadNextScenario(file);
}
