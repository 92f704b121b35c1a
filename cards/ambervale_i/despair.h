#pragma once
// The Despair house file: sixteen cards and helpers 4143, 4273, 4272, 4126
// and 4271; helper 4107 is made by Whipping Boy alone.
class CSpell;

void RegisterDespairCards();
