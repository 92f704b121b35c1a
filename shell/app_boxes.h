#pragma once
// Every message box of the client goes to the application's DoMessageBox,
// and the file-message command through the application's message dialog.
void InstallShellDialogs();
