/*
 * Runs the card window as a modal help that a left click closes, and remembers the outermost one
 * running. RunCardHelp builds the window on its stack, records it in g_current if nothing is
 * recorded yet, fills it through OnInitDialog and then enters the modal loop. Radio clicks reach
 * OnTextPageRadio with the button's index.
 */
#include "editor/decks/card_help.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QRadioButton>

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"

namespace {
CCardHelp* g_current = nullptr;
} // namespace

CCardHelp::CCardHelp(int card, QWidget* parent) : CCardDlg(card, kCardHelpTemplate, parent) {
    setObjectName("CardHelp");
    auto* group = new QButtonGroup(this);
    static const char* const labels[4] = {"T", "F", "M", "H"};
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(labels[i], this);
        m_radios[i]->setProperty("controlId", 164 + i);
        // 141,170 and 18 dialog units apart, at about 1.5 pixels a unit.
        m_radios[i]->setGeometry(212, 276 + 29 * i, 30, 16);
        group->addButton(m_radios[i], i);
    }
    m_radios[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { OnTextPageRadio(id); });
}

// Also covers an exception leaving RunCardHelp, which would skip the reset there.
CCardHelp::~CCardHelp() {
    if (g_current == this) g_current = nullptr;
}

bool CCardHelp::OnInitDialog() {
    CCardDlg::OnInitDialog();
    ShowTextPageRadios(m_radios[1], m_radios[2], m_radios[3]);
    ShowFull();
    setFocus();
    return true;
}

void CCardHelp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The help is run by its owner, who also destroys it.
        accept();
        return;
    }
    CCardDlg::mousePressEvent(event);
}

CCardHelp* CurrentCardHelp() {
    return g_current;
}

int RunCardHelp(int card, QWidget* parent) {
    CCardHelp help(card, parent);
    // A help opened inside another finds g_current set, so it neither replaces nor clears the
    // outer one.
    const bool first = g_current == nullptr;
    if (first) g_current = &help;
    help.OnInitDialog();
    const int result = DoModalTracedAt(
        &help, [&] { return help.exec(); }, "CQMMF::iCH()", LogStream().GetThreshold());
    if (first) g_current = nullptr;
    return result;
}
