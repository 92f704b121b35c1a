/*
 * Holds the spells ordered onto and cast on one object, rules on whether another may join them,
 * and carries events to the attached ones. Attach asks IsCastable, empties the pending list, sends
 * ON_ENCHANT and then appends the spell; a later revalidation ends spells whose requirements no
 * longer pass. The senders build an event on the stack and hand it through SendTimed to Publish,
 * which asks the object's own list and then goes outward. In the castability checks an answer of 5
 * or more passes and a lower one refuses. Further down come the screen's subscriber, the world
 * target, descriptions and the walkers.
 */
#include "spells/spell_target.h"

#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "spells/framework_predicates.h"
#include "spells/spell.h"
#include "spells/spell_event.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/subscriber.h"

CSpellTarget::CSpellTarget() = default;

CSpellTarget::~CSpellTarget() {
    // Both lists hang on raw pointers, so their nodes must be released by hand; a copied target
    // would share them and release them twice.
    CSpellNode::ClearPendingList(m_pending);
    CSpellNode::ClearSpellList(m_attached);
}

const XQ::CRuntimeClass* CSpellTarget::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CSpellTarget", 1, nullptr};
    return &rc;
}

const XQ::CRuntimeClass* CSpellTarget::GetRuntimeClass() const {
    return RuntimeClass();
}

// The target's own record is empty: its spells are saved by the spell list.
void CSpellTarget::Serialize(XQ::CArchive&) {}

// Makes no castability check of its own, and the answer is true whatever the spell; a caller that
// needs a ruling asks TargetCheck or IsCastable first.
bool CSpellTarget::AddPending(CSpell* spell) {
    CSpellNode::Append(m_pending, spell);
    SpellGame::NotePending(this, spell);
    return true;
}

bool CSpellTarget::RemovePending(CSpell* spell) {
    // The node may carry the last reference, and the spell is still passed on after its node is
    // gone.
    SSpellHold hold(spell);
    CSpellNode::Remove(m_pending, spell);
    SpellGame::NoteUnpending(this, spell);
    return true;
}

bool CSpellTarget::ClearPending() {
    ClearPendingList();
    return true;
}

void CSpellTarget::ClearPendingList() {
    CSpellNode::ClearPendingList(m_pending);
}

void CSpellTarget::ClearAttachedList() {
    CSpellNode::ClearSpellList(m_attached);
}

// A refusal returns before either list is touched here. The null verdict means that the cause of a
// refusal goes to the log instead of the caller.
bool CSpellTarget::Attach(CSpell* spell, int castMode) {
    if (!spell || !IsCastable(spell, castMode, nullptr)) return false;
    // The spell is usually pending here; emptying the pending list must not free it.
    SSpellHold hold(spell);
    // This drops the other pending spells too, not just the one being cast.
    ClearPending();
    // Sent while the spell is not yet in the attached list, so the spells already there hear of
    // the newcomer before it joins them.
    SendSpellEvent(ON_ENCHANT, spell);
    AttachDirect(spell);
    return true;
}

void CSpellTarget::NoteCast(CSpell*, bool) {}

// Works from both ends: the owner's list first, if there is an owner, then this target's node. The
// hold keeps the spell alive between the two removals. Null or a spell not found here answers
// false and changes nothing.
bool CSpellTarget::Detach(CSpell* spell) {
    if (!spell || !FindAttachedSpell(spell)) return false;
    SSpellHold hold(spell);
    if (CPlayer* owner = spell->GetOwner()) SpellGame::RemoveSpell(owner, spell);
    CSpellNode::Remove(m_attached, spell);
    return true;
}

// A spell can be cast when its requirement checks still pass.
bool CanCastSpell(CSpell* spell) {
    if (!spell) return false;
    // For these target masks the target has a say before the spell's own check: an answer of 4
    // refuses, 5 goes on. Other masks, or a spell with no target set, go straight to the spell's
    // own check.
    switch (spell->GetTargetType()) {
    case 4:
    case 8:
    case 12:
    case 16:
    case 32:
    case 64:
        if (CSpellTarget* target = spell->GetTarget())
            if (spell->CheckRequirementsOn(target) < 5) return false;
        break;
    default:
        break;
    }
    return spell->CheckRequirements() > 4;
}

