#include "spells/spell_node.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_event.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

namespace {

constinit int g_walkDepth = 0;
// Set while the graveyard holds nodes, so that the end of a walk tests a
// plain flag.
constinit bool g_buried = false;

int& WalkDepth() {
    return g_walkDepth;
}

// Nodes unlinked while a walk runs, freed when the outermost walk ends.
std::vector<CSpellNode*>& Graveyard() {
    static std::vector<CSpellNode*> nodes;
    return nodes;
}

} // namespace

CSpellNode::SWalkScope::SWalkScope() {
    ++WalkDepth();
}

CSpellNode::SWalkScope::~SWalkScope() {
    if (--WalkDepth() != 0 || !g_buried) return;
    // Freeing releases spells, whose destructors may unlink more nodes; at
    // depth 0 those go at once, so one sweep empties the graveyard.
    std::vector<CSpellNode*> nodes;
    nodes.swap(Graveyard());
    g_buried = false;
    for (CSpellNode* node : nodes) {
        node->m_next = nullptr;
        node->m_prev = nullptr;
        delete node;
    }
}

bool CSpellNode::IsWalking() {
    return WalkDepth() > 0;
}

namespace {
int& DropRecordsDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

CSpellNode::SDropRecordsScope::SDropRecordsScope() {
    ++DropRecordsDepth();
}
CSpellNode::SDropRecordsScope::~SDropRecordsScope() {
    --DropRecordsDepth();
}

CSpellNode::CSpellNode(CSpell* spell) : m_spell(spell) {}

CSpellNode::CSpellNode(CSpellNode* next) : m_next(next) {
    if (next) {
        m_prev = next->m_prev;
        if (m_prev) m_prev->m_next = this;
        next->m_prev = this;
    }
}

CSpellNode::~CSpellNode() {
    // Iteratively, so a long list cannot exhaust the stack.
    CSpellNode* n = m_next;
    m_next = nullptr;
    while (n) {
        CSpellNode* after = n->m_next;
        n->m_next = nullptr;
        n->m_prev = nullptr;
        delete n;
        n = after;
    }
}

void CSpellNode::SetSpell(CSpell* spell) {
    m_spell.reset(spell);
}

const XQ::CRuntimeClass* CSpellNode::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CSpellNode", 1,
                                      [] { return static_cast<XQ::CObject*>(new CSpellNode); }};
    return &rc;
}

const XQ::CRuntimeClass* CSpellNode::GetRuntimeClass() const {
    return RuntimeClass();
}

CSpellNode* CSpellNode::NextLive(bool skipDead, bool skipEnded) const {
    CSpellNode* n = m_next;
    while (n && ((skipDead && n->m_dead) || (skipEnded && n->m_spell && n->m_spell->HasEnded())))
        n = n->m_next;
    return n;
}

CSpellNode* CSpellNode::PreviousLive(bool skipDead, bool skipEnded) const {
    CSpellNode* n = m_prev;
    while (n && ((skipDead && n->m_dead) || (skipEnded && n->m_spell && n->m_spell->HasEnded())))
        n = n->m_prev;
    return n;
}

CSpellNode* CSpellNode::FindNode(const CSpell* spell) const {
    for (const CSpellNode* n = this; n; n = n->m_next)
        if (!n->m_dead && n->m_spell.get() == spell) return const_cast<CSpellNode*>(n);
    return nullptr;
}

CSpell* CSpellNode::FindSpell(const CSpell* spell) const {
    CSpellNode* n = spell ? FindNode(spell) : nullptr;
    return n ? n->Spell() : nullptr;
}

CSpell* CSpellNode::FindByNumber(int displayNumber) const {
    for (const CSpellNode* n = this; n; n = n->m_next)
        if (!n->m_dead && n->m_spell && n->m_spell->GetDisplayNumber() == displayNumber)
            return n->Spell();
    return nullptr;
}

int CSpellNode::CountLive() const {
    int count = 1;
    for (CSpellNode* n = NextLive(true); n; n = n->NextLive(true)) ++count;
    return count;
}

