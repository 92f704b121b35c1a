/*
 * Keeps a group of creatures on a square as a doubly linked chain that the group owns, and lets
 * the group act through it: admitting, merging, striking, healing and saving. The first creature
 * speaks for the group, as the controller, the bot flag and the player-group test are read from
 * it. AddCreature and RemoveCreature keep links and group pointers in step. Publish delivers an
 * event along the chain and records its walk, so that AddCreature can extend it. A dead group
 * reuses the storage but takes no part in events, merging or healing.
 */
#include "model/group.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/rule_constants.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_event.h"

namespace {

XQ::CObject* MakeGroup() {
    return CGroup::Construct().release();
}
XQ::CObject* MakeDeadGroup() {
    return new CDeadGroup;
}
const XQ::CRuntimeClass kGroupClass = {"CGroup", CGroup::kSchema, &MakeGroup};
const XQ::CRuntimeClass kDeadGroupClass = {"CDeadGroup", CGroup::kSchema, &MakeDeadGroup};

constexpr int kMergeHelper = 4244;

// Throws, so the code after a failed check in Serialize is not reached with a bad value.
void RefuseRecord(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "group record: " + what);
}

// Passes over dying and removed creatures that are still linked. The starting creature itself is
// not tested, so a walk that begins at the first creature includes it whatever its life state.
QVCreature* NextLiving(const QVCreature* from) {
    QVCreature* c = from ? from->GetNext() : nullptr;
    while (c && !c->IsAlive()) c = c->GetNext();
    return c;
}

// What Walk() answers (the first creature, then the living ones after it),
// held in place for groups of common size: the loops of this file walk such
// a copy, taken before they start.
class CWalkCopy {
public:
    // Up to 16 creatures stay in the inline array. The seventeenth copies those 16 into the vector
    // and is appended there, and begin() then reads from the vector. The copy holds bare pointers
    // and owns nothing, so a creature unlinked during the loop is still visited.
    explicit CWalkCopy(QVCreature* first) {
        for (QVCreature* c = first; c; c = NextLiving(c)) {
            if (m_count == m_inline.size() && m_more.empty())
                m_more.assign(m_inline.begin(), m_inline.end());
            if (m_more.empty())
                m_inline[m_count] = c;
            else
                m_more.push_back(c);
            ++m_count;
        }
    }
    QVCreature* const* begin() const { return m_more.empty() ? m_inline.data() : m_more.data(); }
    QVCreature* const* end() const { return begin() + m_count; }

private:
    std::array<QVCreature*, 16> m_inline{};
    std::vector<QVCreature*> m_more;
    std::size_t m_count = 0;
};

// A walk over a group's creatures while an event is delivered to them; the
// next creature is found before the current one answers.
struct SRunningWalk {
    CGroup* group;
    QVCreature* current;
    QVCreature* next;
};
// Works as a stack: a Publish started while another is delivering adds its own entry on top. The
// entries point at locals of the running Publish calls, so each call has to take its entry off
// before it returns.
std::vector<SRunningWalk*>& RunningWalks() {
    static std::vector<SRunningWalk*> walks;
    return walks;
}

// A missing player counts as red. A player given while no kernel exists does not.
bool IsRedOrNone(CPlayer* player) {
    if (!player) return true;
    IFWKernel* kernel = GetKernel();
    return kernel && kernel->GetPlayerIndex(player) == 0;
}

} // namespace

// A code outside 0 to 3 is kept as the first part of the result, so 7 gives {7, 1}. FacingCode
// finds no match for that and answers -1.
SFacing FacingFromCode(int code) {
    switch (code) {
    case 0:
        return {0, 1};
    case 1:
        return {1, 1};
    case 2:
        return {1, -1};
    case 3:
        return {0, -1};
    default:
        return {code, 1};
    }
}

// Inverts FacingFromCode by trying its four proper codes, so the table is written down once: {1,
// -1} matches at code 2.
int FacingCode(SFacing facing) {
    for (int code = 0; code < 4; ++code)
        if (FacingFromCode(code) == facing) return code;
    return -1;
}

