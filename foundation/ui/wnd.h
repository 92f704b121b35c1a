#pragma once
// The program's windows as the rules' facets hand them around: a Qt widget.
// Facets answer a CWnd so that callers can parent dialogs on it.
#include <QWidget>

class CWnd : public QWidget {
public:
    using QWidget::QWidget;
};
