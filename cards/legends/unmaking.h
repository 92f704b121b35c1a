#pragma once
// The Unmaking legend file: Fingle (427) and its hero helper 4167, Changing
// Lands (419), Fingle's Folly (428) with its monster's helper 4189, Jumping
// Land (430), and Leechwood (429) with its square helper 4180.
void RegisterUnmakingLegendCards();
