/*
 * Stores the arrangement of palette windows in QSettings and rebuilds it, with one group per
 * workspace, one subgroup per window identifier and the window's tab titles in a "Pages" array.
 * reset() writes the built-in defaults in the same layout that save() writes, so load() reads
 * either without telling them apart. load() takes palettes and windows from the registry, which
 * makes those that do not exist yet, and uses titleBarScreen() to bring back windows that could
 * not be grabbed. The geometry functions work on plain rectangles and touch neither settings nor
 * widgets.
 */
#include "PaletteWindowLayout.h"
#include "UI/SettingsArrayRules.h"
#include "PaletteRegistry.h"
#include "Palettes/QPaletteTabWidget.h"
#include "Palettes/QPaletteWidget.h"
#include "Palettes/QPaletteWindow.h"
#include "QuillCoreStreams.h"
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace PaletteWindowLayout {

namespace {

const char* commonGroup = "UI/common/PaletteWindows/";

QString group(const std::string& workspace) { return "UI/" + QString::fromStdString(workspace) + "/PaletteWindows/"; }

// Removing the empty key deletes everything inside the open group and leaves other groups alone.
// sync() writes the removal out at once instead of at some later moment.
void clearGroup(const QString& name) {
    QSettings settings;
    settings.beginGroup(name);
    settings.remove("");
    settings.endGroup();
    settings.sync();
}

void log(const char* what, const QString& text) {
    if (out) *out << what << text.toStdString() << std::endl;
}

} // namespace

// Each entry holds the identifier, the pages in tab order, the position and the size. The
// identifiers become settings group names and registry keys, so changing one makes load() treat
// the window as a different one. An unknown workspace gives an empty list, and reset() then leaves
// its group empty.
std::vector<DefaultWindow> defaultWindows(const std::string& workspace, bool imageProduct) {
    const QString colours = "{7c2d54b5-e00d-4668-b20c-50c5f56f5ce1}";
    const QString layers = "{811943d9-1baa-47a1-b0cf-54f8f9ca3625}";
    const QString tools = "{fcce9e4c-042e-47c2-a44e-0c17d8ca532c}";
    if (workspace == "Thumbnailing")
        return {{colours, {"Colour Picker", "Colour Swatches"}, {0, 356}, {237, 397}},
                {layers, {"Canvas Layers", "Panel Information"}, {0, 710}, {237, 312}},
                {"{thdcd16856-09b8-4d0e-a7f3-1dffa64b4a51}", {"Panel Control"}, {0, 0}, {1050, 28}},
                {tools, {"Canvas Tools"}, {0, 0}, {237, 354}}};
    if (workspace == "Canvas")
        return {{colours, {"Colour Picker", "Colour Swatches"}, {0, 356}, {237, 397}},
                {layers, {"Canvas Layers", "Panel Information"}, {0, 710}, {237, 312}},
                {"{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}",
                 {imageProduct ? "Open Images" : "Panel Timeline"},
                 {0, 0},
                 {1050, 190}},
                {tools, {"Canvas Tools"}, {0, 0}, {237, 354}}};
    if (workspace == "Stage")
        return {{"{0189cd6f-c7d9-4997-86ed-aebb3393f6aa}", {"Panel Timeline"}, {0, 0}, {1050, 190}},
                {"{1872ff12-e9e7-48d4-b932-5cf944d2223d}", {"Stage Objects", "Stage Materials"}, {0, 244}, {237, 329}},
                {"{6ae6da8f-6c4a-4863-8ab9-75eee0c6c93b}",
                 {"Stage Object Attributes", "Stage Material Attributes"},
                 {0, 575},
                 {237, 152}},
                {"{7b50d79c-2f4e-4448-a27a-acb768aa99b0}", {"Stage Tools"}, {0, 0}, {237, 242}}};
    if (workspace == "Edit")
        return {{"{57ed0d33-0f6a-49b8-a2e0-597034a8b342}", {"Panel Information"}, {0, 263}, {239, 362}},
                {"{dac9571b-5d54-4bc3-8aeb-c165a0dfd560}", {"Asset Libraries"}, {0, 0}, {590, 625}},
                {"{b99d7fe6-0ba1-4315-99ac-97dddb7c0291}", {"Clip Information"}, {0, 0}, {239, 263}},
                {"{da970ecb-64b7-4750-baca-83d968f03df7}", {"Panel Timeline"}, {0, 0}, {1918, 500}}};
    return {};
}

// A window counts as reachable when the left or the right end of its title bar, 25 by 15 pixels,
// lies whole on one screen. On a 1920 wide screen a 237 wide window at x = 1900 has neither end
// inside and gives -1; with a second screen starting at 1920 the right end, 2112 to 2137, fits and
// gives that screen's index.
int titleBarScreen(const QPoint& position, int width, const QList<QRect>& availableAreas) {
    // Both ends of the title bar, corners included.
    const QRect left(position, QPoint(position.x() + 25, position.y() + 15));
    const QRect right(QPoint(position.x() + width - 25, position.y()), QPoint(position.x() + width, position.y() + 15));
    int found = -1;
    // The loop does not stop at the first hit, so when the two ends lie on different screens the
    // later one in the list wins.
    for (int i = 0; i < availableAreas.size(); ++i)
        if (availableAreas[i].contains(left) || availableAreas[i].contains(right)) found = i;
    return found;
}

// Shrinks to the area first, then grows back to the minimum, then shifts. In an area 1920 wide
// from 0, a 300 wide window at x = 1800 moves to 1620. The outer max comes last on purpose: when
// the minimum is larger than the area, the left and top edges stay visible and the overflow goes
// right and down.
QRect fitInside(const QRect& rect, const QSize& minimum, const QRect& area) {
    const int width = std::max(std::min(rect.width(), area.width()), minimum.width());
    const int height = std::max(std::min(rect.height(), area.height()), minimum.height());
    const int x = std::max(area.left(), std::min(rect.left(), area.left() + area.width() - width));
    const int y = std::max(area.top(), std::min(rect.top(), area.top() + area.height() - height));
    return QRect(x, y, width, height);
}

// A stored position wins even when another window already sits there; only windows without one go
// through the cascade.
QRect openingGeometry(const std::optional<QPoint>& stored, const QSize& size, const QPoint& defaultPosition,
                      const QSize& minimum, const QRect& area, const QList<QPoint>& openWindows) {
    if (stored) return fitInside(QRect(*stored, size), minimum, area);
    auto taken = [&](const QPoint& corner) {
        // Corners need not match exactly: the horizontal and vertical distances are added, so a
        // window moved by (3, 4) is 7 away and still holds its place if that is under half a step.
        for (const QPoint& open : openWindows)
            if ((open - corner).manhattanLength() < cascadeStep / 2) return true;
        return false;
    };
    // Down the cascade from the default position; once the screen's edge
    // stops it, down a second cascade from the screen's top-left corner.
    const QPoint origins[] = {defaultPosition, area.topLeft() + QPoint(cascadeStep, cascadeStep)};
    for (const QPoint& origin : origins)
        for (int i = 0; i < 64; ++i) {
            // The corner is compared after fitting. Once the area stops the cascade, further steps
            // give the same corner again, so if that is taken the loop runs out and the next
            // origin gets its turn.
            const QRect candidate = fitInside(QRect(origin + QPoint(i, i) * cascadeStep, size), minimum, area);
            if (!taken(candidate.topLeft())) return candidate;
        }
    // With every place taken, overlapping another window is accepted.
    return fitInside(QRect(defaultPosition, size), minimum, area);
}

// Clears the common group as well as the workspace's own, but leaves the groups of other
// workspaces as they are. Windows already open do not change until load() runs.
void reset(const std::string& workspace, bool imageProduct) {
    log("QCustomApplication::resetUISettings ", commonGroup);
    clearGroup(commonGroup);
    const QString g = group(workspace);
    log("QCustomApplication::resetUISettings ", g);
    clearGroup(g);
    QSettings settings;
    for (const DefaultWindow& w : defaultWindows(workspace, imageProduct)) {
        settings.beginGroup(g + w.identifier);
        // The first page becomes the current one; value(0) gives an empty title instead of failing
        // on an empty list.
        settings.setValue("currentPage", w.pages.value(0));
        settings.beginWriteArray("Pages");
        for (int i = 0; i < w.pages.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("page", w.pages[i]);
        }
        settings.endArray();
        settings.setValue("position", w.position);
        settings.setValue("size", w.size);
        if (workspace == "Edit") settings.setValue("collapsed", false);
        settings.setValue("docked", true);
        settings.endGroup();
    }
}

// The common group is read first and only lets its palettes load their settings; the workspace's
// group then fills and places the windows. Asking the registry for a title makes a palette that is
// still waiting, so loading a layout builds the palettes it names.
void load(const std::string& workspace, PaletteRegistry& registry, QWidget* tabParent, QWidget* windowParent) {
    QSettings settings;
    log("QCustomApplication::loadUISettings ", commonGroup);
    settings.beginGroup(commonGroup);
    for (const QString& id : settings.childGroups()) {
        settings.beginGroup(id);
        const int pages = beginReadPresentArray(settings, "Pages");
        for (int i = 0; i < pages; ++i) {
            settings.setArrayIndex(i);
            if (QPaletteWidget* palette = registry.paletteWidget(settings.value("page").toString()))
                palette->loadUISettings(workspace);
        }
        settings.endArray();
        settings.endGroup();
    }
    settings.endGroup();

    const QString g = group(workspace);
    log("QCustomApplication::loadUISettings ", g);
    settings.beginGroup(g);
    QList<QRect> areas;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Built in the order of screens, so an index from titleBarScreen() is valid in both lists.
    for (QScreen* screen : screens) areas << screen->availableGeometry();
    for (const QString& id : settings.childGroups()) {
        QPaletteWindow* window = registry.paletteWindow(id);
        if (!window) window = registry.createPaletteWindow(new QPaletteTabWidget(tabParent), windowParent, id, true);
        QPaletteTabWidget* tabs = window ? window->tabWidget() : nullptr;
        // Skipping before beginGroup() keeps the group nesting balanced; after it, endGroup()
        // would have to run first.
        if (!tabs) continue;
        // An existing window is emptied before it is filled, so loading again does not add to the
        // pages it had.
        tabs->removeAllPages();
        settings.beginGroup(id);
        const QString currentPage = settings.value("currentPage").toString();
        uint64_t current = 0;
        const int pages = beginReadPresentArray(settings, "Pages");
        for (int i = 0; i < pages; ++i) {
            settings.setArrayIndex(i);
            const QString title = settings.value("page").toString();
            QPaletteWidget* palette = registry.paletteWidget(title);
            if (!palette) continue;
            palette->loadUISettings(workspace);
            tabs->addPage(palette);
            // The index comes from the tabs, not from i, because unknown titles are skipped: with
            // pages A, unknown, B and B current, i is 2 but the tab index is 1. If the stored
            // current page was not added, the first tab is selected.
            if (title == currentPage) current = tabs->count() - 1;
        }
        settings.endArray();
        if (tabs->count() > 0) tabs->setCurrentIndex(current);
        QPoint position = settings.value("position", window->pos()).toPoint();
        const QSize size = settings.value("size", QPaletteWindow::windowFrameSize(window)).toSize();
        const int screen = titleBarScreen(position, size.width(), areas);
        // Neither end of the title bar is on a screen, as when a monitor was unplugged, so the
        // stored position is given up.
        if (screen < 0) position = QPoint(200, 200);
        // A missing "docked" entry counts as floating. Docked windows are not shown here, though
        // size and position below apply to both.
        if (!settings.value("docked", false).toBool()) {
            window->show();
            // Comes after show(), since a widget may have no window handle before it is first
            // shown.
            if (screen >= 0 && window->windowHandle()) window->windowHandle()->setScreen(screens[screen]);
        }
        window->resize(size);
        window->move(position);
        tabs->setCollapsed(settings.value("collapsed", false).toBool());
        settings.endGroup();
    }
    settings.endGroup();
}

// The group is cleared first, so windows closed since the last save do not come back and a shorter
// page list leaves no old entries behind. The common group is not touched.
void save(const std::string& workspace, const PaletteRegistry& registry) {
    const QString g = group(workspace);
    log("QCustomApplication::saveUISettings ", g);
    clearGroup(g);
    QSettings settings;
    for (const auto& [id, window] : registry.paletteWindows()) {
        // The guarded pointer is null for a window Qt destroyed without its removal from the
        // registry; such entries are not saved.
        QPaletteTabWidget* tabs = window ? window->tabWidget() : nullptr;
        if (!tabs) continue;
        const QPaletteWidget* current = tabs->currentPage();
        const QString currentTitle = current ? current->title() : QString();
        if (out) *out << "SAVE! " << id.toStdString() << " " << currentTitle.toStdString() << std::endl;
        settings.beginGroup(g + id);
        settings.setValue("currentPage", currentTitle);
        settings.beginWriteArray("Pages");
        for (uint64_t i = 0; i < tabs->count(); ++i) {
            settings.setArrayIndex(int(i));
            const QPaletteWidget* page = tabs->pageAt(i);
            // A null page still writes an empty title, which keeps the array free of gaps.
            settings.setValue("page", page ? page->title() : QString());
        }
        settings.endArray();
        settings.setValue("position", window->pos());
        settings.setValue("size", QPaletteWindow::windowFrameSize(window));
        settings.setValue("docked", QPaletteWindow::isInPaletteDock(window));
        settings.setValue("collapsed", tabs->isCollapsed());
        settings.endGroup();
    }
}

} // namespace PaletteWindowLayout
