#include "QWorkspaceMenuBar.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "UI/Dialogs/PreferencesDialogRules.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <QAction>
#include <QMetaObject>
#include <QSettings>

namespace {

using MenuId = QWorkspaceMenuBar::MenuId;

std::map<MenuId, QWorkspaceMenuBar::MenuFactory>& factories() {
    static std::map<MenuId, QWorkspaceMenuBar::MenuFactory> table;
    return table;
}

bool developmentFeatures() {
    const Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    return preferences && preferences->showDevelopmentFeatures();
}

QString withoutAmpersands(QString text) {
    // "&&" is a literal ampersand; a lone one marks the mnemonic.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// The menus the bar refreshes, in the order it refreshes them.
constexpr MenuId updateOrder[] = {MenuId::File,           MenuId::Edit,          MenuId::Project,
                                  MenuId::Assets,         MenuId::Canvas,        MenuId::CanvasSelection,
                                  MenuId::CanvasEffects,  MenuId::Stage,         MenuId::Playback,
                                  MenuId::ViewportCanvas, MenuId::ViewportStage, MenuId::Window,
                                  MenuId::Workspace,      MenuId::Help};

} // namespace

QWorkspaceMenuBar::QWorkspaceMenuBar(QWidget* parent, QWorkspaceWidget* workspace)
    : QMenuBar(parent), m_workspace(workspace) {
    const bool image = Application::currentIsImageProduct();
    const bool development = developmentFeatures();
    for (int i = 0; i < menuIdCount; ++i) {
        const auto id = static_cast<MenuId>(i);
        if (!productHasMenu(id, image, development)) continue;
        const auto found = factories().find(id);
        QWorkspaceMenu* created =
            found != factories().end() ? found->second(this, workspace) : createMenu(id, this, workspace);
        if (!created) continue;
        m_menus[i] = created;
        created->setTearOffEnabled(true);
        addMenu(created);
    }
    setStartScreenMenus();
    for (MenuId id : {MenuId::ViewportNone, MenuId::ViewportCanvas, MenuId::ViewportStage})
        if (QWorkspaceMenu* view = menu(id)) view->hide();
    for (const ShortcutEntry& entry : shortcutEntries())
        m_shortcutActions[entry.index] = findAction(menu(entry.menu), entry.path);
    loadKeyboardShortcuts();
    updateViewportMenus(0);
}

QWorkspaceMenuBar::~QWorkspaceMenuBar() = default;

void QWorkspaceMenuBar::setMenuFactory(MenuId id, MenuFactory factory) {
    if (factory)
        factories()[id] = std::move(factory);
    else
        factories().erase(id);
}

bool QWorkspaceMenuBar::productHasMenu(MenuId id, bool imageProduct, bool developmentFeatures) {
    switch (id) {
        case MenuId::Project:
        case MenuId::Playback: return !imageProduct;
        case MenuId::CanvasSelection:
        case MenuId::CanvasEffects: return imageProduct;
        case MenuId::Connect: return developmentFeatures;
        default: return true;
    }
}

QString QWorkspaceMenuBar::listTitle(MenuId id) {
    switch (id) {
        case MenuId::File: return tr("File");
        case MenuId::Edit: return tr("Edit");
        case MenuId::Project: return tr("Project");
        case MenuId::Assets: return tr("Assets");
        case MenuId::Canvas: return tr("Canvas");
        case MenuId::Stage: return tr("Stage");
        case MenuId::Playback: return tr("Playback");
        case MenuId::ViewportCanvas: return tr("Canvas View");
        case MenuId::ViewportStage: return tr("Stage View");
        case MenuId::Window: return tr("Window");
        case MenuId::Workspace: return tr("Workspace");
        case MenuId::Help: return tr("Help");
        default: return QString();
    }
}

void QWorkspaceMenuBar::menus(std::vector<QMenu*>& list) const {
    for (int i = 0; i < menuIdCount; ++i) {
        const auto id = static_cast<MenuId>(i);
        if (id == MenuId::ViewportNone || id == MenuId::Connect || !m_menus[i]) continue;
        list.push_back(m_menus[i]);
    }
}

void QWorkspaceMenuBar::menuTitles(std::vector<QString>& list) const {
    // The Selection and Effects menus have no list title, so in the image
    // product the two lists differ in length.
    for (int i = 0; i < menuIdCount; ++i) {
        const QString title = listTitle(static_cast<MenuId>(i));
        if (!title.isEmpty() && m_menus[i]) list.push_back(title);
    }
}

std::vector<QWorkspaceMenuBar::ShortcutSlot> QWorkspaceMenuBar::shortcutSlots() const {
    std::vector<ShortcutSlot> found;
    std::vector<QMenu*> list;
    std::vector<QString> titles;
    menus(list);
    menuTitles(titles);
    std::function<void(QMenu*, QMenu*, const QStringList&)> walk = [&walk, &found](QMenu* top, QMenu* menu,
                                                                                   const QStringList& titlePath) {
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                walk(top, sub, titlePath + QStringList{sub->title()});
            } else if (!action->isSeparator()) {
                QStringList shown;
                for (const QString& part : titlePath.mid(1)) shown << withoutAmpersands(part);
                shown << withoutAmpersands(action->text());
                found.push_back(
                    {action, PreferencesDialogRules::shortcutKey(titlePath.front(), titlePath.mid(1), action->text()),
                     top, shown});
            }
        }
    };
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        const QString name = list.size() == titles.size() ? titles[i] : list[i]->title();
        walk(list[i], list[i], QStringList{name});
    }
    return found;
}

