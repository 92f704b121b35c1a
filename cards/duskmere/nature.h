#pragma once
// The Duskmere Nature house file: cards 512, 565 to 567 and 569 to 571,
// helpers 4228, 4230 and 4231.
void RegisterDuskmereNatureCards();
