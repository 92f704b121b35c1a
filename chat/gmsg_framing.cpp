/*
 * Splits a game message into chunks that each fit one chat line, and joins received chunks back
 * into messages, queued per sender nick. The packer asks the manager for each chunk's header, and
 * for sequenced types this advances the manager's counter, so packing changes state. Each header
 * also carries the highest sequence number received so far, and a sequenced header coming in
 * releases the buffered records below the mark it carries. On the receiving side AddChunk comes
 * first; Deliver then takes the oldest message from the sender's queue, and DropNewest discards
 * the newest complete one.
 */
#include "chat/gmsg_framing.h"

#include <algorithm>
#include <cctype>

#include "chat/irc_message.h"
#include "foundation/logstream.h"
#include "foundation/record_line.h"
#include "foundation/name_tables.h"

namespace XQ {

namespace {

// A run of digits at `at`, at most nine of them; false for none.
bool ReadNumber(const std::string& text, std::size_t& at, int& value) {
    // Nine digits always fit a long, so the sum cannot overflow before the range check; a tenth
    // digit fails the read. On failure value keeps its old content, but at may already have moved.
    std::size_t start = at;
    long v = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        if (at - start >= 9) return false;
        v = v * 10 + (text[at] - '0');
        ++at;
    }
    if (at == start || v > kMaxGmsgNumber) return false;
    value = static_cast<int>(v);
    return true;
}

// Moves at past the expected text only on a match. At the very end of the text the comparison
// simply fails, so truncated headers are refused without a separate length test.
bool Expect(const std::string& text, std::size_t& at, const char* what) {
    std::string_view w(what);
    if (text.compare(at, w.size(), w) != 0) return false;
    at += w.size();
    return true;
}

// Counts the bytes of the lines alone, without the '_' separators.
std::size_t MessageBytes(const QVStringList& m) {
    std::size_t n = 0;
    for (const std::string& line : m.Lines()) n += line.size();
    return n;
}

} // namespace

// For example, type 5 with 2 lines left, chunk 0, part 0, sequence 7 and mark 3 gives
// "5_2__!0.0*7*3__". Read must accept exactly this form.
std::string SGmsgHeader::Text() const {
    return std::to_string(type) + "_" + std::to_string(linesLeft) + "__!" + std::to_string(chunk) +
           "." + std::to_string(part) + "*" + std::to_string(seq) + "*" + std::to_string(mark) +
           "__";
}

// Clears h first, so after a false result h may be partly filled and must not be used; used is set
// only on success. Type 0 is refused, which lets AddChunk take type 0 to mean a message not yet
// begun.
bool SGmsgHeader::Read(const std::string& text, SGmsgHeader& h, std::size_t& used) {
    h = SGmsgHeader{};
    std::size_t at = 0;
    if (!ReadNumber(text, at, h.type) || h.type == 0 || !Expect(text, at, "_") ||
        !ReadNumber(text, at, h.linesLeft) || h.linesLeft > kMaxGmsgLines ||
        !Expect(text, at, "__"))
        return false;
    // The group after '!' is optional. A header that ends before it is accepted and leaves chunk,
    // part, seq and mark at their defaults, but once '!' appears all four numbers are required.
    if (at < text.size() && text[at] == '!') {
        ++at;
        if (!ReadNumber(text, at, h.chunk) || !Expect(text, at, ".") ||
            !ReadNumber(text, at, h.part) || !Expect(text, at, "*") ||
            !ReadNumber(text, at, h.seq) || !Expect(text, at, "*") ||
            !ReadNumber(text, at, h.mark) || !Expect(text, at, "__"))
            return false;
    }
    used = at;
    return true;
}

// Each byte more in the host, user or channel name leaves one byte less for the header and text of
// a chunk.
int GmsgChunkCapacity(const std::string& hostName, const std::string& userName,
                      const std::string& channel) {
    return kIrcLineLimit - static_cast<int>(hostName.size() + userName.size() +
                                            kRelayPrefixAllowance + channel.size() + 9);
}

