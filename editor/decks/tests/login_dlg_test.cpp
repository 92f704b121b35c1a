/*
 * Drives the logon dialog with real key and mouse events and checks what it asks of its host.
 * Widget state is covered first: which button is enabled and default, whether captions fit, and
 * how the account list fills and sorts. The last two tests start a server process, put its address
 * in the shared host pool, and follow a logon through download, cache file and load, or through a
 * refusal into the message box. The fixture clears cache files before each test and the pool after
 * it, because both outlive a single dialog.
 */
#include "editor/decks/login_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "carddata/tests/server_process.h"
#include "editor/decks/tests/deck_fixture.h"

using namespace qvdecktest;
using qvcarddatatest::kSeedPassword;
using qvcarddatatest::ServerProcess;

namespace {

// Isolates the two things a logon test leaves behind, the collection files in the cache folder and
// the host pool entries, so that tests can run in any order.
class LogOn : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        // A leftover .dacl file would show up as one more account in the dialog's list and break
        // the exact list comparisons below.
        for (const auto& entry : std::filesystem::directory_iterator(CacheDir()))
            if (entry.path().extension() == ".dacl") std::filesystem::remove(entry.path());
    }
    void TearDown() override {
        // The pool is reached by reference and shared between tests. By now the test's own server
        // object has been destroyed, so an address left here would send the next test to a server
        // that is gone.
        auto& pool = XQ::GetServerHostPool();
        pool.Clear(XQ::kWebServers);
        pool.Clear(XQ::kLobbyServers);
        pool.SetConfigured(false);
        DeckTest::TearDown();
    }
    void UseServer(const ServerProcess& server) {
        auto& pool = XQ::GetServerHostPool();
        // Each list is emptied before its one entry is added, so the dialog can only reach the
        // server this test started.
        pool.Clear(XQ::kWebServers);
        pool.Add(XQ::kWebServers, server.Address());
        pool.Clear(XQ::kLobbyServers);
        pool.Add(XQ::kLobbyServers, "127.0.0.1:6667");
        pool.SetConfigured(true);
    }
    static void TypeInto(QWidget* w, const char* text) {
        // Keys are added to whatever the field already holds, so a test that retypes a name has to
        // clear the field first.
        w->setFocus();
        QTest::keyClicks(w, text);
    }
};

// Copies the entries in display order, so one comparison checks content, sorting and duplicates
// together.
std::vector<std::string> Items(QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
}

TEST_F(LogOn, PasswordAloneEnablesConnectAndMakesItTheDefault) {
    CDeckHost host;
    CQMLoginDlg dlg(&host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_FALSE(dlg.LoadButton()->isEnabled());
    EXPECT_FALSE(dlg.ConnectButton()->isEnabled());
    // The account box is still empty here, so only the password can have enabled the button.
    TypeInto(dlg.PasswordEdit(), "pw");
    EXPECT_TRUE(dlg.ConnectButton()->isEnabled()) << "the account is not consulted";
    EXPECT_TRUE(dlg.ConnectButton()->isDefault());
    EXPECT_FALSE(dlg.LoadButton()->isEnabled());
    EXPECT_FALSE(dlg.LoadButton()->isDefault());

    // Editing the account empties the password; Load from Disk becomes the default.
    TypeInto(dlg.AccountBox()->lineEdit(), "amy");
    EXPECT_TRUE(dlg.PasswordEdit()->text().isEmpty());
    EXPECT_FALSE(dlg.ConnectButton()->isEnabled());
    EXPECT_TRUE(dlg.LoadButton()->isEnabled());
    EXPECT_TRUE(dlg.LoadButton()->isDefault());
}

// Every caption can be read whole in the face the template's font maps to,
// inside the dialog and over no other label.
TEST_F(LogOn, TheLabelsAndButtonsShowTheirWholeText) {
    CDeckHost host;
    CQMLoginDlg dlg(&host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    std::vector<QRect> labels;
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        // The width is measured in the label's own font at run time, so the check follows
        // whichever font the platform substitutes.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->contentsRect().width(), needed) << label->text().toStdString();
        EXPECT_TRUE(dlg.rect().contains(label->geometry())) << label->text().toStdString();
        // Each label is compared with those already collected, which covers every pair once.
        for (const QRect& other : labels) EXPECT_FALSE(other.intersects(label->geometry()));
        labels.push_back(label->geometry());
    }
    // Without this count the loop would also pass if the dialog had no labels at all.
    EXPECT_EQ(labels.size(), 2u);
    for (QPushButton* b : {dlg.LoadButton(), dlg.ConnectButton()})
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
            << b->text().toStdString();
}

TEST_F(LogOn, AccountsAreListedSortedOnceAndChoosingOneEmptiesThePassword) {
    // The files are written in reverse alphabetical order, so the expected "bob", "zed" cannot
    // come from creation order.
    WriteFile(CacheDir() + "/zed.dacl", "** a\n** b\n");
    WriteFile(CacheDir() + "/bob.dacl", "** a\n** b\n");
    CDeckHost host;
    CQMLoginDlg dlg(&host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QComboBox* box = dlg.AccountBox();
    // The list is read only after the popup has been opened once, since opening it refills the
    // entries from the cache folder.
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(Items(box), (std::vector<std::string>{"bob", "zed"}));

    // A new account typed and left goes in sorted place, once.
    QApplication::setActiveWindow(&dlg);
    box->lineEdit()->clear();
    TypeInto(box->lineEdit(), "kim");
    // Focus leaves the account box twice with "kim" in it. The second departure must not add a
    // second "kim".
    dlg.PasswordEdit()->setFocus();
    box->setFocus();
    dlg.PasswordEdit()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Items(box), (std::vector<std::string>{"bob", "kim", "zed"}));
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(Items(box), (std::vector<std::string>{"bob", "kim", "zed"})) << "kept on refill";
    EXPECT_EQ(box->currentText().toStdString(), "kim") << "the typed text survives the refill";

    TypeInto(dlg.PasswordEdit(), "pw");
    // Choosing another login from the list empties the password.
    box->setFocus();
    // The list is bob, kim, zed with "kim" current at index 1, so one step up selects index 0,
    // "bob".
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText().toStdString(), "bob");
    EXPECT_TRUE(dlg.PasswordEdit()->text().isEmpty());
    std::filesystem::remove(CacheDir() + "/zed.dacl");
    std::filesystem::remove(CacheDir() + "/bob.dacl");
}

