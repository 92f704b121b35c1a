#pragma once
// Small numeric helpers: bit indexes, a rounded quotient, the ranked-game
// wager formula and the text form of a packet locator.
#include <cstdint>
#include <iosfwd>
#include <string>

// 1-based index of the lowest set bit; 0 for 0 (house bit to house number).
int LowestBitIndex(std::uint32_t mask);

// a / b, plus 1 when the remainder divided by b is greater than 0.6.
struct RoundedQuotient {
    int quotient = 0;
    int divisor = 0;
    int remainder = 0;
    bool roundUp = false;

    RoundedQuotient(int a, int b);
    int Value() const { return quotient + (roundUp ? 1 : 0); }
};

// Points at stake in a ranked game between two ratings.
struct WagerScale {
    int base = 16;
    int range = 600;
    double factor = 0.15;

    double Points(double first, double second) const;
    // " (+W if you win, -L if you lose)" with `decimals` decimals.
    std::string Text(double first, double second, int decimals) const;
};

// A packet locator: an object's identity and a sequence number, written as
// hex "!" decimal. Read back, the identity is only a number to compare with
// the ones this process wrote; it is never turned into a pointer.
struct PacketLocator {
    std::uint64_t identity = 0;
    std::int64_t number = 0;
};
PacketLocator MakePacketLocator(const void* object, std::int64_t number);
std::string PacketLocatorText(const PacketLocator& locator);
std::ostream& operator<<(std::ostream& out, const PacketLocator& locator);
// False (locator unchanged, stream failed) when the text is not of that form.
bool ReadPacketLocator(std::istream& in, PacketLocator& locator);
