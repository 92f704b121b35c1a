#pragma once
// The tutorial: a chain of prepared games, one map per scenario. Each map
// brings its scenario spell onto the world; when it executes it sets up the
// lesson and shows its hints (with the lesson's labels drawn over the board
// meanwhile). At each later commence the kernel asks the world's spells for
// the next map: the scenario checks its objective, offers a retry when it
// was missed, and names the same map again or the next one.
//
// Scenario n is spell 8192 + n; 1 to 6 are lessons, 7 the last map, which
// only carries its number.
#include <string>
#include <vector>

#include "spells/spell.h"

// The dialogs a lesson shows. The shell installs its message and question
// dialogs; the default goes through the platform's message box (scripted in
// headless runs and tests).
class IScenarioDialogs {
public:
    virtual ~IScenarioDialogs();
    // The hint pages; answers the dialog's result (8: the player closed
    // the game).
    virtual int ShowHints(const std::vector<std::string>& hints);
    // A yes/no question; answers 6 for yes.
    virtual int AskQuestion(const std::string& text);
    // The word that the lesson is passed, before the next one loads.
    virtual void TellSuccess(const std::string& text);
};
// Installs the dialogs (null: the default).
void SetScenarioDialogs(IScenarioDialogs* dialogs);
IScenarioDialogs& ScenarioDialogs();

class BScenario : public CSpell {
public:
    explicit BScenario(CPlayer* owner);
    ~BScenario() override;

    int GetNumber() const override;
    void AlterScenarioString(std::string* text) override;
    void AlterLabelString(std::string* text) override;

    virtual int ScenarioNumber() const = 0;
    // Whether the scenario is ready to name the next map.
    virtual bool MayAdvance();
    virtual bool ObjectiveMet() = 0;

    // Shows a lesson: the objective in the message pane, the hints with the
    // labels over the board; answers the dialog's result.
    int ShowMessage(const std::vector<std::string>& hints, const std::string& objective,
                    const std::string& failure);
    // 1 when the objective was met or the player declines to try again.
    int AskRetry();
    void ShowLabels();
    void HideLabels();
    bool LabelsShown() const { return m_labelsShown; }
    const std::string& GetMessageText() const { return m_message; }

private:
    // Stands for the board picture saved while the labels are shown: the
    // game screen keeps the pictures and draws the labels while the label
    // string names them.
    bool m_labelsShown = false;
    std::string m_message;
};

class SScenario1 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 1; }
    bool ObjectiveMet() override;
    void Execute() override;
};

class SScenario2 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 2; }
    bool ObjectiveMet() override;
    void Execute() override;
    int GetNotedClarity() const { return m_clarity; }

private:
    int m_clarity = 0;
};

class SScenario3 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 3; }
    bool ObjectiveMet() override;
    void Execute() override;
};

class SScenario4 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 4; }
    bool ObjectiveMet() override;
    void Execute() override;
};

class SScenario5 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 5; }
    bool ObjectiveMet() override;
    void Execute() override;
    void OnPreMovePhase() override;
};

class SScenario6 : public BScenario {
public:
    using BScenario::BScenario;
    int ScenarioNumber() const override { return 6; }
    bool MayAdvance() override;
    bool ObjectiveMet() override;
    void Execute() override;
    void OnPreMovePhase() override;
    int GetTurnCount() const { return m_turns; }

private:
    int m_turns = 0;
};

// The last map's spell: only its number.
class SScenario7 : public CSpell {
public:
    explicit SScenario7(CPlayer* owner);
    int GetNumber() const override { return 8199; }
};

// The objective, failure and success texts of the lessons.
const std::string& ScenarioObjectiveText(int scenario);
const std::string& ScenarioFailureText(int scenario);
const std::string& ScenarioSuccessText(int scenario);

// Enters 8193..8199 into the helper registry.
void RegisterScenarios();
