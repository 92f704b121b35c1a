#pragma once
// A saved game: one archive holding, in order, a leading byte, the deck for
// play as a card collection, the board, and the neutral, red and blue
// players. Files this program writes carry the leading byte 2 and, after
// the blue player, an extension with what the parts above lose: the edge,
// each player's mana, counters and group order, the deck's exact piles,
// the hand, the spells in play (cast again on loading, their saved state
// then put back), the randomizer's state, the instance marks, (from
// extension version 2) the turn number and (from 3) the world's
// once-per-game record, and so on to the extension's version. Files with
// any other leading byte
// load in the plain form.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "interfaces/kernel_types.h"

class CGameKernel;
class CDeck;
struct ScenarioMap;

// Sets the archive's object schema for one part and puts the previous one
// back at the end of the part, also when the part fails.
class SObjectSchemaScope {
public:
    SObjectSchemaScope(XQ::CArchive& ar, int schema);
    ~SObjectSchemaScope();
    SObjectSchemaScope(const SObjectSchemaScope&) = delete;
    SObjectSchemaScope& operator=(const SObjectSchemaScope&) = delete;

private:
    XQ::CArchive& m_ar;
    int m_saved;
};

class CSavedGame : public XQ::CObject {
public:
    // The leading byte of the extended form.
    static constexpr int kExtendedLead = 2;
    // The extension's own record version.
    // 2 added the turn number after the instance marks, 3 the world's
    // once-per-game record after it, 4 the board's realm after that
    // (terrain rolled after a load uses the realm's weights), 5 the hand
    // cards' own costs after that (a card that revolves keeps its cost),
    // 6 their charges, 7 each player's structure squares in the player's
    // order after those (a draw over them picks as in the saved game), 8
    // each player's spells in the player's order after those (the spell
    // first in the list acts first), then its spheres chosen and not yet
    // sent with their mana, and the mana granted since the collect; 9 the
    // game's card sets and the shared randomizer's number after those (the
    // pools a card draws from, and the numbers of groups made after a
    // load, are then the saved game's whatever this machine's settings).
    static constexpr int kExtensionVersion = 9;

    // The kernel must hold a board and three players (a fresh game for a
    // load); the deck may be absent (its part is then empty).
    CSavedGame(CGameKernel& kernel, CDeck* deck) : m_kernel(kernel), m_deck(deck) {}

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    // Reads the file under the path's mutex, then loads it. False, with
    // the loader's log line, when the file could not be had. A damaged file
    // is logged and answers false with the game and the deck unchanged:
    // the bytes are first loaded into a scratch game.
    bool Load(const std::string& path);
    // The same for bytes already read; `what` names them in log lines.
    bool LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& what);
    // Written whole to a temporary file, then renamed over the path.
    bool Save(const std::string& path);
    std::vector<std::uint8_t> SaveBytes();

    // Whether the last load found the extension.
    bool WasExtended() const { return m_extended; }
    // The turn the last load found (0 for a file without one, or made
    // outside a played game); the order agent, when the kernel has one,
    // goes on from a turn above 0.
    int LoadedTurn() const { return m_loadedTurn; }
    // Stores these cards as the hand in place of the kernel's (a map is
    // written where the card spells cannot be made).
    void SetStoredHand(std::vector<SDeckEntry> hand) { m_storedHand = std::move(hand); }

private:
    void StoreExtension(XQ::CArchive& ar);
    void LoadExtension(XQ::CArchive& ar);
    bool LoadChecked(const std::vector<std::uint8_t>& bytes, const std::string& what);

    CGameKernel& m_kernel;
    CDeck* m_deck;
    bool m_extended = false;
    int m_loadedTurn = 0;
    std::optional<std::vector<SDeckEntry>> m_storedHand;
};

// Starts a tutorial from its map file ("scenario1.map" ...), a saved game:
// loads it into the kernel's game (a fresh board and players, made by the
// caller, who runs this in the game's scope) and its deck for play. False,
// logged, when the file is missing or damaged; the game is then unchanged.
bool LoadScenarioMap(const std::string& path, CGameKernel& kernel, CDeck* deck);

// What a tutorial map's board is made of: the squares of each terrain kind
// and the randomizer's state the game starts from.
struct SScenarioBoard {
    std::array<int, 13> terrain{};
    std::uint32_t seed = 0;
};
// Reads the map in a game of its own. False, logged, when it does not load.
bool ReadScenarioBoard(const std::string& path, SScenarioBoard& board);

// Builds a tutorial map from its text source in a game of its own and
// writes it as a saved game to `mapPath`. False with the reason in `error`.
bool WriteScenarioMap(const ScenarioMap& map, const std::string& mapPath, std::string& error);
bool BuildScenarioMapFile(const std::string& textPath, const std::string& mapPath,
                          std::string& error);
