/*
 * Declares two option strips that share one pattern: a public slot per control stores a change in
 * the shared settings, and updateUI reads the settings back. Neither class has a field for a
 * setting's value, so the controls can be refreshed at any time without losing data.
 */
#pragma once
#include "UI/Palettes/Stage/QStageToolsOptionStrip.h"

class QAbstractButton;
class QCheckBox;
class QToolButton;

// The move look-at tool's strip: whether the manipulator moves the camera
// or its look-at point, the look-at axes' space, and the up-vector snap.
class QStageToolsMoveLookAtToolWidget : public QStageToolsOptionStrip {
    Q_OBJECT
public:
    QStageToolsMoveLookAtToolWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips() override;
    void updateUI() override;

    // Set by the constructor. Qt deletes the controls with the strip, their parent, so code using
    // these pointers must not delete them or keep them longer than the strip.
    QToolButton* modeObjectToolButton = nullptr;
    QToolButton* modeLookAtToolButton = nullptr;
    QToolButton* transformSpaceObjectToolButton = nullptr;
    QToolButton* transformSpaceWorldToolButton = nullptr;
    QCheckBox* snapUpVectorCheckBox = nullptr;

public slots:
    // In each pair the second slot calls the first with the value inverted.
    void setModeObjectToolButton(bool checked);
    void setModeLookAtToolButton(bool checked);
    void setTransformSpaceObjectToolButton(bool checked);
    void setTransformSpaceWorldToolButton(bool checked);
    void setSnapUpVectorCheckBox(bool checked);
};

// The magic transform tool's strip: six independent flags.
class QStageToolsMagicTransformToolWidget : public QStageToolsOptionStrip {
    Q_OBJECT
public:
    QStageToolsMagicTransformToolWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips() override;
    void updateUI() override;

    // Held by the base type, which is enough for the checked state; the constructor creates
    // QPushButtons.
    QAbstractButton* activatePushButton = nullptr;
    QAbstractButton* lockPushButton = nullptr;
    QToolButton* translateToolButton = nullptr;
    QToolButton* rotateToolButton = nullptr;
    QToolButton* previewObjectToolButton = nullptr;
    QToolButton* previewLineToolButton = nullptr;

public slots:
    void setActivatePushButton(bool checked);
    void setLockPushButton(bool checked);
    void setTranslateToolButton(bool checked);
    void setRotateToolButton(bool checked);
    void setPreviewLineToolButton(bool checked);
    void setPreviewObjectToolButton(bool checked);
};
