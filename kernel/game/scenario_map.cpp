/*
 * Reads a scenario from a text of keyword lines and sets it up on a board. ParseScenarioMap turns
 * the text into a ScenarioMap and checks what can be judged from the text alone;
 * BuildScenarioBoard then places structures, terrain, groups, wounds, spells, novices and mana in
 * that order, since later steps look up what earlier ones placed. Both stop at the first error
 * with a message and leave what was done until then in the map or on the board. The hand and deck
 * lists are only parsed here; the build does not use them.
 */
#include "kernel/game/scenario_map.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "kernel/game/board_generation.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/stat_block.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

// A letter's position is its terrain kind: '.' is 0, 'f' 1, 'b' 12. Reordering the string changes
// what existing maps mean. The parser refuses positions 8 and 9, '@' and 'g'.
const std::string kTerrainLetters = ".fwmdvxs@gilb";

// The results are the players' colour indexes, which the build hands to GetPlayer; -1 marks an
// unknown name.
int PlayerByName(const std::string& name) {
    if (name == "red") return 0;
    if (name == "blue") return 1;
    if (name == "neutral") return 2;
    return -1;
}

// Always answers false, so a caller can set the message and leave in one return statement.
bool Fail(std::string& error, int line, const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Reads x before y, and fails for a point off the board as well as for missing numbers.
bool ReadPoint(std::istream& in, CPoint& p) {
    return static_cast<bool>(in >> p.x >> p.y) && IsOnBoard(p);
}

bool ReadNumbers(std::istream& in, std::vector<int>& out) {
    int n = 0;
    while (in >> n) {
        if (n <= 0) return false;
        out.push_back(n);
    }
    // Reading stops at the end of the line or at a word that is no number, and only the first
    // counts as success: "12 40" passes, "12 abc" fails. A line without numbers passes and adds
    // nothing.
    return in.eof();
}

} // namespace

