#pragma once
// The Frostvale Mind house file: cards 885 to 895 and helpers 4325 and 4327.
void RegisterFrostvaleMindCards();
