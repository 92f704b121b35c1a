#pragma once
// The game window's steps of the client's input script, played with the
// mouse on the drawn board as a player would:
//   turn N [ms]      until the game's turn N is open for orders (End Turn
//                    enabled, nothing executing); fails once it is past N
//   recruit [ms]     opens the own Quorvel's pane, drags a free novice onto
//                    the swordsmen's recruit zone and closes the town
//   move [ms]        drags one of the own groups onto a free neighbour
//                    square (never next to the other Quorvel)
// Each logs what it did ("Game step: ...").
void AddGameScriptCommands();
