#pragma once
// Order packets and chains: one player's orders of a turn as text lines
// inside the orders message, and back. A packet is one order (a group's
// move, a potent, a trainee), made from the model object on the player's
// own machine, written as one line, read back, and resolved on both
// machines against the board for a side: -1 the local player, whose
// positions are used as they are, 0 the opponent, whose positions are
// mirrored through the board's centre. Positions are those the making
// player sees (view positions).
//
// Resolving also validates: both machines resolve both chains, so an order
// that no legal game can give (a move of a group its sender does not
// control, a trainee at a factory the sender does not own, an unknown card
// or a cost that does not fit the card) is refused alike on both.
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/logstream.h"
#include "foundation/ref_ptr.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"

class QVStringList;
class SListReader;
class IOrderAgent;
class CGroup;
class CSquare;
class CSquareArray;
class CRecruitFactory;
class CKeep;
class QVCreature;

// The other player's view of a position; (-1, -1) stays.
CPoint MirrorPosition(CPoint p);
// The square a side's position names on a board kept in canonical (red)
// orientation, on the client whose local player is red or not. Null for
// (-1, -1) and off-board positions.
CSquare* OrderSquareAt(const CSquareArray* board, CPoint position, int side, bool localIsRed);

// What resolving a packet came to.
enum class EResolve {
    kResolved, // the model objects were found (and set up)
    kDropped,  // nothing to act on: the order does nothing
    kRefused,  // an order no legal game gives: the game is out of sync
};

class IOrderPacket {
public:
    virtual ~IOrderPacket();
    // Fills the fields from the model object given at construction.
    virtual void Make() = 0;
    virtual EResolve Resolve(IOrderAgent& agent, int side) = 0;
    // Takes the next line; false when it does not read as this packet.
    virtual bool Read(SListReader& in) = 0;
    virtual void Store(QVStringList& out) const = 0;
    virtual std::string Describe() const = 0;
    // Its positions as the other player sees them: a client that makes the
    // orders of the other side (the computer's in a lesson) sends them so.
    virtual void TurnAround() = 0;

    EResolve Result() const { return m_result; }
    // Why the packet was refused.
    const std::string& Refusal() const { return m_refusal; }

protected:
    EResolve Refuse(std::string why);
    EResolve SetResult(EResolve result) { return m_result = result; }

private:
    EResolve m_result = EResolve::kDropped;
    std::string m_refusal;
};

class CMovePacket : public IOrderPacket {
public:
    // Null makes a blank packet.
    explicit CMovePacket(CGroup* group = nullptr);
    void Make() override;
    EResolve Resolve(IOrderAgent& agent, int side) override;
    bool Read(SListReader& in) override;
    void Store(QVStringList& out) const override;
    std::string Describe() const override;
    void TurnAround() override {
        from = MirrorPosition(from);
        to = MirrorPosition(to);
    }

    CGroup* group;
    CPoint from{-1, -1};
    CPoint to{-1, -1};
};

class CSpellPacket : public IOrderPacket {
public:
    explicit CSpellPacket(CSpell* spell = nullptr);
    void Make() override;
    EResolve Resolve(IOrderAgent& agent, int side) override;
    bool Read(SListReader& in) override;
    void Store(QVStringList& out) const override;
    std::string Describe() const override;
    void TurnAround() override { position = MirrorPosition(position); }

    XQ::TRefPtr<CSpell> spell;
    int number = 0;
    int targetType = 0;
    CPoint position{-1, -1};
    int creatureIndex = -1;
    int seed = 1;
    int charge = 0;
    CSpellCost cost;
    SpellTimeStamp stamp;
};

class CTrainPacket : public IOrderPacket {
public:
    explicit CTrainPacket(const QVCreature* recruit = nullptr);
    void Make() override;
    EResolve Resolve(IOrderAgent& agent, int side) override;
    bool Read(SListReader& in) override;
    void Store(QVStringList& out) const override;
    std::string Describe() const override;
    void TurnAround() override { position = MirrorPosition(position); }

    // The trainee it was made from; at execution, the recruit made for it.
    const QVCreature* recruit;
    CRecruitFactory* factory = nullptr;
    CPoint position{-1, -1};
    int house = 0;
    int kind = 0;
    int owner = 2;
};

// A novice of a Quorvel turned into one mana of a sphere for the turn. It
// travels like a trainee: the ordering client has trained it already, the
// other trains it at the Quorvel when the orders are applied. Its line is
// sphere, house, x, y and owner.
class CManaPacket : public IOrderPacket {
public:
    // The Quorvel whose novice is being turned into mana; null: blank.
    explicit CManaPacket(const CKeep* keep = nullptr);
    void Make() override;
    EResolve Resolve(IOrderAgent& agent, int side) override;
    bool Read(SListReader& in) override;
    void Store(QVStringList& out) const override;
    std::string Describe() const override;
    void TurnAround() override { position = MirrorPosition(position); }

    // Set by Resolve.
    CKeep* keep = nullptr;
    CPoint position{-1, -1};
    int house = 0;
    int sphere = 0;
    int owner = 2;
};

// A sphere the sender's user chose for the mana of a square it holds (a
// structure it owns, or a card's mana such as a grove's). The choosing
// client keeps it unset until the orders are applied, so both clients set
// it at the same step. Its line is sphere, x, y and owner.
// The player holds the square's mana: the card's there, else the structure's.
bool HoldsSquareMana(CSquare* square, const CPlayer* player);

