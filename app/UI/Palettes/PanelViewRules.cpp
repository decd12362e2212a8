/*
 * Computes the panel view's geometry and selection changes from plain values, without touching a
 * widget. layoutGrid places the cells in content coordinates and records hidden panels as -1, -1;
 * CellView subtracts the scroll offsets, and the hit tests and drop targets work on the result.
 * The row heights are written out in editorRects, cellHeightFor and editorAtRow, which have to
 * change together. The selection and drop functions only describe a change and leave applying it
 * to the caller.
 */
#include "UI/Palettes/PanelViewRules.h"
#include "ProjectPanelManagerUtils.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace PanelViewRules {

// The lists may be missing or shorter than panelCount, so the index is checked against both. Only
// the pair -1, -1 marks a cell as absent; a single -1 does not.
bool CellView::hasCell(int index) const {
    if (!cellX || !cellY || index < 0 || index >= panelCount) return false;
    if (size_t(index) >= cellX->size() || size_t(index) >= cellY->size()) return false;
    return !((*cellX)[size_t(index)] == -1 && (*cellY)[size_t(index)] == -1);
}

// Reads the lists unchecked, so hasCell must have returned true for the index.
QRect CellView::cellRect(int index) const {
    return QRect((*cellX)[size_t(index)] - offsetX, (*cellY)[size_t(index)] - offsetY, cellWidth, cellHeight);
}

int cellAt(const CellView& view, QPoint pos) {
    if (view.firstVisible < 0) return -1;
    for (int i = view.firstVisible; i <= view.lastVisible; ++i)
        if (view.hasCell(i) && view.cellRect(i).contains(pos)) return i;
    return -1;
}

int edgeScrollStep(int position, int viewLength) {
    if (viewLength == 0 || position == 0) return 0;
    // In a view 400 long, position 370 is 30 into the last 60 and gives a step of 7; position 20
    // gives -10. The cap of 60 limits the step to 15 either way. In a view under 120 long the two
    // zones overlap and the far edge wins.
    int edge = 0;
    if (position > viewLength - 60)
        edge = std::min(position - (viewLength - 60), 60);
    else if (position < 60)
        edge = -std::min(60 - position, 60);
    return edge / 4;
}

int bandStartShift(int before, int after, bool snap, int cellStep) {
    if (snap && cellStep > 0) {
        // Rounds both offsets down to a cell step: 130 and 250 with a step of 100 become 100 and
        // 200, a shift of -100 rather than -120.
        before -= before % cellStep;
        after -= after % cellStep;
    }
    return before - after;
}

