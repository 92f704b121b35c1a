#pragma once
// The Life house file: sixteen cards and helpers 4124, 4137, 4268 and 4148.
#include <string>

void RegisterLifeCards();
// The art names of Pacifism and Redeemer's Sword: one string each for the
// program's life.
const std::string& PacifismArtName();
const std::string& RedeemersSwordArtName();
