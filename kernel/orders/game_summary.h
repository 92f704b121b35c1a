#pragma once
// Game summaries and the out-of-sync check. After each commence of a
// network game each client sums its game up by category, square by square
// in board order, and sends the sums to the other (game message 22). When
// the sums differ the clients exchange the items of each differing
// category, log both sides between OOS{ and OOS} records, show a
// "Checksum Error" chat line per category and report a game
// synchronization error.
#include <algorithm>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct CPoint;
class CSquareArray;
class CSpellTarget;
class CSquare;
class CGameAgent;
class IFWKernel;
class IFWUI;

// Cells of items in the order they were added, each with its running sum.
// The items of every cell lie in one list, so that a summary is two blocks.
template <class T> class manysum {
public:
    explicit manysum(int cells) : m_sums(static_cast<std::size_t>(cells)) {}
    virtual ~manysum() = default;

    virtual T Value(int cell) const { return m_sums[static_cast<std::size_t>(cell)]; }
    virtual void WriteItem(std::ostream&, int, const T&) const {}

    void Add(int cell, T item) {
        m_items.push_back({cell, item});
        m_sums[static_cast<std::size_t>(cell)] += item;
    }
    std::vector<T> Items(int cell) const {
        std::vector<T> items;
        ForEachItem(cell, [&items](const T& item) { items.push_back(item); });
        return items;
    }
    // Calls f with each item of the cell, in order.
    template <class F> void ForEachItem(int cell, F&& f) const {
        for (const SItem& i : m_items)
            if (i.cell == cell) f(i.item);
    }
    // Room for this many items in each cell.
    void Reserve(std::size_t items) { m_items.reserve(items * m_sums.size()); }
    // Back to no items, keeping the room the list has.
    void Clear() {
        m_items.clear();
        std::fill(m_sums.begin(), m_sums.end(), T{});
    }
    int Cells() const { return static_cast<int>(m_sums.size()); }

private:
    struct SItem {
        int cell;
        T item;
    };
    std::vector<SItem> m_items;
    std::vector<T> m_sums;
};

class SGameSum_ : public manysum<int> {
public:
    // Categories 1 to 6 sum the board; 7 the structures' and the players'
    // mana, 8 the structures' novices.
    static constexpr int kCategories = 9;
    // The largest value (either sign) a remote summary may give.
    static constexpr int kMaxRemoteValue = 1 << 24;

    // `viewTurned` is true on the red client: rows start at position 0
    // there and at 11 on the blue client, whose view is the mirror image.
    explicit SGameSum_(bool viewTurned);
    // Makes the summary as a new one of that orientation, keeping the room
    // its lists have.
    void Restart(bool viewTurned);

    // The running sum plus 11.
    int Value(int category) const override;
    // "/" for a row marker, the terrain letter in category 1, else "|" and
    // the number.
    void WriteItem(std::ostream& out, int category, const int& item) const override;
    // The same at the end of a text.
    static void AppendItem(std::string& text, int category, int item);

    // Sums up the board, square by square in board order.
    void Compute(const CSquareArray* board);
    // Then the mana of the red and the blue player, sphere by sphere.
    void AddPlayers(IFWKernel& kernel);
    // "|" and the value of each of the categories 1 to 8.
    std::string TerseText() const;
    // Every item of the category, in order.
    std::string DetailText(int category) const;

    // Takes the other client's values out of its terse text: six times a
    // character and a number. False when the text does not read so or a
    // value is out of +-kMaxRemoteValue.
    bool ReadRemote(const std::string& terse);
    int RemoteValue(int category) const { return m_remote[category]; }

    // The category last compared in the exchange.
    int walk = 0;

private:
    // `view` is the square's position as the local player sees it.
    void AddSquare(const CSquare* square, CPoint view);
    void PositionedAdd(int category, int x, int value);
    bool AddSpells(int category, int x, const CSpellTarget* target);

    int m_start;
    int m_row;
    int m_last[kCategories];
    int m_remote[kCategories] = {};
};

// The current game's summary; null when none is being compared.
SGameSum_* GetCurrentSummary();
// Makes the summary the current game's one, replacing (deleting) the one
// before.
SGameSum_& SetCurrentSummary(std::unique_ptr<SGameSum_> summary);
// Empties the holder, then destroys the summary; nothing without one.
void DeleteCurrentSummary();
// Empties the holder and hands its summary over (null without one).
std::unique_ptr<SGameSum_> TakeCurrentSummary();

// Reports a game synchronization error: the "OutOfSync" text, and
// " Cause: " with the cause when there is one, in a box titled "Game
// Synchronization Error".
void ReportSyncError(const std::string& cause);

// The check of one game, between the game window and its game agent.
class CSummaryCheck {
public:
    CSummaryCheck(IFWKernel& kernel, CGameAgent& agent) : m_kernel(kernel), m_agent(agent) {}

    // At the end of every commence a new summary is made, computed and
    // logged ("GAMESUM(turn): " and its terse text); a network game with
    // live orders also sends it. Always true.
    bool SendSummary();
    // The game agent has both texts of one category (-1 the terse summary).
    void CompareSummaries(int category, const std::string& local, const std::string& remote);

    // Called when a comparison finishes (the game window's state flag).
    void SetOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
    // How many comparisons finished, and how many of them were reported.
    int Finished() const { return m_finished; }
    int Reported() const { return m_reported; }

private:
    void Walk(bool report);
    void Finish(bool report);

    IFWKernel& m_kernel;
    CGameAgent& m_agent;
    std::function<void()> m_onFinished;
    int m_finished = 0;
    int m_reported = 0;
    // The last finished summary, whose lists the next one reuses.
    std::unique_ptr<SGameSum_> m_spare;
};
