/*
 * Defines the order packets and the chains that hold them. On the ordering client, Make copies
 * what an order needs into plain numbers, with positions as that player sees the board, and Store
 * writes them as text lines. On reading, Read fills the same numbers in the same field order, and
 * Resolve looks up the squares, groups and factories again through the agent and checks that the
 * sender may give the order. Resolve ends in kResolved, kDropped or kRefused, and batches act on
 * that result. Store and Read of a packet must change together, since the fields are told apart by
 * position alone.
 */
#include "kernel/orders/order_packets.h"

#include <ctime>
#include <locale>
#include <sstream>

#include "foundation/string_list.h"
#include "interfaces/agent_facets.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "kernel/orders/packet_line.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/spell_clock.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

namespace {

std::string PositionText(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A missing square becomes (-1,-1), the position that MirrorPosition keeps and OrderSquareAt
// answers with null.
CPoint ViewPositionOf(const CSquare* square) {
    return square ? square->GetViewPosition() : CPoint{-1, -1};
}

void StoreLine(QVStringList& out, const IOrderPacket& packet, std::string line) {
    // Described only for a line that is written.
    if (IsLogged(6)) Log(6) << "Storing " << packet.Describe() << std::endl;
    out.AddTail(std::move(line));
}

// Diagonal steps count as neighbours: from (3,4) the square (4,5) is in reach, while (5,4) is not
// because x differs by 2. The identity test comes first, so a square is its own neighbour even
// when it is not placed on the board.
bool IsNeighbourOrSame(const CSquare* a, const CSquare* b) {
    if (a == b) return true;
    if (!a || !b || !a->IsPlaced() || !b->IsPlaced()) return false;
    CPoint pa = a->GetPosition();
    CPoint pb = b->GetPosition();
    return std::abs(pa.x - pb.x) <= 1 && std::abs(pa.y - pb.y) <= 1;
}

// Binds a potent to the target its packet names: the creature at the
// position in the square's group, the square's group, the square, or the
// world; null when there is none of the kind asked.
CSpellTarget* BindPacketTarget(CSpell* spell, CSquare* square, int creatureIndex, int kind) {
    // The kind comes from the packet, so each case checks that its object exists before touching
    // the spell. A null answer means that nothing was bound, and the caller refuses the order.
    switch (kind) {
    case CSpell::kRecruit:
    case CSpell::kMonster:
    case CSpell::kMinion: {
        CGroup* group = square ? square->GetGroup() : nullptr;
        auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell);
        // An index of -1 means that the packet names no creature, so the group is not asked for
        // one.
        QVCreature* creature =
            group && creatureIndex != -1 ? group->CreatureAt(creatureIndex) : nullptr;
        if (!creature || !creatureSpell) return nullptr;
        creatureSpell->SetCreature(creature);
        return creature;
    }
    // A card taking only recruit or only monster groups names that bit alone.
    case CSpell::kRecruitGroup:
    case CSpell::kMonsterGroup:
    case CSpell::kGroup: {
        CGroup* group = square ? square->GetGroup() : nullptr;
        if (!group) return nullptr;
        spell->SetGroup(group);
        return group;
    }
    case CSpell::kSquare:
    case CSpell::kTerrain:
    case CSpell::kStructure:
        if (!square) return nullptr;
        spell->SetTarget(square);
        return square;
    case CSpell::kWorld: {
        // The world has no position. A packet that names a square together with the world kind
        // therefore binds nothing.
        IFWKernel* kernel = square ? nullptr : GetKernel();
        CSpellTarget* world = kernel ? kernel->GetWorld() : nullptr;
        if (world) spell->SetTarget(world);
        return world;
    }
    default:
        return nullptr;
    }
}
} // namespace

// Turns the board by half a turn: (0,3) becomes (11,8), and mirroring that gives (0,3) again. The
// marker for no position has to stay as it is, or it would become (12,12) and no longer be
// recognised.
CPoint MirrorPosition(CPoint p) {
    if (p.x == -1 && p.y == -1) return p;
    return {11 - p.x, 11 - p.y};
}

