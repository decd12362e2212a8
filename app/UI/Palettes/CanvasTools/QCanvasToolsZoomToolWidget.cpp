#include "UI/Palettes/CanvasTools/QCanvasToolsZoomToolWidget.h"
#include "UI/QWidgetUtils.h"
#include <QLabel>

QCanvasToolsZoomToolWidget::QCanvasToolsZoomToolWidget(QWidget* palette)
    : QCanvasToolsNoSettingsToolWidget(palette, "CanvasToolsZoomToolWidget", "QCanvasToolsZoomToolWidget",
                                       QSize(246, 34), 0) {}

void QCanvasToolsZoomToolWidget::initTooltips() {
    QCanvasToolsNoSettingsToolWidget::initTooltips();
    // The notice itself says how the tool works.
    QString html;
    toolTipHtml(html, tr("Drag Zoom"), tr("Drag in Canvas Viewport to Zoom the Canvas View."),
                tr("Canvas_Navigation_Tools"));
    label_3->setWhatsThis(html);
}
