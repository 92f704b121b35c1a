#include "shell/app_boxes.h"

#include "foundation/file_message.h"
#include "windowing/just_message_dlg.h"

void InstallShellDialogs() {
    InstallAppMessageBox();
    SetFileMessageDialog(&ShowFileMessage);
}