// --- Construction

CGroup::CGroup()
    : m_random(std::make_unique<QVRandomizer>(0)),
      m_descriptor(std::make_unique<MoveDescriptor>(DefaultMoveDescriptor())) {
    ResetState(nullptr);
}

CGroup::CGroup(CPlayer* player, CSquare* square)
    : m_owner(player), m_controller(player), m_square(square),
      m_random(std::make_unique<QVRandomizer>(0)),
      m_descriptor(std::make_unique<MoveDescriptor>(DefaultMoveDescriptor())) {
    ResetState(player);
}

CGroup::CGroup(CPlayer* player, CSquare* square, const MoveDescriptor& descriptor,
               std::uint32_t seed, CSquare* home)
    : m_owner(player), m_controller(player), m_square(square), m_bot(true),
      m_random(std::make_unique<QVRandomizer>(seed)),
      m_descriptor(std::make_unique<MoveDescriptor>(descriptor)) {
    // ResetState clears the home list, so the home square can be set only after it.
    ResetState(player);
    SetHomeSquare(home);
}

// The player is stored as owner and controller, but ResetState gets null, so the group does not
// enter the player's list. It has no randomizer and no move descriptor either, which makes
// GetInstanceIndex answer 0 and GetHomeSquare null.
CGroup::CGroup(DeadTag, CPlayer* player)
    : m_owner(player), m_controller(player), m_square(GetDeadSquare()) {
    ResetState(nullptr);
}

std::unique_ptr<CGroup> CGroup::Construct() {
    return std::make_unique<CGroup>();
}

CGroup* CGroup::ConstructForPlayer(CPlayer* player, CSquare* square) {
    return new CGroup(player, square);
}

CGroup* CGroup::ConstructMonsterGroup(CPlayer* player, CSquare* square,
                                      const MoveDescriptor& descriptor, std::uint32_t seed,
                                      CSquare* home) {
    return new CGroup(player, square, descriptor, seed, home);
}

// Meant for a group under construction: m_first is set to null without deleting anything, so a
// chain already held would be lost. A given player gets the group added to its list, and the same
// argument decides the facing.
void CGroup::ResetState(CPlayer* player) {
    m_first = nullptr;
    DropOpponentLinks();
    m_move.reset();
    m_moveDelta = CSize(0, 0);
    m_reachTree = std::vector<SReachNode>();
    m_homeList.reset();
    m_huntDump = false;
    if (player) player->AddGroup(this);
    // Facings are canonical: red's groups face the far side, the others
    // face red (the view turns them for the blue player).
    m_facing = FacingFromCode(IsRedOrNone(player) ? 0 : 2);
}

CGroup::~CGroup() {
    // A group that goes while its sprite animates leaves the animating list.
    if (CGameContext* game = CurrentGame()) {
        auto& animating = game->AnimatingGroups();
        animating.erase(std::remove(animating.begin(), animating.end(), this), animating.end());
    }
    DropOpponentLinks();
    m_homeList.reset();
    m_reachTree = std::vector<SReachNode>();
    m_descriptor.reset();
    m_random.reset();
    m_move.reset();
    // The chain goes last, after the opponent links and the planned move are gone.
    DropChain();
}

void CGroup::DropChain() {
    // The group owns its chain; deleted front to back without recursion.
    QVCreature* c = m_first;
    m_first = nullptr;
    while (c) {
        // The next link is read before it is cleared and the creature deleted. Clearing links and
        // group first means the creature's destructor finds no neighbour or group to reach into.
        QVCreature* next = c->GetNext();
        c->SetNext(nullptr);
        c->SetPrevious(nullptr);
        c->SetGroup(nullptr);
        delete c;
        c = next;
    }
}

const XQ::CRuntimeClass* CGroup::RuntimeClass() {
    return &kGroupClass;
}
const XQ::CRuntimeClass* CGroup::GetRuntimeClass() const {
    return &kGroupClass;
}

