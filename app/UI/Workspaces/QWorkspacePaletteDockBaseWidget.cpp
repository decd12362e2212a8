#include "QWorkspacePaletteDockBaseWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"

QWorkspacePaletteDockBaseWidget::QWorkspacePaletteDockBaseWidget(QWidget* parent, const std::string& name)
    : QWidget(parent), m_name(name) {}

QWorkspacePaletteDockBaseWidget::~QWorkspacePaletteDockBaseWidget() = default;

QString QWorkspacePaletteDockBaseWidget::settingsGroup(const std::string& workspace) const {
    return QString::fromStdString("UI/" + workspace + "/PaletteDocks/" + m_name + "/");
}

bool QWorkspacePaletteDockBaseWidget::dockablePaletteWindow(QPaletteWindow* window) {
    QPaletteWidget* palette = window ? window->currentPalette() : nullptr;
    return palette && palette->isStandardPalette();
}
