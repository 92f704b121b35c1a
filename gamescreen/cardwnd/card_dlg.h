#pragma once
// The card window: the card set's frame with the card's art, mana cost,
// credit and rarity, and three labels over it (name, description line and
// one page of the card's text).
#include <string>

#include "foundation/geometry_ops.h"
#include "windowing/zoom_dialog.h"

class CDIB;
class CSpellCost;
class QLabel;
struct CardDataEntry;

class CCardDlg : public CZoomDialog {
public:
    CCardDlg(int cardNumber, int templateId, QWidget* parent);
    ~CCardDlg() override;

    void SetCard(int number, int secondNumber = 0);

    virtual int GetSide() const;
    virtual const CSpellCost& GetCardCost() const;
    virtual std::string GetNameText() const;
    virtual std::string GetDescriptionText();
    virtual std::string GetPageText() const;
    virtual CDIB* GetArtSource() const;
    virtual SPlacement GetArtPlacement() const;
    virtual bool ShowsName() const { return true; }
    virtual bool ShowsCredit() const { return true; }
    virtual bool ShowsCost() const { return true; }
    virtual bool ShowsDescription() const { return true; }
    virtual bool ShowsText() const { return true; }
    virtual bool LoadSetArt(int cardNumber);
    virtual bool DrawArt(int cardNumber);
    virtual void SetUpNameLabel(int variant);
    virtual void SetUpDescriptionLabel(int variant);
    virtual void SetUpTextLabel(int variant);
    virtual void SetTextPage(int side, int code);

    bool OnInitDialog() override;
    void Paint(CDC* dc) override;

    int GetCardNumber() const;
    void AdjustTextLabelPlace(const std::string& description);
    void ShowDlgItem(QWidget* control, bool show);
    // Shows the three controls when the card has text 1, text 2, a helper.
    void ShowTextPageRadios(QWidget* first, QWidget* second, QWidget* third);
    // The chosen radio index 0..3 ("T", "F", "M", "H").
    void OnTextPageRadio(int radioIndex);
    void SelectTextPage(int page);
    static void SetControlText(QWidget* control, const std::string& text);

    QLabel* NameLabel() const { return m_nameLabel; }
    QLabel* DescriptionLabel() const { return m_descriptionLabel; }
    QLabel* TextLabel() const { return m_textLabel; }
    const CardDataEntry* Entry(int side) const { return side == 1 ? m_entry1 : m_entry0; }
    // How many times the whole window was redrawn by a page change.
    int PageRedraws() const { return m_pageRedraws; }
    int m_radioIndex = 0;

private:
    void BuildCardImage();
    const CardDataEntry* SideEntry() const;
    void SetUpLabel(QLabel* label, int layoutId, int fontId, int variant);

    const CardDataEntry* m_entry0 = nullptr;
    const CardDataEntry* m_entry1 = nullptr;
    int m_side = -1;
    int m_code = -1;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    int m_pageRedraws = 0;
};