CSpellNode* CSpellNode::AddSpell(CSpell* spell) {
    if (!m_spell) {
        m_spell.reset(spell);
        return this;
    }
    CSpellNode* tail = this;
    while (tail->m_next) tail = tail->m_next;
    auto* node = new CSpellNode(spell);
    tail->m_next = node;
    node->m_prev = tail;
    return node;
}

CSpellNode* CSpellNode::InsertBefore(CSpell* spell) {
    auto* node = new CSpellNode(spell);
    node->m_next = this;
    node->m_prev = m_prev;
    if (m_prev) m_prev->m_next = node;
    m_prev = node;
    return node;
}

CSpellNode* CSpellNode::InsertAfter(CSpell* spell) {
    // Right behind this node: in front of any dead nodes and so of the next
    // live one, without cutting dead nodes out of the chain.
    auto* node = new CSpellNode(spell);
    node->m_prev = this;
    node->m_next = m_next;
    if (m_next) m_next->m_prev = node;
    m_next = node;
    return node;
}

CSpellNode* CSpellNode::MarkDead(const CSpell* spell) {
    CSpellNode* n = FindNode(spell);
    if (n) n->m_dead = true;
    return n;
}

bool CSpellNode::HasPlainEnchantment() const {
    std::string art;
    for (const CSpellNode* n = this; n; n = n->m_next) {
        CSpell* s = n->Spell();
        if (n->m_dead || !s || !s->GetEnchantFlag()) continue;
        if (s->GetTargetType() == CSpell::kTerrain || s->GetSpellType() == CSpell::kManifestation)
            continue;
        if (!s->GetOverlayArt(art)) return true;
    }
    return false;
}

bool CSpellNode::AnySquareArt(std::string& name) const {
    bool found = false;
    std::string art;
    for (const CSpellNode* n = this; n; n = n->m_next) {
        if (n->m_dead || !n->m_spell) continue;
        if (n->m_spell->GetSquareArt(art)) name = art, found = true;
    }
    return found;
}

bool CSpellNode::AnyOverlayArt(std::string& name) const {
    for (const CSpellNode* n = this; n; n = n->m_next)
        if (!n->m_dead && n->m_spell && n->m_spell->GetOverlayArt(name)) return true;
    return false;
}

void CSpellNode::Unlink(CSpellNode* node) {
    if (node->m_prev) node->m_prev->m_next = node->m_next;
    if (node->m_next) node->m_next->m_prev = node->m_prev;
}

void CSpellNode::Free(CSpellNode* node) {
    if (IsWalking()) {
        // Keep its forward link: a walk standing on it continues from there.
        node->m_dead = true;
        node->m_prev = nullptr;
        Graveyard().push_back(node);
        g_buried = true;
        return;
    }
    node->m_next = nullptr;
    node->m_prev = nullptr;
    delete node;
}

bool CSpellNode::DeleteNode(CSpellNode* node) {
    if (!node) return false;
    Unlink(node);
    bool last = !IsWalking() && node->m_spell && node->m_spell->RefCount() == 1;
    Free(node);
    return last;
}

void CSpellNode::DeleteList(CSpellNode* first, bool keepInPlay) {
    if (!first) return;
    std::vector<CSpellNode*> nodes;
    for (CSpellNode* n = first; n; n = n->m_next) nodes.push_back(n);
    for (CSpellNode* n : nodes) {
        CSpell* s = n->Spell();
        if (!s || !s->GetOwner()) continue;
        if (keepInPlay && !s->HasEnded() && (s->IsExecuting() || s->IsInEffect())) continue;
        SpellGame::DropSpell(s->GetOwner(), s);
    }
    if (first->m_prev) first->m_prev->m_next = nullptr;
    for (CSpellNode* n : nodes) {
        n->m_prev = nullptr;
        Free(n);
    }
}

