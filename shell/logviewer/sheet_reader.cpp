/*
 * Answers a viewer's request for a log reader with null.
 */
#include "shell/logviewer/log_viewer_sheet.h"

std::unique_ptr<ISheetReader> MakeLogReader(CSheetLogViewer&) {
    return nullptr;
}
