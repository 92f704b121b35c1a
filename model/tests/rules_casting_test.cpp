#include "model/rules_casting.h"

#include <optional>

#include "model/rules_creatures.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"

namespace qvtest {
namespace {

// A spell that reports its destruction and whose requirement check tests set.
class CountedSpell : public CSpell {
public:
    CountedSpell(int number, int mask, bool* destroyed = nullptr)
        : CSpell(kAlteration, nullptr, mask), number(number), destroyed(destroyed) {}
    ~CountedSpell() override {
        if (destroyed) *destroyed = true;
    }
    int GetNumber() const override { return number; }
    std::string GetName() const override { return "Spark"; }
    int CheckRequirements() override { return requirement; }
    int number;
    bool* destroyed;
    int requirement = 5;
};

// A kernel whose potents cost one Order mana each, paid when filed and
// refunded when cancelled, as the game window's kernel does.
class PayingKernel : public FakeKernel {
public:
    bool AddPotent(CSpell* spell) override {
        if (!FakeKernel::AddPotent(spell)) return false;
        --mana;
        return true;
    }
    bool CancelPotent(CSpell* spell) override {
        if (!FakeKernel::CancelPotent(spell)) return false;
        ++mana;
        return true;
    }
    int mana = 3;
};

class RefusingTarget : public CSpellTarget {
public:
    bool AddPending(CSpell*) override { return false; }
};

class CastingTest : public ::testing::Test {
protected:
    CastingTest() { m.game.context.SetKernel(&kernel); }
    ~CastingTest() override { m.game.context.SetKernel(&m.game.kernel); }

