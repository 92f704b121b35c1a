// The lobby screen's pieces offscreen: the people list, the challenge
// button, the play-record row, the wager text, the clock presets and the
// compose and ponder dialogs, with the built media where pictures matter.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "chat/challenge_clock.h"
#include "chat/game_dispatch.h"
#include "foundation/folders.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/draw_dc.h"
#include "graphics/image_arch.h"
#include "graphics/image_dc.h"
#include "graphics/image_list.h"
#include "graphics/media_caches.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "lobby/challenge_data.h"
#include "lobby/person.h"
#include "lobby/view/challenge_dialogs.h"
#include "lobby/view/lobby_widgets.h"
#include "lobby/view/tests/combo_steps.h"
#include "platform/message_box.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_dirs.h"
#include "testsupport/widget_app.h"

namespace {

char g_name[] = "lobby_view_tests";
::testing::Environment* const g_widgets = qvtest::AddWidgetAppEnvironment(g_name);

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        const char* h = std::getenv("QV_BUILD_HOME");
        home = h ? std::filesystem::path(h) : std::filesystem::path();
        qvplatform::SetHeadlessMode(1);
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        SetDirRoot(kDirImages, (home / "bin" / "images").string());
        cache = qvtest::FreshDir("cache");
        SetDirRoot(kDirCache, cache.string());
        ReadVersionInfo();
        KZ::InitMediaLibrary();
        RegisterGameScreenFonts();
        RegisterWindowLayout();
    }
    void TearDown() override {
        // The numbered image slots point into the caches.
        ClearImageSlots();
        KZ::ClearMediaCaches();
        ResetFolderTable();
        ForgetClockPresets();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    void WritePresets(const std::string& text) {
        std::ofstream(cache / "Quorvel Clocks.xml") << text;
    }
    std::filesystem::path home, cache;
    XQ::CGameDispatcher dispatcher;
    XQ::SNull_IPerson none;
};

KZ::SChallengeData Challenge(int ranks, const std::string& realm, int clockKind) {
    KZ::SChallengeData c;
    c.m_sl = "bob";
    c.m_ranks = ranks;
    c.m_rank = 1;
    c.m_realm = realm;
    c.m_clock = KZ::MakeClock(clockKind);
    c.m_clock->SetBase(300);
    c.m_clock->SetIncrement(5);
    return c;
}

CPoint Inside(int entry) {
    const CRect r = ChallengeChoice(entry).rect;
    return CPoint(r.left + 3, r.top + 3);
}

// A lobby picture as the dialogs paint it.
QImage LobbyPicture(const char* name) {
    CDIB* dib = nullptr;
    LoadInterfaceImage(LobbyBitmapPath(name), dib);
    return dib ? DibToQImage(*dib).convertToFormat(QImage::Format_RGB32) : QImage();
}

// Whether the grabbed picture shows `picture` with its top-left at `at`.
bool Shows(const QImage& grabbed, const QImage& picture, QPoint at) {
    if (picture.isNull()) return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = grabbed.pixel(at.x() + x, at.y() + y), b = picture.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                std::abs(qBlue(a) - qBlue(b)) > 8)
                return false;
        }
    return true;
}

struct SOwner : ILobbyListCtrl {
    void SelectPerson(XQ::CPerson* p) override { calls.push_back(p); }
    std::vector<XQ::CPerson*> calls;
};

