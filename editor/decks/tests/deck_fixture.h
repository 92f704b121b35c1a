/*
 * Gives the deck tests a working world without a main window: one home folder for the whole
 * binary, cache files written as text, and a host that forwards deck calls to a real collection
 * manager and records other calls in vectors for tests to read. SetUp prepares the folders, card
 * names and costs; LoadCollection then writes a collection cache and has the host's manager load
 * it. The log, box script, login name and dialog runner are global, so SetUp and TearDown bring
 * them back to a known state around each test.
 */
#pragma once
// A stand-in main frame over the real collection manager, a home folder
// with a Cache and a Decks folder, a few named cards, and cached card
// files, for the tests of the documents, views and log-on dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "carddata/deck_tools.h"
#include "carddata/server_host_pool.h"
#include "editor/bars/bar_interfaces.h"
#include "editor/bars/status_bar.h"
#include "editor/decks/coll_manager.h"
#include "editor/decks/deck_doc.h"
#include "editor/decks/deck_frame.h"
#include "editor/decks/login_dlg.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/text_helpers.h"
#include "foundation/version_info.h"
#include "graphics/dib.h"
#include "platform/message_box.h"
#include "testsupport/test_dirs.h"

namespace qvdecktest {

// Cards of the fixture: number, name, house, first-sphere cost.
struct SCard {
    int number;
    const char* name;
    int house;
    int cost;
};
// Card 12 is the only one of house 3, and the filter check in the deck view tests counts on that.
inline const std::vector<SCard>& Cards() {
    static const std::vector<SCard> cards{
        {5, "abacus", 1, 1},   {12, "Abbot", 3, 2}, {43, "Apple", 5, 1},
        {650, "Apples", 9, 3}, {21, "Able", 6, 1},  {22, "About", 6, 2},
    };
    return cards;
}

// Sets only number and name; houses and costs go into the file from WriteCostsCache. Running it
// again overwrites the same entries.
inline void FillCards() {
    for (const SCard& c : Cards()) {
        CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(c.number);
        e.record.number = c.number;
        e.record.name = c.name;
    }
}

// One home for the whole binary: the cache paths are worked out once.
inline const std::filesystem::path& TestHome() {
    // The lambda runs at the first call only, so all tests of the binary share one Cache folder,
    // and each test has to overwrite the cache files it depends on.
    static const std::filesystem::path home = [] {
        std::filesystem::path h = qvtest::FreshDir("Quorvel");
        for (const char* d : {"bin", "Cache", "Decks", "Help", "Bitmaps"})
            std::filesystem::create_directories(h / d);
        SRegistry().WriteString("Home", h.string());
        OverrideModulePath((h / "bin" / "quorvel").string());
        InitModulePath();
        ResetFolderTable();
        ClientFolderSetup(nullptr);
        // The message texts of the project's dictionary.
        const char* source = std::getenv("QV_SOURCE_DIR");
        // Without QV_SOURCE_DIR the path is taken from the working directory. A missing file makes
        // copy_file throw, so the test fails here and the next call tries the whole setup again.
        std::filesystem::copy_file(std::string(source ? source : ".") +
                                       "/data/Quorvel Messages.xml",
                                   h / "Cache" / "Quorvel Messages.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        LoadMessageDictionary();
        return h;
    }();
    return home;
}

inline std::string CacheDir() {
    return (TestHome() / "Cache").string();
}

// Binary mode keeps the line ends as given, and the stream closes on return, so a reader called
// next sees the whole text.
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened gives an empty string.
inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cached costs of the fixture cards, and a collection for `login`
// with the given copies.
inline void WriteCostsCache() {
    // Each card becomes one line between the markers: number, cost, 0, house, 0. Abbot, number 12
    // of house 3 at cost 2, gives 12,2,0,3,0.
    std::string text = "** costs\n";
    for (const SCard& c : Cards())
        text += std::to_string(c.number) + "," + std::to_string(c.cost) + ",0," +
                std::to_string(c.house) + ",0\n";
    WriteFile(KZ::CostsCachePath(), text + "** end\n");
}
inline void WriteCollectionCache(const std::string& login,
                                 const std::vector<std::pair<int, int>>& copies) {
    // A line holds number and copies, so {5, 4} becomes 5,4. The file replaces an earlier one of
    // the same login.
    std::string text = "** coll\n";
    for (auto [n, c] : copies) text += std::to_string(n) + "," + std::to_string(c) + "\n";
    WriteFile(KZ::CollectionCachePath(login), text + "** end\n");
}

// The main frame as documents, views, the log-on dialog and the
// collection manager see it.
class CDeckHost : public IQMDeckFrame,
                  public ICollManager,
                  public IQMLoginDlg,
                  public IQMStatusBar {
public:
    // The manager receives the host while the members declared after it are not built yet, so it
    // may store the pointer but must not call back from its constructor.
    CDeckHost() : manager(this) {
        art = std::make_unique<CDIB>();
        art->Create({105, 149}, 32);
    }

    // IQMDeckFrame
    int TakeDeck(CCardCollection& deck, void* parent) override {
        return manager.CheckOut(&deck, parent);
    }
    void ReleaseDeck(CCardCollection& deck) override { manager.CheckIn(&deck); }
    int TakeCopies(int card, int n) override { return manager.Take(card, n); }
    int ReturnCopies(int card, int n) override { return manager.Return(card, n); }
    void RefreshCollectionCard(int card) override { refreshed.push_back(card); }
    int AddToActiveDeck(int card, int n, CDIBTile* tile) override {
        // Returns 0, as for no copies added, while no deck is active.
        return active ? active->AddCopies(card, n, tile) : 0;
    }
    int RemoveFromActiveDeck(int card, int n, CDIBTile* tile) override {
        return active ? active->RemoveCopies(card, n, tile) : 0;
    }
    bool BuildFromCollection(CCardCollection& deck) override {
        // Cards with no copies are left out, so the automatic build chooses only among cards the
        // collection has.
        CCardCollection visible;
        for (const CollectionEntry* e : manager.Collection().OrderList())
            if (e->copies > 0) visible.Add(e->number, e->copies);
        return AutoBuildDominant(visible, deck);
    }
    void ShowCardHelp(int card, int count, const std::string& where) override {
        // The caller supplies the quotes in `where`: two copies of card 5 in Test Deck give 5 2
        // "Test Deck".
        help.push_back(std::to_string(card) + " " + std::to_string(count) + " " + where);
    }
    std::string CurrentLogin() override { return login; }
    CQMStatusBar* StatusBar() override { return status; }
    CDIB* DefaultTileImage() override { return art.get(); }
    void SetActiveDocument(CSablemereDoc* doc) override { active = doc; }

    // ICollManager
    void CollectionReordered() override { notes.push_back("reordered"); }
    void CountsChanged(unsigned cards, unsigned types, int reloaded) override {
        notes.push_back("counts " + std::to_string(cards) + " " + std::to_string(types) + " " +
                        std::to_string(reloaded));
    }
    void CollectionReloaded(unsigned cards, unsigned types, int reloaded) override {
        notes.push_back("reloaded " + std::to_string(cards) + " " + std::to_string(types) + " " +
                        std::to_string(reloaded));
    }
    void ShowEntry(int index) override { notes.push_back("show " + std::to_string(index)); }

    // IQMLoginDlg
    std::vector<std::string> ListLogins() override { return CollectionManager::ListCachedLogins(); }
    bool LoadFromCache(const std::string& account, const std::string& password) override {
        // Recorded before the call, so an attempt that fails is listed too.
        calls.push_back("cache " + account);
        return manager.LoadFromCache(account, password);
    }
    bool UpdateFromServer(const std::string& account, const std::string& password) override {
        calls.push_back("server " + account);
        return manager.UpdateFromServer(account, password);
    }

    // IQMStatusBar
    IQMTileDoc* ActiveDocument() override { return active; }
    IQMTileView* ActiveView() override { return activeView; }

    CollectionManager manager;
    std::unique_ptr<CDIB> art;
    // The host does not own this pointer or the two below; whoever sets them has to keep the
    // objects alive or reset them.
    CSablemereDoc* active = nullptr;
    IQMTileView* activeView = nullptr;
    CQMStatusBar* status = nullptr;
    std::string login = "tester";
    std::vector<int> refreshed;
    std::vector<std::string> help, notes, calls;
};

// The log-on dialog's "Load from Disk" for the account, as a person uses it.
inline void LoadFromDisk(CQMLoginDlg* dlg, const char* account) {
    dlg->show();
    dlg->AccountBox()->setEditText(account);
    // Brings the button's state up to date with the typed account; a disabled button would ignore
    // the click.
    dlg->UpdateEnabling();
    QTest::mouseClick(dlg->LoadButton(), Qt::LeftButton);
}

// Log file, scripted boxes, the fixture cards and their cached costs.
class DeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because the costs file is written into the home folder's cache.
        TestHome();
        FillCards();
        WriteCostsCache();
        // A new folder for each test, so ReadLog returns only lines of the running test.
        m_logPath = (qvtest::FreshDir("log") / "log.txt").string();
        LogStream().OpenFile(m_logPath);
        m_threshold = LogStream().GetThreshold();
        LogStream().SetThreshold(6);
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        XQ::GetServerHostPool().SetLoginName(XQ::ServerHostPool::kDefaultLogin);
        KZ::SetLastServerError("");
    }
    void TearDown() override {
        qvplatform::ClearScript();
        // Runners set by tests may capture their locals, which are gone by now.
        CSablemereDoc::SetHouseDialogRunner({});
        LogStream().SetThreshold(m_threshold);
        LogStream().CloseFile();
        XQ::GetServerHostPool().SetLoginName(XQ::ServerHostPool::kDefaultLogin);
        KZ::SetLastServerError("");
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    std::string ReadLog() {
        // Lines still in the buffer would be missing from the file.
        LogStream().flush();
        return FileText(m_logPath);
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& b : qvplatform::ShownBoxes()) out.push_back(b.text);
        return out;
    }
    // Loads `copies` as the collection of "tester" from the cache.
    void LoadCollection(CDeckHost& host, const std::vector<std::pair<int, int>>& copies) {
        WriteCollectionCache("tester", copies);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(host.manager.LoadFromCache("tester", ""));
        host.notes.clear();
    }

private:
    std::string m_logPath;
    int m_threshold = 5;
};

} // namespace qvdecktest
