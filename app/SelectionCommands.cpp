/*
 * Changes the canvas selection, which lives in two places that must agree: the pixels of the quick
 * mask layer and the canvas's selection mode. Selected pixels are opaque red and deselected ones
 * fully transparent. Each exec notes the mode first, then sets aside what it is about to
 * overwrite, then changes mask and mode; undo restores the mode and either returns the old mask
 * content or clears the mask. The shape commands share this sequence, while rectangle and lasso
 * differ in how they compute their bounds and fill the mask.
 */
#include "SelectionCommands.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "EffectInvert.h"
#include "Layer.h"
#include "Panel.h"
#include "PixelCommandUtils.h"
#include <algorithm>
#include <cmath>

using namespace PixelCommandUtils;

namespace {

// The mode in which the mask counts as a selection; old mask content is worth keeping only when
// this mode was in force.
constexpr CanvasSelectionMode kActive = CanvasSelectionMode::QuickMask;

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals. It stays empty until setViewSettings fills it.
LassoSelectionCommand::ViewSettingsSource& viewSettingsSource() {
    static LassoSelectionCommand::ViewSettingsSource source;
    return source;
}

} // namespace

// ---- InverseSelectionCommand ------------------------------------------------------------

InverseSelectionCommand::InverseSelectionCommand(const std::string& panelUuid, const G3D::Rect2D& rect)
    : PanelCommand(panelUuid), rect(rect) {}

InverseSelectionCommand::~InverseSelectionCommand() = default;

void InverseSelectionCommand::exec() {
    // An empty or non-finite area has no inside to invert, and its corners could not be converted
    // to int below.
    if (rect.isEmpty() || !rect.isFinite()) return;
    Canvas* canvas = stepCanvas(execOk, execMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    previousSelectionMode = int(canvas->selectionMode());
    previousMask.reset();
    previousTiles.clear();
    if (canvas->selectionMode() == kActive) {
        previousMask = mask;
        // The inversion goes into a new layer, so the old mask survives untouched for undo. The
        // new one takes over label and uuid, so lookups by uuid still match.
        auto inverted = std::make_shared<Layer>(mask->label(), LayerType::Bitmap);
        inverted->setUuid(mask->uuid());
        EffectInvert(mask, inverted, nullptr, rect, true).process();
        inverted->generateBoundingBox();
        canvas->setQuickMaskLayer(inverted);
    } else if (canvas->selectionMode() == CanvasSelectionMode::None) {
        const int left = int(rect.x0()), top = int(rect.y0()), right = int(rect.x1()), bottom = int(rect.y1());
        // With nothing selected, the inverse is the whole rectangle, so it is filled and the mode
        // switched on.
        mask->fillColorLayer(left, top, right, bottom, 255, 0, 0, 255);
        canvas->setSelectionMode(kActive);
    }
    setChangedSinceSave();
    updateCanvas();
}

void InverseSelectionCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!canvas) return;
    canvas->setSelectionMode(CanvasSelectionMode(previousSelectionMode));
    // A held mask means exec replaced the layer, and the old one goes back whole; otherwise exec
    // painted into the existing mask, which is cleared.
    if (previousMask) {
        canvas->setQuickMaskLayer(previousMask);
        previousMask.reset();
    } else if (mask) {
        // With no selection in force before, undo leaves none.
        mask->clearLayer();
    }
    setChangedSinceSave();
    updateCanvas();
}

UndoFootprint InverseSelectionCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousTiles);
    return f;
}

// ---- DeselectSelectionCommand ---------------------------------------------------------------

DeselectSelectionCommand::DeselectSelectionCommand(const std::string& panelUuid) : PanelCommand(panelUuid) {}

DeselectSelectionCommand::~DeselectSelectionCommand() = default;

// Shared by exec and redo. It sets the mode to None, so exec has to note the previous mode before
// calling it.
void DeselectSelectionCommand::clearSelection(Canvas& canvas) {
    // The mask's tiles go into the command rather than away.
    if (std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer()) previousMask.takeAll(*mask);
    canvas.setSelectionMode(CanvasSelectionMode::None);
}

void DeselectSelectionCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || !canvas->getQuickMaskLayer()) return;
    previousSelectionMode = int(canvas->selectionMode());
    clearSelection(*canvas);
    setChangedSinceSave();
    updateCanvas();
}

// Does not note the mode again: the one from exec still holds, and undo needs it.
void DeselectSelectionCommand::redo() {
    Application* app = Application::current();
    if (!app || !app->workspace() || !app->project()) return;
    Canvas* canvas = this->canvas(false);
    if (!canvas || !canvas->getQuickMaskLayer()) return;
    clearSelection(*canvas);
    setChangedSinceSave();
    updateCanvas();
}

void DeselectSelectionCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    canvas->setSelectionMode(CanvasSelectionMode(previousSelectionMode));
    // Tiles go back only if they were a selection in force. Pixels left in the mask under another
    // mode are dropped, and the mask ends up empty.
    if (previousSelectionMode == int(kActive)) {
        previousMask.giveBack(*mask);
    } else {
        previousMask.clear();
        mask->clearLayer();
    }
    setChangedSinceSave();
    updateCanvas();
}

UndoFootprint DeselectSelectionCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousMask);
    return f;
}

// ---- the shape commands ---------------------------------------------------------------------

ShapeSelectionCommand::ShapeSelectionCommand(const std::string& panelUuid, int combineMode)
    : PanelCommand(panelUuid), combineMode(combineMode) {}

ShapeSelectionCommand::~ShapeSelectionCommand() = default;

// Sets aside the mask content that the coming fill will destroy. previousSelectionMode must be set
// and the mask must exist, as it is dereferenced unchecked; exec and redo see to both before
// calling.
void ShapeSelectionCommand::keep(Canvas& canvas) {
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    // Over no selection in force undo only empties the mask.
    if (previousSelectionMode != int(kActive)) {
        previousTiles.clear();
        return;
    }
    if (degenerate || combineMode == int(SelectionCombineMode::Replace)) {
        // The mask is emptied first: its tiles are taken, not copied.
        previousTiles.takeAll(*mask);
    } else {
        // Adding or subtracting leaves the rest of the mask alone, so only the tiles under the
        // shape's bounds are captured. If the bounds give no tile range, an empty key list is
        // captured instead.
        int c0, c1, r0, r1;
        if (TileSnapshot::tileRange(G3D::Rect2D::xyxy(float(x0), float(y0), float(x1), float(y1)), c0, c1, r0, r1))
            previousTiles.capture(*mask, rangeTileKeys(c0, c1, r0, r1));
        else
            previousTiles.capture(*mask, std::vector<int>());
    }
}

void ShapeSelectionCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    previousSelectionMode = int(canvas->selectionMode());
    // The order matters: keep needs the mode noted above and the mask still unpainted, and
    // fillSelection then changes both.
    keep(*canvas);
    fillSelection(*canvas);
    if (previousTiles.captured()) previousTiles.coverNewKeys(*mask);
    setChangedSinceSave();
    updateCanvas();
}

void ShapeSelectionCommand::redo() {
    Canvas* canvas = nullptr;
    if (loadsForUndo()) {
        canvas = stepCanvas(redoOk, redoMessages);
    } else {
        Application* app = Application::current();
        if (app && app->workspace() && app->project()) canvas = this->canvas(false);
    }
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    // Undo handed the tiles back to the mask, so they have to be set aside again before the fill
    // is repeated.
    keep(*canvas);
    fillSelection(*canvas);
    if (previousTiles.captured()) previousTiles.coverNewKeys(*mask);
    setChangedSinceSave();
    updateCanvas();
}

