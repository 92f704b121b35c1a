/*
 * Paints a dialog through an off-screen picture: paintEvent calls Render, which runs the virtual
 * Paint over a window-coloured image and returns it for drawing.
 */
#include "windowing/paint_dialog.h"

#include <QPainter>

#include "foundation/ui/window_utils.h"
#include "graphics/image_dc.h"

CPaintDialog::CPaintDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId) {
    KZUI::GiveProgramTitle(this);
}

void CPaintDialog::Paint(CDC*) {}

QImage CPaintDialog::Render() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().window().color());
    CImageDC dc(&image);
    m_target = &image;
    Paint(&dc);
    // Cleared before returning, as the pointer refers to a local image.
    m_target = nullptr;
    return image;
}

void CPaintDialog::paintEvent(QPaintEvent*) {
    const QImage image = Render();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
