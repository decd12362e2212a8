#pragma once

// Joins the menus, toolbars and dialogs that are built apart: the canvas
// view's option menus, the Canvas View menu's sub-menus and view modes and
// the Effects menu's dialogs. The program installs them once, before the
// main window is built; tests that want them install them the same way.
void installProgramHooks();
