#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsBrushToolWidget.h"

// The paint brush tool's option page: the shared brush page on the paint
// brush, with the paint type buttons.
class QCanvasToolsPaintBrushToolWidget : public QCanvasToolsBrushToolWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsPaintBrushToolWidget(QWidget* palette);

    void updateUI() override;

public slots:
    void setPaintTypeFreeformToolButton(bool checked) { typeToggled(typeFreeformToolButton, 0, checked); }
    void setPaintTypeLineToolButton(bool checked) { typeToggled(typeLineToolButton, 1, checked); }
    void setPaintTypeRectangleToolButton(bool checked) { typeToggled(typeRectangleToolButton, 2, checked); }
    void setPaintTypeCircleToolButton(bool checked) { typeToggled(typeCircleToolButton, 3, checked); }
};
