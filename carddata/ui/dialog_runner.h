#pragma once
// Running the deck dialogs modally. A dialog ends with done(IDOK) or
// done(IDCANCEL); an accept counts as OK and a reject as Cancel.
//
// Headless runs (see platform/message_box.h) never block: the dialog is
// shown, its posted events are delivered, and the next queued script plays
// the user's part (clicks, typing, and finally done()). Without a script,
// or when the script leaves the dialog open, the answer is Cancel.
#include <functional>

class QDialog;

namespace qvdeckui {

using DialogScript = std::function<void(QDialog& dialog)>;
void PushDialogScript(DialogScript script);
void ClearDialogScripts();
int PendingDialogScripts();

int RunDialog(QDialog& dialog);

} // namespace qvdeckui
