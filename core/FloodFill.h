#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include "G3D/LargeBuffer.h"
#include "G3D/Rect2D.h"
#include <array>
#include <cstdint>
#include <deque>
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

private:
    struct Span {
        int32_t left, right, row;
    };
    // Tile pixel buffers of one layer over the bounds, looked up once.
    struct TileGrid {
        int column0 = 0, row0 = 0, columns = 0, rows = 0;
        std::vector<uint8_t*> pixels;
    };

    // One row of one tile column: the pointers a walk along the row uses.
    // Pixel i of the segment is bounds-relative column base + i.
    struct Segment {
        int base = 0, first = 0, last = 0, row = 0;
        size_t cell = 0, rowOffset = 0;
        const uint8_t* source = nullptr;
        const uint8_t* mask = nullptr;
        uint8_t* target = nullptr;
        uint8_t* visited = nullptr;
    };

    // Paints the horizontal run of matching, unvisited pixels through
    // (column, row) and queues it.
    void linearFill(const std::shared_ptr<Layer>& source, const std::shared_ptr<Layer>& mask,
                    const std::shared_ptr<Layer>& target, const int& column, const int& row);
    // The same for a column of segment s (which follows the target tile if
    // the paint creates it), returning the run's right end.
    int fillRun(Segment& s, int column);
    Segment segment(int column, int row) const;
    // Whether a pixel of these raw bytes joins the region.
    inline bool matches(uint32_t raw) const;
    // From pixel i of the segment towards end (exclusive) by step: the first
    // pixel that is not open (Open) or that is (!Open), else end. Open
    // pixels are unvisited and match.
    template <bool Open>
    inline int walk(const Segment& s, int i, int end, int step) const;
    bool compare(uint32_t raw) const;
    // Creates the target tile and the visited cell on first touch.
    void touch(Segment& s);
    // Clears the pixels of the target tiles this fill made that it did not
    // paint.
    void clearUnpainted();
    // Paints columns first .. last of one row (inside one segment).
    void paintRange(Segment& s, int first, int last);
    void scanRow(const std::shared_ptr<Layer>& source, const std::shared_ptr<Layer>& mask,
                 const std::shared_ptr<Layer>& target, int left, int right, int row);
    void release();

    uint8_t m_tolerance = 0;
    int32_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    // Visited flags in 128 x 128 cells on the tile grid, made on first
    // touch: a small region over a large canvas clears only what it uses.
    std::vector<uint8_t*> m_visited;
    // The cells are cut from 2 MiB slabs (huge pages: a fill over a big
    // canvas would otherwise fault in its flags 4 KiB at a time). The first
    // slabs are kept for the next fill (fills usually come one after another).
    std::vector<G3D::LargeBuffer> m_slabs;
    size_t m_cellsCut = 0;
    uint8_t* newCell();
    std::array<uint8_t, 3> m_fillColour{};
    // Premultiplied red, green, blue, then alpha.
    std::array<uint8_t, 4> m_seedColour{};
    std::deque<Span> m_spans;

    // Valid during one fill only.
    TileGrid m_sourceGrid, m_maskGrid, m_targetGrid;
    Layer* m_target = nullptr;
    bool m_hasMask = false;
    bool m_sourceIsTarget = false, m_maskIsTarget = false;
    bool m_transparentMatches = false;
    // Whether new target tiles may start unwritten, and the cells of those
    // made so far.
    bool m_paintsWhole = false;
    // Whether the last run painted was long.
    bool m_runsLong = false;
    std::vector<size_t> m_freshCells;
    // Answers for recently compared pixel values, direct-mapped on the raw
    // bytes. Raw 0 (transparent black) always maps to slot 0, so every slot
    // starts out holding its answer.
    static constexpr int cacheBits = 6;
    mutable std::array<uint32_t, 1 << cacheBits> m_cacheRaw{};
    mutable std::array<bool, 1 << cacheBits> m_cacheMatch{};
};

} // namespace LayerUtils
