#include "UI/Palettes/QLayersPaletteWidget.h"
#include "Application.h"
#include "Canvas.h"
#include "DrawSkiaCanvasLayers.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "UI/Palettes/QLayersScrollArea.h"
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

QLayersPaletteWidget::QLayersPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_layers = new QLayersScrollArea(this);
    m_layers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_layers);
    QScrollBar* bar = m_layers->scrollBar();
    bar->blockSignals(true);
    bar->setRange(0, 0);
    bar->setPageStep(0);
    bar->setValue(0);
    bar->blockSignals(false);
    connect(bar, &QScrollBar::valueChanged, this, &QLayersPaletteWidget::setLayersScrollBar);
}

QLayersPaletteWidget::~QLayersPaletteWidget() = default;

QString QLayersPaletteWidget::description() const {
    return "Organise and adjust the image layers which are composited together to form the current Panel's Canvas.";
}

void QLayersPaletteWidget::setLayersScrollBar(int) { updateUI(); }

void QLayersPaletteWidget::updateUI() {
    m_layers->update();
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!panel || !panel->canvasLoaded()) return;
    Canvas* canvas = panel->canvas(false);
    if (!canvas || canvas->layerCount() == 0) return;
    DrawSkiaCanvasLayers& rows = m_layers->renderer();
    const bool layout = !app || app->product() == ApplicationProduct::Quillmere;
    QScrollBar* bar = m_layers->scrollBar();
    int value = bar->value();
    const int height = m_layers->height();
    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    if (current && current->uuid() != m_shownCurrentLayer) {
        const int y = rows.layerYOffset(canvas, current->uuid(), CanvasLayersDrawStyle::List, layout);
        value = std::min(value, y);
        if (value + height < y + DrawSkiaCanvasLayers::rowHeight) value = y + DrawSkiaCanvasLayers::rowHeight - height;
        m_shownCurrentLayer = current->uuid();
    }
    const int count = rows.layerVisibleCount(canvas, layout);
    bar->blockSignals(true);
    bar->setRange(0, std::max(0, DrawSkiaCanvasLayers::rowHeight * count - height));
    bar->setPageStep(height);
    bar->setValue(value);
    bar->blockSignals(false);
}

void QLayersPaletteWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QPaletteWidget::resizeEvent(event);
}

void QLayersPaletteWidget::showEvent(QShowEvent* event) {
    updateUI();
    QPaletteWidget::showEvent(event);
}
