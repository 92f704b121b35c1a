#include "model/realm_terrain.h"

#include <numeric>

TerrainWeightTable TerrainWeightTable::Default() {
    TerrainWeightTable t;
    t.weights[0] = 100;
    return t;
}

TerrainWeightTable TerrainWeightTable::FromWeights(int plains, int forest, int mountain, int water,
                                                   int desert, int swamp, int ice, int barren,
                                                   int lava, int volcano, int voidWeight) {
    TerrainWeightTable t;
    t.weights = {plains, forest, water, mountain, desert, volcano, voidWeight,
                 swamp,  0,      0,     ice,      lava,   barren};
    return t;
}

bool TerrainWeightTable::IsValid() const {
    return std::accumulate(weights.begin(), weights.end(), 0) == 100;
}

namespace {

// Weights in terrain-kind order without the two zero kinds (Whirlpool, Globe).
TerrainWeightTable K(int plains, int forest, int water, int mountain, int desert, int volcano,
                     int voidWeight, int swamp, int ice, int lava, int barren) {
    return TerrainWeightTable::FromWeights(plains, forest, mountain, water, desert, swamp, ice,
                                           barren, lava, volcano, voidWeight);
}

const std::array<RealmTerrainRecord, 6>& Realms() {
    static const std::array<RealmTerrainRecord, 6> realms = {{
        {0,
         {K(80, 15, 5, 0, 0, 0, 0, 0, 0, 0, 0), K(68, 25, 5, 0, 1, 0, 0, 1, 0, 0, 0),
          K(52, 31, 5, 10, 1, 0, 0, 1, 0, 0, 0), K(59, 40, 0, 0, 1, 0, 0, 0, 0, 0, 0),
          K(52, 31, 5, 10, 1, 0, 0, 1, 0, 0, 0)}},
        {12,
         {K(0, 15, 5, 0, 0, 0, 0, 0, 0, 0, 80), K(0, 25, 5, 0, 1, 0, 0, 1, 0, 0, 68),
          K(0, 31, 5, 10, 1, 0, 0, 1, 0, 0, 52), K(0, 40, 0, 0, 1, 0, 0, 0, 0, 0, 59),
          K(0, 31, 5, 10, 1, 0, 0, 1, 0, 0, 52)}},
        {0,
         {K(40, 19, 0, 0, 0, 1, 0, 0, 40, 0, 0), K(35, 20, 0, 0, 0, 10, 0, 0, 35, 0, 0),
          K(45, 5, 0, 0, 0, 5, 0, 0, 45, 0, 0), K(45, 5, 0, 0, 0, 5, 0, 0, 45, 0, 0),
          K(35, 20, 0, 0, 0, 10, 0, 0, 35, 0, 0)}},
        {12,
         {K(0, 0, 0, 8, 2, 8, 2, 0, 0, 15, 65), K(0, 0, 0, 4, 4, 10, 2, 0, 0, 15, 65),
          K(0, 0, 0, 2, 1, 6, 1, 0, 0, 25, 65), K(0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 50),
          K(0, 0, 0, 4, 1, 4, 2, 0, 0, 20, 69)}},
        {0,
         {K(0, 0, 90, 2, 4, 4, 0, 0, 0, 0, 0), K(0, 0, 89, 2, 4, 4, 0, 0, 1, 0, 0),
          TerrainWeightTable::Default(), TerrainWeightTable::Default(),
          TerrainWeightTable::Default()}},
        {0,
         {K(14, 86, 0, 0, 0, 0, 0, 0, 0, 0, 0), K(35, 55, 2, 0, 0, 0, 0, 8, 0, 0, 0),
          K(30, 60, 2, 0, 0, 0, 0, 8, 0, 0, 0), K(40, 50, 2, 0, 0, 0, 0, 8, 0, 0, 0),
          K(35, 55, 2, 0, 0, 0, 0, 8, 0, 0, 0)}},
    }};
    return realms;
}

} // namespace

const RealmTerrainRecord* RealmTerrain(int realm) {
    if (realm < 0 || realm >= 6) return nullptr;
    return &Realms()[static_cast<std::size_t>(realm)];
}

int PickTerrainByWeights(const TerrainWeightTable& table, int roll) {
    int rest = roll;
    for (int kind = 0; kind < 13; ++kind) {
        rest -= table.weights[static_cast<std::size_t>(kind)];
        if (rest <= 0) return kind;
    }
    return -1;
}