// A group has no number of its own: it goes by its randomizer's, and by 0 without one. That is why
// SetInstanceIndex does nothing and Serialize restores the number through the randomizer.
int CGroup::GetInstanceIndex() const {
    return m_random ? m_random->GetInstanceIndex() : 0;
}

void CGroup::SetInstanceIndex(int) {}

void CGroup::SetMoveDescriptor(const MoveDescriptor& descriptor) {
    m_descriptor = std::make_unique<MoveDescriptor>(descriptor);
}

void CGroup::SetHomeList(std::unique_ptr<QVNode<CSquare>> list) {
    m_homeList = std::move(list);
}

CSquare* CGroup::GetHomeSquare() const {
    return m_descriptor ? m_descriptor->home : nullptr;
}

// The outline is switched off while the old home is still stored, since GetHomeSquare decides
// whether there is one. The home list is then rebuilt from the new square and the block around it.
// Passing null leaves the group with no home and no list.
void CGroup::SetHomeSquare(CSquare* home) {
    if (GetHomeSquare() && m_square) m_square->ShowOutline(false);
    m_homeList.reset();
    StoreHomeSquare(home);
    if (!home) return;
    m_homeList = std::make_unique<QVNode<CSquare>>(home);
    GetBlockAround(home, m_homeList.get(), nullptr);
}

// --- Planned move

CGroupMove* CGroup::GetMove() {
    // The plan is made on first request from the square the group stands on then. Later calls
    // return the same plan until CancelMove drops it.
    if (!m_move) m_move.emplace(this, m_square);
    return &*m_move;
}

void CGroup::CancelMove() {
    if (!m_move) return;
    m_move->ClearArrow();
    m_move.reset();
}

// --- Creature chain

std::vector<QVCreature*> CGroup::Walk() const {
    std::vector<QVCreature*> out;
    for (QVCreature* c = m_first; c; c = NextLiving(c)) out.push_back(c);
    return out;
}

// Counts the first creature and then only living ones, so the index matches a position in Walk().
// A negative index or one past the end gives null.
QVCreature* CGroup::CreatureAt(int index) const {
    if (index < 0) return nullptr;
    for (QVCreature* c = m_first; c; c = NextLiving(c))
        if (index-- == 0) return c;
    return nullptr;
}

// Counts each link, dying creatures included, unlike CreatureAt. In a chain A, B, C where B is
// dying, C has index 2 here, while CreatureAt(1) returns C.
int CGroup::IndexOfCreature(const QVCreature* creature) const {
    int i = 0;
    for (QVCreature* c = m_first; c; c = c->GetNext(), ++i)
        if (c == creature) return i;
    return -1;
}

// The group pointer has to be set first, because ExtendRunningIterations finds the walks to extend
// through it. In an empty group the position is ignored. The creature must already be out of its
// former chain, as its old neighbours are not relinked here.
void CGroup::AddCreature(QVCreature* creature, int position) {
    if (!creature) return;
    creature->SetGroup(this);
    if (!m_first) {
        creature->SetNext(nullptr);
        creature->SetPrevious(nullptr);
        m_first = creature;
    } else {
        creature->InsertInChain(creature, position);
    }
    ExtendRunningIterations(creature);
}

// Unlinks the creature without deleting it, so ownership passes to the caller. A creature of
// another group is left alone.
void CGroup::RemoveCreature(QVCreature* creature) {
    if (!creature || creature->GetGroup() != this) return;
    creature->DropSubscriber();
    bool wasFirst = creature == m_first;
    QVCreature* prev = creature->GetPrevious();
    QVCreature* next = creature->GetNext();
    if (prev)
        prev->SetNext(next);
    else
        m_first = next;
    if (next) next->SetPrevious(prev);
    // Runs once the chain is relinked, so m_first is already the new leader, or null when the last
    // creature left.
    if (wasFirst) CheckNewLeader(m_first, creature->GetHouseBit());
    if (m_opponent) {
        for (QVCreature* c : CWalkCopy(m_opponent->m_first))
            if (c->GetVictim() == creature) c->SetVictim(nullptr);
        for (QVCreature* c : CWalkCopy(m_first))
            if (c->GetVictim() == creature) c->SetVictim(nullptr);
        // The creature is unlinked by now, so the walk over m_first did not reach it and its own
        // victim is cleared separately. With no opponent the victims stay as they are.
        creature->SetVictim(nullptr);
    }
    creature->SetGroup(nullptr);
    creature->SetNext(nullptr);
    creature->SetPrevious(nullptr);
}