// The argument is not used here; a caller that wants one spell left alone uses RevalidateExcept or
// keeps an SRevalidationSpare alive.
int CSpellTarget::Revalidate(CSpell*) {
    return RevalidateExcept(nullptr);
}

namespace {
// One stack of pairs shared by all targets, so that a revalidation nested inside another still
// sees what the outer one spares.
std::vector<std::pair<const CSpellTarget*, const CSpell*>>& SparedSpells() {
    static std::vector<std::pair<const CSpellTarget*, const CSpell*>> spared;
    return spared;
}
} // namespace

// With a null holder or spell nothing is entered and m_pushed stays false, so the destructor takes
// nothing off.
SRevalidationSpare::SRevalidationSpare(const CSpellTarget* holder, const CSpell* spell) {
    if (!holder || !spell) return;
    SparedSpells().emplace_back(holder, spell);
    m_pushed = true;
}

// Takes off the last entry, whichever it is, so these objects must end in the reverse order of
// their making, as local variables do.
SRevalidationSpare::~SRevalidationSpare() {
    if (m_pushed) SparedSpells().pop_back();
}

// Both halves must match: a spell spared on one target is still judged on another.
bool SRevalidationSpare::Spares(const CSpellTarget* holder, const CSpell* spell) {
    for (const auto& [h, s] : SparedSpells())
        if (h == holder && s == spell) return true;
    return false;
}

int CSpellTarget::RevalidateExcept(CSpell* spare) {
    // A loading game brings back spells that were in play: as their recasts
    // skip the cast requirements, so does the revalidation the recasts set
    // off; the turns after the load judge them as the unsaved game does.
    if (SpellGame::IsRestoring()) return 0;
    // Entered in the shared stack because ExpireNow below can set off another revalidation of this
    // target, which knows nothing of this call's argument.
    SRevalidationSpare spared(this, spare);
    int total = 0;
    // Ending one spell can make another fail that this pass has already gone by. If the second
    // spell ends in pass one and the first, which needed it, in pass two, pass three ends none and
    // the answer is 2.
    for (;;) {
        int ended = 0;
        CSpellNode::SWalkScope scope;
        SpellListIterator it;
        for (it.Init(this, 0); !it.AtEnd();) {
            CSpell* spell = it.Spell();
            // Step first: the hooks of the ending may change the list.
            it.Step(true, false);
            // An ended spell can still have a live node here; counting it again in each pass would
            // keep the outer loop from finishing.
            if (!spell || spell == spare || spell->HasEnded()) continue;
            if (SRevalidationSpare::Spares(this, spell)) continue;
            if (!CanCastSpell(spell)) {
                spell->ExpireNow();
                ++ended;
            }
        }
        if (ended == 0) break;
        total += ended;
    }
    return total;
}

namespace {
// The answer of the live spells of the list that share the spell's number,
// each asked as the veto asks.
int AskOwnNumber(const CSpellNode* node, CSpell* spell, ReasonList* reasons) {
    // 5 is the answer when nobody objects, so a list without another live spell of this number
    // lets the spell through.
    int answer = 5;
    for (; node; node = node->Next()) {
        CSpell* other = node->Spell();
        if (node->IsDead() || !other || other == spell || other->HasEnded()) continue;
        if (other->GetNumber() != spell->GetNumber()) continue;
        answer = CombineAnswers(answer, other->OnAllowEnchant(spell, reasons));
    }
    return answer;
}
} // namespace

// A plain target takes no spell, so TargetCheck answers 0 for it; derived classes widen this.
bool CSpellTarget::IsTargetable(CSpell*, int) {
    return false;
}

