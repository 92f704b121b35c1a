#pragma once
// One factor for the programs' timer intervals and animation delays. It is
// 1 unless QV_TIME_SCALE (read once, a number above 0 and at most 1, such as
// 0.1) or SetTimeScale says otherwise: a test runs the same timers in the
// same order, only sooner. A new user's programs never see another value.
namespace qvplatform {

double TimeScale();
// 0 or less goes back to the environment's value (or 1).
void SetTimeScale(double scale);
// `ms` scaled, rounded, and at least 1 when `ms` is above 0.
int ScaledMs(long long ms);

// Sets the scale for a scope and puts the previous one back.
class CTimeScaleScope {
public:
    explicit CTimeScaleScope(double scale) : m_old(TimeScale()) { SetTimeScale(scale); }
    ~CTimeScaleScope() { SetTimeScale(m_old); }
    CTimeScaleScope(const CTimeScaleScope&) = delete;
    CTimeScaleScope& operator=(const CTimeScaleScope&) = delete;

private:
    double m_old;
};

} // namespace qvplatform
