#pragma once
// The user-interface subscriber that a publisher (a spell, a creature, a
// square) owns: the game screen derives its panes and buttons from it.
class BSubscriber {
public:
    virtual ~BSubscriber();
    // The publisher hands its place over to `replacement`.
    virtual void Notify(BSubscriber* replacement);
    // The publisher's object changed (a spell's in-play flag).
    virtual void Changed();
};
