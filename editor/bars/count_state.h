#pragma once
// The count record the count bar and the deck's count tile share: the
// totals, what is shown, and the text "12/40 cards of 15 types." they
// write into their window, which is enabled exactly while filtered.
#include <string>

#include "editor/bars/bar_interfaces.h"

class QWidget;

struct SCountState {
    SCountPair total;
    unsigned totalTypes = 0;
    SCountPair shown;
    unsigned shownTypes = 0;

    // Shown fewer than the total, or (total not fewer than shown) fewer
    // types shown.
    bool IsFiltered() const;
    void SetCounts(SCountPair pair, unsigned types, bool isTotal, QWidget* window);
    // The changes may be negative: they are added modulo 2^32.
    void AddCounts(SCountPair change, unsigned typesChange, QWidget* window);
    // Shows the total, disabled.
    void ShowTotal(QWidget* window);
    void WriteText(QWidget* window) const;
    std::string Text() const;
};
