#pragma once
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// Two segmented pairs that choose which panels a canvas tool acts on (the
// current one or every selected one) and, across several panels, which of
// their layers. The strip keeps no state: it shows and writes the shared
// canvas tool settings, which the tools read when they act.
class QCanvasTargetPanelSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit QCanvasTargetPanelSettingsWidget(QWidget* parent);

    void initTooltips();
    // Works hidden or shown; every strip reads the same settings.
    void updateUI();

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_13 = nullptr;
    QLabel* labelLabel = nullptr;
    QToolButton* targetPanelsPanelCurrentToolButton = nullptr;
    QToolButton* targetPanelsPanelSelectedToolButton = nullptr;
    QWidget* targetPanelsLayerWidget = nullptr;
    QHBoxLayout* horizontalLayout_14 = nullptr;
    QLabel* labelLabel_2 = nullptr;
    QToolButton* targetPanelsLayerCurrentToolButton = nullptr;
    QToolButton* targetPanelsLayerSelectedToolButton = nullptr;

public slots:
    void setTargetPanelsPanelCurrentToolButton(bool checked);
    void setTargetPanelsPanelSelectedToolButton(bool checked);
    void setTargetPanelsLayerCurrentToolButton(bool checked);
    void setTargetPanelsLayerSelectedToolButton(bool checked);
};
