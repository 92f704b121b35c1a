#pragma once
// One of the three players of a game: red (colour index 0), blue (1) or
// neutral (2). A player holds what belongs to one side: its name and house,
// its mana, the squares of its structures, its groups and graveyard, the
// spells it owns and its pending orders. It runs the per-player steps of a
// turn and delivers events to the spells it owns.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/player.h"
#include "kernel/orders/orders.h"
#include "spells/spell_cost.h"
#include "spells/spell_fwd.h"

class CDIB;
class IFWKernel;
class CGamePlayer;

// Where a player's pictures come from: the game screen's image cache, which
// is process-wide, so its library installs the source once. Without a source
// (headless games) a player keeps no pictures.
struct SPlayerImageSource {
    // A house's keep, or its mask.
    CDIB* (*keep)(int house, bool mask) = nullptr;
    // The picture of a player's colour index.
    CDIB* (*colour)(int colourIndex) = nullptr;
    // A house's figure: action 0 walk, 1 attack; direction 0 up, 1 down.
    CDIB* (*figure)(int houseBit, int action, int direction) = nullptr;
};
// Installs the source (null removes it); answers the one it replaces.
const SPlayerImageSource* SetPlayerImageSource(const SPlayerImageSource* source);

// Owns every group of a game that some player lists, so that a group that
// passes from one player's list to another's (a change of controller, a
// burial) is never owned twice or lost on the way. Shared by the three
// players of a game.
class CGroupStore {
public:
    CGroupStore();
    // Deletes the groups still held, the last adopted first.
    ~CGroupStore();
    CGroupStore(const CGroupStore&) = delete;
    CGroupStore& operator=(const CGroupStore&) = delete;

    void Adopt(CGroup* group);
    bool Holds(const CGroup* group) const;
    // Deletes the group when the store holds it.
    void Delete(CGroup* group);
    // Deletes every group held, the last adopted first, each after `forget`
    // took it off every list; groups adopted meanwhile go too.
    void DeleteAll(const std::function<void(CGroup*)>& forget);
    int Count() const { return static_cast<int>(m_groups.size()); }

private:
    std::vector<std::unique_ptr<CGroup>> m_groups;
};

class CGamePlayer : public CPlayer {
public:
    // `store` owns the player's groups; without one the player keeps a
    // store of its own.
    explicit CGamePlayer(int colour = 2, CGroupStore* store = nullptr);
    ~CGamePlayer() override;
    CGamePlayer(const CGamePlayer&) = delete;
    CGamePlayer& operator=(const CGamePlayer&) = delete;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // The flag byte (1 for red), then the spells list as one object. See
    // the source for why loading drops the list unmade.
    void Serialize(XQ::CArchive& ar) override;

    // --- Identity.
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int GetColourIndex() const { return m_colour; }
    void SetColourIndex(int colour) { m_colour = colour; }
    int GetHouse() const override { return m_house; }
    int GetHouseBit() const override { return m_houseBit; }
    // Stores the house, its bit and the colour picture; a red or blue
    // player also takes its house's keep pictures and figures.
    void SetHouse(int house) override;
    CDIB* GetKeepImage() const { return m_keepImage; }
    CDIB* GetKeepMaskImage() const { return m_keepMask; }
    CDIB* GetColourImage() const { return m_colourImage; }
    // A figure of the house (row: action, column: direction, each 0 or 1);
    // the neutral player, which keeps none, answers with the local player's
    // opponent's. Null out of range or without pictures.
    CDIB* GetHouseImage(int row, int column) const;
    // This player has the edge, as the kernel reports it.
    bool HasEdge() const;

    // --- Structures.
    void AddFactorySquare(CSquare* square) override;
    void RemoveFactorySquare(CSquare* square) override;
    const std::vector<CSquare*>& GetFactorySquares() const override { return m_factorySquares; }
    // The structure of kind 1 on the first structure square that has one.
    CRecruitFactory* FindQuorvel() const;

