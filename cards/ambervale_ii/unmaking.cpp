// The Unmaking house: sixteen cards, Chaos Feature's counting helper and
// Chaos Fog's concealing child.
#include "cards/ambervale_ii/unmaking.h"

#include <sstream>
#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "foundation/randomizer.h"
#include "foundation/settings.h"
#include "interfaces/game_context.h"
#include "model/board_stats.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/card_pool.h"
#include "spells/framework_predicates.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// The count of a debug histogram; 0 (none) unless the local Debug settings
// ask for one.
int DebugSampleCount(const char* name) {
    // Both DebugHistogram methods return at once on 0 or less, so without the setting no histogram
    // is filled and no randomizer state is copied.
    return SRegistry(nullptr, "Debug", 2).Query(name, 0);
}

// Debug samples come from a copy of the shared randomizer's state, so the
// shared draws (and the other client) are untouched whatever the setting.
class SLocalDraws {
public:
    // The private generator starts from the state the shared one has at this moment, so samples
    // depend on where in the cast the object is built. Only GetState is called on the shared
    // randomizer, and later draws advance the copy alone. Without a shared randomizer the state is
    // 1, which keeps m_random non-null for Draw.
    SLocalDraws() {
        QVRandomizer* shared = GetSharedRandomizer();
        m_random = std::make_unique<QVRandomizer>(shared ? shared->GetState() : 1);
    }
    // Answers an index from 0 to n - 1. For n of 1 or less it answers 0 without drawing, which
    // also keeps n - 1 from wrapping round and the remainder from dividing by zero. With n = 3 the
    // call passes 2, and the remainder by 3 can only be 0, 1 or 2.
    int Draw(int n) {
        if (n <= 1) return 0;
        return static_cast<int>(m_random->Draw(static_cast<std::uint32_t>(n - 1), "Histogram") %
                                static_cast<std::uint32_t>(n));
    }

private:
    std::unique_ptr<QVRandomizer> m_random;
};

void ShowHistogram(CSpell* spell, const std::string& text) {
    ShowMessageByPerspective(spell, text.c_str(), nullptr, 2, 20);
}

} // namespace

// ------------------------------------------------------------ Armor to Meat

class SArmorToMeat : public TAlterFixed<8, -3, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 49; }
    std::string GetName() const override { return "Armor to Meat"; }
};

// ------------------------------------------------------------ Bolt of Somersaults

class SBoltOfSomersaults : public ESpell<CInfectiousCreatureSpell, 2, 12> {
public:
    // The mark is set in the constructor, so each copy from NewInstance carries it as well.
    explicit SBoltOfSomersaults(CPlayer* owner) : ESpell(owner) { SetInfectious(true); }
    // Three jumps to free squares drawn from one list, then the group's
    // planned move is dropped.
    void Execute() override {
        // The spell is cast on a creature but moves its whole group; with no creature or no group
        // it ends before anything is drawn.
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        int count = 0;
        // The list is built once, from the square where the group stands before the first jump.
        // All three jumps pick from this same list and count, so it must stay alive until the loop
        // is done.
        SquareList free = SelectTargetsCounted(group->GetSquare(), 3, nullptr, &count);
        if (!free || count <= 0) return;
        // The sample is taken before the jumps, while the list is whole and the group has not
        // moved. It only reads the list, which still belongs to Execute.
        DebugHistogram(free.get(), count);
        for (int jump = 0; jump < 3; ++jump)
            UnmakingLayers::HopAcross(group, PickRandomFromList(free.get(), count, false), this,
                                      32);
        // Nothing reads the list after the last jump. The planned move is dropped after the hops,
        // and also when a hop was skipped, since HopAcross ignores a null square.
        free.reset();
        CancelGroupMoveLogged(group);
    }
    // The new object is built from the owner alone; nothing else this spell holds is carried over.
    SBoltOfSomersaults* NewInstance() const override { return new SBoltOfSomersaults(GetOwner()); }
    int GetNumber() const override { return 54; }
    std::string GetName() const override { return "Bolt of Somersaults"; }

private:
    // Repeats the choice of a single jump n times and shows how often each position came up. No
    // group is moved, and the picks come from SLocalDraws, so the real jumps are not affected.
    void DebugHistogram(QVNode<CSquare>* list, int count) {
        const int n = DebugSampleCount("TestBoltCount");
        if (n <= 0) return;
        BoardHistogram histogram;
        histogram.Reset();
        SLocalDraws draws;
        for (int i = 0; i < n; ++i) {
            QVNode<CSquare>* node = list;
            // Walks as many links as the draw says: with count 5 a draw of 2 goes from the first
            // node to the third. If the list ends early the node is null and that sample is left
            // out.
            for (int r = draws.Draw(count); node && r > 0; --r) node = node->Next();
            if (node && node->Value()) histogram.Add(node->Value()->GetPosition());
        }
        std::ostringstream out;
        PrintBoardHistogram(out, histogram);
        ShowHistogram(this, out.str());
    }
};

