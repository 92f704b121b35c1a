// The kernel's deck operations: the local player's deck for play. Without a
// deck they answer as an empty deck would.
#include "foundation/randomizer.h"
#include "kernel/game_kernel.h"
#include "kernel/iface/game_context.h"

int CGameKernel::PeekDeck(std::vector<int>& cards, int n) {
    (void)n;
    return static_cast<int>(cards.size());
}

void CGameKernel::AssignDeckText(int house, const std::string& text, bool shuffle) {
    (void)house, (void)text, (void)shuffle;
}

int CGameKernel::RandomDeckPosition() {
    // The draw is made all the same: the peer's client makes it too.
    QVRandomizer* random = GetSharedRandomizer();
    return random ? static_cast<int>(random->Draw(0, "SRandom")) : 0;
}

void CGameKernel::QueueDeckCard(int card, int house) {
    (void)card, (void)house;
}

void CGameKernel::AddDeckCardToBottom(int card, int house) {
    (void)card, (void)house;
}

void CGameKernel::InsertDeckCardAt(int position, int card, int house) {
    (void)position, (void)card, (void)house;
}

void CGameKernel::PartitionDeck(const IDeckTest& test) {
    (void)test;
}

SDeckEntry CGameKernel::DrawDeckCard() {
    return SDeckEntry{};
}

int CGameKernel::ReturnDeckTopPile() {
    return 0;
}

bool CGameKernel::IsDeckEmpty() const {
    return true;
}
