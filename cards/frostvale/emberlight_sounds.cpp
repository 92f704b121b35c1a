// Battle music on creatures, a mana card, and a jester who tells his
// structure's owner a card that is not on top of the deck.
#include "cards/frostvale/emberlight_sounds.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "spells/card_pool.h"
#include "spells/layer_support.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

constexpr int kPiperSound = 33;
constexpr int kDrumsSound = 34;
constexpr int kGrinderSound = 35;

// ------------------------------------------------------------ Beta Mana

class SBetaMana : public TAddMana<TAllMana<5>, ESpell<CSpell, 3, 128>> {
public:
    explicit SBetaMana(CPlayer* owner) : TAddMana(owner) { SetStackable(true); }
    int GetNumber() const override { return 666; }
    std::string GetName() const override { return "Beta Mana"; }
};

// ------------------------------------------------------------ Elven Piper

// The pipes play for the group's one lead carrier; they loop for the
// opponent's piper. The loop flag is display only.
class SElvenPiper : public ESpell<CInfectiousCreatureSpell, 3, 4> {
public:
    using ESpell::ESpell;
    SElvenPiper* NewInstance() const override { return new SElvenPiper(GetOwner()); }
    int GetNumber() const override { return 672; }
    std::string GetName() const override { return "Elven Piper"; }
    int OnBeginCombat() override {
        ESpell::OnBeginCombat();
        if (UpdateSoleCarrier()) {
            QVCreature* creature = GetCreature();
            const bool loop = !creature || !IsLocalPlayer(creature->GetController());
            BoardScreen().PlaySoundById(kPiperSound, loop, 0);
        }
        return 5;
    }
    void OnEndCombat() override {
        ESpell::OnEndCombat();
        if (UpdateSoleCarrier()) BoardScreen().StopSoundById(kPiperSound);
    }
    void Undo() override {
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (group && group->GetSquare() && !GroupMateHasSpell(group, 672, creature))
            BoardScreen().StopSoundById(kPiperSound);
        ESpell::Undo();
    }
};

// ------------------------------------------------------------ Organ Grinder

class SOrganGrinder : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 600; }
    std::string GetName() const override { return "Organ Grinder"; }
    void OnKill(QVCreature* killed, QVCreature* killer) override {
        ESpell::OnKill(killed, killer);
        BoardScreen().PlaySoundById(kGrinderSound, false, 0);
    }
};

// ------------------------------------------------------------ War Drums

class SWarDrums : public ESpell<CInfectiousCreatureSpell, 3, 4> {
public:
    using ESpell::ESpell;
    SWarDrums* NewInstance() const override { return new SWarDrums(GetOwner()); }
    int GetNumber() const override { return 928; }
    std::string GetName() const override { return "War Drums"; }
    void OnWinBattle() override {
        ESpell::OnWinBattle();
        if (UpdateSoleCarrier()) BoardScreen().PlaySoundById(kDrumsSound, false, 0);
    }
};

// ------------------------------------------------------------ Jester at Court

std::string PlayerName(CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    std::string name = kernel ? kernel->GetPlayerName(player) : std::string();
    if (!name.empty()) return name;
    return GetPlayerIndex(player) == 1 ? "Blue" : "Red";
}

// The first card of the revision-aware pool, or the next one when the
// first is the top card. Only the owner's client knows its deck, so this
// walks the pool from its start and draws nothing.
int CardNotOnTop(int top) {
    const CardPool& pool = GetCardPool(3, 0);
    if (pool.empty()) return 0;
    if (pool.front() != top || pool.size() == 1) return pool.front();
    return pool[1];
}

// One per player on its structure (the structure hears it) and, through
// its world child, on every other.
class SJesterAtCourt : public TOnePerPlayer<1083, TOneInPlay<1083, ESpell<CSpell, 3, 64>, true>> {
public:
    using TOnePerPlayer::TOnePerPlayer;
    int GetNumber() const override { return 1083; }
    std::string GetName() const override { return "Jester at Court"; }
    void OnCommencePhase() override {
        TOnePerPlayer::OnCommencePhase();
        CPlayer* player = PlayerOfSpellTarget(this);
        if (!player || !IsLocalPlayer(player)) return;
        const int shown = CardNotOnTop(TopCardOfDeck());
        const std::string text =
            PlayerName(player) + "'s top card isn't " + Layers::CatalogueName(shown) + "!";
        ShowPlayerMessageString(this, text, 2, 4);
        ShowPlayerMessageString2(this, text, 2, 8);
    }
};

} // namespace

void RegisterEmberlightSoundCards() {
    RegisterCard(666, &CardFactory<SBetaMana>);
    RegisterCard(672, &CardFactory<SElvenPiper>);
    RegisterCard(600, &CardFactory<SOrganGrinder>);
    RegisterCard(928, &CardFactory<SWarDrums>);
    RegisterCard(1083, &CardFactory<SJesterAtCourt>);
}