bool CGroup::HasRoom() {
    return CountLiving() < MaxCreaturesPerGroup();
}

// Both sides are asked: first the group about the newcomer, then the newcomer about each member. A
// single answer below 5 refuses, and 5, the answer Publish starts from, lets the creature in.
bool CGroup::JoinAllowed(QVCreature* creature) {
    if (!creature) return false;
    if (SendCreatureEvent(ON_PLAN_RECRUIT_JOIN_GROUP, creature) < 5) return false;
    for (QVCreature* member = m_first; member; member = member->GetNext())
        if (creature->SendCreatureEvent(ON_PLAN_RECRUIT_JOIN_GROUP, member) < 5) return false;
    return true;
}

// Room is required in either case. A creature that matches the house and class masks is then
// admitted without the join events being sent.
bool CGroup::CanAdmit(QVCreature* creature) {
    if (!HasRoom()) return false;
    return IsOfHouseAndClass(creature, 4095, 0x4000) || JoinAllowed(creature);
}

bool CGroup::Admit(QVCreature* creature, int position) {
    if (!CanAdmit(creature)) return false;
    AddCreature(creature, position);
    return true;
}

// --- Counting and questions

int CGroup::CountLivingOfClass(int classMask) {
    int n = 0;
    for (QVCreature* c : CWalkCopy(m_first))
        if (c->IsAlive() && (c->GetKindWord() & classMask)) ++n;
    return n;
}

int CGroup::CountLiving() {
    // Mask 7 takes in kinds 1 to 4. Kind 0 shares no bit with it and is not counted even when
    // alive.
    return CountLivingOfClass(7);
}

// Sums over the whole chain, dying creatures included. GetHitPoints stores its clamp to the
// altered maximum, so asking for the total can lower stored hit points.
int CGroup::TotalHitPoints() {
    int total = 0;
    for (QVCreature* c = m_first; c; c = c->GetNext()) total += c->GetHitPoints();
    return total;
}

// The stored flag is only a starting value that the spells on the first creature may change. An
// empty group answers false even when m_bot is set.
bool CGroup::IsBot() {
    if (!m_first) return false;
    bool bot = m_bot;
    m_first->AlterCreatureFlag(ALTER_BOT, m_first, &bot);
    return bot;
}

bool CGroup::IsPlayerGroup() {
    return !IsBot() && m_first && !m_first->IsMonster();
}

bool CGroup::IsPlayerLike() {
    return IsPlayerGroup() || (m_first && m_first->FindSpell(kMergeHelper));
}

bool CGroup::HasLivingCreature() const {
    for (QVCreature* c = m_first; c; c = c->GetNext())
        if (c->IsAlive()) return true;
    return false;
}

// The first creature's altered controller wins over the group's own field, which counts only while
// the chain is empty. A new leader can therefore change the controller, and SyncController brings
// the rest into line.
CPlayer* CGroup::GetController() {
    return m_first ? m_first->GetController() : m_controller;
}

// Having the controller is not enough: that player must also list the group or be moving it,
// otherwise the answer is null.
CPlayer* CGroup::GetOwningPlayer() {
    CPlayer* controller = GetController();
    if (controller && (controller->OwnsGroup(this) || controller->IsMoving(this)))
        return controller;
    return nullptr;
}

QVCreature* CGroup::FindAttackerOf(const QVCreature* creature) const {
    for (QVCreature* c : CWalkCopy(m_first))
        if (c->GetVictim() == creature) return c;
    return nullptr;
}

