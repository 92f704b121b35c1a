/*
 * Exercises the linked list of spells: walking past dead nodes, inserting and removing, picture
 * queries, and the saved form. The earlier tests build lists in memory and check links and
 * ownership. The later ones write a list and take its bytes apart by hand, or compose the bytes by
 * hand and let the list read them, so writer and reader are checked separately. No game runs here,
 * so the reading tests judge by factory counters and by whether the archive was used up, not by
 * the spells left in the nodes.
 */
#include "spells/spell_node.h"

#include <gtest/gtest.h>

#include "foundation/archive.h"
#include "spells/spell_registry.h"
#include "spells/tests/spell_fixtures.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::ScriptSpell;
using qvtest::SpellCalls;

struct ArtSpell : ScriptSpell {
    // An empty name stands for no picture of that kind.
    ArtSpell(int n, std::string square, std::string overlay)
        : ScriptSpell(n, nullptr), sq(square), ov(overlay) {}
    // Only a spell that has a picture writes to name; the comma expression assigns it and then
    // yields true. Without one the caller's name stays as it was.
    bool GetSquareArt(std::string& name) override { return !sq.empty() && (name = sq, true); }
    bool GetOverlayArt(std::string& name) override { return !ov.empty() && (name = ov, true); }
    std::string sq, ov;
};

// A list held by its head, freed at the end.
struct List {
    // Passed by reference to Append and Remove, because the first append creates the head and
    // removing the first node moves it.
    CSpellNode* head = nullptr;
    ~List() { CSpellNode::ClearSpellList(head); }
    // The list owns the spell; the returned pointer is only for use while the node lives.
    CSpell* Add(CSpell* s) { return CSpellNode::Append(head, s)->Spell(); }
};

TEST(SpellNodeTest, DeadNodesAreSkippedAndCounted) {
    List list;
    CSpell* a = list.Add(new ScriptSpell(1, nullptr));
    CSpell* b = list.Add(new ScriptSpell(2, nullptr));
    CSpell* c = list.Add(new ScriptSpell(3, nullptr));
    EXPECT_EQ(list.head->CountLive(), 3);
    // Marking dead does not unlink the node: the next two checks reach it or pass it by depending
    // on the flag.
    ASSERT_TRUE(list.head->MarkDead(b));
    EXPECT_EQ(list.head->NextLive(true)->Spell(), c);
    EXPECT_EQ(list.head->NextLive(false)->Spell(), b);
    EXPECT_EQ(list.head->CountLive(), 2);
    EXPECT_EQ(list.head->FindSpell(b), nullptr);
    EXPECT_EQ(list.head->FindByNumber(3), c);
    c->SetState(CSpell::kEnded);
    // The second flag also passes over ended spells. With b dead and c ended, nothing is left
    // after a.
    EXPECT_EQ(list.head->NextLive(true, true), nullptr);
    EXPECT_EQ(list.head->Next()->Next()->PreviousLive(true)->Spell(), a);
    // Count leaves out the dead b but still includes c, which has ended and is not dead.
    EXPECT_EQ(CSpellNode::Count(list.head), 2);
    CSpellNode lone;
    // A node without a spell still counts as live, so a search must cope with a null spell.
    EXPECT_EQ(lone.CountLive(), 1);
    EXPECT_EQ(lone.FindByNumber(1), nullptr);
}

