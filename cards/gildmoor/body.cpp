// The Gildmoor Body house: Animus of World, the token card that comes back
// to the hand.
#include "cards/gildmoor/body.h"

#include <string>

#include "cards/ambervale_i/body_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Animus of World

using SAnimusOfWorldBase =
    TAlterMaxCurHp<3, TAlterRoot<TExpanseCost<ESpell<QVCreatureSpell, 3, 3>>>>;

class SAnimusOfWorld : public SAnimusOfWorldBase {
public:
    using SAnimusOfWorldBase::SAnimusOfWorldBase;
    int GetNumber() const override { return 1015; }
    std::string GetName() const override { return "Animus of World"; }
};

void RegisterGildmoorBodyCards() {
    RegisterCard(1015, &CardFactory<SAnimusOfWorld>);
}
