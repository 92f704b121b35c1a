#pragma once
// The Making house file: fifteen cards and helpers 4239, 4109 and 4277.
void RegisterMakingCards();
