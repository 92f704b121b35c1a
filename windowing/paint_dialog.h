#pragma once
// A dialog that paints itself: each paint runs Paint over a picture of the
// window's size, which is then shown.
#include <QDialog>
#include <QImage>

class CDC;

class CPaintDialog : public QDialog {
public:
    CPaintDialog(int templateId, QWidget* parent);
    int TemplateId() const { return m_templateId; }
    // Empty here.
    virtual void Paint(CDC* dc);
    // The picture being painted, while Paint runs (null otherwise).
    QImage* PaintTarget() const { return m_target; }
    // Paints the window into a picture, as a paint of the screen would.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_templateId;
    QImage* m_target = nullptr;
};
