#pragma once
// The screen's cursors by id: 32 x 32 keyed pictures in the bitmaps folder,
// each with its hot spot. Windows set them through SetCursorById, and the
// id a window shows can be read back.
#include <string>

#include "foundation/geometry.h"

class QWidget;

inline constexpr int kFirstCursorId = 400;
inline constexpr int kLastCursorId = 439;

// "cursors\<id>.bmp".
std::string CursorFileName(int id);
CPoint CursorHotSpot(int id);
// Gives the widget the cursor's picture; false (the cursor unchanged) for an
// id outside the table or a picture that does not load.
bool SetCursorById(QWidget* widget, int id);
// The id last set on the widget; 0 for none.
int CursorIdOf(const QWidget* widget);
