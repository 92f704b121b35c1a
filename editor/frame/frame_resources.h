#pragma once
// The main frame's own resources: the main tool bar 101 and its bitmap,
// the program's icon 101, and the sort editor's tool bar and images.
#include <QImage>

inline constexpr int kMainToolBar = 101;
inline constexpr int kMainToolBarId = 59392;

void RegisterFrameResources();
// The program's icon: a deck card with a quill, 32 x 32, drawn once.
const QImage& EditorIcon();
