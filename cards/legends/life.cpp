// The Life legend file: Lienna, whose hero keeps the edge for its player;
// the Bard, a recruit that strikes nothing and cheers its group on;
// Incarnate, which brings a dying recruit back at its Quorvel; Terrain
// Bind; and the Undine, a water monster with a Siren Song that dies off
// Water.
#include "cards/legends/life.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/life_layers.h"
#include "model/board_screen.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Lienna

// The hero takes the edge for its owner at once and keeps it while it lives.
using HLienna = THelper<4174, 0, TIsHero<TKeepInitiative<16, ESpell<QVCreatureSpell, 5, 1>>>>;

class XLienna
    : public TCheckReq<
          TCheckTerrain<1, 1>,
          TAddHero<8, 8192, 4174, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    XLienna* NewInstance() const override { return new XLienna(GetOwner()); }
    int GetNumber() const override { return 440; }
    std::string GetName() const override { return "Lienna"; }
};

// ------------------------------------------------------------ Bard

class HBard;

// On the bard's group: +1 melee for each of its creatures.
using HBardsSong = THelper<
    4159, 0,
    TTellsMother<HBard, TAlterFixed<1, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>>;

// On the bard: no weapon damage, +2 armour, the harp's pictures, and its
// song on the group. It sings out when it is hurt.
class HBard
    : public THelper<
          4158, 0,
          TGroupMother<
              HBardsSong,
              TCardArt<TWeaponArt<TAlterFixed<
                  1, -1000,
                  TAlterFixed<2, -1000,
                              TAlterFixed<8, 2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>>>> {
public:
    using THelper::THelper;
    std::string ArtName() override {
        static const std::string name = "harp";
        return name;
    }
    // Display only: the sound tells how hurt the bard was before the blow.
    void OnPostTookDamage(QVCreature* attacker, int damage) override {
        THelper::OnPostTookDamage(attacker, damage);
        if (attacker && damage && GetCreature())
            BoardScreen().PlaySoundById(23 + LifeLegendLayers::HealthBand(GetCreature()));
    }
    // Leaving the game undoes the helper inside this hook: it stays held.
    void OnRemoveMinionFromGame(QVCreature* creature) override {
        SSpellHold hold(this);
        THelper::OnRemoveMinionFromGame(creature);
    }
    HBard* NewInstance() const override {
        auto* fresh = new HBard(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SBard : public TAddRecruit<8, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TAddRecruit::TAddRecruit;
    void OnRecruitMade(QVCreature* recruit) override {
        CastSpellOnCreatureObject(new HBard(GetOwner()), recruit, this, 0);
    }
    SBard* NewInstance() const override { return new SBard(GetOwner()); }
    int GetNumber() const override { return 411; }
    std::string GetName() const override { return "Bard"; }
};

// ------------------------------------------------------------ Incarnate

// A recruit that dies comes back at its player's Quorvel, of its class and
// house, unless an enemy group stands there.
class SIncarnate : public TAddsQuorvelRecruit<0, 0, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAddsQuorvelRecruit::TAddsQuorvelRecruit;
    int RecruitFor() override { return 1; }
    void OnDies(QVCreature* killer) override {
        TAddsQuorvelRecruit::OnDies(killer);
        SSpellHold hold(this);
        QVCreature* dying = GetCreature();
        ShowTargetEffect(this, nullptr);
        if (!dying) return;
        if (QVCreature* made = MakeRecruit(GetCreatureHouseBit(dying), dying->GetKindWord() << 12))
            RecruitLayers::JoinBattle(made);
    }
    int GetNumber() const override { return 442; }
    std::string GetName() const override { return "Incarnate"; }
};

// ------------------------------------------------------------ Terrain Bind

class STerrainBind
    : public TFinite2<3, TCantMoveIf<SSGQNeqTerrain, ESpell<CInfectiousCreatureSpell, 4, 12>>> {
public:
    using TFinite2::TFinite2;
    STerrainBind* NewInstance() const override {
        auto* fresh = new STerrainBind(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 409; }
    std::string GetName() const override { return "Terrain Bind"; }
};

// ------------------------------------------------------------ Undine

// The Undine swims, and dies at the next commence, pre-move or pre-combat
// phase once its square is no longer Water.
class HUndine
    : public THelper<
          4188, 0,
          TTerrainWalk<2, TDiesMinionIf<1, TCheckTerrain<2, 0>, ESpell<QVCreatureSpell, 3, 2>>>> {
public:
    using THelper::THelper;
    void OnCommencePhase() override {
        THelper::OnCommencePhase();
        KillTarget();
    }
    void OnPreMovePhase() override {
        THelper::OnPreMovePhase();
        KillTarget();
    }
    int OnPreCombatPhase() override {
        THelper::OnPreCombatPhase();
        KillTarget();
        return 5;
    }
    HUndine* NewInstance() const override {
        auto* fresh = new HUndine(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SUndine
    : public TCheckReq<
          TCheckTerrain<2, 1>,
          TAddOneSpell<TMakeSpell<4188, 0>,
                       TAddOneSpell<TMakeSpell<443, 0>,
                                    TAddOneSpell<TMakeSpell<4253, 0>,
                                                 TCreateMonsterGroup<
                                                     1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 437; }
    std::string GetName() const override { return "Undine"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterLifeLegendCards() {
    RegisterCard(440, &CardFactory<XLienna>);
    RegisterHelper(4174, &CardFactory<HLienna>);
    RegisterCard(411, &CardFactory<SBard>);
    RegisterCard(442, &CardFactory<SIncarnate>);
    RegisterCard(409, &CardFactory<STerrainBind>);
    RegisterCard(437, &CardFactory<SUndine>);
    RegisterHelper(4188, &CardFactory<HUndine>);
    // Made by the Bard and its helper alone; a saved game makes them back.
    RegisterRestoreOnly(4158, &CardFactory<HBard>);
    RegisterRestoreOnly(4159, &CardFactory<HBardsSong>);
}
