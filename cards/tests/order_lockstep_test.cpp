// Every card cast as its orders carry it: the caster's client aims the card
// at a target on its own view of the board and writes the order packet;
// each client reads the packet, binds the card to the target it names on
// its own view (red's and blue's are mirror images) and casts it. Both
// clients then sum up alike, cast after cast and over the turn that
// follows. Each card file is met: every set's every house has cards that
// reach both clients so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/randomizer.h"
#include "foundation/string_list.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_casting.h"
#include "model/square.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/registration_order.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/card_game.h"
#include "testsupport/catalogue_fixture.h"

namespace {

using qvtest::CardGame;

struct SPair {
    SPair() {
        for (CardGame* g : {&red, &blue}) {
            SGameSentry scope(g->context);
            g->Group(g->Red(), 3, 3, 3, 1, 1);
            g->Group(g->Red(), 4, 3, 2, 0, 1);
            g->Group(g->Blue(), 8, 8, 3, 1, 2);
            g->Group(g->Blue(), 7, 8, 2, 0, 2);
            // A town of each side, the red group's beside it.
            g->At(5, 2)->TakeStructure(std::make_unique<CTown>(g->At(5, 2), g->Red(), 0, 0));
            g->At(6, 9)->TakeStructure(std::make_unique<CTown>(g->At(6, 9), g->Blue(), 0, 0));
            g->orders.localPlayer = g->kernel.GetLocalPlayer();
            g->orders.otherPlayer = g->kernel.GetRemotePlayer();
            const bool localRed = g == &red;
            g->orders.squareAt = [g, localRed](int x, int y, int side) {
                return OrderSquareAt(g->kernel.GetBoard(), {x, y}, side, localRed);
            };
        }
    }
    CardGame& Client(int side) { return side == 0 ? red : blue; }
    CardGame red{4242, true};
    CardGame blue{4242, false};
};

std::string Summary(CardGame& g) {
    SGameSentry scope(g.context);
    SGameSum_ sum(g.kernel.IsViewTurned());
    sum.Compute(g.kernel.GetBoard());
    sum.AddPlayers(g.kernel);
    std::string text = sum.TerseText();
    for (int category = 1; category < SGameSum_::kCategories; ++category)
        text += "\n" + sum.DetailText(category);
    return text + "\ndraws " + std::to_string(g.context.SharedRandomizer()->GetDrawCount());
}

bool Takes(CSpellTarget* target, CSpell* spell) {
    SpellVerdict verdict;
    return target && target->TargetCheck(spell, verdict) == 1;
}

// Aims the caster's card at the first target, in board order, that takes
// it; false when none does.
bool Aim(CSpell* spell) {
    const int kind = spell->GetTargetType();
    const std::vector<CSquare*> squares = BoardSquares(GetKernel()->GetBoard());
    switch (kind) {
    case 1:
    case 2:
    case 3:
        for (CSquare* s : squares)
            if (CGroup* g = s->GetGroup())
                for (int i = 0; i < static_cast<int>(g->Walk().size()); ++i)
                    if (Takes(BindPotentTarget(spell, s, i, kind), spell)) return true;
        return false;
    case 4:
    case 8:
    case 12:
        for (CSquare* s : squares)
            if (s->GetGroup() && Takes(BindPotentTarget(spell, s, -1, kind), spell)) return true;
        return false;
    case 16:
    case 32:
    case 64:
        for (CSquare* s : squares)
            if (Takes(BindPotentTarget(spell, s, -1, kind), spell)) return true;
        return false;
    case 128:
        return Takes(BindPotentTarget(spell, nullptr, -1, kind), spell);
    default:
        return false;
    }
}

// Red's card, written as red's orders and cast on each client from the
// packet it reads. Empty when red found no target; else what the clients
// came to ("cast" or "refused" on each, and whether they agree).
std::string CastByOrder(SPair& pair, int number) {
    QVStringList sent;
    {
        CardGame& g = pair.red;
        SGameSentry scope(g.context);
        SpellRef spell(MakeCardSpell(number, g.Red()));
        if (!spell || !Aim(spell.get())) return {};
        CSpellChain chain;
        chain.Add(std::make_unique<CSpellPacket>(spell.get()));
        chain.Store(sent);
    }
    std::string outcome[2];
    for (int side : {0, 1}) {
        CardGame& g = pair.Client(side);
        SGameSentry scope(g.context);
        SListReader in(sent);
        CSpellChain chain;
        EXPECT_TRUE(chain.Read(in)) << number;
        // Red's own orders on red's client, the other player's on blue's.
        EXPECT_EQ(chain.ResolveAll(g.orders, side == 0 ? -1 : 0), 0) << number;
        CSpell* spell = chain.Count() == 1 ? chain.At(0).spell.get() : nullptr;
        outcome[side] = spell && g.kernel.CastSpell(spell, 0, nullptr) ? "cast" : "refused";
    }
    return outcome[0] == outcome[1] ? outcome[0] : outcome[0] + " and " + outcome[1];
}

TEST(OrderLockstep, EveryCardCastFromItsOrderPacketSumsUpAlikeOnBothClients) {
    qvplatform::SetHeadlessMode(1);
    std::set<int> cards;
    for (int n : CardRegistrationOrder()) cards.insert(n);
    // A card's house, from its installed cost line ("number,first,second,house,rarity").
    std::map<int, int> houseOf;
    for (const qvtest::CatalogueLine& line : qvtest::InstalledCostLines()) {
        std::istringstream in(line.text);
        std::string field;
        for (int i = 0; i < 4 && std::getline(in, field, ','); ++i)
            if (i == 3) houseOf[line.number] = std::atoi(field.c_str());
    }
    ASSERT_FALSE(houseOf.empty()) << qvtest::InstalledCosts();
    // The card files: a set's house each.
    std::map<std::pair<int, int>, int> castOfFile, cardsOfFile;
    int cast = 0;
    for (int number : cards) {
        SPair pair;
        const std::pair<int, int> file{CardSetOfNumber(number), houseOf[number]};
        ++cardsOfFile[file];
        const std::string outcome = CastByOrder(pair, number);
        if (outcome.empty()) continue;
        EXPECT_TRUE(outcome == "cast" || outcome == "refused") << number << ": " << outcome;
        EXPECT_EQ(Summary(pair.red), Summary(pair.blue)) << "card " << number << " cast";
        for (CardGame* g : {&pair.red, &pair.blue}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(pair.red), Summary(pair.blue)) << "card " << number << ", a turn on";
        if (outcome == "cast") ++castOfFile[file], ++cast;
    }
    for (const auto& [file, count] : cardsOfFile)
        EXPECT_GT(castOfFile[file], 0) << "set " << file.first << ", house " << file.second
                                       << ": none of its " << count << " cards was cast";
    EXPECT_GT(cast, static_cast<int>(cards.size()) / 2);
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

} // namespace