void QWorkspaceMenuBar::loadKeyboardShortcuts() {
    QSettings settings;
    settings.beginGroup(QLatin1String(keyboardShortcutsGroup));
    for (const ShortcutSlot& slot : shortcutSlots()) {
        const QString fallback = slot.action->shortcut().toString(QKeySequence::PortableText);
        const QString stored = settings.value(slot.key, fallback).toString();
        slot.action->setShortcut(QKeySequence::fromString(stored, QKeySequence::NativeText));
    }
    settings.endGroup();
}

void QWorkspaceMenuBar::callMenu(QWorkspaceMenu* menu, const char* slot) {
    // A menu without the slot (a stand-in) is left as it is.
    if (menu) QMetaObject::invokeMethod(menu, slot, Qt::DirectConnection);
}

void QWorkspaceMenuBar::updateMenus() {
    for (MenuId id : updateOrder) callMenu(menu(id), "updateMenuShow");
    for (MenuId id : updateOrder) callMenu(menu(id), "updateMenuHide");
}

void QWorkspaceMenuBar::updateViewportMenus(int viewportMode) {
    for (MenuId id : {MenuId::Project, MenuId::Canvas, MenuId::CanvasSelection, MenuId::CanvasEffects,
                      MenuId::ViewportCanvas, MenuId::Stage, MenuId::ViewportStage})
        callMenu(menu(id), "updateMenuHide");
    if (viewportMode < 0 || viewportMode > 2) return;
    const MenuId views[] = {MenuId::ViewportNone, MenuId::ViewportCanvas, MenuId::ViewportStage};
    for (int mode = 0; mode < 3; ++mode)
        if (QWorkspaceMenu* view = menu(views[mode])) view->menuAction()->setVisible(mode == viewportMode);
}

void QWorkspaceMenuBar::setStartScreenMenus() {
    for (int i = 0; i < menuIdCount; ++i) {
        const auto id = static_cast<MenuId>(i);
        if (m_menus[i] && id != MenuId::File && id != MenuId::Edit && id != MenuId::Help)
            m_menus[i]->QWidget::setEnabled(false);
    }
}