    ModelGame m;
    PayingKernel kernel;
};

// The recast of a loading game brings back a spell that was in play: a
// requirement that no longer holds refuses it only outside the load (a
// fresh cast, or a copy spread with the same mode bit), on a square and on
// a creature.
TEST_F(CastingTest, ALoadRecastIsNotJudgedByTheCastRequirements) {
    QVCreature* creature =
        m.MakeGroup(m.red, m.At(6, 6), {QVCreature::kSwordsman})->GetFirstCreature();
    struct Case {
        int mode;
        bool restoring, castable;
    } const modes[] = {{7, false, false}, {7 | kRecastMark, false, false},
                       {7, true, false},  {7 | kRecastMark, true, true}};
    for (CSpellTarget* target : {static_cast<CSpellTarget*>(m.At(4, 4)),
                                 static_cast<CSpellTarget*>(creature)})
        for (const Case& c : modes) {
            SpellRef spell(new CountedSpell(940, target == creature ? CSpell::kMinion
                                                                    : CSpell::kSquare));
            static_cast<CountedSpell*>(spell.get())->requirement = 4;
            std::optional<SpellGame::SRestoringScope> restoring;
            if (c.restoring) restoring.emplace();
            EXPECT_EQ(target->IsCastable(spell.get(), c.mode, nullptr), c.castable)
                << c.mode << " " << c.restoring << " " << (target == creature);
        }
}

TEST_F(CastingTest, CastFamilyFlags) {
    kernel.players = {&m.red, &m.blue, &m.neutral};
    kernel.view = 0;
    kernel.board = m.board.get();
    struct Case {
        const char* name;
        std::function<CSpell*(CSpell*)> cast;
        int passed;
    };
    CSquare* square = m.At(5, 5);
    const Case cases[] = {
        {"plain 0", [](CSpell* s) { return CastSpellPlain(s, 0); }, 0},
        {"plain 2", [](CSpell* s) { return CastSpellPlain(s, 2); }, 2},
        {"with 0", [](CSpell* s) { return CastSpellWithFlags(s, nullptr, 0); }, 7},
        {"with 2", [](CSpell* s) { return CastSpellWithFlags(s, nullptr, 2); }, 3},
        {"on target 0",
         [square](CSpell* s) { return CastSpellOnTargetObject(s, square, nullptr, 0); }, 7},
        {"plain on target 4", [square](CSpell* s) { return CastPlainOnTarget(s, square, 4); }, 4},
    };
    for (const Case& c : cases) {
        SpellRef spell(new CountedSpell(9, CSpell::kSquare));
        kernel.casts.clear();
        EXPECT_EQ(c.cast(spell.get()), spell.get()) << c.name;
        ASSERT_EQ(kernel.casts.size(), 1u) << c.name;
        EXPECT_EQ(std::get<1>(kernel.casts[0]), c.passed) << c.name;
    }
    EXPECT_EQ(CastPlainOnTarget(nullptr, square, 0), nullptr);

    // A refused spell that nobody holds is destroyed; a held one survives.
    kernel.castResult = false;
    bool destroyed = false;
    EXPECT_EQ(CastSpellWithFlags(new CountedSpell(9, 16, &destroyed), nullptr, 0), nullptr);
    EXPECT_TRUE(destroyed);
    destroyed = false;
    SpellRef held(new CountedSpell(9, 16, &destroyed));
    EXPECT_EQ(CastSpellPlain(held.get(), 0), nullptr);
    EXPECT_FALSE(destroyed);
}

// Casting pays the mana at once, cancelling refunds it, and both write a
// CAST record: name, " @", the hand slot, then the holder or "uncast".
TEST_F(CastingTest, PotentPaysRefundsAndRecords) {
    kernel.players = {&m.red, &m.blue, &m.neutral};
    kernel.view = 0;
    SpellRef spell(new CountedSpell(9, CSpell::kSquare));
    spell->SetOwner(&m.red);
    kernel.handSpells = {nullptr, nullptr, spell.get()};
    LogCapture log;
    EXPECT_TRUE(CMD::CastPotent(spell.get(), m.At(5, 5)));
    EXPECT_EQ(kernel.mana, 2);
    EXPECT_EQ(m.At(5, 5)->FindPendingSpell(9), spell.get());
    // Filing it again is refused by the kernel: still a success, no new record.
    EXPECT_TRUE(CMD::CastPotent(spell.get(), m.At(5, 5)));
    EXPECT_EQ(kernel.mana, 2);
    Uncast(spell.get());
    EXPECT_EQ(kernel.mana, 3);
    m.At(5, 5)->ClearPendingList(); // the game window's cancel does this
    const std::string text = log.Text();
    EXPECT_NE(text.find("CAST :Spark @2 on Square <05, 05>."), std::string::npos) << text;
    EXPECT_NE(text.find("  CMD::CastPotent() already succeeded."), std::string::npos);
    EXPECT_NE(text.find("CAST :Spark @2 uncast."), std::string::npos) << text;
}

TEST_F(CastingTest, PotentRefusals) {
    kernel.players = {&m.red, &m.blue, &m.neutral};
    kernel.view = 0;
    SpellRef spell(new CountedSpell(9, CSpell::kSquare));
    spell->SetOwner(&m.red);
    m.red.affordable = false;
    LogCapture log;
    EXPECT_FALSE(CMD::CastPotent(spell.get(), m.At(5, 5)));
    // The whirlpool takes a discard whatever the mana.
    kernel.whirlpoolTarget = m.At(4, 4);
    EXPECT_TRUE(CMD::CastPotent(spell.get(), m.At(4, 4)));
    m.red.affordable = true;
    RefusingTarget refusing;
    EXPECT_FALSE(CMD::CastPotent(spell.get(), &refusing));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Spark: sp_CanAffordCost() failed!"), std::string::npos);
    EXPECT_NE(text.find("Spark: sp_CastPotent() failed!"), std::string::npos);
    EXPECT_EQ(kernel.mana, 2);
    m.At(4, 4)->ClearPendingList();
}

TEST_F(CastingTest, BindPotentTarget) {
    kernel.world = reinterpret_cast<CRuleTarget*>(&m.red); // any distinct pointer
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman, QVCreature::kArcher});
    TestCreatureSpell minion(1, CSpell::kMinion);
    EXPECT_EQ(BindPotentTarget(&minion, m.At(5, 5), 1, 3), g->CreatureAt(1));
    EXPECT_EQ(minion.GetCreature(), g->CreatureAt(1));
    EXPECT_EQ(BindPotentTarget(&minion, m.At(5, 5), -1, 3), nullptr);
    EXPECT_EQ(BindPotentTarget(&minion, m.At(6, 6), 0, 1), nullptr);
    TestSquareSpell groupSpell(2, CSpell::kGroup, CSpell::kAlteration);
    EXPECT_EQ(BindPotentTarget(&groupSpell, m.At(5, 5), -1, 12), g);
    EXPECT_EQ(BindPotentTarget(&groupSpell, nullptr, -1, 12), nullptr);
    TestSquareSpell squareSpell(3, CSpell::kSquare, CSpell::kAlteration);
    EXPECT_EQ(BindPotentTarget(&squareSpell, m.At(6, 6), -1, 32), m.At(6, 6));
    EXPECT_EQ(squareSpell.GetTarget(), m.At(6, 6));
    TestSquareSpell worldSpell(4, CSpell::kWorld, CSpell::kAlteration);
    EXPECT_EQ(BindPotentTarget(&worldSpell, m.At(6, 6), -1, 128), nullptr);
    EXPECT_EQ(BindPotentTarget(&worldSpell, nullptr, -1, 128),
              reinterpret_cast<CSpellTarget*>(kernel.world));
    EXPECT_EQ(BindPotentTarget(&worldSpell, nullptr, -1, 8), nullptr);
    // A card of recruit groups alone, or of monster groups alone, binds the
    // square's group as a group card does (a replay's stored casts of them).
    for (int kind : {4, 8}) {
        TestSquareSpell onlyKind(5, kind, CSpell::kAlteration);
        EXPECT_EQ(BindPotentTarget(&onlyKind, m.At(5, 5), -1, kind), g) << kind;
        EXPECT_EQ(onlyKind.GetGroupField(), g) << kind;
    }
    EXPECT_EQ(BindPotentTarget(&groupSpell, m.At(5, 5), -1, 7), nullptr);
}

