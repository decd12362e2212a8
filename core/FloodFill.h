#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include "G3D/LargeBuffer.h"
#include "G3D/Rect2D.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Layer;
class Tile;

namespace LayerUtils {

// Fills the 4-connected region of similar colour around a seed. The region
// is decided on a source layer and painted into a target layer, optionally
// through a mask layer whose alpha is the paint's opacity. Colours compare
// premultiplied, so all fully transparent pixels are alike. One fill at a
// time per object.
class QUILLCORE_API FloodFill {
public:
    FloodFill();
    FloodFill(const FloodFill& other);
    FloodFill(FloodFill&& other) noexcept;
    FloodFill& operator=(const FloodFill& other);
    FloodFill& operator=(FloodFill&& other) noexcept;
    ~FloodFill();

    // Seed (x, y) and bounds in canvas pixels; the bounds' corners are
    // truncated toward zero, x1 and y1 exclusive. tolerance and the colour
    // channels are fractions 0..1. A seed outside the bounds fills nothing.
    void floodFill(std::shared_ptr<Layer> source, std::shared_ptr<Layer> mask, std::shared_ptr<Layer> target,
                   const G3D::Rect2D& bounds, float tolerance, const G3D::Color3& colour, int x, int y);

    // Compares and paints on the code for any x86-64, whatever vector units
    // the processor has. The results are the same; tests compare the two.
    static void usePlainCode(bool plain);

private:
    struct Span {
        int32_t left, right, row;
    };
    // Tile pixel buffers of one layer over the bounds, looked up once.
    struct TileGrid {
        int column0 = 0, row0 = 0, columns = 0, rows = 0;
        std::vector<uint8_t*> pixels;
    };

    // The region is found first, on bits, and painted after: each tile of
    // the grid over the bounds gets a cell of two bit planes (a bit a pixel,
    // 64 to a word, two words a tile row), the pixels still open (matching
    // and not yet reached) and the pixels that match. Rows and columns here
    // count from the grid's corner, so words line up with tile rows.
    uint64_t* makeCell(size_t index);
    uint8_t* newCell();
    // Closes and queues the open run through (column, row), then every
    // open run next to a queued one, until none is left.
    void findRegion(int column, int row);
    void paintCell(size_t index);
    // Whether a pixel of these raw bytes joins the region.
    inline bool matches(uint32_t raw) const;
    bool compare(uint32_t raw) const;
    // Match bits of one tile row (128 pixels) of a source tile.
    void matchRow(const uint8_t* pixels, uint64_t bits[2]) const;
    void release();

    uint8_t m_tolerance = 0;
    int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    // The bounds from the grid's corner: columns m_left .. m_right - 1,
    // rows m_top .. m_bottom - 1.
    int32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    // Cells on the tile grid, made on first touch: a small region over a
    // large canvas looks at the tiles it reaches only.
    std::vector<uint64_t*> m_cells;
    // The cells are cut from 2 MiB slabs (huge pages), shared with later
    // fills through a pool.
    std::vector<G3D::LargeBuffer> m_slabs;
    size_t m_cellsCut = 0;
    std::array<uint8_t, 3> m_fillColour{};
    // Premultiplied red, green, blue, then alpha.
    std::array<uint8_t, 4> m_seedColour{};
    std::vector<Span> m_spans;

    // Valid during one fill only.
    TileGrid m_sourceGrid, m_maskGrid;
    Layer* m_target = nullptr;
    bool m_hasMask = false;
    bool m_transparentMatches = false;
    bool m_vectors = false;
    // Answers for recently compared pixel values, direct-mapped on the raw
    // bytes. Raw 0 (transparent black) always maps to slot 0, so every slot
    // starts out holding its answer.
    static constexpr int cacheBits = 6;
    mutable std::array<uint32_t, 1 << cacheBits> m_cacheRaw{};
    mutable std::array<bool, 1 << cacheBits> m_cacheMatch{};
};

} // namespace LayerUtils
