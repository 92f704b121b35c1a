/*
 * Carries out the sword's one combat step, ending the spell before the enemy group is kicked.
 */
#include "spells/sword_of_zana.h"

#include "model/group.h"
#include "model/rules_players.h"
#include "model/square.h"

int PSwordOfZana::OnEnemy(CGroup*, CGroup* enemy, CSquare* enemySquare) {
    return SwordOfZanaStrikes(this, enemy, enemySquare);
}

int SwordOfZanaStrikes(CSpell* spell, CGroup* enemy, CSquare* enemySquare) {
    // Held because KickAll still takes the spell as its cause after Dispel.
    SSpellHold hold(spell);
    Dispel(spell, nullptr);
    if (enemy) enemy->KickAll(nullptr, spell, 3, nullptr);
    if (enemySquare) enemySquare->Redraw(0);
    return 5;
}