TEST_F(Screen, ThePeopleListMovesRepaintsAndSelectsByTheStatePicture) {
    SOwner owner;
    CLobbyListCtrl list(&owner);
    list.resize(444, 313);
    list.SetUp();
    list.show();
    ASSERT_NE(list.StateList(), nullptr);
    XQ::CPerson ann(&none, "ann", &dispatcher),
        bob(&none, "bob_with_a_rather_long_login", &dispatcher);
    // Rank 3 of a ranked player shows 396; rank 13 and an unranked one keep
    // the chosen avatar.
    ASSERT_TRUE(ann.ReadRecord("7:1650.5,1/2/3/4,55,6,7,3/90,0"));
    EXPECT_EQ(LobbyAvatarNumber(ann), 396);
    ASSERT_TRUE(bob.ReadRecord("7:1650.5,1/2/3/4,55,6,7,13/90,0"));
    EXPECT_EQ(LobbyAvatarNumber(bob), 7);
    ASSERT_TRUE(bob.ReadRecord("7:0.2,1/2/3/4,55,6,7,3/90,0"));
    EXPECT_EQ(LobbyAvatarNumber(bob), 7);

    bob.SetFlags(2, true);
    bob.SetLocalFlags(XQ::CPerson::kMuted, true);
    EXPECT_EQ(list.AddPerson(&ann), 0);
    EXPECT_EQ(list.AddPerson(&bob), 0);
    EXPECT_EQ(list.StatePictureAt(0), 6);
    EXPECT_EQ(list.AddPerson(nullptr), -1);
    // The items show those avatars of the normal list.
    {
        KZUI::CImageArch* avatars = PeekImageArchive("lobby")->Get(0);
        ASSERT_NE(avatars, nullptr);
        avatars->EnsureSorted();
        auto iconOf = [&](int row) {
            return list.item(row)->icon().pixmap(32, 32).toImage().convertToFormat(
                QImage::Format_RGB32);
        };
        auto avatar = [&](std::uint32_t number) {
            const int at = static_cast<int>(avatars->PositionOf(number));
            return list.NormalList()->GetImage(at).convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_EQ(iconOf(1), avatar(396));
        EXPECT_EQ(iconOf(0), avatar(7));
        EXPECT_NE(avatar(396), avatar(7));
    }
    // State picture 6 is the state list's sixth picture, drawn over bob's
    // avatar; ann has none.
    {
        const QImage state = list.StateList()->GetImage(5).convertToFormat(QImage::Format_RGB32);
        QApplication::processEvents();
        const QImage shown =
            list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(Shows(shown, state, list.StatePictureRect(0).topLeft()));
        EXPECT_FALSE(Shows(shown, state, list.StatePictureRect(1).topLeft()));
    }

    // A click on ann's state picture selects her.
    QApplication::processEvents();
    const QRect state = list.StatePictureRect(1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, state.center());
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls.back(), &ann);
    // Adding her again moves her first; her selection is dropped before.
    owner.calls.clear();
    EXPECT_EQ(list.AddPerson(&ann), 0);
    EXPECT_EQ(list.PersonAt(0), &ann);
    EXPECT_EQ(list.count(), 2);
    ASSERT_FALSE(owner.calls.empty());
    EXPECT_EQ(owner.calls.front(), nullptr);

    // Clearing the picture of a short login repaints the whole list at
    // once; of a long one, only its item. Setting one repaints the item.
    struct SPaints : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
        std::vector<QRegion> regions;
    } paints;
    QApplication::processEvents();
    list.viewport()->installEventFilter(&paints);
    ASSERT_EQ(list.PersonAt(0), &ann);
    list.SetStatePicture(0, 0);
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions[0], QRegion(list.viewport()->rect()));
    const QRect bobBox = list.visualItemRect(list.item(1));
    list.SetStatePicture(1, 0);
    list.SetStatePicture(1, 3);
    ASSERT_EQ(paints.regions.size(), 3u);
    EXPECT_EQ(paints.regions[1], QRegion(bobBox));
    EXPECT_EQ(paints.regions[2], QRegion(bobBox));
    EXPECT_EQ(list.StatePictureAt(1), 3);
    list.viewport()->removeEventFilter(&paints);
    list.RemovePerson(&bob);
    EXPECT_EQ(list.count(), 1);
    list.UpdatePerson(&bob); // not listed: nothing
    list.ReleaseImages();
}

