#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Command;
class Layer;
class Panel;
class Project;
class Workspace;
namespace G3D {
class Color3;
}

// The layer operations the layers palette and the layer menu share. Each
// reads the workspace's panel and canvas afresh and does nothing, silently,
// when what it needs is missing.
namespace LayerActions {

// Runs the command through the workspace with an empty merge key.
void runCommand(std::shared_ptr<Command> command);
// The workspace's panel and its loaded canvas; false when either is missing.
bool panelAndCanvas(std::shared_ptr<Panel>& panel, Canvas*& canvas);
// The same with the canvas's current layer.
bool currentLayer(std::shared_ptr<Panel>& panel, Canvas*& canvas, std::shared_ptr<Layer>& layer);
// The same with a current layer that shows, its groups too.
bool visibleCurrentLayer(std::shared_ptr<Panel>& panel, Canvas*& canvas, std::shared_ptr<Layer>& layer);
// The selected layers in drawing order, without their children.
std::vector<std::string> selectedLayers(Canvas& canvas);
// The selected layers none of whose groups is selected, for grouping.
std::vector<std::string> topmostSelectedLayers(Canvas& canvas);
// The flagged keys of the selection map, in key order.
std::vector<std::string> flaggedSelection(Canvas& canvas);

using MakeCommand = std::function<std::shared_ptr<Command>(const std::string& panelUuid,
                                                           std::vector<std::string> layers, Layer& current)>;
// Runs the command made from the panel uuid, the selected layers and the
// current layer, when there are all three.
void runOnSelection(const MakeCommand& make);

// The application's workspace and project, for the callers that are given none.
Workspace* applicationWorkspace();
Project* applicationProject();

// Merge Visible, or Flatten Image with `flattenAll`: one command over the
// workspace's shown panel, run only when its loaded canvas has a current
// layer that shows. Every menu offering them calls these.
void mergeVisible(Workspace* workspace, bool flattenAll);
// Opacity Fill Layers: the listed layers, in their order, recoloured in
// `colour` where they are opaque, as one history entry that shows progress
// above five layers. Nothing for an empty list.
void opacityFillLayers(Workspace* workspace, const std::string& panelUuid, const std::vector<std::string>& layers,
                       const G3D::Color3& colour);
// A selection from the opacity of the current panel's selected layers,
// after the pending tool edits are completed. Only on a loaded canvas.
void selectLayersOpacity(Workspace* workspace, Project* project);

void mergeSelected();
void mergeWithBelow();
void duplicateSelected();
void groupSelected();
void deleteSelected();

} // namespace LayerActions
