#pragma once
// The Duskmere Despair house file: cards 522 to 528 and helpers 4222 and 4221.
void RegisterDuskmereDespairCards();
