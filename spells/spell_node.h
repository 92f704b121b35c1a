#pragma once
// Spell lists: doubly linked CSpellNodes, each holding a counted reference
// to its spell and a dead flag. A list is owned through its head pointer;
// deleting a node deletes every node after it.
//
// Ending a spell only flags its node dead, so that a walk in progress stays
// valid; the node is unlinked later. Nodes unlinked while an event is being
// delivered are kept (flagged dead) until the outermost delivery ends, so a
// hook that detaches or dispels spells of the list being walked never frees
// a node the walk still holds.
//
// The list is also the unit of saving; see Serialize.
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/ref_ptr.h"
#include "spells/spell_fwd.h"

class CSpellNode : public XQ::CObject {
public:
    CSpellNode() = default;
    explicit CSpellNode(CSpell* spell);
    // An empty node linked in front of `next`.
    explicit CSpellNode(CSpellNode* next);
    CSpellNode(const CSpellNode&) = delete;
    CSpellNode& operator=(const CSpellNode&) = delete;
    // Deletes the rest of the list, then releases the spell.
    ~CSpellNode() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // The saved spell list, tail first; see spell_node.cpp for the record.
    void Serialize(XQ::CArchive& ar) override;

    // The last spell of the list that names a square picture wins.
    virtual bool AnySquareArt(std::string& name) const;
    // The first spell that names an overlay picture wins.
    virtual bool AnyOverlayArt(std::string& name) const;

    CSpellNode* Next() const { return m_next; }
    CSpellNode* Previous() const { return m_prev; }
    CSpell* Spell() const { return m_spell.get(); }
    void SetSpell(CSpell* spell);
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }

    CSpellNode* NextLive(bool skipDead, bool skipEnded = false) const;
    CSpellNode* PreviousLive(bool skipDead, bool skipEnded = false) const;
    // From this node over nodes not flagged dead.
    CSpell* FindSpell(const CSpell* spell) const;
    CSpell* FindByNumber(int displayNumber) const;
    CSpellNode* FindNode(const CSpell* spell) const;
    // This node plus the live nodes after it.
    int CountLive() const;

    // Fills this node when it is empty, else appends a node at the tail.
    CSpellNode* AddSpell(CSpell* spell);
    // A new node in front of this one (the new head).
    CSpellNode* InsertBefore(CSpell* spell);
    // A new node behind this one, in front of the next live node.
    CSpellNode* InsertAfter(CSpell* spell);
    // Flags the first live node holding the spell dead.
    CSpellNode* MarkDead(const CSpell* spell);
    // Some live node holds an enchantment drawn with the plain marker.
    bool HasPlainEnchantment() const;

    // Unlinks the node from its neighbours, releases its spell and deletes
    // it; answers whether the release freed the spell (during a delivery the
    // node is kept flagged dead and the answer is false).
    static bool DeleteNode(CSpellNode* node);
    // Every spell of the list leaves its owner's list without being undone,
    // then all nodes are deleted.
    static void DeleteList(CSpellNode* first, bool keepInPlay = false);

    // List-level helpers over a head pointer.
    static CSpellNode* Append(CSpellNode*& head, CSpell* spell);
    // Unlinks and deletes the first node holding the spell.
    static bool Remove(CSpellNode*& head, const CSpell* spell);
    // Takes the node out of the list, joining its neighbours (the head moves
    // on when it was the first); the node keeps its spell and is the
    // caller's. Answers the node before it; none for no head or node.
    static CSpellNode* UnlinkFrom(CSpellNode*& head, CSpellNode* node);
    // Relinks the list's nodes: the live nodes holding `first`'s spells
    // lead, in that order, and every other node follows in the order it
    // had. No node is made or freed.
    static void Reorder(CSpellNode*& head, const std::vector<const CSpell*>& first);
    static int Count(const CSpellNode* head);
    static void ClearSpellList(CSpellNode*& head);
    // The same for a target's pending list, except that a spell in play
    // keeps its owner's node: its cast has put it on a holder, and the
    // pending node left behind does not own it.
    static void ClearPendingList(CSpellNode*& head);

    // Delivers the event to the live spells from `node` on: the next live
    // node is taken before each spell answers, an answer of 2 ends the walk,
    // and the answers merge. 5 for an empty list.
    static int Publish(CSpellNode* node, SEvent& event, CSpellTarget* holder);

    // While one lives, nodes unlinked from any list are kept (flagged dead)
    // and freed when the outermost scope ends. Deliveries and list walks that
    // call into spells hold one.
    class SWalkScope {
    public:
        SWalkScope();
        ~SWalkScope();
        SWalkScope(const SWalkScope&) = delete;
        SWalkScope& operator=(const SWalkScope&) = delete;
    };
    static bool IsWalking();

    // While one lives, a saved list that is read makes no spells: its
    // records are read and dropped (a record whose spells are restored
    // elsewhere, as a player's list is by the objects the spells sit on).
    class SDropRecordsScope {
    public:
        SDropRecordsScope();
        ~SDropRecordsScope();
        SDropRecordsScope(const SDropRecordsScope&) = delete;
        SDropRecordsScope& operator=(const SDropRecordsScope&) = delete;
    };

private:
    static void Unlink(CSpellNode* node);
    static void Free(CSpellNode* node);
    // What a loaded record sets once every spell of the list is cast.
    struct SPendingRestore;
    void WriteRecord(XQ::CArchive& ar) const;
    void ReadRecord(XQ::CArchive& ar, SPendingRestore& pending);

    CSpellNode* m_next = nullptr;
    CSpellNode* m_prev = nullptr;
    XQ::TRefPtr<CSpell> m_spell;
    bool m_dead = false;
};

// The saved list layout's record version carried in the first spare string.
namespace SavedSpellList {
constexpr int kMaxNodes = 4096;
}
