#pragma once
#include <QSplitterHandle>

// A workspace splitter's handle: filled black so the docks read as
// separate panes on the dark workspace.
class QWorkspaceSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    QWorkspaceSplitterHandle(Qt::Orientation orientation, QSplitter* splitter);

protected:
    void paintEvent(QPaintEvent* event) override;
};