// ------------------------------------------------------------ Boggart, Werewolf, Manticore

class SBoggart : public TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 313; }
    std::string GetName() const override { return "Boggart"; }
};

// Built from the same layers with the same arguments as Boggart; only the number and the name
// differ.
class SWerewolf : public TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 32; }
    std::string GetName() const override { return "Werewolf"; }
};

// The monster group layers are those of Boggart, here wrapped in a layer that is given spell 4266
// to make. The monster and its extra spell can therefore be changed separately.
class SManticore : public TAddOneSpell<TMakeSpell<4266, 0>,
                                       TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 68; }
    std::string GetName() const override { return "Manticore"; }
};

// ------------------------------------------------------------ Carapace

class SCarapace : public TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    using TAlterFixed::TAlterFixed;
    // Uses the same first argument, 8, as Armor to Meat, with +1 where that card has -3, so the
    // two cards work on the same value in opposite directions.
    int GetNumber() const override { return 293; }
    std::string GetName() const override { return "Carapace"; }
};

// ------------------------------------------------------------ Chaos Feature

// Counts the Chaos Features that reached its creature.
using HChaosCount = THelper<4199, 0, THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>;

// Each cast puts one card from a pool on the creature and then counts itself there. The count is
// kept in helper 4199 on the creature, not in this spell, so separate Chaos Features add up.
// AddOnMinion casts the helper when none is found and otherwise raises it by 1, then hands the
// quantity to OnAdded.
class SChaosFeature : public TAddsOnMinion<HChaosCount, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TAddsOnMinion::TAddsOnMinion;
    // The first castable card of the pool, walked from a shared-random
    // start, goes on the creature; then the count rises.
    void Execute() override {
        CPlayer* owner = GetOwner();
        QVCreature* creature = GetCreature();
        if (!creature) return;
        CardPoolCursor cursor;
        // These three arguments also select the pool in DebugHistogram; change both together, or
        // the histogram will describe another pool than the one walked here.
        cursor.InitPacked(256, 7, 4095);
        // Sampling uses its own histogram and its own draws, so the cursor stays where it is and
        // the card chosen is the same with the setting on or off.
        DebugHistogram();
        const bool enchant = GetEnchantFlag();
        for (; !cursor.AtEnd(); cursor.Next()) {
            CSpell* made = MakeCardSpell(cursor.Current(), owner);
            // A card that cannot be made is passed over, and the walk goes on to the next one.
            if (!made) continue;
            // The seed is set before the cast, so the card already has seed 0 when it takes
            // effect.
            made->SetSeed(0);
            // No casting spell is passed along here, whereas CastHelperOn passes the spell that
            // asks for the helper.
            CSpell* cast = CastSpellOnCreatureObject(made, creature, nullptr, 0);
            // A null answer means this card did not take, so the next one is tried. From here on
            // the code uses the returned spell, not the one that was made.
            if (!cast) continue;
            // The card use and the target effect follow only when this Chaos Feature has the
            // enchant flag itself; the card is cast either way.
            if (enchant) {
                cast->NoteCardUse();
                ShowTargetEffect(cast, nullptr);
            }
            // One successful cast ends the walk, so a Chaos Feature never adds more than one card.
            break;
        }
        // This runs even when the walk reached the end without a cast, so the count does not
        // depend on finding a card. AddOnMinion first checks that the creature is alive; if the
        // new card killed it, nothing is counted and OnAdded is not called.
        AddOnMinion(creature);
    }
    // The third and every later one turns a recruit of another house to
    // Unmaking; monsters never change.
    int OnAdded(QVCreature* creature, int quantity) override {
        // At quantity 2 nothing happens; at 3 a recruit of another house gets house bit 256. The
        // mask 0x3000 is 4096 + 8192, so both of those class bits are covered. One already in the
        // house is left alone. The former house is not stored here, so unlike TChangeNation this
        // class has nothing to give back.
        if (quantity > 2 && !creature->IsMonster() && !IsOfHouseAndClass(creature, 256, 0x3000))
            SetCreatureHouse(creature, 256);
        // The quantity goes back through AddOnMinion to Execute, which does not use it.
        return quantity;
    }
    int GetNumber() const override { return 710; }
    std::string GetName() const override { return "Chaos Feature"; }

