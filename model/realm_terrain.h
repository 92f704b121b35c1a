#pragma once
// Terrain weights of the realms' board zones and the terrain roll.
#include <array>

// Thirteen weights, one per terrain kind 0..12.
struct TerrainWeightTable {
    std::array<int, 13> weights{};

    // 100 for Plains and 0 elsewhere.
    static TerrainWeightTable Default();
    // Eleven weights in the order Plains, Forest, Mountain, Water, Desert,
    // Swamp, Ice, Barren, Lava, Volcano, Void; Whirlpool and Globe keep 0.
    static TerrainWeightTable FromWeights(int plains, int forest, int mountain, int water,
                                          int desert, int swamp, int ice, int barren, int lava,
                                          int volcano, int voidWeight);
    // True when the weights sum to exactly 100.
    bool IsValid() const;
};

struct RealmTerrainRecord {
    // The kind a square gets instead of a roll when its terrain is blocked.
    int fallbackKind = 0;
    std::array<TerrainWeightTable, 5> zones{};
};

// The record of realm 0..5; null for any other realm (the random realm is
// resolved before the tables are read).
const RealmTerrainRecord* RealmTerrain(int realm);

// Subtracts the weights in kind order from the roll (1..100) until it is 0 or
// less and answers that kind; -1 when the roll outlasts every weight.
int PickTerrainByWeights(const TerrainWeightTable& table, int roll);
