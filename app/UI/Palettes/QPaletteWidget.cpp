/*
 * Ties a palette's visibility to its stored settings and connects it to the tab widget and window
 * around it. Showing the palette loads its size for the current workspace, and hiding or closing
 * it saves that size, both from event() before the base class dispatches the event further.
 * Closing also takes the page out of its tab widget. The drag helpers and the event filter serve
 * palette tabs being dragged, with the title as payload.
 */
#include "UI/Palettes/QPaletteWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QSettings>
#include <ostream>

// Characters outside Latin-1 do not survive this conversion, so a title that contains them would
// not match its palette after decoding.
QByteArray QPaletteWidget::encodeDragTitle(const QString& title) { return title.toLatin1(); }

QString QPaletteWidget::decodeDragTitle(const QByteArray& data) {
    const qsizetype end = data.indexOf('\0');
    return QString::fromLatin1(end < 0 ? data : data.left(end));
}

QString QPaletteWidget::settingsGroup(const std::string& workspace, const QString& title) {
    // Workspace "Paint" and title "Brush" give "UI/Paint/Brush/". QPaletteWindow stores its
    // position in the same group, so a reset clears that too.
    return "UI/" + QString::fromStdString(workspace) + "/" + title + "/";
}

QPaletteWidget::QPaletteWidget(QWidget* parent) : QWidget(parent) {}

QPaletteWidget::~QPaletteWidget() = default;

QString QPaletteWidget::shortTitle() const { return title(); }

QString QPaletteWidget::abbreviatedTitle() const { return shortTitle(); }

void QPaletteWidget::resetUISettings(const std::string& workspace) {
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    // An empty key removes everything in the open group, so this must stay between beginGroup and
    // endGroup; outside a group it would clear all the settings.
    settings.remove("");
    settings.endGroup();
    settings.sync();
}

void QPaletteWidget::loadUISettings(const std::string& workspace) {
    const QString group = settingsGroup(workspace, title());
    *out << "QPaletteWidget::loadUISettings \"" << group.toStdString() << "\"" << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    const QSize size = settings.value("size", defaultPaletteSize()).toSize();
    settings.endGroup();
    *out << "size " << size.width() << " " << size.height() << std::endl;
    resize(size);
}

void QPaletteWidget::saveUISettings(const std::string& workspace) {
    const QString group = settingsGroup(workspace, title());
    *out << "QPaletteWidget::saveUISettings \"" << group.toStdString() << "\"" << std::endl;
    *out << "size " << width() << " " << height() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue("size", size());
    settings.endGroup();
}

void QPaletteWidget::updateCollapseButton(bool expanded, QAbstractButton* button) {
    setCollapseButtonIcon(this, expanded, button);
}

void QPaletteWidget::initTooltips() {}

// A docked window's size is up to its dock, so the dock is asked to lay out; a floating window
// resizes itself around the palette. Palettes hidden behind another tab are skipped, since they do
// not set the limits.
void QPaletteWidget::updateWindowLayout() {
    if (!m_tabWidget) return;
    QPaletteWindow* window = m_tabWidget->paletteWindow();
    if (!window || window->currentPalette() != this) return;
    if (QWorkspacePaletteDockBaseWidget* dock = QPaletteWindow::paletteDock(window))
        dock->updateUI();
    else
        window->updateUI();
}

bool QPaletteWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: {
            const std::string workspace = QApplicationUIServices::workspaceName();
            if (QApplicationUIServices* services = QApplicationUIServices::current())
                services->recordEvent("PaletteWidget", "Show", title().toStdString());
            *out << "SHOW PALETTE! " << workspace << " : " << title().toStdString() << std::endl;
            // Runs at each show, switching back to this tab included, so a size set while the
            // palette was hidden is replaced by the stored one.
            loadUISettings(workspace);
            break;
        }
        case QEvent::Hide:
        case QEvent::Close: {
            const std::string workspace = QApplicationUIServices::workspaceName();
            if (QApplicationUIServices* services = QApplicationUIServices::current())
                services->recordEvent("PaletteWidget", "Hide", title().toStdString());
            *out << "HIDE/CLOSE PALETTE! " << workspace << " : " << title().toStdString() << std::endl;
            // On Close this comes before closeEvent, so the size is stored while the palette is
            // still a page of its tab widget.
            saveUISettings(workspace);
            QSettings().sync();
            break;
        }
        case QEvent::ToolTip: {
            Application* app = Application::current();
            const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
            QApplicationUIServices* services = QApplicationUIServices::current();
            if (preferences && preferences->tooltipsDisplay() && services) {
                auto* help = static_cast<QHelpEvent*>(event);
                // Qt passes an unhandled tooltip event up to the parents, so the widget under the
                // cursor may be a child, and its text is the one wanted.
                QWidget* under = QApplication::widgetAt(help->globalPos());
                if (under && !under->whatsThis().isEmpty()) {
                    *out << "ToolTip Override: " << under->objectName().toStdString() << " | "
                         << under->whatsThis().toStdString() << std::endl;
                    services->showToolTip(under->whatsThis(), help->globalPos());
                    // Handled here, so QWidget does not put up its ordinary tooltip as well.
                    return true;
                }
            }
            break;
        }
        default: break;
    }
    return QWidget::event(event);
}

void QPaletteWidget::closeEvent(QCloseEvent* event) {
    // Removal goes by title and leaves the window open even if this was its last page. A palette
    // that is no page has nothing to leave.
    if (m_tabWidget) m_tabWidget->removePage(title(), false, true);
    QWidget::closeEvent(event);
}

void QPaletteWidget::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

bool QPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types.
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && drop->mimeData()->hasFormat(mimeType)) {
            drop->acceptProposedAction();
            // acceptProposedAction also sets the drop action, so the wanted action has to be set
            // after it. The event still travels on to its target, which can change the action
            // again.
            drop->setDropAction(Qt::MoveAction);
            if (type == QEvent::Drop) drop->setDropAction(Qt::LinkAction);
        }
    }
    return QWidget::eventFilter(watched, event);
}