void ShapeSelectionCommand::undo() {
    Canvas* canvas = nullptr;
    if (loadsForUndo()) {
        canvas = stepCanvas(undoOk, undoMessages);
    } else {
        Application* app = Application::current();
        if (app && app->workspace() && app->project()) canvas = this->canvas(false);
    }
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    canvas->setSelectionMode(CanvasSelectionMode(previousSelectionMode));
    // Without a selection in force before, keep stored nothing, and clearing the mask is the whole
    // way back.
    if (previousSelectionMode == int(kActive))
        previousTiles.giveBack(*mask);
    else
        mask->clearLayer();
    setChangedSinceSave();
    updateCanvas();
}

UndoFootprint ShapeSelectionCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousTiles);
    return f;
}

// ---- RectangleSelectionCommand ------------------------------------------------------------

RectangleSelectionCommand::RectangleSelectionCommand(const std::string& panelUuid, const G3D::Vector2& corner0,
                                                     const G3D::Vector2& corner1, int combineMode)
    : ShapeSelectionCommand(panelUuid, combineMode) {
    // The length is that of the diagonal: a drag from (10, 10) to (11, 11) measures about 1.41 and
    // is degenerate. The negated comparison below also catches NaN, which compares false with
    // everything.
    const float distance = (corner1 - corner0).length();
    // A click without a drag (or a drag of a pixel) is no rectangle.
    if (!(distance >= 2.0f) || !corner0.isFinite() || !corner1.isFinite()) {
        degenerate = true;
        return;
    }
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined.
    auto clamp = [](double v) { return int(std::clamp(v, -1.0e8, 1.0e8)); };
    // Rounds outwards, so partly covered pixels count. Corners (10.2, 5.7) and (3.5, 9.1) give x
    // from 3 to 11 and y from 5 to 10, whichever way the drag went.
    x0 = clamp(std::floor(std::min(corner0.x, corner1.x)));
    x1 = clamp(std::ceil(std::max(corner0.x, corner1.x)));
    y0 = clamp(std::floor(std::min(corner0.y, corner1.y)));
    y1 = clamp(std::ceil(std::max(corner0.y, corner1.y)));
}

// The four values are written even for a degenerate shape; only the return value tells whether
// they mean anything.
bool RectangleSelectionCommand::bounds(int& left, int& top, int& right, int& bottom) const {
    left = x0;
    top = y0;
    right = x1;
    bottom = y1;
    return !degenerate;
}

void RectangleSelectionCommand::fillSelection(Canvas& canvas) {
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    if (!mask) return;
    // A degenerate shape drops the selection whatever the combine mode, so a plain click
    // deselects.
    if (degenerate) {
        mask->clearLayer();
        canvas.setSelectionMode(CanvasSelectionMode::None);
    } else {
        if (combineMode == int(SelectionCombineMode::Replace)) mask->clearLayer();
        if (combineMode == int(SelectionCombineMode::Subtract))
            mask->fillColorLayer(x0, y0, x1, y1, 0, 0, 0, 0);
        else
            mask->fillColorLayer(x0, y0, x1, y1, 255, 0, 0, 255);
        // Set after subtracting too, so the mode stays on even if the mask has become empty.
        canvas.setSelectionMode(kActive);
    }
    mask->generateBoundingBox();
}

// ---- LassoSelectionCommand ---------------------------------------------------------------

void LassoSelectionCommand::setViewSettings(ViewSettingsSource source) { viewSettingsSource() = std::move(source); }

LassoSelectionCommand::LassoSelectionCommand(const std::string& panelUuid, const std::vector<G3D::Vector2>& points,
                                             int combineMode)
    : ShapeSelectionCommand(panelUuid, combineMode) {
    // Without a source, or if it returns null, the points are taken as canvas coordinates already.
    const ViewSettingsSource& source = viewSettingsSource();
    map(points, source ? source() : nullptr);
}

LassoSelectionCommand::LassoSelectionCommand(const std::string& panelUuid, const std::vector<G3D::Vector2>& points,
                                             int combineMode, const CanvasBaseSettings& view)
    : ShapeSelectionCommand(panelUuid, combineMode) {
    map(points, &view);
}