TEST(SpellNodeTest, AddingFillsAnEmptyHeadThenAppends) {
    auto* head = new CSpellNode;
    // The head has no spell yet, so it takes this one itself and no node is added.
    CSpellNode* first = head->AddSpell(new ScriptSpell(1, nullptr));
    EXPECT_EQ(first, head);
    head->AddSpell(new ScriptSpell(2, nullptr));
    CSpellNode* third = head->AddSpell(new ScriptSpell(3, nullptr));
    EXPECT_EQ(head->Next()->Next(), third);
    EXPECT_EQ(third->Previous(), head->Next());
    CSpellNode* mid = head->InsertAfter(new ScriptSpell(4, nullptr));
    EXPECT_EQ(head->Next(), mid);
    // The new node goes in front of the old head, so from here on the walk and the cleanup must
    // start at newHead.
    CSpellNode* newHead = head->InsertBefore(new ScriptSpell(5, nullptr));
    EXPECT_EQ(newHead->Next(), head);
    std::vector<int> order;
    for (CSpellNode* n = newHead; n; n = n->Next()) order.push_back(n->Spell()->GetNumber());
    EXPECT_EQ(order, (std::vector<int>{5, 1, 4, 2, 3}));
    CSpellNode::ClearSpellList(newHead);
}

TEST(SpellNodeTest, RemovingReleasesTheSpell) {
    List list;
    bool gone = false;
    auto* a = new ScriptSpell(1, nullptr);
    a->m_destroyed = &gone;
    list.Add(a);
    list.Add(new ScriptSpell(2, nullptr));
    // The list held the only reference, so the spell is destroyed at once. The second node becomes
    // the head and must lose its link back to the removed one.
    EXPECT_TRUE(CSpellNode::Remove(list.head, a));
    EXPECT_TRUE(gone);
    EXPECT_EQ(list.head->Spell()->GetNumber(), 2);
    EXPECT_EQ(list.head->Previous(), nullptr);
    // The spell is gone by now; its address serves only as a value to look for.
    EXPECT_FALSE(CSpellNode::Remove(list.head, a));
}

TEST(SpellNodeTest, PictureQueries) {
    List list;
    list.Add(new ArtSpell(1, "a.bmp", "oa.bmp"));
    list.Add(new ArtSpell(2, "b.bmp", "ob.bmp"));
    // A spell without pictures at the end must not wipe out the name found before it.
    list.Add(new ArtSpell(3, "", ""));
    std::string name;
    EXPECT_TRUE(list.head->AnySquareArt(name));
    EXPECT_EQ(name, "b.bmp"); // the last one wins
    EXPECT_TRUE(list.head->AnyOverlayArt(name));
    EXPECT_EQ(name, "oa.bmp"); // the first one wins
    EXPECT_TRUE(list.head->Next()->Next()->HasPlainEnchantment());
    // A plain enchantment is a spell with the enchant flag and no picture. The first two have
    // pictures, so clearing the flag on the third leaves none.
    list.head->Next()->Next()->Spell()->SetEnchantFlag(false);
    EXPECT_FALSE(list.head->HasPlainEnchantment());
}

// --- The saved spell list.

std::vector<int> Numbers(const CSpellNode* head) {
    std::vector<int> v;
    // An empty node gives 0, so the positions in the result still match the nodes.
    for (; head; head = head->Next()) v.push_back(head->Spell() ? head->Spell()->GetNumber() : 0);
    return v;
}

// Reads the records of a saved list: the has-next bytes, then per record
// the number, owner, x, y, mask, creature index, enchant, extension, layer
// record, art, "".
struct Record {
    int number, owner, x, y, mask, index;
    bool enchant;
    std::string extension;
    int art;
};

// Reads the format independently of the list's own reader, so a mistake made alike in writer and
// reader would still show.
std::vector<Record> ParseList(const std::vector<std::uint8_t>& bytes, int& hasNextOnes) {
    XQ::CArchive in(bytes);
    // The loop also consumes the byte that stops it. For 1, 1, 0 it counts two and leaves the
    // archive at the first of three records.
    hasNextOnes = 0;
    while (in.ReadByte() == 1) ++hasNextOnes;
    std::vector<Record> records;
    // Reads to the end of the archive and not by the count of ones, so tests can compare the two.
    while (!in.AtEnd()) {
        Record r;
        r.number = in.ReadInt();
        r.owner = in.ReadInt();
        r.x = in.ReadInt();
        r.y = in.ReadInt();
        r.mask = in.ReadInt();
        r.index = in.ReadInt();
        r.enchant = in.ReadFlag();
        r.extension = in.ReadString();
        // A spell with no mother and no stateful layer: the link only.
        std::string layers = in.ReadString();
        EXPECT_TRUE(layers.empty() || layers == "L1 1 0") << layers;
        r.art = in.ReadInt();
        EXPECT_EQ(in.ReadString(), "");
        records.push_back(r);
    }
    return records;
}

