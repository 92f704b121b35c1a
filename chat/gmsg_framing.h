#pragma once
// Game-message framing: a multi-line game message is cut into chunks that
// each travel as one "G" private message, and the receiver puts each
// sender's chunks back together. A chunk's header carries the type, the
// lines still to come, chunk and part numbers, a sequence number and an
// acknowledgement mark; sequenced chunks wait in a resend buffer until the
// peer acknowledges them. Shared by client and server.
//
// Header: type "_" linesLeft "__!" chunk "." part "*" seq "*" mark "__"
// (the short form stops after linesLeft "__").
#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chat/irc_privmsg.h"
#include "foundation/string_list.h"

namespace XQ {

// The longest line the client sends and the server relays.
inline constexpr int kIrcLineLimit = 510;
// The allowance for the prefix the server puts before a relayed line, on top
// of the host and user names.
inline constexpr int kRelayPrefixAllowance = 68;

// Bounds of what a peer may make a receiver hold.
inline constexpr int kMaxGmsgLines = 4096;             // lines per message
inline constexpr std::size_t kMaxGmsgBytes = 1u << 20; // bytes per message
inline constexpr std::size_t kMaxGmsgPerSender = 64;   // messages under assembly
inline constexpr std::size_t kMaxResendRecords = 4096; // resend buffer
inline constexpr int kMaxGmsgNumber = 999999999;       // any header number
// Room for the longest header and a piece of text.
inline constexpr int kMinChunkCapacity = 96;

struct SGmsgHeader {
    int type = 0;
    int linesLeft = 0;
    int chunk = 0;
    int part = 0;
    int seq = 0;
    int mark = 0;

    std::string Text() const;
    // Reads a header from the start of `text`; `used` is its length. False
    // for a malformed one (a missing separator, a sign, a number past the
    // bounds, a type of 0).
    static bool Read(const std::string& text, SGmsgHeader& header, std::size_t& used);
};

// The room of a chunk's text on a line to the game channel.
int GmsgChunkCapacity(const std::string& hostName, const std::string& userName,
                      const std::string& channel);

class CGmsgManager;

// Writes a game message to the log as a chat client logs one that went over
// the game channel, one record per chunk, unnumbered: IrcSend lines when
// `sender` is empty (sent), else IrcParse lines from the sender (received).
// Nothing is sent.
void LogGameChunks(const QVStringList& message, const std::string& target,
                   const std::string& sender, int capacity);


class CGmsgPacker {
public:
    struct SChunk {
        std::string text;
        int seq;
    };
    // A capacity too small for a header and some text is raised to the
    // least that works.
    explicit CGmsgPacker(int capacity) : m_capacity(std::max(capacity, kMinChunkCapacity)) {}
    // Cuts the message into chunks; the manager numbers them.
    void Pack(CGmsgManager& manager, const QVStringList& message);
    const std::vector<SChunk>& Chunks() const { return m_chunks; }

private:
    int m_capacity;
    std::vector<SChunk> m_chunks;
};

class CGmsgManager {
public:
    struct SBuffered {
        CIrcPrivMsg record;
        int seq;
    };

    CGmsgManager() = default;
    void Clear();

    // Header text for the next chunk; a sequenced type takes the next
    // sequence number. Answers the text and the sequence number.
    std::pair<std::string, int> MakeHeader(const QVStringList& message, int linesTaken, int chunk,
                                           int part);
    // A header that replaces one already made (same sequence number).
    std::string RemakeHeader(const QVStringList& message, int linesTaken, int chunk, int part,
                             int seq) const;
    // A header received from the peer: the mark moves up, acknowledged
    // records leave the buffer.
    void OnHeader(const SGmsgHeader& header);
    void Buffer(CIrcPrivMsg record, int seq);

    // The sender's message under assembly (a new one behind a complete one).
    QVStringList& GGLa(const std::string& nick);
    // The sender's oldest message.
    QVStringList& Front(const std::string& nick);
    // Reads one "G" body (keyword included) into GGLa (nick). Null when the
    // chunk was refused: a malformed header, or a message past the bounds
    // (then the sender's partial message is dropped). Both are logged.
    QVStringList* AddChunk(const std::string& nick, const std::string& body);
    // Hands the sender's oldest message to `deliver` with `from`, after it
    // has left the assembly (so the handler may clear the manager).
    void Deliver(const std::string& nick, int from,
                 const std::function<void(const QVStringList&, int)>& deliver);
    // Drops the sender's newest message when it is complete, wherever it
    // stands behind older ones; a message under assembly stays.
    void DropNewest(const std::string& nick);
    int MessageCount(const std::string& nick) const;
    // Every buffered record from the one with exactly that number on.
    int CollectFrom(int seq, std::vector<SBuffered>& list) const;

    int Counter() const { return m_counter; }
    int Mark() const { return m_mark; }
    std::size_t BufferSize() const { return m_buffer.size(); }
    std::string StateText() const;

private:
    void DropPartial(const std::string& nick, const std::string& why);

    int m_counter = 0;
    std::deque<SBuffered> m_buffer;
    int m_mark = 0;
    std::map<std::string, std::deque<QVStringList>> m_assembly;
};

} // namespace XQ
