/*
 * Writes a record's head and body through its virtual methods; the log variant asks the stream
 * first, so a disabled level costs no formatting.
 */
#include "foundation/record_line.h"

#include <ostream>

#include "foundation/logstream.h"

namespace XQ {

RLio::~RLio() = default;

std::ostream& operator<<(std::ostream& out, const RLio& record) {
    out << ':' << record.Noun() << ' ' << record.Keyword() << " :";
    record.WriteBody(out);
    return out;
}

} // namespace XQ

void WriteRecordLine(const XQ::RLio& record, int level) {
    XQ::logstream& s = Log(level);
    if (s.IsEnabled()) s << record << std::endl;
}
