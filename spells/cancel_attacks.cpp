/*
 * Takes attacks away in battle by subtracting 1000 from the attacks-per-turn value passed in. One
 * helper does so for its own creature in a single round, found by comparing the current round with
 * a stored one. The other casts a child on its creature's group; each copy refers back to that
 * mother and enters itself in her list, and she expires when the last leaves it. Both helpers
 * expire when combat ends.
 */
#include "spells/cancel_attacks.h"

#include <algorithm>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "spells/spell_registry.h"

namespace {

// The round of the battle in progress; -1 when none runs.
int BattleRound() {
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    CBattle* battle = kernel ? kernel->GetBattle() : nullptr;
    return battle ? battle->GetRound() : -1;
}

// The helpers are made without identity, enchant or stacking.
void MakePlain(CSpell* spell) {
    spell->SetIdentityNumber(0);
    spell->SetEnchantFlag(false);
    spell->SetStackable(false);
}

void ShowEffectWhenEnchanted(CSpell* spell) {
    if (spell->GetEnchantFlag()) BoardScreen().ShowTargetEffect(spell, nullptr);
}

} // namespace

CSpell* CastAsHelper(CSpell* spell, CGroup* group, CSpell* parent) {
    if (!spell) return nullptr;
    spell->SetEnchantFlag(false);
    return CastSpellOnGroupObject(spell, group, parent, 0);
}

// The seed is set before the cast, so the spell already has it when it executes. The enchant flag
// is left alone, unlike in CastAsHelper.
CSpell* CastWithSeed(CSpell* spell, int seed, CSpellTarget* target, CSpell* parent) {
    if (!spell) return nullptr;
    spell->SetSeed(seed);
    return CastSpellOnTargetObject(spell, target, parent, 0);
}

// --- HCancelAttacks

HCancelAttacks::HCancelAttacks(CPlayer* owner)
    : QVCreatureSpell(kConjuration, owner, kMinion), m_round(BattleRound()) {
    MakePlain(this);
}

void HCancelAttacks::Execute() {
    QVCreatureSpell::Execute();
    // Cast in round 2, it acts in round 3. Cast outside a battle, m_round is -1 and this gives 0;
    // the two differ, so nothing is cancelled until OnBeginCombat sets both.
    m_actRound = m_round + 1;
}

int HCancelAttacks::OnBeginCombat() {
    // The two values differ until OnNewCombatRound reports round 1, which is then the cancelled
    // one.
    m_actRound = 1;
    m_round = 0;
    return QVCreatureSpell::OnBeginCombat();
}

int HCancelAttacks::OnNewCombatRound(int round) {
    m_round = round;
    return QVCreatureSpell::OnNewCombatRound(round);
}

void HCancelAttacks::OnEndCombat() {
    // Reset first, so the round no longer matches m_actRound while the rest of the ending runs.
    m_round = -1;
    QVCreatureSpell::OnEndCombat();
    ShowEffectWhenEnchanted(this);
    Expire();
}

void HCancelAttacks::AlterAttacksPerTurn(int* value) {
    // The value is lowered, not set to zero, so it can go negative: 2 attacks become -998.
    if (m_round == m_actRound) *value -= 1000;
}

void HCancelAttacks::GetCounter(int& value, std::string& label) const {
    value = m_quantity;
    label = QuantityLabel();
}

void HCancelAttacks::GetExtraText(std::string& text) const {
    text = std::to_string(m_quantity);
}

void HCancelAttacks::AddQuantity(int quantity) {
    m_quantity += quantity;
    m_actRound = m_round + 1;
}

CSpell* HCancelAttacks::Clone() const {
    return new HCancelAttacks(GetOwner());
}

// --- HCancelOtherAttacksChild

HCancelOtherAttacksChild::HCancelOtherAttacksChild(CPlayer* owner, HCancelOtherAttacks* mother)
    : CInfectiousCreatureSpell(kConjuration, owner, kGroup, false), m_mother(mother) {
    MakePlain(this);
}

HCancelOtherAttacksChild::~HCancelOtherAttacksChild() {
    // The mother lists plain pointers, so a dying child must leave the list. Passing false keeps
    // the destructor from expiring her.
    if (HCancelOtherAttacks* mother = GetMotherSpell()) mother->RemoveChild(this, false);
}

