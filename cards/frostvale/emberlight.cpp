// The Emberlight cards: a world that forbids discards, a gate that throws
// its neighbours away, a court that hides a structure, a doppelganger, an
// ice age, random moves on a structure, flamewalk, a spiral that takes
// monsters out of the game, lost attacks, a pyre of enchantments, a
// dispelling shield, a burst of cheaper spells.
#include "cards/frostvale/emberlight.h"

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/duskmere/art_mana_layers.h"
#include "cards/frostvale/emberlight_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/gorgons_gaze.h"
#include "cards/legends/unmaking_layers.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/random_picks.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/square_predicates.h"
#include "model/stat_block.h"
#include "model/target_selection.h"
#include "model/victim_choice.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/layer_state.h"
#include "spells/layer_support.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// Expires enchanted Alterations and Conjurations on a recruit or monster
// from the creature: the first one found (step -1) or all of them (step
// 1), `except` aside; answers how many went.
int DispelMinionSpells(QVCreature* creature, const CSpell* except, int step) {
    if (!creature) return 0;
    int removed = 0;
    for (const SpellRef& ref : AttachedSpells(creature)) {
        CSpell* s = ref.get();
        if (s == except || s->HasEnded() || !s->GetEnchantFlag()) continue;
        const int type = s->GetSpellType();
        if (type != CSpell::kAlteration && type != CSpell::kConjuration) continue;
        if (!(s->GetTargetType() & 3)) continue;
        s->ExpireNow();
        ++removed;
        if (step < 0) break;
    }
    return removed;
}

CSquare* GroupSquareOf(const CSpell* spell) {
    QVCreature* creature = spell->GetCreature();
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? group->GetSquare() : nullptr;
}

} // namespace

// ------------------------------------------------------------ Destiny Manifest

// Four turns without discards for anyone, with its picture in corner 3.
class SDestinyManifest
    : public TFinite2<4, TAllowDiscard<0, TBoardArt<3, 7, ESpell<CSpell, 4, 128>>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 601; }
    std::string GetName() const override { return "Destiny Manifest"; }
    std::string GetBoardArt() override {
        static const std::string name = "board_LR_stillwater";
        return name;
    }
};

// ------------------------------------------------------------ Gatemouth

// The gate's maximum hit points fall by one a turn; before each combat it
// throws every group next to it to a free square away from it.
class HGatemouth
    : public THelper<4236, 0, TAlterVary<32, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>> {
public:
    using THelper::THelper;
    FROSTVALE_NEW_INSTANCE(HGatemouth)
    void OnCommencePhase() override {
        AddVary(-1);
        QVCreature* creature = GetCreature();
        // A gate without hit points left leaves the board as any creature does.
        if (creature && creature->GetMaxHitPoints() <= 0) {
            SSpellHold hold(this);
            if (CGroup* group = creature->GetGroup()) {
                group->KickAll(nullptr, this, 3, nullptr);
                group->RemoveDead();
            }
        }
    }
    int OnPreCombatPhase() override {
        SSpellHold hold(this);
        CSquare* square = GroupSquareOf(this);
        if (!square) return 5;
        ChoiceFilter filter;
        filter.Init(GetOwner());
        for (CGroup* group : SelectGroupsOnSquares({square}, 4, 0, &filter)) {
            ChoiceFilter away;
            away.Init(GetOwner());
            away.reference = square;
            CSquare* to = SelectAndPickOne(1, square, 259, &away, true);
            // With its sound: the throw is heard.
            if (to) BoardHop::HopGroupAcrossForSpell(group, to, this, 31);
        }
        return 5;
    }
};

class SGatemouth : public TAddOneSpell<TMakeSpell<4236, 0>,
                                       TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 602; }
    std::string GetName() const override { return "Gatemouth"; }
};

// ------------------------------------------------------------ Seelie Court