TEST_F(Screen, TheChallengeButtonFollowsTheMachineAndTheSelection) {
    QWidget form;
    auto* window = new QPushButton("VY_CHALLENGE", &form);
    KZUI::SetControlId(window, 145);
    CChallengeButton button;
    ASSERT_TRUE(button.SubclassDlgItem(145, &form));
    button.Update(2, true, "ann");
    button.Update(2, true, "ann");
    EXPECT_EQ(button.Changes(), 1);
    EXPECT_EQ(button.Caption(), "Challenge ann");
    EXPECT_TRUE(window->isEnabled());
    struct {
        int machine;
        bool accepts;
        const char* login;
        const char* caption;
        bool enabled;
        bool look;
    } cases[] = {
        {4, true, "bob", "Withdraw Challenge", true, true},
        {7, false, "", "Withdraw Challenge", true, true},
        {2, false, "bob", "bob declines", false, true},
        {8, true, "bob", "Launching Game ...", false, true},
        {2, true, "", "", false, false},
    };
    int clicks = 0;
    QObject::connect(window, &QPushButton::clicked, [&] { ++clicks; });
    form.show();
    for (const auto& c : cases) {
        button.Update(c.machine, c.accepts, c.login);
        EXPECT_EQ(button.Caption(), c.caption) << c.machine << c.login;
        EXPECT_EQ(window->isEnabled(), c.enabled) << c.caption;
        EXPECT_EQ(button.EnabledLook(), c.look) << c.caption;
        // Only an enabled button takes the mouse.
        const int before = clicks;
        QTest::mouseClick(window, Qt::LeftButton);
        EXPECT_EQ(clicks - before, c.enabled ? 1 : 0) << c.caption;
    }
}

TEST_F(Screen, ThePlayRecordRowShowsUnlistedUnrankedAndRankedRecords) {
    XQ::SPersonStats unlisted, unranked, ranked;
    unlisted.status = 0x40;
    unlisted.counters[0] = 40;
    unranked.rating = 0.4;
    unranked.counters[0] = 12;
    ranked.rating = 1234.9;
    ranked.rank = 12;
    ranked.rankedCount = 480;
    ranked.counters[0] = 63;
    ranked.tally[0] = 5;
    ranked.tally[1] = 2;
    ranked.tally[2] = 3;
    ranked.tally[3] = 1;
    std::string cells[6];
    PlayRecordTexts(unlisted, cells);
    EXPECT_EQ(std::vector<std::string>(cells, cells + 6),
              (std::vector<std::string>{"", "", "", "40%", "Unlisted", ""}));
    PlayRecordTexts(unranked, cells);
    EXPECT_EQ(std::vector<std::string>(cells, cells + 6),
              (std::vector<std::string>{"", "", "", "12%", "Unranked", ""}));
    PlayRecordTexts(ranked, cells);
    EXPECT_EQ(std::vector<std::string>(cells, cells + 6),
              (std::vector<std::string>{"5", "3", "3", "63%", "12 of 480", "1234"}));

    // Drawn, the ranked row has ink in the rating cell, the unlisted none.
    auto ink = [](const XQ::SPersonStats& r, int cell) {
        QImage picture(480, 40, QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            CDrawDC dc(&painter);
            DrawPlayRecordRow(&dc, 0, 0, r);
        }
        const CRect c = PlayRecordCell(cell, CPoint(0, 0));
        int lit = 0;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) lit += picture.pixel(x, y) != qRgb(0, 0, 0);
        return lit;
    };
    EXPECT_GT(ink(ranked, 5), 0);
    // The rating cell shows "1234", truncated, not the rounded "1235".
    auto cellPicture = [](const XQ::SPersonStats* r, const char* text) {
        QImage picture(480, 40, QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            CDrawDC dc(&painter);
            if (r) {
                DrawPlayRecordRow(&dc, 0, 0, *r);
            } else {
                dc.SetTextColor(GetUIColourByIndex(4));
                dc.SetBkMode(TRANSPARENT);
                dc.SelectFont(GetFontById(27)->Font());
                dc.DrawCentredText(PlayRecordCell(5, CPoint(0, 0)), text);
            }
        }
        const CRect c = PlayRecordCell(5, CPoint(0, 0));
        return picture.copy(c.left, c.top, c.Width(), c.Height());
    };
    EXPECT_EQ(cellPicture(&ranked, nullptr), cellPicture(nullptr, "1234"));
    EXPECT_NE(cellPicture(&ranked, nullptr), cellPicture(nullptr, "1235"));
    EXPECT_GT(ink(unlisted, 4), 0);
    EXPECT_EQ(ink(unlisted, 5), 0);
    EXPECT_EQ(ink(unranked, 0), 0);
}

