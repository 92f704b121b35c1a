/*
 * Implements bit indexing, rounding with a threshold, the wager formula and a text form for packet
 * locators that can be read back. ReadPacketLocator parses what PacketLocatorText writes, so the
 * two must change together.
 */
#include "foundation/number_utils.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

int LowestBitIndex(std::uint32_t mask) {
    // Without this the loop below would never end, as no bit would ever reach the lowest place.
    if (mask == 0) return 0;
    int i = 1;
    while (!(mask & 1u)) mask >>= 1, ++i;
    return i;
}

RoundedQuotient::RoundedQuotient(int a, int b) : divisor(b) {
    if (b == 0) return; // nothing to divide by: 0
    quotient = a / b;
    remainder = a % b;
    // 8 / 5 leaves 3, exactly 0.6, and stays 1; 9 / 5 leaves 4, or 0.8, and becomes 2. A negative
    // ratio never rounds up.
    roundUp = static_cast<double>(remainder) / b > 0.6;
}

double WagerScale::Points(double first, double second) const {
    const double d = first - second;
    if (d >= range) return base * factor;
    if (d <= -range) return base * (2 - factor);
    // Falls in a straight line between the two limits and meets both: with the defaults, a lead of
    // 300 gives 9.2 and a deficit of 300 gives 22.8.
    return base * (1 - d * (1 - factor) / range);
}

std::string WagerScale::Text(double first, double second, int decimals) const {
    std::ostringstream out;
    // Keeps the decimal point a "." whatever the global locale is.
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(decimals < 0 ? 0 : decimals);
    out << " (+" << Points(first, second) << " if you win, -" << Points(second, first)
        << " if you lose)";
    return out.str();
}

PacketLocator MakePacketLocator(const void* object, std::int64_t number) {
    return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)), number};
}

std::string PacketLocatorText(const PacketLocator& locator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llx!%lld", static_cast<unsigned long long>(locator.identity),
                  static_cast<long long>(locator.number));
    return buf;
}

std::ostream& operator<<(std::ostream& out, const PacketLocator& locator) {
    return out << PacketLocatorText(locator);
}

bool ReadPacketLocator(std::istream& in, PacketLocator& locator) {
    std::uint64_t identity = 0;
    std::int64_t number = 0;
    char bang = 0;
    const auto flags = in.flags();
    in >> std::hex >> identity;
    // The saved flags come back before the check below, so a failed read leaves the caller's
    // number base alone too.
    in.flags(flags);
    in >> bang >> std::dec >> number;
    in.flags(flags);
    if (!in || bang != '!') {
        in.setstate(std::ios::failbit);
        return false;
    }
    locator = {identity, number};
    return true;
}