// Three gates in order: the same-number rule, the veto of the spells in place, the spell's own
// requirements. The first refusal fills the verdict, or the log when there is none. Success leaves
// the verdict as it was; TargetCheck sets the 1.
bool CSpellTarget::IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) {
    if (HasSameNumberSpell(spell)) {
        if (verdict)
            verdict->verdict = 4;
        else
            LogLine(5, "  CST::IC() 1: Pauli-excluded!");
        return false;
    }
    // Cast-mode bit 0 skips the veto: nothing is asked.
    const bool asked = !(castMode & 1);
    // True means that the veto is to be put to the attached spells, not that they refused. With
    // castMode 0 an enchantment is asked about; with castMode 1 both forms of the question are
    // skipped.
    const bool vetoed = asked && spell->GetEnchantFlag();
    if (vetoed || (asked && spell->IsOneOfAKind())) {
        ReasonList reasons;
        reasons.reserve(10);
        // A spell that is one of its number is asked of its like even
        // without the enchant flag, which a helper of no card lacks (a
        // second promotion bonus on a creature is refused by the first).
        int answer = vetoed ? SendSpellReasonEvent(ON_ALLOW_ENCHANT, spell, &reasons)
                            : AskOwnNumber(GetSpellList(), spell, &reasons);
        if (answer < 5) {
            if (verdict) {
                // An answer of 3 becomes verdict 4 and other answers below 5 become verdict 5.
                // Only the first reason collected is passed on.
                verdict->verdict = answer == 3 ? 4 : 5;
                verdict->text = reasons.empty() ? std::string() : reasons.front();
            } else {
                LogLine(5, "  CST::IC() 2: OAE failed!");
            }
            return false;
        }
    }
    // A recast during loading passes here without CheckRequirements being called, though the two
    // gates above have still applied to it.
    if (IsLoadRecast(castMode) || spell->CheckRequirements() > 4) return true;
    if (verdict)
        verdict->verdict = 2;
    else
        LogLine(5, "  CST::IC() 3: OCSR(void) failed!");
    return false;
}

int CSpellTarget::GetTargetClass() const {
    return 0;
}

// Both kinds of refusal answer 0; the verdict tells them apart, 0 for a target that cannot take
// the spell and otherwise what IsCastable wrote. The text is written only on a veto, so a
// SpellVerdict used again should be Reset first.
int CSpellTarget::TargetCheck(CSpell* spell, SpellVerdict& verdict) {
    if (!IsTargetable(spell, 0)) {
        verdict.verdict = 0;
        return 0;
    }
    if (!IsCastable(spell, 0, &verdict)) return 0;
    verdict.verdict = 1;
    return 1;
}

std::ostream& CSpellTarget::Describe(std::ostream& out) const {
    return out;
}

// Each outer target publishes to its own outer target in turn, so the chain must end in a null
// one. A target with no attached nodes adds a plain 5 to the merge.
int CSpellTarget::Publish(SEvent& event) {
    int answer = PublishToList(event);
    if (CSpellTarget* outer = GetOuterTarget())
        answer = CombineAnswers(answer, outer->Publish(event));
    return answer;
}

CSpellTarget* CSpellTarget::GetOuterTarget() const {
    return nullptr;
}
bool CSpellTarget::IsCreature() const {
    return false;
}

// The head of the list may be a node already flagged dead, so the search moves on from it. The
// result can be null even while HasAttachedNodes is true.
CSpellNode* CSpellTarget::GetSpellList(bool skipEnded) const {
    CSpellNode* node = m_attached;
    if (node && (node->IsDead() || (skipEnded && node->Spell() && node->Spell()->HasEnded())))
        node = node->NextLive(true, skipEnded);
    return node;
}

CSpell* CSpellTarget::FindSpell(int number) const {
    CSpellNode* node = GetSpellList();
    return node ? node->FindByNumber(number) : nullptr;
}

CSpell* CSpellTarget::FindPendingSpell(int number) const {
    return m_pending ? m_pending->FindByNumber(number) : nullptr;
}

