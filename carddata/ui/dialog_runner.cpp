/*
 * Runs a dialog with exec() or, headless, shows it and lets the oldest queued script act as the
 * user, and turns Qt's result codes into IDOK and IDCANCEL.
 */
#include "carddata/ui/dialog_runner.h"

#include <QCoreApplication>
#include <QDialog>
#include <deque>

#include "platform/message_box.h"

namespace qvdeckui {
namespace {

std::deque<DialogScript>& Scripts() {
    static std::deque<DialogScript> scripts;
    return scripts;
}

int Answer(int result) {
    if (result == QDialog::Accepted) return IDOK;
    if (result == QDialog::Rejected) return IDCANCEL;
    return result;
}

} // namespace

void PushDialogScript(DialogScript script) {
    Scripts().push_back(std::move(script));
}

void ClearDialogScripts() {
    Scripts().clear();
}

int PendingDialogScripts() {
    return static_cast<int>(Scripts().size());
}

int RunDialog(QDialog& dialog) {
    if (!qvplatform::IsHeadless()) return Answer(dialog.exec());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // Delivers what showing the dialog has posted, so that the script meets it fully initialised.
    QCoreApplication::sendPostedEvents();
    if (!Scripts().empty()) {
        // Taken off the queue before it runs, so that a dialog opened from within the script gets
        // the next one.
        DialogScript script = std::move(Scripts().front());
        Scripts().pop_front();
        script(dialog);
        QCoreApplication::sendPostedEvents();
    }
    if (dialog.isVisible()) dialog.done(QDialog::Rejected);
    return Answer(dialog.result());
}

} // namespace qvdeckui
