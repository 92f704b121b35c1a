#pragma once
// The Emberlight mirage file: Water Walking (43) and Neb's Mirage (618).
void RegisterEmberlightMirageCards();
