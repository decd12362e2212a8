/*
 * Backs the palette tests with fakes that do a little real work and note each request in plain
 * lists or counters for tests to compare. Palettes register with the application by title and
 * windows by identifier, both as raw pointers, so lookups own nothing. Window drags and drops pass
 * from the workspace to its dock, if one is set. Layer operations are noted first and then, where
 * they have an effect, become commands whose run, undo and redo end by refreshing the history
 * palette. The fixture redirects settings and log output before a test and tears widgets down in a
 * fixed order after it.
 */
#include "PaletteTestSupport.h"
#include "ServiceNetwork.h"
#include "DrawSkiaStyle.h"
#include "Canvas.h"
#include "AddLayersCommands.h"
#include "CutLayersCommands.h"
#include "Layer.h"
#include "NewLayerCommands.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QGuiApplication>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

TestPalette::TestPalette(const Spec& s) : QPaletteWidget(nullptr), spec(s) {}

void TestPalette::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    QSettings settings;
    settings.setValue(settingsGroup(workspace, title()) + "derived", derivedValue);
}

// Reads the same key that saveUISettings builds, so the value returns only for the same workspace
// name and title; a key never saved gives an empty string.
void TestPalette::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    QSettings settings;
    loadedDerivedValue = settings.value(settingsGroup(workspace, title()) + "derived").toString();
}

UIApplication::UIApplication(ApplicationProduct product)
    : FakeApplication(product), mainWindow(std::make_unique<QWidget>()), style(std::make_shared<DrawSkiaStyle>()) {
    mainWindow->setWindowTitle("Palette test main window");
}

UIApplication::~UIApplication() = default;

QPaletteWidget* UIApplication::paletteWidget(const QString& title) {
    auto it = palettes.find(title);
    return it == palettes.end() ? nullptr : it->second;
}

// The new window is entered under its own identifier before the tab widget learns of it. A null
// tab widget creates and registers nothing.
QPaletteWindow* UIApplication::createPaletteWindow(QPaletteTabWidget* tabWidget) {
    if (!tabWidget) return nullptr;
    QPaletteWindow* window = QPaletteWindow::create(tabWidget, mainWindow.get(), "");
    windows[window->identifier()] = window;
    tabWidget->setPaletteWindow(window);
    return window;
}

QPaletteWindow* UIApplication::paletteWindow(const QString& identifier) {
    auto it = windows.find(identifier);
    return it == windows.end() ? nullptr : it->second;
}

// Drops the table entry only; the window itself is not deleted here.
void UIApplication::removePaletteWindow(const QString& identifier) { windows.erase(identifier); }

void UIApplication::showToolTip(const QString& richText, const QPoint&) { toolTips.push_back(richText); }

void UIApplication::recordEvent(const std::string& key, const std::string& segment, const std::string& value) {
    events.push_back(key + ":" + segment + "=" + value);
}

void TestDock::paletteAppend(QPaletteWindow* window) {
    // Changing flags or parent hides a widget in Qt, so show() has to come after both calls. The
    // window joins the list before updateUI(), which sizes the last entry.
    window->setWindowFlags(Qt::Widget);
    window->setParent(this);
    docked.push_back(window);
    window->show();
    window->updateTitleBar();
    updateUI();
}

// Takes out every entry for this window, so one appended twice goes completely. The window keeps
// its parent; the last one remaining is resized to fill the dock.
void TestDock::paletteRemove(QPaletteWindow* window) {
    std::erase(docked, window);
    updateUI();
}

void TestDock::paletteDrop(const QPoint& globalPos, QPaletteWindow* window) {
    // The position arrives in screen coordinates and is mapped into the dock's own before the
    // test; a drop outside leaves the docked list as it was.
    if (rect().contains(mapFromGlobal(globalPos))) paletteAppend(window);
}

void TestDock::updateUI() {
    // Counts the call even when nothing is docked.
    ++updates;
    if (!docked.empty()) docked.back()->setGeometry(rect());
}

