// The Making legend file: Ogi, whose hero arms itself with the three Ogi
// cards and gets them for free; Adriel's Timepiece, which takes the edge
// away from its holder; the Karkara, a water monster that carries its crew
// off the board; the Lode Star, which rains Lava around a structure; and
// the Siege Engine, which batters a group in a structure.
#include "cards/legends/making.h"

#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/making_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Ogi

// The hero: Ogi's Armor, Gauntlet and Arrows cost its player nothing.
class HOgi : public THelper<4161, 0, TIsHero<TNoCost<16, ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    int GetFreeHouse(CSpell* spell) override {
        const int number = spell ? spell->GetNumber() : 0;
        return number == 93 || number == 164 || number == 350 ? 4 : 0;
    }
    HOgi* NewInstance() const override {
        auto* fresh = new HOgi(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class XOgi
    : public TCheckReq<TCheckIsFriendly<1>,
                       TAddHero<4, 8192, 4161, ESpell<CSpell, 5, 64>, SCreaturePromote>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    // The hero also gets Ogi's Armor and Gauntlet, and its group Ogi's
    // Arrows, as ordinary casts of those cards.
    void OnRecruitMade(QVCreature* recruit) override {
        TCheckReq::OnRecruitMade(recruit);
        for (int card : {93, 164})
            if (CSpell* spell = MakeCardSpell(card, GetOwner()))
                CastSpellOnCreature(spell, recruit, nullptr, 0);
        if (CSpell* arrows = MakeCardSpell(350, GetOwner()))
            CastSpellOnTarget(arrows, recruit->GetGroup(), nullptr, 0);
    }
    int GetNumber() const override { return 413; }
    std::string GetName() const override { return "Ogi"; }
};

// ------------------------------------------------------------ Adriel's Timepiece

class SAdrielsTimepiece : public TSwitchInitiative<128, ESpell<CSpell, 2, 128>> {
public:
    using TSwitchInitiative::TSwitchInitiative;
    int GetNumber() const override { return 424; }
    std::string GetName() const override { return "Adriel's Timepiece"; }
};

// ------------------------------------------------------------ Karkara

// On the Karkara: it swims and carries the crew. Undone while the Karkara
// lives, the Karkara leaves and the crew comes back where it stood, with
// its planned move.
class HKarkaraCrew
    : public THelper<4283, 417,
                     TRealshift<TTerrainWalk<
                         2, TCrewHop<SGroupAlways, ESpell<CInfectiousCreatureSpell, 3, 8>>>>> {
public:
    using THelper::THelper;
    void Undo() override {
        SSpellHold hold(this);
        QVCreature* karkara = GetCreature();
        // A dead Karkara parked its crew already; the hop's own undo parks
        // whatever is still held.
        if (!karkara || !karkara->IsAlive()) {
            THelper::Undo();
            return;
        }
        CSquare* square = SquareOfSpellByKind(this);
        CGroup* carrier = karkara->GetGroup();
        CGroupMove* move = carrier ? carrier->PeekMove() : nullptr;
        CSquare* destination = move ? move->GetDestination() : nullptr;
        CGroup* crew = GetHeldGroup();
        HoldGroup(nullptr);
        THelper::Undo();
        karkara->Kick(nullptr, nullptr, 4);
        if (crew && BoardHop::HopOn(crew, square, nullptr, 1) && destination)
            CompleteGroupMoveTo(crew, destination);
        else if (crew && !square)
            BoardHop::ParkGroup(crew);
    }
    HKarkaraCrew* NewInstance() const override {
        auto* fresh = new HKarkaraCrew(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SKarkara
    : public THasHelper<
          4283,
          TCheckReq<
              TCheckIsFriendly<1>,
              TCheckReq<TCheckAtLeastN<3, 1>,
                        TCheckReq<TCheckInStructure<0, 1>,
                                  TAddOneSpell<
                                      TMakeSpell<4283, 0>,
                                      TCreateMonsterGroup<
                                          1, 1, THasSeed<ESpell<CInfectiousCreatureSpell, 1, 4>>>>,
                                  1, 4>,
                        1, 4>,
              1, 4>> {
public:
    explicit SKarkara(CPlayer* owner) : THasHelper(owner) { SetInfectious(true); }
    // The crew leaves the board; the Karkara rises where it stood and takes
    // over its planned move. A recast finds the Karkara on the board.
    void Execute() override {
        QVCreature* creature = GetCreature();
        CGroup* crew = creature ? creature->GetGroup() : nullptr;
        if (!crew || !IsFreshCast(GetCastMode())) {
            CSpell::Execute();
            return;
        }
        CGroupMove* move = crew->PeekMove();
        m_destination = move ? move->GetDestination() : nullptr;
        CSquare* home = crew->GetSquare();
        m_crew = BoardHop::HopOff(crew, 1);
        THasHelper::Execute();
        // No carrier took the crew: it goes back to its square when the
        // square takes it, else it is parked; it is never held by nothing.
        if (CGroup* left = m_crew) {
            m_crew = nullptr;
            if (!BoardHop::CanReturn(left, home) || !BoardHop::HopOn(left, home, nullptr, 1))
                BoardHop::ParkGroup(left);
        }
        m_destination = nullptr;
    }
    void OnGroupCreated(CGroup* group) override {
        THasHelper::OnGroupCreated(group);
        QVCreature* karkara = group ? group->GetFirstCreature() : nullptr;
        if (!karkara) return;
        if (m_destination) CompleteGroupMoveTo(group, m_destination);
        if (auto* carrier = dynamic_cast<HKarkaraCrew*>(karkara->FindSpell(4283));
            carrier && m_crew) {
            carrier->HoldGroup(m_crew);
            m_crew = nullptr;
        }
    }
    SKarkara* NewInstance() const override { return new SKarkara(GetOwner()); }
    int GetNumber() const override { return 417; }
    std::string GetName() const override { return "Karkara"; }

private:
    CGroup* m_crew = nullptr;
    CSquare* m_destination = nullptr;
};

// ------------------------------------------------------------ Lode Star

class SLodeStar
    : public THasHelper<4155,
                        TCheckReq<TCheckIsFriendly<1>,
                                  TPaveRandom<5, 65550, 18, 11, ESpell<CSpell, 2, 64>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 426; }
    std::string GetName() const override { return "Lode Star"; }
};

// ------------------------------------------------------------ Siege Engine

// Against a group in a structure: 4 damage to each of its creatures, once.
class SSiegeEngine : public TGetEnemy<27, TExpires<ESpell<CInfectiousCreatureSpell, 4, 4>>> {
public:
    using TGetEnemy::TGetEnemy;
    int TestEnemy(CGroup*, CGroup* enemy, CSquare* square) override {
        if (!square || !square->HasStructure()) return 5;
        SSpellHold hold(this);
        ExpireWithEffect();
        DamageGroupCreatures(enemy, 4, 0, this, nullptr, 12);
        return 5;
    }
    SSiegeEngine* NewInstance() const override { return new SSiegeEngine(GetOwner()); }
    int GetNumber() const override { return 425; }
    std::string GetName() const override { return "Siege Engine"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

CGroup* KarkaraCrewGroup(CSpell* carrier) {
    auto* crew = dynamic_cast<HKarkaraCrew*>(carrier);
    return crew ? crew->GetHeldGroup() : nullptr;
}

void RegisterMakingLegendCards() {
    RegisterCard(413, &CardFactory<XOgi>);
    RegisterHelper(4161, &CardFactory<HOgi>);
    RegisterCard(424, &CardFactory<SAdrielsTimepiece>);
    RegisterCard(417, &CardFactory<SKarkara>);
    RegisterCard(426, &CardFactory<SLodeStar>);
    RegisterCard(425, &CardFactory<SSiegeEngine>);
    RegisterHelper(4283, &CardFactory<HKarkaraCrew>);
}