// Applies the damage directly, without hit rolls, and kills nobody: hit points may drop to 0 or
// below while the victim stays in its chain. Flavour round 0 stands for the current battle's
// round.
void CGroup::StrikeAllVictims(int weaponMask) {
    for (QVCreature* c : CWalkCopy(m_first)) {
        QVCreature* victim = c->GetVictim();
        if (!c->IsAlive() || !IsLivingCreature(victim)) continue;
        int flavour = c->GetWeaponFlavour(0);
        if (!(flavour & weaponMask)) continue;
        int amount = (flavour & kFlavourMissile) ? c->GetMissile() : c->GetMelee();
        // Armour soaks up damage first and is used up by it. An amount of 7 against armour 3
        // leaves armour 0 and takes 4 hit points, while 2 against 3 leaves armour 1 and the hit
        // points untouched.
        int absorbed = std::clamp(amount, 0, std::max(victim->GetCurrentArmor(), 0));
        victim->SetCurrentArmor(victim->GetCurrentArmor() - absorbed);
        victim->SetHitPoints(victim->GetStoredHitPoints() - std::max(amount - absorbed, 0));
    }
}

// Returns how many creatures answered their kick with 5, leaving out the excepted one.
int CGroup::KickAll(QVCreature* attacker, CSpell* spell, int mode, QVCreature* except) {
    int n = 0;
    for (QVCreature* c : CWalkCopy(m_first))
        if (c != except && c->Kick(attacker, spell, mode) == 5) ++n;
    return n;
}

void CGroup::RemoveDead() {
    for (QVCreature* c = m_first; c;) {
        // Found before the kick, which may take the creature out of the chain and clear its links.
        QVCreature* next = NextLiving(c);
        if (c->GetHitPoints() <= 0) c->Kick(nullptr, nullptr, 3);
        c = next;
    }
}

// The caller passes the controller from before the change. Only if it differs is the group taken
// from the kernel's lists and given to the new player; a null controller leaves it in no list.
void CGroup::SyncController(CPlayer* previous) {
    CPlayer* current = GetController();
    if (current != previous) {
        if (IFWKernel* kernel = GetKernel()) kernel->ForgetGroup(this);
        if (current) current->AddGroup(this);
        UpdateSprite(14);
    }
    // Done even when the controller is unchanged, so that creatures behind the leader follow it
    // too.
    for (QVCreature* c : CWalkCopy(m_first)) c->SetController(current);
}

// The answers are combined starting from 5, which is also the answer of an empty group. The walk
// follows the live chain instead of a copy, so that creatures added during delivery can still be
// reached.
int CGroup::Publish(SEvent& event) {
    SRunningWalk walk{this, m_first, NextLiving(m_first)};
    RunningWalks().push_back(&walk);
    int answer = 5;
    while (walk.current) {
        answer = CombineAnswers(answer, walk.current->Publish(event));
        QVCreature* from = walk.current;
        // The creature noted as next may have died while the current one answered. The search then
        // starts again from the one that just answered.
        walk.current = walk.next && walk.next->IsAlive() ? walk.next : NextLiving(from);
        walk.next = NextLiving(walk.current);
    }
    RunningWalks().pop_back();
    return answer;
}

// Only a walk standing on its last creature needs help, since its next is null and it would end
// there. If B is last and its answer appends C, next becomes C and C gets the event too. A
// creature put in front of the current one is not visited. Returns the number of walks looked up
// again.
int CGroup::ExtendRunningIterations(QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!group) return 0;
    int n = 0;
    for (SRunningWalk* walk : RunningWalks())
        if (walk->group == group && walk->current && !walk->next) {
            walk->next = NextLiving(walk->current);
            ++n;
        }
    return n;
}

int CGroup::StartRoundForAll(int round) {
    int answer = 5;
    for (QVCreature* c : CWalkCopy(m_first)) answer = CombineAnswers(answer, c->StartRound(round));
    return answer;
}

void CGroup::EndOfTurn() {
    // Recover runs for the creatures present at the start of the loop, and the distance moved is
    // then reset for the coming turn.
    for (QVCreature* c : CWalkCopy(m_first)) c->Recover();
    m_moveDelta = CSize(0, 0);
}

