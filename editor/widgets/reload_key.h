#pragma once
// F11 in an editor window reads the card texts again and refreshes the
// skins catalogue.
class QShortcut;
class QWidget;

// The shortcut lives with the window; none for no window.
QShortcut* InstallReloadShortcut(QWidget* window);