CSpellNode* CSpellNode::Append(CSpellNode*& head, CSpell* spell) {
    if (!head) return head = new CSpellNode(spell);
    return head->AddSpell(spell);
}

bool CSpellNode::Remove(CSpellNode*& head, const CSpell* spell) {
    CSpellNode* node = head && spell ? head->FindNode(spell) : nullptr;
    if (!node) return false;
    if (node == head) head = node->m_next;
    DeleteNode(node);
    return true;
}

CSpellNode* CSpellNode::UnlinkFrom(CSpellNode*& head, CSpellNode* node) {
    if (!head || !node) return nullptr;
    CSpellNode* previous = node->m_prev;
    if (node == head) head = node->m_next;
    Unlink(node);
    node->m_prev = nullptr;
    node->m_next = nullptr;
    return previous;
}

void CSpellNode::Reorder(CSpellNode*& head, const std::vector<const CSpell*>& first) {
    std::vector<CSpellNode*> nodes;
    for (CSpellNode* n = head; n; n = n->m_next) nodes.push_back(n);
    std::vector<CSpellNode*> ordered;
    ordered.reserve(nodes.size());
    for (const CSpell* spell : first)
        for (CSpellNode*& n : nodes)
            if (n && !n->m_dead && n->m_spell.get() == spell) {
                ordered.push_back(n);
                n = nullptr;
                break;
            }
    for (CSpellNode* n : nodes)
        if (n) ordered.push_back(n);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        ordered[i]->m_prev = i ? ordered[i - 1] : nullptr;
        ordered[i]->m_next = i + 1 < ordered.size() ? ordered[i + 1] : nullptr;
    }
    head = ordered.empty() ? nullptr : ordered.front();
}

int CSpellNode::Count(const CSpellNode* head) {
    int count = 0;
    for (const CSpellNode* n = head; n; n = n->m_next)
        if (!n->m_dead && n->m_spell) ++count;
    return count;
}

void CSpellNode::ClearSpellList(CSpellNode*& head) {
    CSpellNode* first = head;
    head = nullptr;
    DeleteList(first);
}

void CSpellNode::ClearPendingList(CSpellNode*& head) {
    CSpellNode* first = head;
    head = nullptr;
    DeleteList(first, true);
}

namespace {

// Spells of minions and groups whose group has left the game hear only the
// events that still concern them.
bool IsFilteredOut(const CSpell* spell, int code) {
    if (code == ON_PLAN_RECRUIT_JOIN_GROUP || code == ALTER_MAX_HP || code == ALTER_OWNER ||
        code == ALTER_EDGE_PLAYER)
        return false;
    if (!(spell->GetTargetType() & 15)) return false;
    QVCreature* creature = spell->GetCreature();
    CGroup* group = creature ? SpellBoard::GroupOf(creature) : nullptr;
    return group && SpellBoard::IsOutOfPlay(group);
}

} // namespace

int CSpellNode::Publish(CSpellNode* node, SEvent& event, CSpellTarget* holder) {
    CSpellNode* n = node;
    while (n && n->m_dead) n = n->m_next;
    // Most targets hold no spell: they answer without a walk (nodes go to
    // the graveyard only while a walk runs, so there is nothing to free).
    if (!n) return 5;
    SWalkScope scope;
    int answer = 5;
    while (n) {
        CSpellNode* next = n->NextLive(true);
        int reply = 5;
        if (CSpell* spell = n->Spell(); spell && !IsFilteredOut(spell, event.m_code)) {
            SSpellHold hold(spell);
            reply = event.Notify(spell, holder);
        }
        if (reply == 2) return 2;
        // Most spells answer 5, which leaves the answer as it is.
        if (reply != 5) answer = CombineAnswers(answer, reply);
        // A node ended during this spell's hook is passed over.
        n = next;
        while (n && n->m_dead) n = n->m_next;
    }
    return answer;
}