TEST_F(LogOn, EnterDownloadsThenLoadsFromTheCache) {
    ServerProcess server(
        {"--costs", QString::fromStdString(qvcarddatatest::TestDataPath("costs.txt"))});
    ASSERT_TRUE(server.Started()) << server.Output();
    UseServer(server);
    CDeckHost host;
    CQMLoginDlg dlg(&host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TypeInto(dlg.AccountBox()->lineEdit(), "guest");
    TypeInto(dlg.PasswordEdit(), kSeedPassword);
    // The expectations follow with no waiting, so the download and the load must both be finished
    // by the time the key event returns.
    QTest::keyClick(dlg.PasswordEdit(), Qt::Key_Return);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"server guest", "cache guest"}));
    EXPECT_FALSE(dlg.isVisible()) << "hidden after the load";
    EXPECT_FALSE(host.manager.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(KZ::CollectionCachePath("guest")));
    ASSERT_FALSE(host.notes.empty());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves the rest of the note open.
    EXPECT_EQ(host.notes.back().rfind("reloaded ", 0), 0u);
    EXPECT_EQ(CurrentAccount(), "guest");

    // With only an account: from the cache.
    host.calls.clear();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Without clearing, the typed name would be appended and read "guestguest". The edit also
    // leaves the password empty, which is what makes Return load from the cache.
    dlg.AccountBox()->lineEdit()->clear();
    TypeInto(dlg.AccountBox()->lineEdit(), "guest");
    QTest::keyClick(dlg.AccountBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(host.calls, std::vector<std::string>{"cache guest"});
    EXPECT_FALSE(host.manager.IsEmpty());
    const std::string log = ReadLog();
    EXPECT_EQ(log.find(kSeedPassword), std::string::npos) << "the password is never logged";
    // This second search shows the log was really written, so the missing password is not just the
    // result of an empty log.
    EXPECT_NE(log.find(": {----"), std::string::npos) << "the cached collection is logged";
}

// Covers two failures: a wrong password entered through the dialog, then a cache file that cannot
// be written, provoked by calling the manager directly.
TEST_F(LogOn, ServerRefusalsNameTheDictionaryTextAndTheServerError) {
    ServerProcess server;
    ASSERT_TRUE(server.Started()) << server.Output();
    UseServer(server);
    CDeckHost host;
    CQMLoginDlg dlg(&host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TypeInto(dlg.AccountBox()->lineEdit(), "guest");
    TypeInto(dlg.PasswordEdit(), "wrong");
    QTest::mouseClick(dlg.ConnectButton(), Qt::LeftButton);
    // A single entry means the refused download was not followed by a load from the cache.
    EXPECT_EQ(host.calls, std::vector<std::string>{"server guest"});
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().rfind(LookupMessage("CollCantGetCosts") + " ", 0), 0u) << boxes.back();
    EXPECT_NE(boxes.back().find(KZ::LastServerError()), std::string::npos);
    EXPECT_FALSE(KZ::LastServerError().empty());
    EXPECT_TRUE(host.manager.IsEmpty());

    // The costs download, the collection cannot be cached: the text names
    // the last server refusal, and nothing reaches the bars.
    qvplatform::ClearShownBoxes();
    host.notes.clear();
    // Saved before the next call, so the comparison below shows that the message still quotes this
    // earlier refusal.
    const std::string refusal = KZ::LastServerError();
    // A folder with the cache file's name makes it impossible to write a file there, whatever the
    // server answers.
    std::filesystem::create_directories(KZ::CollectionCachePath("guest"));
    EXPECT_FALSE(host.manager.UpdateFromServer("guest", kSeedPassword));
    // Removed before the assertions, because a failing ASSERT leaves the test at once and the
    // folder would block later logons as "guest".
    std::filesystem::remove_all(KZ::CollectionCachePath("guest"));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), LookupMessage("CollCantGetColl") + " " + refusal);
    EXPECT_TRUE(host.manager.IsEmpty());
    EXPECT_TRUE(host.notes.empty());
}

} // namespace
