// The Death house: sixteen cards, the forest helper of Haunted Forest and
// the Necromancer's helper.
#include "cards/ambervale_i/death.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/revised_bases.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Apocalypse

class SApocalypse : public PApocalypseCard {
public:
    using PApocalypseCard::PApocalypseCard;
    int GetNumber() const override { return 333; }
    std::string GetName() const override { return "Apocalypse"; }
};

// ------------------------------------------------------------ Body Rot

class SBodyRot
    : public TAlterFixed<1, -1, TAlterFixed<2, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 97; }
    std::string GetName() const override { return "Body Rot"; }
};

// ------------------------------------------------------------ Bolstering Spirit

class SBolsteringSpirit
    : public TAlterTheirsIf<8, 1, TMinionHouse<4095, 12288>,
                            TAlterRoot<TWhileFighting<TWhileOwned<ESpell<CSpell, 4, 64>>>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    int GetNumber() const override { return 691; }
    std::string GetName() const override { return "Bolstering Spirit"; }
};

// ------------------------------------------------------------ Gifts of the Fallen

class SGiftsOfTheFallen : public TCountDiesInCombat<ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TCountDiesInCombat::TCountDiesInCombat;
    // The survivors are healed once the battle that cost the group lives ends.
    void OnDeathsCounted(unsigned int count) override {
        // A battle without losses stops here, so it neither shows the effect nor visits the group.
        if (count == 0) return;
        ShowTargetEffect(this, nullptr);
        QVCreature* creature = GetCreature();
        // The group is looked up when the count arrives, not remembered from the cast, so the
        // visit goes to the group the creature is in now. Without a creature the visit is handed a
        // null group.
        VisitGroupCreatures(creature ? creature->GetGroup() : nullptr);
    }
    // Passes on the owner and nothing else; the helpers below also copy their layer state.
    SGiftsOfTheFallen* NewInstance() const override { return new SGiftsOfTheFallen(GetOwner()); }
    int GetNumber() const override { return 136; }
    std::string GetName() const override { return "Gifts of the Fallen"; }
};

// ------------------------------------------------------------ Haunted Forest

class SHauntedForest;

