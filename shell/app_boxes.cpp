#include "shell/app_boxes.h"

#include "kernel/file_message.h"
#include "shell/dialogs/just_message_dlg.h"

void InstallShellDialogs() {
    InstallAppMessageBox();
    SetFileMessageDialog(&ShowFileMessage);
}
