#pragma once
#include "DrawSkiaBrushPresets.h"
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class BrushFolder;

// Where a brushes drag over the brush list would land: a folder, the child
// index it inserts at, and the indicator's rectangle in list coordinates.
struct BrushDropTarget {
    std::shared_ptr<BrushFolder> folder;
    int index = -1;
    QRect overlay;

    // For rows laid out from y = 0 and scrolled up by `scrollOffset`: the
    // middle half of a folder row drops into it, the upper or lower half of
    // any row before or after it in its folder, anywhere else at the end of
    // the root folder. Rows are tested in order, folders first.
    static BrushDropTarget find(const std::vector<DrawSkiaBrushPresets::Row>& rows,
                                const std::shared_ptr<BrushFolder>& root, int scrollOffset, const QSize& listSize,
                                const QPoint& position);
};
