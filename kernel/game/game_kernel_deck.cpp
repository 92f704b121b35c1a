// The kernel's deck operations: the local player's deck for play. Without a
// deck they answer as an empty deck would.
#include "carddata/deck.h"
#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"

int CGameKernel::PeekDeck(std::vector<int>& cards, int n) {
    if (!m_deck) return static_cast<int>(cards.size());
    return m_deck->Peek(cards, n);
}

void CGameKernel::AssignDeckText(int house, const std::string& text, bool shuffle) {
    if (m_deck) m_deck->AssignText(house, text, shuffle);
}

int CGameKernel::RandomDeckPosition() {
    if (m_deck) return m_deck->RandomPosition();
    // The draw is made all the same: the peer's client makes it too.
    QVRandomizer* random = GetSharedRandomizer();
    return random ? static_cast<int>(random->Draw(0, "SRandomDeck")) : 0;
}

void CGameKernel::QueueDeckCard(int card, int house) {
    if (m_deck) m_deck->PutOnTop(card, house);
}

void CGameKernel::AddDeckCardToBottom(int card, int house) {
    if (m_deck) m_deck->PutAtBottom(card, house);
}

void CGameKernel::InsertDeckCardAt(int position, int card, int house) {
    if (m_deck) m_deck->InsertAt(position, card, house);
}

void CGameKernel::PartitionDeck(const IDeckTest& test) {
    if (m_deck) m_deck->Partition(test);
}

SDeckEntry CGameKernel::DrawDeckCard() {
    return m_deck ? m_deck->Draw() : SDeckEntry{};
}

int CGameKernel::ReturnDeckTopPile() {
    return m_deck ? m_deck->ReturnTopPile() : 0;
}

bool CGameKernel::IsDeckEmpty() const {
    return !m_deck || m_deck->Count() == 0;
}
