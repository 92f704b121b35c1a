#include "kernel/game/game_kernel.h"

#include <algorithm>

#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_packets.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace {

IFWUI* UI() {
    CGameContext* game = CurrentGame();
    return game ? game->UI() : nullptr;
}

// Cast-mode flags that decide whether the card is shown.
enum : int { kSecondaryCast = 1, kHiddenCast = 32, kShownIfHidden = 64, kQuietOnSuccess = 128 };

bool StandsOnBoard(const CGroup* group) {
    return group && group->GetSquare() && IsOnBoard(group->GetSquare()->GetPosition());
}

} // namespace

void SHeadlessKernelHost::ReportSyncError(const std::string& cause) {
    Log(1) << "Game Synchronization Error: " << cause << std::endl;
    syncErrors.push_back(cause);
}

CGameKernel::CGameKernel(IKernelHost* host)
    : m_host(host), m_ownWhirlpool(std::make_unique<CWhirlpool>(&m_whirlpoolWindow)) {
    if (!m_host) {
        m_ownHost = std::make_unique<SHeadlessKernelHost>();
        m_host = m_ownHost.get();
    }
    SetWhirlpool(m_ownWhirlpool.get());
}

bool CGameKernel::CWhirlpoolWindow::MayDiscard(CSpell* spell, std::string& reasons) {
    return m_kernel.m_whirlpoolFacet.CanDiscard(spell, reasons);
}

void CGameKernel::CWhirlpoolWindow::Discard(CSpell* spell) {
    m_kernel.m_whirlpoolFacet.SetPendingDiscard(spell);
}

CGameKernel::~CGameKernel() {
    ClearGame();
}

// --- Making and clearing a game.

void CGameKernel::MakeGame() {
    ClearGame();
    m_board = std::make_unique<CSquareArray>();
    m_store = std::make_unique<CGroupStore>();
    for (int i = 0; i < 3; ++i) m_players[i] = std::make_unique<CGamePlayer>(i, m_store.get());
    // Clearing the last game emptied the world's lists.
    if (m_world) m_world->EnsureOnceRecord();
}

void CGameKernel::SetWorld(CRuleTarget* world) {
    m_world = world;
    if (m_world && HasGame()) m_world->EnsureOnceRecord();
}

void CGameKernel::ClearGame() {
    m_replayedChoices.clear();
    Log(7) << "CMD: clearing hand." << std::endl;
    m_hand.DiscardAll();
    m_hand.ClearPendingDiscard(m_hand.GetPendingDiscard());
    if (!HasGame()) {
        m_board.reset();
        return;
    }
    Log(7) << "CMD: CS()." << std::endl;
    for (auto& p : m_players) p->ClearSpells();
    Log(7) << "CMD: CDS()." << std::endl;
    for (bool again = true; again;) {
        again = false;
        for (auto& p : m_players) again = p->PurgeDeadSpells() > 0 || again;
    }
    Log(7) << "CMD: CG()." << std::endl;
    for (auto& p : m_players) p->ClearGroups();
    Log(7) << "CMD: CF()." << std::endl;
    for (auto& p : m_players) p->ClearFactories();
    // The world outlives the game: its lists go now, dead nodes too.
    if (m_world) {
        m_world->ClearPendingList();
        m_world->ClearAttachedList();
    }
    // The board goes before the players: spells still listed on squares
    // leave their owners' lists as the squares go.
    if (m_board) {
        Log(7) << "CMD: ~square array." << std::endl;
        m_board.reset();
    }
    // Every group and every spell of the game goes while the three players
    // stand: a creature that goes drops its spells from their owners' lists,
    // and a spell that goes may hand the group it held back to its
    // controller, whichever players these are by now. The players go last,
    // holding nothing that could reach another.
    auto forget = [this](CGroup* group) {
        for (auto& p : m_players) p->ForgetGroup(group);
    };
    do {
        m_store->DeleteAll(forget);
        for (auto& p : m_players) p->DropSpellLists();
    } while (m_store->Count() > 0);
    Log(7) << "CMD: ~players." << std::endl;
    for (auto& p : m_players) p.reset();
    m_store.reset();
}

void CGameKernel::SetKinds(int gameKind, int ordersKind) {
    m_gameKind = gameKind;
    m_ordersKind = ordersKind;
    m_exchangesOrders = gameKind == kNetworkGame && ordersKind == kLiveOrders;
}

CGamePlayer* CGameKernel::Player(int index) const {
    if (index < 0 || index > 2) return nullptr;
    return m_players[static_cast<std::size_t>(index)].get();
}

