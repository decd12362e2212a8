#include "QWorkspacePaletteDockWidget.h"
#include "UI/SettingsArrayRules.h"
#include "QWorkspacePaletteDockOverlay.h"
#include "QWorkspacePaletteDockWidgetResizeWidget.h"
#include "QWorkspaceSplitter.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QApplicationUIServices.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int narrowest = 239;
constexpr int widest = 800;
constexpr int scrollBarWidth = 11;

DockColumnEntry measure(QPaletteWindow* window) {
    using Kind = DockColumnEntry::Kind;
    QPaletteWidget* palette = window ? window->currentPalette() : nullptr;
    if (!palette) return {};
    if (window->tabWidget() && window->tabWidget()->isCollapsed()) return {Kind::Collapsed};
    const int low = palette->minimumPaletteSize().height();
    const int high = palette->maximumPaletteSize().height();
    if (low == high) return {Kind::Fixed, low, high, low};
    return {Kind::Resizable, low, high, window->height() - dockTitleHeight};
}

} // namespace

QWorkspacePaletteDockWidget::QWorkspacePaletteDockWidget(QWidget* parent, const std::string& name, bool scrollable)
    : QWorkspacePaletteDockBaseWidget(parent, name), m_scrollBar(new QScrollBar(Qt::Vertical, this)),
      m_scrollable(scrollable), m_overlay(new QWorkspacePaletteDockOverlay(this)) {
    setMinimumWidth(narrowest);
    setMaximumWidth(widest);
    m_scrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar::handle:vertical { background-color: #444444; min-width: 4px; border-radius: 3px; }"));
    {
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setRange(0, 0);
        m_scrollBar->setPageStep(0);
        m_scrollBar->setValue(0);
    }
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &QWorkspacePaletteDockWidget::setScrollBar);
}

void QWorkspacePaletteDockWidget::setScrollBar(int) { updateUI(); }

void QWorkspacePaletteDockWidget::clearEntries() {
    for (QPaletteWindow* window : m_paletteWindows)
        if (window) window->hide();
    m_paletteWindows.clear();
    // Closed, not deleted: they stay children of the column until it goes.
    for (QWorkspacePaletteDockWidgetResizeWidget* handle : m_resizeWidgets) handle->close();
    m_resizeWidgets.clear();
}

void QWorkspacePaletteDockWidget::loadUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockWidget::loadUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    clearEntries();
    QApplicationUIServices* services = QApplicationUIServices::current();
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    const int count = beginReadPresentArray(settings, "Windows");
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString identifier = settings.value("uuid").toString();
        QPaletteWindow* window = services && !identifier.isEmpty() ? services->paletteWindow(identifier) : nullptr;
        if (window) {
            const QPoint position = settings.value("position", window->pos()).toPoint();
            const QSize size = settings.value("size", window->size()).toSize();
            window->hide();
            window->dockInto(this);
            window->setGeometry(QRect(position, size));
            *out << "Palette Window SetGeometry: " << i << " " << identifier.toStdString() << " " << position.x() << " "
                 << position.y() << " " << size.width() << " " << size.height() << std::endl;
        }
        // A window that is gone keeps its place empty.
        m_paletteWindows.push_back(window);
    }
    settings.endArray();
    for (size_t j = 0; j < m_paletteWindows.size(); ++j) {
        QPaletteWindow* below = j + 1 < m_paletteWindows.size() ? m_paletteWindows[j + 1] : nullptr;
        auto* handle = new QWorkspacePaletteDockWidgetResizeWidget(this, m_paletteWindows[j], below);
        handle->hide();
        m_resizeWidgets.push_back(handle);
    }
    m_scrollBar->setValue(settings.value("scrollValue", 0).toInt());
    settings.endGroup();
    updateUI();
}