CSpell* CSpellTarget::FindAttachedSpell(const CSpell* spell) const {
    CSpellNode* node = GetSpellList();
    return node ? node->FindSpell(spell) : nullptr;
}

void CSpellTarget::AttachDirect(CSpell* spell) {
    CSpellNode::Append(m_attached, spell);
}

void CSpellTarget::MarkSpellDead(const CSpell* spell) {
    if (CSpellNode* node = GetSpellList()) node->MarkDead(spell);
}

// Unlike Detach, this neither checks that the spell is attached nor goes to the owner's list
// itself. The hold is needed because the spell is used after its node is freed.
void CSpellTarget::RemoveAttached(CSpell* spell) {
    SSpellHold hold(spell);
    CSpellNode::Remove(m_attached, spell);
    if (spell) spell->Detach();
}

void CSpellTarget::DropAll() {
    CSpellNode::SWalkScope scope;
    for (CSpellNode* node = GetSpellList(); node; node = node->NextLive(true)) {
        // Flagged before RemoveSpell, so that whatever the removal sets off already finds the node
        // dead. The node is not unlinked here, and the loop steps on from it afterwards.
        node->SetDead(true);
        CSpell* spell = node->Spell();
        if (spell && spell->GetOwner()) {
            SSpellHold hold(spell);
            SpellGame::RemoveSpell(spell->GetOwner(), spell);
        }
    }
}

int CSpellTarget::WalkAttached(SEvent& event) {
    return CSpellNode::Publish(m_attached, event, this);
}

namespace {
// The pending flag is for the pending list, where a spell that is executing, in effect or ended no
// longer counts. In the attached list such spells do count as long as their node is live.
bool SameNumberIn(const CSpellNode* node, const CSpell* spell, bool pending = false) {
    const SSameNumber same(spell);
    for (; node; node = node->Next()) {
        const CSpell* other = node->Spell();
        // The spell itself (pending here while it is ordered) does not count.
        if (node->IsDead() || !other || other == spell) continue;
        // Nor does a pending node that a spell already cast left behind:
        // it would bar that number from the target for good.
        if (pending && (other->HasEnded() || other->IsExecuting() || other->IsInEffect())) continue;
        if (same(other)) return true;
    }
    return false;
}
} // namespace

// A spell that is not an exclusive enchantment is let through without a look at either list. For
// the others a copy merely ordered bars a second one, just as an attached one does.
bool CSpellTarget::HasSameNumberSpell(const CSpell* spell) const {
    if (!IsExclusiveEnchantment(spell)) return false;
    return SameNumberIn(m_pending, spell, true) || SameNumberIn(GetSpellList(), spell);
}

// --- Senders.

int CSpellTarget::SendTimed(SEvent& event) {
    // Every stat read comes here: with the assay off, no sentry at all.
    if (!IsAssayOn()) return Publish(event);
    // Lives until Publish returns, so the time spent in the outer targets falls under the same
    // event code.
    SAssayTimeSentry sentry(event.m_code);
    return Publish(event);
}

