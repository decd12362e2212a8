// The built-in menu of each place in the bar. A place whose menu is not
// built yet returns null, and the bar goes on without it.
#include "UI/Workspaces/QWorkspaceMenuBar.h"

#include "UI/Workspaces/QWorkspaceFileMenu.h"

#include "UI/Workspaces/QWorkspaceEditMenu.h"

#include "UI/Workspaces/QWorkspaceWindowMenu.h"

QWorkspaceMenu* QWorkspaceMenuBar::createMenu(MenuId id, QWidget* parent, QWorkspaceWidget* workspace) {
    switch (id) {
        case MenuId::File: return new QWorkspaceFileMenu(parent, workspace);

        case MenuId::Edit: return new QWorkspaceEditMenu(parent, workspace);

        case MenuId::Project: return nullptr;

        case MenuId::Assets: return nullptr;

        case MenuId::Canvas: return nullptr;

        case MenuId::CanvasSelection: return nullptr;

        case MenuId::CanvasEffects: return nullptr;

        case MenuId::Stage: return nullptr;

        case MenuId::Playback: return nullptr;

        case MenuId::ViewportNone: return nullptr;

        case MenuId::ViewportCanvas: return nullptr;

        case MenuId::ViewportStage: return nullptr;

        case MenuId::Connect: return nullptr;

        case MenuId::Window: return new QWorkspaceWindowMenu(parent, workspace);

        case MenuId::Workspace: return nullptr;

        case MenuId::Help: return nullptr;
    }
    return nullptr;
}
