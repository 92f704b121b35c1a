#pragma once
// A window's timers by id: setting an id again replaces the running timer;
// each firing calls the procedure with the id. Ids are the callers' own.
// A window that owns a game runs every firing in that game: a timer's event
// may come up inside another game's pump when two games share a process.
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;
class CGameContext;

class CWindowTimers {
public:
    using Proc = std::function<void(int timerId)>;

    CWindowTimers();
    ~CWindowTimers();
    CWindowTimers(const CWindowTimers&) = delete;
    CWindowTimers& operator=(const CWindowTimers&) = delete;

    // The game every firing runs in (null: whichever is current).
    void SetGameContext(CGameContext* game) { m_game = game; }

    void Set(int id, int milliseconds, Proc proc);
    // False when no timer of that id runs.
    bool Kill(int id);
    bool IsRunning(int id) const;
    int Interval(int id) const;
    // The highest id set so far (0 before any).
    int HighestId() const { return m_highest; }
    // Kills the timers from the highest id set so far down to `lowest`.
    void KillDownTo(int lowest);
    void KillAll();
    // Runs a timer's procedure now, as a firing would; false when none runs.
    bool Fire(int id);
    int Count() const { return static_cast<int>(m_timers.size()); }

private:
    struct SEntry;
    void Bury(std::unique_ptr<SEntry> entry);
    void EmptyGraveyard();

    std::map<int, std::unique_ptr<SEntry>> m_timers;
    // Timers killed from inside their own firing wait here until it returns.
    std::vector<std::unique_ptr<SEntry>> m_graveyard;
    CGameContext* m_game = nullptr;
    int m_firing = 0;
    int m_highest = 0;
};
