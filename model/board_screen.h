#pragma once
// What the model asks of the game screen while it changes the board:
// repainting squares, the terrain picture strips and their timers, creature
// tiles and sounds, and the panes that follow model objects. The game
// screen installs its implementation for its game; until it does (and in
// headless games) the base class answers: nothing is drawn, animations and
// immediate repainting are off, and no picture strip is available.
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "interfaces/kernel_types.h"

class BSubscriber;

class IBoardScreen {
public:
    // Display flags: animations on, (waited on with 1 and 4), immediate
    // repaint (no repaint batch open), sprites at once (no sprite batch open).
    enum { kAnimations = 1, kDisplay2 = 2, kImmediateRepaint = 4, kSpritesAtOnce = 8 };

    virtual ~IBoardScreen();

    virtual int DisplayFlags();
    virtual bool TerrainAnimationsOn();

    // Composes and paints a placed square's picture with the draw flags, or
    // queues it while immediate repainting is off.
    virtual void RedrawSquare(CSquare* square, int flags);
    // What the outermost batches run at their end: the queued squares are
    // repainted back to front, and the queued group sprites drawn.
    virtual void RepaintQueuedSquares();
    virtual void DrawQueuedSprites();

    // Frames of a picture strip (its width in tile widths); 0 when the
    // picture cannot be had or is not a whole number of tiles wide.
    virtual int ArtFrameCount(int imageId);
    // A square's animation timer: a new id, started with the period.
    virtual int StartSquareTimer(CSquare* square, int period);
    virtual void KillSquareTimer(CSquare* square, int timerId);
    // Lets the selected-group display go of a group leaving its square.
    virtual void ReleaseGroup(CGroup* group);
    // The position (canonical) of the opponent's Quorvel, for the view.
    virtual void SetOpponentQuorvel(CPoint position);
    // The structure bar of the square is shown again when it is showing.
    virtual void RefreshStructureBar(CSquare* square);
    virtual void CloseStructureBar(CRecruitFactory* structure);
    // A sound of the game screen's sound table.
    virtual void PlaySoundById(int soundId);
    // The same sound, looping until stopped when `loop` is set, at a pan of
    // the table's range; answers the sound played, 0 when it cannot be had
    // (this screen plays the sound once and answers 0).
    virtual int PlaySoundById(int soundId, bool loop, int pan);
    virtual void StopSoundById(int soundId);
    // A text in the game window's message pane (display kind, duration).
    virtual void ShowPlayerMessage(const std::string& text, int kind, int duration);
    // Runs the waiting window messages (timers keep ticking meanwhile).
    virtual void PumpMessages();

    // Creature tiles: a creature's side-bar tile (none when the screen shows
    // no tiles), an effect shown on it, its redraw, and the end of its flash.
    virtual std::unique_ptr<BSubscriber> MakeMinionSubscriber(QVCreature* creature, int mode);
    virtual void ShowCreatureEffect(QVCreature* creature, int effectBits);
    virtual void RefreshCreatureTile(QVCreature* creature);
    virtual void StopCreatureTimer(QVCreature* creature);
    // The group's board sprite is brought up to date with the display flags.
    virtual void UpdateGroupSprite(CGroup* group, int flags);
    // Whether the game screen shows the group (a pane or bar shows it).
    virtual bool IsGroupShown(CGroup* group);
    // The group's board sprite: hidden or shown, put at a square's screen
    // point, or deleted (a group that leaves the board for good).
    virtual void ShowGroupSprite(CGroup* group, bool shown);
    virtual void MoveGroupSprite(CGroup* group, CSquare* square);
    virtual void DeleteGroupSprite(CGroup* group);
    // The board view drops its move mark for the square and the group.
    virtual void DropMoveMark(CSquare* square, CGroup* group);

    // A move mark: a group passes through the square this move (display).
    virtual void AddMoveMark(CSquare* square, CGroup* group);
    // The planned-move display of a group (arrow, its player's list).
    virtual void ClearMoveDisplay(CGroup* group);
    // The group's picture: the file its spells name, else its own art.
    virtual CDIB* GroupArt(CGroup* group, int mode, const std::string& fileName);
    // Sprite animations: a fight or its end (mode 1, -1; with `combatArt`
    // the fight art from frame 0), a slide between two board positions
    // (over the sprite's frames, or in 6 steps), and whether one still runs.
    virtual void StartGroupAnimation(CGroup* group, int mode, bool combatArt);
    virtual void SlideGroup(CGroup* group, CPoint from, CPoint to, bool framed);
    virtual bool IsGroupAnimating(CGroup* group);
    // The effect animation of a spell on a target (none: its own target).
    virtual void ShowTargetEffect(CSpell* spell, CSpellTarget* target);
    // Replaces the display flags (bit 2 lets the animation timer step the
    // board sprites while a battle runs).
    virtual void SetDisplayFlags(int flags);

    // Where a dragged spell lands, in the game window's client coordinates:
    // the pane of the creature buttons, the board area, a creature's button
    // (screen coordinates), and what lies at a point of the board area.
    enum { kPlaceBoard = 0, kPlaceWhirlpool = 1, kPlaceWorld = 2 };
    virtual CRect CreaturePaneRect();
    virtual CRect BoardAreaRect();
    virtual CRect CreatureButtonRect(QVCreature* creature);
    virtual int BoardPlaceAt(CPoint clientPoint);
};

// The current game's board screen (the silent base when none is installed
// or no game is current).
IBoardScreen& BoardScreen();
// Installs a screen for the current game; null goes back to the base.
void SetBoardScreen(IBoardScreen* screen);

// The sprite batch: sprite drawing is held back for its scope. Only the
// outermost one (the screen's flag 8 still set) acts: it clears the flag,
// and at its end sets it again and lets the screen draw the queued sprites.
class SSpriteDrawSentry {
public:
    SSpriteDrawSentry();
    virtual ~SSpriteDrawSentry();
    SSpriteDrawSentry(const SSpriteDrawSentry&) = delete;
    SSpriteDrawSentry& operator=(const SSpriteDrawSentry&) = delete;

private:
    IBoardScreen& m_screen;
    bool m_opened;
};

// The repaint batch: square repaints (flag 4) and, through the sprite batch
// it holds, sprite drawing are held back for its scope. The outermost one
// repaints the queued squares first; the sprites are drawn after them.
class SpriteDrawBatch {
public:
    SpriteDrawBatch();
    ~SpriteDrawBatch();
    SpriteDrawBatch(const SpriteDrawBatch&) = delete;
    SpriteDrawBatch& operator=(const SpriteDrawBatch&) = delete;

private:
    SSpriteDrawSentry m_sentry;
    IBoardScreen& m_screen;
    bool m_opened;
};
