// Deck files: golden byte layouts written by hand from the field tables,
// the writer checked against them, and every damaged form refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "carddata/tests/collection_fixture.h"
#include "foundation/archive.h"

namespace {

using namespace qvcarddatatest;
using Bytes = std::vector<std::uint8_t>;

// Builds expected bytes field by field.
struct Golden {
    Bytes b;
    // Writes four bytes, lowest first, so 10 becomes 0A 00 00 00 and -1 becomes four FF bytes. The
    // value is made unsigned before the shift so that a negative number gives its plain bit
    // pattern.
    Golden& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    // A string is one length byte followed by its characters, and an empty one is a single zero
    // byte. The cast would drop the upper part of a length above 255.
    Golden& Str(const std::string& s) {
        b.push_back(static_cast<std::uint8_t>(s.size())); // short strings only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Golden& Byte(char c) {
        b.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    // This head is the whole of a file written under schema 10 or without a schema. Under schema
    // 30 the extension follows it directly, starting with its own tag.
    Golden& Head(const std::string& name, int house, int total, const std::string& cards) {
        return Int(10).Str(name).Int(-1).Int(house).Int(total).Str(cards);
    }
};

Bytes Store(CCardCollection& c, int schema) {
    XQ::CArchive ar;
    // The schema has to be set before Serialize() runs, because it decides whether anything is
    // written after the head.
    ar.SetObjectSchema(schema);
    c.Serialize(ar);
    return ar.Buffer();
}

void Load(CCardCollection& c, const Bytes& bytes, int schema) {
    // An archive built from bytes reads, while the empty one in Store() writes. The same
    // Serialize() serves both directions, so a change to the layout must be made on both of its
    // sides.
    XQ::CArchive ar(bytes);
    ar.SetObjectSchema(schema);
    c.Serialize(ar);
}

class DeckArchiveTest : public CollectionTest {
protected:
    // An owned Body deck: 2 x 113 then 1 x 111.
    static void OwnedDeck(CCardCollection& deck) {
        deck.SetActivity('O');
        deck.SetName("Body deck");
        deck.SetHouse(6);
        deck.Add(113, 2);
        deck.Add(111, 1);
    }
    // A preconstructed deck: 17 owned 1 of 3, 23 owned 2 of 2, two piles.
    static void PreconDeck(CCardCollection& deck) {
        // The activity comes before the cards because the kinds count differently: a bar would
        // raise copies only and leave allotted at 0, and the card list would then lack these
        // cards.
        deck.SetActivity('P');
        deck.SetName("Precon");
        deck.SetHouse(1);
        deck.SetLayout(5, 7);
        deck.Add(17, 1);
        // Add() has raised both counts to 1. Raising copies alone afterwards gives the 1 of 3 that
        // keeps the two counts apart in the stored bytes.
        deck.Entry(17).copies = 3;
        deck.Add(23, 2);
        // A pile left as constructed is stored with the name "Pile" and the number 0, as the
        // expected bytes spell out.
        deck.Piles().push_back(std::make_unique<CCardPile>());
        auto side = std::make_unique<CCardPile>();
        side->name = "Side";
        side->number = 3;
        deck.Piles().push_back(std::move(side));
    }
    // After the tag 30 come the two layout numbers, the pile count and the kind letter. An owned
    // deck ends there, since its two counts are equal and the card list already tells them.
    static Bytes OwnedGolden30() {
        return Golden()
            .Head("Body deck", 6, 3, "113\t113\t111\t")
            .Int(30)
            .Int(8)
            .Int(8)
            .Int(0)
            .Byte('O')
            .b;
    }
    // The head's total is 5, the copies 3 + 2, but the card list names only the allotted cards, 17
    // once and 23 twice. The pairs after the letter 'P' carry the copies: a count of 2, then 17
    // with 3 and 23 with 2.
    static Bytes PreconGolden30() {
        return Golden()
            .Head("Precon", 1, 5, "17\t23\t23\t")
            .Int(30)
            .Int(5)
            .Int(7)
            .Int(2)
            .Str("Pile")
            .Int(0)
            .Str("Side")
            .Int(3)
            .Byte('P')
            .Int(2)
            .Int(17)
            .Int(3)
            .Int(23)
            .Int(2)
            .b;
    }
};

TEST_F(DeckArchiveTest, WriterMatchesTheLayoutUnderEachSchema) {
    CCardCollection owned;
    OwnedDeck(owned);
    EXPECT_EQ(Store(owned, 30), OwnedGolden30());
    const Bytes legacy = Golden().Head("Body deck", 6, 3, "113\t113\t111\t").b;
    EXPECT_EQ(Store(owned, 10), legacy);
    EXPECT_EQ(Store(owned, -1), legacy) << "no schema set";

    CCardCollection precon;
    PreconDeck(precon);
    EXPECT_EQ(Store(precon, 30), PreconGolden30());

    CCardCollection empty;
    // A fresh collection shows the starting values: house 0, an 8 by 8 layout, no piles and the
    // letter 'B'.
    EXPECT_EQ(Store(empty, 30),
              Golden().Head("", 0, 0, "").Int(30).Int(8).Int(8).Int(0).Byte('B').b)
        << "a collection bar stores its allotted copies: none";
}

TEST_F(DeckArchiveTest, GoldenFilesRoundTrip) {
    CCardCollection owned;
    Load(owned, OwnedGolden30(), 30);
    EXPECT_EQ(owned.Name(), "Body deck");
    EXPECT_EQ(owned.House(), 6);
    EXPECT_EQ(owned.Activity().KindLetter(), 'O');
    EXPECT_EQ(owned.FormatVersion(), 30);
    // Read from a file with an extension, each number is listed once however many copies it has.
    // The legacy file further down keeps one list element per copy.
    EXPECT_EQ(Listed(owned), "113 111");
    EXPECT_EQ(Store(owned, 30), OwnedGolden30());

    CCardCollection legacy;
    // A legacy file has no kind letter, so the activity is chosen before the load.
    legacy.SetActivity('O');
    Load(legacy, Golden().Head("Old", 6, 3, "113\t113\t111\t").b, 10);
    EXPECT_EQ(legacy.FormatVersion(), 10);
    EXPECT_EQ(Listed(legacy), "113 113 111");
    EXPECT_EQ(Store(legacy, 10), Golden().Head("Old", 6, 3, "113\t113\t111\t").b)
        << "one number per copy, not per copy and list element";

    CCardCollection precon;
    Load(precon, PreconGolden30(), 30);
    EXPECT_TRUE(precon.Activity().IsPreconstructed());
    // The copies come from the pairs at the end of the file and the allotted count from the card
    // list, so both parts must have been read.
    EXPECT_EQ(precon.Entry(17).copies, 3);
    EXPECT_EQ(precon.Entry(17).allotted, 1);
    EXPECT_EQ(precon.Entry(23).copies, 2);
    EXPECT_EQ(precon.Layout(), (std::array<int, 2>{5, 7}));
    ASSERT_EQ(precon.Piles().size(), 2u);
    EXPECT_EQ(precon.Piles()[1]->name, "Side");
    EXPECT_EQ(precon.Piles()[1]->number, 3);
    EXPECT_EQ(Store(precon, 30), PreconGolden30());

    CCardCollection zero;
    // Spaces and tabs both separate numbers, and the last one needs nothing after it. The stored
    // total of 0 does not limit what is read: the cards are counted from the list.
    Load(zero, Golden().Head("Z", 0, 0, "17 17\t23").b, 0);
    EXPECT_EQ(zero.FormatVersion(), 10) << "schema 0 reads as 10";
    EXPECT_EQ(zero.Entry(17).copies, 2) << "a number twice is two copies";
}

TEST_F(DeckArchiveTest, ShorterExtensionsAndOtherTags) {
    // Stored without a schema, read with 30: no extension, activity kept.
    CCardCollection kept;
    kept.SetActivity('P');
    Load(kept, Golden().Head("Auto", 6, 1, "113\t").b, 30);
    EXPECT_EQ(kept.Activity().KindLetter(), 'P');
    EXPECT_EQ(kept.Total(), 1);

    CCardCollection t21;
    t21.SetActivity('P');
    // Five piles are put in beforehand and the file holds three, so a count of 3 shows that a load
    // replaces the piles and does not add to them.
    for (int i = 0; i < 5; ++i) t21.Piles().push_back(std::make_unique<CCardPile>());
    Load(t21,
         Golden()
             .Head("T", 0, 0, "")
             .Int(21)
             .Int(3)
             .Int(4)
             .Int(3)
             .Str("a")
             .Int(1)
             .Str("b")
             .Int(2)
             .Str("c")
             .Int(3)
             .b,
         30);
    EXPECT_EQ(t21.Layout(), (std::array<int, 2>{3, 4}));
    ASSERT_EQ(t21.Piles().size(), 3u);
    EXPECT_EQ(t21.Piles()[2]->name, "c");
    // Tag 21 ends after the piles and has no letter, so the activity set before the load stays.
    EXPECT_EQ(t21.Activity().KindLetter(), 'P');

    CCardCollection t20;
    // Tag 20 carries the layout pair and nothing more.
    Load(t20, Golden().Head("T", 0, 0, "").Int(20).Int(1).Int(2).b, 30);
    EXPECT_EQ(t20.Layout(), (std::array<int, 2>{1, 2}));

    CCardCollection other;
    // The tag 99 is not one that is known. The numbers after it are not taken as a layout, which
    // stays at 8 by 8, and the load does not throw.
    Load(other, Golden().Head("T", 0, 0, "").Int(99).Int(1).Int(2).b, 30);
    EXPECT_EQ(other.Layout(), (std::array<int, 2>{8, 8}));

    CCardCollection noLetter;
    Load(noLetter, Golden().Head("T", 0, 0, "").Int(30).Int(8).Int(8).Int(0).b, 30);
    // The collection started as a bar, and a file that ends where the letter should stand turns it
    // into an owned deck.
    EXPECT_EQ(noLetter.Activity().KindLetter(), 'O');
}

TEST_F(DeckArchiveTest, DamagedArchivesAreRefusedAndChangeNothing) {
    const Bytes golden = PreconGolden30();
    const std::size_t head = Golden().Head("Precon", 1, 5, "17\t23\t23\t").b.size();
    // Adds up the tag (4), the layout pair (8), the pile count (4) and two piles of 9 bytes each:
    // a length byte, four letters and a four-byte number. The head is 33 bytes long, so this is
    // 67.
    const std::size_t beforeLetter = head + 4 + 8 + 4 + 9 + 9;
    for (std::size_t n = 0; n < golden.size(); ++n) {
        // Cut at 33 bytes the data is a legacy file, and at 67 a file without a letter. Both are
        // valid forms, while a cut just after the letter 'P' is not, because the pair count must
        // follow.
        if (n == head || n == beforeLetter) continue; // the two places a file may end
        CCardCollection c;
        // The deck is filled before each try, so the checks on its text and name show that a
        // failed load leaves no part of the file in it.
        OwnedDeck(c);
        const std::string before = c.Text();
        EXPECT_THROW(Load(c, Bytes(golden.begin(), golden.begin() + n), 30), XQ::CArchiveException)
            << n;
        EXPECT_EQ(c.Text(), before) << n;
        EXPECT_EQ(c.Name(), "Body deck") << n;
    }
    // Each entry breaks one rule: a house above 12, 1000 piles with no bytes left to read, a
    // negative number of pairs, a negative number of copies, and a card number too large for a
    // 32-bit int.
    const std::vector<Bytes> bad = {
        Golden().Head("H", 13, 0, "").b,                                // no such house
        Golden().Head("P", 0, 0, "").Int(21).Int(8).Int(8).Int(1000).b, // piles past the end
        Golden().Head("P", 0, 0, "").Int(30).Int(8).Int(8).Int(0).Byte('P').Int(-1).b,
        Golden().Head("P", 0, 0, "").Int(30).Int(8).Int(8).Int(0).Byte('P').Int(1).Int(5).Int(-2).b,
        Golden().Head("N", 0, 0, "99999999999\t").b, // number out of range
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        CCardCollection c;
        EXPECT_THROW(Load(c, bad[i], 30), XQ::CArchiveException) << i;
    }
}

TEST_F(DeckArchiveTest, DeckFilesOnDisk) {
    const std::filesystem::path dir = qvtest::FreshDir("decks");
    const std::string path = (dir / "Mine.dck").string();
    CCardCollection deck;
    OwnedDeck(deck);
    ASSERT_TRUE(StoreDeckFile(deck, path, 30));
    std::ifstream in(path, std::ios::binary);
    // The file holds the archive bytes and nothing around them, neither a header nor a checksum.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), OwnedGolden30());

    CCardCollection back;
    ASSERT_TRUE(LoadDeckFile(back, path, 30));
    EXPECT_EQ(back.Text(), deck.Text());

    // A cut file: a clear error, the file and the deck as they were.
    const std::string cut = (dir / "Cut.dck").string();
    const Bytes golden = OwnedGolden30();
    {
        std::ofstream out(cut, std::ios::binary);
        // Twenty bytes end inside the house number: the tag takes 4, the name 10 and the -1
        // another 4, so only two bytes of the house are left.
        out.write(reinterpret_cast<const char*>(golden.data()), 20);
    }
    std::string why;
    EXPECT_FALSE(LoadDeckFile(back, cut, 30, &why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
    EXPECT_EQ(back.Text(), deck.Text());
    // A failed load must not shorten, rewrite or remove the file it could not read.
    EXPECT_EQ(std::filesystem::file_size(cut), 20u);
    EXPECT_FALSE(LoadDeckFile(back, (dir / "None.dck").string(), 30, &why));
    EXPECT_NE(why.find("was not found"), std::string::npos) << why;
    // No temporary files left beside the decks.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    // The two are Mine.dck and Cut.dck. None.dck was only asked for, and a failed load does not
    // create it.
    EXPECT_EQ(files, 2);
}

} // namespace

namespace {

using namespace qvcarddatatest;

class DeckArchiveReadTest : public CollectionTest {};

// A file without the activity letter loaded into a fresh collection (the
// whole-collection activity) and stored again keeps its cards.
TEST_F(DeckArchiveReadTest, AFileWithoutActivityKeepsItsCardsThroughAStore) {
    // Int() appends to the object it is called on. The longer cases therefore start from a copy of
    // this head, or the bytes of one would end up in the next.
    const Golden head = Golden().Head("Old", 6, 3, "113\t113\t111\t");
    const struct {
        const char* what;
        Bytes bytes;
        int schema;
    } cases[] = {
        {"legacy head, schema 10", head.b, 10},
        {"legacy head, no schema", head.b, -1},
        {"head only, schema 30", head.b, 30},
        {"layout pair only", Golden(head).Int(20).Int(4).Int(4).b, 30},
        {"piles without a letter", Golden(head).Int(21).Int(4).Int(4).Int(0).b, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCardCollection deck;
        Load(deck, c.bytes, c.schema);
        ASSERT_EQ(deck.Total(), 3);
        CCardCollection again;
        // The second load is the real check. A bar stores its allotted copies only, so a deck left
        // as a bar could have the right total here and still write an empty card list.
        Load(again, Store(deck, c.schema), c.schema);
        EXPECT_EQ(again.Total(), 3);
        EXPECT_EQ(again.Entry(113).copies, 2);
        EXPECT_EQ(again.Entry(111).copies, 1);
    }
}

// Copies past the read bound are damage: the load is refused and the
// collection keeps what it had; no total overflows.
TEST_F(DeckArchiveReadTest, CopiesPastTheBoundAreRefusedAndTotalsDoNotOverflow) {
    // The card list names 17 once, while 23 appears only in the pairs, so a pair can also bring in
    // a card that the list lacks.
    const auto precon = [](int copies) {
        return Golden()
            .Head("P", 1, 0, "17\t")
            .Int(30)
            .Int(8)
            .Int(8)
            .Int(0)
            .Byte('P')
            .Int(2)
            .Int(17)
            .Int(copies)
            .Int(23)
            .Int(copies)
            .b;
    };
    CCardCollection fits;
    Load(fits, precon(kMaxCopiesOnRead), 30);
    EXPECT_EQ(fits.Total(), 2 * kMaxCopiesOnRead);
    // The bound itself is accepted, as shown just above, and one more is refused. The second value
    // is the largest int, where adding to a count without a check would overflow.
    for (int copies : {kMaxCopiesOnRead + 1, 2147483647}) {
        CCardCollection c;
        c.SetActivity('O');
        c.Add(5, 2);
        EXPECT_THROW(Load(c, precon(copies), 30), XQ::CArchiveException) << copies;
        EXPECT_EQ(c.Total(), 2) << copies;
    }

    CCardCollection lines;
    EXPECT_EQ(lines.ApplyCollectionLine("17*" + std::to_string(kMaxCopiesOnRead)), 1);
    // The result is the number of copies lines taken in: 1 above and 0 here. The total after it
    // shows that the refused line left nothing behind.
    EXPECT_EQ(lines.ApplyCollectionLine("23*2147483647"), 0);
    EXPECT_EQ(lines.Total(), kMaxCopiesOnRead);

    // However copies were set, the total stays at most INT_MAX.
    CCardCollection big;
    // Writing to the entry goes past the bound on reading. The two counts add up to 4294967294,
    // which does not fit in an int, so Total() has to stop at the largest value.
    big.Entry(17).copies = 2147483647;
    big.Entry(23).copies = 2147483647;
    EXPECT_EQ(big.Total(), 2147483647);
}

} // namespace