// The loop does not stop at the first answer above 5, so the remaining creatures still get the
// event.
bool CGroup::SendPostMove() {
    bool again = false;
    for (QVCreature* c : CWalkCopy(m_first))
        if (c->SendEvent(ON_POST_MOVE) > 5) again = true;
    return again;
}

void CGroup::UpdateSprite(int flags) {
    BoardScreen().UpdateGroupSprite(this, flags);
}

// --- Merging

bool CGroup::CanMerge(CGroup* other) {
    if (!other) return true;
    // The sum has to be tested here because CanAdmit looks at one creature at a time while nobody
    // moves. With a limit of 6, groups of 4 and 3 would pass each single test and still not fit
    // together.
    if (CountLiving() + other->CountLiving() > MaxCreaturesPerGroup()) return false;
    if ((!IsPlayerGroup() || !other->IsPlayerGroup()) && !GroupsBearMergeHelper(this, other))
        return false;
    for (QVCreature* c : CWalkCopy(m_first))
        if (!other->CanAdmit(c)) return false;
    return true;
}

bool CGroup::TryMerge(CGroup* other) {
    if (!CanMerge(other)) return false;
    MergeInto(other);
    return true;
}

// Does not check the rules itself; TryMerge does that first. The event goes out while both groups
// still have their creatures.
void CGroup::MergeInto(CGroup* other) {
    if (!other || other == this) return;
    SendGroupPairEvent(ON_REMOVE_GROUP_FROM_GAME, this, other);
    // Each pass takes the front creature and appends it, so the order is kept. The loop ends
    // because RemoveCreature shortens the chain, which requires that the creatures name this group
    // as theirs.
    while (QVCreature* c = m_first) {
        RemoveCreature(c);
        other->AddCreature(c, -1);
    }
    // The newcomers take on the group's infectious spells at once.
    other->SpreadInfections();
    other->UpdateSprite(2);
    RetireGroupIfEmpty(this);
}

// --- Description

std::ostream& CGroup::Describe(std::ostream& out) const {
    out << "Group $" << GetInstanceIndex() << ' ';
    WriteBoardPosition(out, m_square ? m_square->GetPosition() : CPoint(-1, -1));
    return out;
}

// --- Record