void QWorkspacePaletteDockWidget::saveUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockWidget::saveUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.remove(QString());
    settings.sync();
    settings.beginWriteArray("Windows", static_cast<int>(m_paletteWindows.size()));
    for (size_t i = 0; i < m_paletteWindows.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        QPaletteWindow* window = m_paletteWindows[i];
        if (!window) continue;
        settings.setValue("uuid", window->identifier());
        settings.setValue("position", window->pos());
        settings.setValue("size", window->size());
        *out << " Save Docked Palette Window Geometry: " << i << " " << window->identifier().toStdString() << " "
             << window->x() << " " << window->y() << " " << window->width() << " " << window->height() << std::endl;
    }
    settings.endArray();
    settings.setValue("scrollValue", m_scrollBar->value());
    settings.endGroup();
}

void QWorkspacePaletteDockWidget::resetUISettings(const std::string& workspace) {
    *out << "QWorkspacePaletteDockWidget::resetUISettings " << settingsGroup(workspace).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    settings.remove(QString());
    settings.sync();
    const std::vector<QString> windows = builtInDockWindows(workspace, name(), builtInWindow().rect.size());
    if (!windows.empty()) {
        settings.beginWriteArray("Windows", static_cast<int>(windows.size()));
        for (size_t i = 0; i < windows.size(); ++i) {
            settings.setArrayIndex(static_cast<int>(i));
            settings.setValue("uuid", windows[i]);
        }
        settings.endArray();
    }
    settings.endGroup();
}

void QWorkspacePaletteDockWidget::paletteAdd(int index, QPaletteWindow* window) {
    if (!window) return;
    const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(0, index)), 0, m_paletteWindows.size());
    window->dockInto(this);
    window->show();
    window->updateTitleBar();
    QPaletteWindow* below = at < m_paletteWindows.size() ? m_paletteWindows[at] : nullptr;
    *out << "QWorkspacePaletteDockWidget::paletteAdd nextPaletteWindow " << static_cast<const void*>(below)
         << std::endl;
    m_paletteWindows.insert(m_paletteWindows.begin() + static_cast<long>(at), window);
    auto* handle = new QWorkspacePaletteDockWidgetResizeWidget(this, window, below);
    handle->hide();
    if (at < m_resizeWidgets.size())
        m_resizeWidgets.insert(m_resizeWidgets.begin() + static_cast<long>(at), handle);
    else
        m_resizeWidgets.push_back(handle);
    if (at > 0 && at - 1 < m_resizeWidgets.size()) m_resizeWidgets[at - 1]->setBelowPaletteWindow(window);
    updateUI();
}

void QWorkspacePaletteDockWidget::paletteAppend(QPaletteWindow* window) {
    paletteAdd(static_cast<int>(m_paletteWindows.size()), window);
}

void QWorkspacePaletteDockWidget::paletteRemove(QPaletteWindow* window) {
    if (!window) return;
    *out << "QWorkspacePaletteDockWidget::paletteRemove " << window->windowTitle().toStdString() << std::endl;
    auto it = std::find(m_paletteWindows.begin(), m_paletteWindows.end(), window);
    if (it != m_paletteWindows.end()) {
        window->hide();
        eraseEntry(static_cast<size_t>(it - m_paletteWindows.begin()));
    }
    m_scrollBar->setValue(0);
    updateUI();
}

bool QWorkspacePaletteDockWidget::dropDuplicate() {
    for (size_t i = 0; i < m_paletteWindows.size(); ++i) {
        QPaletteWindow* window = m_paletteWindows[i];
        if (!window || std::find(m_paletteWindows.begin(), m_paletteWindows.begin() + static_cast<long>(i), window) ==
                           m_paletteWindows.begin() + static_cast<long>(i))
            continue;
        eraseEntry(i);
        return true;
    }
    return false;
}

void QWorkspacePaletteDockWidget::eraseEntry(size_t i) {
    if (i >= m_paletteWindows.size()) return;
    m_paletteWindows.erase(m_paletteWindows.begin() + static_cast<long>(i));
    if (i < m_resizeWidgets.size()) {
        delete m_resizeWidgets[i];
        m_resizeWidgets.erase(m_resizeWidgets.begin() + static_cast<long>(i));
    }
    if (i > 0 && i - 1 < m_resizeWidgets.size())
        m_resizeWidgets[i - 1]->setBelowPaletteWindow(i < m_paletteWindows.size() ? m_paletteWindows[i] : nullptr);
}

