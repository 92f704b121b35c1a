#pragma once
// The local player's hand: five slots of spells drawn from the deck, the one
// discard the player may choose each turn, and the card discarded at the
// last spell phase. Only the local player has a hand on this machine; the
// opponent's hand is never modelled, only the orders that come out of it.
#include <array>
#include <vector>

#include "foundation/ref_ptr.h"
#include "interfaces/kernel_types.h"
#include "model/rule_constants.h"

class IHand;

class CHand {
public:
    static constexpr int kSize = HandSize();

    // `source` gives the cards and hears of draws; it must outlive the hand.
    explicit CHand(IHand* source);
    ~CHand();
    CHand(const CHand&) = delete;
    CHand& operator=(const CHand&) = delete;

    // Makes the card's spell for the player in the first empty slot; card 0
    // takes the deck's next card. Null for a full hand, an empty deck or a
    // card no spell can be made for.
    CSpell* Draw(CPlayer* player, int card, int house);
    // Puts the card's spell back into a slot as a saved game had it: no
    // draw event and no record. False for a taken or unknown slot or a card
    // no spell can be made for.
    bool Restore(int slot, CPlayer* player, int card, int house);
    // Draws until a draw fails; 0 when drawing is disabled. The count drawn.
    int FillHand(CPlayer* player);

    // The spell in a slot; null for an empty slot or an index outside 0..4
    // (logged: slot indexes also come from records and peers).
    CSpell* SpellAt(int slot) const;
    // The slot of the spell; kSize when it is not in the hand.
    int IndexOf(const CSpell* spell) const;
    bool IsEmpty() const;
    int Count() const;
    // Appends the card numbers in slot order until `cards` holds n; its size.
    int Peek(std::vector<int>& cards, int n) const;

    void SetDrawing(bool drawing) { m_drawing = drawing; }
    bool IsDrawing() const { return m_drawing; }

    CSpell* GetPendingDiscard() const { return m_pendingDiscard; }
    // Only a spell of the hand can be the pending discard.
    void SetPendingDiscard(CSpell* spell);
    // True, and the pending discard is forgotten, when it is the spell.
    bool ClearPendingDiscard(CSpell* spell);
    // The spell phase's discard: the pending spell leaves the hand and
    // becomes the last discard; without one the last discard is (0, 0).
    void Discard();
    SDeckEntry GetLastDiscard() const { return m_lastDiscard; }
    void SetLastDiscard(SDeckEntry entry) { m_lastDiscard = entry; }

    // The spell leaves its slot (its button is dropped); false when absent.
    bool Remove(CSpell* spell);
    int DiscardAll();
    // Puts the buttons of the spells of a kind back in place (-1 every
    // spell, 32 those that ask for it each turn); the count.
    int RefreshKind(int kind);

private:
    IHand* m_source;
    std::array<XQ::TRefPtr<CSpell>, kSize> m_slots;
    bool m_drawing = true;
    CSpell* m_pendingDiscard = nullptr;
    SDeckEntry m_lastDiscard;
};