    // --- Groups and the graveyard.
    void AddGroup(CGroup* group) override;
    void RemoveGroup(CGroup* group) override;
    bool OwnsGroup(const CGroup* group) const override;
    bool IsMoving(const CGroup* group) const override;
    void BuryCreature(QVCreature* creature) override;
    void BuryGroup(CGroup* group) override;
    void PurgeGraveyard();
    const std::vector<CGroup*>& GetGroups() const override { return m_groups; }
    const std::vector<CGroup*>& GetGraveyard() const { return m_graveyard; }

    // --- Initiative and the battle animation.
    void AddInitiativeDelta(int amount) override { m_initiativeDelta += amount; }
    int GetInitiativeDelta() const { return m_initiativeDelta; }
    int TakeInitiativeDelta();
    int GetBattleAnimationFlag() const { return m_battleAnimation; }
    void SetBattleAnimationFlag(int flag) { m_battleAnimation = flag; }

    // --- Spells the player owns.
    CSpellNode* GetSpellList() const override { return m_spells.get(); }
    void AttachSpell(CSpell* spell) override;
    // Marks the spell's node dead and undoes the spell, at most once.
    bool ExpireSpell(CSpell* spell) override;
    bool RemoveSpellNode(CSpell* spell) override;
    // Puts these spells at the head of the list in this order (a loaded
    // game's saved order); the others follow as they were.
    void ReorderSpells(const std::vector<const CSpell*>& first);
    // Ends the spell at once and keeps it until the collection step.
    void RetireSpell(CSpell* spell);
    // Takes every dead node out of the list (its spell off its holder);
    // the number of nodes removed.
    int PurgeDeadSpells();

    // --- Events to the player's spells; 5 without spells.
    int SendEvent(int code);
    int SendSpellEvent(int code, CSpell* spell);
    int SendSpellReasonEvent(int code, CSpell* spell, ReasonList* reasons);
    void AlterMana(CPlayer* player, int* amount, int sphere);
    void AlterInt(int code, int* value);
    void AlterString(int code, std::string* text);

    // --- Mana.
    const CSpellCost& GetMana() const { return m_mana; }
    void SetMana(const CSpellCost& mana) { m_mana = mana; }
    // The mana collected at the last commence.
    const CSpellCost& GetCollectedMana() const { return m_collected; }
    void SetCollectedMana(const CSpellCost& mana) { m_collected = mana; }
    // Changes one sphere; a change below zero uncasts the last potent using
    // it while orders are given, and is dropped while the turn executes.
    void AddMana(int sphere, int amount) override;
    CSpellCost GetManaFloored() const;
    bool CanAffordSpell(CSpell* spell) const override;
    void PaySpellCost(CSpell* spell);
    void RefundSpellCost(CSpell* spell);
    // The income of one sphere: every structure's mana of it, then
    // ALTER_MANA to the edge player and the other player.
    int ManaIncome(int sphere) override;
    // At a commence: the income of the six spheres, through ALTER_MANA2 on
    // the world, becomes the mana (nothing carries over) and the collected
    // mana.
    void CollectMana(IFWKernel* kernel);
    // The mana the player's orders of the turn may spend: the collected
    // mana, the mana its Quorvels' novices are turned into this turn and
    // the mana granted by spheres chosen since the collect.
    CSpellCost OrderBudget() const;
    // One mana of the sphere for a chosen structure's or square's sphere,
    // counted in the budget until the next collect.
    void GrantMana(int sphere);