CGamePlayer* CGameKernel::LocalPlayer() const {
    return Player(m_view);
}

// --- Players.

CPlayer* CGameKernel::GetPlayer(int index) {
    return Player(index);
}

CPlayer* CGameKernel::GetNeutralPlayer() {
    return Player(2);
}

CPlayer* CGameKernel::GetPlayerByEdge(bool hasEdge) {
    return hasEdge == m_localHasEdge ? GetLocalPlayer() : GetRemotePlayer();
}

CPlayer* CGameKernel::GetLocalPlayer() {
    return Player(m_view);
}

CPlayer* CGameKernel::GetRemotePlayer() {
    if (m_view != 0 && m_view != 1) return nullptr;
    return Player(m_view == 0 ? 1 : 0);
}

int CGameKernel::GetPlayerIndex(const CPlayer* player) {
    if (!player) return -1;
    for (int i = 0; i < 3; ++i)
        if (m_players[static_cast<std::size_t>(i)].get() == player) return i;
    return -1;
}

std::string CGameKernel::GetPlayerName(const CPlayer* player) {
    const int index = GetPlayerIndex(player);
    CGamePlayer* known = index >= 0 ? Player(index) : nullptr;
    return known && known == player ? known->GetName() : std::string();
}

int CGameKernel::GetPlayerRole(const CPlayer* player) {
    if (player && player == GetLocalPlayer()) return 1;
    if (player && player == GetNeutralPlayer()) return 4;
    return 2;
}

bool CGameKernel::IsLocalSpell(const CSpell* spell) {
    return spell && IsLocalPlayer(spell->GetOwner());
}

bool CGameKernel::IsLocalPlayer(const CPlayer* player) {
    return player && player == GetLocalPlayer();
}

void CGameKernel::SetPlayer(int colour, const std::string& name, int house) {
    CGamePlayer* player = Player(colour);
    if (!player) {
        Log(2) << "CMD::SetPlayer: no player " << colour << std::endl;
        return;
    }
    player->SetName(name);
    player->SetHouse(house);
    if (colour != m_view && Player(2)) {
        Player(2)->SetName("!Neutral");
        Player(2)->SetHouse(house);
    }
}

void CGameKernel::StartGame(std::uint32_t boardSeed) {
    m_host->StartGame(boardSeed);
}

void CGameKernel::SetView(bool red) {
    m_view = red ? 0 : 1;
}

void CGameKernel::SetEdge(CPlayer* player) {
    if (!player) player = m_host->PlayDataRed() ? GetLocalPlayer() : GetRemotePlayer();
    int index = GetPlayerIndex(player);
    if (index == -1) index = 2;
    if (index == 2) {
        Log(4) << "CMD::SE: Ignoring neutral player." << std::endl;
        return;
    }
    // The spells of each player may move the edge; walked in player order.
    CPlayer* order[3] = {GetPlayerByEdge(true), GetPlayerByEdge(false), GetNeutralPlayer()};
    for (CPlayer* p : order)
        if (p) static_cast<CGamePlayer*>(p)->AlterInt(ALTER_EDGE_PLAYER, &index);
    m_localHasEdge = GetPlayer(index) != nullptr && GetPlayer(index) == GetLocalPlayer();
    m_host->EdgeChanged();
}

// --- The board.

CSquare* CGameKernel::SquareAt(CPoint position, bool turn) {
    if (position == CPoint(-1, -1) || !m_board) return nullptr;
    return m_board->SquareAtView(position, !turn);
}

// The board is kept in red's orientation on both clients; the blue
// player sees it turned round, so that each player's Quorvel stands at the
// bottom of the screen, as the order packets' positions read it too. A
// lesson's board is kept as its player sees it (the lessons' positions are
// the player's): it is shown as it is.
bool CGameKernel::TurnsForView() const {
    return m_view != 0 && !(m_board && m_board->GetScenarioNumber() > 0);
}

CPoint CGameKernel::ViewPosition(CPoint position) {
    if (position == CPoint(-1, -1) || !TurnsForView()) return position;
    return CPoint(11 - position.x, 11 - position.y);
}

CSquare* CGameKernel::SquareAtView(CPoint position) {
    return SquareAt(position, TurnsForView());
}

CSquare* CGameKernel::SquareAtPoint(CPoint windowPoint) {
    return m_host->SquareAtPoint(windowPoint);
}

// --- State the window keeps.

