/*
 * Stores control rectangles in one process-wide map and moves widgets onto them. Registration
 * fills the map first; the move calls then look up id and variant as a single key and squawk when
 * nothing is found. Taking over a bitmap button ends in the same move, and a failed takeover is
 * examined step by step to choose the squawk that names its cause.
 */
#include "graphics/tables/layout_table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMetaObject>
#include <QWidget>
#include <map>
#include <string>

#include "foundation/squawk.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"

namespace {

// Map nodes do not move on insertion, so pointers from GetLayoutRect outlive later registrations
// and end when the table is cleared.
std::map<int, CRect>& Table() {
    static std::map<int, CRect> table;
    return table;
}

std::string ClassName(const QObject* object) {
    return object ? object->metaObject()->className() : "none";
}

void Squawk(const std::string& key, const std::string& detail) {
    KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey(key) << detail;
}

// The thousands digit is the variant: 2713 is control 713 in variant 2. The first row has key 0
// and is skipped on registration.
constexpr SLayoutRecord kCardWindow[] = {
    {0, {0, 0, 0, 0}},
    {711, CRect(CPoint(26, 282), CSize(178, 18))},
    {712, CRect(CPoint(26, 297), CSize(178, 28))},
    {713, CRect(CPoint(26, 311), CSize(178, 170))},
    {2713, CRect(CPoint(26, 325), CSize(178, 156))},
    {723, CRect(CPoint(53, 317), CSize(117, 45))},
    {724, CRect(CPoint(179, 317), CSize(117, 45))},
    {725, CRect(CPoint(179, 317), CSize(117, 45))},
    {722, CRect(CPoint(305, 317), CSize(117, 45))},
    {721, CRect(CPoint(54, 71), CSize(367, 205))},
    {2711, CRect(CPoint(32, 26), CSize(103, 17))},
    {3711, CRect(CPoint(32, 15), CSize(103, 17))},
    {1711, CRect(CPoint(26, 267), CSize(178, 18))},
    {1712, CRect(CPoint(26, 282), CSize(178, 28))},
    {1713, CRect(CPoint(26, 296), CSize(178, 170))},
    {714, DurationRect},
    {1714, CRect(CPoint(26, 450), CSize(178, 18))},
};

} // namespace

bool AddLayoutRect(const SLayoutRecord& record) {
    if (record.key == 0) return true;
    return Table().emplace(record.key, record.rect).second;
}

bool AddLayoutRects(const SLayoutRecord* first, const SLayoutRecord* last) {
    bool all = true;
    // The loop goes on after a duplicate, so one clash does not cost the records behind it.
    for (const SLayoutRecord* r = first; r != last; ++r)
        if (!AddLayoutRect(*r)) all = false;
    return all;
}

bool RegisterCardWindowLayout() {
    return AddLayoutRects(std::begin(kCardWindow), std::end(kCardWindow));
}

const CRect* GetLayoutRect(int id, int variant) {
    // Id 713 with variant 2 gives 2713. Id 1713 with variant 0 would give the same key as 713 with
    // variant 1, so ids that use variants must stay below 1000.
    const int key = id + 1000 * variant;
    auto it = Table().find(key);
    if (it != Table().end()) return &it->second;
    Squawk("CantFindResId", " " + std::to_string(key) + ".");
    return nullptr;
}

bool MoveControlToLayout(QWidget* window, int id, int variant) {
    const CRect* rect = GetLayoutRect(id, variant);
    if (!rect) {
        Squawk("CantMoveRect", " " + std::to_string(id) + " " + std::to_string(variant) + " (" +
                                   ClassName(window) + ").");
        return false;
    }
    // A null window counts as moved once the rectangle exists; the lookup comes first so a missing
    // record is still reported.
    if (!window) return true;
    // A combo box's rectangle reaches down to the foot of its dropped list;
    // the box itself keeps its own height.
    const int height =
        qobject_cast<QComboBox*>(window) ? window->sizeHint().height() : rect->Height();
    window->setGeometry(rect->left, rect->top, rect->Width(), height);
    return true;
}

bool SubclassBitmapButton(CBitmapButton& button, int id, QWidget* parent) {
    // After a successful takeover the answer is the move's, so a button with pictures but no
    // rectangle also gives false.
    if (button.AutoLoad(id, parent)) return MoveControlToLayout(button.GetWindow(), id, 0);
    // The caption of the button, or of the dialog's item when it could not
    // be taken over, names the pictures.
    std::string caption = button.GetWindow() ? button.GetWindowText()
                                             : KZUI::WindowTextOf(KZUI::GetDlgItem(parent, id));
    const std::string detail =
        " " + std::to_string(id) + " (" + ClassName(parent) + " '" + caption + "').";
    // The order decides which cause is named: an empty caption wins over a missing window. Loading
    // the pictures again separates missing pictures from a takeover that failed for another
    // reason.
    if (caption.empty())
        Squawk("ButtonEmptyName", detail);
    else if (!button.GetWindow())
        Squawk("ButtonNullHwnd", detail);
    else if (!button.LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X"))
        Squawk("ButtonCantLoad", detail);
    else
        Squawk("ButtonNoPrimary", detail);
    return false;
}

void AutoLoadButton(CBitmapButton& button, int id, QWidget* parent) {
    if (!button.GetWindow()) button.AutoLoad(id, parent);
}

int LayoutRectCount() {
    return static_cast<int>(Table().size());
}

void ClearScreenLayoutTable() {
    Table().clear();
}
