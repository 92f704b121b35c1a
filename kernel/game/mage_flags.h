#pragma once
// The game window's state-flag word and its exclusive level. A flag may
// span several bits; its test answers true only when all of them are set.
#include <string>

class CMageFlags {
public:
    enum : int {
        kSummaryCompared = 1,
        kSpellsIn = 2, // both players' potents are installed
        kMovesIn = 4,  // both players' moves are installed
        kExecuting = kSpellsIn | kMovesIn,
        kDrawOffered = 16,
        kPondering = 32,
        kExiting = 64,
        kReturnPosted = 128,
        // The pondering test: a question is open and a return was posted.
        kPonderingTest = kPondering | kReturnPosted,
    };

    int Word() const { return m_word; }
    bool Test(int flag) const { return (m_word & flag) == flag; }
    void Set(int flag) { m_word |= flag; }
    void Clear(int flag) { m_word &= ~flag; }
    void Assign(int flag, bool on) { on ? Set(flag) : Clear(flag); }

    bool IsSummaryCompared() const { return Test(kSummaryCompared); }
    bool IsExecuting() const { return Test(kExecuting); }
    bool IsDrawOffered() const { return Test(kDrawOffered); }
    bool IsPondering() const { return Test(kPonderingTest); }
    bool IsExiting() const { return Test(kExiting); }
    bool IsReturnPosted() const { return Test(kReturnPosted); }

    // 0, 1 or 2: how far the clocks hold the window.
    int ExclusiveLevel() const { return m_exclusive; }
    void SetExclusiveLevel(int level) { m_exclusive = level; }
    bool IsExclusive() const { return m_exclusive > 0; }

    // The flags as a short text for log lines ("exec|exit").
    std::string Describe() const;

private:
    int m_word = 0;
    int m_exclusive = 0;
};