// Up to two mirrorings are made, and two cancel out. For a remote order at (2,3) the red client
// mirrors once and looks at (9,8); the blue client mirrors twice and looks at (2,3). A local order
// at (2,3) is (2,3) on red and (9,8) on blue.
CSquare* OrderSquareAt(const CSquareArray* board, CPoint position, int side, bool localIsRed) {
    if (!board || (position.x == -1 && position.y == -1)) return nullptr;
    // The side's view, then this client's view, then the canonical board.
    CPoint view = side == -1 ? position : MirrorPosition(position);
    CPoint canonical = localIsRed ? view : MirrorPosition(view);
    return board->SquareAtIfOwned(canonical);
}

// --- IOrderPacket

IOrderPacket::~IOrderPacket() = default;

// Stores the cause that SBatchResult later reports. It returns the new result, so that a Resolve
// can refuse and leave in one statement.
EResolve IOrderPacket::Refuse(std::string why) {
    m_refusal = std::move(why);
    Log(1) << "Refused order: " << m_refusal << " (" << Describe() << ")" << std::endl;
    return m_result = EResolve::kRefused;
}

// --- Moves

CMovePacket::CMovePacket(CGroup* g) : group(g) {
    if (group) Make();
}

// Without a planned move both positions keep their initial values. A move with only one end known
// fills just that end.
void CMovePacket::Make() {
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    if (!move) return;
    if (move->GetSource()) from = ViewPositionOf(move->GetSource());
    if (move->GetDestination()) to = ViewPositionOf(move->GetDestination());
}

// The group is looked up anew from the start position, replacing any pointer the packet held. An
// empty start square drops the order without counting as a refusal, while a group of another
// player is refused.
EResolve CMovePacket::Resolve(IOrderAgent& agent, int side) {
    group = agent.GroupAt(from.x, from.y, side);
    if (!group) return SetResult(EResolve::kDropped);
    if (group->GetController() != agent.PlayerFor(side))
        return Refuse("move of a group its sender does not control");
    CSquare* destination = agent.SquareAt(to.x, to.y, side);
    // No destination: the group keeps its planned move.
    if (!destination) return SetResult(EResolve::kResolved);
    if (!IsNeighbourOrSame(group->GetSquare(), destination))
        return Refuse("move to a square out of reach");
    // Set only after the controller and the distance were checked, so a refused move leaves the
    // group's own plan untouched.
    group->GetMove()->SetDestination(destination);
    return SetResult(EResolve::kResolved);
}

bool CMovePacket::Read(SListReader& in) {
    SPacketLine line(in.Next());
    line.Num(to.x).Sep().Num(to.y).Sep().Num(from.x).Sep().Num(from.y);
    return line.Ok();
}

void CMovePacket::Store(QVStringList& out) const {
    StoreLine(out, *this,
              std::to_string(to.x) + "*" + std::to_string(to.y) + "*" + std::to_string(from.x) +
                  "*" + std::to_string(from.y));
}

std::string CMovePacket::Describe() const {
    return "CMovePacket : from " + PositionText(from) + " to " + PositionText(to);
}

// --- Potents

CSpellPacket::CSpellPacket(CSpell* s) : spell(s) {
    if (spell) Make();
}

// Which fields matter depends on the kind of target: a creature needs its square and its index in
// the group, a group or square needs the position alone, and the world needs neither.
void CSpellPacket::Make() {
    CSpell* s = spell.get();
    number = s->Number();
    targetType = s->GetTargetType();
    switch (targetType) {
    case CSpell::kRecruit:
    case CSpell::kMonster:
    case CSpell::kMinion:
        if (QVCreature* creature = s->GetCreature()) {
            creatureIndex = creature->IndexInGroup();
            CGroup* g = creature->GetGroup();
            position = ViewPositionOf(g ? g->GetSquare() : nullptr);
        }
        break;
    case CSpell::kRecruitGroup:
    case CSpell::kMonsterGroup:
    case CSpell::kGroup:
        // The group is the spell's holder: its square names it, whatever
        // target a castability check last left on the spell.
        if (CGroup* g = s->GetGroupField(); g && g->GetSquare()) {
            creatureIndex = -1;
            position = ViewPositionOf(g->GetSquare());
            break;
        }
        // A group spell whose group is not set, or stands on no square, is located by its target
        // instead.
        [[fallthrough]];
    case CSpell::kSquare:
    case CSpell::kTerrain:
    case CSpell::kStructure: {
        creatureIndex = -1;
        CSquare* square = nullptr;
        if (CSpellTarget* target = s->GetTarget()) {
            square = SpellBoard::AsSquare(target);
            if (!square) {
                // The target may be something that lies on a square; then the target around it is
                // tried, one level up and no further.
                CSpellTarget* outer = target->GetOuterTarget();
                square = outer ? SpellBoard::AsSquare(outer) : nullptr;
            }
        }
        position = ViewPositionOf(square);
        break;
    }
    case CSpell::kWorld:
        creatureIndex = -1;
        position = {-1, -1};
        break;
    default:
        break;
    }
    // The seed is taken from the clock once, here, and travels in the packet. Resolve gives that
    // same number to the spell it makes, instead of reading a clock again.
    seed = static_cast<int>(SpellClockNow());
    charge = s->GetCharge();
    cost = s->GetBaseCost();
    stamp = s->GetTimeStamp();
}

