/*
 * Logs each call by name and answers it from fields that tests set, without drawing anything.
 * Starting and stopping the battle timer just changes a flag, and chat lines and hosted boxes are
 * added to lists for the test to read.
 */
#include "testsupport/fake_ui.h"

namespace qvtest {

bool FakeUI::ChooseMinion(CGroup*, CSpell*) {
    Note("ChooseMinion");
    return chooseMinionResult;
}

bool FakeUI::StartBattleTimer() {
    Note("StartBattleTimer");
    // A refused start leaves the flag alone, so a timer already running stays on.
    if (startBattleTimerResult) battleTimerRunning = true;
    return startBattleTimerResult;
}

bool FakeUI::StopBattleTimer() {
    Note("StopBattleTimer");
    // The answer is whether the timer was running, so a second stop gives false.
    bool was = battleTimerRunning;
    battleTimerRunning = false;
    return was;
}

bool FakeUI::PaneAddSpell(CSpellTarget* key, CSpell*) {
    Note("PaneAddSpell");
    // The null test matters because `paneObject` is null by default and would match a null key.
    return key && key == paneObject;
}

bool FakeUI::PaneRemoveSpell(CSpellTarget* object, CSpell*) {
    Note("PaneRemoveSpell");
    return object && object == paneObject;
}

int FakeUI::RefreshHand(CPlayer* player, int kind) {
    Note("RefreshHand");
    return refreshHand ? refreshHand(player, kind) : 0;
}

int FakeUI::ChooseManaFor(CSpellTarget*, int) {
    Note("ChooseManaFor");
    return chosenSphere;
}

bool FakeUI::AnimateCreature(QVCreature* creature, int, int) {
    Note("AnimateCreature");
    return creature != nullptr;
}

bool FakeUI::FlashCreature(QVCreature* creature, int) {
    Note("FlashCreature");
    return creature != nullptr;
}

void FakeUI::AddChatText(const CPlayer*, const std::string& text, int colourSpec, int flags) {
    Note("AddChatText");
    // The player is ignored and the speaker left empty; AddChatLine is the call that records a
    // speaker.
    chat.push_back({"", text, colourSpec, flags});
}

void FakeUI::AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                         int flags) {
    Note("AddChatLine");
    chat.push_back({speaker, text, colourSpec, flags});
}

void FakeUI::ClearChat() {
    Note("ClearChat");
    chat.clear();
}

int FakeUI::ShowHostedBox(const std::string& text, const std::string& title) {
    Note("ShowHostedBox");
    hostedBoxes.emplace_back(text, title);
    return 0;
}

} // namespace qvtest
