/*
 * Checks a CardDataManager table through its public calls: filling it from registered spells,
 * loading and saving card files, reading card texts and cost lines, searching by name and
 * comparing records with the spells they describe. A handful of small spells, registered once per
 * process, supply known values, so a number can be followed from a factory through the table into
 * a saved line and back. Tests that need costs from the network run a real server process. Message
 * boxes, the log and the card set switches are shared outside the tables, so tests clear, reread
 * or reset them around the step they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "carddata/card_data.h"
#include "carddata/tests/request_fixture.h"
#include "carddata/tests/server_process.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/fake_game.h"
#include "testsupport/test_dirs.h"

namespace {

using qvcarddatatest::RequestTest;

// Test spells with the fields the table copies.
class TestSpell : public CSpell {
public:
    // The type and mask go to the base class, while number and name stay here because the base
    // asks for them through virtual calls.
    TestSpell(int number, int type, int mask, std::string name)
        : CSpell(type, nullptr, mask), m_number(number), m_name(std::move(name)) {}
    int GetNumber() const override { return m_number; }
    std::string GetName() const override { return m_name; }

private:
    int m_number;
    std::string m_name;
};

// Stand-in numbers that no card set uses.
constexpr int kBogWisp = 714, kStoneWard = 715, kEmberGate = 716;

// A factory receives only a player, so the card number has to be a template argument for it to
// reach the spell.
template <int N> CSpell* MakeBogWisp(CPlayer*) {
    return new TestSpell(N, 1, 1, "Bog Wisp");
}
// Helper 4100 and art 940 both differ from the card's own number 715, so a column filled from the
// wrong field shows up in the expected records and saved lines.
CSpell* MakeStoneWard(CPlayer*) {
    auto* s = new TestSpell(kStoneWard, 3, 12, "Stone Ward");
    s->SetHelperId(4100);
    s->SetArtNumber(940);
    return s;
}
CSpell* MakeWardHelper(CPlayer*) {
    return new TestSpell(4100, 3, 12, "ward helper");
}
// Stands for card 22 in two separate ways: the equivalent number ends up in the record, the
// identity number in the entry. No art number is set, so the art file falls back to the card's own
// number, 716.
CSpell* MakeRevision(CPlayer*) {
    auto* s = new TestSpell(kEmberGate, 2, 16, "Ember Gate");
    s->SetEquivalentNumber(22);
    s->SetIdentityNumber(22);
    return s;
}
CSpell* MakeScenario(CPlayer*) {
    return new TestSpell(8193, 0, 128, "First Steps");
}

// Registration is global and lasts for the whole process, while several tests call this in
// whatever order they run. The static flag keeps the factories from being registered twice.
void RegisterTestSpells() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCard(kBogWisp, MakeBogWisp<kBogWisp>);
    RegisterCard(kStoneWard, MakeStoneWard);
    RegisterCard(kEmberGate, MakeRevision);
    // Numbers 4100 and 8193 are registered as helpers, so they are made through MakeHelperSpell
    // and not through MakeCardSpell.
    RegisterHelper(4100, MakeWardHelper);
    RegisterHelper(8193, MakeScenario);
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison fails instead of the read.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before the path is returned to a caller that loads it.
std::string WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

using CardData = RequestTest;

// FindEntry answers null for an absent number, whereas GetEntry and the getters fall back to entry
// 0, which exists from the start. The addresses are compared to show that it is the same entry and
// not a copy.
TEST_F(CardData, AbsentNumbers) {
    CardDataManager table;
    ASSERT_NE(table.FindEntry(0), nullptr);
    EXPECT_EQ(table.FindEntry(77), nullptr);
    EXPECT_EQ(&table.GetEntry(77), table.FindEntry(0));
    EXPECT_EQ(table.FindEntry(77), nullptr) << "lookups insert nothing";
    EXPECT_EQ(table.GetRecord(77), CardRecord{});
    EXPECT_EQ(table.GetCost(77).GetHouse(), 0);
    EXPECT_EQ(table.GetCost(77).GetSpare(), -1);
    EXPECT_EQ(table.GetName(77), "");
    EXPECT_EQ(table.GetText(77, 0), "");
    EXPECT_EQ(&table.GetHelperEntryOf(77), table.FindEntry(0));
    // Entry 0 is the fallback for absent numbers, so GetName must hide a name stored there;
    // otherwise unknown cards would all appear to be called "zero".
    table.GetOrCreateEntry(0).record.name = "zero";
    EXPECT_EQ(table.GetName(0), "") << "number 0 has no name";
}

TEST_F(CardData, RecordingPassMakesAnEntryForEveryRegisteredNumberOnly) {
    RegisterTestSpells();
    CardDataManager table;
    table.RecordRegisteredSpells();
    int made = 0;
    // Makes the spell afresh and compares it with the entry the table recorded. A number without a
    // spell must have no entry, except 0, whose entry is there anyway. The ASSERT leaves only this
    // lambda, so the loops go on with the next number.
    auto check = [&](int number, CSpell* raw) {
        // Takes charge of the raw pointer at once, because the checks below can return early.
        XQ::TRefPtr<CSpell> spell(raw);
        const CardDataEntry* entry = table.FindEntry(number);
        if (!spell) {
            if (number != 0) {
                EXPECT_EQ(entry, nullptr) << number;
            }
            return;
        }
        ++made;
        ASSERT_NE(entry, nullptr) << number;
        EXPECT_EQ(entry->identity, spell->GetIdentityNumber()) << number;
        EXPECT_EQ(entry->DiscrepancyCount(), 0) << number;
    };
    for (int n = 0; n < 1097; ++n) check(n, MakeCardSpell(n, nullptr));
    for (int n = 4096; n < 4380; ++n) check(n, MakeHelperSpell(n, nullptr));
    for (int n = 8192; n < 8200; ++n) check(n, MakeHelperSpell(n, nullptr));
    // The five test spells lie inside the three ranges scanned above. Other spells may be
    // registered too, so this is a lower bound.
    EXPECT_GE(made, 5);
    // The revision card reports the identity of the card it stands for.
    EXPECT_EQ(table.GetEntry(kEmberGate).identity, 22);
    const bool zeroMade = XQ::TRefPtr<CSpell>(MakeCardSpell(0, nullptr)).get() != nullptr;
    // Entry 0 exists even if no spell 0 can be made, and then it adds one to the count of spells
    // made.
    EXPECT_EQ(static_cast<int>(table.Entries().size()), made + (zeroMade ? 0 : 1));
}

TEST_F(CardData, FilledFromRegistriesWrittenAndReadBack) {
    RegisterTestSpells();
    CardDataManager table;
    table.FillFromRegistries();
    const CardDataEntry* ward = table.FindEntry(715);
    ASSERT_NE(ward, nullptr);
    EXPECT_EQ(ward->helper, 4100);
    EXPECT_EQ(ward->identity, 715);
    // The second field is 0 because this spell stands for no other card; for 716 below it is 22,
    // and BaseNumber then answers 22.
    EXPECT_EQ(ward->record, (CardRecord{715, 0, 3, 12, "Stone Ward", "940.bm_"}));
    EXPECT_EQ(table.GetRecord(716), (CardRecord{716, 22, 2, 16, "Ember Gate", "716.bm_"}));
    EXPECT_EQ(table.GetEntry(716).identity, 22);
    EXPECT_EQ(table.GetRecord(8193).name, "First Steps");
    EXPECT_EQ(table.GetRecord(716).BaseNumber(), 22);
    // Counterpart depends on the number alone here, as the other fields are left at their
    // defaults. A card without a counterpart, such as 44, gives 0.
    EXPECT_EQ((CardRecord{22}).Counterpart(), 615);
    EXPECT_EQ((CardRecord{83}).Counterpart(), 43);
    EXPECT_EQ((CardRecord{44}).Counterpart(), 0);

    auto path = (qvtest::FreshDir("ncd") / "Quorvel.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    std::string text = FileText(path);
    // The columns are number, identity, helper, base number, type letter, mask letter, art number
    // and name. Here identity is 715 and base number 0, while the next line has 22 in both, which
    // tells the two columns apart. Numbers are padded on the left.
    EXPECT_NE(text.find(" 715\t 715\t4100\t  0\ta\tM\t 940\tStone Ward\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" 716\t  22\t   0\t 22\tm\tq\t 716\tEmber Gate\n"), std::string::npos);
    {
        // Ascending numbers, entry 0 left out.
        std::istringstream lines(text);
        std::vector<int> numbers;
        for (std::string line; std::getline(lines, line);)
            numbers.push_back(std::atoi(line.c_str()));
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        ASSERT_FALSE(numbers.empty());
        EXPECT_GT(numbers.front(), 0);
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), kBogWisp), numbers.end());
    }

    // Loads the saved file into a fresh table. Entry 0 is not in the file, but the new table has
    // its own, so the sizes still agree.
    CardDataManager editor;
    ASSERT_TRUE(editor.LoadCardDataFile(path));
    EXPECT_TRUE(editor.CardDataLoaded());
    ASSERT_EQ(editor.Entries().size(), table.Entries().size());
    for (const auto& [number, entry] : table.Entries()) {
        const CardDataEntry& read = editor.GetEntry(number);
        EXPECT_EQ(read.record, entry.record) << number;
        EXPECT_EQ(read.identity, entry.identity) << number;
        EXPECT_EQ(read.helper, entry.helper) << number;
    }
}

TEST_F(CardData, CardDataFileLines) {
    auto dir = qvtest::FreshDir("ncdlines");
    // Mixes accepted and skipped lines: tabs or spaces may part the fields, a carriage return is
    // dropped, and double spaces inside a name survive. A leading star hides a line even if a
    // valid card follows it.
    std::string path =
        WriteFile(dir / "in.ncd", "* a comment\n"
                                  "\n"
                                  " 101\t 101\t   0\t  0\ts\tO\t 101\tThe  Long Name here\r\n"
                                  " 102 102 0 0 x ? 7 Odd Letters\n"
                                  "not a card line\n"
                                  "*103\t103\t0\t0\ts\tr\t103\tHidden\n");
    CardDataManager table;
    ASSERT_TRUE(table.LoadCardDataFile(path));
    EXPECT_EQ(table.GetRecord(101), (CardRecord{101, 0, 1, 8, "The  Long Name here", "101.bm_"}));
    // The unknown letters x and ? do not reject the line; they give type 0 and mask 0. The art
    // file comes from the art column, 7, and not from the card number.
    EXPECT_EQ(table.GetRecord(102), (CardRecord{102, 0, 0, 0, "Odd Letters", "7.bm_"}));
    EXPECT_EQ(table.FindEntry(103), nullptr);
    EXPECT_EQ(table.Entries().size(), 3u) << "entry 0, 101 and 102";

    // A mask without a name of its own is written as its lowest bit.
    CardDataEntry odd;
    // Mask 5 is 4 + 1, so it is written with the letter of bit 1, r. The identity was never set
    // and is written as 0.
    odd.record = CardRecord{7, 0, 5, 5, "Odd", "7.bm_"};
    EXPECT_EQ(CardDataManager::CardDataLine(odd), "   7\t   0\t   0\t  0\th\tr\t   7\tOdd");
    odd.record.spellType = 9;
    odd.record.targetType = 3;
    // Offset 19 is the type letter: three columns of four and one of three, each followed by a
    // tab, make 5 + 5 + 5 + 4. Mask 3 has a letter of its own, m, so it is not reduced to bit 1.
    EXPECT_EQ(CardDataManager::CardDataLine(odd).substr(19, 3), "n\tm");

    // Shown boxes pile up across calls, so the list is emptied before counting the one box a
    // failed load should show.
    qvplatform::ClearShownBoxes();
    EXPECT_FALSE(table.LoadCardDataFile((dir / "missing.ncd").string()));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find((dir / "missing.ncd").string()),
              std::string::npos);
    EXPECT_EQ(table.GetRecord(101).name, "The  Long Name here") << "the table keeps what it had";

    // A failed save leaves the old file whole.
    std::string kept = WriteFile(dir / "kept.ncd", "old\n");
    std::filesystem::create_directory(dir / "kept.ncd.tmp"); // the temporary file cannot be made
    EXPECT_FALSE(table.SaveCardDataFile(kept));
    EXPECT_EQ(FileText(kept), "old\n");
}

TEST_F(CardData, CardTexts) {
    auto dir = qvtest::FreshDir("texts");
    CardDataManager table;
    // The helper has to be known before the file is loaded, because an N line for card 43 also
    // renames its helper's entry, 4100.
    table.GetOrCreateEntry(43).helper = 4100;
    std::string first = WriteFile(dir / "CardText1.txt", "12\tS\tStrikes\tfirst.\n"
                                                         "12\tFlavour\tAn old tale.\r\n"
                                                         "\tS\tno number\n"
                                                         "12\t\tnothing between\n"
                                                         "12\tS\n"
                                                         "77\tQ\tunknown code\n"
                                                         "\n"
                                                         "43\tN\tWard of Stone\n"
                                                         "43\th\tWards the group.\n"
                                                         "5\tN\tNameless\n"
                                                         "x1\tS\tbad number\n");
    // The five stored lines are S and Flavour for 12, N and h for 43, and N for 5. The line with
    // the unknown code makes an entry but is not counted.
    EXPECT_EQ(table.LoadCardTextFile(first), 5);
    // The text is everything after the second tab, so later tabs belong to it. The short "12, S"
    // line without a text neither counts nor clears this one.
    EXPECT_EQ(table.GetText(12, 0), "Strikes\tfirst.");
    // Only the first letter of the code matters, so "Flavour" works as F, and case is ignored, as
    // h and s show.
    EXPECT_EQ(table.GetText(12, 1), "An old tale.");
    EXPECT_NE(table.FindEntry(77), nullptr) << "the entry is made though nothing is stored";
    EXPECT_EQ(table.GetText(77, 0), "");
    EXPECT_EQ(table.GetRecord(4100).name, "Ward of Stone");
    EXPECT_EQ(table.GetText(43, 4), "Ward of Stone");
    EXPECT_EQ(table.GetText(43, 5), "Wards the group.");
    EXPECT_EQ(table.GetEntry(0).record.name, "Nameless") << "N without a helper renames entry 0";
    EXPECT_TRUE(table.GetEntry(43).HasText(4));
    EXPECT_FALSE(table.GetEntry(12).HasText(4));
    EXPECT_TRUE(table.GetEntry(12).HasText(1));
    EXPECT_FALSE(table.GetEntry(12).HasText(2));
    EXPECT_FALSE(table.GetEntry(12).HasText(3));
    EXPECT_NE(ReadLog().find("CCM: Loaded    5 entries from: " + first), std::string::npos);

    // A later file overwrites an earlier one.
    std::string second = WriteFile(dir / "CardText2.txt", "12\ts\tStrikes twice.\n");
    EXPECT_EQ(table.LoadCardTextFile(second), 1);
    EXPECT_EQ(table.GetText(12, 0), "Strikes twice.");
    EXPECT_EQ(table.GetText(12, 7), "");
}

TEST_F(CardData, CardTextFilesOfTheCacheFolder) {
    auto cache = qvcarddatatest::TestHome() / "Cache";
    WriteFile(cache / "CardText1.txt", "12\tS\tbase text\n12\tM\tmore\n");
    WriteFile(cache / "CardText2.txt", "12\tS\tlater text\n");
    WriteFile(cache / "OtherText.txt", "12\tF\tnot a card text file\n");
    CardDataManager table;
    // The count adds up the lines stored from both files, 2 + 1, even though the later file
    // replaces a text of the first.
    EXPECT_EQ(table.LoadCardTexts(), 3);
    EXPECT_EQ(table.GetText(12, 0), "later text") << "a later file overwrites an earlier one";
    EXPECT_EQ(table.GetText(12, 2), "more");
    EXPECT_EQ(table.GetText(12, 1), "");
    // These files sit in the test home's cache folder and not in a fresh one, so they are removed
    // to keep them out of later tests.
    for (const char* f : {"CardText1.txt", "CardText2.txt", "OtherText.txt"})
        std::filesystem::remove(cache / f);
}

TEST_F(CardData, CostLinesAndChecksum) {
    CardDataManager table;
    EXPECT_EQ(table.Checksum(), 0);
    ASSERT_TRUE(table.ApplyCostLine("5,3,0,1,0"));        // Making: Order 3, Will 0
    ASSERT_TRUE(table.ApplyCostLine(" 12 , 1 ,0, 3 ,2")); // Hope: Clarity 1, Order 0
    ASSERT_TRUE(table.ApplyCostLine("650*1*1*9*3"));      // Despair: Mystery 1, Strife 1
    // The refusals come from a number that is not one, too few fields, blanks as the only
    // separator, and 13 in the fourth field, which picks the pair of houses. The values checked
    // below for 12 show that its earlier costs are untouched.
    for (const char* bad : {"", "x,1,1,1,1", "12,1,1", "12 1 1 3 1", "12,1,1,13,0"})
        EXPECT_FALSE(table.ApplyCostLine(bad)) << bad;
    EXPECT_EQ(table.FindEntry(13), nullptr);

    // GetCount takes the house as a bit, so 1 is Order and 4 is Clarity, whereas HouseCode writes
    // houses by position: Will, bit 16, becomes 5.
    EXPECT_EQ(table.GetCost(5).GetCount(1), 3);
    EXPECT_EQ(table.GetCost(12).GetCount(4), 1);
    EXPECT_EQ(table.GetCost(12).GetSpare(), 2);
    EXPECT_EQ(table.GetCost(650).GetSpare(), 4) << "stored Very Rare shows as Glimmer";
    // Making: Order (1) before Will (16): 1*1000 + 3*100 + 5*10 + 0.
    EXPECT_EQ(CardDataManager::HouseCode(table.GetCost(5)), 1350);
    // Hope: Order (1) before Clarity (4): 1*1000 + 0*100 + 3*10 + 1.
    EXPECT_EQ(CardDataManager::HouseCode(table.GetCost(12)), 1031);
    // Despair: Strife (2) before Mystery (8): 2*1000 + 1*100 + 4*10 + 1.
    EXPECT_EQ(CardDataManager::HouseCode(table.GetCost(650)), 2141);
    // Each card adds its number times its house code: 6750 + 12372 + 1391650 = 1410772.
    EXPECT_EQ(table.Checksum(), 5 * 1350 + 12 * 1031 + 650 * 2141);

    // Counts are not bounded: 10 spills into the next digit, and the sum wraps.
    CardDataManager big;
    ASSERT_TRUE(big.ApplyCostLine("5,10,0,1,0"));
    EXPECT_EQ(CardDataManager::HouseCode(big.GetCost(5)), 2050);
    ASSERT_TRUE(big.ApplyCostLine("8000,0,1000000,1,0"));
    // The expected value is worked out in unsigned arithmetic because signed overflow is
    // undefined. The true sum, 8008410250, wraps to 3713442954 in 32 bits, which is -581524342 as
    // an int.
    EXPECT_EQ(big.Checksum(), static_cast<int>(5u * 2050u + 8000u * 1001050u));
}

TEST_F(CardData, CostsFromTheServer) {
    qvcarddatatest::ServerProcess server(
        {"--costs", QString::fromStdString(qvcarddatatest::TestDataPath("costs.txt"))});
    ASSERT_TRUE(server.Started()) << server.Output();
    SetWebServers({server.Address()});
    CardDataManager table;
    // The wrong password is tried first, so CostsLoaded is seen to stay false after a failure
    // before the good request sets it.
    EXPECT_FALSE(table.LoadCosts("guest", "wrong", 2));
    EXPECT_FALSE(table.CostsLoaded());
    ASSERT_TRUE(table.LoadCosts("guest", qvcarddatatest::kSeedPassword, 2));
    EXPECT_TRUE(table.CostsLoaded());
    // Justice (43): Order 2 before Mystery 1 gives 1241.
    EXPECT_EQ(table.Checksum(), 5 * 1350 + 12 * 1031 + 43 * 1241 + 650 * 2141);
}

TEST_F(CardData, FindByName) {
    CardDataManager table;
    auto name = [&](int n, const char* text) { table.GetOrCreateEntry(n).record.name = text; };
    name(10, "Fire Ant");
    name(11, "fire drake");
    name(12, "Fire Wall");
    name(13, "Firefly");
    name(14, "Frost");
    name(1050, "Fire Of Gildmoor"); // a set that is off
    name(4100, "Fire helper");      // not a card
    auto names = [&](const std::string& q) {
        std::vector<std::string> out;
        for (const CardDataEntry* e : table.FindByName(q)) out.push_back(e->record.name);
        return out;
    };
    EXPECT_EQ(names("Fire"), (std::vector<std::string>{"Fire Ant", "Fire Wall", "Firefly"}))
        << "the search starts at the byte order of the prefix";
    // The number after # picks one match, counted from 0, so #1 is the second. An index outside
    // the matches gives an empty list.
    EXPECT_EQ(names("Fire#1"), std::vector<std::string>{"Fire Wall"});
    EXPECT_EQ(names("Fire#7"), std::vector<std::string>{});
    EXPECT_EQ(names("Fire#-1"), std::vector<std::string>{});
    // The start is found in byte order, the matches without case.
    EXPECT_EQ(names("FIRE A"), std::vector<std::string>{"Fire Ant"});
    EXPECT_EQ(names("Fire a"), std::vector<std::string>{}) << "starts after \"Fire Ant\"";
    EXPECT_EQ(names("fire"), std::vector<std::string>{"fire drake"});
    // An empty query matches nothing, although an empty prefix would fit each name.
    EXPECT_EQ(names(""), std::vector<std::string>{});
    EXPECT_EQ(names("Zz"), std::vector<std::string>{});

    // The index follows the card sets of the running game, not the local
    // setting: a game with Gildmoor on and Ambervale off.
    qvtest::FakeGame game;
    // Makes the fake game the current one until the test ends. The same table has already been
    // searched, so an index built for the earlier card sets must not be used again.
    SGameSentry scope(game.context);
    SetGameCardSets(CardSetMaskFromText("+G;-A"));
    ParseCardSetSwitches("-G"); // the local setting says otherwise
    EXPECT_EQ(names("Fire"), std::vector<std::string>{"Fire Of Gildmoor"});
    // The switches are global, so the local setting is put back for the tests that follow.
    ResetCardSetSwitches();
}

TEST_F(CardData, Verification) {
    RegisterTestSpells();
    CardDataManager table;
    table.FillFromRegistries();
    qvplatform::ClearShownBoxes();
    table.Verify();
    EXPECT_EQ(table.VerifyAll(), 0);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(ReadLog().find("Discrepancy"), std::string::npos);

    table.GetOrCreateEntry(0).record.name = "changed"; // entry 0 is never compared
    // This reference is used again after entry 999 has been added, so the table has to keep
    // references to its records valid when it grows.
    CardRecord& ward = table.GetOrCreateEntry(kStoneWard).record;
    ward.name = "Stone Wall";
    ward.artFile = "715.bm_";
    table.GetOrCreateEntry(999).record = CardRecord{999, 7, 1, 1, "Ghost", "999.bm_"};
    EXPECT_EQ(ward.Verify(), 2);
    // A missing spell counts once: with nothing to compare against, the other fields are not
    // checked.
    EXPECT_EQ(table.GetRecord(999).Verify(), 1);
    std::string log = ReadLog();
    // The name message has no "read" part, because the wrong name already stands in front of the
    // number.
    EXPECT_NE(log.find("Discrepancy (spell name) for Stone Wall (715): actual Stone Ward\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Discrepancy (art file) for Stone Wall (715): read 715.bm_, actual 940.bm_"),
              std::string::npos);
    EXPECT_NE(log.find("Discrepancy (object) for Ghost (999): no such spell!"), std::string::npos);

    table.GetOrCreateEntry(kEmberGate).record.targetType = 5;
    EXPECT_EQ(table.GetRecord(kEmberGate).Verify(), 1);
    EXPECT_NE(ReadLog().find("Discrepancy (target type) for Ember Gate (716): read Recruit, actual "
                             "Square"),
              std::string::npos);

    qvplatform::ClearShownBoxes();
    table.Verify();
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    // The total is two for 715, one for 999 and one for 716. The renamed entry 0 adds nothing.
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find(" 4."), std::string::npos)
        << qvplatform::ShownBoxes()[0].text;
}

TEST(CardRecords, Describe) {
    CardRecord r{12, 0, 1, 12, "x", "12.bm_"};
    EXPECT_EQ(r.Describe(11), "Group Summoning - War");
    // Mask 5 has no name of its own, so the text uses bit 1, Recruit. Passing 0 leaves out the
    // ending that 11 adds above.
    CardRecord none{12345, 0, 3, 5, "y", ""};
    EXPECT_EQ(none.Describe(0), "Recruit Alteration");
}

} // namespace
