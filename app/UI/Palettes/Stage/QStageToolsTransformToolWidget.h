#pragma once
#include "UI/Palettes/Stage/QStageToolsOptionStrip.h"

class QDoubleSpinBox;
class QLabel;
class QToolButton;

// The option strips of the move, rotate and scale tools: transform space,
// how several selected entries are treated, where the manipulator stands
// and, for the move tool, the arrow-key nudge. Each slot writes only its
// own tool's settings. In a two-button row pressing the checked button
// chooses the other one, so a row always shows one choice.
class QStageToolsTransformToolWidget : public QStageToolsOptionStrip {
    Q_OBJECT
public:
    enum class Kind { Move, Rotate, Scale };

    QStageToolsTransformToolWidget(QWidget* parent, const StagePaletteContext& context, Kind kind);

    void initTooltips() override;
    void updateUI() override;
    Kind kind() const { return m_kind; }

    // The form's controls, by object name; null where the tool has none
    // (the scale strip has no "World" or "As Group", only the move strip
    // has the nudge row).
    QToolButton* transformSpaceObjectToolButton = nullptr;
    QToolButton* transformSpaceWorldToolButton = nullptr;
    QToolButton* modeAsGroupToolButton = nullptr;
    QToolButton* modeAsObjectToolButton = nullptr;
    QToolButton* manipPlaceMultiLastToolButton = nullptr;
    QToolButton* manipPlaceMultiCenterToolButton = nullptr;
    QToolButton* nudgeModeXYToolButton = nullptr;
    QToolButton* nudgeModeXZToolButton = nullptr;
    QToolButton* nudgeModeYZToolButton = nullptr;
    QDoubleSpinBox* moveToolNudgeValueDoubleSpinBox = nullptr;
    QLabel* label_19 = nullptr;

public slots:
    void setTransformSpaceObjectToolButton(bool checked);
    void setTransformSpaceWorldToolButton(bool checked);
    void setModeAsGroupToolButton(bool checked);
    void setModeAsObjectToolButton(bool checked);
    void setManipPlaceMultiLastToolButton(bool checked);
    void setManipPlaceMultiCenterToolButton(bool checked);
    void setNudgeModeXYToolButton(bool checked);
    void setNudgeModeXZToolButton(bool checked);
    void setNudgeModeYZToolButton(bool checked);
    void setMoveToolNudgeValueDoubleSpinBox(double value);

private:
    void buildForm();
    // Shows `first` chosen or the other one, signals blocked.
    static void showPair(QToolButton* first, QToolButton* second, bool firstChosen);
    void writeAxis(bool object);
    void writeTransform(bool asObjects);
    void writeLocation(bool centre);
    void writeNudge(int mode);

    Kind m_kind;
};

class QStageToolsMoveToolWidget : public QStageToolsTransformToolWidget {
    Q_OBJECT
public:
    QStageToolsMoveToolWidget(QWidget* parent, const StagePaletteContext& context)
        : QStageToolsTransformToolWidget(parent, context, Kind::Move) {}
};

class QStageToolsRotateToolWidget : public QStageToolsTransformToolWidget {
    Q_OBJECT
public:
    QStageToolsRotateToolWidget(QWidget* parent, const StagePaletteContext& context)
        : QStageToolsTransformToolWidget(parent, context, Kind::Rotate) {}
};

class QStageToolsScaleToolWidget : public QStageToolsTransformToolWidget {
    Q_OBJECT
public:
    QStageToolsScaleToolWidget(QWidget* parent, const StagePaletteContext& context)
        : QStageToolsTransformToolWidget(parent, context, Kind::Scale) {}
};
