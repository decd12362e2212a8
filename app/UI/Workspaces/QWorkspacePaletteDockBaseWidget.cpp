#include "QWorkspacePaletteDockBaseWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "Application.h"
#include <QGuiApplication>
#include <QScreen>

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

DefaultWorkspaceWindow QWorkspacePaletteDockBaseWidget::builtInWindow() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    return defaultWorkspaceWindow(available, Application::currentIsImageProduct());
}
