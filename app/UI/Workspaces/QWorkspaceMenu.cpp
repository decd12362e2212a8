#include "QWorkspaceMenu.h"
#include "QCustomApplication.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QSignalBlocker>

QWorkspaceMenu::QWorkspaceMenu(const QString& title, QWidget* parent, QWorkspaceWidget* workspace)
    : QMenu(title, parent), m_workspace(workspace) {}

QWorkspaceMenu::~QWorkspaceMenu() = default;

void QWorkspaceMenu::setMenuEnabled(bool enabled) {
    m_menuEnabled = enabled;
    QWidget::setEnabled(enabled);
}

void QWorkspaceMenu::showPalette(QString paletteName) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    QPaletteWidget* palette = services ? services->paletteWidget(paletteName) : nullptr;
    if (!palette || !m_workspace) return;
    QPaletteTabWidget* tabs = palette->tabWidget();
    if (QCustomApplication::paletteShown(palette) && tabs) {
        for (uint64_t i = 0; i < tabs->count(); ++i)
            if (tabs->pageAt(i) == palette) tabs->setCurrentIndex(i);
    } else {
        m_workspace->showPaletteWindow(palette);
    }
    m_workspace->updateUI();
}

void QWorkspaceMenu::updatePaletteAction(QString paletteName, QAction* action) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    // One not made yet is not on screen: asking does not make it.
    QPaletteWidget* palette = services ? services->madePaletteWidget(paletteName) : nullptr;
    if (!palette || !action) return;
    const QSignalBlocker blocker(action);
    action->setChecked(QCustomApplication::paletteShown(palette));
}

void QWorkspaceMenu::recordEvent(const char* key, const char* group, const char* action) {
    if (QApplicationUIServices* services = QApplicationUIServices::current()) services->recordEvent(key, group, action);
}
