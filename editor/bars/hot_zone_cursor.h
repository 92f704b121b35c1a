#pragma once
// The five hot-zone cursors (220 for count 0 to 224 for count 4): an arrow
// with the number of copies a click would take.
class QCursor;
class QWidget;

inline constexpr int kFirstHotZoneCursor = 220;

// The cursor of an id 220..224, made once; the arrow for other ids.
const QCursor& HotZoneCursor(int id);
// Sets the cursor of the current hot-zone count on the window; answers
// the id shown.
int ShowHotZoneCursor(QWidget* window);
// The hot-zone cursor id last set on the window; 0 for none.
int HotZoneCursorOf(const QWidget* window);
