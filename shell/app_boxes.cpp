/*
 * Routes the platform layer's message boxes and the file-message command to the application's own
 * dialogs, once InstallShellDialogs has run; the context pointer is ignored.
 */
#include "shell/app_boxes.h"

#include "foundation/file_message.h"
#include "platform/message_box.h"
#include "shell/fenwarden_app.h"
#include "windowing/just_message_dlg.h"

namespace {

int ApplicationBox(const std::string& text, const std::string& title, unsigned flags,
                   unsigned helpId, void*) {
    return CFenwardenApp::DoMessageBox(text, flags, helpId, title);
}

} // namespace

void InstallShellDialogs() {
    qvplatform::SetAppBoxFunction(&ApplicationBox);
    SetFileMessageDialog(&ShowFileMessage);
}