QRect bandRect(QPoint start, QPoint end) {
    return QRect(QPoint(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                 QPoint(std::max(start.x(), end.x()), std::max(start.y(), end.y())));
}

std::optional<int> glideStep(int scrollValue, float& position, float& velocity) {
    // A scroll value that differs from the tracked position was not set by the glide, which then
    // ends. The caller must therefore apply each returned value before the next step.
    if (scrollValue != int(std::trunc(position))) return std::nullopt;
    // Slowing down stops at zero rather than swinging the glide back.
    velocity = velocity < 0.0f ? std::min(velocity + 0.5f, 0.0f) : std::max(velocity - 0.5f, 0.0f);
    if (std::fabs(velocity) <= 0.01f) return std::nullopt;
    // Position 100 with velocity 3 becomes 102.5 with velocity 2.5 and returns 102. The fraction
    // stays in position, so steps under a pixel add up.
    position += velocity;
    const int next = int(std::trunc(position));
    // Nothing to scroll yet, though position and velocity have moved on, so this empty result is
    // not the end of the glide.
    if (next == scrollValue) return std::nullopt;
    return next;
}

std::optional<DropTarget> insertionTarget(const CellView& view, QPoint pos) {
    if (view.firstVisible < 0) return std::nullopt;
    for (int i = view.firstVisible; i <= view.lastVisible; ++i) {
        if (!view.hasCell(i)) continue;
        const int x = (*view.cellX)[size_t(i)] - view.offsetX;
        const int y = (*view.cellY)[size_t(i)] - view.offsetY - 3;
        const int h = view.cellHeight + 6;
        // The zone reaches 32 left of the cell and 18 into it. With columns 10 apart, the zone
        // after a cell covers the same pixels as the zone before its right-hand neighbour, and
        // both name the same gap.
        const QRect before(x - 32, y, 50, h);
        if (before.contains(pos)) return DropTarget{i, before};
        // In a single column the next cell's zone before it takes the gap, so
        // only the column's last cell gets a zone after it.
        const bool lastOfRun = i == view.panelCount - 1 || size_t(i) + 1 >= view.cellX->size() ||
                               (*view.cellX)[size_t(i) + 1] != (*view.cellX)[size_t(i)];
        if (!lastOfRun) continue;
        const QRect after(x + view.cellWidth - 22, y, 50, h);
        if (after.contains(pos)) return DropTarget{i + 1, after};
    }
    return std::nullopt;
}

std::optional<DropTarget> panelTarget(const CellView& view, QPoint pos) {
    const int i = cellAt(view, pos);
    if (i < 0) return std::nullopt;
    return DropTarget{i, view.cellRect(i)};
}

std::optional<DropTarget> emptyProjectTarget(QSize viewSize, QPoint pos) {
    if (!QRect(QPoint(0, 0), viewSize).contains(pos)) return std::nullopt;
    return DropTarget{0, QRect(10, 6, 50, viewSize.height() - 24)};
}

EditorRects editorRects(int x, int y, int w, int imageHeight, const ShowFlags& show) {
    EditorRects rects;
    // With y 0, an image height of 100 and every part shown, the title editor starts at 102, the
    // action at 130 and the notes at 340. Text editors are 80 high over rows of 70, so neighbours
    // overlap by 10. Hidden parts get a rectangle too, so the caller has to consult the flags.
    const int a = show.thumbnails ? imageHeight + 8 : 8;
    rects.title = QRect(x, y - 6 + a, w, 25);
    int t = show.title ? a + 16 : a;
    rects.time = QRect(x + w / 2, y - 8 + t, w / 2, 25);
    if (show.info) t += 12;
    rects.action = QRect(x, y - 6 + t, w, 80);
    if (show.action) t += 70;
    rects.dialogue = QRect(x, y - 6 + t, w, 80);
    if (show.dialogue) t += 70;
    rects.camera = QRect(x, y - 6 + t, w, 80);
    if (show.camera) t += 70;
    rects.notes = QRect(x, y - 6 + t, w, 80);
    return rects;
}

namespace {

bool usableRatio(float canvasRatio) { return canvasRatio > 0.0f && std::isfinite(canvasRatio); }

int imageWidthFor(int cellWidth, float canvasRatio) {
    // A canvas without a size has no picture.
    if (!usableRatio(canvasRatio)) return 0;
    // The ratio is height over width, so 8 / ratio takes 8 off the height: width 210 at ratio 0.5
    // leaves 194, which is 97 high instead of 105.
    return std::max(0, int(std::trunc(float(cellWidth) - 8.0f / canvasRatio)));
}

} // namespace

int imageHeightFor(int cellWidth, float canvasRatio) {
    if (!usableRatio(canvasRatio)) return 0;
    return int(std::trunc(float(imageWidthFor(cellWidth, canvasRatio)) * canvasRatio));
}

int cellHeightFor(int imageHeight, const ShowFlags& show) {
    int height = show.thumbnails ? imageHeight + 8 : 8;
    if (show.title) height += 16;
    if (show.info) height += 12;
    for (bool text : {show.action, show.dialogue, show.camera, show.notes})
        if (text) height += 70;
    return height;
}

CellGeometry organiserCell(int viewWidth, int panelSize, bool miniMapActive, float miniMapRatio, float canvasRatio,
                           const ShowFlags& show) {
    CellGeometry cell;
    cell.panelWidth = panelSize;
    if (viewWidth >= 0) {
        // Widens the cells to fill the row: a view of 670 leaves 650, which holds 4 columns for a
        // panelSize of 150, and 162 for each less the gap of 10 makes 152. A view too narrow for
        // one column, or a negative width, keeps panelSize.
        float available = float(viewWidth - 20);
        if (miniMapActive) available = std::floor(available - available * miniMapRatio);
        const int columns = panelSize + 10 > 0 ? int(std::floor(available / float(panelSize + 10))) : 0;
        if (columns > 0) cell.panelWidth = int(std::floor(available / float(columns))) - 10;
    }
    cell.imageWidth = imageWidthFor(cell.panelWidth, canvasRatio);
    cell.imageHeight = imageHeightFor(cell.panelWidth, canvasRatio);
    cell.panelHeight = cellHeightFor(cell.imageHeight, show);
    return cell;
}

int panelSizeForZoom(int sliderValue) { return 3 * std::clamp(sliderValue, 0, 100) + 60; }

// Reverses panelSizeForZoom but does not clamp, and drops a remainder: 210 and 211 both give 50.
int zoomForPanelSize(int panelSize) { return (panelSize - 60) / 3; }

int editorAtRow(int yInCell, int cellWidth, float canvasRatio, const ShowFlags& show) {
    int top = show.thumbnails ? imageHeightFor(cellWidth, canvasRatio) + 8 : 8;
    const struct {
        bool shown;
        int height;
        int kind;
    } rows[] = {{show.title, 16, 1},    {show.info, 12, 2},   {show.action, 70, 3},
                {show.dialogue, 70, 4}, {show.camera, 70, 5}, {show.notes, 70, 6}};
    for (const auto& row : rows) {
        // Hidden rows take no height: with only title and action shown, the action row runs from
        // 24 to 93, and 30 returns 3. The picture and anything below the last row return 0.
        if (!row.shown) continue;
        if (yInCell >= top && yInCell < top + row.height) return row.kind;
        top += row.height;
    }
    return 0;
}

int groupBandAt(const std::vector<int>& groupHeaderY, int scroll, QSize viewSize, QPoint pos) {
    const int h = viewSize.height();
    for (size_t i = 0; i < groupHeaderY.size(); ++i) {
        // A header takes the 25 above its group's first cell. First cells at 35 and 400 without
        // scrolling give a first band from 10 up to 375, where the next one begins; the last band
        // gets a far-off end.
        const int top = groupHeaderY[i] - scroll - 25;
        const int bottom = (i + 1 < groupHeaderY.size() ? groupHeaderY[i + 1] : 100000000) - scroll - 25;
        const bool visible = (top >= 0 && top < h) || (bottom >= 0 && bottom < h) || (top <= 0 && bottom >= h);
        if (visible && QRect(0, top, viewSize.width(), bottom - top).contains(pos)) return int(i);
    }
    return -1;
}

namespace {

std::vector<std::string> trulySelected(const SelectedSet& selected) {
    std::vector<std::string> uuids;
    for (const auto& [uuid, on] : selected)
        if (on) uuids.push_back(uuid);
    return uuids;
}

int indexOf(const std::vector<std::string>& order, const std::string& uuid) {
    if (uuid.empty()) return -1;
    const auto it = std::find(order.begin(), order.end(), uuid);
    return it == order.end() ? -1 : int(it - order.begin());
}

} // namespace

SelectionChange clickSelection(const std::vector<std::string>& order, const SelectedSet& selected,
                               const std::string& current, const std::string& clicked, ClickModifier modifier) {
    SelectionChange change;
    const int b = indexOf(order, clicked);
    if (b < 0) return change;
    if (modifier == ClickModifier::Shift) {
        const int a = indexOf(order, current);
        if (a < 0) return change;
        change.selected = trulySelected(selected);
        // Adds to the flagged panels without looking for repeats, so one already selected inside
        // the range is listed twice.
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) change.selected.push_back(order[size_t(i)]);
        change.kind = SelectionChange::SetPanels;
        change.current = current;
        return change;
    }
    if (modifier == ClickModifier::Control) {
        if (clicked == current) return change;
        bool wasSelected = false;
        for (const std::string& uuid : trulySelected(selected)) {
            if (uuid == clicked)
                wasSelected = true;
            else
                change.selected.push_back(uuid);
        }
        if (!wasSelected) change.selected.push_back(clicked);
        change.kind = SelectionChange::SetPanels;
        change.current = current;
        return change;
    }
    if (selected.empty() && clicked == current) return change;
    change.kind = SelectionChange::SetCurrent;
    change.current = clicked;
    return change;
}

