#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QCheckBox;
class QSpinBox;

// The crop tool's option page: the pending crop rectangle of the shown
// panel as an offset and a size in pixels, and whether the pixels outside
// it are discarded. It is a numeric view of the shared tool settings, which
// the canvas view's crop tool reads and drags as well; it stores nothing of
// its own.
class QCanvasToolsCropToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsCropToolWidget(QWidget* parent);

    void initTooltips() override;
    void updateUI() override;

    QSpinBox* offsetXSpinBox = nullptr;
    QSpinBox* offsetYSpinBox = nullptr;
    QSpinBox* sizeXSpinBox = nullptr;
    QSpinBox* sizeYSpinBox = nullptr;
    QCheckBox* deleteCroppedPixelsCheckBox = nullptr;

public slots:
    // Any box changed, also while typing: all four are written.
    void setCropSpinBox(int);
    void setDeleteCroppedPixelsCheckBox(bool checked);
};

// The camera tool's option page: the tool has no options, and the palette
// shows no page for it.
class QCanvasToolsCameraToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsCameraToolWidget(QWidget* parent);
};
