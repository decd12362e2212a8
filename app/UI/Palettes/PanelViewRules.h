#pragma once
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The geometry and selection rules of the panel views (the organiser's grid
// and the timeline's strip) as plain functions, so the widgets only feed
// them events and the project's state.
namespace PanelViewRules {

// Which text strips a cell shows, in drawing order.
struct ShowFlags {
    bool thumbnails = true;
    bool title = true;
    bool info = true;
    bool action = false;
    bool dialogue = false;
    bool camera = false;
    bool notes = false;
};

// The cells a paint laid out: content positions per panel (-1, -1 for an
// entry without a panel), the range the paint drew and the content position
// at the widget's top-left corner.
struct CellView {
    const std::vector<int>* cellX = nullptr;
    const std::vector<int>* cellY = nullptr;
    int panelCount = 0;
    int firstVisible = -1;
    int lastVisible = -1;
    int offsetX = 0;
    int offsetY = 0;
    int cellWidth = 0;
    int cellHeight = 0;

    bool hasCell(int index) const;
    QRect cellRect(int index) const;
};

// The visible cell under a widget position, or -1.
int cellAt(const CellView& view, QPoint pos);

// Scroll step while a rubber band or a drag nears an edge of the scroll axis:
// up to 15 pixels a tick over the outer 60 pixels, none at 0 or without a
// view length.
int edgeScrollStep(int position, int viewLength);

// The rectangle spanned by two band corners, both included.
QRect bandRect(QPoint start, QPoint end);

// How far a band's start moves with the content when an edge scroll took
// the scroll value from `before` to `after`. A strip that snaps to cells
// shows whole cell steps (`cellStep` pixels), so both values count in them.
int bandStartShift(int before, int after, bool snap, int cellStep);

// One tick of the glide after a hand-tool drag: the new scroll value, or
// nothing when the glide ends (the view was moved by something else, the
// speed is used up, or the position no longer moves).
std::optional<int> glideStep(int scrollValue, float& position, float& velocity);

// Where a drop lands. Insertion targets a gap between cells (move); a panel
// target is a cell (copy).
struct DropTarget {
    int index = -1;
    QRect indicator;
};
std::optional<DropTarget> insertionTarget(const CellView& view, QPoint pos);
std::optional<DropTarget> panelTarget(const CellView& view, QPoint pos);
// A project without panels takes insertions at 0 anywhere in the view.
std::optional<DropTarget> emptyProjectTarget(QSize viewSize, QPoint pos);

// The organiser's cell: as wide as fills the view with whole cells near the
// chosen size, the picture in the canvas proportions (`canvasRatio` is
// height / width), the shown strips stacked under it.
struct CellGeometry {
    int panelWidth = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int panelHeight = 0;
};
// `viewWidth` below 0: no view yet.
CellGeometry organiserCell(int viewWidth, int panelSize, bool miniMapActive, float miniMapRatio, float canvasRatio,
                           const ShowFlags& show);
int imageHeightFor(int cellWidth, float canvasRatio);
int cellHeightFor(int imageHeight, const ShowFlags& show);
// The zoom slider runs 0 to 100 over panel sizes 60 to 360.
int panelSizeForZoom(int sliderValue);
int zoomForPanelSize(int panelSize);

// Inline editor rectangles over the cell at (x, y) of width w.
struct EditorRects {
    QRect title, time, action, dialogue, camera, notes;
};
EditorRects editorRects(int x, int y, int cellWidth, int imageHeight, const ShowFlags& show);

// The editor a double click at `yInCell` opens: 1 title, 2 time, 3 action,
// 4 dialogue, 5 camera, 6 notes, 0 none. `canvasRatio` is height / width.
int editorAtRow(int yInCell, int cellWidth, float canvasRatio, const ShowFlags& show);

// The group band under a press in the organiser, or -1. Bands run from 25
// pixels above each group's first cell to 25 above the next group's.
int groupBandAt(const std::vector<int>& groupHeaderY, int scroll, QSize viewSize, QPoint pos);

// Selection changes. The selected set is the project's uuid -> bool map in
// its own order; `order` is the project's panels in story order.
using SelectedSet = std::vector<std::pair<std::string, bool>>;
struct SelectionChange {
    enum Kind { None, SetPanels, SetCurrent } kind = None;
    std::vector<std::string> selected;
    std::string current;
};
enum class ClickModifier { None, Shift, Control };
SelectionChange clickSelection(const std::vector<std::string>& order, const SelectedSet& selected,
                               const std::string& current, const std::string& clicked, ClickModifier modifier);
// `touched` are the uuids whose cells the band meets, in story order.
SelectionChange bandSelection(const std::vector<std::string>& touched, const SelectedSet& selected,
                              const std::string& current, bool shift);
// A drag from a selected panel carries the whole selection when it holds
// more than that panel.
bool dragCarriesSelection(const SelectedSet& selected, const std::string& pressed);

// A panel drop at the gap before `dropIndex`: the dragged panels (those
// already at the gap left out) follow the anchor, the nearest panel before
// the gap that is not moved; an empty anchor opens the list. `order` holds
// the project's uuids in story order, empty for an entry without a panel.
struct ReorderPlan {
    std::string anchor;
    std::vector<std::string> moved;
};
ReorderPlan reorderForDrop(const std::vector<std::string>& order, const std::vector<std::string>& dragged,
                           int dropIndex);
// The panel restored waste-bin panels go before: the entry right after the
// gap, so they land where the indicator showed; an entry without a panel,
// or none behind the last panel, gives no target and they go back where
// they stood.
std::string restoreTargetForDrop(const std::vector<std::string>& order, int dropIndex);

// The organiser's grid: a 10-pixel margin and gap, groups opening on a fresh
// row under a 25-pixel header strip.
enum Grouping { NoGrouping = 0, ByEpisode = 1, ByScene = 2, ByShot = 3 };
struct GridLayout {
    std::vector<int> cellX, cellY, groupStart;
    std::vector<std::string> groupHeaders;
    std::vector<int> groupHeaderY;
    std::vector<uint64_t> groupNumbers;
};
// Reads episode, scene, shot and panel numbers out of a name; numbers the
// name does not show stay -1.
using NameNumbering = std::function<void(const std::string&, int&, int&, int&, int&)>;
int gridColumns(int viewWidth, bool miniMapActive, float miniMapRatio, int cellWidth);
// `names` holds one entry per panel in story order; an entry without a panel
// is nullopt.
GridLayout layoutGrid(const std::vector<std::optional<std::string>>& names, int columns, int cellWidth, int cellHeight,
                      int grouping, int numberPadding, const NameNumbering& numbering);

// The cells a grid paint draws and the scroll anchor: first cell reaching
// below the top edge, last starting above the bottom edge, first starting at
// or below the top.
struct VisibleRange {
    int first = -1;
    int last = -1;
    int anchor = -1;
};
VisibleRange gridVisibleRange(const std::vector<int>& cellX, const std::vector<int>& cellY, int scroll, int strideY,
                              int viewHeight);

} // namespace PanelViewRules
