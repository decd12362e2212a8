#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsNoSettingsToolWidget.h"

// The rectangle selection tool's option page: the tool has no options.
class QCanvasToolsShapeSelectionToolWidget : public QCanvasToolsNoSettingsToolWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsShapeSelectionToolWidget(QWidget* palette);
};