private:
    // Tallies where n walks would start, not which cards would be cast. Nothing is made or tried,
    // so a card that Execute would have to pass over is counted like the others.
    void DebugHistogram() {
        const int n = DebugSampleCount("TestChaosCount");
        if (n <= 0) return;
        const CardPool& pool = GetPackedPool(256, 7, 4095);
        CardHistogram histogram;
        histogram.Init(pool);
        SLocalDraws draws;
        for (int i = 0; i < n; ++i) histogram.Tally(draws.Draw(static_cast<int>(pool.size())));
        std::ostringstream out;
        histogram.Print(out);
        ShowHistogram(this, out.str());
    }
};

// ------------------------------------------------------------ Chaos Fog

class SChaosFog;

// Hides its creature from the other player unless it sits on the Fog's own
// recruit.
using HChaosFog = THelper<
    4117, 0,
    TTellsMother<SChaosFog, TConcealIf<6, SIsntMother, ESpell<CInfectiousCreatureSpell, 3, 4>>>>;

// Mother and child name each other in their template arguments, which is why this class is
// declared ahead of the HChaosFog alias. The child stores no answer about hiding: TConcealIf asks
// SIsntMother again at each IsConcealing call, so a change in that condition shows at the next
// call.
class SChaosFog : public TGroupMother<HChaosFog, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 165; }
    std::string GetName() const override { return "Chaos Fog"; }
};

// ------------------------------------------------------------ Disintegrate

class SDisintegrate : public TDieMinion<-100, 1, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TDieMinion::TDieMinion;
    int GetNumber() const override { return 73; }
    std::string GetName() const override { return "Disintegrate"; }
};

// ------------------------------------------------------------ Forbidden Ichor

class SForbiddenIchor : public TChangeNation<0, 0, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TChangeNation::TChangeNation;
    // The first 0 asks for a random other house, the second makes the change outlive the spell. A
    // creature with house bit 256 has 256 saved, then gets one of the other eleven, and Undo
    // leaves it there. The saved bit still matters: being non-zero, it stops a reloaded spell from
    // drawing a second house.
    int GetNumber() const override { return 706; }
    std::string GetName() const override { return "Forbidden Ichor"; }
};

// ------------------------------------------------------------ Jinx

