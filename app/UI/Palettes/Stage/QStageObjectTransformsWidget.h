#pragma once
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QToolButton;
class StageEntry;

// The transform rows of the stage object attributes palette: position,
// rotation order, rotation in degrees, scale, and a folding block of the
// four pivots. Each typed value records the entry-transform undo point under
// the field's key, then writes straight into the selected entry.
class QStageObjectTransformsWidget : public QWidget {
    Q_OBJECT
public:
    QStageObjectTransformsWidget(QWidget* parent, const StagePaletteContext& context);

    void initTooltips();
    void updateUI(std::shared_ptr<StageEntry> entry);
    bool showPivots() const { return m_showPivots; }
    void setShowPivots(bool show) { m_showPivots = show; }

    // One row of three boxes and its reset button.
    struct Row {
        QLabel* label = nullptr;
        std::array<QDoubleSpinBox*, 3> boxes{};
        QToolButton* reset = nullptr;
    };
    enum RowIndex { Position, Rotation, Scale, RotatePivot, ScalePivot, RotatePivotTranslate, ScalePivotTranslate };
    std::array<Row, 7> rows;
    QComboBox* rotationOrderComboBox = nullptr;
    QToolButton* pivotsVisibilityToolButton = nullptr;
    QFrame* pivotsFrame = nullptr;

public slots:
    void setRotationOrderComboBox(int index);
    void setPivotsVisibilityToolButton();

private:
    void setRowValue(int row, int axis, double value);
    void resetRow(int row);
    void refreshAfterEdit(const std::shared_ptr<StageEntry>& entry, bool guard);

    const StagePaletteContext& m_context;
    bool m_showPivots = false;
    bool m_ownEditActive = false;
};
