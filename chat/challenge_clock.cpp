/*
 * Turns clock kinds, numbered 1 to 4, into objects, letters, names and text, and back. MakeClock
 * is the one place that builds a clock, and both ChangeKind and ReadClock go through it before
 * they replace a slot. WriteClock and ReadClock mirror each other: a kind letter, then whatever
 * data that clock's own class writes and reads. Unknown kinds and letters fall to values outside 1
 * to 4, which make no clock.
 */
#include "chat/challenge_clock.h"

#include <array>
#include <istream>
#include <locale>
#include <sstream>

namespace KZ {

namespace {

// The position is the kind, so kind 3 gives 'C' and 'C' gives 3.
constexpr const char* kClockLetters = "-NGCL";

const std::array<std::string, 5>& ClockNames() {
    static const std::array<std::string, 5> names = {
        "(Undefined clock)",
        "Unlimited clock",
        "Grace clock: Expiration ends your turn.\r\nTime for each turn: ",
        "Chess clock: Expiration concedes the game.\r\nGame time: ",
        "Limit clock: Expiration draws the game.\r\nGame time: ",
    };
    return names;
}

} // namespace

void DescribeWithIncrement(std::ostream& out, int base, int increment) {
    PutDuration(out, base);
    if (increment != 0) {
        out << " + ";
        PutDuration(out, increment);
        out << " per turn";
    }
}

void WriteBaseAndIncrement(std::ostream& out, int base, int increment) {
    out << base << '+' << increment;
}

// The separator is consumed but not compared with '+'.
void ReadBaseAndIncrement(std::istream& in, int& base, int& increment) {
    char separator = 0;
    in >> base >> separator >> increment;
}

char ClockLetter(int kind) {
    return kind >= 0 && kind <= 4 ? kClockLetters[kind] : '-';
}

int ClockKindOfLetter(char letter) {
    // Stops before the string's terminating null, so a null character gives 5 as well.
    for (int k = 0; k < 5; ++k)
        if (kClockLetters[k] == letter) return k;
    return 5;
}

const std::string& ClockName(int kind) {
    return ClockNames()[kind >= 0 && kind <= 4 ? kind : 0];
}

ClockPtr MakeClock(int kind) {
    switch (kind) {
    case 1:
        return std::make_unique<CNullClock>();
    case 2:
        return std::make_unique<CGraceClock>();
    case 3:
        return std::make_unique<CChessClock>();
    case 4:
        return std::make_unique<CLimitClock>();
    default:
        return nullptr;
    }
}

bool ChangeKind(ClockPtr& slot, int kind) {
    if (slot && slot->Kind() == kind) return false;
    ClockPtr made = MakeClock(kind);
    if (!made) return false;
    if (slot) {
        // The increment moves along even to a kind that ignores it: chess 300+10 changed to grace
        // and back is 300+10 again. The phase is not copied, so the next phase event acts on the
        // new clock.
        made->AttachFace(slot->Face());
        made->SetBase(slot->Base());
        made->SetIncrement(slot->Increment());
    }
    slot = std::move(made);
    return true;
}

void WriteClock(std::ostream& out, const BChallengeClock* clock) {
    if (!clock) {
        out << ClockLetter(0);
        return;
    }
    out << ClockLetter(clock->Kind());
    clock->WriteData(out);
}

void ReadClock(std::istream& in, ClockPtr& slot) {
    char letter = 0;
    if (!(in >> letter)) return;
    const int kind = ClockKindOfLetter(letter);
    if (kind < 1 || kind > 4) return;
    ClockPtr made = MakeClock(kind);
    made->ReadData(in);
    slot = std::move(made);
}

std::string ClockDescription(const BChallengeClock* clock) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    if (!clock) {
        text << ClockName(0) << '.';
        return text.str();
    }
    text << ClockName(clock->Kind());
    clock->Describe(text);
    text << '.';
    return text.str();
}

} // namespace KZ
