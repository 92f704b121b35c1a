#pragma once
// A tool tip drawn by hand: one line of text in the tool-tip colours in a
// framed box, shown one pixel right of and below a point of its parent.
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <string>

#include "foundation/geometry.h"

class CToolTipWnd : public QWidget {
public:
    CToolTipWnd();
    bool Create(QWidget* parent, const QFont* font);
    void SetText(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    CPoint Position() const { return m_position; }
    // False for an empty text or a tip already shown.
    bool Show(CPoint point);
    // Hides the tip when the text or the point changed, then shows it again
    // unless it is still visible.
    bool Update(const std::string& text, CPoint point);
    void Hide();
    // The box's size for the current text: its extent plus 7 x 2.
    CSize TipSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(CPoint point);
    QFont Font() const;

    QPointer<QWidget> m_parent;
    std::string m_text;
    const QFont* m_font = nullptr;
    CPoint m_position;
};
