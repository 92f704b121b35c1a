#pragma once
// Small types shared by the kernel's facets, and forward declarations of
// the model, spell and screen classes they name. Keep this header light.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"

// Spell framework.
class CSpell;
class CSpellTarget;
class CSpellNode;
class CRuleTarget;
class CSpellCost;

// Board and creature model.
class CSquare;
class CSquareArray;
class CGroup;
class QVCreature;
class CRecruitFactory;
class CBattle;
class CWhirlpool;
template <class T> class QVNode;

// Game kernel.
class CPlayer;
class IOrderAgent;

// Records of the game log replayed through the log viewer facet.
class SKioCastPotent;
class SKioTrainMana;
class SKioTrainRecruit;
class SKioMoveGroup;
class SKioChooseMana;

// Game screen and graphics.
class CWnd;
class CDIB;
class BoardSurface;
class CGroupBar;
class CSideBar;
class CChooseMinionDialog;

// One card of a deck: a card number and a house index (0 when the card
// carries no house of its own). (0, 0) stands for no card.
struct SDeckEntry {
    int card = 0;
    int house = 0;
    bool operator==(const SDeckEntry&) const = default;
};

// The test a deck is partitioned by.
class IDeckTest {
public:
    virtual ~IDeckTest() = default;
    virtual bool Test(int card, int house) const = 0;
};

// Called when a window timer of the game window fires; given the timer id.
using FWTimerProc = std::function<void(int timerId)>;

// A list of groups (the moves of one side) and of spells (its potents), as
// the order batches hand them over. Passed by rvalue reference: the taker
// moves the list out; a taker that does not keep it leaves it to the caller.
using GroupNodeList = std::unique_ptr<QVNode<CGroup>>;
using SpellNodeList = std::unique_ptr<CSpellNode>;
