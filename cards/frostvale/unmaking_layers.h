#pragma once
// The recruit-making policy of the Frostvale Unmaking house: a number of
// random recruits of one house into a group, the unit class drawn per
// recruit.
#include "model/rules_recruits.h"

// Count 0: as many as the calling layer asks for. Kind 0: each recruit is
// a swordsman when Percent is above one draw over 100, else an archer.
// False at the first recruit that cannot be made; those made stay.
template <int Count, int House, int Kind, int Percent> struct TCreateRandomRecruits {
    bool operator()(CGroup* group, int n) const {
        if (Count != 0) n = Count;
        for (int i = 0; i < n; ++i)
            if (!MakeRandomRecruit(group, House, Kind, 0.0, Percent / 100.0, -1)) return false;
        return true;
    }
};