TEST_F(Screen, WagerTextsByRatingAndPrecision) {
    SLobbyRecords r;
    EXPECT_EQ(WagerText(r), "");
    r.own.emplace();
    r.other.emplace();
    r.own->rating = 1600;
    r.other->rating = 1000;
    EXPECT_EQ(WagerText(r), " (+2.4 if you win, -29.6 if you lose)");
    r.own->rating = 1300;
    EXPECT_EQ(WagerText(r), " (+9.2 if you win, -22.8 if you lose)");
    r.own->rating = 1000;
    EXPECT_EQ(WagerText(r), " (+16.0 if you win, -16.0 if you lose)");
    SRegistry("Debug").WriteDword("WagerPrecision", 0);
    EXPECT_EQ(WagerText(r), " (+16 if you win, -16 if you lose)");
    SRegistry("Debug").WriteDword("WagerPrecision", 1);
}

TEST_F(Screen, ClockPresetsAreNormalisedAndAMissingOrBrokenFileSquawks) {
    WritePresets("<Clocks><Grace><Duration>5m</Duration><Duration>1:30</Duration>"
                 "<Duration>30s</Duration></Grace><Chess><Duration>10m</Duration>"
                 "<Bonus>5s</Bonus></Chess></Clocks>");
    EXPECT_EQ(LoadClockPresets(), 5);
    EXPECT_EQ(ClockPresets()["//Grace/Duration"],
              (std::vector<std::string>{" 5 minutes", " 1:30 minutes", "30 seconds"}));
    EXPECT_EQ(ClockPresets()["//Chess/Bonus"], (std::vector<std::string>{" 5 seconds"}));
    WritePresets("<Clocks><Grace>");
    EXPECT_EQ(LoadClockPresets(), 0);
    std::filesystem::remove(cache / "Quorvel Clocks.xml");
    EXPECT_EQ(LoadClockPresets(), 0);
    EXPECT_FALSE(qvplatform::ShownBoxes().empty());

    // The shipped file: every list filled, in the normalised form.
    std::filesystem::copy_file(home / "Cache" / "Quorvel Clocks.xml", cache / "Quorvel Clocks.xml");
    EXPECT_EQ(LoadClockPresets(), 17);
    EXPECT_EQ(ClockPresets()["//Grace/Duration"],
              (std::vector<std::string>{"30 seconds", "45 seconds", " 1 minute", " 1:30 minutes",
                                        " 2 minutes", " 3 minutes", " 5 minutes"}));
    EXPECT_EQ(ClockPresets()["//Chess/Duration"],
              (std::vector<std::string>{" 5 minutes", "10 minutes", "15 minutes", "20 minutes",
                                        "30 minutes"}));
    EXPECT_EQ(ClockPresets()["//Chess/Bonus"],
              (std::vector<std::string>{" 0 minutes", " 5 seconds", "10 seconds", "15 seconds",
                                        "30 seconds"}));
}

// A compose dialog after a broken or missing preset file: a squawk, and
// the lists hold the clock's own times alone.
TEST_F(Screen, WithoutPresetsTheTimeListsHoldOnlyTheClocksOwnTimes) {
    std::filesystem::copy_file(home / "Cache" / "Quorvel Messages.xml",
                               cache / "Quorvel Messages.xml");
    const auto saved = TheMessageDictionary().Entries();
    ASSERT_TRUE(TheMessageDictionary().Load(kDirCache, "Quorvel Messages.xml", 2));
    const struct {
        bool broken;
        const char* squawk;
    } cases[] = {
        {true, "Error: The file could not be read as XML: Quorvel Clocks.xml"},
        {false, "Error: Can't find the data file Quorvel Clocks.xml!"},
    };
    for (const auto& [broken, squawk] : cases) {
        std::filesystem::remove(cache / "Quorvel Clocks.xml");
        if (broken) WritePresets("<Clocks><Chess><Duration>10m</Duration>");
        ForgetClockPresets();
        qvplatform::ClearShownBoxes();
        KZ::SChallengeData c = Challenge(3, "Veldt", 3);
        CChallengeComposeDlg dialog(c, SLobbyRecords{}, nullptr);
        dialog.Init();
        ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u) << broken;
        EXPECT_EQ(qvplatform::ShownBoxes()[0].text, squawk);
        auto texts = [](QComboBox* list) {
            QStringList t;
            for (int i = 0; i < list->count(); ++i) t << list->itemText(i);
            return t;
        };
        EXPECT_EQ(texts(dialog.TimeList()), QStringList{" 5 minutes"}) << broken;
        EXPECT_EQ(texts(dialog.BonusList()), QStringList{" 5 seconds"}) << broken;
    }
    TheMessageDictionary().Entries() = saved;
}

QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void Press(QWidget& w, int entry) {
    const CPoint p = Inside(entry);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(p.x, p.y));
}

// The lock's place: one pixel left of the entry's top-left.
QPoint LockAt(int entry) {
    const CRect r = ChallengeChoice(entry).rect;
    return QPoint(r.left - 1, r.top);
}

// The terms and the ponder windows have title bars: they read as the game.
TEST_F(Screen, TheChallengeWindowsAreTitledAsTheGame) {
    KZ::SChallengeData c = Challenge(1, "Veldt", 1);
    CChallengeComposeDlg compose(c, SLobbyRecords{}, nullptr);
    CChallengePonderDlg ponder(c, SLobbyRecords{}, nullptr);
    for (QDialog* dialog : {static_cast<QDialog*>(&compose), static_cast<QDialog*>(&ponder)}) {
        dialog->show();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Quorvel");
    }
}

// A new challenge has no clock time; a clock that counts down takes the
// first time of its list when chosen, so that no game ends as it starts,
// and the list holds its presets alone.
TEST_F(Screen, AClockChosenBeforeAnyTimeTakesTheFirstTimeOfItsList) {
    WritePresets("<Clocks><Grace><Duration>1:30</Duration><Duration>2m</Duration></Grace>"
                 "<Chess><Duration>5m</Duration><Duration>10m</Duration><Bonus>0s</Bonus>"
                 "<Bonus>5s</Bonus></Chess></Clocks>");
    KZ::SChallengeData c = Challenge(1, "Veldt", 1);
    c.m_clock->SetBase(0);
    c.m_clock->SetIncrement(0);
    CChallengeComposeDlg dialog(c, SLobbyRecords{}, nullptr);
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.TimeList()->isHidden()) << "no clock: no time";
    const struct {
        int entry, kind, base;
        QStringList times;
    } cases[] = {
        {12, 3, 300, {" 5 minutes", "10 minutes"}},
        {11, 2, 300, {" 1:30 minutes", " 2 minutes", " 5 minutes"}}, // the chosen time stays
    };
    for (const auto& [entry, kind, base, times] : cases) {
        Press(dialog, entry);
        ASSERT_EQ(c.m_clock->Kind(), kind);
        EXPECT_EQ(c.m_clock->Base(), base) << kind;
        QStringList shown;
        for (int i = 0; i < dialog.TimeList()->count(); ++i) shown << dialog.TimeList()->itemText(i);
        EXPECT_EQ(shown, times) << kind;
        EXPECT_EQ(dialog.TimeList()->currentText(), " 5 minutes") << kind;
    }
    EXPECT_NE(dialog.Description().find("5 minutes"), std::string::npos);
}

