// A revision of Water Breathing that lets a group swim, and a mirage that
// works on Desert alone.
#include "cards/frostvale/emberlight_mirage.h"

#include <string>

#include "cards/ambervale_ii/reveal_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// The terrain layer, given kind 2, supplies the walking; this class adds only its identity.
class SWaterWalking : public TTerrainWalk<2, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    explicit SWaterWalking(CPlayer* owner) : TTerrainWalk(owner) { SetEquivalentNumber(83); }
    // A copy takes over just the owner; the constructor sets equivalent 83 again.
    SWaterWalking* NewInstance() const override { return new SWaterWalking(GetOwner()); }
    int GetNumber() const override { return 43; }
    std::string GetName() const override { return "Water Walking"; }
};

class SNebsMirage : public PMirage {
public:
    explicit SNebsMirage(CPlayer* owner) : PMirage(owner) { SetEquivalentNumber(170); }
    // This replaces the base mirage's test instead of narrowing it, so kind 4 passes and kind 2 is
    // refused.
    bool AcceptsTerrain(int kind) override { return kind == 4; }
    int GetNumber() const override { return 618; }
    std::string GetName() const override { return "Neb's Mirage"; }
};

} // namespace

// Each number must match the class's GetNumber, so change both together.
void RegisterEmberlightMirageCards() {
    RegisterCard(43, &CardFactory<SWaterWalking>);
    RegisterCard(618, &CardFactory<SNebsMirage>);
}