int CGameKernel::GetBoardIndex() {
    return m_host->GetBoardIndex();
}

bool CGameKernel::CanGiveOrders() {
    return m_host->IsEndTurnEnabled() && AreOrdersLive();
}

bool CGameKernel::CostsApply(const CSpellTarget* target) {
    return AreOrdersLive() && target != m_whirlpoolTarget;
}

bool CGameKernel::CanReconcileMana() {
    return m_host->IsEndTurnEnabled() || !m_host->IsExecuting();
}

bool CGameKernel::IsExclusive() {
    return m_host->ExclusiveLevel() > 0;
}

int CGameKernel::OnExit() {
    return m_host->OnExit();
}

bool CGameKernel::BattlesWithoutPause() {
    return m_host->BattlesWithoutPause();
}

bool CGameKernel::StopTurnLoop() {
    return m_host->StopTurnLoop();
}

void CGameKernel::ForgetGroup(CGroup* group) {
    for (auto& p : m_players)
        if (p) p->RemoveGroup(group);
}

int CGameKernel::OwnManaOf(int sphere) {
    CGamePlayer* local = LocalPlayer();
    if (!local) return 0;
    int amount = local->GetMana().GetCount(sphere);
    for (CPlayer* p : {GetPlayerByEdge(true), GetPlayerByEdge(false)})
        if (p) static_cast<CGamePlayer*>(p)->AlterMana(local, &amount, sphere);
    return amount;
}

// --- The life of a potent.

bool CGameKernel::AddPotent(CSpell* spell) {
    if (!spell) return false;
    if (spell != m_hand.GetPendingDiscard()) {
        CGamePlayer* local = LocalPlayer();
        if (!local || !local->AddPotent(spell)) return false;
        if (auto* owner = static_cast<CGamePlayer*>(spell->GetOwner());
            owner && GetPlayerIndex(owner) != -1)
            owner->PaySpellCost(spell);
    }
    spell->SetInPlay(true);
    return true;
}

bool CGameKernel::CancelPotent(CSpell* spell) {
    if (!spell) return false;
    if (m_hand.ClearPendingDiscard(spell)) {
        m_handFacet.PutButtonBack(spell);
        if (IFWUI* ui = UI())
            ui->PaneRemoveSpell(const_cast<CSpellTarget*>(m_whirlpoolTarget), spell);
    } else {
        CGamePlayer* local = LocalPlayer();
        if (!local || !local->GetOrders().HasPotent(spell)) return false;
        // Refunded as it was paid, on its target: the orders' cancel takes
        // it out of play, which detaches it.
        if (auto* owner = static_cast<CGamePlayer*>(spell->GetOwner());
            owner && GetPlayerIndex(owner) != -1)
            owner->RefundSpellCost(spell);
        local->CancelPotent(spell);
    }
    spell->SetInPlay(false);
    return true;
}

bool CGameKernel::UncastLastPotentUsing(int sphere) {
    CGamePlayer* local = LocalPlayer();
    if (!local) return false;
    SpellRef last;
    for (CSpellNode* n = local->GetPotents(); n; n = n->Next())
        if (CSpell* s = n->IsDead() ? nullptr : n->Spell();
            s && s->GetEffectiveCost().GetCount(sphere) > 0)
            last = s;
    if (!last) return false;
    m_host->PlaySoundCue(kUncastCue);
    // The hand slot is read before the cancel: the record names it.
    const int slot = m_hand.IndexOf(last.get());
    CancelPotent(last.get());
    LogKernelRecord(SKioCastPotent(last->GetName(), slot, std::string(), true));
    return true;
}

