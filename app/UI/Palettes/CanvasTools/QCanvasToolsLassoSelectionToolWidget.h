/*
 * Declares the lasso page, a pair of buttons of which one is on.
 */
#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The lasso selection's option page: freeform or polygonal lasso.
class QCanvasToolsLassoSelectionToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsLassoSelectionToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* freeformToolButton = nullptr;
    QToolButton* polygonalToolButton = nullptr;

public slots:
    // Takes the button's new state, not a request to select: false stores polygonal here, and
    // freeform in the slot below.
    void setFreeformToolButton(bool checked);
    void setPolygonalToolButton(bool checked);
};