void UIWorkspace::paletteWindowDragMove(const QPoint& globalPos, QPaletteWindow* window) {
    dragMoves.push_back(globalPos);
    if (dock) dock->paletteDragMove(globalPos, window);
}

void UIWorkspace::paletteWindowDrop(const QPoint& globalPos, QPaletteWindow* window) {
    drops.push_back(globalPos);
    if (dock) dock->paletteDrop(globalPos, window);
}

// Refuses a null layer, an empty or unchanged label, and one already found on the canvas; that
// last check is skipped while the canvas member is null. Refused renames leave no record.
bool UIWorkspace::renameLayer(std::shared_ptr<Layer> layer, const QString& label, bool) {
    const std::string text = label.toStdString();
    if (!layer || text.empty() || text == layer->label()) return false;
    if (canvas && canvas->getLayerViaLabel(text)) return false;
    // Must precede setLabel(), since it reads the old label: renaming "A" to "B" records "A->B".
    renames.push_back(layer->label() + "->" + text);
    if (whileRenaming) whileRenaming();
    layer->setLabel(text);
    return true;
}

void UIWorkspace::showPalette(QPaletteWidget* palette) {
    if (palette) shownPalettes.push_back(palette->title());
}

void UIWorkspace::beginTextEditing(std::shared_ptr<Panel>&, std::shared_ptr<Layer>& layer) {
    textEdits.push_back(layer ? layer->uuid() : std::string());
}

namespace {

// Does nothing when no application services are current or no palette is registered under this
// title, so workspaces can run commands without a history palette.
void refreshHistory() {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        if (QPaletteWidget* history = services->paletteWidget("Undo History")) history->updateUI();
}

std::string joined(const std::string& name, const std::vector<std::string>& uuids) {
    std::string text = name;
    for (const std::string& uuid : uuids) text += " " + uuid;
    return text;
}

} // namespace

void UIWorkspace::runCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    // The base runs the command first, so the history palette refreshes from the state after it;
    // undo and redo keep the same order.
    commandtest::CommandWorkspace::runCommand(std::move(command), std::move(mergeKey));
    refreshHistory();
}

void UIWorkspace::undoCommand() {
    commandtest::CommandWorkspace::undoCommand();
    refreshHistory();
}

void UIWorkspace::redoCommand() {
    commandtest::CommandWorkspace::redoCommand();
    refreshHistory();
}

void UIWorkspace::newTextLayer(int kind) {
    // Recorded before the panel check, so a request with no panel shown still appears in
    // operations. Kind 2 makes a text layer, any other kind a plain one.
    operations.push_back("newTextLayer " + std::to_string(kind));
    if (!panel()) return;
    if (kind == 2)
        runCommand(std::make_shared<NewLayerTextCommand>(panel()->uuid(), "Text"), std::string());
    else
        runCommand(std::make_shared<NewLayerCommand>(panel()->uuid()), std::string());
}

void UIWorkspace::newLayerGroup(const std::vector<std::string>& layerUuids) {
    operations.push_back(joined("newLayerGroup", layerUuids));
    if (!panel()) return;
    if (layerUuids.empty())
        runCommand(std::make_shared<NewLayerGroupCommand>(panel()->uuid()), std::string());
    else
        runCommand(std::make_shared<NewLayerGroupCommand>(panel()->uuid(), layerUuids), std::string());
}

void UIWorkspace::newLayerViaCopy(std::shared_ptr<Layer> source) {
    operations.push_back("newLayerViaCopy " + (source ? source->uuid() : std::string()));
}

void UIWorkspace::newLayerViaCut(std::shared_ptr<Layer> source) {
    operations.push_back("newLayerViaCut " + (source ? source->uuid() : std::string()));
}

void UIWorkspace::duplicateLayers(const std::vector<std::string>& layerUuids, std::shared_ptr<Panel> target) {
    operations.push_back(joined(target ? "duplicateLayers(to " + target->uuid() + ")" : "duplicateLayers", layerUuids));
    if (!panel() || layerUuids.empty()) return;
    // Without a target the copies go to the shown panel, which is also the source.
    const std::string to = target ? target->uuid() : panel()->uuid();
    runCommand(std::make_shared<DuplicateLayerCommand>(layerUuids, panel()->uuid(), to), std::string());
}