SelectionChange bandSelection(const std::vector<std::string>& touched, const SelectedSet& selected,
                              const std::string& current, bool shift) {
    SelectionChange change;
    change.selected = touched;
    bool replaceCurrent = !shift;
    // The current panel stays when the band touched it; otherwise the first touched panel takes
    // over. With C and D touched and A current, C becomes current.
    if (!shift && std::find(touched.begin(), touched.end(), current) != touched.end()) replaceCurrent = false;
    if (shift)
        for (const auto& entry : selected)
            if (std::find(change.selected.begin(), change.selected.end(), entry.first) == change.selected.end())
                change.selected.push_back(entry.first);
    // A band that touches nothing, without shift, leaves the selection as it is.
    if (change.selected.empty()) return change;
    change.kind = SelectionChange::SetPanels;
    change.current = replaceCurrent ? change.selected.front() : current;
    return change;
}

bool dragCarriesSelection(const SelectedSet& selected, const std::string& pressed) {
    if (selected.size() <= 1) return false;
    for (const auto& [uuid, on] : selected)
        if (uuid == pressed) return on;
    return false;
}

ReorderPlan reorderForDrop(const std::vector<std::string>& order, const std::vector<std::string>& dragged,
                           int dropIndex) {
    ReorderPlan plan;
    // A dragged panel that already stands right behind the gap is left out of the move, so
    // dropping it alone before itself moves nothing.
    const std::string atGap = dropIndex >= 0 && size_t(dropIndex) < order.size() ? order[size_t(dropIndex)] : "";
    for (const std::string& uuid : dragged)
        if (uuid.empty() || uuid != atGap) plan.moved.push_back(uuid);
    // Walks back from the gap to the nearest panel that is not itself moving. For A, B, C, D with
    // B dropped at gap 2 that is A; with A and B dropped there it finds none and the anchor stays
    // empty.
    for (int i = std::min(dropIndex, int(order.size())) - 1; i >= 0; --i) {
        const std::string& uuid = order[size_t(i)];
        if (uuid.empty() || std::find(plan.moved.begin(), plan.moved.end(), uuid) != plan.moved.end()) continue;
        plan.anchor = uuid;
        break;
    }
    return plan;
}

