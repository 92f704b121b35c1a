#pragma once
// The Abomination house file: fifteen cards and helper 4140.
void RegisterAbominationCards();