void QWorkspacePaletteDockWidget::updateUI() {
    if (m_updating) return;
    m_updating = true;
    while (dropDuplicate()) {}
    const int value = m_scrollBar->value();
    const int columnWidth = width();
    const int columnHeight = height();

    std::vector<DockColumnEntry> entries;
    entries.reserve(m_paletteWindows.size());
    for (QPaletteWindow* window : m_paletteWindows) entries.push_back(measure(window));
    const DockColumnLayout layout = dockColumnLayout(entries, columnHeight, m_scrollable);
    m_overflowing = layout.overflowing;

    using Kind = DockColumnEntry::Kind;
    int contentEnd = 0;
    int leastTotal = 0, currentTotal = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != DockColumnEntry::Kind::Resizable || !m_paletteWindows[i]) continue;
        leastTotal += entries[i].minimum;
        currentTotal += entries[i].current;
        if (QPaletteWidget* palette = m_paletteWindows[i]->currentPalette())
            *out << "iii " << palette->title().toStdString() << " " << entries[i].current << " " << palette->height()
                 << std::endl;
    }
    if (!layout.scrolled) {
        if (leastTotal > 0) {
            *out << "unresizablePaletteHeight " << layout.fixedHeight << std::endl;
            *out << "totalCurrent " << currentTotal << std::endl;
            *out << "avalibleHeightTotal " << layout.available << std::endl;
        }
        const std::vector<DockPlacement> places = fittedDockPlacements(entries, layout, columnWidth);
        for (size_t i = 0; i < places.size(); ++i) {
            const DockPlacement& p = places[i];
            QWorkspacePaletteDockWidgetResizeWidget* handle = i < m_resizeWidgets.size() ? m_resizeWidgets[i] : nullptr;
            if (!p.placed || !handle) continue;
            if (p.handleVisible) {
                handle->setGeometry(p.handle);
                handle->raise();
                handle->show();
                handle->raise();
            } else {
                handle->hide();
            }
            QPaletteWindow* window = m_paletteWindows[i];
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->setGeometry(0, p.y, columnWidth, p.height);
            window->show();
            contentEnd = p.y + p.height + (p.handleVisible ? dockHandleGap : 0);
        }
    } else {
        const int top = value;
        const int bottom = value + columnHeight;
        const int reserved = 10;
        int y = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const DockColumnEntry& e = entries[i];
            QWorkspacePaletteDockWidgetResizeWidget* handle = i < m_resizeWidgets.size() ? m_resizeWidgets[i] : nullptr;
            if (e.kind == Kind::Empty || !handle) continue;
            QPaletteWindow* window = m_paletteWindows[i];
            const bool resizable = e.kind == Kind::Resizable;
            const int h = e.kind == Kind::Collapsed ? dockCollapsedHeight
                          : e.kind == Kind::Fixed   ? e.minimum + dockTitleHeight
                          : m_overflowing           ? e.minimum + dockTitleHeight
                                                    : window->height();
            const int end = y + h + (resizable && !m_overflowing ? dockHandleGap : 0);
            *out << top << " " << end << " " << bottom << " " << y << std::endl;
            if (top < end && y < bottom) {
                *out << h << std::endl;
                window->setMinimumSize(0, 0);
                window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                window->setGeometry(0, y - top, columnWidth - reserved - 1, h);
                window->show();
                if (resizable && !m_overflowing) {
                    handle->setGeometry(0, y + h - top - dockHandleGap, columnWidth - reserved, 10);
                    handle->raise();
                    handle->show();
                    handle->raise();
                } else {
                    handle->hide();
                }
            } else {
                window->hide();
                handle->hide();
            }
            y = end;
        }
        contentEnd = y;
    }

    int lowWidth = narrowest;
    int highWidth = widest;
    for (QPaletteWindow* window : m_paletteWindows) {
        QPaletteWidget* palette = window ? window->currentPalette() : nullptr;
        if (!palette) continue;
        lowWidth = std::max(lowWidth, palette->minimumPaletteSize().width());
        highWidth = std::min(highWidth, palette->maximumPaletteSize().width());
    }
    setMinimumWidth(lowWidth);
    setMaximumWidth(std::max(lowWidth, highWidth));

    m_scrollBar->setVisible(layout.scrolled);
    if (layout.scrolled) {
        m_scrollBar->setGeometry(columnWidth - scrollBarWidth, 0, scrollBarWidth, columnHeight);
        const QSignalBlocker blocker(m_scrollBar);
        m_scrollBar->setRange(0, std::max(0, contentEnd + 7 - columnHeight));
        m_scrollBar->setPageStep(columnHeight);
        m_scrollBar->setValue(value);
    }
    if (auto* splitter = qobject_cast<QWorkspaceSplitter*>(parentWidget())) splitter->update();
    m_updating = false;
}

