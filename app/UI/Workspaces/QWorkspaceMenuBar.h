#pragma once
#include <QKeySequence>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWorkspaceMenu;
class QWorkspaceWidget;

// The main window's menu bar. It makes every menu of the product in a fixed
// order, shows the one View menu of the viewport mode, greys most menus while
// the text tool is current, applies the person's stored shortcuts once, and
// lets the GL views fire the single-key shortcuts of the two view menus,
// since those views take key presses themselves.
//
// Menus are made through factories, one per place in the bar: a place whose
// menu is not built yet (or that the product leaves out) stays null and
// every loop here skips it.
class QWorkspaceMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The places of the bar, in bar order.
    enum class MenuId {
        File,
        Edit,
        Project,
        Assets,
        Canvas,
        CanvasSelection,
        CanvasEffects,
        Stage,
        Playback,
        ViewportNone,
        ViewportCanvas,
        ViewportStage,
        Connect,
        Window,
        Workspace,
        Help,
    };
    static constexpr int menuIdCount = static_cast<int>(MenuId::Help) + 1;
    using MenuFactory = std::function<QWorkspaceMenu*(QWidget* parent, QWorkspaceWidget* workspace)>;

    QWorkspaceMenuBar(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceMenuBar() override;

    // Replaces the factory of one place for bars made from now on; an empty
    // function goes back to the built-in one. Tests put stand-in menus in.
    static void setMenuFactory(MenuId id, MenuFactory factory);
    // Whether the product has the place at all (the Connect menu also needs
    // the development features preference).
    static bool productHasMenu(MenuId id, bool imageProduct, bool developmentFeatures);

    QWorkspaceWidget* workspace() const { return m_workspace; }
    // The menu of a place, or null.
    QWorkspaceMenu* menu(MenuId id) const { return m_menus[static_cast<int>(id)]; }
    QWorkspaceMenu* fileMenu() const { return menu(MenuId::File); }
    QWorkspaceMenu* editMenu() const { return menu(MenuId::Edit); }
    QWorkspaceMenu* projectMenu() const { return menu(MenuId::Project); }
    QWorkspaceMenu* assetsMenu() const { return menu(MenuId::Assets); }
    QWorkspaceMenu* canvasMenu() const { return menu(MenuId::Canvas); }
    QWorkspaceMenu* canvasSelectionMenu() const { return menu(MenuId::CanvasSelection); }
    QWorkspaceMenu* canvasEffectsMenu() const { return menu(MenuId::CanvasEffects); }
    QWorkspaceMenu* stageMenu() const { return menu(MenuId::Stage); }
    QWorkspaceMenu* playbackMenu() const { return menu(MenuId::Playback); }
    QWorkspaceMenu* viewportNoneMenu() const { return menu(MenuId::ViewportNone); }
    QWorkspaceMenu* viewportCanvasMenu() const { return menu(MenuId::ViewportCanvas); }
    QWorkspaceMenu* viewportStageMenu() const { return menu(MenuId::ViewportStage); }
    QWorkspaceMenu* connectMenu() const { return menu(MenuId::Connect); }
    QWorkspaceMenu* windowMenu() const { return menu(MenuId::Window); }
    QWorkspaceMenu* workspaceMenu() const { return menu(MenuId::Workspace); }
    QWorkspaceMenu* helpMenu() const { return menu(MenuId::Help); }

    // Every menu's entry states, as when each opens and closes again.
    void updateMenus();
    // 0 welcome, 1 canvas, 2 stage: shows that mode's View menu.
    void updateViewportMenus(int viewportMode);
    void setTextToolMode(bool textToolActive);
    // The start screen's bar, as at the program's start: File, Edit and Help
    // open, the menus that need a project closed until a layout loads.
    void setStartScreenMenus();
    // Triggers the mapped action when the keys are exactly its shortcut.
    void activateShortcut(const QKeySequence& keys, int index);
    QAction* shortcutAction(int index) const;
    QKeySequence shortcutSequence(int index) const;
    const std::map<int, QAction*>& shortcutActions() const { return m_shortcutActions; }

    // The menus that take stored shortcuts, in bar order, and their titles
    // for the settings keys and the shortcut editor.
    void menus(std::vector<QMenu*>& list) const;
    void menuTitles(std::vector<QString>& list) const;

    // The settings group of the stored shortcuts.
    static constexpr const char* keyboardShortcutsGroup = "UI/KeyboardShortcuts/";
    // Every entry that takes a stored shortcut, in menu order: its action,
    // its key below the group (menu key name, sub-menu titles and its text,
    // ampersands kept), the top menu it sits in and the shown path.
    struct ShortcutSlot {
        QAction* action;
        QString key;
        QMenu* menu;
        QStringList path;
    };
    std::vector<ShortcutSlot> shortcutSlots() const;

    // Where each single-key view shortcut lives: the view menu and the entry
    // texts down to the action, without ampersands.
    struct ShortcutEntry {
        int index;
        MenuId menu;
        QStringList path;
    };
    static const std::vector<ShortcutEntry>& shortcutEntries();
    // The action under the path of entry texts (ampersands ignored), or null.
    static QAction* findAction(QMenu* menu, const QStringList& path);

protected:
    void loadKeyboardShortcuts();

private:
    static QWorkspaceMenu* createMenu(MenuId id, QWidget* parent, QWorkspaceWidget* workspace);
    static QString listTitle(MenuId id);
    static void callMenu(QWorkspaceMenu* menu, const char* slot);

    QWorkspaceWidget* m_workspace;
    QWorkspaceMenu* m_menus[menuIdCount] = {};
    std::map<int, QAction*> m_shortcutActions;
};
