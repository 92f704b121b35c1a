/*
 * Keeps a total and a shown count together and writes them to whichever window the caller passes.
 * Each change ends in one of two states: filtered, with the window enabled, or showing the total,
 * with it disabled. A null window is allowed, and the counts then change without any display.
 */
#include "editor/bars/count_state.h"

#include <QAbstractButton>
#include <QWidget>
#include <sstream>

#include "foundation/text_helpers.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"

namespace {
void SetWindowText(QWidget* window, const std::string& text) {
    if (!window) return;
    // Buttons show their text and other widgets their window title, so the kind of window decides
    // where the text goes.
    if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(KZUI::ToQString(text));
    else
        window->setWindowTitle(KZUI::ToQString(text));
    window->update();
}

void Enable(QWidget* window, bool on) {
    if (window) window->setEnabled(on);
}
} // namespace

bool SCountState::IsFiltered() const {
    // Against a total of 40 cards and 15 types, 12 cards shown is filtered, and so is 40 cards of
    // 14 types.
    return shown.IsFewerThan(total) || (!total.IsFewerThan(shown) && shownTypes < totalTypes);
}

void SCountState::SetCounts(SCountPair pair, unsigned types, bool isTotal, QWidget* window) {
    if (isTotal) {
        total = shown = pair;
        totalTypes = shownTypes = types;
        WriteText(window);
        Enable(window, false);
    } else if (!(pair == total) || types != totalTypes) {
        shown = pair;
        shownTypes = types;
        Enable(window, true);
        WriteText(window);
    } else {
        ShowTotal(window);
    }
}

void SCountState::AddCounts(SCountPair change, unsigned typesChange, QWidget* window) {
    // Shown and total move by the same amount, which keeps a filter's gap. Removing one card
    // passes 4294967295, and 40 plus that wraps to 39.
    shown += change;
    total += change;
    shownTypes += typesChange;
    totalTypes += typesChange;
    if (IsFiltered()) {
        Enable(window, true);
        WriteText(window);
    } else {
        ShowTotal(window);
    }
}

void SCountState::ShowTotal(QWidget* window) {
    shown = total;
    shownTypes = totalTypes;
    WriteText(window);
    Enable(window, false);
}

std::string SCountState::Text() const {
    std::ostringstream o;
    if (shown.used != shown.count) o << shown.used << "/";
    PutPlural(o, static_cast<long>(shown.count), "card");
    o << " of ";
    PutPlural(o, static_cast<long>(shownTypes), "type");
    o << ".";
    return o.str();
}

void SCountState::WriteText(QWidget* window) const {
    SetWindowText(window, Text());
}
