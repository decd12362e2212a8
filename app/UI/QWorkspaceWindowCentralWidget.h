#pragma once
#include <QWidget>

// The main window's central widget: the separator line above the
// workspace widget, laid out top to bottom.
class QWorkspaceWindowCentralWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~QWorkspaceWindowCentralWidget() override;
};
