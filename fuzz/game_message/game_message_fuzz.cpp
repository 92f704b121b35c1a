// Any text as the body of a game message, read as every message type; each
// line split by the field reader; the field codec checked both ways; the
// chunk framing fed the same text in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/string_list.h"
#include "kernel/agents/game_messages.h"
#include "kernel/orders/order_packets.h"

namespace {

template <class M> void ReadAs(const QVStringList& list) {
    M m;
    SListReader in(list);
    ReadMsg(in, m);
}

int FixedChecksum() {
    return 4711;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetChecksumSource(&FixedChecksum);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QVStringList list;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        list.AddTail(line);
        SGmsgFields fields(line);
        int i = 0;
        std::uint32_t u = 0;
        bool b = false;
        for (int n = 0; n < 64 && !fields.AtEnd(); ++n) {
            switch (n % 4) {
            case 0: fields.Int(i); break;
            case 1: fields.UInt(u); break;
            case 2: fields.Bool(b); break;
            default: fields.Text(); break;
            }
        }
        fields.Rest();
        ParseGmsgInt(line, i);
        if (DecodeGmsgField(EncodeGmsgField(line)) != line) std::abort();
        if (EncodeGmsgField(line).find_first_of("*") != std::string::npos) std::abort();
    }
    ReadAs<SChatLine>(list);
    ReadAs<SMsgRedInit_>(list);
    ReadAs<SMsgBlueInit_>(list);
    ReadAs<SScryMsg>(list);
    ReadAs<CMsgGameOrders>(list);
    ReadAs<SGameSumMsg>(list);
    ReadAs<SMsgGameAtL_>(list);
    ReadAs<SMsgGameAtM_>(list);
    ReadAs<SMsgGameClock_>(list);
    ReadAs<SAuthErrMsg>(list);
    {
        SListReader in(list);
        ReadTurnMsg(in);
    }
    // The framing: the text in pieces of up to 7 bytes, '\n' closing a line.
    QVStringList framed(0, true, 3);
    for (std::size_t pos = 0; pos < text.size(); pos += 7) framed.AppendPart(text.substr(pos, 7), '\n');
    return 0;
}