// On one forest square: level -1 for the swordsmen, archers and monsters
// of every house but Abomination and Death.
class HHauntedForest
    : public THelper<
          4113, 207,
          THasHelper<4104,
                     TTellsMother<SHauntedForest,
                                  TCheckReq<TCheckTerrain<1, 1>,
                                            TAlterTheirsIf<16, -1, TMinionHouse<3903, 28672>,
                                                           TAlterRoot<ESpell<CSpell, 3, 16>>>>>>> {
public:
    using THelper::THelper;
    HHauntedForest* NewInstance() const override {
        // The constructor sets only the owner, so the state held by the layers has to be copied
        // over separately. Leaving out the copy would give a helper with its layers at their
        // starting values.
        auto* fresh = new HHauntedForest(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Paves its square to forest, then haunts the whole connected forest.
class SHauntedForest
    : public THasHelper<4104, THiddenSquareMother<HHauntedForest, 288, 2112,
                                                  TPave<-100, 1, ESpell<CSpell, 3, 16>>>> {
public:
    // Written out instead of inherited because of the extra call: the card is stackable from the
    // moment it is built, whichever way it is made.
    explicit SHauntedForest(CPlayer* owner) : THasHelper(owner) { SetStackable(true); }
    int GetNumber() const override { return 207; }
    std::string GetName() const override { return "Haunted Forest"; }
};

// ------------------------------------------------------------ Legion of the Dead

class SLegionOfTheDead : public TCreateMonsterGroup<1, 8, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    const std::string* CreatureName() override {
        // Built on the first call and never freed, so the returned pointer stays valid for the
        // rest of the program and callers may keep it. Returning the address of a local string
        // would leave them with a dangling pointer.
        static const std::string* const name = new std::string("Undead Warrior");
        return name;
    }
    int GetNumber() const override { return 15; }
    std::string GetName() const override { return "Legion of the Dead"; }
};

// ------------------------------------------------------------ Necromancer

class SNecromancer;

// On every creature of the Necromancer's group: brings a dying mate back
// once, stripped of its minion spells and 2 hit points weaker.
class HNecromancer
    : public THelper<
          4127, 0,
          TTellsMother<SNecromancer, TCancelDying<3, 0, ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using THelper::THelper;
    HNecromancer* NewInstance() const override {
        // m_revived starts false in the new helper and can reach it only through the layer state,
        // by way of SaveLayerState and RestoreLayerState.
        auto* fresh = new HNecromancer(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    bool ShowsEffect() override { return true; }
    // Answers 5 without calling the base when this helper has nothing to do, which leaves the
    // death as it is. Otherwise the base cancels the death, and a weakening spell is then put on
    // the creature.
    int OnDying() override {
        // The flag belongs to this helper, not to the Necromancer, so each creature's helper has
        // its own single revival to spend.
        if (m_revived) return 5;
        QVCreature* creature = GetCreature();
        CSpell* mother = GetMother();
        // The Necromancer's own creature is left out: it raises its mates but not itself. A
        // missing mother is no bar, and the helper then still revives its creature.
        if (!creature || (mother && mother->GetCreature() == creature) || !creature->IsDying())
            return 5;
        // The base call strips the creature's spells and may end this helper with them. The hold
        // keeps the object alive, since the lines below still use this and write m_revived.
        SSpellHold hold(this);
        // Must come before the weakening spell is cast; cast earlier, that spell could be stripped
        // along with the others and the creature would return at full strength.
        int answer = THelper::OnDying();
        // If the helper spell cannot be made, the revival still stands, only without the loss of
        // hit points.
        if (CSpell* weaker = MakeHelperSpell(4256, GetOwner())) {
            weaker->SetCharge(-2);
            CastSpellOnCreature(weaker, creature, this, 0);
        }
        creature->GetHealth();
        // Set without looking at the answer, so one pass through the base spends the revival.
        m_revived = true;
        return answer;
    }
    bool HasRevived() const { return m_revived; }
    // The base layers write first and this class adds one number, 1 or 0, after them.
    // RestoreLayerState must read in the same order, or the flag would be taken from another
    // layer's value.
    void SaveLayerState(CLayerState& state) const override {
        THelper::SaveLayerState(state);
        state.Put(m_revived ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        THelper::RestoreLayerState(state);
        int revived = 0;
        // When the state holds no further number, Take fails and the flag keeps its value, which
        // is false in a new helper.
        if (state.Take(revived)) m_revived = revived != 0;
    }

private:
    bool m_revived = false;
};

// The card itself only sits on one recruit and sends out the helpers; the reviving is all in
// HNecromancer, which compares its creature with this spell's to leave the bearer out.
class SNecromancer : public TGroupMother<HNecromancer, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 137; }
    std::string GetName() const override { return "Necromancer"; }
};

// ------------------------------------------------------------ Plague

class SPlague : public TTouchCurHpFixed<
                    -2, TAlterFixed<32, -2, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>> {
public:
    using TTouchCurHpFixed::TTouchCurHpFixed;
    // The two amounts of -2 are template arguments, so a new instance has them without any
    // copying.
    SPlague* NewInstance() const override { return new SPlague(GetOwner()); }
    int GetNumber() const override { return 176; }
    std::string GetName() const override { return "Plague"; }
};

// ------------------------------------------------------------ Reanimate

class SReanimate : public TCancelDying<0, 0, ESpell<QVCreatureSpell, 4, 3>> {
public:
    using TCancelDying::TCancelDying;
    int GetNumber() const override { return 167; }
    std::string GetName() const override { return "Reanimate"; }
};

// ------------------------------------------------------------ Skeletons

class SSkeletalHorror
    : public TAddOneSpell<
          TMakeSpell<356, 0>,
          TAddOneSpell<TMakeSpell<4269, 0>,
                       TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 109; }
    std::string GetName() const override { return "Skeletal Horror"; }
};

