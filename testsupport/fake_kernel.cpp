/*
 * Answers the kernel's queries from public state that tests set, and logs many of the calls by
 * name. Questions about players rest on `players` and `view`; those about squares and spell owners
 * go to optional hooks and give null or false when the hook is unset. A cast is recorded first and
 * then decided by `onCast` or, without it, by `castResult`. The deck is two piles, the top one
 * read and drawn before the main one, while the hand is two separate lists that drawing does not
 * fill.
 */
#include "testsupport/fake_kernel.h"

#include <algorithm>

namespace qvtest {

CPlayer* FakeKernel::GetPlayer(int index) {
    return index >= 0 && index < 3 ? players[static_cast<std::size_t>(index)] : nullptr;
}

CPlayer* FakeKernel::GetNeutralPlayer() {
    return players[2];
}

CPlayer* FakeKernel::GetLocalPlayer() {
    // Until a view is set it is -1, and there is neither a local nor a remote player.
    return view == 0 || view == 1 ? players[view] : nullptr;
}

CPlayer* FakeKernel::GetRemotePlayer() {
    // 1 - view swaps 0 and 1, so the neutral slot 2 cannot come out as the remote player.
    return view == 0 || view == 1 ? players[1 - view] : nullptr;
}

CPlayer* FakeKernel::GetPlayerByEdge(bool hasEdge) {
    return hasEdge == localHasEdge ? GetLocalPlayer() : GetRemotePlayer();
}

int FakeKernel::GetPlayerIndex(const CPlayer* player) {
    if (!player) return -1;
    for (int i = 0; i < 3; ++i)
        if (players[i] == player) return i;
    return -1;
}

int FakeKernel::GetPlayerRole(const CPlayer* player) {
    // Gives 1 for the local player, 4 for the neutral one and 2 for the rest, null included.
    if (player && player == GetLocalPlayer()) return 1;
    if (player && player == players[2]) return 4;
    return 2;
}

CSquare* FakeKernel::SquareAt(CPoint position, bool turn) {
    // (-1, -1) stands for no square and does not reach the hook.
    if (position == CPoint(-1, -1)) return nullptr;
    return squareAt ? squareAt(position, turn) : nullptr;
}

CSquare* FakeKernel::SquareAtView(CPoint position) {
    return SquareAt(position, IsViewTurned());
}

CSquare* FakeKernel::SquareAtPoint(CPoint windowPoint) {
    return squareAtPoint ? squareAtPoint(windowPoint) : nullptr;
}

void FakeKernel::SetPlayer(int colour, const std::string& name, int house) {
    Note("SetPlayer");
    if (colour < 0 || colour > 1) return;
    names[static_cast<std::size_t>(colour)] = name;
    houses[static_cast<std::size_t>(colour)] = house;
    // Setting the colour that is not the view's also gives the neutral slot that house. With the
    // view still at -1, either colour does so, and the later call wins.
    if (colour != view) {
        names[2] = "!Neutral";
        houses[2] = house;
    }
}

void FakeKernel::StartGame(std::uint32_t boardSeed) {
    Note("StartGame");
    startedSeed = boardSeed;
}

bool FakeKernel::IsLocalSpell(const CSpell* spell) {
    return ownerOf && IsLocalPlayer(ownerOf(spell));
}

bool FakeKernel::IsLocalPlayer(const CPlayer* player) {
    return player && player == GetLocalPlayer();
}

void FakeKernel::SetEdge(CPlayer* player) {
    Note("SetEdge");
    // Giving the edge to the neutral player leaves it where it was; null or the remote player
    // takes it from the local one.
    if (player && player == players[2]) return;
    localHasEdge = player && player == GetLocalPlayer();
}

bool FakeKernel::CostsApply(const CSpellTarget* target) {
    return ordersLive && target != whirlpoolTarget;
}

int FakeKernel::OnExit() {
    Note("OnExit");
    return 0;
}

void FakeKernel::ForgetGroup(CGroup* group) {
    Note("ForgetGroup");
    forgotten.push_back(group);
}

bool FakeKernel::AddPotent(CSpell* spell) {
    Note("AddPotent");
    // The spell being discarded counts as added but stays off the list; CancelPotent looks for it
    // in `pendingDiscard` as well.
    if (spell == pendingDiscard) return true;
    if (std::find(potents.begin(), potents.end(), spell) != potents.end()) return false;
    potents.push_back(spell);
    return true;
}

bool FakeKernel::CancelPotent(CSpell* spell) {
    Note("CancelPotent");
    // The null test keeps a null spell from matching an empty `pendingDiscard`.
    if (spell && spell == pendingDiscard) {
        pendingDiscard = nullptr;
        return true;
    }
    auto it = std::find(potents.begin(), potents.end(), spell);
    if (it == potents.end()) return false;
    potents.erase(it);
    return true;
}

bool FakeKernel::UncastLastPotentUsing(int) {
    Note("UncastLastPotentUsing");
    return uncastResult;
}

bool FakeKernel::CastSpell(CSpell* spell, int castMode, CSpell* parent) {
    Note("CastSpell");
    // Recorded before the hook runs, so casts made inside the hook come after the one that caused
    // them.
    casts.emplace_back(spell, castMode, parent);
    return onCast ? onCast(spell, castMode, parent) : castResult;
}

void FakeKernel::ChooseMana(int sphere, CRecruitFactory* structure) {
    Note("ChooseMana");
    chosenMana.emplace_back(sphere, structure);
    ++ownMana[sphere];
}

void FakeKernel::ChooseManaAt(int sphere, CSquare* square, CPlayer*) {
    Note("ChooseManaAt");
    chosenManaAt.emplace_back(sphere, square);
    ++ownMana[sphere];
}

bool FakeKernel::QueueManaChoice(int, CSquare*) {
    Note("QueueManaChoice");
    return false;
}

int FakeKernel::PeekDeck(std::vector<int>& cards, int n) {
    // `n` limits the whole of `cards`, with what the caller already had in it: with 2 entries and
    // n = 5, at most 3 are added. The break leaves just the inner loop, but the same test then
    // stops the main pile at its first card. The result is the total size, not the number added.
    for (const auto* pile : {&topPile, &mainPile})
        for (const SDeckEntry& e : *pile) {
            if (static_cast<int>(cards.size()) >= n) break;
            cards.push_back(e.card);
        }
    return static_cast<int>(cards.size());
}

void FakeKernel::AssignDeckText(int house, const std::string& text, bool) {
    Note("AssignDeckText");
    deckHouse = house;
    deckText = text;
}

void FakeKernel::QueueDeckCard(int card, int house) {
    // House 14 is replaced by the current `deckHouse`, so AssignDeckText must come first for its
    // house to be used.
    topPile.push_back({card, house == 14 ? deckHouse : house});
}

void FakeKernel::AddDeckCardToBottom(int card, int house) {
    mainPile.push_back({card, house == 14 ? deckHouse : house});
}

void FakeKernel::InsertDeckCardAt(int position, int card, int house) {
    int top = static_cast<int>(topPile.size());
    // Positions count through both piles. With 2 cards on top and 3 in the main pile, 1 goes
    // between the top two, 2 to the front of the main pile, and 9 becomes min(7, 3) = 3, its end.
    // A negative position goes to the very front.
    if (position < top) {
        topPile.insert(topPile.begin() + std::max(position, 0), {card, house});
    } else {
        int at = std::min(position - top, static_cast<int>(mainPile.size()));
        mainPile.insert(mainPile.begin() + at, {card, house});
    }
}

void FakeKernel::PartitionDeck(const IDeckTest& test) {
    // Joins the piles in drawing order, so the test sorts the whole deck and the top pile ends up
    // empty. Cards that pass move to the front and both parts keep their order: A B on top of C D,
    // with B and D passing, becomes B D A C.
    mainPile.insert(mainPile.begin(), topPile.begin(), topPile.end());
    topPile.clear();
    std::stable_partition(mainPile.begin(), mainPile.end(),
                          [&](const SDeckEntry& e) { return test.Test(e.card, e.house); });
}

SDeckEntry FakeKernel::DrawDeckCard() {
    for (auto* pile : {&topPile, &mainPile})
        if (!pile->empty()) {
            SDeckEntry e = pile->front();
            pile->pop_front();
            return e;
        }
    // An empty deck gives a default entry.
    return {};
}

bool FakeKernel::IsHandEmpty() {
    return std::all_of(handSpells.begin(), handSpells.end(), [](CSpell* s) { return !s; });
}

int FakeKernel::HandIndexOf(const CSpell* spell) {
    for (std::size_t i = 0; i < handSpells.size(); ++i)
        if (spell && handSpells[i] == spell) return static_cast<int>(i);
    // 5 is the answer for a spell that is not in the hand, and for null.
    return 5;
}

int FakeKernel::PeekHand(std::vector<int>& cards, int n) {
    for (int c : handCards) {
        if (static_cast<int>(cards.size()) >= n) break;
        cards.push_back(c);
    }
    return static_cast<int>(cards.size());
}

int FakeKernel::DiscardHand(CPlayer* player) {
    // Null means the local player; for another player nothing is touched.
    if (player && !IsLocalPlayer(player)) return 0;
    int n = 0;
    for (CSpell*& s : handSpells)
        if (s) {
            // The slot stays and becomes null, so the other indexes hold; the spell is not
            // deleted.
            s = nullptr;
            ++n;
        }
    handCards.clear();
    return n;
}

CSpell* FakeKernel::DrawIntoHand(CPlayer* player, int card, int house) {
    if (player && !IsLocalPlayer(player)) return nullptr;
    Note("DrawIntoHand");
    // Just the request is recorded: the deck and both hand lists stay as they are.
    drawnIntoHand.push_back({card, house});
    return drawResult;
}

int FakeKernel::OwnManaOf(int sphere) {
    // Uses find, since operator[] would add an entry for each sphere asked about.
    auto it = ownMana.find(sphere);
    return it == ownMana.end() ? 0 : it->second;
}

} // namespace qvtest
