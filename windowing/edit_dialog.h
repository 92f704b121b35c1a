#pragma once
// A one-line edit in a small frameless dialog, placed over a rectangle of
// its parent (or over the whole parent), for editing a name in place.
#include <QDialog>
#include <string>

#include "foundation/geometry.h"

class CMaskedEdit;
class QFont;

inline constexpr int kEditDialogEdit = 651;

class CEditDialog : public QDialog {
public:
    // The placement is in the parent's client coordinates; an empty one
    // covers the parent window.
    CEditDialog(const CRect& placement, const std::string& text, QWidget* parent);

    void SetFont(const QFont* font) { m_font = font; }
    void SetMaxLength(int length) { m_maxLength = length; }
    void SetRefused(const std::string& characters) { m_refused = characters; }
    // The edited text after OK (trimmed), else the initial text.
    const std::string& Text() const { return m_text; }
    CMaskedEdit* Edit() const { return m_edit; }
    const CRect& Placement() const { return m_placement; }

    virtual bool OnInitDialog();
    virtual void OnOK();
    int exec() override;
    void accept() override { OnOK(); }

private:
    CRect m_placement;
    std::string m_text;
    const QFont* m_font = nullptr;
    int m_maxLength = 0;
    std::string m_refused;
    CMaskedEdit* m_edit = nullptr;
    bool m_initialised = false;
};
