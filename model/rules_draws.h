#pragma once
// Rule functions that change a creature's house or make a recruit by a
// fixed number of shared draws.
class CSquare;
class QVCreature;

// A house drawn among the eleven other than `houseBit` (one shared draw).
bool SetRandomOtherHouse(QVCreature* creature, int houseBit);
// A recruit on the square (into its group, else a new group of the square's
// structure's owner), the chances as whole percentages: house 0 is one draw
// among the twelve; a house-change chance above 0 one draw over 100 and one
// more when it changes; kind 0 one draw over 100; a given kind no draw.
QVCreature* MakeRandomRecruitAt(CSquare* square, int houseBit, int kind, int houseChangePercent,
                                int swordsmanPercent);