// The event lasts just for this call, here and in the senders below, so a receiver must not keep
// its address. The answer is the merged one from Publish.
int CSpellTarget::SendEvent(int code) {
    SNoEvent e(code);
    return SendTimed(e);
}
int CSpellTarget::SendIntEvent(int code, int value) {
    SzEvent e(code, value);
    return SendTimed(e);
}
int CSpellTarget::SendSpellEvent(int code, CSpell* spell) {
    SSpEvent e(code, spell);
    return SendTimed(e);
}
int CSpellTarget::SendSpellReasonEvent(int code, CSpell* spell, ReasonList* reasons) {
    SSpSLEvent e(code, spell, reasons);
    return SendTimed(e);
}
int CSpellTarget::SendSquareEvent(int code, CSquare* square) {
    SSqEvent e(code, square);
    return SendTimed(e);
}
int CSpellTarget::NotifyGroupSquareEvent(int code, CGroup* group, CSquare* square) {
    // The event takes the square before the group, the reverse of this function's own parameters.
    SGrSqEvent e(code, square, group);
    return SendTimed(e);
}
int CSpellTarget::SendGroupPairEvent(int code, CGroup* group, CGroup* second) {
    SGrGrEvent e(code, group, second);
    return SendTimed(e);
}
int CSpellTarget::SendStructureEvent(int code, CRecruitFactory* structure) {
    SStEvent e(code, structure);
    return SendTimed(e);
}
int CSpellTarget::SendCreatureEvent(int code, QVCreature* creature) {
    SCrEvent e(code, creature);
    return SendTimed(e);
}
int CSpellTarget::SendCreatureIntEvent(int code, QVCreature* creature, int value) {
    SCrnEvent e(code, creature, value);
    return SendTimed(e);
}
int CSpellTarget::SendCreaturePairEvent(int code, QVCreature* first, QVCreature* second) {
    SCaEvent e(code, first, second);
    return SendTimed(e);
}
// The merged answer is dropped, here and in the other Alter functions; changes come back through
// the pointer. The caller sets the starting value: if it passes 3 and one listening spell adds 2,
// it reads 5. Spells on the outer target work on the value the inner ones left.
void CSpellTarget::AlterInt(int code, int* value) {
    SiPEvent e(code, value);
    SendTimed(e);
}
void CSpellTarget::AlterIntWith(int code, int* value, int arg) {
    SiPnEvent e(code, value, arg);
    SendTimed(e);
}
void CSpellTarget::AlterString(int code, std::string* text) {
    SSEvent e(code, text);
    SendTimed(e);
}
void CSpellTarget::AlterCostValue(int code, CSpellCost* cost) {
    SSCEvent e(code, cost);
    SendTimed(e);
}
void CSpellTarget::AlterSpellCostOf(int code, CSpell* spell, CSpellCost* cost) {
    SSpSCEvent e(code, spell, cost);
    SendTimed(e);
}
void CSpellTarget::AlterCreatureFlag(int code, QVCreature* creature, bool* flag) {
    SCrbEvent e(code, creature, flag);
    SendTimed(e);
}
void CSpellTarget::AlterCreatureInt(int code, QVCreature* creature, int* value) {
    SCriPEvent e(code, creature, value);
    SendTimed(e);
}
void CSpellTarget::AlterDamageOf(int code, QVCreature* a, QVCreature* b, int* value, int arg) {
    SCaiPnEvent e(code, a, b, value, arg);
    SendTimed(e);
}
void CSpellTarget::AlterPlayerIntWith(int code, CPlayer* player, int* value, int arg) {
    SPliPnEvent e(code, player, value, arg);
    SendTimed(e);
}
void CSpellTarget::AlterPlayerCost(int code, CPlayer* player, CSpellCost* cost) {
    SPlSCEvent e(code, player, cost);
    SendTimed(e);
}
void CSpellTarget::AlterPlayerInt(int code, CPlayer* player, int* value) {
    SPliPEvent e(code, player, value);
    SendTimed(e);
}
void CSpellTarget::AlterMoveDescriptor(int code, QVCreature* creature, MoveDescriptor* descriptor) {
    SCrMDEvent e(code, creature, descriptor);
    SendTimed(e);
}
void CSpellTarget::AlterTargetAlgorithm(int code, QVCreature* creature,
                                        BCustomTargetAlgorithm** algorithm) {
    // The address of the caller's pointer is passed, so a listener can put another algorithm in
    // its place.
    SCrTAEvent e(code, creature, algorithm);
    SendTimed(e);
}
void CSpellTarget::AlterPriorityAlgorithm(int code, QVCreature* creature,
                                          BCustomPriorityAlgorithm** algorithm) {
    SCrPAEvent e(code, creature, algorithm);
    SendTimed(e);
}

