#pragma once
// Both clients of one game, whose turns must also write the same trace
// lines (the log without its time stamps), the shared draws among them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tests/test_log.h"
#include "testsupport/card_clients.h"

namespace frostvale {

struct TracedClients : qvtest::CardClients {
    // One client's trace lines of a turn.
    std::vector<std::string> TracedTurn(qvtest::CardGame& g) {
        std::string text;
        {
            qvtest::LogCapture log(7);
            In(g, [](qvtest::CardGame& game) { game.RunTurn(); });
            text = log.Text();
        }
        // Every time stamp goes, also one glued to a line that was written
        // without its end.
        static const std::regex stamp(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d  )");
        text = std::regex_replace(text, stamp, "\n");
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    // Turns whose summaries, draws and trace lines are equal on both
    // clients; answers the number of shared draws traced.
    int TracedTurns(int count) {
        int draws = 0;
        for (int turn = 1; turn <= count; ++turn) {
            ExchangeManaChoices();
            std::vector<std::string> r = TracedTurn(red), b = TracedTurn(blue);
            EXPECT_FALSE(r.empty());
            EXPECT_EQ(r, b) << "turn " << turn;
            EXPECT_EQ(State(red), State(blue)) << "turn " << turn;
            for (const std::string& line : r)
                draws += line.find("QVRandomizer") != std::string::npos;
        }
        return draws;
    }
};

} // namespace frostvale
