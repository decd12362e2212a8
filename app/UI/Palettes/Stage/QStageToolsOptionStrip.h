#pragma once
#include <QWidget>

class StagePaletteContext;

// One stage tool's option strip in the "Stage Tools" palette. A strip keeps
// no state: its controls write the shared stage tool settings at once and
// mirror them on updateUI, which does nothing while the strip is hidden.
class QStageToolsOptionStrip : public QWidget {
    Q_OBJECT
public:
    QStageToolsOptionStrip(QWidget* parent, const StagePaletteContext& context);

    virtual void initTooltips() = 0;
    virtual void updateUI() = 0;

protected:
    const StagePaletteContext& m_context;
};

// The strip of a tool without options: one centred "No Settings." label.
class QStageToolsNoSettingsStrip : public QStageToolsOptionStrip {
    Q_OBJECT
public:
    QStageToolsNoSettingsStrip(QWidget* parent, const StagePaletteContext& context, const char* objectName,
                               const char* labelName, const char* logName);
    void initTooltips() override;
    void updateUI() override {}

private:
    const char* m_logName;
};

class QStageToolsSelectToolWidget : public QStageToolsNoSettingsStrip {
    Q_OBJECT
public:
    QStageToolsSelectToolWidget(QWidget* parent, const StagePaletteContext& context);
};

class QStageToolsMovePivotToolWidget : public QStageToolsNoSettingsStrip {
    Q_OBJECT
public:
    QStageToolsMovePivotToolWidget(QWidget* parent, const StagePaletteContext& context);
};
