#pragma once
// The game window's steps of the client's input script, played with the
// mouse on the drawn board as a player would. Each acts only on what the
// window shows (a grab of it searched for the pictures, shell/
// drawn_pictures.h) and fails when the picture it needs is not drawn:
//   turn N [ms]      until the game's turn N is open for orders (End Turn
//                    enabled, nothing executing); fails once it is past N
//   recruit [ms]     opens the own Quorvel's bar, drags a free novice shown
//                    there onto the sword the bar shows and closes the bar
//   move [ms]        drags one of the own groups onto a free neighbour
//                    square (open ground before structures, never next to
//                    the other Quorvel), as "drag"
//   drag X Y X2 Y2   drags the group shown at board position (X, Y) (its
//                    dots drawn there) to (X2, Y2); the move's arrow must
//                    then show, open (not the blocked one)
//   moved [ms]       until every group the drag and move steps ordered is
//                    shown on its new square (its dots drawn there) as the
//                    turn carries the moves out, at the step's own look or
//                    at the one the window gives each time a walk ends;
//                    fails when the board they were given on is gone before
//                    (the lesson ended first)
//   train X Y KIND [N|all]
//                    opens the structure's bar at (X, Y) and drags N (1) of
//                    the free novices it shows onto the picture of KIND the
//                    bar shows: swordsman (the sword), archer (the arrow) or
//                    a mana sphere of the Quorvel's row (order, strife,
//                    clarity, mystery, will, world; mana1 and mana2 are the
//                    Quorvel's first and second)
//   cast X Y NAME    drags the hand's tile of the spell NAME (shown, nothing
//                    in front of it) onto the square at (X, Y); "cast X Y #I
//                    NAME" onto the tile of the group's recruit I in the
//                    group's bar; "cast whirlpool NAME" and "cast world NAME"
//                    drop it on the board's corners; then logs whether the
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
