/*
 * Keeps the local player's spells in a fixed row of slots, each a counted reference, and moves
 * them in and out. Spells enter through Draw, which can take the next card from the source, or
 * through Restore; they leave through Remove, which Discard and DiscardAll share. The pending
 * discard is a plain pointer to a spell that a slot holds, so Remove clears it whenever that spell
 * goes.
 */
#include "kernel/game/hand.h"

#include "foundation/logstream.h"
#include "interfaces/hand_facets.h"
#include "model/kernel_records.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

CHand::CHand(IHand* source) : m_source(source) {}

CHand::~CHand() {
    DiscardAll();
}

CSpell* CHand::Draw(CPlayer* player, int card, int house) {
    int slot = 0;
    while (slot < kSize && m_slots[slot]) ++slot;
    // The slot is found before the source is asked, so a full hand never takes a card from the
    // deck.
    if (slot == kSize) return nullptr;
    if (card == 0) {
        SDeckEntry next = m_source ? m_source->NextCard() : SDeckEntry{};
        card = next.card;
        house = next.house;
    }
    if (card == 0) return nullptr;
    CSpell* spell = MakeCardSpell(card, player);
    if (!spell) return nullptr;
    m_slots[slot] = spell;
    spell->SetCostFromCatalogue(house);
    spell->SetState(CSpell::kInHand);
    if (m_source) m_source->CardDrawn(spell, slot);
    LogKernelRecord(SKioHand(card, house, slot));
    return spell;
}

bool CHand::Restore(int slot, CPlayer* player, int card, int house) {
    if (slot < 0 || slot >= kSize || m_slots[slot]) return false;
    CSpell* spell = MakeCardSpell(card, player);
    if (!spell) return false;
    m_slots[slot] = spell;
    spell->SetCostFromCatalogue(house);
    spell->SetState(CSpell::kInHand);
    if (m_source) m_source->PutButtonBack(spell);
    return true;
}

int CHand::FillHand(CPlayer* player) {
    if (!m_drawing) return 0;
    // A successful draw fills one slot, so the loop ends at the latest with a full hand: with
    // three spells held it draws at most two.
    int drawn = 0;
    while (Draw(player, 0, 0)) ++drawn;
    return drawn;
}

CSpell* CHand::SpellAt(int slot) const {
    if (slot < 0 || slot >= kSize) {
        Log(2) << "CHand::SpellAt(" << slot << "): no such slot" << std::endl;
        return nullptr;
    }
    return m_slots[slot].get();
}

int CHand::IndexOf(const CSpell* spell) const {
    for (int i = 0; i < kSize; ++i)
        if (spell && m_slots[i].get() == spell) return i;
    return kSize;
}

bool CHand::IsEmpty() const {
    return Count() == 0;
}

int CHand::Count() const {
    int n = 0;
    for (const auto& s : m_slots) n += s ? 1 : 0;
    return n;
}

int CHand::Peek(std::vector<int>& cards, int n) const {
    for (const auto& s : m_slots) {
        // Entries already in `cards` count towards n: with one there and n = 3, at most two are
        // appended.
        if (static_cast<int>(cards.size()) >= n) break;
        if (s) cards.push_back(s->GetNumber());
    }
    return static_cast<int>(cards.size());
}

void CHand::SetPendingDiscard(CSpell* spell) {
    // Null passes this test and so withdraws the choice.
    if (spell && IndexOf(spell) == kSize) {
        Log(2) << "CHand::SetPendingDiscard(): the spell is not in the hand" << std::endl;
        return;
    }
    m_pendingDiscard = spell;
}

bool CHand::ClearPendingDiscard(CSpell* spell) {
    if (!spell || spell != m_pendingDiscard) return false;
    m_pendingDiscard = nullptr;
    return true;
}

void CHand::Discard() {
    CSpell* spell = m_pendingDiscard;
    if (!spell) {
        m_lastDiscard = {};
        return;
    }
    // Card, house and slot are read before Remove, which gives up the slot's reference and may end
    // the spell.
    m_lastDiscard = {spell->GetNumber(), spell->GetOwnCost().GetHouse()};
    auto& line = Log(4) << "WMSG: Discarding " << m_lastDiscard.card;
    if (m_lastDiscard.house != 0) line << ':' << HouseLetter(m_lastDiscard.house);
    line << '@' << IndexOf(spell) << std::endl;
    Remove(spell);
    m_pendingDiscard = nullptr;
}

bool CHand::Remove(CSpell* spell) {
    int slot = IndexOf(spell);
    if (slot == kSize) return false;
    // The slot holds the spell until its button is gone.
    spell->DropSubscriber();
    if (spell == m_pendingDiscard) m_pendingDiscard = nullptr;
    m_slots[slot].reset();
    return true;
}

int CHand::DiscardAll() {
    int n = 0;
    for (auto& s : m_slots)
        if (s && Remove(s.get())) ++n;
    return n;
}

int CHand::RefreshKind(int kind) {
    if (kind != -1 && kind != 32) return 0;
    int n = 0;
    for (const auto& s : m_slots) {
        // Revolve is asked only for kind 32; kind -1 takes each held spell without asking.
        if (!s || (kind == 32 && !s->Revolve())) continue;
        if (m_source) m_source->PutButtonBack(s.get());
        ++n;
    }
    return n;
}
