/*
 * A file dialog drawn by Qt that takes Windows-style flags, "text|pattern" filters and control
 * ids. The constructor turns these into Qt settings. The first show posts an event of a private
 * type, and event() answers it with OnPostInit, so derived classes arrange their widgets once the
 * dialog is on display and not while it is still being shown.
 */
#include "carddata/ui/post_file_dialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QShowEvent>

#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "platform/message_box.h"

namespace qvdeckui {

// Registered once and kept, since each registration gives a new number and event() could not
// recognise the posted one otherwise.
QEvent::Type CPostFileDialog::PostInitEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QStringList FilterTexts(const std::string& filter) {
    QStringList out;
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    // Takes the parts in pairs and drops a text left without a pattern. "Decks
    // (*.dck)|*.dck|All|*.*" gives "Decks (*.dck)" and "All (*.*)", as Qt reads the patterns from
    // the brackets.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        if (!text.contains(parts[i + 1])) text += " (" + parts[i + 1] + ")";
        out << text;
    }
    return out;
}

CPostFileDialog::CPostFileDialog(bool open, const std::string& defaultExtension,
                                 const std::string& fileName, unsigned flags,
                                 const std::string& filter, QWidget* parent,
                                 const std::string& title, const std::string& initialFolder)
    : QFileDialog(parent), m_flags(flags) {
    // The dialog's own widgets, so its boxes and buttons can be reached.
    setOption(QFileDialog::DontUseNativeDialog, true);
    qvplatform::PrepareFileDialog(this);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setOption(QFileDialog::ReadOnly, (flags & OFN_READONLY) != 0);
    setSizeGripEnabled((flags & OFN_ENABLESIZING) != 0);
    setDefaultSuffix(QString::fromStdString(defaultExtension));
    setNameFilters(FilterTexts(filter));
    setWindowTitle(KZUI::ToQString(title));
    if (!initialFolder.empty()) setDirectory(QString::fromStdString(initialFolder));
    // The object name is Qt's own for the name box of its widget dialog, so a native dialog would
    // have nothing to find here.
    if (QLineEdit* edit = findChild<QLineEdit*>("fileNameEdit")) {
        KZUI::SetControlId(edit, IsExplorer() ? kFileNameComboId : kFileNameEditId);
        edit->setText(QString::fromStdString(fileName));
    }
}

void CPostFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Showing the dialog again after hiding it must not run OnPostInit a second time.
    if (m_initialised) return;
    m_initialised = true;
    // The event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(PostInitEventType()));
}

bool CPostFileDialog::event(QEvent* event) {
    if (event->type() == PostInitEventType()) {
        OnPostInit();
        return true;
    }
    return QFileDialog::event(event);
}

bool CPostFileDialog::SetFileName(const std::string& text) {
    // The box carries one of two ids, depending on IsExplorer() at construction, so both are
    // tried. If neither is found, the cast of null gives null and the answer is false.
    QWidget* box = KZUI::FindDlgItemUpwards(this, kFileNameComboId).first;
    if (!box) box = KZUI::FindDlgItemUpwards(this, kFileNameEditId).first;
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit) return false;
    edit->setText(QString::fromStdString(text));
    return true;
}

std::string CPostFileDialog::FileNameText() const {
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    return edit ? edit->text().toStdString() : std::string();
}

std::string CPostFileDialog::ChosenPath() const {
    // With nothing selected the answer is an empty string; of several files only the first counts.
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

} // namespace qvdeckui
