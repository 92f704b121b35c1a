#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <map>

#include "editor/bars/bar_resources.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/file_tree.h"
#include "editor/frame/frame_resources.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/sort_editor.h"
#include "editor/pref_texts.h"
#include "editor/sort/filter_buttons.h"
#include "editor/widgets/filter_bar_resources.h"
#include "editor/widgets/mien_tool_bar.h"
#include "foundation/archive.h"
#include "foundation/ui/ui_resources.h"
#include "graphics/image_arch.h"
#include "graphics/media_caches.h"

using namespace qvdecktest;

namespace {

struct SItem {
    bool enabled;
    bool checked;
};

class FilterBarsTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        RegisterEditorBarResources();
        RegisterFilterBarResources();
        RegisterFrameResources();
        WriteCollectionCache("tester", {{5, 4}, {12, 4}, {43, 4}, {21, 4}});
        frame = std::make_unique<CQMMainFrame>();
        ASSERT_TRUE(frame->Create());
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        // The button set and the caches are the process's: leave them clean.
        FilterBars::ToggleAll(GetFilterButtonSet().PressedCommands());
        std::filesystem::remove_all(SkinsRoot());
        KZ::SkinsCatalogue().Refresh();
        KZ::ImageArchiveCache().Clear();
        PreferenceTexts().clear();
        KZUI::ClearUiResources();
        DeckTest::TearDown();
    }
    CMienToolBar* Bar(const char* kind) {
        for (CMienToolBar* bar : frame->FilterToolBars())
            if (bar->Kind() == kind) return bar;
        return nullptr;
    }
    static std::filesystem::path SkinsRoot() {
        return std::filesystem::path(GetDir(kDirImages, 0)) / "filterbars";
    }
    // A skin of `count` images of the size, normal, disabled and hot.
    static void WriteSkin(const std::string& folder, const std::string& kind, int cx, int cy,
                          int count) {
        const auto dir = SkinsRoot() / folder;
        std::filesystem::create_directories(dir);
        for (const char* suffix : {"", ".disabled", ".hot"}) {
            KZUI::CImageArch arch;
            arch.ImageList().Create(cx, cy, 0, 0, 0);
            for (int i = 0; i < count; ++i) {
                QImage image(cx, cy, QImage::Format_RGB32);
                image.fill(qRgb(10 * i, 40, 200));
                arch.ImageList().Add(image);
            }
            XQ::CArchive ar;
            arch.Serialize(ar);
            const auto& bytes = ar.Buffer();
            WriteFile((dir / (kind + suffix + ".nia")).string(),
                      std::string(bytes.begin(), bytes.end()));
        }
    }
    // Right-clicks the bar, records its menu's items and picks `choose`
    // (by text; none closes the menu).
    std::map<std::string, SItem> RightClick(QWidget* bar, const std::string& choose = {}) {
        std::map<std::string, SItem> items;
        bool done = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || done) return;
            done = true;
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                const std::string text = a->text().toStdString();
                items[text] = {a->isEnabled(), a->isChecked()};
                if (text == choose) chosen = a;
            }
            if (chosen && chosen->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        timer.start();
        QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(2, bar->height() / 2));
        QApplication::processEvents();
        return items;
    }
    void ClickButton(CMienToolBar* bar, int index) {
        QWidget* w = bar->widgetForAction(bar->ActionOf(index));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    std::vector<bool> Pressed(CMienToolBar* bar) {
        std::vector<bool> out;
        for (int i = 0; i < bar->GetCount(); ++i) out.push_back(bar->ActionOf(i)->isChecked());
        return out;
    }

    std::unique_ptr<CQMMainFrame> frame;
};

