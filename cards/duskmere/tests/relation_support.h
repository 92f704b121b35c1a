#pragma once
// What the relation tests share: a card game with message boxes off, the
// relation spells of a group, and the groups on the board.
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "spells/pact_relation.h"
#include "spells/terrain_spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace duskmere {

using qvtest::Headless;

// Every group on the board whose first creature carries the spell number.
inline std::vector<CGroup*> GroupsWith(qvtest::CardGame& g, int number) {
    std::vector<CGroup*> out;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y))
                if (CGroup* group = s->GetGroup(); group && group->GetFirstCreature() &&
                                                   group->GetFirstCreature()->FindSpell(number))
                    out.push_back(group);
    return out;
}

// The relation of that number on each creature of the group, in order.
inline std::vector<IPactRelation*> Relations(CGroup* group, int number) {
    std::vector<IPactRelation*> out;
    for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
        out.push_back(FindPactRelation(c, number));
    return out;
}

inline int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// The log lines that `run` writes at level 5, each passed through `keep`,
// which answers the part to compare or an empty text to drop the line.
template <class Run, class Keep> std::vector<std::string> TracedLines(Run run, Keep keep) {
    std::string text;
    {
        qvtest::LogCapture log(5);
        run();
        text = log.Text();
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::string kept = keep(line); !kept.empty()) lines.push_back(kept);
    return lines;
}

// A card line of the log (dispels, deaths, dings, executions) without its
// time and instance number, which name the client; empty for other lines.
inline std::string CardLineOf(const std::string& line) {
    for (const char* mark : {"Dispelling: ", " dies", " dinged", "SPELLEXECUTE"})
        if (line.find(mark) != std::string::npos) {
            std::size_t gap = line.find("  ");
            std::string kept = line.substr(gap == std::string::npos ? 0 : gap + 2);
            return kept.substr(0, kept.find('&'));
        }
    return std::string();
}

} // namespace duskmere
