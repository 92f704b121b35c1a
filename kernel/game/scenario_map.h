#pragma once
// The source of a tutorial map: a text file that gives the lesson's board
// (terrain, towns, Quorvels), the groups on it, the local player's hand and
// deck and the scenario number. It is read and checked here and built into
// the current game's board. The tutorial's player is blue, the opponent red.
//
// Lines, blanks and "#" comments aside:
//   scenario N
//   board            then twelve rows of twelve two-character cells, row y
//                    and column x of board position (x, y), as the blue
//                    player sees the board: a terrain letter (see
//                    BoardPicture) and a mark: T neutral town, R or B a town
//                    of red or blue, Q or K the Quorvel of red or blue, +
//                    the rest of a Quorvel, blank for none
//   group P X Y C... a group of player P (red, blue, neutral) on (X, Y) with
//                    one recruit per class letter (s swordsman, a archer)
//   wound X Y I HP   the recruit at index I of the group on (X, Y) has HP
//   novices X Y N    N novices wait in the structure on (X, Y)
//   mana X Y SPHERE  the town on (X, Y) makes one mana of SPHERE (Order,
//                    Strife, Clarity, Mystery, Will, World) a turn; each
//                    further line for the same town adds one more
//   spell X Y I N    card N is cast by its owner on the recruit at index I
//                    of the group on (X, Y) (a curse the lesson's hints
//                    speak of)
//   hand N...        the local player's hand, card numbers
//   deck N...        the local player's deck, top card first
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/geometry.h"

class CSquareArray;

struct ScenarioMapGroup {
    int player = 0;
    CPoint at;
    std::vector<int> classes; // unit classes 1 swordsman, 2 archer
};

struct ScenarioMapWound {
    CPoint at;
    int index = 0;
    int hitPoints = 0;
};

struct ScenarioMapNovices {
    CPoint at;
    int count = 0;
};

struct ScenarioMapMana {
    CPoint at;
    int sphere = 0; // a mana sphere bit
};

struct ScenarioMapSpell {
    CPoint at;
    int index = 0;
    int card = 0;
};

struct ScenarioMap {
    int scenario = 0;
    // Terrain kind of each cell (-1 off the board) and its mark, by y * 12 + x.
    std::vector<int> terrain;
    std::string marks;
    std::vector<ScenarioMapGroup> groups;
    std::vector<ScenarioMapWound> wounds;
    std::vector<ScenarioMapNovices> novices;
    std::vector<ScenarioMapMana> mana;
    std::vector<ScenarioMapSpell> spells;
    std::vector<int> hand, deck;

    int TerrainAt(CPoint p) const { return terrain[static_cast<std::size_t>(p.y * 12 + p.x)]; }
    char MarkAt(CPoint p) const { return marks[static_cast<std::size_t>(p.y * 12 + p.x)]; }
};

// False with the line number and the reason in `error` for a malformed map.
bool ParseScenarioMap(std::istream& in, ScenarioMap& map, std::string& error);
bool ReadScenarioMapFile(const std::string& path, ScenarioMap& map, std::string& error);

// Builds the map on an empty board of the current game: terrain, towns and
// Quorvels, then the groups and the spells on them. False (with the
// reason) when a group stands off the board, a wound or a spell names no
// recruit or its card does not take, or a mana line names no town. A card
// the program does not know is left out (logged).
bool BuildScenarioBoard(const ScenarioMap& map, CSquareArray& board, std::string& error);