// The structure leaves the board for one to three turns, then stands again
// for one to three, over and over; while it is away its owner keeps its
// mana and its novices, and it waits to come back while a group or another
// structure holds the square. A Quorvel never leaves: its countdowns only
// draw.
class SSeelieCourt
    : public TCheckState<3, TCheckStructure<1, 0>, TWrack<80, ESpell<CSpell, 3, 64>>> {
public:
    using TCheckState::TCheckState;
    int GetNumber() const override { return 603; }
    std::string GetName() const override { return "Seelie Court"; }
    // A reloaded Court stands as it was saved, its structure maybe away.
    bool IsRequirementActive() override {
        return IsFreshCast(GetCastMode()) && TCheckState::IsRequirementActive();
    }
    void Execute() override {
        TCheckState::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        SSpellHold hold(this);
        CSquare* square = SquareOfSpellByKind(this);
        if (!square) return;
        Lift(square);
        // The kernel stepped it this turn, before the spells.
        m_steppedThisTurn = m_held != nullptr;
    }
    // A structure still away is destroyed with the Court.
    ~SSeelieCourt() override { DropHeld(); }
    void OnCommencePhase() override {
        TCheckState::OnCommencePhase();
        SSpellHold hold(this);
        // The kernel steps the structures on the board as a turn starts,
        // and clears their used novices at its commence: the one away
        // takes both steps here.
        if (m_held && !m_steppedThisTurn) m_held->NoviceTick();
        m_steppedThisTurn = false;
        Countdown();
        if (m_held) m_held->ClearUsedNovices();
    }
    void AlterMana(CPlayer* player, int* amount, int sphere) override {
        TCheckState::AlterMana(player, amount, sphere);
        if (m_held && amount && player && player == m_held->GetOwner())
            *amount += m_held->CreateMana(sphere);
    }
    // The structure away is in no board record: the Court keeps it in its
    // own, and whether this turn's step is done (a game saved between the
    // cast and the commence must not step the structure twice).
    void SaveLayerState(CLayerState& state) const override {
        TCheckState::SaveLayerState(state);
        BoardHop::PutHeldStructure(state, m_held.get());
        state.Put(m_steppedThisTurn ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        TCheckState::RestoreLayerState(state);
        if (std::unique_ptr<CRecruitFactory> held = BoardHop::TakeHeldStructure(state))
            m_held = std::move(held);
        int stepped = 0;
        state.Take(stepped);
        m_steppedThisTurn = m_held && stepped == 1;
    }

private:
    void Countdown() {
        const int left = GetRemainingTurns() - 1;
        SetRemainingTurns(left > 0 ? left : 0);
        if (left > 0) return;
        CSquare* square = SquareOfSpellByKind(this);
        if (!square) return;
        if (square->HasStructure() && !m_held) {
            Lift(square);
            return;
        }
        // It waits for a free square, asked again each turn.
        if (square->HasStructure() || square->HasGroup() || !m_held) return;
        // Placing a structure ends the square's enchantments: not this one.
        SetEnchantFlag(false);
        square->PutStructure(m_held);
        SetEnchantFlag(true);
        square->Redraw(0);
        SetTargetType(kStructure);
        SetRemainingTurns(static_cast<int>(SharedRandom(3)) + 1);
    }
    void Lift(CSquare* square) {
        SetTargetType(kSquare);
        m_held = square->LiftStructure();
        SetRemainingTurns(static_cast<int>(SharedRandom(3)) + 1);
    }
    // No list knows the structure away any more; its bar goes with it.
    void DropHeld() {
        if (!m_held) return;
        std::unique_ptr<CRecruitFactory> gone = std::move(m_held);
        BoardScreen().CloseStructureBar(gone.get());
    }

    std::unique_ptr<CRecruitFactory> m_held;
    // Lifted by this turn's cast, after the kernel's step of the structure.
    bool m_steppedThisTurn = false;
};

// ------------------------------------------------------------ Ice Age

// Every Water square turns Ice before each turn's moves.
class SIceAge : public THasHelper<4103, ESpell<CSpell, 3, 128>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 604; }
    std::string GetName() const override { return "Ice Age"; }
    void OnPreMovePhase() override {
        THasHelper::OnPreMovePhase();
        for (CSquare* square : BoardSquares())
            if (square->GetTerrainKind() == 2)
                AddTerrainToSquare(square, 10, GetOwner(), false, false);
    }
};

// ------------------------------------------------------------ Zurzavar

// For four turns a group on the structure moves at random.
class SZurzavar : public TFinite2<4, ESpell<CSpell, 4, 64>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 605; }
    std::string GetName() const override { return "Zurzavar"; }
    void OnPreMovePhase() override {
        TFinite2::OnPreMovePhase();
        CSquare* square = SquareOfSpellByKind(this);
        CGroup* group = square ? square->GetGroup() : nullptr;
        if (!group) return;
        if (CSpell* move = MakeHelperSpell(4271, GetOwner()))
            CastSpellOnTarget(move, group, SpellBoard::AsTarget(square), 0);
    }
};