// Starts from the catalogue's cost for the card and changes it to the house named in the received
// cost. If the house does not come out the same, the card cannot have that cost. The card itself
// is needed only for the revolved case and may be null.
bool CostFitsCard(const CSpellCost& cost, int number, const CSpell* card) {
    CSpellCost expected = SpellCatalogue::Cost(number);
    expected.TransmuteCost(cost.GetHouse(), nullptr);
    if (expected.GetHouse() != cost.GetHouse()) return false;
    // A card that revolves in its owner's hand is cast at the cost it came to.
    return expected.Equals(cost) || (card && card->IsRevolvedCost(expected, cost));
}

// Builds a new spell from the packet's numbers and lets it replace the one held. The steps depend
// on each other: the number is checked before a card is made from it, the cost and the kind of
// target are checked on the made card, and the target is bound last. Only then are the charge,
// cost and time stamp of the order put on the spell.
EResolve CSpellPacket::Resolve(IOrderAgent& agent, int side) {
    spell = nullptr;
    if (number < 1 || number > kLastCardNumber || !IsCardRegistered(number))
        return Refuse("spell of a card that does not exist");
    CSpell* made = MakeCardSpell(number, agent.PlayerFor(side));
    // A card that cannot be made is dropped, unlike a number outside the catalogue, which is
    // refused.
    if (!made) return SetResult(EResolve::kDropped);
    spell = made;
    // A token card's surcharge is checked against the tokens the order
    // carries in its charge.
    const int madeCharge = made->GetCharge();
    made->SetCharge(charge);
    const bool fits = CostFitsCard(cost, number, made);
    // The card's own charge is put back after the check, so the kind of target is read and the
    // target bound with the charge the card was made with.
    made->SetCharge(madeCharge);
    if (!fits) {
        spell = nullptr;
        return Refuse("spell with a cost that does not fit its card");
    }
    // The kind of target named must be one the card takes.
    int cardTargets = made->GetTargetType();
    // The kinds are bits, and no bit may lie outside the card's own set. If a card takes bits 1
    // and 4, the set is 5: an order with 4 passes since 4 & ~5 is 0, but one with 2 leaves 2 and
    // is refused.
    if (targetType < 0 || (targetType & ~cardTargets) != 0)
        return Refuse("spell aimed at a kind of target its card does not take");
    made->SetSeed(seed);
    made->SetTargetType(targetType);
    // A target that does not bind (a square off the board, a creature or
    // group that is not there) is no order a client gives.
    CSquare* square = agent.SquareAt(position.x, position.y, side);
    if (!BindPacketTarget(made, square, creatureIndex, targetType)) {
        spell = nullptr;
        return Refuse("spell aimed at a target that is not there");
    }
    made->SetCharge(charge);
    made->SetCost(cost);
    made->SetTimeStamp(stamp);
    return SetResult(EResolve::kResolved);
}

// The card number is not in this line: the leading number is read and thrown away, and
// CSpellChain::Read fills in the real one afterwards. Resolving a packet before that would use the
// wrong number.
bool CSpellPacket::Read(SListReader& in) {
    SPacketLine line(in.Next());
    int first = 0;
    std::string code;
    std::string stampText;
    line.Num(first).Sep().Num(creatureIndex).Sep().Num(targetType).Sep().Num(seed).Sep();
    line.Num(position.x).Sep().Num(position.y).Sep().Num(charge).Sep();
    line.Text(code).Text(stampText);
    if (!line.Ok()) return false;
    bool ok = cost.Code(code, false, 0);
    // The time stamp is read even when the cost code was bad; both must be good for the packet to
    // count as read.
    return ReadSpellTimeStamp(stampText, stamp) && ok;
}

