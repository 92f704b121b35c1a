/*
 * Gives creatures their house bonuses, sets the bow's sounds, ties a town to its colony marker and
 * keeps the world's list of cards already cast, then enters these helpers and those composed
 * purely from templates in the registry. The ability hooks receive a pointer to a running value
 * and change it when the creature's house bit lies in that ability's mask. The card list lives in
 * a spell on the world, so the static functions look that spell up at each call and do nothing
 * without it.
 */
#include "spells/basic_helpers.h"

#include "spells/board_hop.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

// --- House abilities.

namespace {
// House masks of the five abilities.
constexpr int kHitPointHouses = 0x111; // Body, Justice, Unmaking
// The five masks share no bit and together fill 0xfff, so each of the twelve house bits selects
// exactly one ability. Moving a house means clearing its bit in the old mask too.
constexpr int kClimbingHouses = 0x404; // Making, Despair
constexpr int kSwimmingHouses = 0x802; // Mind, Hope
constexpr int kMeleeHouses = 0x0e0;    // War, Abomination, Death
constexpr int kMissileHouses = 0x208;  // Life, Nature
} // namespace

HNationAbility::HNationAbility(CPlayer* owner) : THelper(owner) {}
HNationAbility::~HNationAbility() = default;

// A result of 0 fails every mask test below, so without a creature the hooks leave their values
// alone.
int HNationAbility::HouseBit() const {
    return Layers::CreatureHouseBit(GetCreature());
}

bool HNationAbility::HasClass(int classBit) const {
    return (Layers::CreatureUnitClass(GetCreature()) & classBit) != 0;
}

void HNationAbility::Execute() {
    // The two points healed below match the two that AlterMaxHp adds; without them a recruit at
    // full health would start two short of its raised maximum.
    THelper::Execute();
    // Once, when the recruit comes into play: not again when a saved game
    // casts its spells back.
    if ((HouseBit() & kHitPointHouses) && !SpellGame::IsRestoring())
        Layers::HealCreature(GetCreature(), 2);
}

void HNationAbility::AlterMaxHp(int* value) {
    if (HouseBit() & kHitPointHouses) *value += 2;
}

void HNationAbility::AlterClimbing(int* value) {
    // Assigned, not added: the value becomes 1 whatever it was before, so repeated calls do not
    // pile up.
    if (HouseBit() & kClimbingHouses) *value = 1;
}

void HNationAbility::AlterSwimming(int* value) {
    if (HouseBit() & kSwimmingHouses) *value = 1;
}

void HNationAbility::AlterMeleeWeaponDamage(int* value) {
    // House, round and class must all agree: a swordsman's damage of 3 becomes 4 in round 2 and
    // stays 3 in rounds 1 and 3.
    if ((HouseBit() & kMeleeHouses) && GetRound() == 2 && HasClass(1)) *value += 1;
}

void HNationAbility::AlterMissileWeaponDamage(int* value) {
    if ((HouseBit() & kMissileHouses) && GetRound() == 1 && HasClass(2)) *value += 1;
}

// --- The bow.

HBow::HBow(CPlayer* owner) : THelper(owner) {
    // Missile outcomes: a miss, an unharmed victim, a wounded victim.
    SetOutcomeSound(2, -1, 18);
    SetOutcomeSound(2, 0, 2);
    SetOutcomeSound(2, 1, 19);
}
HBow::~HBow() = default;

bool HBow::GrantsBow() const {
    return true;
}

// --- The colony marker.

void SColonySentry::Apply(CSpell* spell, bool entering) {
    if (entering)
        Layers::RenewStructureLook(spell->GetTarget());
    else if (spell->GetEnchantFlag())
        Layers::DestroyStructure(spell->GetTarget());
}

HColony::HColony(CPlayer* owner) : TScopeSentry(owner) {}
HColony::~HColony() = default;

// This class is not built on THelper, so it states its own number and name; kNumber must match the
// number registered below.
int HColony::GetNumber() const {
    return kNumber;
}
std::string HColony::GetName() const {
    return "Colony";
}

// --- The once-per-game record.

HOneInSet::HOneInSet(CPlayer* owner) : THelper(owner) {}
HOneInSet::~HOneInSet() = default;

bool HOneInSet::Excludes(CSpell* spell) {
    return spell && Holds(spell->GetNumber());
}

// The card data names the helper; a table without the entry (a bare rules
// game) still gives the player a reason.
std::string HOneInSet::GetName() const {
    std::string name = THelper::GetName();
    return name.empty() ? "Once per Game" : name;
}

void HOneInSet::SaveLayerState(CLayerState& state) const {
    THelper::SaveLayerState(state);
    // The count goes ahead of the numbers so the reader knows where the record stops: cards 12 and
    // 40 are stored as 2, 12, 40, after the base's own values.
    state.Put(static_cast<int>(m_record.size()));
    for (int number : m_record) state.Put(number);
}

