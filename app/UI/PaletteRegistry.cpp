/*
 * Keeps palettes in two maps, made ones and factories still waiting, and moves a title from the
 * second to the first when paletteWidget() is asked for it. Registering under a title replaces
 * whatever stood there in either map. Floating windows live in a third map, which
 * createPaletteWindow() fills and removePaletteWindow() or closePaletteWindows() empties. Deleting
 * and closing can call back into the registry, so both loops are written to stand changes to the
 * maps while they run.
 */
#include "PaletteRegistry.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <QUuid>
#include <ostream>

PaletteRegistry::~PaletteRegistry() { deletePalettes(); }

void PaletteRegistry::registerPaletteWidget(QPaletteWidget* widget) {
    if (!widget) return;
    // A factory still waiting under this title would otherwise replace the widget at the next ask.
    m_pending.erase(widget->title());
    QPointer<QPaletteWidget>& slot = m_widgets[widget->title()];
    // Registering the same widget twice must not delete it.
    if (slot && slot != widget) delete slot.data();
    slot = widget;
}

void PaletteRegistry::registerPaletteFactory(const QString& title, std::function<QPaletteWidget*()> make) {
    if (!make) return;
    if (auto it = m_widgets.find(title); it != m_widgets.end()) {
        // The guarded pointer is null if Qt already destroyed the palette, and deleting null does
        // nothing.
        delete it->second.data();
        m_widgets.erase(it);
    }
    m_pending[title] = std::move(make);
}

bool PaletteRegistry::buildPending() {
    const bool any = !m_pending.empty();
    while (!m_pending.empty()) {
        // A copy: making it takes the entry, and the key with it, out of the list.
        const QString title = m_pending.begin()->first;
        // This takes the entry out even when its factory returns null, so the loop moves on.
        // Factories registered while a palette is being made are built in the same run.
        paletteWidget(title);
    }
    return any;
}

QStringList PaletteRegistry::titles() const {
    // The map serves as a sorted set, merging made and waiting titles into one order without
    // duplicates.
    std::map<QString, bool> all;
    // Empty entries (titles asked for but never registered) are no palettes.
    for (const auto& [title, widget] : m_widgets)
        if (widget) all[title] = true;
    for (const auto& [title, make] : m_pending) all[title] = true;
    QStringList list;
    for (const auto& [title, unused] : all) list << title;
    return list;
}

QPaletteWidget* PaletteRegistry::paletteWidget(const QString& title) const {
    if (auto pending = m_pending.find(title); pending != m_pending.end()) {
        // Out of the list first: a palette asking for itself while it is
        // made must not be made twice.
        const std::function<QPaletteWidget*()> make = std::move(pending->second);
        m_pending.erase(pending);
        QPaletteWidget* widget = make();
        if (widget) {
            if (out && widget->title() != title)
                *out << "A palette made for " << title.toStdString() << " is titled " << widget->title().toStdString()
                     << std::endl;
            // Stored under the title asked for, even if the widget names itself otherwise, so the
            // next ask finds it.
            m_widgets[title] = widget;
            if (m_made) m_made(*widget);
        }
    }
    // A title nobody registered keeps an empty entry, which the canvas
    // notice then names.
    return m_widgets[title].data();
}

QPaletteWidget* PaletteRegistry::madePaletteWidget(const QString& title) const {
    auto it = m_widgets.find(title);
    return it == m_widgets.end() ? nullptr : it->second.data();
}

bool PaletteRegistry::isPaletteWidgetShown(const QPaletteWidget* widget) const {
    if (!widget) return false;
    for (const auto& [id, window] : m_windows)
        if (window && window->tabWidget() && window->tabWidget()->containsPage(widget)) return true;
    return false;
}

void PaletteRegistry::deletePalettes() {
    m_pending.clear();
    // The map is emptied before the first delete: a destructor that reaches back into the registry
    // finds no entries and cannot disturb this loop. A palette that went with an earlier one is
    // null by its turn.
    auto widgets = std::move(m_widgets);
    m_widgets.clear();
    for (auto& [title, widget] : widgets) delete widget.data();
}

QPaletteWindow* PaletteRegistry::createPaletteWindow(QPaletteTabWidget* tabWidget, QWidget* parent, const QString& id,
                                                     bool reuse) {
    if (!tabWidget) return nullptr;
    // An entry whose window Qt has destroyed counts as absent, and a new window takes its place
    // under the same identifier.
    if (reuse && !id.isEmpty())
        if (QPaletteWindow* existing = paletteWindow(id)) return existing;
    const QString identifier = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithBraces) : id;
    QPaletteWindow* window = QPaletteWindow::create(tabWidget, parent, identifier.toStdString());
    if (out) *out << "QCustomApplication::createPaletteWindow " << identifier.toStdString() << std::endl;
    m_windows[window->identifier()] = window;
    tabWidget->setPaletteWindow(window);
    return window;
}

QPaletteWindow* PaletteRegistry::paletteWindow(const QString& id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.data();
}

void PaletteRegistry::removePaletteWindow(const QString& id) { m_windows.erase(id); }

void PaletteRegistry::closePaletteWindows() {
    while (!m_windows.empty()) {
        auto it = m_windows.begin();
        // Key and pointer are copied because closing the window may erase the entry they come
        // from.
        const QString id = it->first;
        QPointer<QPaletteWindow> window = it->second;
        if (out) *out << "CLOSE " << id.toStdString() << std::endl;
        if (window) window->close();
        // A window that did not remove itself (or is gone) must not stall
        // the loop.
        m_windows.erase(id);
    }
}
