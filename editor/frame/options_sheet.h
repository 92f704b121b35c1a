#pragma once
// The options sheet "Quillmark Options": the Deck, Advanced and Keys &&
// Mouse pages. Values live in the settings under Options; they are read
// with the settings archive at start-up and written with it at exit.
#include <QDialog>

#include <functional>
#include <string>

#include "geometry/tile_layout.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// What the pages ask of the frame.
struct SOptionsOwner {
    std::function<void()> showAllDecks;
    std::function<void()> resizeAllDecks;
    // Whether the active deck is preconstructed; none without a deck.
    std::function<int()> activeDeckKind; // 0 none, 1 owned, 2 preconstructed
    // Drops the cached card pictures ("Use Less Memory" turned on).
    std::function<void()> releasePictures;
};

class CSheetOptions : public QDialog, public IDeckTileOptions {
public:
    CSheetOptions(SOptionsOwner owner, QWidget* parent);
    ~CSheetOptions() override;

    // Loading: each page reads its values, then shows them. Storing: the
    // controls first, then the values are written.
    void Serialize(bool loading);
    void PullControls();
    void PushControls();
    // Sets the process-wide flag and drops the cached card pictures.
    void ApplyLessMemory();
    void ShowKeysPage();
    int CurrentPage() const;

    // IDeckTileOptions
    int TileArt() const override { return m_tileArt; }
    int TilingDirection() const override { return m_tiling; }
    bool HotZones() const { return m_selecting == 1; }
    bool AutoMaximize() const { return m_autoMaximize != 0; }
    bool AutoNewDeck() const { return m_autoNewDeck != 0; }
    bool AutoKeyHelp() const { return m_autoKeyHelp != 0; }
    const std::string& QuantityWidget() const { return m_quantity; }

    QTabWidget* Pages() const { return m_pages; }

    // Escape leaves as the close box does.
    void reject() override;

protected:
    // The close box hides the sheet and keeps what it showed.
    void closeEvent(QCloseEvent* event) override;

private:
    SOptionsOwner m_owner;
    QTabWidget* m_pages = nullptr;
    QRadioButton* m_radios[7] = {};
    QCheckBox* m_checks[4] = {};
    QRadioButton* m_owned = nullptr;
    QRadioButton* m_precon = nullptr;
    QLineEdit* m_widget[3] = {};

    int m_tiling = 0;
    int m_tileArt = 2;
    int m_selecting = 0;
    int m_autoMaximize = 1;
    int m_autoNewDeck = 1;
    int m_autoKeyHelp = 1;
    bool m_lessMemory = false;
    std::string m_quantity = "-- ";
};

// "About Quillmark": the version block's description, builds and notice.
class CFileVersionInfoDlg : public QDialog {
public:
    explicit CFileVersionInfoDlg(QWidget* parent);
    std::string texts[3];
};
