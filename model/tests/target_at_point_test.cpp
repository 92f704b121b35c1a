#include <map>

#include "model/rules_casting.h"
#include "model/tests/model_fixture.h"
#include "model/town.h"

namespace qvtest {
namespace {

using K = QVCreature;

// The window's client area starts at screen (100, 50). In client
// coordinates the creature pane is (0, 0)-(200, 40) and the board area
// (0, 40)-(400, 400), with the whirlpool's place at its bottom left and the
// world's at its bottom right.
constexpr CPoint kOrigin{100, 50};

class ScreenLayout : public RecordingScreen {
public:
    CRect CreaturePaneRect() override { return {0, 0, 200, 40}; }
    CRect BoardAreaRect() override { return {0, 40, 400, 400}; }
    CRect CreatureButtonRect(QVCreature* c) override {
        auto it = buttons.find(c);
        return it == buttons.end() ? CRect{} : it->second;
    }
    int BoardPlaceAt(CPoint p) override {
        if (p.y >= 360 && p.x < 40) return kPlaceWhirlpool;
        if (p.y >= 360 && p.x >= 360) return kPlaceWorld;
        return kPlaceBoard;
    }
    std::map<QVCreature*, CRect> buttons; // in screen coordinates
};

class OffsetUI : public FakeUI {
public:
    CPoint ScreenToClient(CPoint p) override { return {p.x - kOrigin.x, p.y - kOrigin.y}; }
};

class TargetAtPointTest : public ::testing::Test {
protected:
    TargetAtPointTest() {
        m.game.context.SetUI(&ui);
        SetBoardScreen(&screen);
        // Board squares under client points (x, 100): 100 -> (5,5), 130 ->
        // (5,6), 160 -> (2,2); nothing at 190.
        m.game.kernel.squareAtPoint = [this](CPoint p) -> CSquare* {
            if (p.y != 100) return nullptr;
            if (p.x == 100) return m.At(5, 5);
            if (p.x == 130) return m.At(5, 6);
            if (p.x == 160) return m.At(2, 2);
            return nullptr;
        };
        m.game.kernel.whirlpool = &whirlpool;
        m.game.kernel.world = &world;
        pair = m.MakeGroup(m.red, m.At(5, 5), {K::kSwordsman, K::kArcher});
        survivor = m.MakeGroup(m.blue, m.At(5, 6), {K::kSwordsman, K::kSwordsman});
        survivor->GetFirstCreature()->SetRemoved();
        ui.paneObject = pair;
        screen.buttons[pair->CreatureAt(1)] = {110, 60, 130, 80};
    }
    ~TargetAtPointTest() override {
        m.game.context.SetUI(&m.game.ui);
        SetBoardScreen(&m.screen);
    }
    // A spell that asks only for its target kind.
    CSpellTarget* At(CPoint client, int mask) {
        TestCreatureSpell spell(1, mask);
        return TargetAtPoint(client.x + kOrigin.x, client.y + kOrigin.y, &spell);
    }

    ModelGame m;
    OffsetUI ui;
    ScreenLayout screen;
    CWhirlpool whirlpool{nullptr};
    CRuleTarget world;
    CGroup* pair = nullptr;
    CGroup* survivor = nullptr;
};

TEST_F(TargetAtPointTest, BySpellKindOverTheBoard) {
    QVCreature* lastAlive = survivor->GetFirstCreature()->GetNext();
    ASSERT_TRUE(lastAlive && lastAlive->IsAlive());
    CSpellTarget* square55 = m.At(5, 5);
    CSpellTarget* square22 = m.At(2, 2);
    struct Case {
        CPoint client;
        int mask;
        CSpellTarget* expected;
    } cases[] = {
        // Minion kinds: the group of two living creatures, the one living
        // creature of the other group, nothing on an empty square.
        {{100, 100}, CSpell::kMinion, pair},
        {{100, 100}, CSpell::kRecruit, pair},
        {{130, 100}, CSpell::kMinion, lastAlive},
        {{130, 100}, CSpell::kMonster, lastAlive},
        {{160, 100}, CSpell::kMinion, nullptr},
        // Groups of every kind: the square's group, none on an empty square.
        {{130, 100}, CSpell::kGroup, survivor},
        {{160, 100}, CSpell::kGroup, nullptr},
        {{100, 100}, CSpell::kRecruitGroup, pair},
        {{130, 100}, CSpell::kMonsterGroup, survivor},
        {{160, 100}, CSpell::kRecruitGroup, nullptr},
        // Squares, terrains and structures: the square itself.
        {{100, 100}, CSpell::kSquare, square55},
        {{160, 100}, CSpell::kTerrain, square22},
        {{160, 100}, CSpell::kStructure, square22},
        // No board answer for other kinds, or where no square is.
        {{100, 100}, CSpell::kWorld, nullptr},
        {{190, 100}, CSpell::kSquare, nullptr},
        // The whirlpool's and the world's places, whatever the kind.
        {{10, 380}, CSpell::kMinion, &whirlpool},
        {{380, 380}, CSpell::kSquare, &world},
        // Outside the board area.
        {{100, 450}, CSpell::kSquare, nullptr},
        {{-5, 100}, CSpell::kSquare, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.x << "," << c.client.y << " mask " << c.mask);
        EXPECT_EQ(At(c.client, c.mask), c.expected);
    }
    EXPECT_EQ(TargetAtPoint(kOrigin.x + 100, kOrigin.y + 100, nullptr), nullptr);
}

TEST_F(TargetAtPointTest, TheGroupBarAnswersOverItsPaneAndWhileChoosingAMinion) {
    QVCreature* archer = pair->CreatureAt(1);
    const CPoint button{15, 15}, paneElsewhere{150, 20}, board{100, 100};
    EXPECT_EQ(At(button, CSpell::kMinion), archer);
    EXPECT_EQ(At(button, CSpell::kGroup), pair);
    EXPECT_EQ(At(button, CSpell::kRecruitGroup), pair);
    EXPECT_EQ(At(paneElsewhere, CSpell::kSquare), nullptr);

    // While the choose-minion dialog is open the board is not asked.
    int dialog = 0;
    ui.chooseMinionDialog = reinterpret_cast<CChooseMinionDialog*>(&dialog);
    EXPECT_EQ(At(board, CSpell::kGroup), nullptr);
    EXPECT_EQ(At({10, 380}, CSpell::kMinion), nullptr);
    EXPECT_EQ(At(button, CSpell::kMinion), archer);
}

} // namespace
} // namespace qvtest
