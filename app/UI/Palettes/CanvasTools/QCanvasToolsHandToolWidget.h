/*
 * Declares the hand tool's page, whose two mode buttons must agree with each other and with the
 * stored hand mode.
 */
#pragma once
#include "CanvasToolsSettingsData.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The hand tool's option page: dragging the view pans or rotates it.
class QCanvasToolsHandToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsHandToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* modePanToolButton = nullptr;
    QToolButton* modeRotateToolButton = nullptr;

public slots:
    void setModePanToolButton(bool checked);
    void setModeRotateToolButton(bool checked);

private:
    // Both slots and the refresh set the buttons through this. It emits toggled for a button that
    // changes, so it can re-enter the slots.
    void showMode(CanvasToolHandMode mode);
};
