#pragma once
#include <QString>
#include <QWidget>
#include <string>

class QPaletteWindow;
struct DefaultWorkspaceWindow;

// A place of the workspace that palette windows dock into: the top and
// bottom docks and the two side columns derive from it. A docked palette
// window is a child widget of its dock.
class QWorkspacePaletteDockBaseWidget : public QWidget {
    Q_OBJECT
public:
    // name: "top", "bottom", "left" or "right"; it ends the dock's settings
    // group.
    QWorkspacePaletteDockBaseWidget(QWidget* parent, const std::string& name);
    ~QWorkspacePaletteDockBaseWidget() override;

    const std::string& name() const { return m_name; }
    // "UI/<workspace>/PaletteDocks/<name>/": where the dock keeps its windows.
    QString settingsGroup(const std::string& workspace) const;
    // Only windows showing a standard palette dock by dragging.
    static bool dockablePaletteWindow(QPaletteWindow* window);
    // The main window a built-in layout opens on the primary screen; what
    // the built-in docks hold depends on its size.
    static DefaultWorkspaceWindow builtInWindow();

    virtual void resetUISettings(const std::string& workspace) = 0;
    virtual void loadUISettings(const std::string& workspace) = 0;
    virtual void saveUISettings(const std::string& workspace) = 0;
    virtual void paletteAdd(int index, QPaletteWindow* window) = 0;
    virtual void paletteAppend(QPaletteWindow* window) = 0;
    virtual void paletteRemove(QPaletteWindow* window) = 0;
    virtual void paletteDragMove(const QPoint& globalPos, QPaletteWindow* window) = 0;
    virtual void paletteDrop(const QPoint& globalPos, QPaletteWindow* window) = 0;
    // Lays the dock out again (after its windows' pages or limits changed).
    virtual void updateUI() = 0;

private:
    std::string m_name;
};
