#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class PaletteRegistry;
class QWidget;

// The palette windows of a workspace layout in the settings store: the
// built-in defaults, restoring them as windows, and storing the windows
// that are open. Records live under "UI/<workspace>/PaletteWindows/<id>".
namespace PaletteWindowLayout {

struct DefaultWindow {
    QString identifier;
    QStringList pages;
    QPoint position;
    QSize size;
};
// The built-in windows of the four standard layouts; none for others.
std::vector<DefaultWindow> defaultWindows(const std::string& workspace, bool imageProduct);

// The index of the last screen whose available area holds either end of
// the title bar of a window at `position` that is `width` wide (25 x 15
// each); -1 when none does.
int titleBarScreen(const QPoint& position, int width, const QList<QRect>& availableAreas);

// The rectangle moved, and shrunk no further than `minimum`, so that it lies
// whole inside the area; one larger than the area keeps its top-left corner
// on the area's.
QRect fitInside(const QRect& rect, const QSize& minimum, const QRect& area);
// Where a palette window opens from the Window menu: at the position its
// palette last had in this layout, or else at the palette's default position
// and a cascade step (30, 30) further for each open window already there;
// whole inside the area either way.
QRect openingGeometry(const std::optional<QPoint>& stored, const QSize& size, const QPoint& defaultPosition,
                      const QSize& minimum, const QRect& area, const QList<QPoint>& openWindows);
constexpr int cascadeStep = 30;

// Replaces the stored windows of `workspace` by its defaults (and clears
// the shared group); no window on screen changes.
void reset(const std::string& workspace, bool imageProduct);
// Creates (or reuses) and places the stored windows of `workspace`: pages
// from the registry's palettes, floating ones shown on the screen their
// title bar was on (at (200, 200) when that screen is gone).
void load(const std::string& workspace, PaletteRegistry& registry, QWidget* tabParent, QWidget* windowParent);
// Stores the open windows of the registry as those of `workspace`.
void save(const std::string& workspace, const PaletteRegistry& registry);

} // namespace PaletteWindowLayout
