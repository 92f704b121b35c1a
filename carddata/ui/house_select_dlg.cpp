/*
 * Lets the player choose one of twelve houses and type a deck name. Keys, wheel and mouse end in
 * StepHouse, PressAt or done(); the first two change m_house and ask for a repaint, and paintEvent
 * draws the state from m_house and the house table. That table is process-wide, so loaded pictures
 * and disabled houses carry over from one dialog to the next. House 0 stands for no selection.
 */
#include "carddata/ui/house_select_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "carddata/ui/deck_look.h"
#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"

namespace qvdeckui {
namespace {

// The index equals the house number, so callers look a house up directly; entry 0 only fills the
// place of "none".
std::array<SHouseArea, 13> MakeAreas() {
    std::array<SHouseArea, 13> areas;
    for (int h = 0; h <= 12; ++h) {
        areas[h].house = h;
        areas[h].rect = qvhouse::HouseArea(h);
    }
    return areas;
}

} // namespace

std::array<SHouseArea, 13>& HouseAreas() {
    static std::array<SHouseArea, 13> areas = MakeAreas();
    return areas;
}

void DisableHouseArea(int house) {
    // Numbers outside 1 to 12 are ignored: 0 is no house, and others would index past the table.
    if (house >= 1 && house <= 12) HouseAreas()[house].enabled = false;
}

void ResetHouseAreas() {
    HouseAreas() = MakeAreas();
}

// Only null pictures are asked for, so a second call answers 0 once all are there, while one that
// failed to load is tried again with the next dialog.
int LoadHouseImages() {
    int loaded = 0;
    for (SHouseArea& area : HouseAreas()) {
        if (area.house == 0) continue;
        if (area.portrait.isNull()) {
            area.portrait =
                DeckLook().InterfaceImage("house\\nation-portrait-" + RaceName(area.house), "jpg");
            loaded += !area.portrait.isNull();
        }
        if (area.assignment.isNull()) {
            area.assignment =
                DeckLook().InterfaceImage("house\\house-assign-" + HouseName(area.house), "jpg");
            loaded += !area.assignment.isNull();
        }
    }
    return loaded;
}

// --- CMaskedEdit -------------------------------------------------------------------

CMaskedEdit::CMaskedEdit(QWidget* parent) : QLineEdit(parent) {
    // Pasted text loses the refused characters too.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
        QString clean = edited;
        for (char c : m_mask) clean.remove(QChar(c));
        if (clean != edited) {
            QApplication::beep();
            // setText does not emit textEdited, so this handler is not entered again.
            setText(clean);
        }
    });
}

void CMaskedEdit::SetMask(const std::string& mask) {
    m_mask = mask;
    QString text = this->text();
    for (char c : m_mask) text.remove(QChar(c));
    // Skipped when nothing was removed, because setText moves the cursor and clears the undo
    // history.
    if (text != this->text()) setText(text);
}

void CMaskedEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    for (QChar c : typed) {
        // The limit of 128 comes before the cast to char, which would cut U+013A down to 0x3A, the
        // ":" of the mask, and refuse a harmless letter.
        if (c.unicode() < 128 && m_mask.find(static_cast<char>(c.unicode())) != std::string::npos) {
            QApplication::beep();
            // Accepted so that the refused key does not travel on to the dialog.
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// --- CDeckSelectHouseDlg -------------------------------------------------------------

CDeckSelectHouseDlg::CDeckSelectHouseDlg(int suggestedHouse, std::string deckName, QWidget* parent)
    : QDialog(parent), m_house(suggestedHouse >= 0 && suggestedHouse <= 12 ? suggestedHouse : 0),
      m_name(std::move(deckName)), m_nameBox(new CMaskedEdit(this)) {
    // A greyed house cannot be chosen, not even as the suggestion.
    if (m_house != 0 && !HouseAreas()[m_house].enabled) m_house = 0;
    m_background = DeckLook().DeckImage("house\\SelectHouseDlg", "jpg");
    const int loaded = LoadHouseImages();
    if (loaded > 0) Log(4) << "CDSHD::ctor: Loaded " << loaded << " house images!" << std::endl;
    // Reached from a build and from a save: the title names neither.
    setWindowTitle("Choose a House");
    setFixedSize(m_background.isNull() ? ToQSize(qvhouse::kDialogSize) : m_background.size());

    KZUI::SetControlId(m_nameBox, kNameBoxId);
    m_nameBox->setGeometry(ToQRect(kNameBoxPlace));
    m_nameBox->setFont(DeckLook().Font(1));
    m_nameBox->setText(KZUI::ToQString(m_name));
    // Set after the text, so that a name handed in by the caller is cleaned too; setText alone is
    // not filtered.
    m_nameBox->SetMask(kRefusedCharacters);
}

void CDeckSelectHouseDlg::done(int result) {
    // Read before the base call, which announces the end of the dialog, so that DeckName() is
    // already right for whoever reacts to it.
    m_name = KZUI::FromQString(m_nameBox->text());
    QDialog::done(result);
}

void CDeckSelectHouseDlg::reject() {
    // The base version would end with QDialog::Rejected, which is 0, instead of IDCANCEL.
    done(IDCANCEL);
}

void CDeckSelectHouseDlg::StepHouse(int step) {
    // With none selected, the first step lands on house 1 or 12.
    int h = m_house != 0 ? m_house : step > 0 ? 0 : 13;
    // Twelve tries lead round to the starting house, so the loop ends even when no house is
    // enabled, and the selection then stays as it was.
    for (int tried = 0; tried < 12; ++tried) {
        // Counts from 0 for the remainder and back to 1..12; the added 12 keeps the value from
        // going negative. From 12 a step of 1 gives 24 % 12 + 1 = 1, and from 1 a step of -1 gives
        // 11 % 12 + 1 = 12.
        h = (h - 1 + step + 12) % 12 + 1;
        if (HouseAreas()[h].enabled) {
            m_house = h;
            update();
            return;
        }
    }
}

void CDeckSelectHouseDlg::PressAt(CPoint point) {
    // OK ends the dialog even with no house selected; SelectedHouse() is then 0, and
    // SBuildMeADeck::Build turns that down.
    if (kOkArea.PtInRect(point)) {
        done(IDOK);
        return;
    }
    if (kCancelArea.PtInRect(point)) {
        done(IDCANCEL);
        return;
    }
    for (int h = 1; h <= 12; ++h) {
        const SHouseArea& area = HouseAreas()[h];
        // A press on a disabled house falls through and leaves the selection alone.
        if (area.enabled && area.rect.PtInRect(point)) {
            m_house = h;
            update();
            return;
        }
    }
}

void CDeckSelectHouseDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(IDOK);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        StepHouse(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // These reach the dialog only while the name box, where they
        // move the cursor, does not have the focus.
        StepHouse(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CDeckSelectHouseDlg::wheelEvent(QWheelEvent* event) {
    // Only the sign counts: -120 and -240 both move one house forward. A purely sideways turn
    // gives 0 and moves nothing.
    const int turn = event->angleDelta().y();
    if (turn != 0) StepHouse(turn < 0 ? 1 : -1);
    event->accept();
}

void CDeckSelectHouseDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        PressAt(FromQPoint(event->position().toPoint()));
        return;
    }
    QDialog::mousePressEvent(event);
}

void CDeckSelectHouseDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull()) {
        p.drawImage(0, 0, m_background);
    } else {
        // The plain look: a dark page with the houses named in their places.
        p.fillRect(rect(), QColor(40, 32, 24));
        p.setPen(QColor(200, 180, 120));
        for (int h = 1; h <= 12; ++h) {
            const QRect r = ToQRect(HouseAreas()[h].rect);
            // drawRect with a thin pen draws one pixel past the width and height, so the rectangle
            // is cut by one to keep the frame inside its area.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, KZUI::ToQString(HouseName(h)));
        }
        p.drawRect(ToQRect(kOkArea).adjusted(0, 0, -1, -1));
        p.drawText(ToQRect(kOkArea), Qt::AlignCenter, "OK");
        p.drawRect(ToQRect(kCancelArea).adjusted(0, 0, -1, -1));
        p.drawText(ToQRect(kCancelArea), Qt::AlignCenter, "Cancel");
    }
    if (m_house >= 1 && m_house <= 12) {
        const SHouseArea& area = HouseAreas()[m_house];
        if (!area.assignment.isNull())
            p.drawImage(ToQPoint(area.rect.TopLeft()), area.assignment);
        else
            p.fillRect(ToQRect(area.rect), QColor(200, 180, 120, 96));
        if (!area.portrait.isNull())
            p.drawImage(ToQPoint(kPortraitPlace.TopLeft()), area.portrait);
        else
            p.fillRect(ToQRect(kPortraitPlace), QColor(90, 70, 50));
    }
    // Painted after the background, which would otherwise hide the greying.
    for (int h = 1; h <= 12; ++h)
        if (!HouseAreas()[h].enabled)
            p.fillRect(ToQRect(HouseAreas()[h].rect), palette().color(QPalette::Dark));
    if (m_house >= 1 && m_house <= 12) {
        p.setPen(DeckLook().Colour(106));
        p.setFont(DeckLook().Font(1));
        p.drawText(ToQRect(kDescriptionPlace), Qt::TextWordWrap,
                   KZUI::ToQString(HouseDescription(m_house)));
    }
}

} // namespace qvdeckui
