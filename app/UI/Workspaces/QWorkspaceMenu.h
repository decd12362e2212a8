#pragma once
#include <QMenu>
#include <QString>

class QAction;
class QWorkspaceWidget;

// The base of every application menu. It keeps the workspace through which
// the entries reach the document and the enabled state the menu bar last
// gave the menu: a menu greys itself while it has nothing to work on, and
// must come back to what the bar decided, not to what it showed last.
//
// Every menu class takes (parent, workspace), declares the slots
// updateMenuShow() and updateMenuHide() and connects aboutToShow and
// aboutToHide to them; the bar calls them by name.
class QWorkspaceMenu : public QMenu {
    Q_OBJECT
public:
    QWorkspaceMenu(const QString& title, QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceMenu() override;

    // Records the state and applies it; the bar enables menus only this way.
    void setMenuEnabled(bool enabled);
    bool isMenuEnabled() const { return m_menuEnabled; }
    QWorkspaceWidget* workspace() const { return m_workspace; }

    // Brings the named palette to the front, opening it in a floating window
    // when no window shows it; an unknown name does nothing.
    void showPalette(QString paletteName);
    // Checks the action when the named palette is shown, without emitting.
    void updatePaletteAction(QString paletteName, QAction* action);

    // One usage event of a menu's key ("MenuFile" ...), count 1.
    static void recordEvent(const char* key, const char* group, const char* action);

protected:
    // The start of every updateMenuShow(): back to the bar's state.
    void restoreMenuEnabled() { QWidget::setEnabled(m_menuEnabled); }

    QWorkspaceWidget* m_workspace;
    bool m_menuEnabled = true;
};
