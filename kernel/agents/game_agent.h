#pragma once
// The game agent: the lock-step part of a game between the two players. It
// sends the local player's orders of a turn as an orders message, files
// both players' orders per turn (its own come back through the local
// delivery), and once a turn's orders of both sides are in it writes the
// ORDERS record, rebuilds both players' moves, potents and trainees from
// the exchanged chains and has the game window run the turn. It also
// carries the summaries of the out-of-sync check and three clock messages.
//
// The same path runs in every game mode: a computer opponent's orders are
// delivered locally as from its nick, so they arrive like a peer's.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "kernel/agents/game_messages.h"
#include "kernel/orders/order_batches.h"

class IOrderAgent;
class CSpellNode;
class QVCreature;
template <class T> class QVNode;

// Both sides' orders messages, by turn.
class TurnOrderStore {
public:
    struct SEntry {
        std::unique_ptr<CMsgGameOrders> local;
        std::unique_ptr<CMsgGameOrders> remote;
        bool localClockMark = false;
        bool remoteClockMark = false;
        // The turn's orders were applied.
        bool executed = false;
        bool IsComplete() const { return local && remote; }
    };

    // The turn's entry, made empty on first use.
    SEntry& Entry(int turn) { return m_entries[turn]; }
    const SEntry* Find(int turn) const;
    bool HasOrders(int turn, int side) const;
    // Files the message for the side (-1 local, else remote); false, with
    // the message left to the caller, when that side of the turn is filled.
    bool AddOrders(std::unique_ptr<CMsgGameOrders>& orders, int side);
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::map<int, SEntry> m_entries;
};

class CGameAgent : public XQ::CLogNoun, public XQ::JDispAgent {
public:
    // Registers for game messages 20 to 25 with the dispatcher (null: the
    // process-wide one).
    explicit CGameAgent(IOrderAgent& orders, XQ::IDispatcher* dispatcher = nullptr);
    ~CGameAgent() override;

    // The local player's orders of the current turn (empty nick), or a
    // computer opponent's (its nick). False, with nothing sent, when that
    // side's orders of the turn were filed already.
    bool SubmitOrders(const std::vector<const QVCreature*>& trainees, const CSpellNode* potents,
                      const QVNode<CGroup>* moves, const std::string& nick);

    int GetTurn() const { return m_turn; }
    // At each commence; the first makes the turn 1.
    int NextTurn() { return ++m_turn; }
    // A loaded game's turn: the next commence makes it one more.
    void SetTurn(int turn) { m_turn = turn; }
    // The game window has finished running a turn (its applied flags are
    // clear): a turn whose orders completed meanwhile runs now.
    void TurnEnded();

    void SendSummary(int category, const std::string& text);
    void SendClockAtL(int clock);
    void SendClockAtM(int clock, const std::string& nick);
    void SendClock(int clock, int state, int status, const std::string& text);

    const TurnOrderStore& Store() const { return m_store; }
    // The factories' training of the opponent's trainees goes through it.
    CTrainBatch& TrainBatch() { return m_trainBatch; }
    // The orders were refused as out of sync: no later turn is run.
    bool IsStopped() const { return m_stopped; }
    const std::string& LocalSummary() const { return m_localSummary.text; }
    const std::string& RemoteSummary() const { return m_remoteSummary.text; }

    // Handlers.
    void OnOrders(const QVStringList& message, int side);
    void OnTurnNumber(const QVStringList& message, int side);
    void OnSummary(const QVStringList& message, int side);
    // Our text and the other client's did not pair: a sync error.
    void ReportUnpairedSummary();
    void OnClockAtL(const QVStringList& message, int side);
    void OnClockAtM(const QVStringList& message, int side);
    void OnClock(const QVStringList& message, int side);

private:
    struct SSummaryText {
        int category = -1;
        std::string text;
    };

    // Runs the current turn when both sides' orders are in.
    void TryExecute();
    void ExecuteTurn();
    // Refuses the turn's orders as out of sync.
    void RefuseOrders(const std::string& cause);

    IOrderAgent& m_orders;
    CTrainBatch m_trainBatch;
    CManaBatch m_manaBatch;
    CManaChoiceBatch m_choiceBatch;
    CSpellBatch m_spellBatch;
    CMoveBatch m_moveBatch;
    TurnOrderStore m_store;
    int m_turn = 0;
    bool m_stopped = false;
    SSummaryText m_localSummary;
    SSummaryText m_remoteSummary;
};

// "L" or "R", and "local" or "remote", for a side.
const char* SideLetter(int side);
const std::string& SideName(int side);