// Goes to PublishToList directly, so neither the outer target nor the assay sees this event. The
// picture comes back in the event, not in the answer.
CDIB* CSpellTarget::GetWeaponArt(int weaponFlags, int pictureFlags) {
    SDIBEvent e(weaponFlags, pictureFlags);
    PublishToList(e);
    return e.m_result;
}

// --- Publisher.

BPublisher::BPublisher() = default;
// During destruction virtual calls stop at this class, so DropSubscriber runs the empty Unpublish
// from here. A derived class that needs its own Unpublish must call DropSubscriber in its own
// destructor.
BPublisher::~BPublisher() {
    DropSubscriber();
}

void BPublisher::Unpublish() {}
std::unique_ptr<BSubscriber> BPublisher::CreateSubscriber() {
    return nullptr;
}

// While CreateSubscriber answers null, as the base one does, nothing is kept and the next call
// tries again.
BSubscriber* BPublisher::GetSubscriber() {
    if (!m_subscriber) m_subscriber = CreateSubscriber();
    return m_subscriber.get();
}

void BPublisher::DropSubscriber() {
    // Comes before the reset, so an override can still reach the subscriber.
    Unpublish();
    m_subscriber.reset();
}

// Whatever the caller's pointer held before is destroyed by the first move. The old subscriber is
// then told of its successor, which is null if none could be made.
BSubscriber* BPublisher::RecreateSubscriber(std::unique_ptr<BSubscriber>& old) {
    old = std::move(m_subscriber);
    m_subscriber = CreateSubscriber();
    if (old) old->Notify(m_subscriber.get());
    return m_subscriber.get();
}

// An empty offer changes nothing and answers null. Otherwise the current subscriber is told of the
// new one while it still exists, since the move destroys it; the caller's pointer is left empty.
BSubscriber* BPublisher::ReplaceSubscriber(std::unique_ptr<BSubscriber>& offered) {
    if (!offered) return nullptr;
    if (m_subscriber) m_subscriber->Notify(offered.get());
    m_subscriber = std::move(offered);
    return m_subscriber.get();
}

BSubscriber::~BSubscriber() = default;
void BSubscriber::Notify(BSubscriber*) {}
void BSubscriber::Changed() {}
void BSubscriber::Update(CWnd*, int, int, CPoint) {}
void BSubscriber::SetHost(IWnd*) {}

// --- The world.

CRuleTarget::CRuleTarget() {
    EnsureOnceRecord();
}

// Can be called again at will, because a world that carries the helper returns at once. If no
// factory is registered for the number, the world simply stays without it.
void CRuleTarget::EnsureOnceRecord() {
    if (FindSpell(kOneInSetHelper)) return;
    if (CSpell* helper = MakeHelperSpell(kOneInSetHelper, nullptr)) {
        // The helper skips Attach and its checks and events, so the state that a cast would bring
        // is set by hand.
        helper->SetState(CSpell::kInEffect);
        AttachDirect(helper);
    }
}

CRuleTarget::~CRuleTarget() = default;

bool CRuleTarget::AddPending(CSpell* spell) {
    bool added = CSpellTarget::AddPending(spell);
    SpellGame::ShowSideBar(9);
    return added;
}

bool CRuleTarget::IsTargetable(CSpell* spell, int) {
    return spell && spell->GetTargetType() == CSpell::kWorld;
}

// Asking has a side effect: the spell loses any target and group chosen earlier. The spell must
// not be null, which Attach and TargetCheck have ruled out before they call. A spell of another
// target type is refused with the verdict untouched.
bool CRuleTarget::IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) {
    spell->SetTarget(nullptr);
    spell->SetGroup(nullptr);
    return IsTargetable(spell, castMode) && CSpellTarget::IsCastable(spell, castMode, verdict);
}

std::ostream& CRuleTarget::Describe(std::ostream& out) const {
    return out << "Globe";
}

// --- Descriptions.

std::ostream& DescribeTarget(std::ostream& out, const CSpellTarget* target) {
    if (!target) return out << "Nothing";
    return target->Describe(out);
}