// --- The saved spell list.
//
// A list is written as the has-next bytes of its nodes (1 for each node
// with a successor, then 0), followed by one record per node, tail first:
//   int number, int owner index (0 red, 1 blue, 2 neutral, -1 none),
//   int x, int y (the place's board position, (-1, -1) for none),
//   int target mask, int creature index in its group (-1 unless a minion),
//   byte enchant flag, string extension, string layer state, int art
//   number, string "".
// Reading makes each spell by number (a helper only its card makes comes
// from the restore-only table) and casts it again: cast mode 7 with the
// recast mark, the spell its own parent, so that effects that must happen
// once do not run a second time. A record that makes no spell or whose cast
// fails leaves its node empty, and the records after it load normally.
// Once the whole list is cast, each spell gets back its saved fields and its
// layers' state, in the order the spells were first cast: the recasts'
// announcements to one another are then overwritten by what was saved.
//
// The first string carries what a reload needs beyond the fixed fields,
// as text: "x1" and then charge, remaining turns, identity, display and
// helper number, instance number, reveal and stackable flags, cast mode,
// and the own cost's house and six counts, space-separated. Readers that do
// not know it ignore the string, as they always have. The second string is
// the layers' record (spells/layer_state.h), empty in older files: such a
// spell keeps the state its recast gave it.

namespace {

constexpr const char* kExtensionTag = "x1";

struct SavedPlace {
    CPoint position{-1, -1};
    int creatureIndex = -1;
};

// A creature of a group held off the board is not in the saved board: its
// spells name the creature's instance number under this position, and come
// back once the hop holding the group has brought it back.
const CPoint kHeldPosition{-2, -2};

SavedPlace PlaceOf(const CSpell* spell) {
    SavedPlace place;
    int mask = spell->GetTargetType();
    QVCreature* creature = spell->GetCreature();
    if (SpellBoard::OnGroupOffBoard(spell)) {
        place.position = kHeldPosition;
        place.creatureIndex = SpellBoard::CreatureInstance(creature);
        return place;
    }
    CGroup* group = creature ? SpellBoard::GroupOf(creature) : nullptr;
    if (mask & CSpell::kMinion) {
        if (group) {
            if (CSquare* square = SpellBoard::SquareOf(group))
                place.position = SpellBoard::PositionOf(square);
            place.creatureIndex = SpellBoard::IndexInGroup(creature);
        }
    } else if (mask & (CSpell::kSquare | CSpell::kTerrain | CSpell::kStructure)) {
        if (CSquare* square = SpellBoard::AsSquare(spell->GetTarget()))
            place.position = SpellBoard::PositionOf(square);
    } else if (group) {
        if (CSquare* square = SpellBoard::SquareOf(group))
            place.position = SpellBoard::PositionOf(square);
        // A group spell's copy sits on one creature, where a reload puts it
        // back (older files give -1 here: the spell spreads afresh).
        auto* infectious = dynamic_cast<const CInfectiousCreatureSpell*>(spell);
        if (infectious && infectious->IsCopy())
            place.creatureIndex = SpellBoard::IndexInGroup(creature);
    }
    return place;
}

std::string WriteExtension(const CSpell* s) {
    std::ostringstream out;
    const CSpellCost& cost = s->GetOwnCost();
    out << kExtensionTag << ' ' << s->GetCharge() << ' ' << s->GetRemainingTurns() << ' '
        << s->GetIdentityOverride() << ' ' << s->GetDisplayNumberOverride() << ' '
        << s->GetHelperId() << ' ' << s->GetInstanceIndex() << ' ' << (s->GetRevealFlag() ? 1 : 0)
        << ' ' << (s->IsStackable() ? 1 : 0) << ' ' << s->GetCastMode() << ' ' << cost.GetHouse();
    for (int sphere : CSpellCost::kSpheres) out << ' ' << cost.GetCount(sphere);
    // A group spell's copy that acts for the group: another copy would lead
    // after a reload, with a count of its own.
    auto* infectious = dynamic_cast<const CInfectiousCreatureSpell*>(s);
    out << ' ' << (infectious && infectious->IsLeadCarrier() ? 1 : 0);
    return out.str();
}

struct Extension {
    int charge, turns, identity, display, helper, instance, reveal, stackable, castMode, house;
    int counts[6];
    int lead = 0; // absent from older records
};

// Parses the extension; false for a text that is not one (an old or a
// damaged record), which then loads with the fixed fields only.
bool ReadExtension(const std::string& text, Extension& ext) {
    if (text.empty()) return false;
    std::istringstream in(text);
    std::string tag;
    in >> tag;
    if (tag != kExtensionTag) return false;
    int* fields[] = {&ext.charge,    &ext.turns,     &ext.identity,  &ext.display,
                     &ext.helper,    &ext.instance,  &ext.reveal,    &ext.stackable,
                     &ext.castMode,  &ext.house,     &ext.counts[0], &ext.counts[1],
                     &ext.counts[2], &ext.counts[3], &ext.counts[4], &ext.counts[5]};
    for (int* f : fields)
        if (!(in >> *f)) return false;
    std::string rest;
    if (in >> rest) {
        if (rest != "0" && rest != "1") return false;
        ext.lead = rest == "1";
        if (in >> rest) return false;
    }
    return ext.house >= 0 && ext.house <= 12 && ext.instance >= 0;
}

} // namespace

