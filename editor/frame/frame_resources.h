#pragma once
// The main frame's own resources: the main tool bar 101 and its bitmap,
// the program's icon 101, and the sort editor's tool bar and images.
#include <QImage>

inline constexpr int kMainToolBar = 101;
inline constexpr int kMainToolBarId = 59392;
inline constexpr int kSortEditorToolBar = 103;

// Registers the bars with plain signs on their buttons, until the media's
// pictures are loaded.
void RegisterFrameResources();
// The tool bars' pictures from the media (once the folders are set);
// answers how many strips were taken. A missing or odd-sized strip is
// logged and leaves the plain signs.
int LoadToolBarPictures();
// The program's icon: a deck card with a quill, 32 x 32, drawn once.
const QImage& EditorIcon();