std::string DescribeTarget(const CSpellTarget* target) {
    // Trace lines of every move and cast describe targets: one stream per
    // thread is kept, put back to its first state before each use. A
    // description made while another is being made has a stream of its own.
    thread_local std::ostringstream kept;
    thread_local bool busy = false;
    if (busy) {
        std::ostringstream out;
        DescribeTarget(out, target);
        return out.str();
    }
    busy = true;
    // Clears the flag on each way out, an exception from Describe included; otherwise this thread
    // would use a fresh stream from then on.
    struct SDone {
        ~SDone() { busy = false; }
    } done;
    static const std::ios::fmtflags flags = std::ostringstream().flags();
    // Replacing the text resets neither the error state nor the formatting, so a number base or
    // fill left by one description would show in the next.
    kept.str(std::string());
    kept.clear();
    kept.flags(flags);
    kept.width(0);
    kept.precision(6);
    kept.fill(' ');
    DescribeTarget(kept, target);
    return kept.str();
}

XQ::logstream& DescribeTarget(XQ::logstream& out, const CSpellTarget* target) {
    if (out.IsEnabled()) out.PutString(DescribeTarget(target));
    return out;
}

// --- Iterators.

void SpellListIterator::Init(const CSpellTarget* target, int which) {
    // Any value other than 0 means the pending list. That walk starts at the raw head, dead or
    // not, while the attached walk starts at a live node.
    m_node = !target ? nullptr : which == 0 ? target->GetSpellList() : target->GetPendingList();
}

void SpellListIterator::Step(bool skipDead, bool skipEnded) {
    if (m_node) m_node = m_node->NextLive(skipDead, skipEnded);
}

CSpell* SpellListIterator::Spell() const {
    return m_node ? m_node->Spell() : nullptr;
}

// The search begins after the given creature, not with it; null gives null.
QVCreature* CreatureIter::NextLiving(QVCreature* from) const {
    for (QVCreature* c = from ? SpellBoard::NextCreature(from) : nullptr; c;
         c = SpellBoard::NextCreature(c))
        if (SpellBoard::IsLivingCreature(c)) return c;
    return nullptr;
}

void CreatureIter::Begin(CGroup* group) {
    // The first creature is taken as it is, living or not; only the look ahead is filtered.
    m_current = group ? SpellBoard::FirstCreature(group) : nullptr;
    m_ahead = NextLiving(m_current);
}

void CreatureIter::Next() {
    if (!m_ahead) {
        m_current = nullptr;
        return;
    }
    // The creature found ahead may have died since. With A, B and C, if B dies while A is current,
    // the search starts again from A and finds C.
    m_current = SpellBoard::IsLivingCreature(m_ahead) ? m_ahead : NextLiving(m_current);
    m_ahead = NextLiving(m_current);
}

// When the current creature is no longer living, the one ahead still tells which group is being
// walked.
CGroup* CreatureIter::GetGroup() const {
    if (m_current && SpellBoard::IsLivingCreature(m_current)) return SpellBoard::GroupOf(m_current);
    if (m_ahead && SpellBoard::IsLivingCreature(m_ahead)) return SpellBoard::GroupOf(m_ahead);
    return nullptr;
}

// Lets a walk that had run out of creatures see ones that joined since: with C current and last, a
// D added after it becomes the next. A walk that still has a creature ahead is left alone, as is
// one in another group. True means that it looked again, not that it found one.
bool CreatureIter::Resync(CGroup* group) {
    if (m_ahead || !group || GetGroup() != group) return false;
    m_ahead = NextLiving(m_current);
    return true;
}

namespace {
CSpellButton* g_draggedButton = nullptr;
}

bool IsDraggedSpellButton(const CSpellButton* button) {
    // Compares addresses alone, so a null button answers true while none is being dragged.
    return button == g_draggedButton;
}
void SetDraggedSpellButton(CSpellButton* button) {
    g_draggedButton = button;
}
