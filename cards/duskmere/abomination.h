#pragma once
// The Duskmere Abomination house file: cards 501 to 507 and helpers 4243,
// 4244 and 4195.
void RegisterDuskmereAbominationCards();