TEST_F(FilterBarsTest, SelectClearAndInvertWorkOnTheBarsButtons) {
    CMienToolBar* bar = Bar("type");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 5);
    auto menu = RightClick(bar);
    EXPECT_TRUE(menu["Select All"].enabled);
    EXPECT_FALSE(menu["Select None"].enabled);
    EXPECT_TRUE(menu["Invert Selected"].enabled);
    EXPECT_TRUE(menu["Apply All Filters"].enabled);
    EXPECT_FALSE(menu["Clear All Filter Bars"].enabled);
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    // Buttons 1 and 3 pressed by clicks, each filtering once.
    int runs = frame->FilterRuns();
    ClickButton(bar, 0);
    ClickButton(bar, 2);
    EXPECT_EQ(frame->FilterRuns(), runs + 2);
    EXPECT_EQ(Pressed(bar), (std::vector<bool>{true, false, true, false, false}));
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    runs = frame->FilterRuns();
    RightClick(bar, "Invert Selected");
    EXPECT_EQ(Pressed(bar), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(frame->FilterRuns(), runs + 1) << "filtered once";
    EXPECT_FALSE(FilterBars::IsPressed(32741));
    EXPECT_TRUE(FilterBars::IsPressed(32745));

    RightClick(bar, "Select All");
    EXPECT_EQ(Pressed(bar), std::vector<bool>(5, true));
    menu = RightClick(bar);
    EXPECT_FALSE(menu["Select All"].enabled);
    EXPECT_TRUE(menu["Select None"].enabled);
    EXPECT_TRUE(menu["Invert Selected"].enabled);

    // The two frame commands reach the frame from the bar's menu.
    runs = frame->FilterRuns();
    RightClick(bar, "Apply All Filters");
    EXPECT_EQ(frame->FilterRuns(), runs + 1);
    ClickButton(Bar("mana"), 1);
    RightClick(bar, "Clear All Filter Bars");
    EXPECT_TRUE(GetFilterButtonSet().PressedCommands().empty());
    EXPECT_EQ(Pressed(bar), std::vector<bool>(5, false));
    EXPECT_FALSE(Bar("mana")->ActionOf(1)->isChecked());
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    // Nothing to change: no toggling and no filtering.
    runs = frame->FilterRuns();
    bar->OnBarCommand(kCmdSelectNone);
    EXPECT_EQ(frame->FilterRuns(), runs);
}

TEST_F(FilterBarsTest, ABarWithoutButtonsOffersNoneOfTheThree) {
    KZUI::SToolBarResource empty;
    KZUI::RegisterToolBarResource(90, empty);
    auto* bar = new CMienToolBar("user", frame.get());
    ASSERT_TRUE(bar->Create(90, 59408, "Empty Bar"));
    frame->addToolBar(bar);
    bar->show();
    auto menu = RightClick(bar);
    for (const char* item : {"Select All", "Select None", "Invert Selected"}) {
        ASSERT_TRUE(menu.count(item)) << item;
        EXPECT_FALSE(menu[item].enabled) << item;
    }
}

TEST_F(FilterBarsTest, SkinsAreChosenFromTheMenuAndRemembered) {
    WriteSkin("Default/Newbie", "mana", 24, 24, 6);
    WriteSkin("Other/Flat", "mana", 16, 15, 6);
    KZ::SkinsCatalogue().Refresh();
    CMienToolBar* bar = Bar("mana");
    bar->SetSkin("Default Newbie");
    QWidget* button = bar->widgetForAction(bar->ActionOf(0));
    EXPECT_EQ(button->size(), QSize(31, 30));
    EXPECT_FALSE(bar->ActionOf(0)->icon().isNull());

    auto menu = RightClick(bar);
    ASSERT_TRUE(menu.count("Default Newbie"));
    ASSERT_TRUE(menu.count("Other Flat"));
    EXPECT_TRUE(menu["Default Newbie"].checked);
    EXPECT_FALSE(menu["Default Newbie"].enabled);
    EXPECT_FALSE(menu["Other Flat"].checked);
    EXPECT_TRUE(menu["Other Flat"].enabled);

    RightClick(bar, "Other Flat");
    EXPECT_EQ(bar->Skin(), "Other Flat");
    EXPECT_EQ(PreferenceTexts()["Mana Filter Bar"], "Other Flat");
    EXPECT_EQ(button->size(), QSize(23, 21));

    // An unknown skin keeps the pictures and is remembered all the same.
    bar->SetSkin("No Such Skin");
    EXPECT_EQ(button->size(), QSize(23, 21));
    EXPECT_EQ(bar->Skin(), "No Such Skin");
    EXPECT_EQ(PreferenceTexts()["Mana Filter Bar"], "No Such Skin");
}

} // namespace
