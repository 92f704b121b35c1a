// The Emberlight revision cards: each is its base card under a new number,
// and names the base card as its equivalent.
#include "cards/frostvale/emberlight_revisions.h"

#include <string>

#include "cards/ambervale_i/hope.h"
#include "cards/ambervale_i/revised_bases.h"
#include "spells/spell_registry.h"

namespace {

// What the card does is inherited whole, so a change to the base card's behaviour reaches this one
// too.
class SSwordOfZanaII : public PSwordOfZanaCard {
public:
    explicit SSwordOfZanaII(CPlayer* owner) : PSwordOfZanaCard(owner) { SetEquivalentNumber(22); }
    // The base class cannot name this type, so this override is what makes a copy carry number 615
    // and equivalent 22.
    SSwordOfZanaII* NewInstance() const override { return new SSwordOfZanaII(GetOwner()); }
    int GetNumber() const override { return 615; }
    std::string GetName() const override { return "Sword of Zana II"; }
};

class SApocalypseII : public PApocalypseCard {
public:
    // The equivalent is set on each instance at construction, while the number and name are fixed
    // by the overrides below.
    explicit SApocalypseII(CPlayer* owner) : PApocalypseCard(owner) { SetEquivalentNumber(333); }
    int GetNumber() const override { return 616; }
    std::string GetName() const override { return "Apocalypse II"; }
};

class SBleakIsleII : public PBleakIsleCard {
public:
    explicit SBleakIsleII(CPlayer* owner) : PBleakIsleCard(owner) { SetEquivalentNumber(210); }
    int GetNumber() const override { return 617; }
    std::string GetName() const override { return "Bleak Isle II"; }
};

} // namespace

// The number given here repeats the one GetNumber returns; the two must stay equal for each card.
void RegisterEmberlightRevisionCards() {
    RegisterCard(616, &CardFactory<SApocalypseII>);
    RegisterCard(617, &CardFactory<SBleakIsleII>);
    RegisterCard(615, &CardFactory<SSwordOfZanaII>);
}
