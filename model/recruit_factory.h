#pragma once
// Recruiting structures: the towns and each player's Quorvel. A structure
// stands on a square, belongs to a player (the neutral player when nobody
// holds it), receives novices every few turns and trains them into
// recruits; a Quorvel can also turn a novice into mana for the turn.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/object.h"
#include "model/pane_form.h"
#include "spells/spell_cost.h"

class CNoviceRecord;
class CSpell;
class CPlayer;
class CSquare;
class QVCreature;

// The counters and mana of a structure.
struct SStructureRecord {
    // The sphere the structure makes mana of; 0 at creation, -1 for none.
    int manaSphere = 0;
    CSpellCost mana;
    int noviceCount = 0;
    // Turns between deliveries of novices, and turns left until the next.
    int period = 4;
    int countdown = 5;
};

class CRecruitFactory : public XQ::CObject {
public:
    // Structure kinds.
    enum { kNoStructure = 0, kQuorvel = 1, kTown = 4, kColonyTown = 8 };
    // The record version written; 1 is the layout without the novices'
    // houses, 2 the one without the pane's form.
    static constexpr int kSchema = 3;

    // For loading: no square, kind 4 and no art.
    CRecruitFactory();
    // `kind` gives the first novice period (kind) and countdown (kind + 1).
    CRecruitFactory(CSquare* square, int kind);
    ~CRecruitFactory() override;
    CRecruitFactory(const CRecruitFactory&) = delete;
    CRecruitFactory& operator=(const CRecruitFactory&) = delete;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    // The structure's bar: opening it at a point (true for the local
    // player's structure) and closing it.
    virtual bool ShowPane(CPoint point);
    virtual void HidePane();

    // --- The structure's own operations.
    // The trainees of this turn changed by +1 or -1.
    virtual void TraineesChanged(int change);
    // Nothing when the owner stays. Otherwise the novices go, the former
    // owner loses the square, ON_STRUCTURE_CAPTURE and then
    // ON_STRUCTURE_CHANGE_OWNER are sent, the new owner gains it (with
    // `show`, the local player of a local game chooses its sphere) and the
    // countdown restarts at the full period.
    virtual void ChangeOwner(CPlayer* player, bool show);
    virtual int GetManaSphere() const;
    virtual void SetManaSphere(int sphere);
    // One more mana of the sphere a turn, beside what the structure makes.
    void AddStructureMana(int sphere) { m_record.mana.AddCount(sphere, 1); }
    // The owner's user chose the sphere: it is set at once, or kept for the
    // owner's next orders while orders are exchanged with a peer.
    void ChooseManaSphere(int sphere);
    // Turns a novice into mana of a sphere for the turn; a Quorvel only.
    virtual bool TrainMana(CNoviceRecord* button, int houseBit, int amount, int sphere);
    // Phase 1 is the turn's novice delivery.
    virtual void OnPhase(int phase);
    virtual void ClearUsedNovices();
    // 4 here; a Quorvel answers 1, towns 4 or 8.
    virtual int GetKind() const;
    virtual bool IsColony() const;
    virtual void UpdateBarImages();

    // --- Counters.
    int NoviceCount() const { return m_record.noviceCount; }
    int CountFreeNovices() const;
    // The period through ALTER_NOVICE_PERIOD, at least 1.
    int NovicePeriod() const;
    // The countdown through ALTER_NOVICE_UNTIL, within 1..9.
    int TurnsUntilNovice(int arg) const;
    bool IsOccupiedByEnemy() const;
    void NoviceTick();

    // --- Novices.
    // Adds up to `count` novices (no house: the owner's, through
    // ALTER_NOVICE_NATION); stops at the limit; answers the refusal of
    // ON_STRUCTURE_ADD_NOVICE, else 5.
    int AddNovices(int count, int houseBit, bool refresh);
    void ClearNovices();
    // The novice at a slot, or the first free one of the house (else the
    // first free one, retrained to the house); none when there is none.
    // `formerHouseBit` receives the chosen novice's house before it.
    CNoviceRecord* AssignNovice(int slot, int houseBit, int* formerHouseBit = nullptr);
    int IndexOfNovice(const CNoviceRecord* button) const;
    CNoviceRecord* NoviceAt(int slot) const;
    // Direction 1 trains the novice into a recruit on the square (a trainee
    // of the owner's orders); -1 takes that recruit back.
    QVCreature* Train(CNoviceRecord* button, int houseBit, int direction, int unitClass);
    QVCreature* TrainBySlot(int slot, int houseBit, int direction, int unitClass);
    bool TrainManaBySlot(int slot, int houseBit, int amount, int sphere);