TEST(SavedSpellListTest, RecordsAreWrittenTailFirst) {
    List list;
    list.Add(new ScriptSpell(11, nullptr, CSpell::kAlteration, CSpell::kWorld));
    CSpell* mid = list.Add(new ScriptSpell(12, nullptr));
    list.Add(new ScriptSpell(13, nullptr));
    // Only the middle spell is changed, so values written to a neighbour's record would be
    // noticed.
    mid->SetArtNumber(99);
    mid->SetEnchantFlag(false);
    mid->SetCharge(4);
    mid->SetRemainingTurns(2);
    XQ::CArchive out;
    list.head->Serialize(out);
    ASSERT_GE(out.Buffer().size(), 3u);
    // One byte per node: 1 while another follows, 0 for the last.
    EXPECT_EQ(out.Buffer()[0], 1);
    EXPECT_EQ(out.Buffer()[1], 1);
    EXPECT_EQ(out.Buffer()[2], 0);
    int ones = 0;
    auto records = ParseList(out.Buffer(), ones);
    EXPECT_EQ(ones, 2);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].number, 13);
    EXPECT_EQ(records[1].number, 12);
    EXPECT_EQ(records[2].number, 11);
    EXPECT_EQ(records[1].art, 99);
    EXPECT_FALSE(records[1].enchant);
    EXPECT_TRUE(records[0].enchant);
    EXPECT_EQ(records[2].mask, CSpell::kWorld);
    // These spells have no owner, square or creature, and each of those fields is saved as -1.
    for (const Record& r : records) {
        EXPECT_EQ(r.owner, -1);
        EXPECT_EQ(r.x, -1);
        EXPECT_EQ(r.y, -1);
        EXPECT_EQ(r.index, -1);
    }
    // Finding the text at position 0 makes this a prefix test: charge 4 and 2 remaining turns
    // follow the mark, and the rest is left open.
    EXPECT_EQ(records[1].extension.rfind("x1 4 2 ", 0), 0u) << records[1].extension;
}

TEST(SavedSpellListTest, EndedSpellsAndEmptyListsWriteNoSpell) {
    List list;
    // The node keeps its place in the file although its spell has ended; its record carries number
    // 0.
    list.Add(new ScriptSpell(11, nullptr))->SetState(CSpell::kEnded);
    XQ::CArchive out;
    list.head->Serialize(out);
    int ones = 0;
    auto records = ParseList(out.Buffer(), ones);
    EXPECT_EQ(ones, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].number, 0);
}

// Without a running game every re-cast fails, so the nodes stay empty; the
// reader still makes each known spell (legacy numbers included) and reads
// every record, and refuses malformed lists.
int g_made4097 = 0;

