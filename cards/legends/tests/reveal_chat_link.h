#pragma once
// The two clients of a reveal game joined by the chat link: the game
// windows' chat agents on a loopback game channel, so a line that the rules
// send to the opponent arrives as that client's chat line.
#include <memory>

#include "cards/legends/tests/reveal_game.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_loopback.h"
#include "testsupport/fake_agents.h"

namespace legendtest {

struct RevealChatLink : RevealGame {
    static constexpr const char* kNick[2] = {"red", "blue"};

    RevealChatLink() {
        for (int side : {0, 1}) {
            CardGame& g = Client(side);
            link.SetContext(side, &g.context);
            chat.SetContext(side, &g.context);
            owner[side].localRed = side == 0;
            owner[side].loginName = kNick[side];
            owner[side].opponentName = kNick[1 - side];
            agent[side] = std::make_unique<CMageChatAgent>(owner[side], &link.Endpoint(side));
        }
    }
    // What the game window does with the lines the rules hand it: a line
    // meant for the opponent goes out through its chat agent; then the
    // link carries everything sent.
    void Forward() {
        for (int side : {0, 1}) {
            for (const qvtest::ChatLine& line : Client(side).ui.chat)
                if (line.flags & 8) {
                    agent[side]->SendChat(kNick[side], line.text, line.flags);
                    ++sent[side];
                }
            Client(side).ui.chat.clear();
        }
        chat.Pump();
        link.Pump();
    }
    CGameLoopback link{kNick[0], kNick[1]};
    CChatLoopback chat{link};
    qvtest::FakeChatAgent owner[2];
    std::unique_ptr<CMageChatAgent> agent[2];
    int sent[2] = {0, 0};
};

} // namespace legendtest
