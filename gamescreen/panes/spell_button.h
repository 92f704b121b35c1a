#pragma once
// The hand's spell tiles: the subscriber a spell owns, which keeps the
// tile's pictures, and the button that casts the spell when it is dragged
// onto a target and released there.
#include <QPointer>
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "graphics/bitmap_buttons.h"
#include "interfaces/screen_facets.h"
#include "spells/spell_target.h"
#include "spells/subscriber.h"

class CDIB;
class CSpell;
class CSpellButton;

// What the tile asks of its subscriber: the host's three operations.
class ISpellButton : public IWnd {
public:
    virtual IMD* GetMD() = 0;
    virtual bool OnSpellCast() = 0;
};

// Whether the primary button is held now, as the desktop has it (the right
// button when the user has them swapped), else as the application's press
// and release events left it; a state other than the expected one is
// logged under the tag.
bool IsLeftButtonDown(const char* tag, bool expected);
// Starts the tracking (idempotent); spell tiles call it when made.
void TrackMouseButtons();

class CSpellSubscriber final : public BSubscriber, public ISpellButton {
public:
    explicit CSpellSubscriber(CSpell* spell);
    ~CSpellSubscriber() override;

    void SetHost(IWnd* host) override;
    void Update(CWnd* window, int flags, int extra, CPoint position) override;
    // The spell's in-play flag changed.
    void Changed() override { Invalidate(); }
    void Invalidate();

    // ISpellButton.
    CWnd* GetWnd() override;
    IMD* GetMD() override;
    bool OnSpellCast() override;

    CSpell* Spell() const { return m_spell; }
    ISpellSubscriber* Host() const { return m_host; }
    CSpellButton* Button() const { return m_button.data(); }
    CDIB* Face() const { return m_face.get(); }
    CDIB* ArtInPlay() const { return m_artInPlay.get(); }
    CPoint Position() const { return m_position; }

private:
    void BuildFace();

    CSpell* m_spell;
    ISpellSubscriber* m_host = nullptr;
    std::unique_ptr<CDIB> m_face;
    CDIB* m_art = nullptr;
    std::unique_ptr<CDIB> m_artInPlay;
    // The window may take the button with it first.
    QPointer<CSpellButton> m_button;
    CPoint m_position;
};

class CSpellButton final : public CDIBButton {
public:
    CSpellButton(ISpellButton* owner, CSpell* spell, CDIB* face, CDIB* art, CDIB* artInPlay,
                 CPoint position, unsigned flags);
    ~CSpellButton() override;

    void DrawItem(SDrawItemStruct& request) override;

    CSpell* Spell() const { return m_spell; }
    CSpellTarget* JudgedTarget() const { return m_target; }
    const SpellVerdict& Verdict() const { return m_verdict; }
    // How many times a target was judged (display count).
    int Judgements() const { return m_judgements; }

    int JudgeTargetAt(CPoint clientPoint);
    // "Blocked by: " and what blocks the cast: the rules' names, else the
    // refusal's own reason (no mana, no orders now, a wrong target); empty
    // while nothing refuses.
    std::string VerdictTipText() const;
    void ShowVerdictTip(CPoint clientPoint);
    void ClearVerdict();
    void SetDragging(bool on);
    bool TryCast();
    // A child control's colours as it is polished: static ones white text on
    // black; others keep the default. Answers whether it coloured the control.
    bool OnCtlColor(QWidget* control);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    IMD* MD() const { return m_owner ? m_owner->GetMD() : nullptr; }
    std::string Trace() const;
    void SetVerdictCursor(int id);

    ISpellButton* m_owner;
    CSpell* m_spell;
    CSpellTarget* m_target = nullptr;
    SpellVerdict m_verdict;
    CDIB* m_art;
    CDIB* m_artInPlay;
    int m_judgements = 0;
};

// Hand placement: the spell's tile at hand slot n, or again where it is.
void PutSpellInHand(CSpell* spell, int slot, ISpellSubscriber* host);
void RefreshSpellInHand(CSpell* spell, ISpellSubscriber* host);
// Makes the hand's spells' subscribers spell tiles.
std::unique_ptr<BSubscriber> MakeSpellTileSubscriber(CSpell* spell);
