/*
 * Checks the life of a structure's novices: they arrive by a countdown on each tick, are trained
 * into recruits or mana, can be given back, and are cleared once used. Keeps and towns are placed
 * on the board of a fresh PlayGame, then driven through OnPhase, the training calls and the
 * archive, while recorders and log captures show what was announced. A trainee carries a
 * provisional number until SettleTrainee gives it a shared one, so the shared counters must stay
 * still before that. The town tests at the end cover the colony marker, made mana and the
 * whirlpool.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/archive.h"
#include "foundation/randomizer.h"
#include "model/novice_record.h"
#include "model/tests/play_fixture.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/spell_registry.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::PlayGame;
using K = QVCreature;

// Null when the square has no structure or one that is not a CKeep, so callers that doubt it
// assert first.
CKeep* KeepAt(CSquare* square) {
    return dynamic_cast<CKeep*>(square->GetFactory());
}

// Ticks the structure's novice phase n times; the novice count after each.
std::vector<int> Ticks(CRecruitFactory* structure, int n) {
    std::vector<int> counts;
    for (int i = 0; i < n; ++i) {
        // Phase 1 also lets a group standing on a town capture it, so a tick can change the owner
        // as well as the count.
        structure->OnPhase(1);
        counts.push_back(structure->NoviceCount());
    }
    return counts;
}

TEST(Recruiting, QuorvelStartsWithItsArmyAndSixNovices) {
    PlayGame g;
    // The second argument is the player's index: 0 makes red the owner, and 2 is used below for a
    // neutral town.
    PlaceQuorvel(g.At(8, 9), 0);
    CKeep* keep = KeepAt(g.At(8, 9));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->GetKind(), CRecruitFactory::kQuorvel);
    EXPECT_EQ(keep->GetOwner(), &g.red);
    EXPECT_EQ(keep->NoviceCount(), 6);
    EXPECT_EQ(keep->GetBarArt(), 183 + g.red.house);
    CGroup* army = g.At(8, 9)->GetGroup();
    ASSERT_NE(army, nullptr);
    std::vector<int> kinds;
    for (QVCreature* c : army->Walk()) kinds.push_back(c->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{K::kSwordsman, K::kSwordsman, K::kArcher, K::kArcher}));
    EXPECT_EQ(army->GetFirstCreature()->GetHouseBit(), g.red.GetHouseBit());
    // Placing the structure also enters its square in the owner's list, once; a capture later
    // moves that entry to the new owner.
    EXPECT_EQ(g.red.factorySquares, (std::vector<CSquare*>{g.At(8, 9)}));
    EXPECT_EQ(g.At(8, 9)->GetKeepPart(), 0);
}

TEST(Recruiting, NoviceCadence) {
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    // A Quorvel: every fourth tick, up to eight.
    EXPECT_EQ(Ticks(KeepAt(g.At(8, 9)), 12),
              (std::vector<int>{6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8}));
    // A neutral town gets none; captured, it delivers every second tick, and
    // skips the tick in which it changes hands.
    PlaceTown(g.At(5, 5), 2);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    EXPECT_EQ(Ticks(town, 3), (std::vector<int>{0, 0, 0}));
    g.MakeGroup(g.blue, g.At(5, 5), {K::kSwordsman});
    // The first tick hands the town to blue and delivers nothing; the two-tick countdown then ends
    // at ticks 3 and 5.
    EXPECT_EQ(Ticks(town, 5), (std::vector<int>{0, 0, 1, 1, 2}));
    EXPECT_EQ(town->GetOwner(), &g.blue);
}

TEST(Recruiting, NoviceCountdownAlterationIsClamped) {
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    CKeep* keep = KeepAt(g.At(8, 9));
    auto* until = qvtest::Record(g.At(8, 9));
    // The altered countdown is held between 1 and 9: 50 becomes 9, and -3 becomes 1.
    until->untilOverride = 50;
    EXPECT_EQ(keep->TurnsUntilNovice(0), 9);
    until->untilOverride = -3;
    EXPECT_EQ(keep->TurnsUntilNovice(0), 1);
    // With the countdown forced to 1 the very next tick delivers, 6 to 7, instead of the fourth.
    EXPECT_EQ(Ticks(keep, 1), (std::vector<int>{7}));
    // A refused delivery stops and is answered.
    until->noviceAnswer = 4;
    // AddNovices returns the refusing spell's answer, 4, and leaves the count as it was.
    EXPECT_EQ(keep->AddNovices(1, 0, false), 4);
    EXPECT_EQ(keep->NoviceCount(), 7);
}

TEST(Recruiting, CaptureClearsTheNovicesAndRestartsTheCountdown) {
    PlayGame g;
    PlaceTown(g.At(5, 5), 0);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    town->AddNovices(3, 0, false);
    Ticks(town, 1);
    // The recorder is placed only after the novices were added, so its list holds the capture's
    // events and no earlier "addnovice".
    auto* square = qvtest::Record(g.At(5, 5));
    g.MakeGroup(g.blue, g.At(5, 5), {K::kSwordsman});
    EXPECT_TRUE(static_cast<CTown*>(town)->TryCapture(1));
    EXPECT_EQ(town->NoviceCount(), 0);
    EXPECT_EQ(town->GetRecord().countdown, 2);
    EXPECT_EQ(square->seen, (std::vector<std::string>{"capture", "changeowner"}));
    EXPECT_EQ(g.red.factorySquares.size(), 0u);
    EXPECT_EQ(g.blue.factorySquares, (std::vector<CSquare*>{g.At(5, 5)}));
    // Neither player can take it now: blue already owns the town, and red has no group on the
    // square.
    EXPECT_FALSE(static_cast<CTown*>(town)->TryCapture(1));
    EXPECT_FALSE(static_cast<CTown*>(town)->TryCapture(0));
}

TEST(Recruiting, TrainingMakesATraineeAndUndoingTakesItBack) {
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    CKeep* keep = KeepAt(g.At(8, 9));
    CGroup* army = g.At(8, 9)->GetGroup();
    QVRandomizer* shared = g.game.context.SharedRandomizer();
    int draws = shared->GetDrawCount();
    // The marks and the draw count are read before training, because the checks below compare them
    // with their values afterwards.
    int creatureMark = KZ::TInstanceHmark<QVCreature>::Mark();
    qvtest::LogCapture log(5);
    // Slot -1 lets the keep pick a free novice, here the first; 1 trains and -1 would undo. The
    // last argument is the kind, and 2 is logged as an archer.
    QVCreature* recruit = keep->TrainBySlot(-1, g.red.GetHouseBit(), 1, 2);
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(army->CountLiving(), 5);
    EXPECT_EQ(g.red.trainees, (std::vector<QVCreature*>{recruit}));
    EXPECT_EQ(keep->NoviceAt(0)->GetRecruit(), recruit);
    // The novice stays in the keep's list and is only marked by its recruit, so six novices leave
    // five free ones.
    EXPECT_EQ(keep->CountFreeNovices(), 5);
    std::string race = RaceNameOfHouseBit(g.red.GetHouseBit());
    EXPECT_TRUE(log.Has(":kernel TRRE :" + race + " #0 @<08, 09> as 1 archer"));
    // The trainee took no shared number and no shared draw.
    EXPECT_TRUE(IsProvisionalNumber(recruit->GetInstanceIndex()));
    EXPECT_EQ(KZ::TInstanceHmark<QVCreature>::Mark(), creatureMark);
    // The same shared randomizer must be in place after training, with no draw taken; a single
    // draw would shift every later shared result.
    EXPECT_EQ(g.game.context.SharedRandomizer(), shared);
    EXPECT_EQ(shared->GetDrawCount(), draws);

    // Undoing goes through the same novice record and returns the recruit it took back. The object
    // outlives its removal, so it can still be asked whether it is removed.
    EXPECT_EQ(keep->Train(keep->NoviceAt(0), g.red.GetHouseBit(), -1, 2), recruit);
    EXPECT_TRUE(recruit->IsRemoved());
    EXPECT_EQ(army->CountLiving(), 4);
    EXPECT_TRUE(g.red.trainees.empty());
    EXPECT_EQ(keep->NoviceAt(0)->GetRecruit(), nullptr);
}

TEST(Recruiting, SettlingGivesTraineesTheNextSharedNumbers) {
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    // A trainee on an empty square of a town makes its own group.
    PlaceTown(g.At(5, 5), 0);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    town->AddNovices(1, 0, false);
    int creatureMark = KZ::TInstanceHmark<QVCreature>::Mark();
    // Groups take their numbers from the QVRandomizer mark, not from one of their own, which is
    // why this mark is read for the group check below.
    int groupMark = KZ::TInstanceHmark<QVRandomizer>::Mark();
    QVCreature* recruit = town->TrainBySlot(-1, g.red.GetHouseBit(), 1, 1);
    ASSERT_NE(recruit, nullptr);
    CGroup* group = recruit->GetGroup();
    EXPECT_TRUE(IsProvisionalNumber(group->GetInstanceIndex()));
    // Settling the recruit also settles the group that was made for it; each takes the next number
    // after its mark.
    SettleTrainee(recruit);
    EXPECT_EQ(group->GetInstanceIndex(), groupMark + 1);
    EXPECT_EQ(recruit->GetInstanceIndex(), creatureMark + 1);
    SettleTrainee(recruit); // once only
    EXPECT_EQ(recruit->GetInstanceIndex(), creatureMark + 1);
}

TEST(Recruiting, TrainingRefusals) {
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    CKeep* keep = KeepAt(g.At(8, 9));
    int house = g.red.GetHouseBit();
    // A novice of another house is retrained, with a log line.
    {
        qvtest::LogCapture log(5);
        // Slot -1 takes a free novice and changes its house to 1 when none of that house is there,
        // which is what the log line reports.
        CNoviceRecord* button = keep->AssignNovice(-1, 1);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetHouseBit(), 1);
        EXPECT_TRUE(
            log.Has("GNA(): " + RaceNameOfHouseBit(house) + " to " + RaceNameOfHouseBit(1) + "."));
    }
    // A full group takes no trainee, and nothing is logged.
    CGroup* army = g.At(8, 9)->GetGroup();
    // The army starts with four creatures, so four more bring it to the limit of eight.
    for (int i = 0; i < 4; ++i)
        army->AddCreature(g.MakeCreature(g.red, K::kSwordsman, {2, 0, 4, 0, 1, 0, 8}).release(),
                          -1);
    {
        qvtest::LogCapture log(5);
        EXPECT_EQ(keep->TrainBySlot(-1, house, 1, 1), nullptr);
        EXPECT_FALSE(log.Has("TRRE"));
    }
    // Mana: only the house's spheres, once a turn; undone only after training.
    int first = keep->GetFirstSphere();
    // Ends as a sphere that is neither of the keep's two, so the refusal below is due to the
    // sphere and not to the novice.
    int other = 0;
    for (int sphere : CSpellCost::kSpheres)
        if (sphere != keep->GetFirstSphere() && sphere != keep->GetSecondSphere()) other = sphere;
    EXPECT_FALSE(keep->TrainManaBySlot(1, house, 1, other));
    // A null novice is refused with a null result, not dereferenced.
    EXPECT_EQ(keep->Train(nullptr, house, 1, 1), nullptr);
    // This novice has trained no mana yet, so there is nothing to undo and the call fails.
    EXPECT_FALSE(keep->TrainMana(keep->NoviceAt(1), house, -1, first));
    qvtest::LogCapture log(5);
    EXPECT_TRUE(keep->TrainMana(keep->NoviceAt(1), house, 1, first));
    EXPECT_EQ(keep->NoviceAt(1)->GetSphere(), first);
    EXPECT_EQ(g.red.mana[first], 1);
    EXPECT_TRUE(log.Has(":kernel TRMA :" + RaceNameOfHouseBit(house) + " #1 @<08, 09> as 1 "));
    // Another free novice does not help: the keep has already trained its one mana this turn.
    EXPECT_FALSE(keep->TrainMana(keep->NoviceAt(2), house, 1, first));
    // Undoing takes the mana back and also frees the turn's allowance, so the same novice can
    // train again further down.
    EXPECT_TRUE(keep->TrainMana(keep->NoviceAt(1), house, -1, first));
    EXPECT_EQ(g.red.mana[first], 0);
    EXPECT_FALSE(keep->TrainMana(keep->NoviceAt(1), house, -1, first));
    // Used novices go at the turn's end.
    EXPECT_TRUE(keep->TrainMana(keep->NoviceAt(1), house, 1, first));
    // Only the novice that trained mana goes, 6 - 1 = 5; the one that was merely given another
    // house stays. The keep may then train mana again.
    keep->ClearUsedNovices();
    EXPECT_EQ(keep->NoviceCount(), 5);
    EXPECT_FALSE(keep->IsTrainingMana());
}

// The peer hears of no refused training, so a novice of another house
// that was picked for it keeps its house.
TEST(Recruiting, RefusedTrainingLeavesTheNovicesHouses) {
    struct SCase {
        const char* name;
        bool fullGroup; // no room for a recruit
        bool mana;      // mana, else a recruit
        bool foreignSphere;
    };
    const SCase cases[] = {
        {"recruit into a full group", true, false, false},
        {"mana of a sphere the keep lacks", false, true, true},
        {"second mana of a turn", false, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own game, since a full group or a spent mana training would otherwise
        // carry over into the next.
        PlayGame g;
        PlaceQuorvel(g.At(8, 9), 0);
        CKeep* keep = KeepAt(g.At(8, 9));
        const int house = g.red.GetHouseBit();
        // Some house other than the keep's own: 1, or 2 when the keep's house is 1.
        const int alien = house == 1 ? 2 : 1;
        if (c.fullGroup)
            for (int i = 0; i < 4; ++i)
                g.At(8, 9)->GetGroup()->AddCreature(
                    g.MakeCreature(g.red, K::kSwordsman, {2, 0, 4, 0, 1, 0, 8}).release(), -1);
        int sphere = keep->GetFirstSphere();
        if (c.foreignSphere)
            for (int s : CSpellCost::kSpheres)
                if (s != keep->GetFirstSphere() && s != keep->GetSecondSphere()) sphere = s;
        // The third case needs a first training that succeeds, so that the one under test is the
        // second of the turn.
        if (c.mana && !c.foreignSphere) {
            ASSERT_TRUE(keep->TrainManaBySlot(-1, house, 1, sphere));
        }
        // The houses are changed only after that setup, so it cannot undo the change. NoviceAt
        // returns null past the last novice, which ends the loop, and a novice in use is left
        // alone.
        for (int i = 0; CNoviceRecord* b = keep->NoviceAt(i); ++i)
            if (!b->IsInUse()) b->SetHouseBit(alien);
        if (c.mana)
            EXPECT_FALSE(keep->TrainManaBySlot(-1, house, 1, sphere));
        else
            EXPECT_EQ(keep->TrainBySlot(-1, house, 1, K::kArcher), nullptr);
        // All free novices are checked, because slot -1 leaves the choice to the keep and a wrong
        // change could land on any of them.
        for (int i = 0; CNoviceRecord* b = keep->NoviceAt(i); ++i)
            if (!b->IsInUse()) {
                EXPECT_EQ(b->GetHouseBit(), alien) << "novice " << i;
            }
    }
    // A training that goes through still retrains its novice.
    PlayGame g;
    PlaceQuorvel(g.At(8, 9), 0);
    CKeep* keep = KeepAt(g.At(8, 9));
    const int house = g.red.GetHouseBit();
    // With every novice of another house, the keep has to retrain one; it takes the first.
    for (int i = 0; CNoviceRecord* b = keep->NoviceAt(i); ++i) b->SetHouseBit(house == 1 ? 2 : 1);
    ASSERT_NE(keep->TrainBySlot(-1, house, 1, K::kArcher), nullptr);
    EXPECT_EQ(keep->NoviceAt(0)->GetHouseBit(), house);
}

TEST(Recruiting, QuorvelRecordKeepsItsNovices) {
    std::vector<std::uint8_t> bytes;
    {
        PlayGame g;
        PlaceQuorvel(g.At(8, 9), 0);
        CKeep* keep = KeepAt(g.At(8, 9));
        // One novice gets another house, so the load must restore a house for each novice and not
        // one for all.
        keep->AssignNovice(-1, 1); // one retrained
        XQ::CArchive ar;
        ar.WriteObject(keep);
        bytes = ar.Buffer();
    }
    // The writing game is gone by now, so the owner and square of the loaded keep must be found in
    // this new game.
    PlayGame h;
    XQ::CArchive in(bytes);
    std::unique_ptr<XQ::CObject> object = in.ReadObject(StructureClasses());
    // The unique_ptr owns the loaded structure; this is only a typed view of it, null if another
    // class came back.
    auto* keep = dynamic_cast<CKeep*>(object.get());
    ASSERT_NE(keep, nullptr);
    // Nothing is left over, so the reader takes exactly as many bytes as the writer put in.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(keep->GetOwner(), &h.red);
    EXPECT_EQ(keep->GetSquare(), h.At(8, 9));
    EXPECT_EQ(keep->NoviceCount(), 6);
    EXPECT_EQ(keep->NoviceAt(0)->GetHouseBit(), 1);
    EXPECT_EQ(keep->NoviceAt(1)->GetHouseBit(), h.red.GetHouseBit());
    EXPECT_EQ(keep->GetBarArt(), 183 + h.red.house);
    // A novice count beyond the limit is refused.
    std::vector<std::uint8_t> bad = bytes;
    auto find =
        std::search(bad.begin(), bad.end(), std::begin("\x06\0\0\0"), std::begin("\x06\0\0\0") + 4);
    ASSERT_NE(find, bad.end());
    *find = 9;
    PlayGame k;
    XQ::CArchive badIn(bad);
    // The changed count of 9 is one above the limit of eight, and the load throws instead of
    // building such a keep.
    EXPECT_THROW(badIn.ReadObject(StructureClasses()), XQ::CArchiveException);
}

// The structure's pane form travels with its record and comes back at its
// hidden place; a record of schema 2 (no form) still loads.
TEST(Recruiting, QuorvelRecordCarriesItsPaneForm) {
    std::vector<std::uint8_t> bytes;
    const std::string bar = "sidebars\\castles\\FortressBar.bm_";
    {
        PlayGame g;
        PlaceQuorvel(g.At(8, 9), 0);
        CKeep* keep = KeepAt(g.At(8, 9));
        // The form is saved while shown, with its position 566 equal to the left edge of its
        // rectangle.
        keep->PaneForm() = {bar, 2, CRect(566, 162, 794, 600), 566};
        XQ::CArchive ar;
        ar.WriteObject(keep);
        bytes = ar.Buffer();
    }
    {
        PlayGame h;
        XQ::CArchive in(bytes);
        std::unique_ptr<XQ::CObject> object = in.ReadObject(StructureClasses());
        auto* keep = dynamic_cast<CKeep*>(object.get());
        ASSERT_NE(keep, nullptr);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(keep->PaneForm().imageName, bar);
        EXPECT_EQ(keep->PaneForm().state, 2);
        EXPECT_EQ(keep->PaneForm().rect, CRect(566, 162, 794, 600));
        // Hidden means the right edge: 566 was stored, but the loaded position is 794, while the
        // rectangle itself is unchanged.
        EXPECT_EQ(keep->PaneForm().positionX, 794);
    }
    // The same record as schema 2 wrote it: no form at its end.
    std::vector<std::uint8_t> old = bytes;
    // The form is the last thing in the record: one byte, the 32 characters of the name and seven
    // 4-byte values, 61 bytes in all.
    old.resize(old.size() - (1 + bar.size() + 7 * 4));
    const std::string name = "CKeep";
    auto at = std::search(old.begin(), old.end(), name.begin(), name.end());
    ASSERT_NE(at, old.end());
    // The schema number sits four bytes before the class name. Checking it first makes sure the
    // right byte is changed to 2, and fails here if the layout moves.
    ASSERT_EQ(*(at - 4), CRecruitFactory::kSchema);
    *(at - 4) = 2;
    PlayGame k;
    XQ::CArchive in(old);
    std::unique_ptr<XQ::CObject> object = in.ReadObject(StructureClasses());
    auto* keep = dynamic_cast<CKeep*>(object.get());
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(keep->NoviceCount(), 6);
    // Without a stored form the keep has the default state 0, not the 2 that was saved; the rest
    // of the record loads as usual.
    EXPECT_EQ(keep->PaneForm().state, 0);
}

// A town without a board picture (a name the table lacks read as none)
// keeps none through a store and a load, as one with a picture keeps it.
TEST(Recruiting, TownRecordKeepsItsBoardArt) {
    for (int art : {0, 198}) {
        std::vector<std::uint8_t> bytes;
        {
            PlayGame g;
            PlaceTown(g.At(5, 5), 0);
            CRecruitFactory* town = g.At(5, 5)->GetFactory();
            ASSERT_NE(town, nullptr);
            // 0 stands for no picture, so it must come back as 0 and not be replaced by a default
            // one.
            town->SetBoardArt(art);
            XQ::CArchive ar;
            ar.WriteObject(town);
            bytes = ar.Buffer();
        }
        PlayGame h;
        XQ::CArchive in(bytes);
        std::unique_ptr<XQ::CObject> object = in.ReadObject(StructureClasses());
        auto* town = dynamic_cast<CRecruitFactory*>(object.get());
        ASSERT_NE(town, nullptr) << art;
        EXPECT_EQ(town->GetBoardArt(), art);
    }
}

// The colony marker: a structure spell on the town's square.
class TestColony : public CSpell {
public:
    explicit TestColony(CPlayer* owner) : CSpell(kConjuration, owner, kStructure) {}
    int GetNumber() const override { return CTown::kColonyHelper; }
};

TEST(Towns, ColonyTownKindAndImages) {
    // Registers TestColony as the maker of this helper spell while the test runs. It has to stand
    // before PlaceColonyTown, which needs the spell on the square.
    qvtest::ScopedFactory standIn(qvtest::ScopedFactory::kHelper, CTown::kColonyHelper,
                                  &MakeSpellOf<TestColony>);
    PlayGame g;
    PlaceColonyTown(g.At(5, 5), 2, nullptr);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->IsColony());
    EXPECT_EQ(town->GetKind(), CRecruitFactory::kColonyTown);
    EXPECT_EQ(g.At(5, 5)->GetStructureKind(), CRecruitFactory::kColonyTown);
    EXPECT_EQ(town->GetBoardArt(), 205);
    EXPECT_EQ(town->GetBarArt(), 182);
    // The kind follows the marker spell, so it changes as soon as the spell ends. The pictures are
    // read again only after UpdateBarImages has chosen them: 205 becomes 200, and 182 becomes 183.
    g.At(5, 5)->FindSpell(CTown::kColonyHelper)->ExpireNow();
    EXPECT_EQ(town->GetKind(), CRecruitFactory::kTown);
    town->UpdateBarImages();
    EXPECT_EQ(town->GetBoardArt(), 200);
    EXPECT_EQ(town->GetBarArt(), 183);
}

TEST(Towns, MadeManaPassesThroughTheSquaresSpells) {
    PlayGame g;
    PlaceTown(g.At(5, 5), 0);
    auto* town = static_cast<CTown*>(g.At(5, 5)->GetFactory());
    town->SetManaSphere(4);
    auto* square = qvtest::Record(g.At(5, 5));
    square->manaSphere = 4;
    square->manaDelta = 2;
    CSpellCost cost;
    town->ComputeMana(cost);
    // The town makes one mana of its sphere and the recorder on its square adds 2, giving 3; the
    // equal total shows that no other sphere got any.
    EXPECT_EQ(cost.GetCount(4), 3);
    EXPECT_EQ(cost.Total(), 3);
    // Showing the pane computes the mana again with the spells applied and keeps it for display;
    // hiding the pane drops it, so GetShownMana is null while no pane is shown.
    EXPECT_TRUE(town->ShowPane({0, 0}));
    ASSERT_NE(town->GetShownMana(), nullptr);
    EXPECT_EQ(town->GetShownMana()->GetCount(4), 3);
    town->HidePane();
    EXPECT_EQ(town->GetShownMana(), nullptr);
}

// Stands in for the whirlpool's window: it allows or refuses as the test sets it, and notes
// discarded spells by pointer without owning them.
class Window : public IWhirlpoolWindow {
public:
    bool MayDiscard(CSpell*, std::string& reasons) override {
        if (!allow) reasons = "Not now";
        return allow;
    }
    void Discard(CSpell* spell) override { discarded.push_back(spell); }
    bool allow = true;
    std::vector<CSpell*> discarded;
};

TEST(Towns, WhirlpoolDiscardsAndNeverHoldsASpell) {
    PlayGame g;
    Window window;
    CWhirlpool pool(&window);
    // The reference keeps the spell alive through the discard, so its pointer can be compared and
    // used again below.
    SpellRef spell(new qvtest::TestCreatureSpell(976));
    // True means the spell was accepted, although the pool passes it straight to the window and
    // keeps no pending list.
    EXPECT_TRUE(pool.AddPending(spell.get()));
    EXPECT_EQ(window.discarded, (std::vector<CSpell*>{spell.get()}));
    EXPECT_EQ(pool.GetPendingList(), nullptr);
    SpellVerdict verdict;
    // The answer comes from the window: 1 when it allows the discard, 2 when it refuses, with its
    // reason copied into the verdict's text.
    EXPECT_EQ(pool.TargetCheck(spell.get(), verdict), 1);
    window.allow = false;
    EXPECT_EQ(pool.TargetCheck(spell.get(), verdict), 2);
    EXPECT_EQ(verdict.text, "Not now");
    EXPECT_EQ(DescribeTarget(&pool), "Whirlpool");
}

} // namespace
