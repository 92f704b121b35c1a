/*
 * Shows a group of filter buttons whose pressed state lives in the shared filter button set, not
 * in the bar. A click is sent to the frame as a command, and UpdateButtons copies the set's states
 * back onto the actions. The context menu's selection commands gather buttons with CollectButtons
 * and flip them together, while its skin commands go to SetSkin, which fetches pictures from the
 * archive cache and installs them through TakeImageLists.
 */
#include "editor/widgets/mien_tool_bar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <stdexcept>

#include "editor/file_tree.h"
#include "editor/pref_texts.h"
#include "editor/sort/filter_buttons.h"
#include "foundation/folders.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/image_arch.h"
#include "graphics/media_caches.h"

namespace FilterBars {
const ISortEval* const* ActiveFilter() {
    return GetFilterButtonSet().ActiveFilter();
}
// The methods that walk a bar's buttons catch std::out_of_range around this call and skip the
// command.
bool IsPressed(int command) {
    return GetFilterButtonSet().IsPressed(command);
}
void UpdateButton(KZUI::SCmdUI& state) {
    GetFilterButtonSet().UpdateButton(state);
}
void Toggle(int command) {
    GetFilterButtonSet().Toggle(command);
}
void ToggleAll(const std::vector<int>& commands) {
    GetFilterButtonSet().ToggleAll(commands);
}
} // namespace FilterBars

namespace {

// The archive key relative to the images folder, which is where the
// archive cache looks; a path outside it is left whole (and does not load).
std::string ImagesRelative(const std::string& key) {
    // The first folder that is a prefix of the key wins. The added slash keeps a sibling from
    // matching: with "art/images", the key "art/images/bars/wood" becomes "bars/wood", but
    // "art/images2/wood" stays whole.
    for (int mode : {2, 0}) {
        std::string dir = GetDir(kDirImages, mode);
        if (dir.empty()) continue;
        if (dir.back() != '/') dir += '/';
        if (key.rfind(dir, 0) == 0) return key.substr(dir.size());
    }
    return key;
}

} // namespace

CMienToolBar::CMienToolBar(std::string kind, QWidget* parent)
    : CCalcToolBar(parent), m_kind(std::move(kind)) {}

CMienToolBar::~CMienToolBar() {
    // The lists belong to the archive cache; the bar lets go of them first.
    TakeImageLists(nullptr, nullptr, nullptr);
}

bool CMienToolBar::Create(int resource, int barId, const std::string& name) {
    // The second menu's number is the bar's offset from 59397, so bar 59402 uses menu 5 beside the
    // shared 104.
    ContextMenus() = {{104, -1}, {barId - 59397, -1}};
    setObjectName(KZUI::ToQString(name));
    setWindowTitle(KZUI::ToQString(name));
    KZUI::SetControlId(this, barId);
    // A person may take buttons off the bar and put them back.
    SetAdjustable(true);
    if (!LoadToolBar(resource)) return false;
    // A click asks the frame, which toggles the button and filters.
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* action) {
        // A checkable action has already flipped its own mark when this runs; UpdateButtons later
        // brings the mark back in line with the set. An action without a command sends nothing.
        if (const int command = action->data().toInt()) KZUI::SendCommand(Frame(), command, 0);
    });
    // Buttons may already be pressed in the set, so a new bar takes over their states.
    UpdateButtons();
    return true;
}

void CMienToolBar::ButtonShown(int index) {
    const int command = GetButton(index).idCommand;
    if (command == 0) return;
    QAction* action = ActionOf(index);
    // Needed before UpdateButton below, as an action that is not checkable shows no check mark.
    action->setCheckable(true);
    // Named by its command, as the main toolbar's buttons are.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        button->setObjectName(QString::number(command));
        // The size is valid only after TakeImageLists has seen pictures; a button put back on the
        // bar later gets its size here.
        if (m_buttonSize.isValid()) button->setFixedSize(m_buttonSize);
    }
    UpdateButton(index);
}

QIcon CMienToolBar::ButtonIcon(const KZUI::TBBUTTON& button) const {
    const QIcon skin = ToolbarImageIcon(this, button.iBitmap);
    return skin.isNull() ? CCalcToolBar::ButtonIcon(button) : skin;
}

// Releases pressed buttons that have been taken off the bar, which would otherwise go on filtering
// out of sight. ToggleAll flips whatever it is given, so only pressed commands are collected.
// Returns whether anything was released.
bool CMienToolBar::ReleaseHiddenButtons() {
    std::vector<int> hidden;
    for (const KZUI::TBBUTTON& b : ResourceButtons()) {
        if (b.idCommand == 0 || CommandToIndex(b.idCommand) >= 0) continue;
        try {
            if (FilterBars::IsPressed(b.idCommand)) hidden.push_back(b.idCommand);
        } catch (const std::out_of_range&) {
        }
    }
    if (hidden.empty()) return false;
    FilterBars::ToggleAll(hidden);
    return true;
}

void CMienToolBar::UpdateButtons() {
    for (int i = 0; i < GetCount(); ++i) UpdateButton(i);
}

void CMienToolBar::UpdateButton(int index) {
    const int command = GetButton(index).idCommand;
    if (command == 0) return;
    KZUI::SCmdUI state;
    state.id = command;
    FilterBars::UpdateButton(state);
    ActionOf(index)->setEnabled(state.enabled);
    // setChecked does not emit triggered, so copying the state back sends no new command to the
    // frame.
    ActionOf(index)->setChecked(state.checked);
}