void LogGameChunks(const QVStringList& message, const std::string& target,
                   const std::string& sender, int capacity) {
    // Packing with a scratch manager keeps the logging from using up sequence numbers of the real
    // one, so the numbers logged here need not be those on the wire.
    CGmsgManager scratch;
    CGmsgPacker packer(capacity);
    packer.Pack(scratch, message);
    const std::string mark = message.IsUrgent() ? "URGENT" : "";
    for (const auto& chunk : packer.Chunks()) {
        const CIrcPrivMsg record(target, mark, "G", chunk.text, sender.empty());
        if (sender.empty())
            WriteRecordLine(SCioIrcSend(record.Compose("")), 5);
        else
            WriteRecordLine(SCioIrcParse(sender, record.Compose("")), 5);
    }
}

// --- packing

void CGmsgPacker::Pack(CGmsgManager& manager, const QVStringList& message) {
    m_chunks.clear();
    const int count = message.GetCount();
    // A message without lines still goes out, as one chunk holding just the header.
    if (count == 0) {
        auto [header, seq] = manager.MakeHeader(message, 0, 0, 0);
        m_chunks.push_back({header, seq});
        return;
    }
    int room = m_capacity;
    int pieces = 0;
    int taken = 0;
    int offset = 0;
    int chunkIndex = 0;
    int partIndex = 0;
    bool open = false;
    std::string text;
    int seq = 0;

    // The header's length varies with its numbers, so the room for text is known only once it is
    // made.
    auto start = [&] {
        auto made = manager.MakeHeader(message, taken, chunkIndex, partIndex);
        text = made.first;
        seq = made.second;
        room = m_capacity - static_cast<int>(text.size());
        open = true;
    };
    auto finish = [&] {
        m_chunks.push_back({text, seq});
        text.clear();
        room = m_capacity;
        pieces = 0;
        ++chunkIndex;
        open = false;
    };

    // Lines are packed whole, each followed by '_', while they fit. A line too long for a fresh
    // chunk is cut, and offset tells how much of it has gone out; i advances only when the line is
    // finished.
    int i = 0;
    while (i < count) {
        const std::string& line = message.GetAt(i);
        const int length = static_cast<int>(line.size());
        if (offset > 0) {
            start();
            // Tests whether the rest of the line and its '_' fit. With capacity 30 and 15-byte
            // headers, a 20-byte line sends 15 bytes first; then 15 + 15 >= 21, so the last 5
            // bytes and '_' close it. A line that exactly filled the first chunk leaves only the
            // '_' for this one.
            if (room + offset >= length + 1) {
                ++taken;
                // The finished line now counts as taken, so the header is written again with the
                // same sequence number; calling MakeHeader here would use up a second one. The
                // lines-left number only gets smaller, so the new header is no longer than the one
                // room was computed from.
                text = manager.RemakeHeader(message, taken, chunkIndex, partIndex, seq);
                text += line.substr(offset);
                text += '_';
                partIndex = 0;
                offset = 0;
                ++i;
            } else {
                text += line.substr(offset, room);
                offset += room;
                ++partIndex;
            }
            ++pieces;
            finish();
            continue;
        }
        if (!open) start();
        if (length + 1 <= room) {
            text += line;
            text += '_';
            room -= length + 1;
            ++pieces;
            ++taken;
            ++i;
        } else if (pieces > 0) {
            // The line is not consumed here: the next round tries it again in a new chunk, so a
            // line is cut only when it cannot fit a chunk of its own.
            finish();
        } else {
            text += line.substr(0, room);
            offset = room;
            ++partIndex;
            ++pieces;
            finish();
        }
    }
    // Cut lines close their own chunks, so only a chunk of whole lines can still be open.
    if (open && pieces > 0) finish();
}

// --- manager

void CGmsgManager::Clear() {
    Log(6) << "Clearing gmsg manager." << std::endl;
    m_counter = 0;
    m_buffer.clear();
    m_mark = 0;
    m_assembly.clear();
}

std::string CGmsgManager::RemakeHeader(const QVStringList& message, int linesTaken, int chunk,
                                       int part, int seq) const {
    SGmsgHeader h;
    h.type = message.GetGmsgType();
    h.linesLeft = message.GetCount() - linesTaken;
    h.chunk = chunk;
    h.part = part;
    h.seq = seq;
    h.mark = m_mark;
    return h.Text();
}

