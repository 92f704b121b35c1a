/*
 * Times a large message's way through the chunk framing and back. A packer cuts it into chunks,
 * which a second manager collects under one sender's name and delivers once its front message is
 * ready. The second benchmark also sends each chunk through a composed and parsed IRC line; both
 * share the message and the chunk capacity, so their figures can be compared.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "chat/gmsg_framing.h"
#include "chat/irc_privmsg.h"

namespace {

// A large game message: a summary of 200 lines of mixed length.
QVStringList LargeMessage() {
    QVStringList m(22);
    for (int i = 0; i < 200; ++i) {
        std::string line = std::to_string(i) + "*";
        line.append(static_cast<std::size_t>(40 + (i * 53) % 700), static_cast<char>('a' + i % 26));
        m.AddTail(line);
    }
    return m;
}

const int kCapacity = XQ::GmsgChunkCapacity("deskhost.example.org", "player", "#gc12345");

void BM_GmsgPackAndReadBack(benchmark::State& state) {
    const QVStringList message = LargeMessage();
    std::size_t bytes = 0;
    // Only the lines' own text counts as bytes, not what framing or scrambling adds.
    for (const auto& line : message.Lines()) bytes += line.size();
    for (auto _ : state) {
        XQ::CGmsgManager out, in;
        XQ::CGmsgPacker packer(kCapacity);
        packer.Pack(out, message);
        int lines = 0;
        for (const auto& chunk : packer.Chunks()) {
            // The tag is put on by hand here; the scrambled run gives it to CIrcPrivMsg instead.
            in.AddChunk("peer", "G_" + chunk.text);
            if (in.Front("peer").IsReady())
                in.Deliver("peer", 0, [&](const QVStringList& m, int) { lines = m.GetCount(); });
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GmsgPackAndReadBack);

// The same with every chunk scrambled and unscrambled with a session key,
// as the chunks travel over the chat server.
void BM_GmsgPackScrambledAndReadBack(benchmark::State& state) {
    const QVStringList message = LargeMessage();
    std::string key;
    // Steps of 7 through 36 characters reach each one before repeating: a, h, o and so on.
    for (int i = 0; i < 96; ++i) key += "abcdefghijklmnopqrstuvwxyz0123456789"[(i * 7) % 36];
    std::size_t bytes = 0;
    for (const auto& line : message.Lines()) bytes += line.size();
    for (auto _ : state) {
        XQ::CGmsgManager out, in;
        XQ::CGmsgPacker packer(kCapacity);
        packer.Pack(out, message);
        int lines = 0;
        for (const auto& chunk : packer.Chunks()) {
            std::string line = XQ::CIrcPrivMsg("#gc12345", "", "G", chunk.text, true).Compose(key);
            // Compose and the parse need the same key; the sender prefix is added in between, as a
            // server would.
            XQ::CIrcPrivMsg received(XQ::CIrcMessage(":peer!p@h " + line), key);
            in.AddChunk("peer", received.Body());
            if (in.Front("peer").IsReady())
                in.Deliver("peer", 0, [&](const QVStringList& m, int) { lines = m.GetCount(); });
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GmsgPackScrambledAndReadBack);

} // namespace
