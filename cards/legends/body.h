#pragma once
// The Body legend file: Olotus (446) and its hero helper 4170, Bear Spirit
// (448), Fertility (458), Priodont (447), Rampage (403) and Rampage's
// helper 4281.
void RegisterBodyLegendCards();