bool ParseScenarioMap(std::istream& in, ScenarioMap& map, std::string& error) {
    map = ScenarioMap();
    // Row-major, 12 rows of 12: cell (3, 2) is at 2 * 12 + 3 = 27. Cells off the board keep -1 and
    // a blank.
    map.terrain.assign(144, -1);
    map.marks.assign(144, ' ');
    bool sawBoard = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a file with CRLF line ends; in a board row it
        // would count as a cell character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        // Blank lines and lines whose first word starts with '#' are skipped here, but not inside
        // a board, where each of the 12 lines after the keyword is read as a row.
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "scenario") {
            if (!(words >> map.scenario) || map.scenario < 1 || map.scenario > 7)
                return Fail(error, number, "scenario number 1..7 expected");
        } else if (word == "board") {
            if (sawBoard) return Fail(error, number, "a second board");
            sawBoard = true;
            for (int y = 0; y < 12; ++y) {
                if (!std::getline(in, line))
                    return Fail(error, number, "the board has no row " + std::to_string(y));
                // Board rows count as lines too, so that later messages still name the right line.
                ++number;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() > 24)
                    return Fail(error, number, "a board row longer than 12 cells");
                // A cell is two characters, terrain then mark, so cell x = 3 is read from
                // characters 6 and 7. Padding lets a row leave out its trailing blanks, such as
                // the mark of its last cell or the cells off the board.
                line.resize(24, ' ');
                for (int x = 0; x < 12; ++x) {
                    const char letter = line[static_cast<std::size_t>(2 * x)];
                    const char mark = line[static_cast<std::size_t>(2 * x + 1)];
                    const std::size_t cell = static_cast<std::size_t>(y * 12 + x);
                    if (!IsOnBoard(x, y)) {
                        if (letter != ' ' || mark != ' ')
                            return Fail(error, number, "a cell off the board is not blank");
                        continue;
                    }
                    const std::size_t kind = kTerrainLetters.find(letter);
                    if (kind == std::string::npos || kind == 8 || kind == 9)
                        return Fail(error, number, std::string("unknown terrain '") + letter + "'");
                    // 'T', 'R' and 'B' are a neutral, a red and a blue town, 'Q' and 'K' a red and
                    // a blue Quorvel. '+' is accepted, but the build places nothing for it.
                    if (std::string(" TRBQK+").find(mark) == std::string::npos)
                        return Fail(error, number, std::string("unknown mark '") + mark + "'");
                    map.terrain[cell] = static_cast<int>(kind);
                    map.marks[cell] = mark;
                }
            }
        } else if (word == "group") {
            ScenarioMapGroup group;
            std::string player, classes;
            if (!(words >> player) || (group.player = PlayerByName(player)) < 0)
                return Fail(error, number, "player red, blue or neutral expected");
            if (!ReadPoint(words, group.at))
                return Fail(error, number, "a square of the board expected");
            // The letters may be joined or spaced: "ssa" and "ss a" both give two swordsmen and an
            // archer.
            while (words >> classes)
                for (char c : classes) {
                    if (c != 's' && c != 'a')
                        return Fail(error, number, "recruit class s or a expected");
                    group.classes.push_back(c == 's' ? QVCreature::kSwordsman
                                                     : QVCreature::kArcher);
                }
            if (group.classes.empty() || group.classes.size() > 8)
                return Fail(error, number, "a group holds 1 to 8 recruits");
            map.groups.push_back(group);
        } else if (word == "wound") {
            ScenarioMapWound wound;
            // The index has no upper limit here, because the group it points into may stand on a
            // later line; the build fails if it finds no such recruit.
            if (!ReadPoint(words, wound.at) || !(words >> wound.index >> wound.hitPoints) ||
                wound.index < 0 || wound.hitPoints < 1)
                return Fail(error, number, "square, recruit index and hit points expected");
            map.wounds.push_back(wound);
        } else if (word == "novices") {
            ScenarioMapNovices novices;
            if (!ReadPoint(words, novices.at) || !(words >> novices.count) || novices.count < 1 ||
                novices.count > 8)
                return Fail(error, number, "square and 1 to 8 novices expected");
            map.novices.push_back(novices);
        } else if (word == "mana") {
            ScenarioMapMana mana;
            std::string sphere;
            if (!ReadPoint(words, mana.at) || !(words >> sphere) ||
                (mana.sphere = ManaFromName(sphere)) == 0)
                return Fail(error, number, "square and a mana sphere (Order ... World) expected");
            map.mana.push_back(mana);
        } else if (word == "spell") {
            ScenarioMapSpell spell;
            if (!ReadPoint(words, spell.at) || !(words >> spell.index >> spell.card) ||
                spell.index < 0 || spell.card < 1)
                return Fail(error, number, "square, recruit index and card number expected");
            map.spells.push_back(spell);
        } else if (word == "hand" || word == "deck") {
            std::vector<int>& cards = word == "hand" ? map.hand : map.deck;
            // The numbers go straight into the map's list, so several lines of one keyword add up,
            // and the limit of five below holds for the whole hand.
            if (!ReadNumbers(words, cards)) return Fail(error, number, "card numbers expected");
            if (word == "hand" && cards.size() > 5)
                return Fail(error, number, "a hand holds five cards");
        } else {
            return Fail(error, number, "unknown line '" + word + "'");
        }
    }
    // A scenario line accepts only 1 to 7, so 0 means that there was none.
    if (map.scenario == 0) return Fail(error, number, "no scenario number");
    if (!sawBoard) return Fail(error, number, "no board");
    // These checks wait for the end of the text because a novices or mana line may come before the
    // board whose marks it depends on.
    for (const ScenarioMapNovices& n : map.novices) {
        char mark = map.MarkAt(n.at);
        if (mark == ' ' || mark == '+')
            return Fail(error, number, "novices on a square without a structure");
    }
    // Only towns take a sphere; the Quorvel marks 'Q' and 'K' are refused.
    for (const ScenarioMapMana& m : map.mana)
        if (std::string("TRB").find(map.MarkAt(m.at)) == std::string::npos)
            return Fail(error, number, "mana for a square without a town");
    return true;
}

