#include "DrawSkiaThumbnailsMiniMap.h"
#include <QColor>
#include <QPainter>
#include <QPen>
#include <algorithm>

DrawSkiaThumbnailsMiniMap::DrawSkiaThumbnailsMiniMap() = default;
DrawSkiaThumbnailsMiniMap::~DrawSkiaThumbnailsMiniMap() = default;

int DrawSkiaThumbnailsMiniMap::contentHeight(const std::vector<int>& cellY, int cellH) {
    for (auto it = cellY.rbegin(); it != cellY.rend(); ++it)
        if (*it >= 0) return *it + cellH + 10;
    return 0;
}

float DrawSkiaThumbnailsMiniMap::scale(const std::vector<int>& cellY, int cellH, int mapH) {
    const int content = contentHeight(cellY, cellH);
    if (content <= 0 || mapH <= 0) return 1.0f;
    return std::min(1.0f, float(mapH) / float(content));
}

void DrawSkiaThumbnailsMiniMap::drawMiniMap(QPainter* painter, const Project*, const std::vector<int>& cellX,
                                            const std::vector<int>& cellY, const std::vector<int>&, int viewW,
                                            int viewH, int scroll, int x, int y, int w, int h, int cellW, int cellH) {
    if (!painter || w <= 0 || contentHeight(cellY, cellH) <= 0) return;
    const float s = scale(cellY, cellH, h);
    const float across = float(w - 4) / float(std::max(1, viewW - w));
    painter->fillRect(QRect(x, y, w + 10, h), QColor(30, 30, 30));
    const int blockW = std::max(1, int(float(cellW) * across));
    const int blockH = std::max(1, int(float(cellH) * s));
    for (size_t i = 0; i < cellY.size() && i < cellX.size(); ++i) {
        if (cellY[i] < 0) continue;
        painter->fillRect(QRect(x + 2 + int(float(cellX[i]) * across), y + int(float(cellY[i]) * s), blockW, blockH),
                          QColor(110, 110, 110));
    }
    painter->setPen(QPen(QColor(255, 157, 0), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(x, y + int(float(scroll) * s), w - 1, std::max(2, int(float(viewH) * s))));
}

int DrawSkiaThumbnailsMiniMap::mapToViewY(const std::vector<int>& cellY, int, int, int scroll, int mapY, int, int mapH,
                                          int cellH, int y, bool clamp) const {
    float content = float(y - mapY) / scale(cellY, cellH, mapH);
    if (clamp) content = std::clamp(content, 0.0f, float(contentHeight(cellY, cellH)));
    return int(content) - scroll;
}

bool DrawSkiaThumbnailsMiniMap::insideViewWindowY(const std::vector<int>& cellY, int, int viewH, int scroll, int mapY,
                                                  int, int mapH, int cellH, int y) const {
    const float s = scale(cellY, cellH, mapH);
    const int top = mapY + int(float(scroll) * s);
    return y >= top && y <= top + std::max(2, int(float(viewH) * s));
}
