#pragma once

class QWorkspaceWidget;

// The File > Import operations that bring whole panels or layers into the
// open project. Each asks for its files (a cancelled dialog changes
// nothing and remembers no folder) and reports what failed. GUI thread.
namespace WorkspaceFileImports {

// One image as a new layer of the current panel, or a PSD file's layers,
// centred, as one undoable step.
void importImageAsLayers(QWorkspaceWidget& workspace);
// Panel files as new panels after the last one, their asset libraries
// merged; a file that does not load is named and passed over.
void importPanelFiles(QWorkspaceWidget& workspace);
// Every panel of another project file after the last one, clashing names
// made unique (the renames are listed in the closing report) and its asset
// libraries merged. A project file that does not load leaves the open
// project as it was.
void importProjectPanels(QWorkspaceWidget& workspace);

} // namespace WorkspaceFileImports
