/*
 * Gathers the four registration calls behind one entry point, so a caller cannot get their order
 * wrong.
 */
#include "spells/framework_registration.h"

#include "spells/basic_helpers.h"
#include "spells/cancel_attacks.h"
#include "spells/scenarios.h"
#include "spells/terrain_kinds.h"

void RegisterFrameworkHelpers() {
    RegisterBasicHelpers();
    RegisterTerrainHelpers();
    RegisterScenarios();
    RegisterCancelAttackHelpers();
}
