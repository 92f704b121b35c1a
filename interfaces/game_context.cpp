/*
 * Keeps the state of each running game and makes one game at a time current on a thread. An
 * SGameSentry points t_current and the registered classes' instance marks at its game, then puts
 * the former values back when it ends, so sentries must close in reverse order of opening. The
 * free accessors go through GameFor, and without a current game they log, call the handler and
 * answer null or false.
 */
#include "interfaces/game_context.h"

#include <algorithm>
#include <atomic>

#include "foundation/logstream.h"
#include "foundation/randomizer.h"

// Spells and creatures are numbered per game too; the mark needs only the
// class name.
class CSpell;
class QVCreature;

[[gnu::tls_model("initial-exec")]] thread_local constinit CGameContext*
    game_context_detail::t_current = nullptr;

namespace {

NoGameHandler g_noGameHandler = nullptr;

// Registered once per class; read by every sentry. Registration and games
// run on the user-interface thread.
std::vector<InstanceMarkRedirect>& Redirects() {
    // An entry's place here is also its index into each game's marks, so entries are only ever
    // appended.
    static std::vector<InstanceMarkRedirect> redirects = {
        &KZ::TInstanceHmark<QVRandomizer>::RedirectMark, &KZ::TInstanceHmark<CSpell>::RedirectMark,
        &KZ::TInstanceHmark<QVCreature>::RedirectMark};
    return redirects;
}

} // namespace

CGameContext::CGameContext(std::string name) : m_name(std::move(name)) {
    // Room for the per-game objects a game makes as it goes (about twenty
    // kinds), so that its turns do not move the list.
    m_slots.reserve(24);
}

// Popping from the back destroys the last made object first, while the context's other members
// still exist.
CGameContext::~CGameContext() {
    while (!m_slots.empty()) m_slots.pop_back();
}

QVRandomizer& CGameContext::CreateSharedRandomizer(std::uint32_t seed) {
    // Numbered with this game's marks even when made outside its scope.
    SGameSentry scope(*this);
    m_random = std::make_unique<QVRandomizer>(seed);
    return *m_random;
}

void CGameContext::DropSharedRandomizer() {
    m_random.reset();
}

std::unique_ptr<QVRandomizer>
CGameContext::SwapSharedRandomizer(std::unique_ptr<QVRandomizer> other) {
    std::swap(m_random, other);
    return other;
}

int& CGameContext::InstanceMark(std::size_t slot) {
    // With no marks yet, slot 2 makes three marks, all starting at 0.
    if (slot >= m_marks.size()) m_marks.resize(slot + 1, 0);
    return m_marks[slot];
}

std::size_t CGameContext::NextSlotId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

CGameContext::SlotBase* CGameContext::FindSlotBase(std::size_t id) const {
    for (const auto& [slotId, slot] : m_slots)
        if (slotId == id) return slot.get();
    return nullptr;
}

// Slot files an object only after constructing it, so slots made by its constructor come earlier
// in the list and outlive it at teardown.
void CGameContext::StoreSlot(std::size_t id, std::unique_ptr<SlotBase> slot) {
    m_slots.emplace_back(id, std::move(slot));
}

void CGameContext::EraseSlot(std::size_t id) {
    auto it = std::find_if(m_slots.begin(), m_slots.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it != m_slots.end()) m_slots.erase(it);
}

SGameSentry::SGameSentry(CGameContext& game) : m_previous(game_context_detail::t_current) {
    game_context_detail::t_current = &game;
    const auto& redirects = Redirects();
    m_markCount = redirects.size();
    // Must come before Marks(), which picks the vector as soon as it is not empty; a ninth class
    // moves all the marks there.
    if (m_markCount > m_marks.size()) m_moreMarks.resize(m_markCount);
    int** marks = Marks();
    for (std::size_t i = 0; i < m_markCount; ++i) marks[i] = redirects[i](&game.InstanceMark(i));
}

SGameSentry::~SGameSentry() {
    const auto& redirects = Redirects();
    int** marks = Marks();
    // Uses the count saved at opening, so a class registered while the sentry was open is left
    // alone.
    for (std::size_t i = m_markCount; i-- > 0;) redirects[i](marks[i]);
    game_context_detail::t_current = m_previous;
}

CGameContext* game_context_detail::NoCurrentGame(const char* accessor) {
    Log(1) << accessor << ": no current game" << std::endl;
    if (g_noGameHandler) g_noGameHandler(accessor);
    return nullptr;
}

NoGameHandler SetNoGameHandler(NoGameHandler handler) {
    NoGameHandler old = g_noGameHandler;
    g_noGameHandler = handler;
    return old;
}

void RegisterGameInstanceMark(InstanceMarkRedirect redirect) {
    auto& redirects = Redirects();
    // A second entry for the same redirect would take up another mark in each game.
    if (std::find(redirects.begin(), redirects.end(), redirect) == redirects.end())
        redirects.push_back(redirect);
}

IFWUI* GetGameUI() {
    CGameContext* game = GameFor("GetGameUI");
    return game ? game->UI() : nullptr;
}

std::vector<CGroup*>* GetAnimatingGroups() {
    CGameContext* game = GameFor("GetAnimatingGroups");
    return game ? &game->AnimatingGroups() : nullptr;
}

bool IsGameClosing() {
    CGameContext* game = GameFor("IsGameClosing");
    return game && game->IsClosing();
}

void SetGameClosing(bool closing) {
    if (CGameContext* game = GameFor("SetGameClosing")) game->SetClosing(closing);
}
