#include "FloodFill.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace LayerUtils {

namespace {

// Tile keys hold 16-bit columns and rows; pixels beyond cannot be stored.
constexpr long long kLowest = -32768LL * 128, kHighest = 32768LL * 128;

int truncated(float v) {
    if (!(v == v)) return 0;
    return int(std::clamp<double>(std::trunc(double(v)), double(kLowest), double(kHighest)));
}

inline int premultiplied(int v, int a) { return v * a / 255; }

} // namespace

FloodFill::FloodFill() = default;

FloodFill::FloodFill(const FloodFill& other)
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour), m_spans(other.m_spans) {}

FloodFill::FloodFill(FloodFill&& other) noexcept
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour), m_spans(std::move(other.m_spans)) {}

FloodFill& FloodFill::operator=(const FloodFill& other) {
    if (this != &other) {
        FloodFill copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FloodFill& FloodFill::operator=(FloodFill&& other) noexcept {
    if (this != &other) {
        release();
        m_tolerance = other.m_tolerance;
        m_x0 = other.m_x0;
        m_y0 = other.m_y0;
        m_x1 = other.m_x1;
        m_y1 = other.m_y1;
        m_fillColour = other.m_fillColour;
        m_seedColour = other.m_seedColour;
        m_spans = std::move(other.m_spans);
    }
    return *this;
}

FloodFill::~FloodFill() { release(); }

void FloodFill::release() {
    SimpleImage::releaseBuffer(m_visited);
    m_visited = nullptr;
    m_spans.clear();
    m_sourceGrid = m_maskGrid = m_targetGrid = TileGrid();
    m_target = nullptr;
}

uint8_t* FloodFill::tilePixel(const TileGrid& grid, int column, int row) const {
    const int x = column + m_x0, y = row + m_y0;
    uint8_t* p = grid.pixels[size_t((y >> 7) - grid.row0) * size_t(grid.columns) + size_t((x >> 7) - grid.column0)];
    return p ? p + (size_t(y & 127) * 128 + size_t(x & 127)) * 4 : nullptr;
}

bool FloodFill::matches(int column, int row) const {
    const uint8_t* p = tilePixel(m_sourceGrid, column, row);
    const int t = m_tolerance;
    if (!p) {
        return m_seedColour[0] <= t && m_seedColour[1] <= t && m_seedColour[2] <= t && m_seedColour[3] <= t;
    }
    const int a = p[3];
    return std::abs(a - m_seedColour[3]) <= t && std::abs(premultiplied(p[0], a) - m_seedColour[0]) <= t &&
           std::abs(premultiplied(p[1], a) - m_seedColour[1]) <= t &&
           std::abs(premultiplied(p[2], a) - m_seedColour[2]) <= t;
}

uint8_t* FloodFill::targetPixel(int column, int row) {
    const int x = column + m_x0, y = row + m_y0;
    const size_t index =
        size_t((y >> 7) - m_targetGrid.row0) * size_t(m_targetGrid.columns) + size_t((x >> 7) - m_targetGrid.column0);
    uint8_t*& slot = m_targetGrid.pixels[index];
    if (!slot) {
        // First touch of this tile in this fill: create it when missing and
        // give it a new stamp once, rather than once per pixel.
        std::shared_ptr<Tile> tile = m_target->getTileCreateIfNull(x >> 7, y >> 7);
        m_target->updateTile(tile);
        tile->empty = false;
        slot = tile->pixels;
        if (m_sourceIsTarget) m_sourceGrid.pixels[index] = slot;
        if (m_maskIsTarget) m_maskGrid.pixels[index] = slot;
    }
    return slot + (size_t(y & 127) * 128 + size_t(x & 127)) * 4;
}

void FloodFill::paint(int column, int row) {
    m_visited[size_t(row) * size_t(m_x1 - m_x0) + size_t(column)] = 1;
    uint8_t* p = targetPixel(column, row);
    if (!m_hasMask) {
        p[0] = m_fillColour[0];
        p[1] = m_fillColour[1];
        p[2] = m_fillColour[2];
        p[3] = 255;
        return;
    }
    const uint8_t* m = tilePixel(m_maskGrid, column, row);
    if (!m || m[3] == 0) return;
    // The fill colour over the target pixel, the mask's alpha as opacity.
    const float a = float(m[3]) / 255.0f;
    const float b = (float(p[3]) / 255.0f) * (1.0f - a);
    const float t = a + b;
    for (int k = 0; k < 3; ++k) p[k] = uint8_t((float(m_fillColour[size_t(k)]) * a + float(p[k]) * b) / t);
    p[3] = uint8_t(std::min(255.0f, t * 255.0f));
}

void FloodFill::linearFill(const std::shared_ptr<Layer>&, const std::shared_ptr<Layer>&,
                           const std::shared_ptr<Layer>&, const int& column, const int& row) {
    const int width = m_x1 - m_x0;
    const uint8_t* visited = m_visited + size_t(row) * size_t(width);
    int left = column;
    paint(left, row);
    while (left - 1 >= 0 && !visited[left - 1] && matches(left - 1, row)) paint(--left, row);
    int right = column;
    while (right + 1 < width && !visited[right + 1] && matches(right + 1, row)) paint(++right, row);
    m_spans.push_back({left, right, row});
}

void FloodFill::floodFill(std::shared_ptr<Layer> source, std::shared_ptr<Layer> mask, std::shared_ptr<Layer> target,
                          const G3D::Rect2D& bounds, float tolerance, const G3D::Color3& colour, int x, int y) {
    release();
    if (!source || !target) return;
    auto byte = [](float v) { return uint8_t(int(std::floor(std::clamp(v * 255.0f, -1.0e6f, 1.0e6f)))); };
    m_fillColour = {byte(colour.r), byte(colour.g), byte(colour.b)};
    m_tolerance = uint8_t(int(std::clamp(tolerance * 255.0f, -1.0e6f, 1.0e6f)));

    if (bounds.isEmpty()) return;
    m_x0 = truncated(bounds.x0());
    m_y0 = truncated(bounds.y0());
    m_x1 = truncated(bounds.x1());
    m_y1 = truncated(bounds.y1());
    if (m_x1 <= m_x0 || m_y1 <= m_y0) return;
    if (x < m_x0 || x >= m_x1 || y < m_y0 || y >= m_y1) return;
    const size_t width = size_t(m_x1 - m_x0), height = size_t(m_y1 - m_y0);
    m_visited = SimpleImage::allocateBuffer(width * height);
    if (!m_visited) return;
    std::memset(m_visited, 0, width * height);

    // Tile buffers of the three layers over the bounds, looked up once.
    TileGrid shape;
    shape.column0 = m_x0 >> 7;
    shape.row0 = m_y0 >> 7;
    shape.columns = ((m_x1 - 1) >> 7) - shape.column0 + 1;
    shape.rows = ((m_y1 - 1) >> 7) - shape.row0 + 1;
    shape.pixels.assign(size_t(shape.columns) * size_t(shape.rows), nullptr);
    auto gridOf = [&](const Layer* layer) {
        TileGrid grid = shape;
        if (!layer) return grid;
        for (int j = 0; j < shape.rows; ++j)
            for (int i = 0; i < shape.columns; ++i) {
                std::shared_ptr<Tile> t = layer->getTile(shape.column0 + i, shape.row0 + j);
                if (t && t->pixels && t->size == TileUtils::tileSize)
                    grid.pixels[size_t(j) * size_t(shape.columns) + size_t(i)] = t->pixels;
            }
        return grid;
    };
    m_sourceGrid = gridOf(source.get());
    m_maskGrid = gridOf(mask.get());
    m_targetGrid = shape;
    m_target = target.get();
    m_hasMask = bool(mask);
    m_sourceIsTarget = source == target;
    m_maskIsTarget = mask == target;
    // Target tiles that exist but are not yet marked for this fill stay
    // out of the grid until painted, so each gets one new stamp.

    m_seedColour = {0, 0, 0, 0};
    if (const uint8_t* p = tilePixel(m_sourceGrid, x - m_x0, y - m_y0)) {
        const int a = p[3];
        m_seedColour = {uint8_t(premultiplied(p[0], a)), uint8_t(premultiplied(p[1], a)),
                        uint8_t(premultiplied(p[2], a)), uint8_t(a)};
    }

    const int seedColumn = x - m_x0, seedRow = y - m_y0;
    linearFill(source, mask, target, seedColumn, seedRow);
    const int h = int(height);
    while (!m_spans.empty()) {
        const Span span = m_spans.front();
        m_spans.pop_front();
        for (int c = span.left; c <= span.right; ++c) {
            if (span.row > 0 && !m_visited[size_t(span.row - 1) * width + size_t(c)] && matches(c, span.row - 1)) {
                const int above = span.row - 1;
                linearFill(source, mask, target, c, above);
            }
            if (span.row < h - 1 && !m_visited[size_t(span.row + 1) * width + size_t(c)] &&
                matches(c, span.row + 1)) {
                const int below = span.row + 1;
                linearFill(source, mask, target, c, below);
            }
        }
    }
    release();
}

} // namespace LayerUtils