void UIWorkspace::deleteLayers(const std::vector<std::string>& layerUuids) {
    operations.push_back(joined("deleteLayers", layerUuids));
    Canvas* shown = Workspace::canvas();
    // A list as long as the canvas's layer count is refused, so with three layers two uuids pass
    // and three do not. The count is of list entries, so repeated uuids count too.
    if (!shown || layerUuids.empty() || int(layerUuids.size()) >= shown->layerCount()) return;
    runCommand(std::make_shared<DeleteLayersCommand>(panel()->uuid(), layerUuids, false), std::string());
}

void UIWorkspace::deleteHiddenLayers() {
    operations.push_back("deleteHiddenLayers");
    if (panel()) runCommand(std::make_shared<DeleteHiddenLayersCommand>(panel()->uuid()), std::string());
}

void UIWorkspace::setCurrentPanel(const std::string& uuid, bool select, bool updateUI, bool delayedFullView,
                                  bool hideMainWindow) {
    // The four flags are written as digits in parameter order: true, false, true, false for panel
    // "p1" gives "setCurrentPanel p1 1010".
    operations.push_back("setCurrentPanel " + uuid + (select ? " 1" : " 0") + (updateUI ? "1" : "0") +
                         (delayedFullView ? "1" : "0") + (hideMainWindow ? "1" : "0"));
}

bool UIWorkspace::closePanel(bool ask, bool reserved) {
    operations.push_back(std::string("closePanel ") + (ask ? "1" : "0") + (reserved ? "1" : "0"));
    // With no callback set, the panel counts as not closed.
    return onClosePanel ? onClosePanel() : false;
}

bool UIWorkspace::newImage() {
    operations.push_back("newImage");
    return true;
}

PaletteTest::PaletteTest() : m_savedOut(out) {
    // Has to come before the first QSettings object here, so that clear() empties the temporary
    // folder's settings and not the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
    QSettings().clear();
    // Tooltips link their help page under the documentation address.
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    app.setWorkspace(&workspace);
    out = &m_log;
}

PaletteTest::~PaletteTest() {
    // Windows and tab widgets go before the palettes they show, which the
    // application owns.
    const QObjectList loose = workspace.qWidget()->children();
    // Walks a copy of the child list, because deleting a child removes it from the parent's own
    // list.
    for (QObject* child : loose)
        if (child->isWidgetType()) delete child;
    app.mainWindow.reset();
    owned.clear();
    // Restored last, so anything logged during the teardown above still reaches the capture.
    out = m_savedOut;
}

std::string PaletteTest::log() const {
    // Pushes a partly written line into the text first; the copy is then made under the log's
    // mutex, as other threads may be appending.
    m_log.flush();
    std::lock_guard<std::mutex> lock(debugLogMutex());
    return m_logText;
}

// The fixture keeps ownership and the application gets a raw pointer. A second palette with the
// same title replaces the first in the table, though both stay owned.
TestPalette* PaletteTest::makePalette(const TestPalette::Spec& spec) {
    owned.push_back(std::make_unique<TestPalette>(spec));
    app.registerPalette(owned.back().get());
    return owned.back().get();
}

void PaletteTest::settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    // Runs at least one pass, even for zero milliseconds; the short sleep gives worker threads
    // time to post their events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

void closeFromWindowSystem(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // A failed assertion returns from this function only, so the calling test carries on.
    ASSERT_NE(x11, nullptr) << "the tests run on X";
    xcb_connection_t* connection = x11->connection();
    // Interns the name, creating the atom if the server lacks it; a failed request yields
    // XCB_ATOM_NONE.
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask makes the server deliver the event to the client that created the
    // window, which is this process. The request is buffered until the flush.
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    // Waits up to five seconds and then returns without failing, so a test must check for itself
    // that the window is hidden.
    QElapsedTimer timer;
    timer.start();
    while (window->isVisible() && timer.elapsed() < 5000) PaletteTest::settle(10);
}
