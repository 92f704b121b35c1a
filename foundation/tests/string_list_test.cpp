/*
 * Drives QVStringList as a message of lines: a header resets it, whole lines or marked parts fill
 * it, and copies or an SListReader give the lines back. The list keeps its type, flags, sequence
 * numbers and the count of lines still expected next to the text. AddCompleteLine works that count
 * down, and the list becomes ready when the last expected line is in.
 */
#include "foundation/string_list.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(StringListTest, ResetToTypeZeroEmptiesOtherTypesKeepLines) {
    QVStringList none;
    EXPECT_FALSE(none.IsReady());
    EXPECT_EQ(none.GetCount(), 0);

    QVStringList list(20, true, 0);
    EXPECT_TRUE(list.IsReady());
    AppendLine(AppendLine(list, "a*1"), "b*2");
    list.SetUrgent();
    // The arguments are type, expected lines, sequence number and maximum. A nonzero type keeps
    // the two lines already held and drops only the urgent flag.
    list.Reset(22, 3, 4, 5);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.IsUrgent());
    EXPECT_TRUE(list.IsMultiLine());
    EXPECT_EQ(list.GetSeq(), 4);
    EXPECT_EQ(list.GetMax(), 5);
    list.Reset(0, 0, 0, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsMultiLine());
}

TEST(StringListTest, ReassemblesChunkedLines) {
    // The framing: first chunk resets with the header's values, whole lines
    // arrive complete, a split line comes in parts closed by the marker.
    QVStringList list;
    list.Reset(20, 3, 1, 2);
    list.AddCompleteLine("first");
    EXPECT_FALSE(list.IsReady());
    list.AddCompleteLine("x");
    // True means the line is still open. The part joins the last line instead of starting one, so
    // "x", "ab" and "c" end as "xabc" and the count stays at three lines.
    EXPECT_TRUE(list.AppendPart("ab", '_'));
    EXPECT_FALSE(list.IsReady());
    // An empty piece changes nothing.
    EXPECT_TRUE(list.AppendPart("", '_'));
    EXPECT_FALSE(list.AppendPart("c_", '_'));
    EXPECT_EQ(list.GetAt(1), "xabc");
    list.AddCompleteLine("last");
    EXPECT_EQ(list.GetLinesLeft(), 0);
    EXPECT_TRUE(list.IsReady());
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(StringListTest, PartWithoutALineStartsOne) {
    QVStringList list(20, false, 1);
    EXPECT_FALSE(list.AppendPart("x_", '_'));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), "x");
}

TEST(StringListTest, CopyTakesFlagsAndLinesInOrder) {
    QVStringList src(11, true, 2);
    src.SetSeq(7);
    src.SetMax(9);
    AppendLine(src, "one");
    // This leaves "onetw" open, so the copies must carry the partial state too. The expected count
    // stays at the constructor's 2, since neither AppendLine nor AppendPart lowers it here.
    src.AppendPart("tw", '_');
    src.SetUrgent();
    QVStringList dst(30, false, 0);
    AppendLine(dst, "old");
    dst = src;
    QVStringList built(src);
    for (const QVStringList* l : {&dst, &built}) {
        EXPECT_EQ(l->GetGmsgType(), 11);
        EXPECT_TRUE(l->IsMultiLine());
        EXPECT_TRUE(l->IsUrgent());
        EXPECT_TRUE(l->IsPartial());
        EXPECT_EQ(l->GetLinesLeft(), 2);
        EXPECT_EQ(l->GetSeq(), 7);
        EXPECT_EQ(l->GetMax(), 9);
        EXPECT_EQ(l->Lines(), (std::vector<std::string>{"onetw"}));
    }
}

TEST(StringListTest, StreamLinesAndReaderPastTheEnd) {
    QVStringList list;
    list.SetGmsgType(20);
    EXPECT_FALSE(list.IsMultiLine());
    std::ostringstream out;
    out << "a";
    // Taking the line also empties the stream; otherwise the next one would read "ab*42".
    AppendStreamLine(list, out);
    out << "b*" << 42;
    AppendStreamLine(list, out);
    ASSERT_EQ(list.Lines(), (std::vector<std::string>{"a", "b*42"}));

    SListReader reader(list);
    std::string first;
    reader.Read(first);
    EXPECT_EQ(first, "a");
    std::istringstream in;
    // A failed stream refuses all input, so the reads below work only if ReadInto clears the state
    // as well as replacing the text.
    in.setstate(std::ios::failbit);
    reader.ReadInto(in);
    std::string field;
    int n = 0;
    std::getline(in, field, '*');
    in >> n;
    EXPECT_EQ(field, "b");
    EXPECT_EQ(n, 42);
    EXPECT_EQ(reader.Next(), "");
    EXPECT_EQ(reader.Next(), "");

    QVStringList empty;
    SListReader none(empty);
    EXPECT_EQ(none.Next(), "");
    EXPECT_TRUE(none.AtEnd());
}

} // namespace
