#pragma once
// The lines a device sends, as they come: all kept in order, each read
// once by Next. The tests' wire clients and client processes read through
// it.
#include <gtest/gtest.h>

#include <QIODevice>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/event_wait.h"

namespace qvtest {

class LineReader {
public:
    using Match = std::function<bool(const std::string&)>;

    explicit LineReader(QIODevice& device) : m_device(device) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Called with each line as it arrives (to answer the server's PINGs).
    void OnLine(std::function<void(const std::string&)> hook) { m_hook = std::move(hook); }

    // Takes in what has come so far.
    void Collect() {
        m_buffer += m_device.readAll().toStdString();
        std::size_t nl;
        while ((nl = m_buffer.find('\n')) != std::string::npos) {
            m_lines.push_back(m_buffer.substr(0, nl));
            m_buffer.erase(0, nl + 1);
            if (m_hook) m_hook(m_lines.back());
        }
    }

    // The next unread line that `match` accepts (those passed over count as
    // read), or "" after `ms`.
    std::string Next(const Match& match, int ms) {
        std::string found;
        WaitUntil(
            [&] {
                Collect();
                while (m_read < m_lines.size()) {
                    const std::string& line = m_lines[m_read++];
                    if (match(line)) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    // Sends a PING of its own through `send` and waits for its answer: the
    // peer has handled every line sent before it, and every line it sent
    // before that has arrived. Reads nothing; the answer itself is not kept.
    void Sync(const std::function<void(const std::string&)>& send) {
        static int serial = 0;
        const std::string token = "sync-" + std::to_string(++serial);
        send("PING :" + token);
        const std::size_t from = m_read;
        const bool answered = WaitUntil([&] {
            Collect();
            for (std::size_t i = from; i < m_lines.size(); ++i)
                if (m_lines[i].find(" PONG ") != std::string::npos &&
                    m_lines[i].ends_with(" :" + token)) {
                    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(answered) << "no answer to " << token;
    }

    // The unread lines, all counted as read now.
    std::vector<std::string> TakeUnread() {
        std::vector<std::string> lines(m_lines.begin() + static_cast<std::ptrdiff_t>(m_read),
                                       m_lines.end());
        m_read = m_lines.size();
        return lines;
    }
    // Counts every line so far as read.
    void SkipAll() { m_read = m_lines.size(); }

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    QIODevice& m_device;
    std::function<void(const std::string&)> m_hook;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    std::size_t m_read = 0;
};

} // namespace qvtest
