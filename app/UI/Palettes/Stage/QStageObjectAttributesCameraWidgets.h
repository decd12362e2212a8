#pragma once
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class StageEntryCamera;

// The object section of a perspective camera: look-at point, camera light,
// display scale, focal length with its presets, angle of view, film gate,
// aperture in inches, aspect ratio and clip planes. Focal length and
// aperture are stored; the angle and the aspect ratio follow from them.
class QStageObjectAttributesCameraPerspectiveWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesCameraPerspectiveWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryCamera> camera);

    QDoubleSpinBox* cameraLookAtPointXDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraLookAtPointYDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraLookAtPointZDoubleSpinBox = nullptr;
    QCheckBox* cameraLightCheckBox = nullptr;
    QDoubleSpinBox* displayScaleDoubleSpinBox = nullptr;
    QComboBox* cameraFocalLengthComboBox = nullptr;
    QDoubleSpinBox* cameraAngleOfViewDoubleSpinBox = nullptr;
    QComboBox* cameraFilmGateComboBox = nullptr;
    QDoubleSpinBox* cameraApertureInchXDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraApertureInchYDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraAspectRatioDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraNearClipDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraFarClipDoubleSpinBox = nullptr;

public slots:
    void setCameraLookAtPoint(int axis, double value);
    void setCameraLightCheckBox(bool on);
    void setDisplayScaleDoubleSpinBox(double value);
    void setCameraFocalLengthText(const QString& text);
    void setCameraFocalLengthIndex(int index);
    void setCameraAngleOfViewDoubleSpinBox(double degrees);
    void setCameraApertureInchXDoubleSpinBox(double inches);
    void setCameraApertureInchYDoubleSpinBox(double inches);
    void setCameraAspectRatioDoubleSpinBox(double ratio);
    void setCameraNearClipDoubleSpinBox(double value);
    void setCameraFarClipDoubleSpinBox(double value);

private:
    // Takes the undo point under `key`, writes through `write`, then
    // refreshes the stage; false when no camera is selected.
    bool edit(const std::string& key, const std::function<void(StageEntryCamera&)>& write, bool guard = true);
    void setFocalLength(float length);
    void showFocalText(float length);
    void followPanelCamera(const StageEntryCamera& camera);
    std::shared_ptr<StageEntryCamera> camera() const;

    const StagePaletteContext& m_context;
    bool m_ownEditActive = false;
};

// The object section of an orthographic camera: camera light, display scale,
// view width and clip planes.
class QStageObjectAttributesCameraOrthographicWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesCameraOrthographicWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryCamera> camera);

    QCheckBox* cameraLightOrthoCheckBox = nullptr;
    QDoubleSpinBox* displayScaleDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraOrthoViewWidthDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraOrthoNearClipDoubleSpinBox = nullptr;
    QDoubleSpinBox* cameraOrthoFarClipDoubleSpinBox = nullptr;

private:
    bool edit(const std::string& key, const std::function<void(StageEntryCamera&)>& write, bool guard = true);

    const StagePaletteContext& m_context;
    bool m_ownEditActive = false;
};