TEST(SavedSpellListTest, ReadingMakesSpellsByNumberAndReadsEveryRecord) {
    // The factory captures nothing and counts through a global, which is set to 0 just before
    // reading.
    qvtest::ScopedFactory standIn(qvtest::ScopedFactory::kHelper, 4097, [](CPlayer*) -> CSpell* {
        ++g_made4097;
        return new ScriptSpell(4097, nullptr);
    });
    XQ::CArchive out;
    out.WriteByte(1);
    out.WriteByte(1);
    out.WriteByte(0);
    // The first number is an old one for 4097, the second is known to no registry, and the third
    // is current. The factory should therefore run twice.
    for (int number : {2000000002, 7777, 4097}) {
        for (int v : {number, -1, -1, -1, 128, -1}) out.WriteInt(v);
        out.WriteByte(1);
        // Extension text that cannot be parsed must not stop the reader from taking the remaining
        // fields.
        out.WriteString("x1 garbage");
        out.WriteString("");
        out.WriteInt(0);
        out.WriteString("");
    }
    XQ::CArchive in(out.Buffer());
    CSpellNode head;
    g_made4097 = 0;
    head.Serialize(in);
    // Reaching the end shows that the fields of the unknown 7777 were consumed too; otherwise the
    // next record would start in the wrong place.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(g_made4097, 2);
    EXPECT_EQ(Numbers(&head), (std::vector<int>{0, 0, 0}));
}

// A number the helper registry knows is read as that helper; only when no
// registry knows it does the old-number map apply (4234 once meant 4235).
int g_made4234 = 0;
int g_made4235 = 0;

CSpell* Make4234(CPlayer*) {
    ++g_made4234;
    return new ScriptSpell(4234, nullptr);
}

CSpell* Make4235(CPlayer*) {
    ++g_made4235;
    return new ScriptSpell(4235, nullptr);
}

TEST(SavedSpellListTest, AKnownHelperNumberIsNotReadAsAnOldOne) {
    struct Case {
        bool registered;
        int made4234, made4235;
    };
    // With 4234 registered its own factory runs once. Without it the number is mapped and 4235 is
    // made instead.
    for (const Case c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
        // A null factory makes the number unknown to the registry for this round.
        qvtest::ScopedFactory bear(qvtest::ScopedFactory::kHelper, 4234,
                                   c.registered ? &Make4234 : nullptr);
        qvtest::ScopedFactory marker(qvtest::ScopedFactory::kHelper, 4235, &Make4235);
        XQ::CArchive out;
        out.WriteByte(0);
        for (int v : {4234, -1, -1, -1, 128, -1}) out.WriteInt(v);
        out.WriteByte(1);
        out.WriteString("");
        out.WriteString("");
        out.WriteInt(0);
        out.WriteString("");
        XQ::CArchive in(out.Buffer());
        CSpellNode head;
        // The counters are globals and would carry over from the first case to the second.
        g_made4234 = g_made4235 = 0;
        head.Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(g_made4234, c.made4234) << c.registered;
        EXPECT_EQ(g_made4235, c.made4235) << c.registered;
    }
}

TEST(SavedSpellListTest, MalformedListsAreRefused) {
    // A has-next byte may only be 0 or 1.
    std::vector<std::uint8_t> badByte{2};
    CSpellNode a;
    XQ::CArchive inA(badByte);
    EXPECT_THROW(a.Serialize(inA), XQ::CArchiveException);

    // Every byte promises another node and no 0 ever comes, so the reader has to give up instead
    // of growing the list.
    std::vector<std::uint8_t> runaway(SavedSpellList::kMaxNodes + 10, 1);
    CSpellNode b;
    XQ::CArchive inB(runaway);
    EXPECT_THROW(b.Serialize(inB), XQ::CArchiveException);

    XQ::CArchive out;
    out.WriteByte(0);
    // Only the number is there; reading the owner runs past the end.
    out.WriteInt(5); // a record cut short
    CSpellNode c;
    XQ::CArchive inC(out.Buffer());
    EXPECT_THROW(c.Serialize(inC), XQ::CArchiveException);
}

TEST(SavedSpellListTest, TheListTravelsAsOneArchiveObject) {
    List list;
    list.Add(new ScriptSpell(11, nullptr));
    XQ::CArchive out;
    out.WriteObject(list.head);
    XQ::CArchive in(out.Buffer());
    auto read = in.ReadObjectOf<CSpellNode>();
    // The node itself must come back even though its spell cannot be cast without a game.
    ASSERT_TRUE(read);
    EXPECT_TRUE(in.AtEnd());
}

} // namespace
