#include "QWorkspacePaletteDockSimpleWidget.h"
#include "QWorkspacePaletteDockOverlay.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QApplicationUIServices.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QSettings>

QWorkspacePaletteDockSimpleWidget::QWorkspacePaletteDockSimpleWidget(QWidget* parent, const std::string& name)
    : QWorkspacePaletteDockBaseWidget(parent, name), m_overlay(new QWorkspacePaletteDockOverlay(this)) {
    setMaximumHeight(largestHeight);
    setMinimumHeight(emptyMinimumHeight);
}

void QWorkspacePaletteDockSimpleWidget::loadUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockSimpleWidget::loadUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    m_paletteWindow = nullptr;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    const QString identifier = settings.value("windowUuid").toString();
    settings.endGroup();
    QApplicationUIServices* services = QApplicationUIServices::current();
    QPaletteWindow* window = services && !identifier.isEmpty() ? services->paletteWindow(identifier) : nullptr;
    if (window) {
        if (window->parentWidget() != this) window->dockInto(this);
        m_paletteWindow = window;
    }
    updateUI();
}

void QWorkspacePaletteDockSimpleWidget::saveUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockSimpleWidget::saveUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.remove(QString());
    settings.sync();
    settings.setValue("windowUuid", m_paletteWindow ? m_paletteWindow->identifier() : QString());
    settings.endGroup();
}

void QWorkspacePaletteDockSimpleWidget::resetUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockSimpleWidget::resetUISettings " << settingsGroup(workspace).toStdString()
         << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.remove(QString());
    settings.sync();
    // Only the bottom dock of a built-in workspace starts with a window.
    if (name() == "bottom") {
        const std::vector<QString> windows = builtInDockWindows(workspace, name(), builtInWindow().rect.size());
        if (!windows.empty()) settings.setValue("windowUuid", windows.front());
    }
    settings.endGroup();
}

void QWorkspacePaletteDockSimpleWidget::paletteAdd(int, QPaletteWindow* window) { paletteAppend(window); }

void QWorkspacePaletteDockSimpleWidget::paletteAppend(QPaletteWindow* window) {
    if (!window) return;
    window->dockInto(this);
    m_paletteWindow = window;
    updateUI();
}

void QWorkspacePaletteDockSimpleWidget::paletteRemove(QPaletteWindow* window) {
    if (window && window == m_paletteWindow) m_paletteWindow = nullptr;
    updateUI();
}

bool QWorkspacePaletteDockSimpleWidget::acceptsDrop(const QPoint& globalPos, QPaletteWindow*) const {
    return !m_paletteWindow && rect().contains(mapFromGlobal(globalPos));
}

void QWorkspacePaletteDockSimpleWidget::paletteDragMove(const QPoint& globalPos, QPaletteWindow* window) {
    if (!dockablePaletteWindow(window)) return;
    if (acceptsDrop(globalPos, window)) {
        m_overlay->setGeometry(rect());
        m_overlay->raise();
        m_overlay->show();
    } else {
        m_overlay->hide();
    }
}

void QWorkspacePaletteDockSimpleWidget::paletteDrop(const QPoint& globalPos, QPaletteWindow* window) {
    if (!dockablePaletteWindow(window)) return;
    if (acceptsDrop(globalPos, window)) paletteAppend(window);
    m_overlay->hide();
}

void QWorkspacePaletteDockSimpleWidget::updateUI() {
    if (!m_paletteWindow) {
        setMaximumHeight(largestHeight);
        setMinimumHeight(emptyMinimumHeight);
        return;
    }
    const int title = emptyMinimumHeight;
    QPaletteTabWidget* tabs = m_paletteWindow->tabWidget();
    QPaletteWidget* palette = m_paletteWindow->currentPalette();
    int low = -1, high = -1;
    if (tabs && tabs->isCollapsed()) {
        low = high = title;
    } else if (palette) {
        high = std::min(palette->maximumPaletteSize().height() + title, largestHeight);
        low = palette->minimumPaletteSize().height() + title;
    }
    // Changing the limits makes the splitter lay out again; only when they
    // really change.
    if (low >= 0 && (low != minimumHeight() || high != maximumHeight())) {
        setMaximumHeight(std::max(low, high));
        setMinimumHeight(low);
    }
    // The limits a floating window keeps would stop it filling the dock.
    m_paletteWindow->setMinimumSize(0, 0);
    m_paletteWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    *out << "QWorkspacePaletteDockSimpleWidget::updateUI " << width() << " " << height() << std::endl;
    m_paletteWindow->setGeometry(0, 0, width(), height());
    m_paletteWindow->show();
}

void QWorkspacePaletteDockSimpleWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QWorkspacePaletteDockBaseWidget::resizeEvent(event);
}

void QWorkspacePaletteDockSimpleWidget::showEvent(QShowEvent*) { updateUI(); }