void QWorkspaceMenuBar::setTextToolMode(bool textToolActive) {
    for (int i = 0; i < menuIdCount; ++i) {
        if (!m_menus[i]) continue;
        switch (static_cast<MenuId>(i)) {
            case MenuId::File:
            case MenuId::Edit:
            case MenuId::Window:
            case MenuId::Workspace:
            case MenuId::Help: m_menus[i]->setMenuEnabled(true); break;
            default: m_menus[i]->setMenuEnabled(!textToolActive); break;
        }
    }
}

QAction* QWorkspaceMenuBar::shortcutAction(int index) const {
    const auto found = m_shortcutActions.find(index);
    return found != m_shortcutActions.end() ? found->second : nullptr;
}

QKeySequence QWorkspaceMenuBar::shortcutSequence(int index) const {
    QAction* action = shortcutAction(index);
    return action ? action->shortcut() : QKeySequence();
}

void QWorkspaceMenuBar::activateShortcut(const QKeySequence& keys, int index) {
    QAction* action = shortcutAction(index);
    if (!action || keys.isEmpty() || action->shortcut().isEmpty()) return;
    // The pressed keys first: a press that is only the start of a longer
    // shortcut is a partial match, not a trigger.
    if (keys.matches(action->shortcut()) == QKeySequence::ExactMatch) action->activate(QAction::Trigger);
}

QAction* QWorkspaceMenuBar::findAction(QMenu* menu, const QStringList& path) {
    if (!menu || path.isEmpty()) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || withoutAmpersands(action->text()) != path.front()) continue;
        if (path.size() == 1) return action->menu() ? nullptr : action;
        if (QAction* found = findAction(action->menu(), path.mid(1))) return found;
    }
    return nullptr;
}

const std::vector<QWorkspaceMenuBar::ShortcutEntry>& QWorkspaceMenuBar::shortcutEntries() {
    static const std::vector<ShortcutEntry> entries = [] {
        std::vector<ShortcutEntry> list;
        const QString tools = QStringLiteral("Tools");
        int index = 0;
        for (const char* tool :
             {"Hand", "Zoom", "Paint Brush", "Eraser", "Paint Buckect", "Gradient", "Eyedropper", "Move",
              "Free Transform", "Distort Transform", "Rectangle Select", "Lasso Select", "Magic Wand Select"})
            list.push_back({index++, MenuId::ViewportCanvas, {tools, QString::fromLatin1(tool)}});
        list.push_back({index++, MenuId::ViewportCanvas, {QStringLiteral("Edit Selection in Quick Mask Mode")}});
        for (int i = 1; i <= 8; ++i)
            list.push_back(
                {index++,
                 MenuId::ViewportCanvas,
                 {QStringLiteral("Favourites"), QStringLiteral("Colours"), QStringLiteral("Colour %1").arg(i)}});
        for (int i = 1; i <= 6; ++i)
            list.push_back(
                {index++,
                 MenuId::ViewportCanvas,
                 {QStringLiteral("Favourites"), QStringLiteral("Brushes"), QStringLiteral("Brush %1").arg(i)}});
        for (const char* tool : {"Select", "Move", "Rotate", "Scale", "Move Pivot", "Move Look At", "Magic Transform"})
            list.push_back({index++, MenuId::ViewportStage, {tools, QString::fromLatin1(tool)}});
        for (const char* camera : {"Panel Camera", "Edit Camera", "Front Camera", "Top Camera", "Left Camera"})
            list.push_back(
                {index++, MenuId::ViewportStage, {QStringLiteral("View Camera"), QString::fromLatin1(camera)}});
        for (const char* quality : {"BoundingBox Quality", "Wireframe Quality", "Fast Quality", "High Quality"})
            list.push_back(
                {index++, MenuId::ViewportStage, {QStringLiteral("View Quality"), QString::fromLatin1(quality)}});
        for (const char* fit : {"All Objects", "Selected Objects"})
            list.push_back({index++, MenuId::ViewportStage, {QStringLiteral("View Fit"), QString::fromLatin1(fit)}});
        return list;
    }();
    return entries;
}