struct CSpellNode::SPendingRestore {
    SpellRef spell;
    // A spell of a held creature, cast once the hops have restored.
    bool held = false;
    int creature = 0;
    bool extended = false;
    Extension ext{};
    bool layered = false;
    CLayerState layers;
};

void CSpellNode::WriteRecord(XQ::CArchive& ar) const {
    const CSpell* s = Spell();
    if (!s) {
        // An empty node: a record that makes no spell.
        ar.WriteInt(0);
        ar.WriteInt(-1);
        ar.WriteInt(-1);
        ar.WriteInt(-1);
        ar.WriteInt(0);
        ar.WriteInt(-1);
        ar.WriteByte(0);
        ar.WriteString("");
        ar.WriteString("");
        ar.WriteInt(0);
        ar.WriteString("");
        return;
    }
    SavedPlace place = PlaceOf(s);
    ar.WriteInt(s->GetNumber());
    ar.WriteInt(s->GetOwner() ? SpellGame::PlayerIndex(s->GetOwner()) : -1);
    ar.WriteInt(place.position.x);
    ar.WriteInt(place.position.y);
    ar.WriteInt(s->GetTargetType());
    ar.WriteInt(place.creatureIndex);
    ar.WriteFlag(s->GetEnchantFlag());
    ar.WriteString(WriteExtension(s));
    CLayerState layers;
    s->SaveLayerState(layers);
    ar.WriteString(layers.Text());
    ar.WriteInt(s->GetArtNumber());
    ar.WriteString("");
}

