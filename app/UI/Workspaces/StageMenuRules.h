#pragma once
#include <QString>
#include <array>
#include <vector>

// The pure rules of the Stage and Stage View menus and of the stage
// toolbars: which entry is enabled from the document's state, how the
// Active View entries read in each layout, the order the camera buttons
// walk, and how a pane's toolbar folds up when it is narrow.
namespace StageMenuRules {

// ---- Stage menu

enum class StageItem {
    CentrePivot,
    ResetTransform,
    Tween,
    Track,
    Duplicate,
    Group,
    Ungroup,
    MaterialsMenu,
    NewMaterial,
    DeleteMaterial,
    AssignMaterial,
    SelectMaterial,
    NullsMenu,
    LightsMenu,
    DecalsMenu,
    ExportMenu,
    ExportAlembic,
};
constexpr int stageItemCount = static_cast<int>(StageItem::ExportAlembic) + 1;

// What the Stage menu's enable rules read. The entry facts are about the
// last selected uuid.
struct StageFacts {
    bool stageMode = false;
    // The last selected uuid names an entry of the stage...
    bool entrySelected = false;
    // ...and that entry is a model.
    bool modelSelected = false;
    bool materialSelected = false;
    // Whether the Alembic exporter can be made.
    bool alembicAvailable = false;
};
// The entry facts from the types of the selected uuids in selection order
// (0 where a uuid names no entry of the stage).
void gatherEntryFacts(const std::vector<int>& selectedTypes, StageFacts& facts);

// The entry's state while the menu is open.
bool stageItemEnabledOnShow(StageItem item, const StageFacts& facts);
// The entry's state between openings, which decides whether its key works:
// everything in the stage view, nothing elsewhere; the export only with the
// exporter.
bool stageItemEnabledOnHide(StageItem item, const StageFacts& facts);

// ---- Stage View menu and the pane toolbars

// 0 panel, 1 edit, 2 left, 3 top, 4 front.
enum StageCamera : int { PanelCamera = 0, EditCamera = 1, LeftCamera = 2, TopCamera = 3, FrontCamera = 4 };
// 0 wireframe, 1 fast, 2 high, 3 bounding box.
enum RenderQuality : int { Wireframe = 0, Fast = 1, High = 2, BoundingBox = 3 };

// The toolbar's high-quality button is offered for perspective cameras (type 0) only.
bool qualityAllowed(int quality, int cameraType);

// How the Active View sub-menu reads in a layout: "Main Only" alone for
// Single, two named panes for Vertical and Horizontal, four for Quad.
struct ActiveViewShape {
    bool mainOnlyVisible = false;
    std::array<bool, 4> visible{};
    std::array<QString, 4> texts;
};
ActiveViewShape activeViewShape(int layoutMode);

// The pane toolbar's camera box: Panel, Editing, a rule, Front, Top, Left.
int comboIndexToCamera(int index);
// -1 for a value that is no camera.
int cameraToComboIndex(int camera);
// The previous and next buttons walk the box's order; next wraps from the
// left camera to the panel camera, previous stops at the panel camera.
int previousCamera(int camera);
int nextCamera(int camera);

// What a pane toolbar of `width` pixels shows; the panel camera's overlay
// buttons take 260 pixels first.
struct ToolbarFold {
    bool cameraStepButtons = true;
    // The quality buttons fold into one menu button.
    bool qualityMenu = false;
};
ToolbarFold toolbarFold(int width, bool panelCamera);
// How many of the group labels a toolbar of `width` pixels leaves out, in
// the order of `labelWidths` (each with its spacing), when its row needs
// `needed` pixels with every label shown: the fewest that make it fit, or
// all of them.
int labelsLeftOut(int width, int needed, const std::vector<int>& labelWidths);

} // namespace StageMenuRules
