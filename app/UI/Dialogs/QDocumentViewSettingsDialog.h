#pragma once
#include "UI/Dialogs/ProjectDialogRules.h"
#include <QColor>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QToolButton;
class QWorkspaceWidget;

// The modeless "Project View Settings" window: the canvas preview size, the
// background colours, the stage renderer's settings and the canvas stage
// layer's, written to the project as they change. Every change records a
// "Panel View Settings" undo point first, keyed by the setting, so that one
// slider drag is one history entry.
class QDocumentViewSettingsDialog : public QDialog {
    Q_OBJECT
public:
    QDocumentViewSettingsDialog(QWidget* parent, QWorkspaceWidget* workspace);
    ~QDocumentViewSettingsDialog() override;

    // Refills every control from the open project without changing it.
    void updateUI();

    // Asks for a colour; empty when cancelled. Tests answer it themselves.
    using ColorChooser = std::function<std::optional<QColor>(QWidget* parent, const QColor& start)>;
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    QSlider* slider(ProjectDialogRules::ViewSetting setting) const { return m_sliders[size_t(setting)]; }
    QDoubleSpinBox* spinBox(ProjectDialogRules::ViewSetting setting) const { return m_spins[size_t(setting)]; }
    QDoubleSpinBox* previewResolutionSpinBox() const { return m_previewSize; }
    QComboBox* previewUnitComboBox() const { return m_previewUnit; }
    QToolButton* canvasBackgroundButton() const { return m_canvasBackground; }
    QToolButton* stageBackgroundButton() const { return m_stageBackground; }
    QToolButton* cameraLightColorButton() const { return m_lightColor; }
    QCheckBox* layerPreviewCheckBox() const { return m_layerPreview; }
    QPushButton* regenerateButton(int which) const { return m_regenerate[size_t(which)]; }

public slots:
    void setCanvasPreviewResolutionDoubleSpinBox(double value);
    void setCanvasPreviewResolutionUnitTypeComboBox(int index);
    void setCanvasBackgroundColourToolButton();
    void setStageBackgroundColourToolButton();
    void setStageCameraLightColorToolButton();
    void setRegenerateAllStageLayersPushButton();
    void setRegenerateSelectedStageLayersPushButton();
    void setrRegenerateCurrentStageLayersPushButton();
    void setStageLayerPreviewCheckBox(bool checked);

private:
    void spinChanged(ProjectDialogRules::ViewSetting setting, double value);
    void store(ProjectDialogRules::ViewSetting setting, double stored);
    void backgroundColour(bool stage);
    void repaint();

    QWorkspaceWidget* m_workspace;
    ColorChooser m_chooseColor;
    std::array<QSlider*, ProjectDialogRules::viewSettingCount> m_sliders{};
    std::array<QDoubleSpinBox*, ProjectDialogRules::viewSettingCount> m_spins{};
    QDoubleSpinBox* m_previewSize = nullptr;
    QComboBox* m_previewUnit = nullptr;
    QToolButton* m_canvasBackground = nullptr;
    QToolButton* m_stageBackground = nullptr;
    QToolButton* m_lightColor = nullptr;
    QCheckBox* m_layerPreview = nullptr;
    std::array<QPushButton*, 3> m_regenerate{};
};

// The colour button's face: its colour as the background.
QString colourButtonStyle(const QColor& color);