void CSpellPacket::Store(QVStringList& out) const {
    std::ostringstream line;
    // The classic locale writes numbers without grouping marks. Under another global locale 12345
    // could come out as 12,345, which does not read back as one number.
    line.imbue(std::locale::classic());
    // The 0 holds the place of the number that Read skips.
    line << 0 << '*' << creatureIndex << '*' << targetType << '*' << seed << '*' << position.x
         << '*' << position.y << '*' << charge << '*' << cost.GetCode() << '*'
         << SpellTimeStampText(stamp);
    StoreLine(out, *this, line.str());
}

std::string CSpellPacket::Describe() const {
    return "CSpellPacket for spell " + std::to_string(number) +
           " {target:" + std::to_string(targetType) + " square" + PositionText(position) +
           " pos:" + std::to_string(creatureIndex) + " time:" + std::to_string(seed) +
           " n:" + std::to_string(charge) + " cc:" + cost.GetCode() +
           " pid:" + SpellTimeStampText(stamp);
}

// --- Trainees

CTrainPacket::CTrainPacket(const QVCreature* r) : recruit(r) {
    if (recruit) Make();
}

// Copies everything the other client needs to train a like recruit: where, which house, which
// kind. The creature itself is not sent.
void CTrainPacket::Make() {
    // The kind and the controller pass through the alterations of the
    // creature's spells, which do not change it.
    auto* creature = const_cast<QVCreature*>(recruit);
    CGroup* g = creature->GetGroup();
    position = ViewPositionOf(g ? g->GetSquare() : nullptr);
    house = creature->GetHouseBit();
    kind = creature->GetKindWord();
    owner = PlayerIndexOf(creature->GetController());
}

// A square without a factory drops the order, while a factory of another owner refuses it. The
// owner index in the packet is not consulted; ownership is checked against the player for the
// side.
EResolve CTrainPacket::Resolve(IOrderAgent& agent, int side) {
    CSquare* square = agent.SquareAt(position.x, position.y, side);
    factory = square ? square->GetFactory() : nullptr;
    if (!factory) return SetResult(EResolve::kDropped);
    if (factory->GetOwner() != agent.PlayerFor(side)) {
        factory = nullptr;
        return Refuse("trainee at a factory its sender does not own");
    }
    if (!IsTrainableKind(kind)) return Refuse("trainee of a class no factory trains");
    // A house value that matches no house bit gives index 0 and is refused before the trainer sees
    // it.
    if (HouseIndexFromBit(house) == 0) return Refuse("trainee of no house");
    return SetResult(EResolve::kResolved);
}

// Kind and house come first, then the position and the owner, as in Store.
bool CTrainPacket::Read(SListReader& in) {
    SPacketLine line(in.Next());
    line.Num(kind).Sep().Num(house).Sep().Num(position.x).Sep().Num(position.y).Sep().Num(owner);
    return line.Ok();
}

void CTrainPacket::Store(QVStringList& out) const {
    StoreLine(out, *this,
              std::to_string(kind) + "*" + std::to_string(house) + "*" +
                  std::to_string(position.x) + "*" + std::to_string(position.y) + "*" +
                  std::to_string(owner));
}

std::string CTrainPacket::Describe() const {
    return "CFactoryPacket at " + PositionText(position) + ": class " + std::to_string(kind) +
           ", nation " + std::to_string(house) + ", owner " + std::to_string(owner);
}

// --- Mana trainings

CManaPacket::CManaPacket(const CKeep* k) : keep(const_cast<CKeep*>(k)) {
    if (keep) Make();
}

// A Quorvel with no novice in training gives house 0 and sphere 0, and a house of 0 names no
// house.
void CManaPacket::Make() {
    position = ViewPositionOf(keep->GetSquare());
    CNoviceRecord* novice = keep->ManaNovice();
    house = novice ? novice->GetHouseBit() : 0;
    sphere = novice ? novice->GetSphere() : 0;
    owner = PlayerIndexOf(keep->GetOwner());
}