std::string restoreTargetForDrop(const std::vector<std::string>& order, int dropIndex) {
    // The entry right after the gap; behind the last one there is none.
    if (dropIndex < 0 || size_t(dropIndex) >= order.size()) return {};
    return order[size_t(dropIndex)];
}

int gridColumns(int viewWidth, bool miniMapActive, float miniMapRatio, int cellWidth) {
    float width = float(viewWidth);
    // With a ratio of 0.25 a view of 800 keeps 600, which holds 3 cells of 150. The result may be
    // 0, which layoutGrid lays out as a single column.
    if (miniMapActive) width -= std::trunc(miniMapRatio * float(viewWidth));
    const int stride = cellWidth + 10;
    if (stride <= 0) return 0;
    return std::max(0, int(std::floor(width / float(stride))));
}

namespace {

std::string padded(int number, int padding) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", std::clamp(padding, 0, 16), number);
    return buffer;
}

} // namespace

GridLayout layoutGrid(const std::vector<std::optional<std::string>>& names, int columns, int cellWidth, int cellHeight,
                      int grouping, int numberPadding, const NameNumbering& numbering) {
    // cellX, cellY and groupStart get one slot for each name, hidden ones included, so an index
    // means the same panel in all three. The groupHeaders, groupHeaderY and groupNumbers lists get
    // one slot for each group.
    GridLayout layout;
    const int strideX = cellWidth + 10;
    const int strideY = cellHeight + 10;
    layout.cellX.reserve(names.size());
    layout.cellY.reserve(names.size());
    layout.groupStart.reserve(names.size());
    int column = 0, row = 0, headerOffset = 0, group = 0;
    int lastEpisode = -1, lastScene = -1, lastShot = -1;
    bool first = true;
    for (const auto& name : names) {
        if (!name) {
            layout.cellX.push_back(-1);
            layout.cellY.push_back(-1);
            layout.groupStart.push_back(-1);
            continue;
        }
        int episode = -1, scene = -1, shot = -1, panel = -1;
        if (numbering) numbering(*name, episode, scene, shot, panel);
        bool opens = false;
        // Needed because panels without numbers are -1 throughout, equal to the starting values,
        // and would otherwise open no group.
        if (grouping != NoGrouping && first) {
            opens = true;
            first = false;
        }
        // Compares with the previous shown panel only, so a scene that returns later opens a
        // second group. Scene 1 of episode 2 does not join scene 1 of episode 1.
        switch (grouping) {
            case ByEpisode: opens = opens || episode != lastEpisode; break;
            case ByScene: opens = opens || episode != lastEpisode || scene != lastScene; break;
            case ByShot: opens = opens || episode != lastEpisode || scene != lastScene || shot != lastShot; break;
            default: break;
        }
        if (opens) {
            const std::string ep = std::string("Episode: '").append(padded(episode, numberPadding)).append("'");
            const std::string sc = std::string("Scene: '").append(padded(scene, numberPadding)).append("'");
            const std::string sh = std::string("Shot: '").append(padded(shot, numberPadding)).append("'");
            std::string header;
            if (grouping != ByEpisode) {
                if (grouping != ByScene) header.append(sh).append(" ");
                header.append(sc).append(" ");
            }
            header.append(ep);
            layout.groupHeaders.push_back(header);
            if (column != 0) ++row;
            column = 0;
            headerOffset += 25;
            layout.groupStart.push_back(group++);
        } else {
            layout.groupStart.push_back(-1);
        }
        layout.cellX.push_back(column * strideX + 10);
        // Header heights add up: with 3 columns, cells 100 high and a first group of 4 panels, the
        // second group starts in row 2 at 2 * 110 + 50 + 10 = 280.
        layout.cellY.push_back(row * strideY + headerOffset + 10);
        if (opens) {
            layout.groupHeaderY.push_back(layout.cellY.back());
            layout.groupNumbers.push_back(ProjectPanelManagerUtils::packNumbers(episode, scene, shot, 0));
        }
        lastEpisode = episode;
        lastScene = scene;
        lastShot = shot;
        if (column >= columns - 1) ++row;
        column = column < columns - 1 ? column + 1 : 0;
    }
    return layout;
}

VisibleRange gridVisibleRange(const std::vector<int>& cellX, const std::vector<int>& cellY, int scroll, int strideY,
                              int viewHeight) {
    VisibleRange range;
    const size_t n = std::min(cellX.size(), cellY.size());
    for (size_t i = 0; i < n; ++i) {
        if (cellX[i] == -1 && cellY[i] == -1) continue;
        const int y = cellY[i];
        // With a stride of 110, scroll 200 and rows at 10, 120 and 230, first is in the row at
        // 120, which still reaches into view, and anchor in the row at 230. Scrolled past all
        // cells, first stays negative while last is set, so first has to be tested.
        if (range.first < 0 && y > scroll - strideY) range.first = int(i);
        if (y <= scroll + viewHeight) range.last = int(i);
        if (range.anchor < 0 && y >= scroll) range.anchor = int(i);
    }
    return range;
}

} // namespace PanelViewRules
