/*
 * Tests the binary archive by writing values, strings and objects into a memory buffer, comparing
 * chosen bytes with the expected layout and reading the buffer back through a second archive.
 * Hand-made byte lists serve as damaged input, which has to end in CArchiveException. The last
 * tests go to disk: they save into fresh folders and look at what is there after a failed save or
 * after a save that follows a killed run.
 */
#include "foundation/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/durable_file.h"
#include "testsupport/test_dirs.h"

namespace {

using XQ::CArchive;
using XQ::CArchiveException;

// The object that the tests store. Int serves both directions, so the one Serialize saves and
// loads x and y in the same order. seenSchema keeps the schema that the archive reports during the
// call, to be compared with the 3 declared in the class record.
struct Point : XQ::CObject {
    static const XQ::CRuntimeClass* RuntimeClass() {
        // A function static, so each call gives the address of the same record. Its last member
        // makes an empty Point for the reader to fill.
        static const XQ::CRuntimeClass rc{"CPoint", 3,
                                          [] { return static_cast<XQ::CObject*>(new Point); }};
        return &rc;
    }
    const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    void Serialize(CArchive& ar) override {
        seenSchema = ar.GetObjectSchema();
        ar.Int(x);
        ar.Int(y);
    }
    std::int32_t x = 0, y = 0;
    int seenSchema = 0;
};

TEST(ArchiveTest, ValuesAreLittleEndianAndRoundTrip) {
    CArchive out;
    out.WriteInt(0x01020304);
    out.WriteInt(-2);
    out.WriteFlag(true);
    out.WriteWord(0xBEEF);
    out.WriteInt64(-5);
    // -2 is stored as FE FF FF FF. The list stops after the 11 bytes of the two ints, the flag and
    // the word; the 64-bit value behind them is checked by reading it back.
    std::vector<std::uint8_t> expect{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0xEF, 0xBE};
    ASSERT_GE(out.Buffer().size(), expect.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.Buffer().begin(), out.Buffer().begin() + 11), expect);
    CArchive in(out.Buffer());
    EXPECT_EQ(in.ReadInt(), 0x01020304);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_TRUE(in.ReadFlag());
    EXPECT_EQ(in.ReadWord(), 0xBEEF);
    EXPECT_EQ(in.ReadInt64(), -5);
    EXPECT_TRUE(in.AtEnd());
}

TEST(ArchiveTest, StringsUseTheThreeLengthForms) {
    struct Case {
        std::size_t len;
        std::size_t prefix;
    };
    // The lengths lie on both sides of each limit. Up to 254 a single byte holds the length; from
    // 255 on, 0xFF and a 16-bit length take 3 bytes; from 0xFFFE on, 0xFF, the word 0xFFFF and a
    // 32-bit length take 7. 0xFFFE cannot be a 16-bit length, because FF FE FF marks 16-bit text.
    for (Case c : {Case{0, 1}, Case{254, 1}, Case{255, 3}, Case{0xFFFD, 3}, Case{0xFFFE, 7},
                   Case{70000, 7}}) {
        std::string s(c.len, 'q');
        CArchive out;
        out.WriteString(s);
        EXPECT_EQ(out.Buffer().size(), c.len + c.prefix) << c.len;
        CArchive in(out.Buffer());
        EXPECT_EQ(in.ReadString(), s) << c.len;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(ArchiveTest, SixteenBitTextIsReadAsWindows1252) {
    // Marker, length 3, "D", e acute, euro sign.
    std::vector<std::uint8_t> wide{0xFF, 0xFE, 0xFF, 3, 'D', 0, 0xE9, 0, 0xAC, 0x20};
    CArchive in(wide);
    EXPECT_EQ(in.ReadString(), "D\xE9\x80");
    EXPECT_TRUE(in.AtEnd());
    // The first list promises two characters but holds one; the second has another marker where
    // the length belongs.
    for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 2, 'D', 0},
                                          {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0}}) {
        CArchive b(bad);
        EXPECT_THROW(b.ReadString(), CArchiveException);
    }
}

TEST(ArchiveTest, ShortOrOversizedInputIsRefused) {
    std::vector<std::vector<std::uint8_t>> bad{
        {1, 2, 3},                            // an int cut short
        {5, 'a', 'b'},                        // a string longer than the data
        {0xFF, 0x10},                         // a cut 16-bit length
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, // a 32-bit length far past the end
    };
    EXPECT_THROW(CArchive(bad[0]).ReadInt(), CArchiveException);
    // Index 0 was read as an int above, so the strings start at 1. The last one claims 0x7FFFFFFF
    // characters and has none behind the length.
    for (std::size_t i = 1; i < bad.size(); ++i) {
        CArchive in(bad[i]);
        EXPECT_THROW(in.ReadString(), CArchiveException) << i;
    }
}

TEST(ArchiveTest, ObjectsCarryClassTagsThenIndexes) {
    Point a, b;
    a.x = 7;
    b.y = -1;
    CArchive out;
    out.WriteObject(&a);
    out.WriteObject(nullptr);
    out.WriteObject(&b);
    // Object a fills 20 bytes, a 12-byte class tag and two 4-byte ints. So the null tag lies at 20
    // and 21 and the tag of b at 22 and 23, where 0x8001 is index 1 with the top bit set.
    const auto& buf = out.Buffer();
    // New class: 0xFFFF, schema 3, name length 6, "CPoint".
    EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + 12),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 3, 0, 6, 0, 'C', 'P', 'o', 'i', 'n', 't'}));
    // Then the null tag, then the class by its index 1.
    EXPECT_EQ(buf[20], 0);
    EXPECT_EQ(buf[21], 0);
    EXPECT_EQ(buf[22], 0x01);
    EXPECT_EQ(buf[23], 0x80);

    CArchive in(buf);
    auto ra = in.ReadObjectOf<Point>();
    auto rn = in.ReadObjectOf<Point>();
    auto rb = in.ReadObjectOf<Point>();
    ASSERT_TRUE(ra && rb);
    EXPECT_FALSE(rn);
    EXPECT_EQ(ra->x, 7);
    EXPECT_EQ(rb->y, -1);
    EXPECT_EQ(ra->seenSchema, 3);
    EXPECT_TRUE(in.AtEnd());
}