// -2 melee and missile; a killer gets a Jinx of its own.
class SJinx
    : public TAlterFixed<
          1, -2,
          TAlterFixed<2, -2,
                      TAlterRoot<TZoomCastHelper_<TCastOnKiller<
                          SIsTrue, SCastOnce, TMakeSpell<7, 0>, ESpell<QVCreatureSpell, 3, 3>>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    // The 7 in TMakeSpell is this card's own number, so the two must change together. On a death
    // with a killer, OnDies runs the cast step on that killer; without one the curse ends.
    // TZoomCastHelper_ sets the enchant flag on the new Jinx, and IsDestroyable requires that
    // flag, so a Jinx that was passed on can still be dispelled.
    int GetNumber() const override { return 7; }
    std::string GetName() const override { return "Jinx"; }
};

// ------------------------------------------------------------ Pages to Dust

class SPagesToDust : public TDiscardsHand<3, ESpell<CSpell, 3, 128>> {
public:
    using TDiscardsHand::TDiscardsHand;
    // The 3 is 1 + 2, so of the bits 1, 2, 4 and 8 only the first two lead to a discard. The layer
    // acts from OnCommencePhase, so the cast itself empties no hand through it and each later
    // commence phase does so again.
    int GetNumber() const override { return 227; }
    std::string GetName() const override { return "Pages to Dust"; }
};

// ------------------------------------------------------------ The Unmagicking

class STheUnmagicking : public TDispelAll<-33, ESpell<CSpell, 3, 128>> {
public:
    using TDispelAll::TDispelAll;
    // The mask -33 has every bit set except 32, so an enchantment whose target mask is just 32 is
    // spared. The action answers 1 for each spell it ends, never a negative number, so the walk
    // over a player's spells is not cut short.
    int GetNumber() const override { return 225; }
    std::string GetName() const override { return "The Unmagicking"; }
};

// ------------------------------------------------------------ Void

class SSpellVoid : public THasHelper<4102, TPave<-100, 6, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 91; }
    std::string GetName() const override { return "Void"; }
};

// ------------------------------------------------------------ Weakness

class SWeakness : public TCheckReq<TCheckAttacks<1, -1>,
                                   TAlterFixed<1, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    // The requirement and the alteration both carry the pair 1, -1: the check asks about the very
    // change the card makes. Keep the two in step.
    explicit SWeakness(CPlayer* owner) : TCheckReq(owner) { SetStackable(true); }
    int GetNumber() const override { return 96; }
    std::string GetName() const override { return "Weakness"; }
};

// ------------------------------------------------------------ Wrack

class SWrack : public TWrack<3, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TWrack::TWrack;
    int GetNumber() const override { return 4; }
    std::string GetName() const override { return "Wrack"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number here equals what the class returns from GetNumber, or the first argument of its
// THelper. Change both places together.
void RegisterUnmakingCards() {
    RegisterCard(49, &CardFactory<SArmorToMeat>);
    RegisterCard(54, &CardFactory<SBoltOfSomersaults>);
    RegisterCard(313, &CardFactory<SBoggart>);
    RegisterCard(293, &CardFactory<SCarapace>);
    RegisterCard(710, &CardFactory<SChaosFeature>);
    RegisterCard(165, &CardFactory<SChaosFog>);
    RegisterCard(73, &CardFactory<SDisintegrate>);
    RegisterCard(706, &CardFactory<SForbiddenIchor>);
    RegisterCard(7, &CardFactory<SJinx>);
    RegisterCard(68, &CardFactory<SManticore>);
    RegisterCard(227, &CardFactory<SPagesToDust>);
    RegisterCard(225, &CardFactory<STheUnmagicking>);
    RegisterCard(91, &CardFactory<SSpellVoid>);
    RegisterCard(96, &CardFactory<SWeakness>);
    RegisterCard(32, &CardFactory<SWerewolf>);
    RegisterCard(4, &CardFactory<SWrack>);
    // CastHelperOn asks for this helper by number. If it could not be made, AddOnMinion would
    // return 0 before OnAdded, and no recruit would ever change house.
    RegisterHelper(4199, &CardFactory<HChaosCount>);
    RegisterRestoreOnly(4117, &CardFactory<HChaosFog>);
}
