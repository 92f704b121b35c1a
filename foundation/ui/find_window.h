#pragma once
// Enumerating the program's top-level windows, and finding one by title.
// Only this program's own windows can be seen; other programs' windows are
// out of reach of a portable toolkit.
#include <string>

class QWidget;

namespace KZUI {

class REnumWindows {
public:
    virtual ~REnumWindows() = default;
    // Called for every top-level window; false stops the enumeration.
    virtual bool OnWindow(QWidget* window) = 0;
    static void Enumerate(REnumWindows& enumerator);
};

// Finds the first window whose lower-cased title contains the search text;
// the text then holds that lowered title.
class SFindWindow : public REnumWindows {
public:
    explicit SFindWindow(std::string text) : text(std::move(text)) {}
    bool OnWindow(QWidget* window) override;

    std::string text;
    bool found = false;
    QWidget* window = nullptr;
};

} // namespace KZUI
