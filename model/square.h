#pragma once
// A square of the board: its position, its terrain (the Terrain spell
// attached to it), the structure and Quorvel part on it, the groups standing
// on it, and the display state the board view paints from (arrows, marks,
// the terrain picture strip). CDeadSquare is the off-board square on which
// dead groups stand.
#include <iosfwd>
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "spells/spell_target.h"

class CDIB;
class CGroup;
class CPlayer;
class CRandomTerrain;
class CRecruitFactory;
class CSquareArray;

// The animation state of a square's terrain picture strip.
struct TerrainArtStrip {
    int imageId = 0;    // the strip picture, 0 for none
    int frameCount = 0; // picture width in tile widths
    int frame = -1;     // current frame, -1 for none
    int timerId = -1;   // -1 for no timer
};

class CSquare : public CSpellTarget {
public:
    // Structure kinds; 2 is accepted on load and by MarkKeepParts.
    enum { kNoStructure = 0, kQuorvel = 1, kQuorvelPending = 2, kTown = 4, kColonyTown = 8 };
    // Art states.
    enum { kArtStopped = 0, kArtRunning = 1, kArtFinished = 2 };
    // The terrain picture layer of the draw flags.
    static constexpr int kArtLayer = 0x10000;

    CSquare();
    ~CSquare() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // The square record; positions read must be the square's own.
    void Serialize(XQ::CArchive& ar) override;

    // --- Spell-target behaviour.
    bool AddPending(CSpell* spell) override;
    bool RemovePending(CSpell* spell) override;
    bool Attach(CSpell* spell, int castMode) override;
    void NoteCast(CSpell* spell, bool succeeded) override;
    int Revalidate(CSpell* spare) override;
    bool IsTargetable(CSpell* spell, int castMode) override;
    bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) override;
    std::ostream& Describe(std::ostream& out) const override;
    CSpellTarget* GetOuterTarget() const override;

    // --- The square's own virtual operations (display).
    virtual void Redraw(int flags);
    virtual void StartTerrainArt(int artIndex, int period, bool artParameter, bool running,
                                 int hold);
    virtual bool OwnsArtTimer(int timerId) const;
    virtual void OnArtTimerTick(int timerId);
    virtual void StopArtTimer(int layer);
    virtual void DrawArtLayer(CDIB* picture, int layer, bool advance);

    // --- Position and place.
    CPoint GetPosition() const { return m_position; }
    void SetPosition(CPoint p) { m_position = p; }
    bool IsPlaced() const { return m_position.x != -1 && m_position.y != -1; }
    // The position as the local player sees it.
    CPoint GetViewPosition() const;
    int DistanceTo(const CSquare* other) const;
    int DistanceSquaredTo(const CSquare* other) const;
    CRandomTerrain* GetTerrainChoice() const { return m_terrainChoice.get(); }
    // The board the square is a cell of; none for a square of no board.
    CSquareArray* OwningBoard() const { return m_board; }

    // --- Groups.
    CGroup* GetGroup() const { return m_groups.empty() ? nullptr : m_groups.front(); }
    // With none: whether any group stands here.
    bool HasGroup(const CGroup* group = nullptr) const;
    void SetGroup(CGroup* group);
    void RemoveGroup(CGroup* group);
    int CountGroups() const { return static_cast<int>(m_groups.size()); }
    const std::vector<CGroup*>& GetGroups() const { return m_groups; }
    // The arrival rule for the groups that met here in the move phase:
    // 0 empty, 1 alone, 2 joined, 3 leaped, 4 removed, 5 pending, 6 bounced,
    // 7 slid away, 8 leaped and slid. Answers of 5 or more are asked again.
    int ResolveArrivals();

    // --- Structure and Quorvel.
    bool HasStructure() const { return m_structureKind != 0 && m_structure; }
    CRecruitFactory* GetFactory() const { return m_structure.get(); }
    int GetStructureKind() const { return m_structureKind; }
    void SetStructureKind(int kind) { m_structureKind = kind; }
    int GetKeepPart() const { return m_keepPart; }
    void SetKeepPart(int part) { m_keepPart = part; }
    bool IsQuorvelPart() const { return m_keepPart != -1; }
    // Ends the square's enchantments, makes it Plains and puts the structure on it.
    void SetStructure(std::unique_ptr<CRecruitFactory> structure);
    // SetStructure, then the structure's owner (the neutral player when it
    // has none) lists the square, and the square's spells are revalidated.
    void TakeStructure(std::unique_ptr<CRecruitFactory> structure);
    // Marks the centre and its four orthogonal neighbours as Quorvel parts.
    void MarkKeepParts(CPlayer* player);
    // A colony town rises here for the player of the index, its colony
    // marker made for the source spell's owner with its art and cost.
    void FoundColony(int playerIndex, CSpell* source);
    // Nothing for no structure or a Quorvel. With `destroy` the structure
    // loses its owner and is deleted; otherwise it is handed to the caller.
    std::unique_ptr<CRecruitFactory> RemoveStructure(bool destroy);
    // Takes the structure off the board whole, to come back later: the
    // owner stops listing the square, and the structure keeps its owner and
    // this square (its spells still answer for it). None for no structure
    // or a Quorvel.
    std::unique_ptr<CRecruitFactory> LiftStructure();
    // A lifted structure back on the square, as TakeStructure places one.
    // Refused, the structure left with the caller, while the square holds
    // another or is no board square.
    bool PutStructure(std::unique_ptr<CRecruitFactory>& structure);

    // --- Terrain.
    // The first attached spell that gives a terrain kind; 0 (Plains) when none.
    int GetTerrainKind() const;

    // --- Display state.
    int GetArrowFlags() const { return m_arrowFlags; }
    int GetMarkFlags() const { return m_markFlags; }
    bool GetReachMark() const { return m_reachMark; }
    // Counted by the square's own board (see CSquareArray::HasReachMarks).
    void SetReachMark(bool on);
    const TerrainArtStrip& GetArt() const { return *m_art; }
    bool GetArtParameter() const { return m_artParameter; }
    bool GetArtRunning() const { return m_artRunning; }
    int GetArtHold() const { return m_artHold; }
    int GetArtState() const { return m_artState; }
    // Sets the arrow toward a neighbour (clearing this square's arrows first);
    // this square holds it: answers this square, or none for no direction.
    CSquare* SetArrow(CSquare* neighbour);
    // Clears the first of this square's arrow groups; answers the
    // neighbour that was redrawn with it (this square for the diagonals).
    CSquare* ClearArrows();
    void SetMarks(int value);
    void ShowOutline(bool on);
    // Clears the reach marks around the square's group.
    void ClearReachMarks();
    // The move marks of the square's group: each square of its
    // neighbourhood is marked when the group may move there (on), or
    // cleared (off), and redrawn.
    void ShowReach(bool on);
    bool IsCluttered(bool withSpells) const;
    void RedrawAround();
    void RedrawBehind();
    void RedrawNeighbours();
    // Steps the terrain picture one frame, as a draw with the art layer does.
    void AdvanceArt();
    // With display flags 1, 2 and 4 on: pumps messages until the terrain
    // picture has finished or stopped, and answers that state; else false.
    int WaitForArt();

    // The neighbour in a board direction 0..12; none off the board.
    CSquare* Neighbour(int direction) const;

