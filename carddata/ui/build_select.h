#pragma once
// The build choice of the deck file dialog: whether it has a "Build Me a
// Deck!" button and what pressing it does.
#include <string>

class QWidget;
class CCardCollection;

namespace qvdeckui {

class IBuildSelect {
public:
    virtual ~IBuildSelect() = default;
    virtual void SetButton(int controlId) = 0;
    // The id is not 0 and is the button's.
    virtual bool HasButton(int controlId) const = 0;
    // Lays the buttons out once the dialog is initialised.
    virtual void ArrangeButtons(QWidget* dialog) = 0;
    // Builds a deck and gives its path (empty when none was built); false
    // when there is nothing to build with.
    virtual bool Build(QWidget* parent, std::string& path) = 0;
};

// No button.
class SBS_Null : public IBuildSelect {
public:
    void SetButton(int) override {}
    bool HasButton(int) const override { return false; }
    void ArrangeButtons(QWidget*) override {}
    bool Build(QWidget*, std::string&) override { return false; }
};

// Builds from the player's collection for a house the player selects, and
// stores the deck as "<name>.dck" ("Auto-<house>.dck") in the current folder.
class SBuildMeADeck : public IBuildSelect {
public:
    explicit SBuildMeADeck(const CCardCollection& collection) : m_collection(collection) {}
    void SetButton(int controlId) override { m_button = controlId; }
    bool HasButton(int controlId) const override { return controlId != 0 && controlId == m_button; }
    // Hides Cancel and puts the build button where it stood (same right
    // and top edges, its own size).
    void ArrangeButtons(QWidget* dialog) override;
    bool Build(QWidget* parent, std::string& path) override;

private:
    const CCardCollection& m_collection;
    int m_button = 0;
};

} // namespace qvdeckui
