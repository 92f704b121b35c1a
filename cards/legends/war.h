#pragma once
// The War legend file: cards 421, 432, 433, 431 and 420 and the hero
// helper 4166.
void RegisterWarLegendCards();