class CManaChoicePacket : public IOrderPacket {
public:
    CManaChoicePacket() = default;
    CManaChoicePacket(CSquare* square, int sphere, int owner);
    void Make() override {}
    EResolve Resolve(IOrderAgent& agent, int side) override;
    bool Read(SListReader& in) override;
    void Store(QVStringList& out) const override;
    std::string Describe() const override;
    void TurnAround() override { position = MirrorPosition(position); }

    // Set by Resolve: the square and its holder.
    CSquare* square = nullptr;
    CPlayer* holder = nullptr;
    CPoint position{-1, -1};
    int sphere = 0;
    int owner = 2;
};

// The unit classes a factory trains a novice into: swordsman, archer, both.
bool IsTrainableKind(int kind);
// The cost an ordered spell is paid with: its cost as the hand has it (the
// alterations of the spells in play), the same on both clients.
CSpellCost OrderedSpellCost(CSpell* spell);

// A cost fits a card when it holds the card's catalogue amounts, moved at
// most to another house's two spheres, and nothing else; or, for a card
// made of the number, a cost it can have revolved to from those amounts.
bool CostFitsCard(const CSpellCost& cost, int number, const CSpell* card = nullptr);

// Deletes a packet made on the heap, or only destroys one that lives in
// its chain's block.
struct SPacketDelete {
    bool inBlock = false;
    SPacketDelete() = default;
    explicit SPacketDelete(bool block) : inBlock(block) {}
    template <class U> SPacketDelete(std::default_delete<U>) {}
    void operator()(IOrderPacket* packet) const;
};
using PacketPtr = std::unique_ptr<IOrderPacket, SPacketDelete>;

// One player's packets of one kind, in order. A chain is made or read with
// its count known: the packets then lie side by side in a block reserved
// for them, one allocation for the lot instead of one each.
class BOrderChain : public XQ::CLogNoun {
public:
    explicit BOrderChain(const char* noun);
    ~BOrderChain() override;
    BOrderChain(const BOrderChain&) = delete;
    BOrderChain& operator=(const BOrderChain&) = delete;

    // The count line, then one line per packet.
    virtual void Store(QVStringList& out) const;
    // False when the count or a packet line did not read; the packets read
    // so far stay.
    virtual bool Read(SListReader& in);

    int Count() const { return static_cast<int>(m_packets.size()); }
    bool IsEmpty() const { return m_packets.empty(); }
    IOrderPacket& PacketAt(int i) const { return *m_packets[static_cast<std::size_t>(i)]; }
    void Add(PacketPtr packet) { m_packets.push_back(std::move(packet)); }
    // Room for this many more packets.
    virtual void Reserve(int count) = 0;
    // Resolves every packet in order for the side; answers how many were refused.
    int ResolveAll(IOrderAgent& agent, int side);
    void TurnAround() {
        for (const auto& packet : m_packets) packet->TurnAround();
    }

    // The most packets a chain line may announce.
    static constexpr int kMaxPackets = 512;

protected:
    // A blank packet at the end, for a line to be read into.
    virtual IOrderPacket& AddBlank() = 0;
    void ReserveBlock(int count, std::size_t size);
    // Room for one packet of `size` bytes in the block, or null.
    void* TakeRoom(std::size_t size);

private:
    // Declared before the packets, so that it outlives them.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_room = nullptr;
    std::size_t m_roomLeft = 0;

protected:
    std::vector<PacketPtr> m_packets;
};

template <class P> class TOrderChain : public BOrderChain {
    static_assert(alignof(P) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

public:
    using BOrderChain::BOrderChain;
    P& At(int i) const { return static_cast<P&>(PacketAt(i)); }
    void Reserve(int count) override {
        m_packets.reserve(m_packets.size() + static_cast<std::size_t>(count));
        ReserveBlock(count, sizeof(P));
    }
    // A new packet at the end, in the block while it has room.
    template <class... A> P& Emplace(A&&... args) {
        void* room = TakeRoom(sizeof(P));
        P* packet = room ? new (room) P(std::forward<A>(args)...) : new P(std::forward<A>(args)...);
        m_packets.emplace_back(packet, SPacketDelete(room != nullptr));
        return *packet;
    }

protected:
    IOrderPacket& AddBlank() override { return Emplace(); }
};

class CMoveChain : public TOrderChain<CMovePacket> {
public:
    CMoveChain() : TOrderChain("move chain") {}
};

class CTrainChain : public TOrderChain<CTrainPacket> {
public:
    CTrainChain() : TOrderChain("train chain") {}
};

class CManaChain : public TOrderChain<CManaPacket> {
public:
    CManaChain() : TOrderChain("mana chain") {}
};

class CManaChoiceChain : public TOrderChain<CManaChoicePacket> {
public:
    CManaChoiceChain() : TOrderChain("mana choice chain") {}
};

// The card numbers travel in a line of their own in front of the chain.
class CSpellChain : public TOrderChain<CSpellPacket> {
public:
    CSpellChain() : TOrderChain("spell chain") {}
    void Store(QVStringList& out) const override;
    bool Read(SListReader& in) override;
};
