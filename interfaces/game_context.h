#pragma once
// The state of one running game that the rules reach through process-wide
// accessors: the kernel and screen facets, the shared randomizer, the
// game-closing and creation flags, the animating groups, per-game instance
// numbers, and slots for further per-game objects that later code defines.
//
// Two games can run in one process: whenever a game's code runs, an
// SGameSentry makes its context the current one. An accessor called with no
// current game logs an error line and answers null; tests make that a test
// failure (see SetNoGameHandler).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class IFWKernel;
class IFWUI;
class QVRandomizer;
class CGroup;

class CGameContext {
public:
    explicit CGameContext(std::string name = "game");
    ~CGameContext();
    CGameContext(const CGameContext&) = delete;
    CGameContext& operator=(const CGameContext&) = delete;

    // A short name for log lines ("red", "blue", ...).
    const std::string& Name() const { return m_name; }

    // The facets of this game's window; null while there is none.
    IFWKernel* Kernel() const { return m_kernel; }
    IFWUI* UI() const { return m_ui; }
    void SetKernel(IFWKernel* kernel) { m_kernel = kernel; }
    void SetUI(IFWUI* ui) { m_ui = ui; }

    // The game's shared randomizer, made from the game seed; replaces the
    // previous one. Null until made.
    QVRandomizer& CreateSharedRandomizer(std::uint32_t seed);
    QVRandomizer* SharedRandomizer() const { return m_random.get(); }
    void DropSharedRandomizer();
    // Puts another randomizer in the shared one's place and hands back the
    // one it replaced (for work whose draws must not touch the shared one).
    std::unique_ptr<QVRandomizer> SwapSharedRandomizer(std::unique_ptr<QVRandomizer> other);

    // Set while the game window tears a game down; cleared when one starts.
    bool IsClosing() const { return m_closing; }
    void SetClosing(bool closing) { m_closing = closing; }

    // On while creatures are being created (a kicked creature then dies at once).
    bool IsCreating() const { return m_creating; }
    void SetCreating(bool creating) { m_creating = creating; }

    // On while a saved game casts its spells again: effects that happen once
    // when a spell comes into play (healing at once) do not happen twice.
    bool IsRestoring() const { return m_restoring; }
    void SetRestoring(bool restoring) { m_restoring = restoring; }

    // The groups whose move animation is running.
    std::vector<CGroup*>& AnimatingGroups() { return m_animating; }

    // The per-game high mark of instance numbers of registered classes
    // (see RegisterGameInstanceMark); index by registration order.
    int& InstanceMark(std::size_t slot);

    // A per-game object of type T, made (default-constructed) on first use
    // and destroyed with the context, the last made first.
    template <class T> T& Slot() {
        std::size_t id = SlotId<T>();
        if (SlotBase* s = FindSlotBase(id)) return static_cast<SlotOf<T>*>(s)->value;
        auto made = std::make_unique<SlotOf<T>>();
        T& value = made->value;
        StoreSlot(id, std::move(made));
        return value;
    }
    // The object of type T when it was made; null otherwise.
    template <class T> T* FindSlot() {
        SlotBase* s = FindSlotBase(SlotId<T>());
        return s ? &static_cast<SlotOf<T>*>(s)->value : nullptr;
    }
    // Destroys the object of type T, if made.
    template <class T> void DropSlot() { EraseSlot(SlotId<T>()); }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T> struct SlotOf final : SlotBase { T value{}; };
    static std::size_t NextSlotId();
    template <class T> static std::size_t SlotId() {
        static const std::size_t id = NextSlotId();
        return id;
    }
    SlotBase* FindSlotBase(std::size_t id) const;
    void StoreSlot(std::size_t id, std::unique_ptr<SlotBase> slot);
    void EraseSlot(std::size_t id);

    std::string m_name;
    IFWKernel* m_kernel = nullptr;
    IFWUI* m_ui = nullptr;
    std::unique_ptr<QVRandomizer> m_random;
    bool m_closing = false;
    bool m_creating = false;
    bool m_restoring = false;
    std::vector<CGroup*> m_animating;
    // A deque: growing it keeps the marks already handed to sentries in place.
    std::deque<int> m_marks;
    // Slots in the order they were made.
    std::vector<std::pair<std::size_t, std::unique_ptr<SlotBase>>> m_slots;
};

// Makes a game current for its scope (and its per-game instance marks the
// ones in use), restoring the previous game at its end. Sentries nest.
class SGameSentry {
public:
    explicit SGameSentry(CGameContext& game);
    ~SGameSentry();
    SGameSentry(const SGameSentry&) = delete;
    SGameSentry& operator=(const SGameSentry&) = delete;

private:
    int** Marks() { return m_moreMarks.empty() ? m_marks.data() : m_moreMarks.data(); }

    CGameContext* m_previous;
    // The saved marks of the registered classes, in place for the usual few:
    // a sentry opens around every call into a game.
    std::array<int*, 8> m_marks{};
    std::vector<int*> m_moreMarks;
    std::size_t m_markCount = 0;
};

namespace game_context_detail {
// Set by the sentries. Nearly every rule reads it, so the accessors below are
// inline; the code is built position-independent, where a thread-local costs
// a library call per read unless it is known to live in the program's own
// block (no library of ours is ever loaded later).
[[gnu::tls_model("initial-exec")]] extern thread_local constinit CGameContext* t_current;
// The no-game path of GameFor: the log line and the handler.
CGameContext* NoCurrentGame(const char* accessor);
} // namespace game_context_detail

// The current game; null when none (no log line: for code that checks).
inline CGameContext* CurrentGame() {
    return game_context_detail::t_current;
}

// The current game for an accessor that needs one: without one, logs
// "<accessor>: no current game" at level 1, calls the no-game handler and
// answers null.
inline CGameContext* GameFor(const char* accessor) {
    if (CGameContext* game = game_context_detail::t_current) return game;
    return game_context_detail::NoCurrentGame(accessor);
}

// What happens besides the log line when an accessor finds no game; tests
// install a handler that fails the test. Returns the previous handler.
using NoGameHandler = void (*)(const char* accessor);
NoGameHandler SetNoGameHandler(NoGameHandler handler);

// Per-game instance numbers: the class's high mark (a redirect function of
// KZ::TInstanceHmark<T>) is pointed at the current game's storage by every
// SGameSentry. Register before games run; registering twice does nothing.
using InstanceMarkRedirect = int* (*)(int*);
void RegisterGameInstanceMark(InstanceMarkRedirect redirect);

// The process-wide accessors of the rules, resolved through the current game.
inline IFWKernel* GetKernel() {
    CGameContext* game = GameFor("GetKernel");
    return game ? game->Kernel() : nullptr;
}
IFWUI* GetGameUI();
inline QVRandomizer* GetSharedRandomizer() {
    CGameContext* game = GameFor("GetSharedRandomizer");
    return game ? game->SharedRandomizer() : nullptr;
}
std::vector<CGroup*>* GetAnimatingGroups();
bool IsGameClosing();
void SetGameClosing(bool closing);