TEST_F(Screen, TheComposeDialogLocksChoicesAndKeepsTheTimesAcrossClocks) {
    WritePresets("<Clocks><Grace><Duration>1:30</Duration><Duration>2m</Duration></Grace>"
                 "<Chess><Duration>10m</Duration><Bonus>5s</Bonus></Chess></Clocks>");
    const QImage rankedLock = LobbyPicture("rankedfd"), terrainLock = LobbyPicture("NoChoice");
    ASSERT_FALSE(rankedLock.isNull());
    ASSERT_FALSE(terrainLock.isNull());
    KZ::SChallengeData c = Challenge(1, "Veldt", 3);
    CChallengeComposeDlg dialog(c, SLobbyRecords{}, nullptr);
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.RankedLocked());
    // The locked ranked choice shows the lock and ignores the mouse.
    EXPECT_TRUE(Shows(Grab(dialog), rankedLock, LockAt(2)));
    Press(dialog, 2);
    EXPECT_EQ(c.m_rank, 1);
    EXPECT_EQ(c.m_terrain, 0);
    EXPECT_EQ(dialog.Description().rfind("Games with unranked players are unranked.", 0), 0u);
    EXPECT_FALSE(dialog.TimeList()->isHidden());
    EXPECT_FALSE(dialog.BonusList()->isHidden());
    // To the grace clock: the base time stays, the list holds the grace
    // presets and the current text, the bonus list goes.
    Press(dialog, 11);
    EXPECT_EQ(c.m_clock->Kind(), 2);
    EXPECT_EQ(c.m_clock->Base(), 300);
    EXPECT_TRUE(dialog.BonusList()->isHidden());
    QComboBox* time = dialog.TimeList();
    QStringList texts;
    for (int i = 0; i < time->count(); ++i) texts << time->itemText(i);
    EXPECT_EQ(texts, (QStringList{" 1:30 minutes", " 2 minutes", " 5 minutes"}));
    EXPECT_EQ(time->currentText(), " 5 minutes");
    // Picking one minute thirty from the dropped list sets 90 seconds; a
    // whole number of minutes reads back as well.
    auto pick = [&](int row) {
        QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(time->width() - 6, time->height() / 2));
        ASSERT_TRUE(qvtest::WaitUntil([&] { return time->view()->isVisible(); }, 2000));
        const QPoint item = time->view()->visualRect(time->model()->index(row, 0)).center();
        qvtest::MoveIntoOpenedList(time->view(), item);
        QTest::mouseClick(time->view()->viewport(), Qt::LeftButton, {}, item);
    };
    pick(0);
    EXPECT_EQ(time->currentText(), " 1:30 minutes");
    EXPECT_EQ(c.m_clock->Base(), 90);
    pick(1);
    EXPECT_EQ(time->currentText(), " 2 minutes");
    EXPECT_EQ(c.m_clock->Base(), 120);
    // A terrain click takes; the unlocked dialog shows no terrain lock.
    Press(dialog, 7);
    EXPECT_EQ(c.m_terrain, 2);
    EXPECT_FALSE(Shows(Grab(dialog), terrainLock, LockAt(5)));

    // A realm of "Volgaria" forces its terrain, paints the terrain lock and
    // ignores terrain clicks; ranked play stays open.
    KZ::SChallengeData v = Challenge(3, "Volgaria", 1);
    CChallengeComposeDlg locked(v, SLobbyRecords{}, nullptr);
    locked.Init();
    locked.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&locked));
    EXPECT_TRUE(locked.TerrainLocked());
    EXPECT_EQ(v.m_terrain, 1);
    const QImage shown = Grab(locked);
    EXPECT_TRUE(Shows(shown, terrainLock, LockAt(5)));
    EXPECT_FALSE(Shows(shown, rankedLock, LockAt(2)));
    Press(locked, 6);
    EXPECT_EQ(v.m_terrain, 1);
    Press(locked, 2);
    EXPECT_EQ(v.m_rank, 2);
    EXPECT_NE(locked.Description().find("A time-out realm for unruly players."), std::string::npos);
    EXPECT_TRUE(locked.TimeList()->isHidden());
}

// Pixels of the area that stand out from its most common shade by more
// than a reader needs (ink on the ground).
int InkIn(const QImage& picture, const QRect& area) {
    auto shade = [](QRgb p) { return (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) / 100; };
    std::vector<int> counts(256);
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[shade(picture.pixel(x, y))];
    const int ground =
        static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::abs(shade(picture.pixel(x, y)) - ground) > 90) ++ink;
    return ink;
}

