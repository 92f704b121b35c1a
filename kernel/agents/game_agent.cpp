#include "kernel/agents/game_agent.h"

#include "foundation/message_dictionary.h"
#include "foundation/name_tables.h"
#include "foundation/string_list.h"
#include "interfaces/agent_facets.h"
#include "model/kernel_records.h"
#include "model/qv_node.h"
#include "spells/spell_node.h"

namespace {

template <class T> int CountOf(const QVNode<T>* list) {
    return list ? list->CountValues() : 0;
}

std::string Prefix(int turn) {
    return "GAMEAGENT(" + std::to_string(turn) + "): ";
}

} // namespace

const char* SideLetter(int side) {
    return side == -1 ? "L" : "R";
}

const std::string& SideName(int side) {
    return MessageScopeName(side == -1 ? -1 : 0);
}

// --- TurnOrderStore

const TurnOrderStore::SEntry* TurnOrderStore::Find(int turn) const {
    auto it = m_entries.find(turn);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool TurnOrderStore::HasOrders(int turn, int side) const {
    const SEntry* entry = Find(turn);
    if (!entry) return false;
    return side == -1 ? entry->local != nullptr : entry->remote != nullptr;
}

bool TurnOrderStore::AddOrders(std::unique_ptr<CMsgGameOrders>& orders, int side) {
    SEntry& entry = Entry(orders->turn);
    std::unique_ptr<CMsgGameOrders>& slot = side == -1 ? entry.local : entry.remote;
    if (slot) return false;
    slot = std::move(orders);
    return true;
}

// --- CGameAgent

namespace {
std::span<const XQ::SDispRegGmsg> AgentTable() {
    static const XQ::SDispRegGmsg table[] = {
        {kGmsgOrders, XQ::AsGmsgHandler(&CGameAgent::OnOrders)},
        {kGmsgTurn, XQ::AsGmsgHandler(&CGameAgent::OnTurnNumber)},
        {kGmsgSummary, XQ::AsGmsgHandler(&CGameAgent::OnSummary)},
        {kGmsgClockAtL, XQ::AsGmsgHandler(&CGameAgent::OnClockAtL)},
        {kGmsgClockAtM, XQ::AsGmsgHandler(&CGameAgent::OnClockAtM)},
        {kGmsgClock, XQ::AsGmsgHandler(&CGameAgent::OnClock)},
    };
    return table;
}
} // namespace

CGameAgent::CGameAgent(IOrderAgent& orders, XQ::IDispatcher* dispatcher)
    : XQ::CLogNoun("game agent"), XQ::JDispAgent(dispatcher), m_orders(orders),
      m_trainBatch(orders), m_manaBatch(orders), m_choiceBatch(orders), m_spellBatch(orders),
      m_moveBatch(orders) {
    RegisterGmsgs(AgentTable());
}

CGameAgent::~CGameAgent() {
    // Off the dispatcher before the store and the batches go.
    UnregisterGmsgs();
}

bool CGameAgent::SubmitOrders(const std::vector<const QVCreature*>& trainees,
                              const CSpellNode* potents, const QVNode<CGroup>* moves,
                              const std::string& nick) {
    int side = nick.empty() ? -1 : 0;
    if (m_store.HasOrders(m_turn, side)) {
        Log(2) << "**** GLITCH: CGA::SO(" << SideLetter(side) << ", turn " << m_turn
               << "): Already received, ignoring duplicate" << std::endl;
        return false;
    }
    if (side == -1)
        Log(4) << "** LOCAL PLAYER SUBMITS ORDERS FOR TURN " << m_turn << "." << std::endl;

    CMsgGameOrders orders;
    orders.colour = m_orders.LocalColour();
    orders.edge = m_orders.LocalHasEdge();
    orders.turn = m_turn;
    // The lists are logged by their sizes: addresses would differ between
    // the two clients' traces.
    Log(5) << "  Trainees: " << trainees.size() << std::endl;
    orders.train = m_trainBatch.MakeChain(trainees);
    Log(5) << "    ok    : " << (orders.train ? orders.train->Count() : 0) << std::endl;
    Log(5) << "  Spells  : " << CSpellNode::Count(potents) << std::endl;
    orders.spells = m_spellBatch.MakeChain(potents);
    Log(5) << "    ok    : " << (orders.spells ? orders.spells->Count() : 0) << std::endl;
    Log(5) << "  Moves   : " << CountOf(moves) << std::endl;
    orders.moves = m_moveBatch.MakeChain(moves);
    Log(5) << "    ok    : " << (orders.moves ? orders.moves->Count() : 0) << std::endl;
    // The Quorvels' mana trainings travel like the trainees.
    orders.mana = m_manaBatch.MakeChain(m_orders.PlayerFor(side));
    if (orders.mana) Log(5) << "  Mana    : " << orders.mana->Count() << std::endl;
    orders.choices = m_choiceBatch.MakeChain(m_orders.PlayerFor(side));
    if (orders.choices) Log(5) << "  Spheres : " << orders.choices->Count() << std::endl;
    if (side == 0) orders.TurnAround();

    QVStringList list;
    WriteMsg(list, orders);
    if (side == -1) {
        Log(4) << "** SENDING LOCAL ORDERS FOR TURN " << m_turn << "." << std::endl;
        Dispatcher().SendGame(list, XQ::kSendAndDeliver);
    } else {
        Dispatcher().DeliverAs(nick, list);
    }
    return true;
}

void CGameAgent::OnOrders(const QVStringList& message, int side) {
    auto orders = std::make_unique<CMsgGameOrders>();
    SListReader in(message);
    ReadMsg(in, *orders);
    if (!orders->wellFormed) {
        RefuseOrders("a damaged orders message of the " + SideName(side) + " side");
        return;
    }
    int turn = orders->turn;
    // A second copy of orders already filed (a resend, also one that comes
    // late, after its turn ran) changes nothing.
    if (turn >= 0 && turn <= m_turn + 1 && m_store.HasOrders(turn, side)) {
        Log(2) << "**** GLITCH: SGH_::AO(" << SideLetter(side) << ", turn " << turn
               << "): Already received, parsing a duplicate!" << std::endl;
        return;
    }
    // A new copy carries the other side's own colour and edge: the colour that
    // is not ours, and the edge exactly when we lack it.
    if (side != -1) {
        const int own = m_orders.LocalColour();
        if ((own == 0 || own == 1) && orders->colour != 1 - own) {
            RefuseOrders("orders of the " + SideName(side) + " side under colour " +
                         std::to_string(orders->colour));
            return;
        }
        // The edge is settled at each commence, so only orders of the turn
        // this side is in can be held against its own.
        if (turn == m_turn && orders->edge == m_orders.LocalHasEdge()) {
            RefuseOrders("orders of the " + SideName(side) + " side claiming the edge " +
                         (orders->edge ? "it does not have" : "it has"));
            return;
        }
    }
    // Otherwise the other side is at most one turn ahead: it cannot
    // commence a turn before this side's orders of the turn before are in;
    // nor is it ever behind. A tutorial's first orders are those of turn 0.
    if (turn < m_turn || turn > m_turn + 1) {
        RefuseOrders("orders of the " + SideName(side) + " side for turn " + std::to_string(turn) +
                     " during turn " + std::to_string(m_turn));
        return;
    }
    m_store.AddOrders(orders, side);
    Log(5) << Prefix(turn) << "Received " << SideName(side) << " game msg for turn " << turn << "."
           << std::endl;
    TryExecute();
}

void CGameAgent::OnTurnNumber(const QVStringList&, int) {}

void CGameAgent::TurnEnded() {
    TryExecute();
}

void CGameAgent::TryExecute() {
    if (m_stopped) return;
    const TurnOrderStore::SEntry* entry = m_store.Find(m_turn);
    if (!entry || !entry->IsComplete() || entry->executed) return;
    if (m_orders.IsExecuting()) {
        // Kept: it runs when the game window ends the running turn.
        Log(1) << LookupMessage("ReceivedWhileExec") << std::endl;
        return;
    }
    ExecuteTurn();
}

void CGameAgent::ExecuteTurn() {
    LogKernelRecord(SKioTurnOrders(m_turn));
    std::string prefix = Prefix(m_turn);
    TurnOrderStore::SEntry& entry = m_store.Entry(m_turn);
    entry.executed = true;
    CMsgGameOrders& local = *entry.local;
    CMsgGameOrders& remote = *entry.remote;

    SBatchResult results[5];
    Log(6) << prefix << "{ // Training orders" << std::endl;
    results[0] = m_trainBatch.Execute(local.train.get(), remote.train.get());
    // After the recruits, which take their novices first on both clients.
    results[1] = m_manaBatch.Execute(local.mana.get(), remote.mana.get());
    // The chosen spheres' mana is in both budgets before the spells are paid.
    results[2] = m_choiceBatch.Execute(local.choices.get(), remote.choices.get());
    Log(6) << prefix << "} // Training orders" << std::endl;
    Log(6) << prefix << "{ // Spell orders" << std::endl;
    results[3] = m_spellBatch.Execute(local.spells.get(), remote.spells.get());
    Log(6) << prefix << "} // Spell orders" << std::endl;
    Log(6) << prefix << "{ // Move orders" << std::endl;
    results[4] = m_moveBatch.Execute(local.moves.get(), remote.moves.get());
    Log(6) << prefix << "} // Move orders" << std::endl;

    for (const SBatchResult& result : results)
        if (result.refused) {
            RefuseOrders(result.cause);
            return;
        }
    m_orders.OrdersExecuted();
}

void CGameAgent::RefuseOrders(const std::string& cause) {
    if (m_stopped) return;
    m_stopped = true;
    Log(1) << Prefix(m_turn) << "orders refused: " << cause << std::endl;
    m_orders.OrdersRefused(cause);
}

// --- Summaries

void CGameAgent::SendSummary(int category, const std::string& text) {
    QVStringList list;
    WriteMsg(list, SGameSumMsg{category, text});
    Dispatcher().SendGame(list, XQ::kSendAndDeliver);
}

void CGameAgent::OnSummary(const QVStringList& message, int side) {
    SGameSumMsg summary;
    SListReader in(message);
    ReadMsg(in, summary);
    SSummaryText& slot = side == -1 ? m_localSummary : m_remoteSummary;
    // A text still waiting when its side sends the next one never paired:
    // the check of that turn cannot be made, which is itself a sync error.
    if (!slot.text.empty()) {
        Log(2) << "CHECKSUM: the " << (side == -1 ? "own" : "other client's")
               << " summary of category " << slot.category << " was not answered by the next"
               << std::endl;
        ReportUnpairedSummary();
    }
    slot = {summary.category, std::move(summary.text)};
    // Texts pair by category, and each pair is compared once: a new turn's
    // summary never meets the other side's text of the turn before, nor a
    // category's detail the other side's whole summary.
    if (m_localSummary.text.empty() || m_remoteSummary.text.empty()) return;
    if (m_localSummary.category != m_remoteSummary.category) {
        Log(2) << "CHECKSUM: the other client answered category " << m_localSummary.category
               << " with category " << m_remoteSummary.category << std::endl;
        ReportUnpairedSummary();
        return;
    }
    SSummaryText local = std::move(m_localSummary);
    SSummaryText remote = std::move(m_remoteSummary);
    m_localSummary = {};
    m_remoteSummary = {};
    m_orders.CompareSummaries(summary.category, local.text, remote.text);
}

void CGameAgent::ReportUnpairedSummary() {
    // A comparison of our text with one that never reads: the check logs
    // it, reports the sync error and finishes the exchange.
    const std::string local = m_localSummary.text;
    m_localSummary = {};
    m_remoteSummary = {};
    m_orders.CompareSummaries(-1, local, "(no summary of the other client)");
}

// --- Clocks

void CGameAgent::SendClockAtL(int clock) {
    SMsgGameAtL_ mark;
    mark.turn = m_turn;
    mark.clock = clock;
    QVStringList list;
    WriteMsg(list, mark);
    Dispatcher().SendGame(list, XQ::kSendAndDeliver);
}

void CGameAgent::SendClockAtM(int clock, const std::string& nick) {
    SMsgGameAtM_ mark;
    mark.turn = m_turn;
    mark.clock = clock;
    QVStringList list;
    WriteMsg(list, mark);
    if (nick.empty())
        Dispatcher().SendGame(list, XQ::kSendAndDeliver);
    else
        Dispatcher().DeliverAs(nick, list);
}

void CGameAgent::SendClock(int clock, int state, int status, const std::string& text) {
    SMsgGameClock_ m;
    m.turn = m_turn;
    m.clock = clock;
    m.state = state;
    m.status = status;
    m.text = text;
    QVStringList list;
    WriteMsg(list, m);
    Dispatcher().SendGame(list, XQ::kSendAndDeliver);
}

void CGameAgent::OnClockAtL(const QVStringList& message, int side) {
    SMsgGameAtL_ mark;
    SListReader in(message);
    ReadMsg(in, mark);
    m_orders.ClockAtL(side, mark.clock);
}

void CGameAgent::OnClockAtM(const QVStringList& message, int side) {
    SMsgGameAtM_ mark;
    SListReader in(message);
    ReadMsg(in, mark);
    if (mark.turn < 0 || mark.turn > m_turn + 1) {
        Log(2) << Prefix(m_turn) << "refused end-of-turn clock mark for turn " << mark.turn
               << std::endl;
        return;
    }
    TurnOrderStore::SEntry& entry = m_store.Entry(mark.turn);
    (side == -1 ? entry.localClockMark : entry.remoteClockMark) = true;
    m_orders.ClockAtM(side, mark.clock, !(entry.localClockMark && entry.remoteClockMark));
}

void CGameAgent::OnClock(const QVStringList& message, int side) {
    SMsgGameClock_ m;
    SListReader in(message);
    ReadMsg(in, m);
    m_orders.ClockState(side, m.clock, m.status);
}
