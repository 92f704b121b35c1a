#pragma once
// The client's message boxes and the file-message command go through the
// application's message dialog.
void InstallShellDialogs();
