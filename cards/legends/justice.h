#pragma once
// The Justice legend file: Dracha and its hero helper 4173, City-State,
// Ebon Guardian, Justicars' Reserve with its square helper 4186 (its world
// helper 4187 it makes itself) and Ostracize.
void RegisterJusticeLegendCards();