bool ReadScenarioMapFile(const std::string& path, ScenarioMap& map, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    if (!ParseScenarioMap(in, map, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool BuildScenarioBoard(const ScenarioMap& map, CSquareArray& board, std::string& error) {
    IFWKernel* kernel = GetKernel();
    // Without a kernel the structures and terrain are still placed, with no neutral player for the
    // terrain, but a map with groups fails below.
    CPlayer* neutral = kernel ? kernel->GetNeutralPlayer() : nullptr;
    board.SetScenarioNumber(map.scenario);
    for (CSquare* square : BoardSquares(&board)) {
        const CPoint p = square->GetPosition();
        switch (map.MarkAt(p)) {
        case 'T':
            PlaceBoardTown(square, 2);
            break;
        case 'R':
        case 'B':
            // The colour index of the owner, 0 for red and 1 for blue; a 'T' town gets 2, neutral.
            PlaceBoardTown(square, map.MarkAt(p) == 'R' ? 0 : 1);
            break;
        case 'Q':
        case 'K':
            PlaceBoardQuorvel(square, map.MarkAt(p) == 'Q' ? 0 : 1);
            break;
        default:
            break;
        }
    }
    // Terrain after the structures: a structure makes its square Plains.
    for (CSquare* square : BoardSquares(&board)) {
        const int kind = map.TerrainAt(square->GetPosition());
        // Kind 0 needs no call. Any other letter is applied to a structure's square as well, which
        // is why this loop must not run before the one above.
        if (kind != 0) AddTerrainToSquare(square, kind, neutral, false, true);
    }
    for (const ScenarioMapGroup& g : map.groups) {
        CSquare* square = board.SquareAtIfOwned(g.at);
        CPlayer* player = kernel ? kernel->GetPlayer(g.player) : nullptr;
        if (!square || !player) {
            error = "no square or player for a group";
            return false;
        }
        CGroup* group = CGroup::ConstructForPlayer(player, square);
        square->SetGroup(group);
        for (int unitClass : g.classes) {
            // A recruit's stats are the sum of the class 8 record and that of its own class. The
            // house bit is taken from the player at this point, so the players must have their
            // houses before the board is built.
            StatBlock stats = RecruitClassStats(8) + RecruitClassStats(unitClass);
            stats.houseBit = player->GetHouseBit();
            std::unique_ptr<QVCreature> c;
            if (unitClass == QVCreature::kArcher)
                c = std::make_unique<CArcher>(player, nullptr, unitClass, stats);
            else
                c = std::make_unique<CWarrior>(player, nullptr, unitClass, stats);
            // From here the recruit is no longer this function's to delete.
            group->AddCreature(c.release(), -1);
        }
    }
    for (const ScenarioMapWound& w : map.wounds) {
        CSquare* square = board.SquareAtIfOwned(w.at);
        CGroup* group = square ? square->GetGroup() : nullptr;
        QVCreature* creature = group ? group->CreatureAt(w.index) : nullptr;
        if (!creature) {
            error = "a wound names no recruit";
            return false;
        }
        // Sets the hit points outright rather than taking some away: "wound 3 4 0 2" leaves
        // recruit 0 of the group at (3, 4) with 2. Wounds come before spells so that this does not
        // overwrite what a cast does to hit points.
        creature->SetHitPoints(w.hitPoints);
    }
    for (const ScenarioMapSpell& m : map.spells) {
        CSquare* square = board.SquareAtIfOwned(m.at);
        CGroup* group = square ? square->GetGroup() : nullptr;
        QVCreature* creature = group ? group->CreatureAt(m.index) : nullptr;
        if (!creature) {
            error = "a spell names no recruit";
            return false;
        }
        // A program without the card library (a test of the board alone)
        // builds the lesson without its spells.
        SpellRef spell(MakeCardSpell(m.card, creature->GetOwner()));
        if (!spell) {
            Log(2) << "Scenario map: card " << m.card << " is not known; no spell on the recruit"
                   << std::endl;
            continue;
        }
        // A known card that cannot be cast on its recruit fails the whole build, while an unknown
        // card above is only logged and passed over.
        if (!CastSpellOnCreature(spell.get(), creature, nullptr, 0)) {
            error = "card " + std::to_string(m.card) + " does not take its recruit";
            return false;
        }
    }
    // The parser admits novices only on squares marked 'T', 'R', 'B', 'Q' or 'K', and the first
    // loop gave those their structures, so this must come after it.
    for (const ScenarioMapNovices& n : map.novices)
        AddBoardNovices(board.SquareAtIfOwned(n.at), n.count);
    // The towns that already had a mana line, so that the first line for a town sets its sphere
    // and later ones add to it. Two lines for one town make one SetManaSphere call and then one
    // AddStructureMana call, even when they name different spheres.
    std::vector<CRecruitFactory*> named;
    for (const ScenarioMapMana& m : map.mana) {
        CSquare* square = board.SquareAtIfOwned(m.at);
        CRecruitFactory* town = square ? square->GetFactory() : nullptr;
        if (!town || town->GetKind() != CRecruitFactory::kTown) {
            error = "a mana line names no town";
            return false;
        }
        // The one turn's mana this grants its owner goes at the lesson's
        // first collect, which counts the towns' mana afresh. A town named
        // again makes one more mana.
        if (std::find(named.begin(), named.end(), town) == named.end()) {
            named.push_back(town);
            town->SetManaSphere(m.sphere);
        } else {
            town->AddStructureMana(m.sphere);
        }
    }
    return true;
}
