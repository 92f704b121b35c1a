#pragma once
// The creature help: a creature's card picture (a novice's nation picture)
// with its name, house, damage, armour, hit points, level, card text and
// remaining turns over it. Modeless over the game window; a click or Enter
// closes it through the host.
#include <array>
#include <memory>
#include <string>

#include "windowing/paint_dialog.h"

class CColorText;
class CDIB;
class IMinionHelp;
class QVCreature;

// Label ids, in the order the window keeps them.
enum : int {
    kHelpName = 197,
    kHelpHouse = 198,
    kHelpHand = 193,
    kHelpMissile = 196,
    kHelpArmor = 191,
    kHelpHitPoints = 194,
    kHelpLevel = 195,
    kHelpText = 199,
    kHelpDuration = 192
};

class CMinionHelp : public CPaintDialog {
public:
    // Modal 0 makes the window at once, modeless.
    CMinionHelp(QVCreature* creature, IMinionHelp* host, int modal = 0);
    CMinionHelp(int houseBit, IMinionHelp* host, int modal = 0);
    ~CMinionHelp() override;

    bool OnInitDialog();
    void Paint(CDC* dc) override;

    CColorText* Label(int id) const;
    CDIB* Background() const { return m_background.get(); }
    QVCreature* Creature() const { return m_creature; }
    bool IsNoviceHelp() const { return m_cardNumber == 0; }
    int HouseBit() const { return m_houseBit; }

    // The name shown: the creature's own, else one a spell on it gives,
    // else its card's.
    static std::string CreatureDisplayName(QVCreature* creature, int cardNumber);
    // The four stat lines and the level, each in the longest form that
    // fits on one line of its label.
    void ShowStats();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void ShowCreatureTexts();
    void SetUpHelpLabel(CColorText* label, int id, int variant, bool big);
    void Close();

    IMinionHelp* m_host;
    int m_modal;
    std::unique_ptr<CDIB> m_background;
    int m_houseBit = 0;
    QVCreature* m_creature = nullptr;
    int m_cardNumber = 0;
    // A novice help's creature: one recruit of the house, the help's own.
    std::unique_ptr<QVCreature> m_prototype;
    std::array<CColorText*, 9> m_labels{};
};

// "text: number", shown.
void ShowNumberLine(CColorText* label, const std::string& text, int number);
// The text, or "prefix: text", shown.
void ShowPrefixedText(CColorText* label, const std::string& prefix, const std::string& text);
