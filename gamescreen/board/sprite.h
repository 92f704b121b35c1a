#pragma once
// One picture drawn over the board bitmap: it saves the pixels under it when
// shown and puts back only those it covered when taken off.
#include <memory>

#include "foundation/geometry.h"

class CDIB;
class CGroup;
class CSquare;

class CSprite {
public:
    // Builds the sprite and shows it; a free sprite (no owner) is centred on
    // the position, an owned one has its top-left corner there.
    CSprite(CDIB* image, CPoint position, CGroup* owner);
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void SetImage(CDIB* image);
    void SetPosition(CPoint position);
    int Show();
    // Mode 1 puts the saved background back; 0 lets the owner's square
    // redraw with its neighbourhood.
    int Hide(int mode);
    int Erase_();
    void MoveTo(CPoint position);
    void ChangeImage(CDIB* image, int mode);
    bool IsShown() const { return m_shown; }
    int Redraw();
    CDIB* GetImage() const { return m_image; }
    CSquare* OwnerSquare() const;

    CPoint Position() const { return m_position; }
    CDIB* Composite() const { return m_composite.get(); }
    CGroup* Owner() const { return m_owner; }

private:
    int DrawAt(CDIB* bitmap);

    std::unique_ptr<CDIB> m_composite;
    CDIB* m_image = nullptr;
    CPoint m_position;
    std::unique_ptr<CDIB> m_background;
    CGroup* m_owner;
    bool m_shown = false;
};

// Hides a shown sprite for its scope and shows it again at the end; with
// mode 0 and a window, the window is updated at once.
class SpriteHideGuard {
public:
    SpriteHideGuard(CSprite* sprite, int mode, class CWnd* window);
    ~SpriteHideGuard();
    SpriteHideGuard(const SpriteHideGuard&) = delete;
    SpriteHideGuard& operator=(const SpriteHideGuard&) = delete;

private:
    CSprite* m_sprite;
    int m_mode;
    class CWnd* m_window;
    bool m_wasShown;
};