// The two sides are checked for opposite states. The local Quorvel must already hold the training,
// since it was made during planning; the remote one must not have one yet, since CManaBatch::Apply
// makes it after this check. Unlike a trainee's order, one that finds no structure is refused and
// not dropped.
EResolve CManaPacket::Resolve(IOrderAgent& agent, int side) {
    CSquare* square = agent.SquareAt(position.x, position.y, side);
    keep = square ? dynamic_cast<CKeep*>(square->GetFactory()) : nullptr;
    if (!keep) return Refuse("mana training at no Quorvel");
    if (keep->GetOwner() != agent.PlayerFor(side))
        return Refuse("mana training at a Quorvel its sender does not own");
    if (sphere != keep->GetFirstSphere() && sphere != keep->GetSecondSphere())
        return Refuse("mana training of a sphere the Quorvel does not make");
    if (HouseIndexFromBit(house) == 0) return Refuse("mana training of no house");
    if (side == -1) {
        // The ordering client trained it already.
        CNoviceRecord* novice = keep->ManaNovice();
        // It is not enough that some novice is in training; its sphere must be the one that was
        // sent.
        if (!novice || novice->GetSphere() != sphere)
            return Refuse("mana training the Quorvel does not hold");
    } else {
        // One novice a turn, and a free one to turn.
        if (keep->IsTrainingMana()) return Refuse("second mana training at a Quorvel");
        if (keep->CountFreeNovices() == 0) return Refuse("mana training without a free novice");
    }
    return SetResult(EResolve::kResolved);
}

// The line has the layout of a trainee's, with the sphere where the kind would be, so only the
// chain it stands in tells the two apart.
bool CManaPacket::Read(SListReader& in) {
    SPacketLine line(in.Next());
    line.Num(sphere).Sep().Num(house).Sep().Num(position.x).Sep().Num(position.y).Sep().Num(owner);
    return line.Ok();
}

void CManaPacket::Store(QVStringList& out) const {
    StoreLine(out, *this,
              std::to_string(sphere) + "*" + std::to_string(house) + "*" +
                  std::to_string(position.x) + "*" + std::to_string(position.y) + "*" +
                  std::to_string(owner));
}

std::string CManaPacket::Describe() const {
    return "CManaPacket at " + PositionText(position) + ": sphere " + std::to_string(sphere) +
           ", nation " + std::to_string(house) + ", owner " + std::to_string(owner);
}

// --- Mana choices

bool HoldsSquareMana(CSquare* square, const CPlayer* player) {
    if (!square || !player) return false;
    if (ISetMana* setter = SquareManaSetter(square)) return setter->GetManaHolder() == player;
    CRecruitFactory* structure = square->GetFactory();
    return structure && structure->GetOwner() == player;
}

CManaChoicePacket::CManaChoicePacket(CSquare* at, int chosen, int ownerIndex)
    : position(ViewPositionOf(at)), sphere(chosen), owner(ownerIndex) {}

// Square and holder are cleared first and set only at the end, so a refused packet leaves none
// from an earlier resolve.
EResolve CManaChoicePacket::Resolve(IOrderAgent& agent, int side) {
    square = nullptr;
    holder = nullptr;
    bool oneSphere = false;
    // The value must equal one of the listed spheres. A combination of spheres, or zero for none,
    // is refused unless the list itself has that value.
    for (int s : CSpellCost::kSpheres) oneSphere = oneSphere || s == sphere;
    if (!oneSphere) return Refuse("mana choice of no single sphere");
    CPlayer* sender = agent.PlayerFor(side);
    CSquare* at = agent.SquareAt(position.x, position.y, side);
    if (!HoldsSquareMana(at, sender))
        return Refuse("mana choice at a square with no structure or grove of its sender");
    square = at;
    holder = sender;
    return SetResult(EResolve::kResolved);
}

// Only four fields, since a choice has no house.
bool CManaChoicePacket::Read(SListReader& in) {
    SPacketLine line(in.Next());
    line.Num(sphere).Sep().Num(position.x).Sep().Num(position.y).Sep().Num(owner);
    return line.Ok();
}

void CManaChoicePacket::Store(QVStringList& out) const {
    StoreLine(out, *this,
              std::to_string(sphere) + "*" + std::to_string(position.x) + "*" +
                  std::to_string(position.y) + "*" + std::to_string(owner));
}

std::string CManaChoicePacket::Describe() const {
    return "CManaChoicePacket at " + PositionText(position) + ": sphere " + std::to_string(sphere) +
           ", owner " + std::to_string(owner);
}

