/*
 * Puts a letter into a tile picture's name, and builds a monster group whose card numbers climb by
 * a fixed step; the two functions share no state.
 */
#include "cards/legends/nature_layers.h"

#include <cstdint>

#include "model/creation.h"
#include "model/rules_creatures.h"
#include "model/square.h"

namespace NatureLegendLayers {

void InsertTileLetter(std::string* path, char letter) {
    if (!path) return;
    std::size_t at = path->find(".bmp");
    if (at == std::string::npos)
        path->push_back(letter);
    else
        path->insert(at, 1, letter);
}

CGroup* MakeMixedMonsterGroup(CSpell* spell, int seed, int count, int number, int step,
                              std::vector<CSpell*>& spells) {
    std::vector<int> cards;
    // Number 200, step 10 and count 3 give 200, 210 and 220.
    for (int i = 0; i < count; ++i) cards.push_back(number + step * i);
    // A negative count becomes zero before the unsigned cast, which would turn it into a huge
    // size.
    const std::vector<int> perMonster(static_cast<std::size_t>(count > 0 ? count : 0), 1);
    CSquare* square = SquareOfSpellTarget(spell);
    CGroup* standing = square ? square->GetGroup() : nullptr;
    return CreateMonsterGroup(spell, static_cast<std::uint32_t>(seed), cards, spells, nullptr,
                              nullptr, number, number, &perMonster, standing);
}

} // namespace NatureLegendLayers