// A state of 1 matches pressed buttons, 0 released ones and -1 every button with a command.
// Without a list the search stops at the first match and only answers whether there is one; with a
// list the matches are appended to what it already holds.
bool CMienToolBar::CollectButtons(int state, std::vector<int>* list) const {
    for (int i = 0; i < GetCount(); ++i) {
        const int command = GetButton(i).idCommand;
        if (command == 0) continue;
        bool match = state == -1;
        if (!match) {
            try {
                match = FilterBars::IsPressed(command) == (state == 1);
            } catch (const std::out_of_range&) {
                continue;
            }
        }
        if (!match) continue;
        if (!list) return true;
        list->push_back(command);
    }
    return list && !list->empty();
}

std::array<CImageList*, 3> CMienToolBar::TakeImageLists(CImageList* normal, CImageList* disabled,
                                                        CImageList* hot) {
    SImageListHandles h;
    h.lists[0] = normal;
    h.lists[1] = disabled;
    h.lists[2] = hot;
    const CSize size = FirstImageSize(h);
    // Without pictures the present sizes stay. Otherwise the button is the picture plus a margin:
    // 16 x 15 gives 23 x 21.
    if (size != CSize()) {
        setIconSize(QSize(size.cx, size.cy));
        m_buttonSize = QSize(size.cx + 7, size.cy + 6);
        for (QAction* action : actions())
            if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
                button->setFixedSize(m_buttonSize);
    }
    return SetToolbarImageLists(this, h);
}

void CMienToolBar::SetSkin(const std::string& name) {
    m_skin = name;
    if (const KZ::SFileData* file = KZ::SkinsCatalogue().Find(m_kind, name)) {
        std::string key = file->path;
        const std::size_t slash = key.find_last_of('/');
        const std::size_t dot = key.rfind('.');
        // Only a dot after the last slash starts an extension: "bars/wood.png" becomes
        // "bars/wood", while "bars.old/wood" is kept whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) key.erase(dot);
        const std::string relative = ImagesRelative(key);
        // Without an archive the bar keeps its current pictures, though the name is still
        // remembered and stored. The disabled and hot lists are opened only while their slots are
        // empty.
        if (KZUI::CImageArk* ark = GetImageArchive(relative, 3)) {
            // The disabled and hot pictures lie beside the normal ones.
            if (!ark->Get(1)) OpenImageArch(kDirImages, relative, ".disabled", 1, *ark->Slot(1));
            if (!ark->Get(2)) OpenImageArch(kDirImages, relative, ".hot", 1, *ark->Slot(2));
            const SImageListHandles h = ark->Handles();
            TakeImageLists(h.lists[0], h.lists[1], h.lists[2]);
        }
    }
    KZUI::RefitToolBar(this);
    // The window title is the preference's key, so Create must have set it before a skin is
    // chosen.
    SetPreferenceText(KZUI::FromQString(windowTitle()), m_skin);
}

// An empty result means the command names no skin of this kind; the callers rely on that to pass
// the command on.
std::string CMienToolBar::SkinOfCommand(int id) const {
    return KZ::SkinsCatalogue().NameForCommand(m_kind, id);
}

void CMienToolBar::AddContextItems(QMenu* menu) {
    std::vector<KZ::SMenuItem> items;
    KZ::SkinsCatalogue().AppendMenuItems(m_kind, items);
    for (const KZ::SMenuItem& item : items) {
        QAction* a = menu->addAction(KZUI::ToQString(item.text));
        // The id travels as the action's data, so the chosen entry can be traced back to its skin.
        a->setData(item.id);
    }
}

bool CMienToolBar::HasCommandHandler(int id) const {
    return (id >= kCmdSelectAll && id <= kCmdInvertSelected) || !SkinOfCommand(id).empty();
}

bool CMienToolBar::UpdateCommandUI(KZUI::SCmdUI& state) {
    switch (state.id) {
    case kCmdSelectAll:
        // Enabled while at least one button is released; the next two cases likewise need a
        // pressed button, or any button at all.
        state.Enable(CollectButtons(0, nullptr));
        return true;
    case kCmdSelectNone:
        state.Enable(CollectButtons(1, nullptr));
        return true;
    case kCmdInvertSelected:
        state.Enable(CollectButtons(-1, nullptr));
        return true;
    default:
        break;
    }
    const std::string skin = SkinOfCommand(state.id);
    if (skin.empty()) return false;
    // The current skin is checked and disabled, so it cannot be chosen again.
    state.SetCheck(skin == m_skin);
    state.Enable(skin != m_skin);
    return true;
}

bool CMienToolBar::OnBarCommand(int id) {
    if (id >= kCmdSelectAll && id <= kCmdInvertSelected) {
        // Indexed by the command's offset from kCmdSelectAll, so the order must match the command
        // ids. Since ToggleAll flips, selecting all gathers only the released buttons: with A
        // pressed and B and C released, just B and C are toggled.
        static constexpr int kStates[] = {0, 1, -1};
        std::vector<int> list;
        CollectButtons(kStates[id - kCmdSelectAll], &list);
        if (!list.empty()) {
            FilterBars::ToggleAll(list);
            UpdateButtons();
            // Sent once after the whole group has changed, so the filters are not applied for each
            // button.
            KZUI::SendCommand(Frame(), kCmdApplyAllFilters, 0);
        }
        // The command counts as handled even when no button matched.
        return true;
    }
    const std::string skin = SkinOfCommand(id);
    if (skin.empty()) return false;
    SetSkin(skin);
    return true;
}