// Owner and own controller as "is player 0" flags, the first creature (the
// chain follows from it), the bot flag and the facing code. Schema 2 adds
// what a reload otherwise loses: the players' indexes (neutral groups), the
// randomizer's state and number, the move descriptor and the home square.
void CGroup::Serialize(XQ::CArchive& ar) {
    int schema = ar.GetObjectSchema();
    // Storing uses the current schema, and so does loading when the archive gives no version.
    if (ar.IsStoring() || schema < 0) schema = kSchema;
    IFWKernel* kernel = GetKernel();
    auto playerAt = [&](int index) { return kernel ? kernel->GetPlayer(index) : nullptr; };
    if (ar.IsStoring()) {
        ar.WriteInt(PlayerIndexOf(m_owner) == 0 ? 1 : 0);
        ar.WriteInt(PlayerIndexOf(m_controller) == 0 ? 1 : 0);
        ar.WriteByte(m_first ? 1 : 0);
        if (m_first) ar.WriteObject(m_first);
        ar.WriteByte(m_bot ? 1 : 0);
        int facing = GetFacingCode();
        // A facing without a code is written as 0, because loading refuses anything outside 0 to
        // 3.
        ar.WriteInt(facing < 0 ? 0 : facing);
        ar.WriteInt(PlayerIndexOf(m_owner));
        ar.WriteInt(PlayerIndexOf(m_controller));
        ar.WriteByte(m_random ? 1 : 0);
        if (m_random) {
            ar.WriteUInt(m_random->GetState());
            ar.WriteInt(m_random->GetInstanceIndex());
        }
        ar.WriteByte(m_descriptor ? 1 : 0);
        if (m_descriptor) {
            const MoveDescriptor& d = *m_descriptor;
            for (int v : {d.areaMode, d.neighbourhood, d.targetMask, d.relationFlags, d.sizeLimit,
                          d.priority, d.reachLimit, d.huntStyle})
                ar.WriteInt(v);
            // A missing target list and an empty one are both written as count 0.
            int n = d.targets ? static_cast<int>(d.targets->size()) : 0;
            ar.WriteInt(n);
            for (int i = 0; i < n; ++i) {
                CSquare* s = (*d.targets)[static_cast<std::size_t>(i)];
                CPoint p = s ? s->GetPosition() : NoPosition();
                ar.WriteInt(p.x);
                ar.WriteInt(p.y);
            }
        }
        CPoint home = GetHomeSquare() ? GetHomeSquare()->GetPosition() : NoPosition();
        ar.WriteInt(home.x);
        ar.WriteInt(home.y);
        return;
    }
    // The flag knows two players only: 1 means player 0, and 0 means player 1, so a neutral group
    // comes out as player 1 here. The indexes of schema 2 replace both values further down.
    m_owner = playerAt(ar.ReadInt() ? 0 : 1);
    m_controller = playerAt(ar.ReadInt() ? 0 : 1);
    std::uint8_t hasFirst = ar.ReadByte();
    if (hasFirst > 1) RefuseRecord("bad creature flag");
    // A group that already holds creatures gives them up before the saved ones are read, or they
    // would be lost when m_first is overwritten.
    DropChain();
    if (hasFirst) {
        std::unique_ptr<QVCreature> first = ReadCreatureObject(ar);
        if (!first) RefuseRecord("creature missing");
        m_first = first.release();
        m_first->SetPrevious(nullptr);
        // The creatures behind the first arrive already linked to it, but the group pointer is set
        // here for each of them.
        for (QVCreature* c = m_first; c; c = c->GetNext()) c->SetGroup(this);
    }
    m_bot = ar.ReadByte() != 0;
    int facing = ar.ReadInt();
    if (facing < 0 || facing > 3) RefuseRecord("bad facing code");
    m_facing = FacingFromCode(facing);
    if (schema < 2) return;
    int owner = ar.ReadInt();
    int controller = ar.ReadInt();
    if (owner < 0 || owner > 2 || controller < 0 || controller > 2)
        RefuseRecord("bad player index");
    m_owner = playerAt(owner);
    m_controller = playerAt(controller);
    if (ar.ReadByte()) {
        std::uint32_t state = ar.ReadUInt();
        int number = ar.ReadInt();
        // Any 32-bit state is one the randomizer holds: a monster group's
        // starts at its spell's seed, a clock reading above the modulus,
        // until its first draw.
        if (number < 0) RefuseRecord("bad randomizer");
        if (!m_random) m_random = std::make_unique<QVRandomizer>(0);
        m_random->Reseed(state);
        // A number of 0 leaves the randomizer the number it has. Otherwise the shared mark is
        // raised to the restored number if it is lower: with the mark at 12, number 20 lifts it to
        // 20, while number 5 leaves it.
        if (number > 0) {
            m_random->SetInstanceIndex(number);
            if (QVRandomizer::Mark() < number) QVRandomizer::Mark() = number;
        }
    } else {
        m_random.reset();
    }
    if (ar.ReadByte()) {
        MoveDescriptor d = DefaultMoveDescriptor();
        // The fields must be read in the order in which the storing branch writes them, as nothing
        // in the record names them.
        for (int* v : {&d.areaMode, &d.neighbourhood, &d.targetMask, &d.relationFlags, &d.sizeLimit,
                       &d.priority, &d.reachLimit, &d.huntStyle})
            *v = ar.ReadInt();
        int n = ar.ReadInt();
        if (n < 0 || n > 94) RefuseRecord("bad target count");
        if (n > 0) {
            d.targets = std::make_shared<std::vector<CSquare*>>();
            CSquareArray* board = CurrentBoard();
            for (int i = 0; i < n; ++i) {
                CPoint p;
                p.x = ar.ReadInt();
                p.y = ar.ReadInt();
                CSquare* s = board ? board->SquareAtIfOwned(p) : nullptr;
                if (!s) RefuseRecord("target square off the board");
                d.targets->push_back(s);
            }
        }
        m_descriptor = std::make_unique<MoveDescriptor>(d);
    } else {
        m_descriptor.reset();
    }
    CPoint home;
    home.x = ar.ReadInt();
    home.y = ar.ReadInt();
    // The home is restored after the descriptor, because GetHomeSquare reads it from there and a
    // later replacement would drop it. SetHomeSquare also rebuilds the home list, which is not
    // saved.
    if (home != NoPosition()) {
        CSquareArray* board = CurrentBoard();
        CSquare* s = board ? board->SquareAtIfOwned(home) : nullptr;
        if (!s) RefuseRecord("home square off the board");
        SetHomeSquare(s);
    }
}