void CSpellNode::ReadRecord(XQ::CArchive& ar, SPendingRestore& pending) {
    int number = ar.ReadInt();
    int ownerIndex = ar.ReadInt();
    CPoint position;
    position.x = ar.ReadInt();
    position.y = ar.ReadInt();
    int mask = ar.ReadInt();
    int creatureIndex = ar.ReadInt();
    bool enchant = ar.ReadFlag();
    std::string extensionText = ar.ReadString();
    std::string layerText = ar.ReadString();
    int art = ar.ReadInt();
    ar.ReadString();

    m_spell.reset();
    if (number == 0 || DropRecordsDepth() > 0) return;
    if (ownerIndex < -1 || ownerIndex > 2) {
        Log(2) << "SavedSpellList: refused spell " << number << " with owner index " << ownerIndex
               << std::endl;
        return;
    }
    CPlayer* owner = ownerIndex >= 0 ? SpellGame::Player(ownerIndex) : nullptr;
    // A number a registry knows as it stands is that spell (4234 is the Great
    // Bear's helper now); only a number nothing knows is read as an old one.
    CSpell* made = MakeCardSpell(number, owner);
    if (!made) made = MakeHelperSpell(number, owner);
    if (!made) made = MakeRestoreOnlySpell(number, owner);
    if (const int legacy = LegacySpellNumber(number); !made && legacy != number) {
        made = MakeHelperSpell(legacy, owner);
        if (!made) made = MakeRestoreOnlySpell(legacy, owner);
    }
    if (!made) {
        Log(2) << "SavedSpellList: refused unknown spell number " << number << std::endl;
        return;
    }
    SpellRef spell(made);

    const bool held = position == kHeldPosition;
    CSquare* square = position == CPoint(-1, -1) || held ? nullptr : SpellBoard::SquareAt(position);
    if (mask & CSpell::kMinion) {
        CGroup* group = square ? SpellBoard::GroupOn(square) : nullptr;
        QVCreature* creature = group ? SpellBoard::CreatureAt(group, creatureIndex) : nullptr;
        if (auto* cs = dynamic_cast<QVCreatureSpell*>(spell.get()); cs && creature)
            cs->SetCreature(creature);
    } else if (mask & CSpell::kGroup) {
        CGroup* group = square ? SpellBoard::GroupOn(square) : nullptr;
        auto* infectious = dynamic_cast<CInfectiousCreatureSpell*>(spell.get());
        QVCreature* creature = infectious && group && creatureIndex >= 0
                                   ? SpellBoard::CreatureAt(group, creatureIndex)
                                   : nullptr;
        if (creature) {
            infectious->SetCopy(true);
            infectious->SetCreature(creature);
        }
        spell->SetGroup(group);
    } else {
        spell->SetTarget(square ? SpellBoard::AsTarget(square) : nullptr);
    }
    spell->SetTargetType(mask);
    spell->SetEnchantFlag(enchant);
    spell->SetArtNumber(art);

    Extension ext{};
    bool extended = ReadExtension(extensionText, ext);
    if (!extended && !extensionText.empty())
        Log(2) << "SavedSpellList: ignored a damaged extension of spell " << number << std::endl;
    if (extended) {
        spell->SetIdentityNumber(ext.identity);
        spell->SetDisplayNumber(ext.display);
        spell->SetHelperId(ext.helper);
        spell->SetStackable(ext.stackable != 0);
        CSpellCost cost;
        cost.SetHouse(ext.house);
        for (int i = 0; i < 6; ++i) cost.SetCount(CSpellCost::kSpheres[i], ext.counts[i]);
        spell->SetCost(cost);
        if (ext.instance > 0) {
            spell->SetInstanceIndex(ext.instance);
            // Later spells must still get numbers above every restored one.
            int& mark = KZ::TInstanceHmark<CSpell>::Mark();
            if (mark < ext.instance) mark = ext.instance;
        }
    }

    bool layered = !layerText.empty() && CLayerState::Read(layerText, pending.layers);
    if (!layered && !layerText.empty())
        Log(2) << "SavedSpellList: ignored a damaged layer record of spell " << number << std::endl;

    m_spell = spell;
    if (held) {
        pending.spell = spell;
        pending.held = true;
        pending.creature = creatureIndex;
        pending.extended = extended;
        pending.ext = ext;
        pending.layered = layered;
        return;
    }
    if (!SpellGame::CastSpell(spell.get(), 7 | kRecastMark, spell.get())) {
        m_spell.reset();
        return;
    }
    pending.spell = spell;
    pending.extended = extended;
    pending.ext = ext;
    pending.layered = layered;
}