// The same summoning as Skeletal Horror without added spell 356: one monster that receives spell
// 4269. The stack under the added spell is one of those instantiated in common_stacks.cpp, so only
// the outer layer is built here.
class SSkeleton : public TAddOneSpell<TMakeSpell<4269, 0>,
                                      TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 41; }
    std::string GetName() const override { return "Skeleton"; }
};

// ------------------------------------------------------------ Slay Monster

class SSlayMonster : public TCheckReq<TCheckMinionHouse<4095, 16384>,
                                      TDieGroup<1, ESpell<CInfectiousCreatureSpell, 2, 8>>> {
public:
    using TCheckReq::TCheckReq;
    SSlayMonster* NewInstance() const override { return new SSlayMonster(GetOwner()); }
    int GetNumber() const override { return 690; }
    std::string GetName() const override { return "Slay Monster"; }
};

// ------------------------------------------------------------ Venom

class SVenomdArrow : public TThwip<1, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TThwip::TThwip;
    int SoundCue() override { return 19; }
    int GetNumber() const override { return 24; }
    std::string GetName() const override { return "Venom'd Arrow"; }
};

// The check passes at once when a target is given; without one, the spell's creature must match
// class 4096. A pass is rank 1 and a failure rank 4. A base rank of 0 or 1 gives way to the
// check's rank, and 2 or 3 keeps the larger: base 3 stays 3 on a pass and becomes 4 on a failure.
// Higher base ranks skip the check.
class SVenomdBlade
    : public TAlterFixed<1, 2,
                         TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                              TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    // Returns a copy of the one stored string, so the caller may change its own without touching
    // later calls.
    std::string ArtName() override {
        static const std::string* const name = new std::string("venom");
        return *name;
    }
    int GetNumber() const override { return 701; }
    std::string GetName() const override { return "Venom'd Blade"; }
};

// ------------------------------------------------------------ Wasteland

class SWasteland : public THasHelper<4118, TPaveArea<10, 4, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 346; }
    std::string GetName() const override { return "Wasteland"; }
};

// ------------------------------------------------------------ Winnowing Sigil

class SWinnowingSigil : public TDispel<3, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TDispel::TDispel;
    int GetNumber() const override { return 692; }
    std::string GetName() const override { return "Winnowing Sigil"; }
};

// ------------------------------------------------------------ registration

namespace {} // namespace

// HNecromancer is defined only in this source file, so other code asks through this function. A
// null spell, or one of another class, fails the cast and answers false.
bool NecromancerHasRevived(const CSpell* spell) {
    auto* helper = dynamic_cast<const HNecromancer*>(spell);
    return helper && helper->HasRevived();
}

// Each card number repeats the GetNumber of its class, and each helper number the first argument
// of its THelper base, so change both places together. Call this before any of these cards is made
// by number.
void RegisterDeathCards() {
    RegisterCard(333, &CardFactory<SApocalypse>);
    RegisterCard(97, &CardFactory<SBodyRot>);
    RegisterCard(691, &CardFactory<SBolsteringSpirit>);
    RegisterCard(136, &CardFactory<SGiftsOfTheFallen>);
    RegisterCard(207, &CardFactory<SHauntedForest>);
    RegisterCard(15, &CardFactory<SLegionOfTheDead>);
    RegisterCard(137, &CardFactory<SNecromancer>);
    RegisterCard(176, &CardFactory<SPlague>);
    RegisterCard(167, &CardFactory<SReanimate>);
    RegisterCard(109, &CardFactory<SSkeletalHorror>);
    RegisterCard(41, &CardFactory<SSkeleton>);
    RegisterCard(690, &CardFactory<SSlayMonster>);
    RegisterCard(24, &CardFactory<SVenomdArrow>);
    RegisterCard(701, &CardFactory<SVenomdBlade>);
    RegisterCard(346, &CardFactory<SWasteland>);
    RegisterCard(692, &CardFactory<SWinnowingSigil>);
    RegisterHelper(4113, &CardFactory<HHauntedForest>);
    // Made by its card alone; a saved game makes it back.
    RegisterRestoreOnly(4127, &CardFactory<HNecromancer>);
}
