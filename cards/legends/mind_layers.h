#pragma once
// Layers the Mind legend file brings: texts that reveal a player's hand and
// deck (TChatsRemoteCards, TChatsLocalCards, TChatRemoteCards), and the hop
// pickers of a combat hopper (TPickByPriority over the candidate policies
// THopUnion, THopTerrain, THopRegion and TExpandLeaf).
//
// Each client knows only its own player's cards: the local form is shown on
// this client alone, the remote form is sent to the other client as a game
// chat line. Neither changes anything shared.
#include <vector>

#include "spells/spell_fwd.h"

namespace MindLayers {

// The hand-or-deck text of this client's player, "Your" (local) or
// "Opponent's" (remote), shown or sent under the spell's name.
void ChatCards(const CSpell* spell, bool local, int sources, int count, int skip);
bool OwnerMatches(const CSpell* spell, int relation);

using SquareVector = std::vector<CSquare*>;
// The board's squares that pass the filter, for the group's controller.
SquareVector FilteredBoard(CGroup* group, CSpellTarget* target, int flags);
// The squares around each of the list's that the selection algorithm gives
// with the filter, for the group's controller; sorted by board position,
// without duplicates.
SquareVector ExpandAround(CGroup* group, const SquareVector& squares, int algorithm, int flags);
// Sorted by board position, without duplicates.
void SortUnique(SquareVector& squares);
CSquare* ChooseHop(CGroup* group, const SquareVector& candidates, int flags);

} // namespace MindLayers

// Sends this client's player's cards to the other client: Count cards of
// Sources (1 the hand, 256 the deck, 257 the hand then the deck) after Skip.
template <int Count, int Skip, int Sources, class Base> class TChatsRemoteCards : public Base {
public:
    using Base::Base;
    void ChatRemoteCards(int extraSkip) {
        MindLayers::ChatCards(this, false, Sources, Count, Skip + extraSkip);
    }
};

// Shows this client's player its own cards, on this client only.
template <int Count, int Skip, int Sources, class Base> class TChatsLocalCards : public Base {
public:
    using Base::Base;
    void ChatLocalCards(int extraSkip) {
        MindLayers::ChatCards(this, true, Sources, Count, Skip + extraSkip);
    }
};

// Sends the cards when it executes on a client whose local player relates
// to the owner by Relation (1 the owner is local, 2 not local, 4 neutral).
template <int Count, int Skip, int Sources, int Relation, class Base>
class TChatRemoteCards : public TChatsRemoteCards<Count, Skip, Sources, Base> {
public:
    using TChatsRemoteCards<Count, Skip, Sources, Base>::TChatsRemoteCards;
    void Execute() override {
        TChatsRemoteCards<Count, Skip, Sources, Base>::Execute();
        if (MindLayers::OwnerMatches(this, Relation)) this->ChatRemoteCards(0);
    }
};

// Every board square without group or structure whose terrain is one of
// Code's terrain bits.
template <int Code> struct THopTerrain {
    MindLayers::SquareVector operator()(CGroup* group, CSpellTarget* target) const {
        return MindLayers::FilteredBoard(group, target, Code | 67);
    }
};

// The squares of the region that Code selects on the board, handed to Grow.
template <int Code, class Grow> struct THopRegion {
    MindLayers::SquareVector operator()(CGroup* group, CSpellTarget* target) const {
        return Grow{}(group, MindLayers::FilteredBoard(group, target, Code));
    }
};

// A list replaced by its neighbourhood: Algorithm around each square, with
// the filter Code.
template <int Algorithm, int Code> struct TExpandLeaf {
    MindLayers::SquareVector operator()(CGroup* group,
                                        const MindLayers::SquareVector& squares) const {
        return MindLayers::ExpandAround(group, squares, Algorithm, Code);
    }
};

// A's candidates, then B's, without duplicates.
template <class A, class B> struct THopUnion {
    MindLayers::SquareVector operator()(CGroup* group, CSpellTarget* target) const {
        MindLayers::SquareVector squares = A{}(group, target);
        MindLayers::SquareVector more = B{}(group, target);
        squares.insert(squares.end(), more.begin(), more.end());
        MindLayers::SortUnique(squares);
        return squares;
    }
};

// The parked group chooses among the candidates by its hunting rules.
template <class Candidates, int Priority> struct TPickByPriority {
    CSquare* operator()(CGroup* group, CSpellTarget* target) const {
        return MindLayers::ChooseHop(group, Candidates{}(group, target), 2097152 | Priority);
    }
};
