/*
 * Fills, reads and selects in Qt list boxes, combo boxes and scroll bars, passing widget text
 * through ToQString and FromQString. Commands on a combo treat its edit text as the user's value:
 * CommitComboText turns it into a selected item, while RefillCombo carries it across a change of
 * the item list. UpdateComboList refills only when ComboMatchesList finds a difference. For scroll
 * bars, ScrollCodeTarget only computes a position and ScrollControl applies it.
 */
#include "foundation/ui/control_utils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVariant>

#include "foundation/ui/qt_text.h"

namespace KZUI {

namespace {
constexpr int kDataRole = Qt::UserRole;

// A combo that is not editable yields an empty text here, so CommitComboText answers -1 for it and
// RefillCombo ends with nothing selected.
QString EditText(const QComboBox* combo) {
    return combo->isEditable() ? combo->currentText() : QString();
}
} // namespace

int AddListItem(QListWidget* list, const std::string& text, void* data) {
    if (!list) return -1;
    auto* item = new QListWidgetItem(ToQString(text), list);
    item->setData(kDataRole, QVariant::fromValue<void*>(data));
    return list->row(item);
}

void* ListItemData(const QListWidget* list, int index) {
    if (!list) return nullptr;
    // The item lookup gives null for a row out of range, which also covers the -1 that
    // currentRow() reports when no row is current.
    const QListWidgetItem* item = list->item(index);
    return item ? item->data(kDataRole).value<void*>() : nullptr;
}

void* SelectedListItemData(const QListWidget* list) {
    if (!list) return nullptr;
    return ListItemData(list, list->currentRow());
}

bool ComboHasSelection(const QComboBox* combo) {
    return combo && combo->currentIndex() >= 0;
}

std::string SelectedComboText(const QComboBox* combo) {
    if (!ComboHasSelection(combo)) return {};
    return FromQString(combo->itemText(combo->currentIndex()));
}

int CommitComboText(QComboBox* combo) {
    if (!combo) return -1;
    const QString text = EditText(combo);
    if (text.isEmpty()) return -1;
    // Case counts: with "Abc" in the list, an edit text of "abc" is added as a second item.
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    return index;
}

int SetComboText(QComboBox* combo, const std::string& text) {
    if (!combo) return -1;
    combo->setEditText(ToQString(text));
    return CommitComboText(combo);
}

bool ComboMatchesList(const QComboBox* combo, const std::vector<std::string>& texts) {
    if (!combo || combo->count() != static_cast<int>(texts.size())) return false;
    for (int i = 0; i < combo->count(); ++i)
        if (FromQString(combo->itemText(i)) != texts[static_cast<std::size_t>(i)]) return false;
    return true;
}

void RefillCombo(QComboBox* combo, const std::vector<std::string>& texts, int mode) {
    if (!combo) return;
    // Read before clear(), which empties the edit field along with the items.
    const QString kept = EditText(combo);
    combo->clear();
    for (const std::string& t : texts) combo->addItem(ToQString(t));
    // Adding to an empty combo makes the first item current, so the selection is taken back before
    // the mode decides.
    combo->setCurrentIndex(-1);
    if (mode == kRefillSelectNothing || kept.isEmpty()) return;
    const int index = combo->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A match is selected in every mode that gets this far; the modes differ only when the text is
    // missing, and kRefillLeave then leaves the combo without a selection.
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (mode == kRefillKeepText) {
        combo->setEditText(kept);
    } else if (mode == kRefillAdd) {
        combo->addItem(kept);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void UpdateComboList(QComboBox* combo, const std::vector<std::string>& texts, int mode) {
    // Equal texts in equal order leave the combo untouched, so its selection and edit text
    // survive.
    if (!ComboMatchesList(combo, texts)) RefillCombo(combo, texts, mode);
}

int FillComboWithData(QComboBox* combo, const std::vector<std::pair<std::string, void*>>& pairs) {
    if (!combo) return -1;
    combo->clear();
    for (const auto& [text, data] : pairs) {
        combo->addItem(ToQString(text));
        combo->setItemData(combo->count() - 1, QVariant::fromValue<void*>(data), kDataRole);
    }
    return combo->count();
}

int ScrollPage(const QScrollBar* bar) {
    return bar ? bar->pageStep() : 0;
}

bool ScrollCodeTarget(const QScrollBar& bar, int code, int thumb, int& next) {
    const int now = bar.value(), lo = bar.minimum(), hi = bar.maximum();
    const int page = bar.pageStep();
    switch (code) {
    case SB_LINEUP:
        next = now > lo ? now - 1 : now;
        return true;
    case SB_LINEDOWN:
        next = now < hi ? now + 1 : now;
        return true;
    case SB_PAGEUP:
        next = now - page < lo ? lo : now - page;
        return true;
    case SB_PAGEDOWN:
        // Pages stop at the ends: at 8 in a range of 0 to 10 with a page of 5, 13 becomes 10.
        next = now + page > hi ? hi : now + page;
        return true;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb value is passed on without a range check; the callers bound it, through
        // setValue() or a clamp.
        next = thumb;
        return true;
    case SB_TOP:
        next = lo;
        return true;
    case SB_BOTTOM:
        next = hi;
        return true;
    default:
        next = now;
        return false;
    }
}

int ScrollControl(QScrollBar* bar, int code, int position, bool redraw) {
    if (!bar) return -1;
    int next = 0;
    if (!ScrollCodeTarget(*bar, code, position, next) || next == bar->value()) return -1;
    bar->setValue(next);
    if (redraw) bar->update();
    return bar->value();
}

} // namespace KZUI