TEST_F(CastingTest, CursorForDrag) {
    SpellRef spell(new CountedSpell(9, CSpell::kMonster));
    spell->SetOwner(&m.red);
    SpellVerdict report;
    report.text = "old";
    // Affordable, no target: the spell's own icon kind in state 0.
    EXPECT_EQ(CursorForDrag(spell.get(), nullptr, report), 416);
    EXPECT_EQ(report.verdict, 0);
    EXPECT_TRUE(report.text.empty());
    // Not affordable, a target of icon kind 0: the refusal cursor.
    m.red.affordable = false;
    EXPECT_EQ(CursorForDrag(spell.get(), m.At(5, 5), report), 423);
    EXPECT_EQ(report.verdict, 8);
    EXPECT_EQ(IconKindOfTargetType(spell.get()), 11);
}

// Revalidation ends what can no longer be cast, pass after pass, but never
// the excepted spell.
TEST_F(CastingTest, RevalidateSparesTheExceptedSpell) {
    CSquare* square = m.At(5, 5);
    auto* a = new CountedSpell(1, CSpell::kSquare);
    auto* b = new CountedSpell(2, CSpell::kSquare);
    auto* c = new CountedSpell(3, CSpell::kSquare);
    for (CSpell* s : {static_cast<CSpell*>(a), static_cast<CSpell*>(b), static_cast<CSpell*>(c)}) {
        s->SetTarget(square);
        s->SetState(CSpell::kInEffect);
        square->AttachDirect(s);
    }
    a->requirement = 4;
    b->requirement = 4;
    EXPECT_EQ(Revalidate(square, b), 1);
    EXPECT_TRUE(a->HasEnded());
    EXPECT_FALSE(b->HasEnded());
    EXPECT_FALSE(c->HasEnded());
    EXPECT_EQ(Revalidate(nullptr, nullptr), 0);
    EXPECT_EQ(SpellList::Count(square->GetSpellList()), 2);
    EXPECT_EQ(SpellList::At(square->GetSpellList(), 1), c);
}

// A loading game casts its spells again one by one, so a creature's maximum
// may still lack a raise that a later spell brings back: revalidation then
// keeps the stored hit points; in play it cuts them down to the maximum.
TEST_F(CastingTest, RevalidationKeepsTheStoredHitPointsWhileAGameLoads) {
    QVCreature* creature =
        m.MakeGroup(m.red, m.At(6, 6), {QVCreature::kSwordsman})->GetFirstCreature();
    const int max = creature->GetMaxHitPoints();
    struct Case {
        bool restoring;
        int stored;
    } const cases[] = {{true, max + 4}, {false, max}};
    for (const Case& c : cases) {
        creature->SetHitPoints(max + 4);
        {
            std::optional<SpellGame::SRestoringScope> restoring;
            if (c.restoring) restoring.emplace();
            creature->Revalidate(nullptr);
        }
        EXPECT_EQ(creature->GetStoredHitPoints(), c.stored) << c.restoring;
        EXPECT_TRUE(creature->IsAlive()) << c.restoring;
    }
}

TEST_F(CastingTest, SpellListUnlinkAndRemove) {
    CSpellNode* head = nullptr;
    SpellRef a(new CountedSpell(1, 16)), b(new CountedSpell(2, 16)), c(new CountedSpell(3, 16));
    for (CSpell* s : {a.get(), b.get(), c.get()}) CSpellNode::Append(head, s);
    CSpellNode* first = head;
    EXPECT_EQ(SpellList::Unlink(head, first), nullptr);
    EXPECT_EQ(head->Spell(), b.get());
    delete first;
    EXPECT_EQ(SpellList::Remove(head, c.get()), 1);
    EXPECT_EQ(SpellList::Remove(head, c.get()), 0);
    EXPECT_EQ(SpellList::Count(head), 1);
    CSpellNode* none = nullptr;
    EXPECT_EQ(SpellList::Unlink(none, nullptr), nullptr);
    CSpellNode::ClearSpellList(head);
}

} // namespace
} // namespace qvtest
