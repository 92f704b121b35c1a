#pragma once
// The body of a game message: lines of '*'-separated fields, a game-message
// type, a single- or multi-line mark, an urgent mark, and the state the
// chunk framing keeps while it rebuilds a message from the chat connection.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class QVStringList {
public:
    explicit QVStringList(int type = 0, bool multiLine = false, int linesLeft = 0);
    QVStringList(const QVStringList& other);
    QVStringList& operator=(const QVStringList& other);
    // A moved list takes the lines without copying them; the one moved
    // from is left without lines.
    QVStringList(QVStringList&& other) noexcept = default;
    QVStringList& operator=(QVStringList&& other) noexcept = default;

    // Stores the four values and clears the urgent and partial flags; a type
    // of 0 also removes every line. The multi-line flag is kept.
    void Reset(int type, int linesLeft, int seq, int max);
    void Clear() { Reset(0, 0, 0, 0); }
    // Type set, no lines expected and no line half received.
    bool IsReady() const { return m_type != 0 && m_linesLeft == 0 && !m_partial; }

    // Framing: a whole line arrived.
    void AddCompleteLine(const std::string& line);
    // Framing: a piece of the last line arrived; `marker` at its end closes
    // the line. Returns the new partial flag.
    bool AppendPart(const std::string& text, char marker);

    void SetGmsgType(int type) { m_type = type, m_multiLine = false; }
    void SetGmsgTypeMultiLine(int type) { m_type = type, m_multiLine = true; }
    int GetGmsgType() const { return m_type; }
    int GetLinesLeft() const { return m_linesLeft; }
    int GetSeq() const { return m_seq; }
    void SetSeq(int seq) { m_seq = seq; }
    int GetMax() const { return m_max; }
    void SetMax(int max) { m_max = max; }
    bool IsMultiLine() const { return m_multiLine; }
    bool IsUrgent() const { return m_urgent; }
    void SetUrgent(bool urgent = true) { m_urgent = urgent; }
    bool IsPartial() const { return m_partial; }

    // The lines.
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    bool IsEmpty() const { return m_lines.empty(); }
    const std::string& GetAt(std::size_t i) const { return m_lines[i]; }
    void AddTail(std::string line) { m_lines.push_back(std::move(line)); }
    void RemoveAll() { m_lines.clear(); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    int m_type = 0;
    bool m_multiLine = false;
    bool m_urgent = false;
    bool m_partial = false;
    int m_linesLeft = 0;
    int m_seq = 0;
    int m_max = 0;
};

// Writers, stream style: each returns the list so calls chain.
QVStringList& AppendLine(QVStringList& list, const std::string& line);
// Appends the stream's text as one line and empties the stream for the next.
QVStringList& AppendStreamLine(QVStringList& list, std::ostringstream& out);

// A cursor over the lines. The list must outlive it and stay unchanged.
class SListReader {
public:
    explicit SListReader(const QVStringList& list) : m_list(&list) {}

    // The next line, or an empty text once the lines are used up.
    const std::string& Next();
    SListReader& Read(std::string& line);
    // Loads the next line into `in` and clears its error state for parsing.
    SListReader& ReadInto(std::istringstream& in);
    bool AtEnd() const { return m_pos >= m_list->Lines().size(); }

private:
    const QVStringList* m_list;
    std::size_t m_pos = 0;
    std::string m_line;
};
