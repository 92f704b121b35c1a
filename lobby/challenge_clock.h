#pragma once
// The challenge clock as its display sees it: the display interface a
// clock drives (set, add, hide, show, start and stop the time, and the four
// notices of a time that ran out) and the clock base whose operations the
// display calls at the game's phase events.
#include <cstdint>

namespace KZ {

class IChallengeClock {
public:
    virtual ~IChallengeClock() = default;
    virtual void SetTime(unsigned seconds, int step) = 0;
    virtual void AddTime(unsigned seconds) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void Start(std::uintptr_t timerId) = 0;
    virtual void Stop(std::uintptr_t timerId) = 0;
    virtual void NotifyGraceExpired(int level) = 0;
    virtual void NotifyChessExpired() = 0;
    virtual void NotifyTimeUp() = 0;
    virtual void NotifyLimitExpired() = 0;
};

// A clock of one kind (null, grace, chess, limit) with its display.
class BChallengeClock {
public:
    virtual ~BChallengeClock() = default;
    // A new clock of the same kind and times; the caller owns it.
    virtual BChallengeClock* Clone() const = 0;
    // Shows the starting time through the display.
    virtual void Reset() = 0;
    virtual void Begin(std::uintptr_t timerId) = 0;
    virtual void Excite() = 0;
    virtual void Mark(std::uintptr_t timerId) = 0;
    // The display's time ran out.
    virtual void Expire() = 0;
    virtual void StartDisplay(std::uintptr_t timerId) = 0;
    virtual void StopDisplay(std::uintptr_t timerId) = 0;

    void AttachFace(IChallengeClock* face) { m_face = face; }
    IChallengeClock* Face() const { return m_face; }

protected:
    IChallengeClock* m_face = nullptr;
};

} // namespace KZ