    // --- Mana.
    // The structure mana through ALTER_BASIC_STRUCTURE_MANA.
    CSpellCost GetStructureMana() const;
    // 0 when ON_STRUCTURE_CREATE_MANA refuses; else that sphere's count.
    int CreateMana(int sphere);

    CPlayer* GetOwner() const { return m_owner; }
    CSquare* GetSquare() const { return m_square; }
    void SetSquare(CSquare* square) { m_square = square; }
    const SStructureRecord& GetRecord() const { return m_record; }
    int GetBarArt() const { return m_barArt; }
    void SetBarArt(int art) { m_barArt = art; }
    int GetBoardArt() const { return m_boardArt; }
    void SetBoardArt(int art) { m_boardArt = art; }
    // The board picture now: the board art, one more while the local
    // player's structure has free novices.
    int GetShownBoardArt() const;
    const std::string& GetBarPicture() const { return m_barPicture; }
    // The form of the structure's pane, kept for the game screen and saved.
    SPaneForm& PaneForm() { return m_paneForm; }
    const SPaneForm& PaneForm() const { return m_paneForm; }
    // The bar is filled for the local player's structures, and for every
    // structure while the game is not a local one.
    bool FillsNovicePanel() const;
    // Whether the owner is the neutral player (or there is none).
    bool IsNeutral() const;

protected:
    // The novice countdown and mana of the record.
    SStructureRecord& Record() { return m_record; }
    void SetBarPicture(std::string name) { m_barPicture = std::move(name); }
    // The record without the leading position, for the derived classes.
    void SerializeRecord(XQ::CArchive& ar, int schema);
    void RefreshBoard() const;

private:
    CPlayer* m_owner = nullptr;
    CSquare* m_square = nullptr;
    SStructureRecord m_record;
    std::vector<std::unique_ptr<CNoviceRecord>> m_novices;
    int m_barArt = 0;
    int m_boardArt = 0;
    std::string m_barPicture;
    SPaneForm m_paneForm;
};

// The player's Quorvel: the recruiting structure that also turns a novice
// into mana of one of its house's two spheres each turn.
class CKeep : public CRecruitFactory {
public:
    CKeep();
    // Bar art 0 becomes 183 + the player's house index.
    CKeep(CSquare* square, CPlayer* player, int barArt, int boardArt);
    ~CKeep() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // The two spheres, the structure record; then the Quorvel's parts are
    // marked around its square.
    void Serialize(XQ::CArchive& ar) override;

    bool ShowPane(CPoint point) override;
    // Always without the sphere choice.
    void ChangeOwner(CPlayer* player, bool show) override;
    bool TrainMana(CNoviceRecord* button, int houseBit, int amount, int sphere) override;
    void ClearUsedNovices() override;
    int GetKind() const override;
    void InitManaSpheres(int houseIndex);

    int GetFirstSphere() const { return m_sphere1; }
    int GetSecondSphere() const { return m_sphere2; }
    bool IsTrainingMana() const { return m_manaFlag; }
    // The novice being turned into mana this turn (it shows the sphere);
    // none while no novice is.
    CNoviceRecord* ManaNovice() const;
    // One of the sphere while a novice is being turned into mana, else
    // nothing: the mana the training adds to the owner's for the turn.
    CSpellCost TrainedMana() const;

private:
    int m_sphere1 = 0;
    int m_sphere2 = 0;
    bool m_manaFlag = false;
};

// The structure classes a saved square may hold.
std::span<const XQ::CRuntimeClass* const> StructureClasses();

// Art ids and names of the structure pictures, for the record: board art
// 196..205 and bar art 182..195. An unknown name answers 0.
int StructureArtId(const std::string& name);
const std::string& StructureArtName(int id);
int BarArtId(const std::string& name);
const std::string& BarArtName(int id);

// Builds the structures of a new board on a square: a town of the kernel's
// player of that index, a colony town (helper 4235 on the square, made for
// the parent spell's owner or that player), and a player's Quorvel with its
// starting army (two swordsmen, two archers) and its six novices.
void PlaceTown(CSquare* square, int playerIndex);
void PlaceColonyTown(CSquare* square, int playerIndex, CSpell* parent);
void PlaceQuorvel(CSquare* square, int playerIndex);
