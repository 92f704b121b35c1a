#pragma once
// The Duskmere Life house file: cards 543 to 549 and their helpers.
class CGroup;
class CSpell;

void RegisterDuskmereLifeCards();
// The Arboriads' group while it waits off the board; none otherwise.
CGroup* ArboriadsParkedGroup(CSpell* arboriads);
