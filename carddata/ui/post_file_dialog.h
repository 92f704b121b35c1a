#pragma once
// A file dialog with a title and an initial folder that, once initialised,
// posts message 6025 to itself, so a derived dialog can finish its layout
// when the dialog stands; and that can put a text into its file-name box.
#include <QEvent>
#include <QFileDialog>
#include <string>

namespace qvdeckui {

// Option flags of the file dialogs.
inline constexpr unsigned OFN_READONLY = 0x1;
inline constexpr unsigned OFN_HIDEREADONLY = 0x4;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
inline constexpr unsigned OFN_EXPLORER = 0x80000;
inline constexpr unsigned OFN_ENABLESIZING = 0x800000;

// The file-name box: 1148 in explorer style, 1152 otherwise.
inline constexpr int kFileNameComboId = 1148;
inline constexpr int kFileNameEditId = 1152;

class CPostFileDialog : public QFileDialog {
public:
    static constexpr int kPostInitMessage = 6025;

    // `filter` is "Description|pattern|..."; `defaultExtension` without the dot.
    CPostFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                    unsigned flags, const std::string& filter, QWidget* parent,
                    const std::string& title, const std::string& initialFolder);

    // Puts the text into the file-name box (found in the dialog, then its
    // parents); false when there is none.
    bool SetFileName(const std::string& text);
    std::string FileNameText() const;
    bool IsExplorer() const { return (m_flags & OFN_EXPLORER) != 0; }
    // The chosen file, empty when none.
    std::string ChosenPath() const;

    static QEvent::Type PostInitEventType();

protected:
    // Runs when message 6025 arrives; nothing here.
    virtual void OnPostInit() {}
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    unsigned m_flags;
    bool m_initialised = false;
};

// "Deck Files (*.dck)|*.dck" as a file dialog's name filters.
QStringList FilterTexts(const std::string& filter);

} // namespace qvdeckui