// ------------------------------------------------------------ Doppelganger

// At each battle's start the doppelganger becomes a random enemy monster,
// stats, kind, weapon and look, and kills it.
class HDoppelganger : public THelper<4237, 0, TCopiesSprite<ESpell<QVCreatureSpell, 3, 2>>> {
public:
    explicit HDoppelganger(CPlayer* owner) : THelper(owner) { SetCopiedNumber(606); }
    // A clone starts again from the constructor's look.
    HDoppelganger* NewInstance() const override { return new HDoppelganger(GetOwner()); }
    int OnBeginCombat() override {
        THelper::OnBeginCombat();
        QVCreature* creature = GetCreature();
        if (!creature) return 5;
        QVCreature* victim = ChooseCreatureTarget(creature, 4095, 0x4000);
        if (!victim) return 5;
        SSpellHold hold(this);
        HealCreature(creature, -1);
        ApplyStatBlock(creature, victim->CopyStatBlock());
        creature->SetKind(victim->GetKindWord());
        SetBow(creature, victim->HasMissileWeapon());
        SetCopiedNumber(victim->GetTileNumber());
        if (CGroup* group = creature->GetGroup()) group->UpdateSprite(14);
        KillCreatureBySpell(this, victim, creature, nullptr, nullptr);
        return 5;
    }
};

class SDoppelganger
    : public TAddOneSpell<TMakeSpell<4237, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 606; }
    std::string GetName() const override { return "Doppelganger"; }
};

// ------------------------------------------------------------ Firewalking

class SFireWalking : public TTerrainWalk<16, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TTerrainWalk::TTerrainWalk;
    FROSTVALE_NEW_INSTANCE(SFireWalking)
    int GetNumber() const override { return 607; }
    std::string GetName() const override { return "Firewalking"; }
};

// ------------------------------------------------------------ Fuligin

// Each hit by an enemy takes one of the attacker's enchantments away.
class SFuligin : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 609; }
    std::string GetName() const override { return "Fuligin"; }
    void OnHitByEnemy(QVCreature* attacker) override {
        ESpell::OnHitByEnemy(attacker);
        SSpellHold hold(this);
        if (DispelMinionSpells(attacker, nullptr, -1) == 0) return;
        if (CSquare* square = GroupSquareOf(this)) Layers::ShowEffectAt(this, square);
    }
};

// ------------------------------------------------------------ Syzygy

// Next turn, until its moves are planned, the owner's spells cost one less
// of each of his house's spheres.
class SSyzygy : public TBurstCostN<1, -1, ESpell<CSpell, 2, 128>> {
public:
    using TBurstCostN::TBurstCostN;
    int GetNumber() const override { return 610; }
    std::string GetName() const override { return "Syzygy"; }
};

// ------------------------------------------------------------ Cessao Spiral

// A monster group on the square, or entering it, leaves the game.
class SCessaoSpiral : public TGetOccupant<ESpell<CSpell, 3, 16>> {
public:
    using TGetOccupant::TGetOccupant;
    int GetNumber() const override { return 611; }
    std::string GetName() const override { return "Cessao Spiral"; }
    void Execute() override {
        TGetOccupant::Execute();
        ActOnSquare();
    }
    void OnPreMovePhase() override {
        TGetOccupant::OnPreMovePhase();
        ActOnSquare();
    }
    int OnPreCombatPhase() override {
        TGetOccupant::OnPreCombatPhase();
        ActOnSquare();
        return 5;
    }
    void ActOnOccupant(CGroup* group) override {
        QVCreature* first = group ? group->GetFirstCreature() : nullptr;
        if (!first || !IsOfHouseAndClass(first, 4095, 0x4000)) return;
        SSpellHold hold(this);
        if (group->KickAllBut(nullptr, this, 4) > 0) Layers::ShowEffect(this);
    }

private:
    void ActOnSquare() {
        if (CSquare* square = SquareOfSpellByKind(this))
            if (CGroup* group = square->GetGroup()) ActOnOccupant(group);
    }
};

// ------------------------------------------------------------ Oblivion

// The group cannot attack while it fights; a creature struck by an enemy
// attacks again.
class SOblivion
    : public TAlterVary<4, TAlterRoot<TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 4>>>> {
public:
    explicit SOblivion(CPlayer* owner) : TAlterVary(owner) { SetVary(-1000); }
    SOblivion* NewInstance() const override { return new SOblivion(GetOwner()); }
    int GetNumber() const override { return 612; }
    std::string GetName() const override { return "Oblivion"; }
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        TAlterVary::OnTakeDamage(attacker, amount);
        if (attacker) SetVary(0);
        return 5;
    }
};

