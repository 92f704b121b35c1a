#pragma once
// A filter tool bar: one button per filter of the shared filter button
// set, a right-click menu that selects, clears or inverts the bar's
// buttons, and skins (picture sets) chosen from that menu. Commands the
// bar does not handle itself go to the frame that holds it.
#include <array>
#include <string>
#include <vector>

#include "editor/widgets/calc_tool_bar.h"
#include "foundation/ui/command_target.h"

class CImageList;
class ISortEval;

enum : int {
    kCmdSelectAll = 32600,
    kCmdSelectNone = 32601,
    kCmdInvertSelected = 32602,
    kCmdApplyAllFilters = 32603,
    kCmdClearAllFilterBars = 32604,
};

class CMienToolBar : public CCalcToolBar, public KZUI::ICommandTarget {
public:
    explicit CMienToolBar(std::string kind, QWidget* parent = nullptr);
    ~CMienToolBar() override;

    // The bar's menus (104 and its own), then its buttons from the
    // tool-bar resource; the window text is the bar's name. False when the
    // resource is missing.
    bool Create(int resource, int barId, const std::string& name);

    // Loads the skin's pictures when the catalogue and the archive have
    // them (else the pictures stay), refits the bar and stores the name as
    // the preference text of the bar's name in any case.
    void SetSkin(const std::string& name);
    const std::string& Skin() const { return m_skin; }
    const std::string& Kind() const { return m_kind; }

    // The buttons whose pressed state is `state` (0, 1, or -1 for any);
    // without a list, whether there is one.
    bool CollectButtons(int state, std::vector<int>* list) const;
    // Normal, disabled and hot lists (each may be none); answers the lists
    // they replace in that order.
    std::array<CImageList*, 3> TakeImageLists(CImageList* normal, CImageList* disabled,
                                              CImageList* hot);
    // Buttons show the filter set's pressed and enabled states.
    void UpdateButtons();
    // Releases the pressed filters of the bar's kind that a person took
    // off the bar, so that every filter in force shows as a pressed
    // button; whether there were any.
    bool ReleaseHiddenButtons();
    // The skin's picture of the button, else the resource's.
    QIcon ButtonIcon(const KZUI::TBBUTTON& button) const override;

    void AddContextItems(QMenu* menu) override;
    bool HasCommandHandler(int id) const override;
    bool UpdateCommandUI(KZUI::SCmdUI& state) override;
    // Select, clear, invert and the skins; false for every other command.
    bool OnBarCommand(int id) override;

protected:
    // A filter button on the bar: checkable, named by its command, its
    // skin's size and its filter's state.
    void ButtonShown(int index) override;

private:
    QWidget* Frame() const {
        return parentWidget() ? parentWidget() : const_cast<CMienToolBar*>(this);
    }
    std::string SkinOfCommand(int id) const;
    void UpdateButton(int index);

    std::string m_kind;
    std::string m_skin;
    // The skin's button size; empty while the resource's pictures show.
    QSize m_buttonSize;
};

// The process-wide filter button set, as the frame and the bars reach it.
namespace FilterBars {
const ISortEval* const* ActiveFilter();
// Both throw std::out_of_range for a command outside the set's range.
bool IsPressed(int command);
void UpdateButton(KZUI::SCmdUI& state);
void Toggle(int command);
void ToggleAll(const std::vector<int>& commands);
} // namespace FilterBars