// Sequenced types take a new number for each chunk, not for each message; other types repeat the
// current counter.
std::pair<std::string, int> CGmsgManager::MakeHeader(const QVStringList& message, int linesTaken,
                                                     int chunk, int part) {
    if (IsSequencedGmsgType(message.GetGmsgType())) ++m_counter;
    return {RemakeHeader(message, linesTaken, chunk, part, m_counter), m_counter};
}

std::string CGmsgManager::StateText() const {
    return "CGM: " + std::to_string(m_buffer.size()) + " in [" +
           std::to_string(m_buffer.empty() ? m_counter : m_buffer.front().seq) + ", " +
           std::to_string(m_counter) + "], mark " + std::to_string(m_mark);
}

// The maximum keeps a late, lower number from pulling the mark back. Records below the peer's mark
// are released while the one equal to it stays: with 4, 5 and 6 buffered, mark 5 drops only 4.
// Types without sequencing change nothing.
void CGmsgManager::OnHeader(const SGmsgHeader& header) {
    if (IsSequencedGmsgType(header.type)) {
        m_mark = std::max(m_mark, header.seq);
        while (!m_buffer.empty() && m_buffer.front().seq < header.mark) m_buffer.pop_front();
    }
    Log(6) << StateText() << std::endl;
}

// Past the limit the oldest record goes, and CollectFrom can no longer find it.
void CGmsgManager::Buffer(CIrcPrivMsg record, int seq) {
    m_buffer.push_back({std::move(record), seq});
    if (m_buffer.size() > kMaxResendRecords) {
        Log(2) << "CGM: resend buffer full; dropping record " << m_buffer.front().seq << std::endl;
        m_buffer.pop_front();
    }
}

// Gives the message still being assembled, which is the last in the nick's queue, and starts a new
// one when the last is complete. The reference dies when that entry is dropped or delivered.
QVStringList& CGmsgManager::GGLa(const std::string& nick) {
    std::deque<QVStringList>& list = m_assembly[nick];
    if (list.empty()) {
        list.emplace_back();
    } else if (list.back().IsReady()) {
        list.emplace_back();
        Log(4) << "CGM::GGLa(" << nick << "): |D| ==> " << list.size() << "." << std::endl;
    }
    return list.back();
}

QVStringList& CGmsgManager::Front(const std::string& nick) {
    std::deque<QVStringList>& list = m_assembly[nick];
    if (list.empty()) list.emplace_back();
    return list.front();
}

int CGmsgManager::MessageCount(const std::string& nick) const {
    auto it = m_assembly.find(nick);
    return it == m_assembly.end() ? 0 : static_cast<int>(it->second.size());
}

// Removes only an unfinished last message; complete ones waiting before it stay. The queue itself
// may be erased, so references into it must not be used afterwards.
void CGmsgManager::DropPartial(const std::string& nick, const std::string& why) {
    Log(2) << "CGM: " << why << " from " << nick << "; partial message dropped" << std::endl;
    auto it = m_assembly.find(nick);
    if (it == m_assembly.end() || it->second.empty()) return;
    if (!it->second.back().IsReady()) it->second.pop_back();
    if (it->second.empty()) m_assembly.erase(it);
}

