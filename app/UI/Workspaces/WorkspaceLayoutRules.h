#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <vector>

// The geometry and thresholds of the main window, the workspace chrome and
// the palette dock columns, as plain functions so they can be checked
// without a screen.

// ---- Main window

// Where a new main window opens: 900 x 532 (650 x 432 in the image
// product) centred horizontally on the available area, a little above its
// middle, never higher than 80 px from the top.
QRect defaultMainWindowRect(const QRect& available, bool imageProduct);

// The default window of a workspace layout: the available area inset by
// 50 px, capped at 1920 x 1200 (1250 x 900 in the image product) around its
// centre. Maximized only when no cap applied.
struct DefaultWorkspaceWindow {
    QRect rect;
    bool maximized = false;
};
DefaultWorkspaceWindow defaultWorkspaceWindow(const QRect& available, bool imageProduct);

// The window rectangle a stored layout asks for, or the default one on the
// current screen when it names no screen that still exists (less than a
// title bar's worth of it on any screen) or an absurd size.
struct RestoredWindowRect {
    QRect rect;
    bool fellBack = false;
};
RestoredWindowRect restoredWindowRect(const QRect& stored, const std::vector<QRect>& screens,
                                      const QRect& currentAvailable, bool imageProduct);
constexpr int largestStoredWindowSide = 16384;
// The same from the stored position and size, as settings hold them: a
// position further than largestStoredWindowPosition from the origin is
// absurd too (its rectangle would not fit an int).
RestoredWindowRect restoredWindowRect(const QPoint& position, const QSize& size, const std::vector<QRect>& screens,
                                      const QRect& currentAvailable, bool imageProduct);
constexpr int largestStoredWindowPosition = 1 << 24;

// ---- Workspace chrome

// The toolbar row and the outer splitter under it.
struct WorkspaceChromeGeometry {
    QRect toolbar;
    QRect outerSplitter;
};
WorkspaceChromeGeometry workspaceChromeGeometry(int width, int height);
constexpr int workspaceToolbarHeight = 40;

enum class ShowLabelsMode : int { Hide = 0, Show = 1, Auto = 2 };
// "Hide", "Show", "Auto"; parsing is case-sensitive and anything else keeps
// `current`.
QString showLabelsModeName(int mode);
int parseShowLabelsMode(const QString& text, int current);

// Whether the toolbars show their labels and how compact they are, from
// the workspace's width (`width` < 0: no parent).
struct ToolbarLook {
    bool showLabels = true;
    int compactLevel = 0;
};
ToolbarLook toolbarLook(int mode, bool imageProduct, int width, bool canvasToolbarVisible, bool stageToolbarVisible);

// Which of the four title pictures a device pixel ratio draws: 0 plain,
// 1 "@1_25x", 2 "@1_5x", 3 "@2x".
int titlePictureIndex(double devicePixelRatio);

// Where a palette window dragged over a collapsed dock side may drop: a
// 50 px strip along that edge, across the splitter holding the dock.
// `dockCorner` is the collapsed dock's top-left in the workspace (Qt parks
// it at minus its size minus one), `dockSize` its size; `side` is "left",
// "right", "top" or "bottom".
QRect collapsedDockStrip(const std::string& side, const QPoint& dockCorner, const QSize& dockSize,
                         const QSize& workspace);
constexpr int collapsedDockStripWidth = 50;
// Which docks a palette group may enter: 0 the sides, 1 top and bottom,
// 2 all four.
bool paletteGroupDocksAtSides(int group);
bool paletteGroupDocksTopBottom(int group);

// ---- Workspace layouts

// The canvas layouts dock Canvas Tools, the colour window and the layers
// window in the right column. A default window lower than this cannot show
// the three at their least heights under the menu and toolbar rows (the
// brush tool's page, the colour wheel and a short layer list), so there
// Canvas Tools docks in the left column and the other two share the right.
constexpr int canvasColumnWindowHeight = 960;
bool builtInToolsDockLeft(const std::string& workspace, const QSize& window);

// The stored layout a built-in workspace starts from; nothing for any
// other identifier. `window` is the default window's size.
struct WorkspaceLayoutDefaults {
    QString viewportMode;
    bool paletteDocksHorizontalProminent = false;
    bool leftCollapsed = true;
    bool rightCollapsed = true;
    bool topCollapsed = true;
    bool bottomCollapsed = true;
    int horizontalSizes[3] = {0, 0, 0};
    int verticalSizes[3] = {0, 0, 0};
};
std::optional<WorkspaceLayoutDefaults> builtInWorkspaceLayout(const std::string& workspace, const QSize& window,
                                                              bool imageProduct);

// "Canvas" for mode 1, "Stage" for mode 2, empty otherwise (nothing stored).
QString viewportModeName(int mode);
// The mode a stored name switches to, or nothing to keep the current one.
// The image product has no stage.
std::optional<int> storedViewportMode(const QString& name, bool imageProduct);

// ---- Palette dock columns

// One place of a side column as its layout measures it.
struct DockColumnEntry {
    enum class Kind { Empty, Collapsed, Fixed, Resizable };
    Kind kind = Kind::Empty;
    // Palette content heights; `current` is the window's height less its
    // title bar.
    int minimum = 0;
    int maximum = 0;
    int current = 0;
};

constexpr int dockTitleHeight = 23;
constexpr int dockCollapsedHeight = 25;
constexpr int dockHandleGap = 4;

// How the column's height goes to its palettes. In the fitted layout every
// resizable palette gets a content height in [minimum, maximum] so that
// they fill what the fixed parts leave, the bottom-most giving or taking
// first; a column that cannot hold the minimums (or scrolls) keeps the
// measured heights and scrolls.
struct DockColumnLayout {
    int fixedHeight = 0;
    int available = 0;
    bool overflowing = false;
    bool scrolled = false;
    // Per entry: the content height of a resizable palette, else 0.
    std::vector<int> contentHeights;
};
DockColumnLayout dockColumnLayout(const std::vector<DockColumnEntry>& entries, int columnHeight, bool scrollable);

// Where the fitted layout puts each entry: the window's top and height and,
// between resizable palettes, the resize handle.
struct DockPlacement {
    bool placed = false;
    int y = 0;
    int height = 0;
    bool handleVisible = false;
    QRect handle;
};
std::vector<DockPlacement> fittedDockPlacements(const std::vector<DockColumnEntry>& entries,
                                                const DockColumnLayout& layout, int columnWidth);

// Where a palette window dragged over a dock column at `at` (column
// coordinates) would dock: above the entry `index`, or at the end when
// `index` is the entry count; -1 for nowhere. `band` is the insertion band
// shown for it. `heights` are the entries' window heights, -1 for an empty
// place (skipped, keeping its index). The band of each window in view sits
// across its top edge, shifted 15 up and narrowed by 15 in the scrolled
// layout (clear of the scroll bar); below the last window the rest of the
// column is the end band. The drag's band and the drop use this alike.
struct DockDropSlot {
    int index = -1;
    QRect band;
};
DockDropSlot dockDropSlot(const std::vector<int>& heights, int scrollValue, int columnWidth, int columnHeight,
                          bool scrolled, QPoint at);
constexpr int dockDropBandHeight = 30;

// The palette windows a built-in workspace docks, by identifier, top to
// bottom, in a dock ("top", "bottom", "left", "right") of the default
// window `window`; empty elsewhere.
std::vector<QString> builtInDockWindows(const std::string& workspace, const std::string& dock, const QSize& window);
