/*
 * Mirrors the project's panels as tabs and passes tab clicks on to the workspace operations. Each
 * tab stores its panel's uuid as tab data, and this is the only link between the two: refreshes
 * match by it and the slots read it back, so tab positions carry no meaning. Refreshes run with
 * the tab bar's signals blocked, which leaves the switching slot to the user's own actions.
 */
#include "UI/Palettes/QImageTabsPaletteWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspacePaletteOperations.h"
#include <QHBoxLayout>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <ostream>

QString QImageTabsPaletteWidget::tabLabel(const std::string& filePath, const std::string& name, bool changed) {
    std::string file = filePath;
    const size_t slash = filePath.find_last_of("/\\");
    // The colon counts only when there is no slash: "C:\art\cat.png" and "C:cat.png" both give
    // "cat.png". A path ending in a slash leaves nothing, so the panel's name is used.
    if (slash != std::string::npos) {
        file = filePath.substr(slash + 1);
    } else if (const size_t colon = filePath.find(':'); colon != std::string::npos) {
        file = filePath.substr(colon + 1);
    }
    if (file.empty()) file = name;
    QString label = QString::fromStdString(file);
    if (changed) label += "*";
    return label;
}

QString QImageTabsPaletteWidget::tabLabel(const Panel& panel) {
    return tabLabel(panel.currentFilePath(), panel.name(), panel.changedSinceSave());
}

QImageTabsPaletteWidget::QImageTabsPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 3, 8, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setStyleSheet(
        "QTabBar::tab { font-size: 12px; font-weight: normal; border-radius: 3px; background: transparent; "
        "padding: 3px; margin: 1px; min-width: 150px; } "
        "QTabBar::tab:selected { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, "
        "stop: 1 #232323); border: 1px solid #7a7a7a; } "
        "QTabBar::close-button, QTabBar::close-button:selected { image: url(:/Ul_Elements/tabBarCloseButton); "
        "background: transparent; width: 16px; height: 16px; padding: 0px; margin: 0px; subcontrol-position: "
        "left; }");
    m_newToolButton = new QToolButton(this);
    m_newToolButton->setObjectName("newToolButton");
    m_newToolButton->setMinimumSize(28, 28);
    m_newToolButton->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    const QIcon add = resourceIcon(":/PaletteIcons/PaletteIconAdd");
    // Without the icon the button would be blank, as its style removes border and background.
    if (add.isNull())
        m_newToolButton->setText("+");
    else
        m_newToolButton->setIcon(add);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_newToolButton);
    layout->addSpacerItem(new QSpacerItem(0, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_tabBar, &QTabBar::currentChanged, this, &QImageTabsPaletteWidget::setTabCurrentChanged);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &QImageTabsPaletteWidget::setTabCloseRequested);
    connect(m_newToolButton, &QToolButton::released, this, &QImageTabsPaletteWidget::setNewToolButton);
}

QImageTabsPaletteWidget::~QImageTabsPaletteWidget() = default;

void QImageTabsPaletteWidget::initTooltips() { *out << "QImageTabsPaletteWidget::initTooltips" << std::endl; }

void QImageTabsPaletteWidget::updateUI() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!isVisible() || !project || QThread::currentThread() != thread()) return;
    // Adding, removing and selecting tabs can emit currentChanged, which would make
    // setTabCurrentChanged() switch panels in the middle of a refresh.
    const QSignalBlocker quiet(m_tabBar);
    const std::string& currentUuid = project->currentPanelUuid();
    QSet<QString> seen;
    // Runs backwards so that removing a tab does not shift the ones still to be visited. If a
    // lower tab goes after the current one was set, QTabBar moves its current index along.
    for (int i = m_tabBar->count() - 1; i >= 0; --i) {
        const QString uuid = m_tabBar->tabData(i).toString();
        seen.insert(uuid);
        std::shared_ptr<Panel> panel = project->panel(uuid.toStdString());
        if (!panel) {
            m_tabBar->removeTab(i);
            continue;
        }
        const QString label = tabLabel(*panel);
        // Unchanged labels are left alone, which spares the bar a new layout on each refresh.
        if (m_tabBar->tabText(i) != label) m_tabBar->setTabText(i, label);
        if (uuid.toStdString() == currentUuid) m_tabBar->setCurrentIndex(i);
    }
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        const QString uuid = QString::fromStdString(panel->uuid());
        // Panels that already had a tab were brought up to date by the first loop.
        if (seen.contains(uuid)) continue;
        const int index = m_tabBar->addTab(tabLabel(*panel));
        // The uuid can only be attached once the tab exists. On an empty bar addTab() already
        // makes the tab current, so without the blocked signals the slot would read a tab with no
        // uuid.
        m_tabBar->setTabData(index, uuid);
        if (panel->uuid() == currentUuid) m_tabBar->setCurrentIndex(index);
    }
}

void QImageTabsPaletteWidget::setTabCurrentChanged(int index) {
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    // QTabBar reports index -1 when its last tab is gone.
    if (!operations || index < 0) return;
    operations->setCurrentPanel(m_tabBar->tabData(index).toString().toStdString(), true, true, false, false);
}

void QImageTabsPaletteWidget::setTabCloseRequested(int index) {
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    if (!operations || index < 0) return;
    // closePanel() is given no uuid, so the tab's panel has to be made current first. The tab
    // itself stays until updateUI() finds that the project no longer has the panel.
    operations->setCurrentPanel(m_tabBar->tabData(index).toString().toStdString(), true, true, false, false);
    operations->closePanel(true, false);
}

void QImageTabsPaletteWidget::setNewToolButton() {
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newImage();
}
