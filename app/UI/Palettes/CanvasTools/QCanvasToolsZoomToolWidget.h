#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsNoSettingsToolWidget.h"

// The zoom tool's option page: the tool has no options.
class QCanvasToolsZoomToolWidget : public QCanvasToolsNoSettingsToolWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsZoomToolWidget(QWidget* palette);
    void initTooltips() override;
};
