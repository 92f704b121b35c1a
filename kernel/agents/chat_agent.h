#pragma once
// The game window's agent on the game channel: it joins the channel, runs
// the start handshake (the red player's init, the blue player's init with
// the game seed, the comparison of versions and card-data checksums, the
// game server's ready message), sends the deck to the server and commences
// the game with the seed; during the game it carries chat, hands typed "#"
// lines to the command parsers, notices when the opponent leaves and
// rejoins the channel after a reconnection. A start that does not finish
// within 120 seconds is reported to the server and ends the game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chat/chat_lines.h"
#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "foundation/string_list.h"
#include "kernel/agents/chat_parsers.h"
#include "kernel/agents/game_commands.h"

class IChatAgent;
struct SMsgInit_;
struct SMsgRedInit_;

class CMageChatAgent : public XQ::CLogNoun,
                       public XQ::JDispAgent,
                       public XQ::IParseNotice,
                       public IParseGameCommands {
public:
    // Handshake state bits.
    enum : int {
        kJoined = 1,    // J: in the game channel; cleared by the commence
        kPeeped = 2,    // P: the red init is taken
        kInited = 4,    // I: a blue init is taken
        kReady = 8,     // R: the server's ready message came
        kMismatch = 16, // versions or checksums differ
    };
    static constexpr int kStartSeconds = 120;
    // The game window's timer id of the start time-out.
    static constexpr int kStartTimerId = 0x5354;

    // Null dispatcher: the one in use.
    explicit CMageChatAgent(IChatAgent& owner, XQ::IDispatcher* dispatcher = nullptr);
    ~CMageChatAgent() override;

    // The deck goes to the game server in the scry message when the game
    // server is ready.
    void PrepareScry(const std::string& name, const std::string& deckText);
    // Only on the red player's machine.
    void PrepareRedInit(const std::string& name, int house);
    bool JoinGameChannel(const std::string& channel);
    void MarkJoined();
    // Forgets the handshake so far (state, seed, sightings of the
    // opponent) for a new one; the prepared messages stay.
    void ResetHandshake();

    // A line the local player typed: a command, or chat to the opponent.
    void SendChat(const std::string& name, const std::string& text, int kind);
    void ShowLine(const std::string& name, const std::string& text, int kind);

    // Tells the game server that this side's start failed (the play data
    // and the handshake so far); the server tells the waiting opponent.
    void ReportStartFailure();
    // The handshake went through and the game began.
    bool HasCommenced() const {
        return m_seed != 0 && Has(kPeeped | kInited | kReady) && !Has(kJoined);
    }

    int State() const { return m_state; }
    // "R", "I", "P", "J" for the set bits, "-" for the others.
    std::string StateText() const;
    std::uint32_t Seed() const { return m_seed; }
    // The card sets of the blue init (-1: it named none).
    int CardSets() const { return m_cardSets; }

    // The seed of a blue init is the time in seconds; replaceable for tests.
    void SetClock(std::function<std::int64_t()> now) { m_now = std::move(now); }
    // The card sets a blue init names are this installation's (its
    // Config/CardSets setting); replaceable for tests.
    void SetCardSetSource(std::function<int()> sets) { m_localCardSets = std::move(sets); }
    // What closes the program on a server's order (CloseMainWindow).
    void SetCloseProgram(std::function<void()> close) { m_close = std::move(close); }

    // Handlers.
    void OnNames(const XQ::CIrcMessage& message);
    void OnWelcome(const XQ::CIrcMessage& message);
    void OnJoin(const XQ::CIrcMessage& message);
    void OnLeave(const XQ::CIrcMessage& message);
    void OnRedInit(const QVStringList& message, int from);
    void OnBlueInit(const QVStringList& message, int from);
    void OnReady(const QVStringList& message, int from);
    void OnScry(const QVStringList& message, int from);
    void OnChat(const QVStringList& message, int from);
    void OnStartTimeout();

    // Facets of the parsers.
    void ShowBillboardLine(const std::string& title, const std::string& text) override;
    void ShowNotice(const std::string& title, const std::string& text) override;
    void LeaveLobby() override;
    void CloseApplication() override;
    void ListTestCommands() override;
    int Rights() override;
    void AddCards(const std::string& prefix, int count) override;

private:
    void OnArrival(const std::string& nick);
    bool InGameChannel(const std::string& channel) const;
    void Commence();
    bool CheckCompatible(SMsgInit_& own, SMsgInit_& other);
    bool Has(int bits) const { return (m_state & bits) == bits; }
    void StartTimer();

    IChatAgent& m_owner;
    int m_state = 0;
    std::uint32_t m_seed = 0;
    int m_cardSets = -1;
    XQ::CParseBillboard m_billboard;
    CParseGameCommands m_gameCommands;
    std::unique_ptr<XQ::CParseNotice> m_notices;
    std::unique_ptr<QVStringList> m_scry;
    std::unique_ptr<SMsgRedInit_> m_redInit;
    int m_joinCount = 0;
    std::function<std::int64_t()> m_now;
    std::function<int()> m_localCardSets;
    std::function<void()> m_close;
};
