#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"
#include <memory>

class MessagePresenter;
class QCanvasTargetPanelSettingsWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QPaletteWidget;
class QToolButton;

// The distort transform tool's option page: what completing a transform
// also does, and distorting or skewing. Shown while an editable text layer
// is current, it warns (until told not to) that such a layer only distorts
// by its edges.
class QCanvasToolsDistortTransformToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsDistortTransformToolWidget(QWidget* palette);
    ~QCanvasToolsDistortTransformToolWidget() override;

    void initTooltips() override;
    void updateUI() override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    int pageHeight() const { return 110; }
    int preferredHeight() const override { return pageHeight(); }

    // Where the text layer warning goes; a modal box without one.
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { m_messages = std::move(presenter); }

    bool showTargetPanelSettings = false;

    QCheckBox* switchPrevToolCheckBox = nullptr;
    QCheckBox* clearSelectionMaskCheckBox = nullptr;
    QLabel* label = nullptr;
    QToolButton* modeDistortToolButton = nullptr;
    QToolButton* modeSkewToolButton = nullptr;
    QWidget* targetPanelVisibilityWidget = nullptr;
    QToolButton* targetPanelVisibilityToolButton = nullptr;
    QFrame* targetPanelVisibilityFrame = nullptr;
    QCanvasTargetPanelSettingsWidget* targetPanelSettingsWidget = nullptr;

public slots:
    void setSwitchPrevToolCheckBox(bool checked);
    void setClearSelectionMaskCheckBox(bool checked);
    void setModeDistortToolButton(bool checked);
    void setModeSkewToolButton(bool checked);
    void setTargetPanelVisibilityToolButton();

private:
    void buildForm();
    void showMode(int mode);
    void warnAboutTextLayer();

    QPaletteWidget* m_palette;
    std::shared_ptr<MessagePresenter> m_messages;
};