HCancelOtherAttacks* HCancelOtherAttacksChild::GetMotherSpell() const {
    return static_cast<HCancelOtherAttacks*>(m_mother.get());
}

CSpell* HCancelOtherAttacksChild::GetMother() const {
    return m_mother.get();
}

void HCancelOtherAttacksChild::Execute() {
    if (HCancelOtherAttacks* mother = GetMotherSpell()) mother->AddChild(this);
    CInfectiousCreatureSpell::Execute();
}

void HCancelOtherAttacksChild::Undo() {
    // Taken before RemoveChild, which may expire the mother, whose own Undo ends children in turn.
    SSpellHold hold(this);
    if (HCancelOtherAttacks* mother = GetMotherSpell()) mother->RemoveChild(this, true);
    CInfectiousCreatureSpell::Undo();
}

void HCancelOtherAttacksChild::AlterAttacksPerTurn(int* value) {
    // Without a mother (one made by number, as a reloaded spell list makes
    // it) there is no creature to spare and nothing is cancelled.
    HCancelOtherAttacks* mother = GetMotherSpell();
    if (mother && GetCreature() != mother->GetCreature()) *value -= 1000;
}

CInfectiousCreatureSpell* HCancelOtherAttacksChild::NewInstance() const {
    // Copies share the mother, so they enter the same list and spare the same creature.
    return new HCancelOtherAttacksChild(GetOwner(), GetMotherSpell());
}

// --- HCancelOtherAttacks

HCancelOtherAttacks::HCancelOtherAttacks(CPlayer* owner)
    : QVCreatureSpell(kConjuration, owner, kMinion) {
    MakePlain(this);
}

HCancelOtherAttacks::~HCancelOtherAttacks() = default;

void HCancelOtherAttacks::Execute() {
    QVCreatureSpell::Execute();
    CGroup* group = GetGroup();
    // Executing again while children are still listed casts no second set.
    if (!m_children.empty() || !group) return;
    int living = group->CountLiving();
    if (living < 1) return;
    m_children.reserve(static_cast<std::size_t>(living));
    CastSpellOnGroupObject(new HCancelOtherAttacksChild(GetOwner(), this), group, this, 0);
}

void HCancelOtherAttacks::Undo() {
    SSpellHold hold(this);
    // Each ending child takes itself off the list: end a copy of it.
    std::vector<SpellRef> children(m_children.begin(), m_children.end());
    // The copy holds references, so a child stays alive through its own ending even after leaving
    // m_children.
    for (const SpellRef& child : children) child->ExpireNow();
    QVCreatureSpell::Undo();
}

void HCancelOtherAttacks::OnEndCombat() {
    QVCreatureSpell::OnEndCombat();
    ShowEffectWhenEnchanted(this);
    Expire();
}

void HCancelOtherAttacks::OnRemoveMinionFromGame(QVCreature* creature) {
    // The children are ended before the base class handles the removal; the creature passed in is
    // not compared with the mother's.
    Undo();
    QVCreatureSpell::OnRemoveMinionFromGame(creature);
}

CSpell* HCancelOtherAttacks::Clone() const {
    return new HCancelOtherAttacks(GetOwner());
}

bool HCancelOtherAttacks::AddChild(HCancelOtherAttacksChild* child) {
    if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return false;
    m_children.push_back(child);
    return true;
}

bool HCancelOtherAttacks::RemoveChild(HCancelOtherAttacksChild* child, bool expireWhenEmpty) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return false;
    // Erased before Expire, so an Undo that follows does not find this child again.
    m_children.erase(it);
    if (expireWhenEmpty && m_children.empty()) Expire();
    return true;
}

void RegisterCancelAttackHelpers() {
    RegisterHelper(HCancelAttacks::kNumber, &MakeSpellOf<HCancelAttacks>);
    // The constructor also takes a mother, so this factory passes null, and such a child cancels
    // nothing.
    RegisterHelper(HCancelOtherAttacksChild::kNumber, [](CPlayer* owner) -> CSpell* {
        return new HCancelOtherAttacksChild(owner, nullptr);
    });
    RegisterHelper(HCancelOtherAttacks::kNumber, &MakeSpellOf<HCancelOtherAttacks>);
}