DockDropSlot QWorkspacePaletteDockWidget::dropSlot(const QPoint& globalPos) const {
    std::vector<int> heights;
    heights.reserve(m_paletteWindows.size());
    for (QPaletteWindow* window : m_paletteWindows) heights.push_back(window ? window->height() : -1);
    return dockDropSlot(heights, m_scrollBar->value(), width(), height(), scrolled(), mapFromGlobal(globalPos));
}

void QWorkspacePaletteDockWidget::paletteDragMove(const QPoint& globalPos, QPaletteWindow* window) {
    if (!dockablePaletteWindow(window)) return;
    const DockDropSlot slot = dropSlot(globalPos);
    if (slot.index < 0) {
        m_overlay->hide();
        return;
    }
    m_overlay->setGeometry(slot.band);
    m_overlay->raise();
    m_overlay->show();
}

void QWorkspacePaletteDockWidget::paletteDrop(const QPoint& globalPos, QPaletteWindow* window) {
    if (!dockablePaletteWindow(window)) return;
    // Docks exactly where the drag showed its band.
    const DockDropSlot slot = dropSlot(globalPos);
    if (slot.index >= 0 && slot.index < int(m_paletteWindows.size()))
        paletteAdd(slot.index, window);
    else if (slot.index >= 0)
        paletteAppend(window);
    m_overlay->hide();
}

void QWorkspacePaletteDockWidget::mousePressEvent(QMouseEvent* event) {
    m_mousePressed = true;
    m_lastMouseY = static_cast<int>(event->globalPosition().y());
    QWorkspacePaletteDockBaseWidget::mousePressEvent(event);
}

void QWorkspacePaletteDockWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_mousePressed = false;
    m_lastMouseY = 0;
    QWorkspacePaletteDockBaseWidget::mouseReleaseEvent(event);
}

void QWorkspacePaletteDockWidget::mouseMoveEvent(QMouseEvent* event) {
    const int y = static_cast<int>(event->globalPosition().y());
    if (scrolled() && m_mousePressed && m_lastMouseY != 0)
        m_scrollBar->setValue(m_scrollBar->value() + m_lastMouseY - y);
    m_lastMouseY = y;
    QWorkspacePaletteDockBaseWidget::mouseMoveEvent(event);
}

void QWorkspacePaletteDockWidget::wheelEvent(QWheelEvent* event) {
    if (scrolled()) {
        if (!event->pixelDelta().isNull())
            m_scrollBar->setValue(m_scrollBar->value() - event->pixelDelta().y());
        else if (!event->angleDelta().isNull())
            m_scrollBar->setValue(m_scrollBar->value() -
                                  static_cast<int>(std::lround(event->angleDelta().y() * 4 / 15.0)));
    }
    event->accept();
}

void QWorkspacePaletteDockWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QWorkspacePaletteDockBaseWidget::resizeEvent(event);
}

void QWorkspacePaletteDockWidget::showEvent(QShowEvent*) { updateUI(); }
