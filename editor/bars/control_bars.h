#pragma once
// The four dialog bars the editor's main frame docks at its top: the
// collection strip, the count button, the login button and the search box.
// Each asks the frame for everything through its own interface.
#include <memory>
#include <string>

#include "editor/bars/bar_interfaces.h"
#include "editor/bars/card_tile.h"
#include "editor/bars/count_state.h"
#include "editor/widgets/tile_bar.h"

class QComboBox;
class QPushButton;

// Template ids and the controls on them.
inline constexpr int kLoginBarTemplate = 1;
inline constexpr int kCollBarTemplate = 2;
inline constexpr int kCountBarTemplate = 3;
inline constexpr int kSearchBarTemplate = 4;
inline constexpr int kSearchCombo = 1059;
inline constexpr int kCountButton = 1060;
inline constexpr int kLoginButton = 1062;

class CQMCollBar : public CTileBar, public ICardTile {
public:
    explicit CQMCollBar(IQMCollBar* frame, QWidget* parent = nullptr);

    bool CreateDefault(QWidget* frame, int index) override;
    CDIB* GetBarArt() override;
    std::unique_ptr<CDIBTile> NewTile() override;
    void AssignItem(int item, CDIBTile* tile) override;
    // Redraws the name strip of the first tile showing the card.
    void RefreshCard(int card);
    // The copies a click at `fraction` across the card's tile would add;
    // also the count the tiles' cursor shows.
    int HotZoneQuantity(int card, double fraction);

    bool OnItemLButtonDown(unsigned flags, double fraction, int item, CDIBTile* tile) override;
    bool OnItemRButtonDown(unsigned flags, double fraction, int item, CDIBTile* tile) override;
    bool OnItemMouseMove(unsigned flags, double fraction, int item, CDIBTile* tile) override;

    IDIBTile* TileOwner() override { return this; }
    CSize TileArt() override { return CSize{0, 0}; }
    bool ShowsArt() override { return true; }
    const JCollActivity* DeckActivity() override;
    const CollectionEntry* FindEntry(int card) override;

private:
    static int CardOf(CDIBTile* tile);
    IQMCollBar* m_frame;
};

class CQMCountBar : public CDlgPanel {
public:
    explicit CQMCountBar(IQMCountBar* frame, QWidget* parent = nullptr);
    ~CQMCountBar() override;

    // Shows "0 cards of 0 types." disabled from the start.
    bool CreateDefault(QWidget* frame, int index) override;
    void DoDataExchange(bool toControls) override;
    void SetCounts(unsigned cards, unsigned types, bool isTotal);
    // Enabled exactly while filtered.
    void OnIdleUpdate() override;
    const SCountState& Counts() const { return *m_counts; }
    QPushButton* Button() const { return m_button; }

protected:
    bool OnCommand(int id, int code, QWidget* control) override;

private:
    IQMCountBar* m_frame;
    std::unique_ptr<SCountState> m_counts;
    QPushButton* m_button = nullptr;
};

class CQMLoginBar : public CDlgPanel {
public:
    explicit CQMLoginBar(IQMLoginBar* frame, QWidget* parent = nullptr);
    bool CreateDefault(QWidget* frame, int index) override;
    void OnIdleUpdate() override;
    // An empty text leaves the caption alone.
    void SetAccountText(const std::string& text);
    QPushButton* Button() const;

protected:
    bool OnCommand(int id, int code, QWidget* control) override;

private:
    IQMLoginBar* m_frame;
};

class CQMSearchBar : public CDlgPanel {
public:
    explicit CQMSearchBar(IQMSearchBar* frame, QWidget* parent = nullptr);
    bool CreateDefault(QWidget* frame, int index) override;
    void DoDataExchange(bool toControls) override;
    // Enabled while the collection holds cards.
    void OnIdleUpdate() override;
    QComboBox* Combo() const { return m_combo; }

protected:
    bool OnCommand(int id, int code, QWidget* control) override;

private:
    IQMSearchBar* m_frame;
    QComboBox* m_combo = nullptr;
};
