#pragma once
// The Qt deck dialogs behind the deck tools' IDeckDialogs.
namespace qvdeckui {
// Installs the dialogs for the deck tools; call once a widget application runs.
void InstallDeckDialogs();
void UninstallDeckDialogs();
} // namespace qvdeckui