void CSpellNode::Serialize(XQ::CArchive& ar) {
    if (ar.IsStoring()) {
        // Live spells only: an ended spell waiting for collection must not
        // come back to life on reloading.
        std::vector<const CSpellNode*> nodes;
        for (const CSpellNode* n = this; n; n = n->m_next)
            if (!n->m_dead && n->m_spell && !n->m_spell->HasEnded()) nodes.push_back(n);
        if (nodes.empty()) {
            // An empty list: one record that makes no spell.
            ar.WriteByte(0);
            CSpellNode empty;
            empty.WriteRecord(ar);
            return;
        }
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) ar.WriteByte(1);
        ar.WriteByte(0);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) (*it)->WriteRecord(ar);
        return;
    }
    // Loading replaces whatever the node held. The chain is read without
    // recursion: the has-next bytes first, then the records tail first.
    ClearSpellList(m_next);
    m_spell.reset();
    m_dead = false;
    std::vector<CSpellNode*> nodes{this};
    for (;;) {
        std::uint8_t more = ar.ReadByte();
        if (more == 0) break;
        if (more != 1)
            throw XQ::CArchiveException(XQ::CArchiveException::badIndex,
                                        "SavedSpellList: bad has-next byte");
        if (nodes.size() >= static_cast<std::size_t>(SavedSpellList::kMaxNodes))
            throw XQ::CArchiveException(XQ::CArchiveException::tooDeep,
                                        "SavedSpellList: too many spells");
        CSpellNode* tail = nodes.back();
        auto* node = new CSpellNode;
        tail->m_next = node;
        node->m_prev = tail;
        nodes.push_back(node);
    }
    std::vector<SPendingRestore> pending(nodes.size());
    if (DropRecordsDepth() > 0) {
        for (std::size_t i = nodes.size(); i-- > 0;) nodes[i]->ReadRecord(ar, pending[i]);
        return;
    }
    SpellBoard::ForgetRestoredHeld();
    SpellGame::SRestoringScope restoring;
    for (std::size_t i = nodes.size(); i-- > 0;) nodes[i]->ReadRecord(ar, pending[i]);
    // Links name spells by instance number: only the spells just loaded.
    auto find = [&pending](int instance) -> CSpell* {
        for (const SPendingRestore& p : pending)
            if (p.spell && !p.spell->HasEnded() && p.spell->GetInstanceIndex() == instance)
                return p.spell.get();
        return nullptr;
    };
    auto restoreFields = [&find](SPendingRestore& p) {
        CSpell* spell = p.spell.get();
        if (p.extended) {
            // The cast ran Execute, which may have set these afresh.
            spell->SetCharge(p.ext.charge);
            spell->SetRemainingTurns(p.ext.turns);
            spell->SetRevealFlag(p.ext.reveal != 0);
            spell->SetCastMode(p.ext.castMode);
            if (auto* infectious = dynamic_cast<CInfectiousCreatureSpell*>(spell))
                infectious->SetLeadCarrier(p.ext.lead != 0);
        }
        if (p.layered) {
            p.layers.SetFinder(find);
            spell->RestoreLayerState(p.layers);
        }
    };
    for (std::size_t i = nodes.size(); i-- > 0;) {
        SPendingRestore& p = pending[i];
        CSpell* spell = p.spell.get();
        if (!spell || spell->HasEnded() || p.held) continue;
        restoreFields(p);
    }
    // The hops have brought their held groups back: the spells of those
    // creatures now.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        SPendingRestore& p = pending[i];
        CSpell* spell = p.spell.get();
        if (!p.held || !spell) continue;
        QVCreature* creature = SpellBoard::RestoredHeldCreature(p.creature);
        bool cast = false;
        if (creature) {
            if (spell->GetTargetType() & CSpell::kMinion) {
                if (auto* cs = dynamic_cast<QVCreatureSpell*>(spell)) cs->SetCreature(creature);
            } else if (auto* infectious = dynamic_cast<CInfectiousCreatureSpell*>(spell)) {
                infectious->SetCopy(true);
                infectious->SetCreature(creature);
                spell->SetGroup(SpellBoard::GroupOf(creature));
            }
            cast = SpellGame::CastSpell(spell, 7 | kRecastMark, spell);
        }
        if (!cast) {
            Log(2) << "SavedSpellList: refused spell " << spell->GetNumber()
                   << " of a creature held off the board" << std::endl;
            nodes[i]->m_spell.reset();
            continue;
        }
        restoreFields(p);
    }
    SpellBoard::ForgetRestoredHeld();
}
