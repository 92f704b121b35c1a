/*
 * Runs a one-line edit laid over part of a parent widget and hands back the trimmed text. The
 * constructor builds the edit at a provisional size; the font, length limit and refused characters
 * set later are only stored, and the first exec applies them through OnInitDialog, so they must be
 * set before it. Accepting goes through OnOK, which rewrites m_text, while rejecting leaves the
 * initial text.
 */
#include "windowing/edit_dialog.h"

#include "foundation/squawk.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/color_edit.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"

namespace {
// A string of blanks only comes out empty: the first erase removes it all, then npos + 1 wraps to
// 0, which is still a valid position.
std::string Trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}
} // namespace

CEditDialog::CEditDialog(const CRect& placement, const std::string& text, QWidget* parent)
    : QDialog(static_cast<QWidget*>(DefaultOwner(parent))), m_placement(placement), m_text(text) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    KZUI::GiveProgramTitle(this);
    KZUI::SetControlId(this, 605);
    m_edit = new CMaskedEdit();
    m_edit->setParent(this);
    KZUI::SetControlId(m_edit, kEditDialogEdit);
    m_edit->setFrame(false);
    // The dialog and its edit on interface colour 121.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColourOf(GetColourByIndex(121)));
    palette.setColor(QPalette::Base, ColourOf(GetColourByIndex(121)));
    setPalette(palette);
    m_edit->setPalette(palette);
    resize(150, 24);
    m_edit->setGeometry(0, 0, 150, 24);
}

bool CEditDialog::OnInitDialog() {
    if (QWidget* parent = parentWidget()) {
        // The dialog is a window of its own, so it needs screen coordinates: a placement at (10,
        // 20) in a parent at (300, 200) goes to (310, 220). The result overwrites m_placement, so
        // a second run would shift it again; m_initialised in exec prevents that.
        const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
        if (m_placement.IsRectEmpty())
            m_placement =
                CRect(CPoint(origin.x(), origin.y()), CSize(parent->width(), parent->height()));
        else
            m_placement.OffsetRect(origin.x(), origin.y());
    }
    if (!m_placement.IsRectEmpty()) {
        setGeometry(m_placement.left, m_placement.top, m_placement.Width(), m_placement.Height());
        m_edit->setGeometry(0, 0, m_placement.Width(), m_placement.Height());
    }
    if (m_font) m_edit->setFont(*m_font);
    if (m_maxLength != 0) m_edit->setMaxLength(m_maxLength);
    if (!m_refused.empty()) m_edit->SetMask(m_refused);
    m_edit->SetFilteredText(m_text);
    m_edit->setFocus();
    return true;
}

int CEditDialog::exec() {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    return QDialog::exec();
}

void CEditDialog::OnOK() {
    m_text = Trimmed(KZUI::FromQString(m_edit->text()));
    QDialog::accept();
}
