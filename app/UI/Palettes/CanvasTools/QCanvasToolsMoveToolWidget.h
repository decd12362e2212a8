#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QCanvasTargetPanelSettingsWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QPaletteWidget;
class QToolButton;

// The select & move tool's option page: boundary box, auto select, move or
// clone, the clone's destination and the target panels strip.
class QCanvasToolsMoveToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsMoveToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    // 160 in the paint-only product; else 245 with the target panels strip
    // expanded, 182 collapsed.
    int preferredHeight() const override;

    bool targetPanelsVisible = false;

    QCheckBox* showBoundsCheckBox = nullptr;
    QCheckBox* selectLayerCheckBox = nullptr;
    QToolButton* toolModeMoveToolButton = nullptr;
    QToolButton* toolModeCloneToolButton = nullptr;
    QWidget* cloneModeWidget = nullptr;
    QToolButton* cloneModeCurrentLayerToolButton = nullptr;
    QToolButton* cloneModeNewLayerToolButton = nullptr;
    QWidget* targetPanelWidget = nullptr;
    QToolButton* targetPanelVisibilityToolButton = nullptr;
    QFrame* targetPanelVisibilityFrame = nullptr;
    QCanvasTargetPanelSettingsWidget* targetPanelSettingsWidget = nullptr;

public slots:
    void setShowBoundsCheckBox(bool checked);
    void setSelectLayerCheckBox(bool checked);
    void setToolModeMoveToolButton(bool checked);
    void setToolModeCloneToolButton(bool checked);
    void setCloneModeCurrentLayerToolButton(bool checked);
    void setCloneModeNewLayerToolButton(bool checked);
    void setTargetPanelVisibilityToolButton();

private:
    // After an option changed: the page and the canvas view show it.
    void optionChanged();

    QPaletteWidget* m_palette;
};
