#pragma once
#include <QSplitter>

// The splitters that hold the palette docks around the central view; their
// handles are plain black bars.
class QWorkspaceSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit QWorkspaceSplitter(QWidget* parent = nullptr);
    QWorkspaceSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
