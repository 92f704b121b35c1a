#include "spells/framework_registration.h"

#include "spells/basic_helpers.h"

void RegisterFrameworkHelpers() {
    RegisterBasicHelpers();
}
