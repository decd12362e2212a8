#pragma once
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QWidget>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class StageEntryDecal;
class StageEntryNull;

// The object section of a null: its display size and whether it is a group
// or a locator, each edit one null undo step per field.
class QStageObjectAttributesNullWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesNullWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryNull> entry);

    QDoubleSpinBox* nullDisplaySizeDoubleSpinBox = nullptr;
    QComboBox* nullTypeComboBox = nullptr;

public slots:
    void setNullDisplaySizeDoubleSpinBox(double value);
    void setNullTypeComboBox(int index);

private:
    const StagePaletteContext& m_context;
    bool m_ownEditActive = false;
};

// The object section of a decal: the UV window of its texture. Each edit is
// an undo step that marks the panel changed, so the window is saved.
class QStageObjectAttributesDecalWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectAttributesDecalWidget(QWidget* parent, const StagePaletteContext& context);
    void initTooltips();
    void updateUI(std::shared_ptr<StageEntryDecal> entry);

    // Shown but not wired: the decal's material is chosen elsewhere.
    QWidget* materialWidget = nullptr;
    QComboBox* materialComboBox = nullptr;
    QDoubleSpinBox* uvOffsetStartXDoubleSpinBox = nullptr;
    QDoubleSpinBox* uvOffsetStartYDoubleSpinBox = nullptr;
    QDoubleSpinBox* uvOffsetEndXDoubleSpinBox = nullptr;
    QDoubleSpinBox* uvOffsetEndYDoubleSpinBox = nullptr;

private:
    void setUv(bool end, int axis, double value);

    const StagePaletteContext& m_context;
    bool m_ownEditActive = false;
};
