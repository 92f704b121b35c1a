#pragma once
// A strategic map with no window behind it: timers and group bars do
// nothing, for boards drawn off screen.
#include "interfaces/screen_facets.h"

namespace qvtest {

class NoWindowMap : public IStrategicMap {
public:
    CWnd* GetWnd() override { return nullptr; }
    void SetTimer(int, int, FWTimerProc) override {}
    bool KillTimer(int) override { return true; }
    void SetGroupBarKey(CSpellTarget*, int) override {}
    void SetGroupBarValue(int) override {}
};

} // namespace qvtest