    // Spheres this client's user chose for squares while orders are
    // exchanged: they travel in the player's next orders and are applied on
    // both clients then. Until that, their mana may be planned with here.
    struct SManaChoice {
        CSquare* square; // not owned
        int sphere;
    };
    void QueueManaChoice(CSquare* square, int sphere);
    const std::vector<SManaChoice>& ManaChoices() const { return m_manaChoices; }
    // The choices went into the orders: they are no longer queued.
    void ClearManaChoices() { m_manaChoices.clear(); }
    // The mana of choices sent but not yet applied.
    const CSpellCost& PendingChosenMana() const { return m_pendingChosen; }
    // The mana granted by chosen spheres since the last collect.
    const CSpellCost& GrantedMana() const { return m_granted; }
    // A loaded game's choices, their pending mana and the granted mana.
    void RestoreManaChoices(std::vector<SManaChoice> choices, const CSpellCost& pendingChosen,
                            const CSpellCost& granted);
    void ClearPendingChosenMana() { m_pendingChosen = CSpellCost(); }
    // The turn's mana once both players' orders are in: that budget less
    // the costs of the exchanged potents, the same on both clients.
    void SettleMana(const CSpellCost& ordered);

    // --- Orders.
    COrders& GetOrders() { return *m_orders; }
    const COrders& GetOrders() const { return *m_orders; }
    TraineeSet& GetTrainees() { return m_orders->GetTrainees(); }
    bool AddTrainee(QVCreature* creature) { return m_orders->AddTrainee(creature); }
    bool RemoveTrainee(QVCreature* creature) { return m_orders->RemoveTrainee(creature); }
    CSpellNode* GetPotents() const override { return m_orders->GetPotents(); }
    void SetPotents(SpellNodeList&& potents) { m_orders->SetPotents(std::move(potents)); }
    bool AddPotent(CSpell* spell) { return m_orders->AddPotent(spell); }
    bool FileSpell(CSpell* spell) override { return m_orders->FileSpell(spell); }
    bool CancelPotent(CSpell* spell) { return m_orders->CancelPotent(spell); }
    QVNode<CGroup>* GetMoves() const { return m_orders->GetMoves(); }
    void SetMoves(GroupNodeList&& moves) { m_orders->SetMoves(std::move(moves)); }
    bool SetMove(CGroup* group) override { return m_orders->SetMove(group); }
    void RemoveMove(CGroup* group) override { m_orders->RemoveMove(group); }
    bool SendOrders(IOrderSubmitter* agent, const std::string& nick) {
        return m_orders->SendOrders(agent, nick);
    }

    // --- Turn steps.
    void StartTurnForGroups();
    void RemoveDeadFromGroups();

    // --- Clearing when the game is torn down (each answers true).
    bool ClearFactories();
    bool ClearGroups();
    bool ClearSpells();
    // The group leaves the groups list, the graveyard and the moves, and is
    // not deleted (its store deletes it).
    void ForgetGroup(CGroup* group);
    // Lets go of every spell the player lists (its own, the retired ones and
    // its potents) without undoing them; answers whether it held any.
    bool DropSpellLists();

private:
    IFWKernel* Kernel() const;
    void DeleteGroup(CGroup* group);

    // The house bit the figures were made for, and the figures (row-major).
    struct SHouseImageSet {
        int houseBit = 0;
        CDIB* images[4] = {};
    };

    std::string m_name;
    int m_colour;
    int m_house = 0;
    int m_houseBit = 0;
    // The pictures belong to the image cache.
    CDIB* m_keepImage = nullptr;
    CDIB* m_keepMask = nullptr;
    CDIB* m_colourImage = nullptr;
    std::unique_ptr<SHouseImageSet> m_houseImages;
    CSpellCost m_mana;
    CSpellCost m_collected;
    CSpellCost m_granted;
    CSpellCost m_pendingChosen;
    std::vector<SManaChoice> m_manaChoices;
    std::vector<CSquare*> m_factorySquares;
    std::unique_ptr<CGroupStore> m_ownStore;
    CGroupStore* m_store;
    std::vector<CGroup*> m_groups;
    std::vector<CGroup*> m_graveyard;
    SpellNodeList m_spells;
    SpellNodeList m_expired;
    std::unique_ptr<COrders> m_orders;
    int m_initiativeDelta = 0;
    int m_battleAnimation = -1;
};
