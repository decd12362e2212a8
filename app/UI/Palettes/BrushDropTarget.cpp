/*
 * Turns a drag position over the brush list into a folder, an insert index and an indicator
 * rectangle. It makes two passes over the rows, first for drops into a folder and then for drops
 * between rows, and falls back to the end of the root folder.
 */
#include "UI/Palettes/BrushDropTarget.h"
#include "BrushFolder.h"

BrushDropTarget BrushDropTarget::find(const std::vector<DrawSkiaBrushPresets::Row>& rows,
                                      const std::shared_ptr<BrushFolder>& root, int scrollOffset, const QSize& listSize,
                                      const QPoint& position) {
    BrushDropTarget target;
    struct Band {
        int x, top, width, h, half, quarter;
    };
    auto band = [&](const DrawSkiaBrushPresets::Row& row) {
        const int h = row.rect.height();
        const int half = h / 2;
        // Subtracting the scroll offset brings the row into the coordinates of `position`: a row
        // at y = 48 in a list scrolled by 10 has its top at 38.
        return Band{row.rect.x(), row.rect.y() - scrollOffset, row.rect.width(), h, half, half / 2};
    };
    for (const auto& row : rows) {
        auto folder = std::dynamic_pointer_cast<BrushFolder>(row.node);
        if (!folder) continue;
        const Band b = band(row);
        // For a row 24 high, half is 12 and quarter 6, so the band covers the 12 pixels from top +
        // 6. This pass must come first: the same pixels also lie in the row's upper or lower half,
        // and the second pass would claim them.
        if (QRect(b.x, b.top + b.half - b.quarter, b.width, b.half).contains(position)) {
            target.folder = folder;
            target.index = 0;
            target.overlay = QRect(b.x, b.top, b.width, b.h);
            return target;
        }
    }
    for (const auto& row : rows) {
        const Band b = band(row);
        const bool upper = QRect(b.x, b.top, b.width, b.half).contains(position);
        const bool lower = !upper && QRect(b.x, b.top + b.half, b.width, b.half).contains(position);
        if ((!upper && !lower) || !row.folder || !row.node) continue;
        target.folder = row.folder;
        const int at = row.folder->getBrushPresetBaseIdx(row.node->uuid(), false);
        // For a brush at index 3, the upper half inserts at 3 and the lower half at 4.
        target.index = upper ? at : at + 1;
        // The indicator straddles the edge where the brush would land, a quarter of the row's
        // height to either side.
        target.overlay = upper ? QRect(b.x, b.top - b.quarter, b.width, b.half)
                               : QRect(b.x, b.top + b.h - b.quarter, b.width, b.half);
        return target;
    }
    target.folder = root;
    // Without a root folder the target has no folder and index -1, but still gets an overlay.
    target.index = root ? root->sizeBrushPresetBase() : -1;
    if (rows.empty()) {
        target.overlay = QRect(0, 0, listSize.width(), listSize.height());
    } else {
        const Band b = band(rows.back());
        target.overlay = QRect(0, b.top + b.h - b.quarter, listSize.width(), b.half);
    }
    return target;
}
