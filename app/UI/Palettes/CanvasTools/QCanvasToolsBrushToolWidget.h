#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QCheckBox;
class QLabel;
class QToolButton;

// The brush page shared by the paint brush and the eraser: the paint type
// row (freeform, line, rectangle, circle) and the behind and lock
// transparency rows, editing the paint brush (kind 0) or the erase brush
// (kind 1) of the canvas tool settings.
class QCanvasToolsBrushToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    QCanvasToolsBrushToolWidget(QWidget* palette, int brushKind);

    void updateUI() override { updateUI(false); }
    // `brushEditor`: also ask the brush editor palette to refresh.
    virtual void updateUI(bool brushEditor);
    int preferredHeight() const override;

    QLabel* typeLabel = nullptr;
    QToolButton* typeFreeformToolButton = nullptr;
    QToolButton* typeLineToolButton = nullptr;
    QToolButton* typeRectangleToolButton = nullptr;
    QToolButton* typeCircleToolButton = nullptr;
    QLabel* behindLabel = nullptr;
    QCheckBox* behindCheckBox = nullptr;
    QLabel* lockTransLabel = nullptr;
    QCheckBox* lockTransparencyCheckBox = nullptr;

protected:
    // The slot of paint type `type` for its button's new state: a click on
    // the current type's button keeps it checked and changes nothing.
    void typeToggled(QToolButton* button, int type, bool checked);
    int brushMode() const;
    void setBrushMode(int mode);

    int brushKind;
};
