// The built-in menu of each place in the bar. A place whose menu is not
// built yet returns null, and the bar goes on without it.
#include "UI/Workspaces/QWorkspaceMenuBar.h"

#include "UI/Workspaces/QWorkspaceAssetsMenu.h"
#include "UI/Workspaces/QWorkspaceFileMenu.h"

#include "UI/Workspaces/QWorkspaceEditMenu.h"

#include "UI/Workspaces/QWorkspaceConnectMenu.h"
#include "UI/Workspaces/QWorkspaceHelpMenu.h"
#include "UI/Workspaces/QWorkspaceWindowMenu.h"
#include "UI/Workspaces/QWorkspaceWorkspaceMenu.h"

#include "UI/Workspaces/QWorkspacePlaybackMenu.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"

#include "UI/Workspaces/QWorkspaceCanvasEffectsMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasSelectionMenu.h"
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceViewportNoneMenu.h"
#include "UI/Workspaces/QWorkspaceStageMenu.h"
#include "UI/Workspaces/QWorkspaceViewportStageMenu.h"

QWorkspaceMenu* QWorkspaceMenuBar::createMenu(MenuId id, QWidget* parent, QWorkspaceWidget* workspace) {
    switch (id) {
        case MenuId::File: return new QWorkspaceFileMenu(parent, workspace);

        case MenuId::Edit: return new QWorkspaceEditMenu(parent, workspace);

        case MenuId::Project: return new QWorkspaceProjectMenu(parent, workspace);

        case MenuId::Assets: return new QWorkspaceAssetsMenu(parent, workspace);

        case MenuId::Canvas: return new QWorkspaceCanvasMenu(parent, workspace);

        case MenuId::CanvasSelection: return new QWorkspaceCanvasSelectionMenu(parent, workspace);

        case MenuId::CanvasEffects: return new QWorkspaceCanvasEffectsMenu(parent, workspace);

        case MenuId::Stage: return new QWorkspaceStageMenu(parent, workspace);

        case MenuId::Playback: return new QWorkspacePlaybackMenu(parent, workspace);

        case MenuId::ViewportNone: return new QWorkspaceViewportNoneMenu(parent, workspace);

        case MenuId::ViewportCanvas: return new QWorkspaceViewportCanvasMenu(parent, workspace);

        case MenuId::ViewportStage: return new QWorkspaceViewportStageMenu(parent, workspace);

        case MenuId::Connect: return new QWorkspaceConnectMenu(parent, workspace);

        case MenuId::Window: return new QWorkspaceWindowMenu(parent, workspace);

        case MenuId::Workspace: return new QWorkspaceWorkspaceMenu(parent, workspace);

        case MenuId::Help: return new QWorkspaceHelpMenu(parent, workspace);
    }
    return nullptr;
}