// Tested on values that came in as text, so any other number, including unknown ones, must give
// false.
bool IsTrainableKind(int kind) {
    return kind == QVCreature::kSwordsman || kind == QVCreature::kArcher ||
           kind == QVCreature::kBoth;
}

// Asks the spell for its cost as if it were in hand, by setting that state bit for the one call.
// The old state is put back before returning, so the spell is left as it was found. Without a
// spell the cost is a default one.
CSpellCost OrderedSpellCost(CSpell* spell) {
    if (!spell) return {};
    int state = spell->GetState();
    spell->SetState(state | CSpell::kInHand);
    CSpellCost cost = spell->GetEffectiveCost();
    spell->SetState(state);
    return cost;
}

// --- Chains

void SPacketDelete::operator()(IOrderPacket* packet) const {
    if (inBlock)
        packet->~IOrderPacket();
    else
        delete packet;
}

BOrderChain::BOrderChain(const char* noun) : XQ::CLogNoun(noun) {}
BOrderChain::~BOrderChain() = default;

// Takes one block for count packets of the same size: 3 packets of 40 bytes need 120. Earlier
// blocks stay in m_blocks, so packets already placed in them keep their addresses.
void BOrderChain::ReserveBlock(int count, std::size_t size) {
    if (count <= 0) return;
    // The room left in the last block is given up: chains are reserved once.
    m_roomLeft = static_cast<std::size_t>(count) * size;
    m_blocks.push_back(std::make_unique<std::byte[]>(m_roomLeft));
    m_room = m_blocks.back().get();
}

// Hands out the block from front to back. With 120 bytes and a size of 40, three calls succeed and
// the fourth gives null. Nothing is ever given back to the block.
void* BOrderChain::TakeRoom(std::size_t size) {
    if (m_roomLeft < size) return nullptr;
    void* room = m_room;
    m_room += size;
    m_roomLeft -= size;
    return room;
}

// The count goes first, because Read needs it to know how many packets belong to this chain.
void BOrderChain::Store(QVStringList& out) const {
    out.AddTail(std::to_string(m_packets.size()));
    for (const auto& packet : m_packets) packet->Store(out);
}

bool BOrderChain::Read(SListReader& in) {
    int count = -1;
    SPacketLine countLine(in.Next());
    countLine.Num(count);
    // The count is checked before Reserve uses it, so a negative or huge number costs no memory.
    if (!countLine.Ok() || count < 0 || count > kMaxPackets) {
        Log(2) << LogName() << ": refused count of packets" << std::endl;
        return false;
    }
    Reserve(count);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // Text that ends early, such as a count of 3 with two packets behind it, stops the read.
        // The packets read so far stay in the chain, so the caller must go by the answer.
        if (in.AtEnd()) return false;
        // The packet is read before the flag is tested, so one bad packet does not stop the others
        // from being read and the reader stays in step with the list.
        ok = AddBlank().Read(in) && ok;
    }
    return ok;
}

// Every packet is resolved in chain order, even after a refusal. Dropped packets are not in the
// count.
int BOrderChain::ResolveAll(IOrderAgent& agent, int side) {
    int refused = 0;
    for (const auto& packet : m_packets)
        if (packet->Resolve(agent, side) == EResolve::kRefused) ++refused;
    return refused;
}

// The card numbers go in a line of their own ahead of the count: cards 12 and 7 give ~12+7+~, and
// an empty chain gives ~~.
void CSpellChain::Store(QVStringList& out) const {
    std::string numbers = "~";
    for (int i = 0; i < Count(); ++i) numbers += std::to_string(At(i).number) + "+";
    numbers += "~";
    out.AddTail(numbers);
    BOrderChain::Store(out);
}

// The line of numbers comes first in the text but is taken apart last, since the packets that
// receive the numbers exist only after the base class has read them.
bool CSpellChain::Read(SListReader& in) {
    std::string numbers = in.Next();
    if (!BOrderChain::Read(in)) return false;
    // One character, then a number and one character per packet, then one.
    SPacketLine line(numbers);
    line.Sep();
    // For ~12+7+~ the first character is already past, so this takes 12 and +, then 7 and +,
    // leaving the last ~ for the final step. A line with fewer numbers than packets fails.
    for (int i = 0; i < Count(); ++i) line.Num(At(i).number).Sep();
    line.Sep();
    return line.Ok();
}