TEST(ArchiveTest, UnknownClassesAndBadTagsAreRefused) {
    Point a;
    CArchive out;
    out.WriteObject(&a);
    struct Other : XQ::CObject {
        static const XQ::CRuntimeClass* RuntimeClass() {
            static const XQ::CRuntimeClass rc{"COther", 1, nullptr};
            return &rc;
        }
        const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    };
    CArchive in(out.Buffer());
    // The bytes are well formed but name CPoint, so a request for COther has to fail.
    EXPECT_THROW(in.ReadObjectOf<Other>(), CArchiveException);

    std::vector<std::vector<std::uint8_t>> bad{
        {0x05, 0x80},             // class index never defined
        {0x02, 0x00},             // an object back reference
        {0xFF, 0xFF, 1, 0, 0, 0}, // empty class name
    };
    // The first tag, 0x8005, asks for class 5 before a class has been defined. The second, 0x0002,
    // is neither null nor marked by the top bit, and the reader refuses that form.
    for (auto& bytes : bad) {
        CArchive bin(bytes);
        EXPECT_THROW(bin.ReadObjectOf<Point>(), CArchiveException);
    }
}

TEST(ArchiveTest, DepthGuardStopsRunawayNesting) {
    CArchive ar;
    // Held by pointer so that the guards outlast the loop body and occupy all kMaxDepth levels at
    // once.
    std::vector<std::unique_ptr<CArchive::DepthGuard>> guards;
    for (int i = 0; i < CArchive::kMaxDepth; ++i)
        guards.push_back(std::make_unique<CArchive::DepthGuard>(ar));
    // The guard needs a name: DepthGuard(ar) alone would declare a new variable called ar.
    EXPECT_THROW(CArchive::DepthGuard extra(ar), CArchiveException);
    // Destroying the guards gives their levels back, so the same archive can nest again.
    guards.clear();
    EXPECT_NO_THROW(CArchive::DepthGuard again(ar));
}

TEST(ArchiveTest, FailedSaveKeepsTheOldFile) {
    auto dir = qvtest::FreshDir("archive");
    auto path = (dir / "game.sav").string();
    CArchive first;
    first.WriteInt(1);
    ASSERT_TRUE(first.SaveToFile(path));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(CArchive::LoadFile(path, bytes));
    // Four bytes are just the one int; the file adds no header of its own.
    EXPECT_EQ(bytes.size(), 4u);

    CArchive second;
    second.WriteInt(2);
    std::string error;
    // The parent folder does not exist, so the save answers false and fills the error text.
    EXPECT_FALSE(second.SaveToFile((dir / "missing" / "game.sav").string(), &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(CArchive::LoadFile(path, bytes));
    EXPECT_EQ(CArchive(bytes).ReadInt(), 1);
}

// A save removes the temporary copies of its file that a killed run left,
// and only those: not a newer one, nor those of other files.
TEST(ArchiveTest, ASaveRemovesTheTemporaryCopiesAKilledRunLeft) {
    namespace fs = std::filesystem;
    auto dir = qvtest::FreshDir("archive-left");
    const std::string dead = "999999999"; // above any pid the system gives
    // The stream is a temporary that closes at the end of its statement. The write is therefore
    // finished before the file's time is set back, and cannot make it new again.
    auto make = [&](const std::string& name, bool old) {
        std::ofstream(dir / name) << "half";
        if (old)
            fs::last_write_time(dir / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(2));
    };
    make("game.sav.tmp" + dead, true);
    make("game.sav.tmp-" + dead, true);
    make("game.sav.tmp12x", true); // not a temporary name
    make("other.sav.tmp" + dead, true);
    make("game.sav.new-" + dead + "-journal", false); // newer than this process
    CArchive ar;
    ar.WriteInt(7);
    ASSERT_TRUE(ar.SaveToFile((dir / "game.sav").string()));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"game.sav", "game.sav.new-" + dead + "-journal",
                                              "game.sav.tmp12x", "other.sav.tmp" + dead}));
}

// The owner is the process number in the name, and 0 means that the name is not a temporary one.
// The hyphen is no minus sign: .tmp-45 gives 45. The ending -journal is accepted after .new-9 but
// not after .tmp12, .tmp5 lacks the name of a file before it, and ten digits are refused.
TEST(DurableFile, TemporaryNames) {
    struct Case {
        const char* name;
        long owner;
    } cases[] = {
        {"a.sav.tmp123", 123},
        {"a.sav.tmp-45", 45},
        {"db.sqlite.new-9", 9},
        {"db.sqlite.new-9-journal", 9},
        {"db.sqlite.new-9-wal", 9},
        {"a.sav.tmp12-journal", 0},
        {"a.sav.tmp", 0},
        {".tmp5", 0},
        {"a.sav", 0},
        {"a.tmp1234567890", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TemporaryFileOwner(c.name), c.owner) << c.name;
}

} // namespace