bool CGameKernel::CastSpell(CSpell* spell, int castMode, CSpell* parent) {
    if (!spell) return false;
    // A fresh spell (no reference yet) stays its maker's: a failed cast
    // hands it back for the maker to dispose of.
    SSpellHold hold(spell);
    spell->SetState(CSpell::kBeingCast);
    spell->SetCastMode(castMode);
    spell->GiveInstanceNumber();
    CSpellTarget* holder = TargetOfSpellByKindEx(spell);
    const std::string text = RKioSpell::SpellText(spell->GetName(), spell->GetNumber());
    LogKernelRecord(SKioSpellActive(text, spell->GetInstanceIndex(), castMode,
                                    holder ? DescribeTarget(holder) : std::string("(null)")));
    if (!holder) {
        // A spell without a catalogue name (a helper) is named by its number,
        // as the trace names it.
        m_host->ReportSyncError("Error while casting " + GetPlayerName(spell->GetOwner()) + "'s " +
                                text + " spell:\r\nTarget is null!\r\n");
        return false;
    }
    // A secondary spell (cast by another) takes over its parent's identity.
    if (castMode & kSecondaryCast) spell->InheritFrom(parent);
    if (holder->Attach(spell, castMode)) {
        LogKernelRecord(SKioSpellExecute(text));
        NotifyCast(holder, spell, castMode, true);
        if (spell->HasEnded()) return true;
        ExecuteSpell(holder, spell);
        if (!spell->HasEnded())
            if (IFWUI* ui = UI()) ui->PaneAddSpell(holder, spell);
        holder->SendSpellEvent(ON_POST_ENCHANT, spell);
        return true;
    }
    LogKernelRecord(SKioSpellSquander(text));
    NotifyCast(holder, spell, castMode, false);
    SquanderTarget(holder, spell)->SendSpellEvent(ON_POST_SQUANDER, spell);
    return false;
}

void CGameKernel::NotifyCast(CSpellTarget* holder, CSpell* spell, int castMode, bool success) {
    bool show;
    if (castMode & kSecondaryCast)
        show = false;
    else if ((castMode & kQuietOnSuccess) && success)
        show = false;
    else if (castMode & kHiddenCast)
        show = (castMode & kShownIfHidden) && success;
    else
        show = !(success && spell->HasEnded());
    if (show) {
        if (success) spell->NoteCardUse();
        int flags = 3;
        if (IsLocalSpell(spell)) flags += 4;
        if (!success) flags += 8;
        if (IFWUI* ui = UI()) ui->ShowSpellZoom(spell, nullptr, flags);
    }
    holder->NoteCast(spell, success);
}

CSpellTarget* CGameKernel::SquanderTarget(CSpellTarget* holder, CSpell* spell) {
    if (spell->GetTargetType() == CSpell::kStructure) return holder;
    if (auto* group = dynamic_cast<CGroup*>(holder))
        if (SpellBoard::HasLivingCreature(group) && StandsOnBoard(group)) return holder;
    if (auto* creature = dynamic_cast<QVCreature*>(holder))
        if (creature->IsAlive() && StandsOnBoard(SpellBoard::GroupOf(creature))) return holder;
    return m_world ? static_cast<CSpellTarget*>(m_world) : holder;
}

void CGameKernel::ChooseMana(int sphere, CRecruitFactory* structure) {
    CPlayer* owner = structure ? structure->GetOwner() : GetLocalPlayer();
    ChooseManaAt(sphere, structure ? structure->GetSquare() : nullptr, owner);
}

void CGameKernel::ChooseManaAt(int sphere, CSquare* square, CPlayer* holder) {
    auto* player = dynamic_cast<CGamePlayer*>(holder);
    if (!player) return;
    player->GrantMana(sphere);
    // Only the local player's choices are recorded: a replay sets them again.
    if (player != LocalPlayer()) return;
    if (IFWUI* ui = UI()) ui->RedrawMana();
    CPoint at = square ? square->GetPosition() : CPoint(-1, -1);
    if (m_ordersKind == kRecordedOrders && !m_replayingChoice)
        m_replayedChoices.emplace_back(sphere, at);
    LogKernelRecord(SKioChooseMana(sphere, at));
}

bool CGameKernel::ReplayManaChoice(int sphere, CPoint position) {
    const auto it = std::find(m_replayedChoices.begin(), m_replayedChoices.end(),
                              std::pair<int, CPoint>(sphere, position));
    if (it != m_replayedChoices.end()) {
        m_replayedChoices.erase(it);
        return true;
    }
    CSquare* square = m_board ? SquareAt(position, false) : nullptr;
    CRecruitFactory* structure = square && square->HasStructure() ? square->GetFactory() : nullptr;
    if (!structure || sphere <= 0) return false;
    m_replayingChoice = true;
    structure->ChooseManaSphere(sphere);
    m_replayingChoice = false;
    return true;
}

bool CGameKernel::QueueManaChoice(int sphere, CSquare* square) {
    if (!m_exchangesOrders || !AreOrdersLive()) return false;
    CGamePlayer* local = LocalPlayer();
    if (!local || !square) return false;
    local->QueueManaChoice(square, sphere);
    if (IFWUI* ui = UI()) ui->RedrawMana();
    return true;
}

// --- The hand.

bool CGameKernel::OwnsHand(CPlayer* player) {
    return !player || player == GetLocalPlayer();
}