// Expects a keyword, '_', the header and then the text. Null means the chunk was refused; a
// returned message may still be incomplete.
QVStringList* CGmsgManager::AddChunk(const std::string& nick, const std::string& body) {
    std::size_t us = body.find('_');
    if (us == std::string::npos) {
        Log(2) << "CGM: chunk without a keyword from " << nick << " refused" << std::endl;
        return nullptr;
    }
    std::string text = body.substr(us + 1);
    SGmsgHeader h;
    std::size_t used = 0;
    if (!SGmsgHeader::Read(text, h, used)) {
        Log(2) << "CGM: malformed chunk header from " << nick << " refused: " << text.substr(0, 40)
               << std::endl;
        return nullptr;
    }
    auto existing = m_assembly.find(nick);
    // Done before OnHeader, so a refused chunk does not raise the mark. As the last message is
    // complete here, DropPartial only logs and removes nothing.
    if (existing != m_assembly.end() && existing->second.size() >= kMaxGmsgPerSender &&
        existing->second.back().IsReady()) {
        DropPartial(nick, "too many messages under assembly");
        return nullptr;
    }
    OnHeader(h);
    QVStringList& m = GGLa(nick);
    m.SetSeq(h.seq);
    m.SetMax(h.mark);
    std::size_t at = used;

    // A continuation belongs to the line opened by an earlier chunk, so all its text goes to the
    // last line, and the header's type and line count are not compared.
    if (h.part != 0) {
        if (m.IsEmpty()) {
            Log(4) << "CGM: continuation without a line from " << nick << " ignored" << std::endl;
            return &m;
        }
        if (MessageBytes(m) + (text.size() - at) > kMaxGmsgBytes) {
            DropPartial(nick, "message too long");
            return nullptr;
        }
        m.AppendPart(text.substr(at), '_');
        return &m;
    }

    // The first chunk fixes the type and the expected line count. Later chunks are only compared
    // with them, and a mismatch is logged without changing either.
    if (m.IsEmpty() && m.GetGmsgType() == 0) {
        int seq = m.GetSeq(), mark = m.GetMax();
        m.Reset(h.type, h.linesLeft, seq, mark);
    } else {
        if (m.GetGmsgType() != h.type)
            Log(2) << "****GLITCH: Type mismatch: expected " << m.GetGmsgType() << ", got "
                   << h.type << std::endl;
        if (m.GetLinesLeft() != h.linesLeft)
            Log(2) << "****GLITCH: Line count mismatch: expected " << m.GetLinesLeft() << ", got "
                   << h.linesLeft << std::endl;
    }
    if (MessageBytes(m) + (text.size() - at) > kMaxGmsgBytes) {
        DropPartial(nick, "message too long");
        return nullptr;
    }
    // Each '_' ends a line: "ab_cd_e" gives "ab" and "cd", then opens a third line with "e" that a
    // continuation chunk carries on.
    while (!m.IsReady() && m.GetLinesLeft() > 0 && at < text.size()) {
        if (m.GetCount() >= kMaxGmsgLines) {
            DropPartial(nick, "too many lines");
            return nullptr;
        }
        std::size_t end = text.find('_', at);
        if (end == std::string::npos) {
            // The first piece of a line cut across chunks.
            m.AddCompleteLine(std::string());
            m.AppendPart(text.substr(at), '_');
            at = text.size();
        } else {
            m.AddCompleteLine(text.substr(at, end - at));
            at = end + 1;
        }
    }
    if (m.IsReady() && at < text.size())
        Log(2) << "****GLITCH: Extra input ignored: " << text.substr(at) << std::endl;
    return &m;
}

// The message is copied and taken off the queue before the callback runs, so the callback may use
// the manager again. A sole entry is cleared rather than removed. Completeness is not tested here,
// so that is up to the caller.
void CGmsgManager::Deliver(const std::string& nick, int from,
                           const std::function<void(const QVStringList&, int)>& deliver) {
    auto it = m_assembly.find(nick);
    if (it == m_assembly.end() || it->second.empty()) return;
    QVStringList message = it->second.front();
    if (it->second.size() < 2)
        it->second.front().Clear();
    else
        it->second.pop_front();
    if (deliver) deliver(message, from);
}

// The counterpart of DropPartial: an unfinished last message is left alone.
void CGmsgManager::DropNewest(const std::string& nick) {
    auto it = m_assembly.find(nick);
    if (it == m_assembly.end() || it->second.empty() || !it->second.back().IsReady()) return;
    if (it->second.size() < 2)
        it->second.back().Clear();
    else
        it->second.pop_back();
}

// Appends the record with this number and all later ones: with 4, 5 and 6 buffered, 5 yields two.
// The result is the size of the whole list, including what it held before, or 0 with the list
// untouched when the number is not buffered.
int CGmsgManager::CollectFrom(int seq, std::vector<SBuffered>& list) const {
    auto it = std::find_if(m_buffer.begin(), m_buffer.end(),
                           [seq](const SBuffered& b) { return b.seq == seq; });
    if (it == m_buffer.end()) return 0;
    list.insert(list.end(), it, m_buffer.end());
    return static_cast<int>(list.size());
}

} // namespace XQ
