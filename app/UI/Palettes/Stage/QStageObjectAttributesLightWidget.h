#pragma once
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QToolButton;
class StageEntryLight;

// The object section of a light: display size, active, type, square,
// intensity, colour, cone angle, penumbra, attenuation and the shadow's
// switch, resolution and clip planes. Each edit takes the light undo point
// under its field's key and writes straight into the light.
class QStageObjectAttributesLightWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesLightWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryLight> light);

    // Runs the colour dialog; empty when cancelled. A test answers here.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> runColorDialog;

    QDoubleSpinBox* lightDisplaySizeDoubleSpinBox = nullptr;
    QCheckBox* lightVisibilityCheckBox = nullptr;
    QComboBox* lightTypeComboBox = nullptr;
    QCheckBox* lightSquareCheckBox = nullptr;
    QDoubleSpinBox* lightIntensityDoubleSpinBox = nullptr;
    QToolButton* lightColorToolButton = nullptr;
    QDoubleSpinBox* lightAngleDoubleSpinBox = nullptr;
    QDoubleSpinBox* lightPrenumbraDoubleSpinBox = nullptr;
    QDoubleSpinBox* lightAttenuationXDoubleSpinBox = nullptr;
    QDoubleSpinBox* lightAttenuationYDoubleSpinBox = nullptr;
    QDoubleSpinBox* lightAttenuationZDoubleSpinBox = nullptr;
    QCheckBox* lightShadowCheckBox = nullptr;
    QComboBox* lightShadowResolutionComboBox = nullptr;
    QDoubleSpinBox* lightNearClipDoubleSpinBox = nullptr;
    QDoubleSpinBox* lightFarClipDoubleSpinBox = nullptr;

public slots:
    void setLightColorToolButton();

private:
    // The edit road: guard, undo point under `key`, write, the shadow map
    // when asked, then the stage update, guarded when `ownEdit`.
    void edit(const std::string& key, const std::function<bool(const StageEntryLight&)>& changes,
              const std::function<void(StageEntryLight&)>& write, bool shadowMap, bool ownEdit);
    void styleColorButton(const QColor& colour);

    const StagePaletteContext& m_context;
    bool m_ownEditActive = false;
};