LassoSelectionCommand::~LassoSelectionCommand() = default;

// Turns the drawn points into canvas points and derives the pixel bounds. The canvas is needed for
// its size; without one the points stay as drawn and no bounds are set.
void LassoSelectionCommand::map(const std::vector<G3D::Vector2>& viewPoints, const CanvasBaseSettings* view) {
    points = viewPoints;
    Canvas* canvas = this->canvas(true);
    if (!canvas) return;
    G3D::Rect2D extent;
    for (G3D::Vector2& p : points) {
        // Added before the conversion, which overwrites p. The minimum size is thus measured in
        // view pixels and does not depend on zoom: an extent of 2 by 2 has a diagonal of about
        // 2.83 and is too small.
        extent.add(p);
        if (view) view->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), p);
    }
    if (extent.isEmpty() || !(extent.wh().length() >= 3.0f)) {
        degenerate = true;
        return;
    }
    G3D::Rect2D box;
    for (const G3D::Vector2& p : points) box.add(p);
    // The conversion can yield non-finite points from finite input, so the box is tested again
    // before it is cast to int.
    if (!box.isFinite()) {
        degenerate = true;
        return;
    }
    auto clamp = [](double v) { return int(std::clamp(v, -1.0e8, 1.0e8)); };
    x0 = clamp(std::floor(box.x0()));
    x1 = clamp(std::floor(box.x1()));
    y0 = clamp(std::floor(box.y0()));
    y1 = clamp(std::floor(box.y1()));
}

void LassoSelectionCommand::fillSelection(Canvas& canvas) {
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    if (!mask) return;
    if (degenerate || points.size() < 3) {
        mask->clearLayer();
        canvas.setSelectionMode(CanvasSelectionMode::None);
        return;
    }
    if (combineMode == int(SelectionCombineMode::Replace)) mask->clearLayer();
    const bool subtract = combineMode == int(SelectionCombineMode::Subtract);
    float minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
    for (const G3D::Vector2& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    std::vector<int> crossings;
    const size_t n = points.size();
    // Rows at whole y; a crossing counts on the edge's lower end only, so a
    // vertex is crossed once.
    for (int y = int(minY); float(y) < maxY; ++y) {
        crossings.clear();
        const float fy = float(y);
        // j trails i and starts at the last point, so the outline is closed even when the user did
        // not end where they began.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const G3D::Vector2 &a = points[i], &b = points[j];
            // One end must lie strictly above the row and the other on or below it. A horizontal
            // edge never passes, so the division by b.y - a.y cannot be by zero.
            if ((a.y < fy && b.y >= fy) || (b.y < fy && a.y >= fy))
                crossings.push_back(int(a.x + (fy - a.y) / (b.y - a.y) * (b.x - a.x)));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings are filled in pairs, so areas the outline encloses twice stay
        // unpainted. For the triangle (0, 0), (10, 0), (0, 10), row 5 crosses at 0 and 5 and
        // paints x from 0 to 4.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            int from = crossings[k], to = crossings[k + 1];
            // Crossings are in ascending order, so once one starts at or past the right edge the
            // later pairs do too.
            if (float(from) >= maxX) break;
            if (float(to) <= minX) continue;
            from = std::max(from, int(minX));
            to = std::min(to, int(maxX));
            for (int x = from; x < to; ++x) {
                unsigned char* p = mask->getPixel(x, y, true, true);
                if (!p) continue;
                // Same values as the rectangle's fill: opaque red selects, all zero deselects.
                p[0] = subtract ? 0 : 255;
                p[1] = p[2] = 0;
                p[3] = subtract ? 0 : 255;
            }
        }
    }
    mask->generateBoundingBox();
    // The outline is the selection now, as a rectangle's is: the tool set
    // aside the selection it found (with its mode) while the outline was
    // drawn, and a redo after an undo finds no selection in force either.
    canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
}
