#pragma once
// The game window's steps of the client's input script, played with the
// mouse on the drawn board as a player would:
//   turn N [ms]      until the game's turn N is open for orders (End Turn
//                    enabled, nothing executing); fails once it is past N
//   recruit [ms]     opens the own Quorvel's pane, drags a free novice onto
//                    the swordsmen's recruit zone and closes the town
//   move [ms]        drags one of the own groups onto a free neighbour
//                    square (never next to the other Quorvel)
//   drag X Y X2 Y2   drags the group at board position (X, Y) to (X2, Y2)
//   train X Y KIND [N|all]
//                    opens the structure at (X, Y) and drags N (1) of its
//                    free novices onto KIND: swordsman, archer or a mana
//                    sphere (order, strife, clarity, mystery, will, world;
//                    mana1 and mana2 are the Quorvel's first and second)
//   cast X Y NAME    drags the hand's tile of the spell NAME onto the square
//                    at (X, Y); "cast X Y #I NAME" onto the tile of the
//                    group's recruit I in the group's bar; "cast whirlpool
//                    NAME" and "cast world NAME" drop it on the board's
//                    corners; then logs whether the
//                    spell is cast ("NAME" cast) or refused, with the reason
//                    the player is shown
//   clearzooms N [ms]
//                    clicks away each spell zoom once it has grown, until
//                    the game's turn N is open for orders
//   battle [ms]      until a battle is being fought and its bar is shown
//                    beside the board
//   checked N [ms]   until N of the game's summaries have been compared
//                    with the other client's (both have played N turns out)
// Each logs what it did ("Game step: ...").
void AddGameScriptCommands();