// A record cut short keeps the numbers it holds; numbers that name no card
// are dropped.
void HOneInSet::RestoreLayerState(CLayerState& state) {
    THelper::RestoreLayerState(state);
    int count = 0;
    // Without a count the present record stays untouched; once a count is read, the saved numbers
    // replace it.
    if (!state.Take(count)) return;
    m_record.clear();
    // The index is tested before Take, so no value beyond the count is consumed from the state.
    for (int i = 0, number = 0; i < count && state.Take(number); ++i)
        if (number > 0) m_record.insert(number);
}

HOneInSet* HOneInSet::Find() {
    // The cast also gives null when the world's spell of this number is of another type.
    CSpellTarget* world = SpellGame::World();
    return world ? dynamic_cast<HOneInSet*>(world->FindSpell(kNumber)) : nullptr;
}

void HOneInSet::NoteCard(int number) {
    // Noting a card twice is harmless, because the set holds each number once.
    if (HOneInSet* record = Find()) record->m_record.insert(number);
}

void HOneInSet::ForgetCard(int number) {
    if (HOneInSet* record = Find()) record->m_record.erase(number);
}

// --- Registration.

namespace {

using HPromotion =
    THelper<4106, 0, TOneId<4106, TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;
using HChargeLevel =
    THelper<4111, 0, TAlterCalc<16, SAddNData, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>;
using HChargeHitPoints =
    THelper<4256, 0, TAlterCalc<32, SAddNData, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>;
using HSwimming = THelper<4121, 0, TTerrainWalk<2, ESpell<QVCreatureSpell, 3, 3>>>;
using HMinionCantMove = THelper<4253, 0, TCantMove<ESpell<QVCreatureSpell, 3, 3>>>;
using HGroupCantMove = THelper<4254, 0, TCantMove<ESpell<CInfectiousCreatureSpell, 3, 12>>>;
using HWithdrawRound3 =
    THelper<4266, 0, TWithdrawInRound<3, ESpell<CInfectiousCreatureSpell, 3, 8>>>;
using HWithdrawAtOnce =
    THelper<4267, 0, TWithdrawNoZoom<TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>>>;
using HMissileWard = THelper<4269, 0, TAlterDamageTaken<2, -2, ESpell<QVCreatureSpell, 3, 2>>>;
using HGroundWard =
    THelper<4270, 0, TAlterDamageIf<-1, THasWalk<32, 0>, ESpell<QVCreatureSpell, 3, 2>>>;
using HTakeControl = THelper<4258, 0, TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 12>>>;
using HBotOfMother =
    THelper<4259, 0, TBotUsesMother<TInstallBot<2, ESpell<CInfectiousCreatureSpell, 3, 12>>>>;
using HSuspendBot = THelper<4260, 0, TSuspendBot<ESpell<CInfectiousCreatureSpell, 3, 12>>>;
using HCardArt = THelper<4264, 0, TCardArt<ESpell<CInfectiousCreatureSpell, 3, 12>>>;

} // namespace

// The numbers repeat the first template argument of the aliases above and of the header's THelper
// classes, so a change must be made in both places.
void RegisterBasicHelpers() {
    RegisterHelper(4135, &MakeSpellOf<HNationAbility>);
    RegisterHelper(4097, &MakeSpellOf<HBow>);
    RegisterHelper(4106, &MakeSpellOf<HPromotion>);
    RegisterHelper(4235, &MakeSpellOf<HColony>);
    RegisterHelper(4111, &MakeSpellOf<HChargeLevel>);
    RegisterHelper(4256, &MakeSpellOf<HChargeHitPoints>);
    RegisterHelper(4121, &MakeSpellOf<HSwimming>);
    RegisterHelper(4253, &MakeSpellOf<HMinionCantMove>);
    RegisterHelper(4254, &MakeSpellOf<HGroupCantMove>);
    RegisterHelper(4160, &MakeSpellOf<HOneInSet>);
    RegisterHelper(4266, &MakeSpellOf<HWithdrawRound3>);
    RegisterHelper(4267, &MakeSpellOf<HWithdrawAtOnce>);
    RegisterHelper(4269, &MakeSpellOf<HMissileWard>);
    RegisterHelper(4270, &MakeSpellOf<HGroundWard>);
    RegisterHelper(4258, &MakeSpellOf<HTakeControl>);
    RegisterHelper(4259, &MakeSpellOf<HBotOfMother>);
    RegisterHelper(4260, &MakeSpellOf<HSuspendBot>);
    RegisterHelper(4264, &MakeSpellOf<HCardArt>);
    // SendOffBoard makes its hop by this number and gives up if the result is not an
    // HFiniteBoardHop.
    RegisterHelper(4257, &MakeSpellOf<HFiniteBoardHop>);
}