// The archive is told to accept just these two classes, which is what makes the cast to CGroup
// valid.
std::unique_ptr<CGroup> ReadGroupObject(XQ::CArchive& ar) {
    std::unique_ptr<XQ::CObject> object =
        ar.ReadObject({CGroup::RuntimeClass(), CDeadGroup::RuntimeClass()});
    return std::unique_ptr<CGroup>(static_cast<CGroup*>(object.release()));
}

// --- CDeadGroup

CDeadGroup::CDeadGroup() : CGroup(DeadTag{}, nullptr) {}

// The creature must already be out of its old chain, since its links are simply cleared. From here
// on the group owns it and deletes it in the base destructor.
CDeadGroup::CDeadGroup(CPlayer* player, QVCreature* creature) : CGroup(DeadTag{}, player) {
    if (creature) {
        creature->SetNext(nullptr);
        creature->SetPrevious(nullptr);
        creature->SetGroup(this);
        SetFirstCreature(creature);
    }
}

CDeadGroup::~CDeadGroup() = default;

const XQ::CRuntimeClass* CDeadGroup::RuntimeClass() {
    return &kDeadGroupClass;
}
const XQ::CRuntimeClass* CDeadGroup::GetRuntimeClass() const {
    return &kDeadGroupClass;
}

bool CDeadGroup::Attach(CSpell*, int) {
    return false;
}
// Answers 4 without asking the creature, below the 5 that an ordinary group's Publish starts from.
int CDeadGroup::Publish(SEvent&) {
    return 4;
}
bool CDeadGroup::CanMerge(CGroup*) {
    return false;
}
bool CDeadGroup::TryMerge(CGroup*) {
    return false;
}
void CDeadGroup::MergeInto(CGroup*) {}
void CDeadGroup::EndOfTurn() {}
bool CDeadGroup::IsLiveGroup() const {
    return false;
}

// --- Target references

bool ReadTargetReference(std::istream& in, STargetReference& reference) {
    reference = STargetReference{};
    in >> std::ws;
    std::string word;
    char c = 0;
    while (in.get(c) && c != ' ' && c != '.') word += c;
    if (word.empty()) return false;
    if (word == "Whirlpool") {
        reference.kind = STargetReference::kWhirlpool;
        return true;
    }
    if (word == "Globe") {
        reference.kind = STargetReference::kWorld;
        return true;
    }
    while (in.get(c) && c != '#' && c != '<') {
    }
    if (!in) return false;
    if (c == '#') {
        int index = 0;
        if (!(in >> index)) return false;
        while (in.get(c) && c != '<') {
        }
        if (!in) return false;
        reference.kind = STargetReference::kMinion;
        reference.indexInGroup = index;
    } else {
        reference.kind = STargetReference::kSquare;
    }
    // The '<' was consumed by the search but belongs to the position, so it is put back for
    // ReadBoardPosition.
    in.unget();
    CPoint p;
    if (!ReadBoardPosition(in, p)) return false;
    // A position outside the board rectangle names nothing.
    if (p != NoPosition() && !InBoardRect(p)) return false;
    // The index is limited to 0 to 63. Whether the group has a creature there is not checked.
    if (reference.kind == STargetReference::kMinion &&
        (reference.indexInGroup < 0 || reference.indexInGroup >= 64))
        return false;
    reference.position = p;
    return true;
}