int CGameKernel::DiscardHand(CPlayer* player) {
    return OwnsHand(player) ? m_hand.DiscardAll() : 0;
}

CSpell* CGameKernel::DrawIntoHand(CPlayer* player, int card, int house) {
    if (!OwnsHand(player)) return nullptr;
    return m_hand.Draw(GetLocalPlayer(), card, house);
}

int CGameKernel::RefillHand(CPlayer* player) {
    if (!player || player != GetLocalPlayer()) return 0;
    ReturnDeckTopPile();
    return m_hand.FillHand(player);
}

void CGameKernel::SettleOrderedMana() {
    for (int i = 0; i < 2; ++i) {
        CGamePlayer* p = Player(i);
        if (!p) continue;
        CSpellCost ordered;
        for (CSpellNode* n = p->GetPotents(); n; n = n->Next())
            if (CSpell* s = n->IsDead() ? nullptr : n->Spell()) ordered.Add(OrderedSpellCost(s));
        p->SettleMana(ordered);
    }
}

SDeckEntry CGameKernel::CHandFacet::NextCard() {
    return m_kernel.DrawDeckCard();
}

namespace {
// What a draw's hooks must leave alone: the summary of the board and the
// players' mana, and the spells each player has.
std::string DrawFingerprint(CGameKernel& kernel) {
    if (!kernel.GetBoard()) return {};
    SGameSum_ sum(kernel.IsViewTurned());
    sum.Compute(kernel.GetBoard());
    sum.AddPlayers(kernel);
    std::string text = sum.TerseText();
    for (int i = 0; i < 3; ++i) {
        int spells = 0;
        if (CGamePlayer* p = kernel.Player(i))
            for (CSpellNode* n = p->GetSpellList(); n; n = n->Next()) spells += !n->IsDead();
        text += " " + std::to_string(spells);
    }
    return text;
}
} // namespace

void CGameKernel::CHandFacet::CardDrawn(CSpell* spell, int) {
    // Only the drawing client holds the hand, so the draw's hooks run here
    // alone: as local work they draw from a scratch copy of the shared
    // randomizer and number what they make provisionally, and neither
    // reaches the game. A hook that would change the game through them is
    // refused so. Any other change (mana, damage, a cast) would be this
    // client's alone: it is reported as an error, for the summaries to
    // show the games apart.
    if (CGamePlayer* local = m_kernel.LocalPlayer()) {
        const bool watched = local->GetSpellList() != nullptr;
        const std::string before = watched ? DrawFingerprint(m_kernel) : std::string();
        {
            STraineeScope localOnly;
            QVRandomizer* scratch = GetSharedRandomizer();
            int draws = scratch ? scratch->GetDrawCount() : 0;
            local->SendSpellEvent(ON_DRAW_CARD, spell);
            if (scratch && scratch->GetDrawCount() != draws)
                Log(2) << "ON_DRAW_CARD: " << (scratch->GetDrawCount() - draws)
                       << " shared draws refused" << std::endl;
        }
        if (watched) {
            const std::string after = DrawFingerprint(m_kernel);
            if (after != before) {
                ++m_kernel.m_oneSidedDraws;
                Log(1) << "ON_DRAW_CARD changed the game on the drawing client alone: " << before
                       << " became " << after << std::endl;
            }
        }
    }
    PutButtonBack(spell);
}

void CGameKernel::CHandFacet::PutButtonBack(CSpell* spell) {
    if (IFWUI* ui = UI()) ui->PutButtonBack(spell);
}

bool CGameKernel::CWhirlpoolFacet::CanDiscard(CSpell* spell, std::string& reason) {
    if (!m_kernel.CanGiveOrders()) return false;
    if (m_kernel.m_hand.GetPendingDiscard()) return false;
    int result = 5;
    ReasonList reasons;
    for (CPlayer* p : {m_kernel.GetPlayerByEdge(true), m_kernel.GetPlayerByEdge(false),
                       m_kernel.GetNeutralPlayer()})
        if (p)
            CombineAnswerInto(result, static_cast<CGamePlayer*>(p)->SendSpellReasonEvent(
                                          ON_ALLOW_DISCARD, spell, &reasons));
    if (result < 5) {
        if (!reasons.empty()) reason = reasons.front();
        return false;
    }
    return true;
}

void CGameKernel::CWhirlpoolFacet::SetPendingDiscard(CSpell* spell) {
    m_kernel.m_hand.SetPendingDiscard(spell);
    if (IFWUI* ui = UI()) ui->SetGroupBarValue(8);
}
