#pragma once
// The Duskmere War house file: cards 578 to 584, helpers 4216 to 4220.
void RegisterDuskmereWarCards();
