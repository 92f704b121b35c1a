/*
 * Checks how a game message, a type with a list of text lines, travels as chat text of limited
 * length. A packer cuts it into chunks, each led by a header, taking sequence numbers from the
 * sending manager; the receiving manager collects chunks by sender and has the message ready once
 * its last line is complete. The sending manager also keeps records for resending until the peer's
 * mark lets them go. The tests pin the header text, the cutting limits, the refusal of bad chunks
 * and the bounds on stored data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/gmsg_framing.h"
#include "foundation/tests/test_log.h"

using XQ::CGmsgManager;
using XQ::CGmsgPacker;

namespace {

QVStringList Message(int type, std::vector<std::string> lines) {
    QVStringList m(type);
    for (auto& l : lines) m.AddTail(l);
    return m;
}

struct Delivered {
    std::vector<QVStringList> messages;
};

// Packs with one manager and reads the chunks with another, as the two ends
// of a connection; answers what was delivered after each chunk.
std::vector<QVStringList> RoundTrip(CGmsgManager& out, CGmsgManager& in, const QVStringList& m,
                                    int capacity, std::vector<int>* deliveredAfter = nullptr) {
    CGmsgPacker packer(capacity);
    packer.Pack(out, m);
    std::vector<QVStringList> got;
    int index = 0;
    for (const auto& chunk : packer.Chunks()) {
        EXPECT_LE(static_cast<int>(chunk.text.size()), capacity);
        // The packer's text lacks the "G_" that AddChunk expects in front, so the capacity checked
        // above covers only the header and the lines.
        EXPECT_NE(in.AddChunk("ann", "G_" + chunk.text), nullptr) << chunk.text;
        // Asking after every chunk records the index of the one that completed the message: with
        // four chunks, a correct run notes only 3.
        if (in.Front("ann").IsReady()) {
            in.Deliver("ann", 0, [&](const QVStringList& msg, int) { got.push_back(msg); });
            if (deliveredAfter) deliveredAfter->push_back(index);
        }
        ++index;
    }
    return got;
}

TEST(GmsgFraming, HeaderTextAndBothForms) {
    XQ::SGmsgHeader h{20, 3, 0, 0, 17, 12};
    EXPECT_EQ(h.Text(), "20_3__!0.0*17*12__");
    XQ::SGmsgHeader r;
    std::size_t used = 0;
    ASSERT_TRUE(XQ::SGmsgHeader::Read("20_3__!0.0*17*12__rest", r, used));
    // The long form ends with its second "__": 6 characters for "20_3__", 10 for "!0.0*17*12" and
    // 2 more make 18, so "rest" starts the first line.
    EXPECT_EQ(used, 18u);
    EXPECT_EQ(r.seq, 17);
    EXPECT_EQ(r.mark, 12);
    ASSERT_TRUE(XQ::SGmsgHeader::Read("20_3__line_", r, used));
    EXPECT_EQ(r.type, 20);
    EXPECT_EQ(r.linesLeft, 3);
    // r still holds 17 and 12 from the long form, so a zero sum shows that reading the short form
    // resets these fields.
    EXPECT_EQ(r.chunk + r.part + r.seq + r.mark, 0);
    EXPECT_EQ(used, 6u);
}

TEST(GmsgFraming, DamagedChunksAreLoggedAndRefused) {
    qvtest::LogCapture log(2);
    CGmsgManager in;
    // The cases cover a missing header, a type or line count that is negative, zero, overflowing
    // or not a number, too many lines, an incomplete long form, and a single "_" where two must
    // end the count.
    for (const char* body :
         {"G", "G_", "G_-5_1__x_", "G_20_-1__x_", "G_20_99999999999__x_", "G_20_5000__x_",
          "G_0_1__x_", "G_20_1__!0.x*1*1__a_", "G_20_1__!0.0*1*__a_", "G_abc_1__x_", "G_20_1_x_"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(in.AddChunk("ann", body), nullptr);
    }
    EXPECT_TRUE(log.Has("malformed chunk header from ann"));
    // A refused chunk must not leave a half-built message behind for its sender.
    EXPECT_EQ(in.MessageCount("ann"), 0);
}

TEST(GmsgFraming, AMessageWithoutLinesIsOneHeaderChunk) {
    CGmsgManager out, in;
    CGmsgPacker packer(200);
    packer.Pack(out, Message(20, {}));
    ASSERT_EQ(packer.Chunks().size(), 1u);
    EXPECT_EQ(packer.Chunks()[0].text, "20_0__!0.0*1*0__");
    QVStringList* m = in.AddChunk("ann", "G_" + packer.Chunks()[0].text);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsReady());
    EXPECT_EQ(m->GetCount(), 0);
}

TEST(GmsgFraming, ALineOfRoomMinusOneFitsAndOneMoreMovesIt) {
    const int capacity = 120;
    CGmsgManager probe;
    // The header for two lines, such as "20_2__!0.0*1*0__", takes 16 characters and leaves a room
    // of 104. Each case below starts with a new manager, so the sequence number stays one digit
    // and this length holds.
    int headerLength =
        static_cast<int>(probe.MakeHeader(Message(20, {"a", "b"}), 0, 0, 0).first.size());
    int room = capacity - headerLength;
    {
        CGmsgManager out;
        CGmsgPacker p(capacity);
        // Every line costs one more character for its closing "_": 103 letters and the "_" fill
        // the room of 104 exactly, which pushes "b" into a second chunk.
        p.Pack(out, Message(20, {std::string(room - 1, 'x'), "b"}));
        ASSERT_EQ(p.Chunks().size(), 2u);
        EXPECT_EQ(static_cast<int>(p.Chunks()[0].text.size()), capacity);
    }
    {
        CGmsgManager out;
        CGmsgPacker p(capacity);
        p.Pack(out, Message(20, {"a", std::string(room - 2, 'x')}));
        ASSERT_EQ(p.Chunks().size(), 2u); // "a_" took two characters
        EXPECT_EQ(p.Chunks()[0].text.substr(headerLength), "a_");
    }
    {
        CGmsgManager out;
        CGmsgPacker p(capacity);
        // After "a_" 102 characters remain, so 101 letters and their "_" just fit; the 102 letters
        // of the case above did not.
        p.Pack(out, Message(20, {"a", std::string(room - 3, 'x')}));
        ASSERT_EQ(p.Chunks().size(), 1u);
    }
}

TEST(GmsgFraming, CutLinesArriveOnlyAfterTheirLastPiece) {
    const int capacity = 100;
    for (bool lastLine : {false, true}) {
        SCOPED_TRACE(lastLine);
        CGmsgManager out, in;
        std::string longLine;
        // The running numbers make the line's last ten characters, "-87-88-89-", occur only once,
        // so finding them below marks the true end of the line.
        for (int i = 0; longLine.size() < 260; ++i) longLine += std::to_string(i) + "-";
        QVStringList m =
            lastLine ? Message(21, {"first", longLine}) : Message(21, {longLine, "after"});
        CGmsgPacker p(capacity);
        p.Pack(out, m);
        ASSERT_GE(p.Chunks().size(), 3u);
        // The chunk that ends the cut line holds nothing after it.
        for (const auto& c : p.Chunks()) {
            std::size_t tail = c.text.find(longLine.substr(longLine.size() - 10));
            if (tail != std::string::npos) {
                EXPECT_EQ(c.text.substr(tail + 10), "_");
            }
        }
        std::vector<int> after;
        auto got = RoundTrip(out, in, m, capacity, &after);
        // RoundTrip packed again with a fresh counter; compare the lines.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].Lines(), m.Lines());
        // RoundTrip packs m a second time through the same manager, so this index matches only
        // while both packings give the same number of chunks.
        EXPECT_EQ(after.back(), static_cast<int>(p.Chunks().size()) - 1);
    }
}

TEST(GmsgFraming, NonSequencedTypesLeaveTheCounter) {
    CGmsgManager out;
    for (int type : {990, 995, 7, 8, 11, 30, 998}) {
        CGmsgPacker p(200);
        p.Pack(out, Message(type, {"x"}));
        p.Pack(out, Message(type, {"y"}));
    }
    EXPECT_EQ(out.Counter(), 0);
    CGmsgPacker p(200);
    p.Pack(out, Message(20, {"x"}));
    EXPECT_EQ(out.Counter(), 1);
}

TEST(GmsgFraming, MarksDropBufferedRecordsBelowThem) {
    CGmsgManager out;
    for (int seq = 1; seq <= 5; ++seq)
        out.Buffer(XQ::CIrcPrivMsg("#gc1", "", "G", "x", false), seq);
    XQ::SGmsgHeader fromPeer{20, 0, 0, 0, 9, 3};
    out.OnHeader(fromPeer);
    // The peer's mark of 3 releases records 1 and 2, while its sequence number 9 becomes this
    // side's own mark.
    EXPECT_EQ(out.BufferSize(), 3u); // 3, 4 and 5 stay
    EXPECT_EQ(out.Mark(), 9);
    std::vector<CGmsgManager::SBuffered> list;
    EXPECT_EQ(out.CollectFrom(4, list), 2);
    EXPECT_EQ(list[0].seq, 4);
    list.clear();
    // Records 3 to 5 are still held, but a request starting at a dropped record gets nothing
    // instead of a partial run.
    EXPECT_EQ(out.CollectFrom(1, list), 0); // no longer buffered
    // A non-sequenced header moves nothing.
    out.OnHeader(XQ::SGmsgHeader{30, 0, 0, 0, 50, 50});
    EXPECT_EQ(out.Mark(), 9);
    EXPECT_EQ(out.BufferSize(), 3u);
}

TEST(GmsgFraming, TheResendBufferIsBounded) {
    qvtest::LogCapture log(2);
    CGmsgManager out;
    for (int seq = 1; seq <= static_cast<int>(XQ::kMaxResendRecords) + 5; ++seq)
        out.Buffer(XQ::CIrcPrivMsg("#gc1", "", "G", "x", false), seq);
    EXPECT_EQ(out.BufferSize(), XQ::kMaxResendRecords);
    EXPECT_TRUE(log.Has("resend buffer full"));
}

TEST(GmsgFraming, ShortHeadersTwoSendersAndEmptyLines) {
    CGmsgManager in;
    // Short form: chunk, part, sequence and mark read as 0.
    QVStringList* a = in.AddChunk("ann", "G_20_2__one_");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSeq(), 0);
    EXPECT_FALSE(a->IsReady());
    // Another sender starts a message of its own.
    QVStringList* b = in.AddChunk("bob", "G_22_3__x__y_");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsReady());
    EXPECT_EQ(b->Lines(), (std::vector<std::string>{"x", "", "y"}));
    // The line count includes the lines in the chunk itself: ann's first chunk said 2 and brought
    // one, so this one says 1 and completes the message.
    a = in.AddChunk("ann", "G_20_1__!1.0*0*0__two_");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsReady());
    EXPECT_EQ(a->Lines(), (std::vector<std::string>{"one", "two"}));
    // A ready message still counts until it is delivered.
    EXPECT_EQ(in.MessageCount("ann"), 1);
    EXPECT_EQ(in.MessageCount("carl"), 0);
}

TEST(GmsgFraming, LongMessagesRoundTrip) {
    CGmsgManager out, in;
    QVStringList m(20);
    for (int i = 0; i < 200; ++i) {
        std::string line = std::to_string(i) + "*";
        // Lengths vary from line to line, for example 37 letters at i = 1 and 888 at i = 24, so
        // short lines share chunks and long ones are cut. Every 17th line, the first included, is
        // empty and must survive too.
        line +=
            std::string(static_cast<std::size_t>((i * 37) % 900), static_cast<char>('a' + i % 26));
        if (i % 17 == 0) line.clear();
        m.AddTail(line);
    }
    int capacity = XQ::GmsgChunkCapacity("deskhost", "ann", "#gc1");
    auto got = RoundTrip(out, in, m, capacity);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].GetGmsgType(), 20);
    EXPECT_EQ(got[0].Lines(), m.Lines());
}

TEST(GmsgFraming, AssemblyPerSenderIsBounded) {
    qvtest::LogCapture log(2);
    CGmsgManager in;
    // A message that claims many lines and keeps sending them.
    ASSERT_NE(in.AddChunk("ann", "G_20_4096__a_"), nullptr);
    std::string big(400, 'x');
    QVStringList* m = nullptr;
    int refused = 0;
    for (int i = 0; i < 4000 && refused == 0; ++i) {
        // No piece ends in "_", so the line never closes and only the size limit can stop it. The
        // loop's bound ends the test even if no chunk is refused.
        m = in.AddChunk("ann", "G_20_4095__!1.1*0*0__" + big);
        if (!m) ++refused;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(log.Has("message too long from ann"));
    // Refusing the chunk also drops what was collected so far, which lets the short message below
    // start from nothing.
    EXPECT_EQ(in.MessageCount("ann"), 0);
    // The sender can start afresh.
    ASSERT_NE(in.AddChunk("ann", "G_20_1__ok_"), nullptr);
    EXPECT_TRUE(in.Front("ann").IsReady());
}

} // namespace