// Each choice of the compose dialog, as the built pictures show it, has a
// name beside its marker that stands out from the ground, and no two
// choices of a group read alike; the time lists show their whole texts;
// what the challenge dialogs write themselves stands out too.
TEST_F(Screen, TheComposeDialogsChoicesAndListsAreLabelledReadably) {
    WritePresets("<Clocks><Chess><Duration>10m</Duration><Duration>30m</Duration>"
                 "<Bonus>5s</Bonus><Bonus>30s</Bonus></Chess></Clocks>");
    KZ::SChallengeData c = Challenge(3, "Veldt", 3);
    CChallengeComposeDlg dialog(c, SLobbyRecords{}, nullptr);
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = Grab(dialog);
    shot.save("compose-labels.png");
    std::vector<QImage> names(14);
    for (int entry = 1; entry <= 13; ++entry) {
        SCOPED_TRACE(entry);
        const CRect r = ChallengeChoice(entry).rect;
        // The marker's place is the choice's first 16 pixels; its name follows.
        const QRect name(r.left + 16, r.top - 2, r.Width() - 16, r.Height());
        EXPECT_GT(InkIn(shot, name), 25);
        // Nothing of the name sits under the marker.
        EXPECT_LT(InkIn(shot, QRect(r.left + 1, r.top + 1, 10, 10)), 100);
        names[static_cast<std::size_t>(entry)] = shot.copy(name);
        for (int other = 1; other < entry; ++other)
            if (ChallengeChoice(other).group == ChallengeChoice(entry).group)
                EXPECT_NE(names[static_cast<std::size_t>(other)],
                          names[static_cast<std::size_t>(entry)])
                    << "reads like entry " << other;
    }
    // The headings over the groups; what the dialog writes itself in the
    // lobby's ink: the opponent and the description.
    for (const QRect& text : {QRect(28, 58, 110, 20), QRect(149, 58, 110, 20),
                              QRect(300, 58, 110, 20), QRect(28, 124, 110, 20),
                              QRect(130, 17, 233, 31), QRect(38, 192, 360, 162)})
        EXPECT_GT(InkIn(shot, text), 25) << text.x() << "," << text.y();
    for (QComboBox* list : {dialog.TimeList(), dialog.BonusList()}) {
        ASSERT_FALSE(list->isHidden());
        const QString text = list->currentText();
        EXPECT_FALSE(text.trimmed().isEmpty());
        // Every time fits beside the drop arrow, the widest two-digit ones too.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)) + 26, list->width())
                << list->itemText(i).toStdString() << " in " << list->width();
        const QColor ink = list->palette().color(QPalette::Text),
                     ground = list->palette().color(QPalette::Base);
        EXPECT_GT(std::abs(ink.lightness() - ground.lightness()), 100);
        EXPECT_GT(InkIn(shot, list->geometry()), 25);
        // Its label beside it.
        const QRect g = list->geometry();
        EXPECT_GT(InkIn(shot, QRect(g.right() + 5, g.top(), 50, 20)), 25);
    }
    // The ponder dialog's title and terms, in the same ink.
    c.m_state = 4;
    CChallengePonderDlg ponder(c, SLobbyRecords{}, nullptr);
    ponder.Init();
    const QImage asked = Grab(ponder);
    asked.save("ponder-labels.png");
    EXPECT_GT(InkIn(asked, QRect(15, 15, 465, 35)), 25);
    EXPECT_GT(InkIn(asked, QRect(132, 118, 360, 162)), 25);
    ponder.ResetInit();
}

TEST_F(Screen, ThePonderDialogNamesTheGameAndEndsWithItsButtons) {
    KZ::SChallengeData c = Challenge(1, "Veldt", 2);
    c.m_state = 4;
    c.m_terrain = 0;
    CChallengePonderDlg dialog(c, SLobbyRecords{}, nullptr);
    EXPECT_EQ(dialog.Title(), "bob has challenged you!");
    // The challenger's record row at (33, 77): the rating cell has ink
    // only when the record is there.
    {
        SLobbyRecords records;
        records.other.emplace();
        records.other->rating = 1500.7;
        records.other->rank = 4;
        records.other->rankedCount = 9;
        CChallengePonderDlg withRecord(c, records, nullptr);
        withRecord.Init();
        dialog.Init();
        const QImage a = Grab(withRecord), b = Grab(dialog);
        const CRect cell = PlayRecordCell(5, CPoint(33, 77));
        const QRect r(cell.left, cell.top, cell.Width(), cell.Height());
        EXPECT_NE(a.copy(r), b.copy(r));
        EXPECT_EQ(a.copy(0, 0, a.width(), 60), b.copy(0, 0, b.width(), 60));
        dialog.ResetInit();
    }
    EXPECT_EQ(dialog.Description().rfind("Unranked game\r\n\r\n", 0), 0u);
    QTimer::singleShot(0, &dialog, [&] {
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (KZUI::ControlId(b) == CChallengePonderDlg::kCounter) b->click();
    });
    EXPECT_EQ(RunModalInSlot(EModalSlot::kPonder, dialog, "test"), 4);
    EXPECT_EQ(ModalSlot(EModalSlot::kPonder), nullptr);
    // Escape declines.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.ResetInit();
    EXPECT_EQ(RunModalInSlot(EModalSlot::kPonder, dialog, "test"), 2);
}

} // namespace
