#pragma once
// The user-interface subscriber that a publisher (a spell, a creature, a
// square) owns: the game screen derives its panes and buttons from it.
#include "foundation/geometry.h"

class CWnd;
class IWnd;

class BSubscriber {
public:
    virtual ~BSubscriber();
    // The publisher hands its place over to `replacement`.
    virtual void Notify(BSubscriber* replacement);
    // The publisher's object changed (a spell's in-play flag).
    virtual void Changed();
    // Redraws or makes the user-interface object: `window` is the window to
    // invalidate (null: the host's), flag bit 1 rebuilds the picture,
    // `extra` is the subclass's look, a position of (-1, -1) keeps the
    // stored one.
    virtual void Update(CWnd* window, int flags, int extra, CPoint position);
    // The window that shows the subscriber; each kind takes its own host.
    virtual void SetHost(IWnd* host);
    void Show(IWnd* host, int flags, int extra, CPoint position = CPoint(-1, -1)) {
        SetHost(host);
        Update(nullptr, flags, extra, position);
    }
};
