#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// An option page for a tool without options: the notice "No Settings.",
// kept at least 37 pixels from the left edge.
class QCanvasToolsNoSettingsToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    // `name` is the page's class name: the log line of initTooltips.
    QCanvasToolsNoSettingsToolWidget(QWidget* palette, const char* objectName, const char* name, QSize initialSize,
                                     int rowSpacing);

    void initTooltips() override;

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_68 = nullptr;
    QLabel* label_3 = nullptr;

private:
    const char* m_name;
};