// ------------------------------------------------------------ Pyre

// A swordsman's enchantments burn into melee strength, one for each.
class SPyre : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                               TAlterVary<1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 613; }
    std::string GetName() const override { return "Pyre"; }
    void Execute() override {
        if (!IsFreshCast(GetCastMode())) return;
        SSpellHold hold(this);
        SetVary(DispelMinionSpells(GetCreature(), this, 1));
    }
};

// ------------------------------------------------------------ Lava Flow

// Three turns of lava, then barren ground.
using HLavaRun = THelper<4238, 0, TTempTerrain<11, 12, TFinite2<3, ESpell<CSpell, 4, 16>>>>;

// A saved game casts the flow again before the volcano it laid, which is
// newer: its recast stands on the bare board.
struct SLavaFlowRecast {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return spell && !IsFreshCast(spell->GetCastMode());
    }
};

// A volcano (a mountain becomes one) that, about one turn in three, spreads
// lava to one or two free neighbours that are neither mountain nor volcano.
class SLavaFlow
    : public THasHelper<
          4155,
          TCheckReq<
              TCheckOr<TCheckTerrain<5, 1>,
                       TCheckAnd<TCheckIsState<7>, TCheckOr<TCheckTerrain<3, 1>, SLavaFlowRecast>>>,
              TPave<-100, 5, ESpell<CSpell, 3, 16>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 608; }
    std::string GetName() const override { return "Lava Flow"; }
    void OnCommencePhase() override {
        THasHelper::OnCommencePhase();
        if (SharedRandom(3) != 0) return;
        CSquare* square = SquareOfSpellByKind(this);
        if (!square) return;
        SSpellHold hold(this);
        ChoiceFilter filter;
        filter.Init(GetOwner());
        SquareList list = SelectTargets(4, square, 147470, &filter, nullptr);
        if (!list) return;
        std::vector<CSquare*> free;
        for (QVNode<CSquare>* n = list.get(); n; n = n->Next())
            if (n->Value()) free.push_back(n->Value());
        if (free.empty()) return;
        for (int n = SharedRandom(2) + 1; n > 0 && !free.empty(); --n) {
            const int at = SharedRandom(static_cast<unsigned>(free.size()));
            CSquare* to = free[at];
            free.erase(free.begin() + at);
            CastSpellOnTargetObject(new HLavaRun(GetOwner()), SpellBoard::AsTarget(to), this, 0);
        }
    }
};

// ------------------------------------------------------------ Shield of Vela

// One in play; three gazes on one victim kill it.
class SShieldOfVela
    : public TOneInPlay<614,
                        TGazeOnStrikeEnemy<HGorgonsGaze, 3, 0, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    explicit SShieldOfVela(CPlayer* owner) : TOneInPlay(owner) { SetHelperId(4183); }
    int GetNumber() const override { return 614; }
    std::string GetName() const override { return "Shield of Vela"; }
};

// ------------------------------------------------------------ Registration

void RegisterEmberlightCards() {
    RegisterCard(606, &CardFactory<SDoppelganger>);
    RegisterCard(611, &CardFactory<SCessaoSpiral>);
    RegisterCard(613, &CardFactory<SPyre>);
    RegisterCard(604, &CardFactory<SIceAge>);
    RegisterCard(612, &CardFactory<SOblivion>);
    RegisterCard(614, &CardFactory<SShieldOfVela>);
    RegisterCard(601, &CardFactory<SDestinyManifest>);
    RegisterCard(603, &CardFactory<SSeelieCourt>);
    RegisterCard(609, &CardFactory<SFuligin>);
    RegisterCard(607, &CardFactory<SFireWalking>);
    RegisterCard(610, &CardFactory<SSyzygy>);
    RegisterCard(602, &CardFactory<SGatemouth>);
    RegisterCard(605, &CardFactory<SZurzavar>);
    RegisterCard(608, &CardFactory<SLavaFlow>);
    RegisterHelper(4236, &CardFactory<HGatemouth>);
    RegisterHelper(4237, &CardFactory<HDoppelganger>);
    // Made by the flow alone; a saved game makes it back.
    RegisterRestoreOnly(4238, &CardFactory<HLavaRun>);
}
