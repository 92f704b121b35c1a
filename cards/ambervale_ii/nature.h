#pragma once
// The Nature house file: seventeen cards and helpers 4278, 4151, 4115,
// 4136 and 4128; helpers 4122 and 4116 are made by their cards alone.
void RegisterNatureCards();
