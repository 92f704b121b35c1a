#pragma once
// The house selection of "Build Me a Deck!": twelve house areas on a
// background picture, a name box for the new deck, and OK and Cancel areas.
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <array>
#include <string>

#include "carddata/house_places.h"
#include "foundation/geometry.h"

namespace qvdeckui {

// One house's place in the dialog (dialog pixels, right and bottom
// exclusive), its two pictures and whether it can still be chosen.
struct SHouseArea {
    int house = 0;
    CRect rect;
    QImage portrait;
    QImage assignment;
    bool enabled = true;
};

// The process-wide table, index 0..12 (entry 0 has an empty rectangle). A
// house whose build failed stays disabled for the rest of the run.
std::array<SHouseArea, 13>& HouseAreas();
void DisableHouseArea(int house);
// Loads the pictures still missing; answers how many loaded.
int LoadHouseImages();
// Back to the start: every house enabled, no pictures (tests).
void ResetHouseAreas();

// An edit that refuses the characters of its mask.
class CMaskedEdit : public QLineEdit {
public:
    explicit CMaskedEdit(QWidget* parent = nullptr);
    // Also removes those characters from the current text.
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return m_mask; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_mask;
};

class CDeckSelectHouseDlg : public QDialog {
public:
    static constexpr int kResourceId = 703;
    static constexpr int kNameBoxId = 731;
    // The five characters a deck name may not hold.
    static constexpr const char* kRefusedCharacters = "/\\:?*";
    static constexpr CRect kOkArea = qvhouse::kOkArea;
    static constexpr CRect kCancelArea = qvhouse::kCancelArea;
    static constexpr CRect kNameBoxPlace = qvhouse::kNameBoxPlace;
    static constexpr CRect kPortraitPlace = qvhouse::kPortraitPlace;
    static constexpr CRect kDescriptionPlace = qvhouse::kDescriptionPlace;

    CDeckSelectHouseDlg(int suggestedHouse, std::string deckName, QWidget* parent);

    int SelectedHouse() const { return m_house; }
    // The name typed; read back however the dialog ends, so that leaving
    // it never loses what was typed.
    const std::string& DeckName() const { return m_name; }
    CMaskedEdit* NameBox() const { return m_nameBox; }

    // A left-button press at a dialog point: OK, Cancel, a house or nothing.
    void PressAt(CPoint point);
    // The next (step 1) or previous (-1) house that can be chosen, from
    // the selected one, round the twelve.
    void StepHouse(int step);

    void done(int result) override;
    // Escape and the close box end it as Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
    int m_house;
    std::string m_name;
    CMaskedEdit* m_nameBox;
};

} // namespace qvdeckui
