#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsBrushToolWidget.h"

// The eraser tool's option page: the shared brush page on the erase brush,
// with the eraser's type buttons. Painting behind and locking transparency
// mean nothing to the eraser, so those rows are off.
class QCanvasToolsEraserToolWidget : public QCanvasToolsBrushToolWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsEraserToolWidget(QWidget* palette);

    void updateUI() override;

public slots:
    void setEraserTypeFreeformToolButton(bool checked) { typeToggled(typeFreeformToolButton, 0, checked); }
    void setEraserTypeLineToolButton(bool checked) { typeToggled(typeLineToolButton, 1, checked); }
    void setEraserTypeRectangleToolButton(bool checked) { typeToggled(typeRectangleToolButton, 2, checked); }
    void setEraserTypeCircleToolButton(bool checked) { typeToggled(typeCircleToolButton, 3, checked); }
};