protected:
    // The board a square of it belongs to (the kernel's board for none).
    CSquareArray* Board() const;

private:
    friend class CSquareArray;

    CPoint m_position{-1, -1};
    std::unique_ptr<CRandomTerrain> m_terrainChoice;
    int m_keepPart = -1;
    int m_structureKind = 0;
    std::unique_ptr<CRecruitFactory> m_structure;
    std::vector<CGroup*> m_groups;
    int m_arrowFlags = 0;
    int m_markFlags = 0;
    bool m_reachMark = false;
    std::unique_ptr<TerrainArtStrip> m_art;
    bool m_artParameter = false;
    bool m_artRunning = false;
    int m_artHold = 0;
    int m_artState = kArtStopped;
    CSquareArray* m_board = nullptr;
};

// The off-board square: it refuses every spell, draws nothing and hands
// events to the world only.
class CDeadSquare : public CSquare {
public:
    CDeadSquare();
    ~CDeadSquare() override;
    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;

    bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) override;
    int Publish(SEvent& event) override;
    void Redraw(int flags) override;
    void StartTerrainArt(int artIndex, int period, bool artParameter, bool running,
                         int hold) override;
    bool OwnsArtTimer(int timerId) const override;
    void OnArtTimerTick(int timerId) override;
    void StopArtTimer(int layer) override;
    void DrawArtLayer(CDIB* picture, int layer, bool advance) override;
};

// The one off-board square of the current game.
CDeadSquare* GetDeadSquare();

// The image id of a terrain art index 1..10; 0 for any other.
int TerrainArtImageId(int artIndex);

// Ends every enchantment on the target other than the excepted spell,
// adding the weight per spell ended; a negative weight stops at the first
// such spell and answers sum - weight.
int ExpireSpellsOnTarget(CSpellTarget* target, CSpell* except, int weight);

// An enchantment: enchant flag set, spell type Alteration or Conjuration.
bool IsEnchantment(const CSpell* spell);
