// SimpleImage: binary morphology (thinning, skeletons, gap closing, fill).
#include "SimpleImage.h"
#include "SimpleImageRows.h"
#include "G3D/Random.h"
#include "G3D/Rect2D.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

using G3D::uint64;
using SimpleImageRows::forEachRow;
using SimpleImageRows::pixelCount;

namespace {

using Table = std::array<bool, 256>;

// Neighbour weights: NW 128, N 1, NE 2 / W 64, E 4 / SW 32, S 16, SE 8.
// Clockwise from N, each neighbour's bit is the next power of two.
constexpr int ringDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int ringDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Weights whose set neighbours form one run of `lo`..`hi` consecutive
// positions around the ring.
Table ringRuns(int lo, int hi) {
    Table t{};
    for (int len = lo; len <= hi; ++len)
        for (int start = 0; start < 8; ++start) {
            int w = 0;
            // The modulo lets a run cross the end of the ring: start 7 with length 3 sets bits 7,
            // 0 and 1, weight 128 + 1 + 2 = 131 (NW, N, NE).
            for (int k = 0; k < len; ++k) w |= 1 << ((start + k) % 8);
            t[w] = true;
        }
    return t;
}

// Weights whose set neighbours (at least two) touch each other as one
// 8-connected group, so the centre pixel joins nothing that is not already joined.
bool oneConnectedGroup(int w) {
    int members = 0, first = -1;
    for (int i = 0; i < 8; ++i)
        if (w & (1 << i)) {
            ++members;
            if (first < 0) first = i;
        }
    if (members < 2) return false;
    // Floods the set neighbours from the first one, each step adding those at most one pixel away
    // from the frontier. N and E touch diagonally, so weight 5 passes although it is no unbroken
    // run on the ring; N and S (17) do not touch, so deleting the centre there would cut a line.
    int reached = 1 << first, frontier = reached;
    while (frontier) {
        int next = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(frontier & (1 << i))) continue;
            for (int j = 0; j < 8; ++j)
                if ((w & (1 << j)) && !(reached & (1 << j)) && std::abs(ringDx[i] - ringDx[j]) <= 1 &&
                    std::abs(ringDy[i] - ringDy[j]) <= 1)
                    next |= 1 << j;
        }
        reached |= next;
        frontier = next;
    }
    return reached == w;
}

// Tables of Saeed, Rybnik and Tabedzki, "Implementation and advanced results
// on the non-interrupted skeletonization algorithm" (KMM, CAIP 2001).
struct KMMTables {
    Table deletion{}; // 120 weights
    Table sticking;   // two, three or four sticking neighbours: 24 weights
    KMMTables() : sticking(ringRuns(2, 4)) {
        for (int w = 0; w < 256; ++w) deletion[w] = oneConnectedGroup(w);
        // The published array leaves out the pairs of a corner and the edge
        // neighbour clockwise after it.
        for (int w : {6, 24, 96, 129}) deletion[w] = false;
    }
};

// Tables of Saeed, Tabedzki, Rybnik and Adamski, "K3M: A universal algorithm
// for image skeletonization and a review of thinning techniques" (2010):
// runs of consecutive neighbours around the ring.
struct K3MTables {
    Table a[6];
    Table a1pix;
    // Each of tables 1 to 5 contains the one before it, so later phases accept ever fuller
    // neighbourhoods.
    K3MTables() {
        a[0] = ringRuns(2, 7);
        a[1] = ringRuns(3, 3);
        a[2] = ringRuns(3, 4);
        a[3] = ringRuns(3, 5);
        a[4] = ringRuns(3, 6);
        // A5 adds only the seven-runs that leave out an edge neighbour.
        a[5] = ringRuns(3, 6);
        for (int w : {254, 251, 239, 191}) a[5][w] = true;
        a1pix = a[0];
    }
};

// Any nonzero value counts as set, so pixels carrying the temporary marks 2 and 3 still support
// their neighbours until they are really deleted.
inline bool setAny(unsigned char v) { return v != 0; }

// Does no bounds checks: x and y must stay at least one pixel inside every border, which is why
// the KMM and K3M loops skip the outermost rows and columns.
template <bool (*Set)(unsigned char)>
inline int weightAt(const unsigned char* img, int w, int x, int y) {
    const unsigned char* up = img + size_t(y - 1) * w + x;
    const unsigned char* mid = up + w;
    const unsigned char* down = mid + w;
    return Set(up[-1]) * 128 | Set(up[0]) * 1 | Set(up[1]) * 2 | Set(mid[1]) * 4 | Set(down[1]) * 8 |
           Set(down[0]) * 16 | Set(down[-1]) * 32 | Set(mid[-1]) * 64;
}

// Bresenham from (x0, y0) to (x1, y1), both ends included.
template <class Visit>
void bresenham(int x0, int y0, int x1, int y1, const Visit& visit) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // err holds the balance between the axes, and one step may move along both. From (0, 0) to (3,
    // 1) it starts at 2 and visits (0, 0), (1, 0), (2, 1), (3, 1). Equal ends give a single visit.
    int err = dx - dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

// Thins by repeated pairs of passes until a pair deletes nothing. Tests read snap while deletions
// go to data, so the result does not depend on the order in which rows are handled. Pixels on the
// image border are never deleted.
void SimpleImage::binaryZhangSuenThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    const int w = width, h = height;
    std::vector<unsigned char> snap(data, data + size_t(w) * h);
    for (;;) {
        bool deleted = false;
        // The first pass deletes pixels open to the east or south, or to both north and west; the
        // second mirrors this. Doing both sides in one pass could erase a two-pixel-wide stroke
        // completely.
        for (int pass = 0; pass < 2; ++pass) {
            std::atomic<bool> any{false};
            forEachRow(h - 2, [&](int r) {
                const int y = r + 1;
                bool rowDeleted = false;
                for (int x = 1; x < w - 1; ++x) {
                    const size_t i = size_t(y) * w + x;
                    if (!snap[i]) continue;
                    const unsigned char* s = snap.data();
                    const int p[8] = {s[i - w] != 0, s[i - w + 1] != 0, s[i + 1] != 0, s[i + w + 1] != 0,
                                      s[i + w] != 0, s[i + w - 1] != 0, s[i - 1] != 0, s[i - w - 1] != 0};
                    int b = 0, a = 0;
                    for (int k = 0; k < 8; ++k) {
                        b += p[k];
                        // Counts the steps from clear to set around the ring. Exactly one such
                        // step means the set neighbours form a single run, so the pixel is no
                        // bridge between separate parts.
                        a += !p[k] && p[(k + 1) % 8];
                    }
                    // Fewer than two neighbours marks the end of a line, which must stay; more
                    // than six means the pixel lies too deep inside the shape.
                    if (b < 2 || b > 6 || a != 1) continue;
                    // p[0] N = P2, p[2] E = P4, p[4] S = P6, p[6] W = P8
                    const bool ok = pass == 0 ? (!(p[0] && p[2] && p[4]) && !(p[2] && p[4] && p[6]))
                                              : (!(p[0] && p[2] && p[6]) && !(p[0] && p[4] && p[6]));
                    if (ok) {
                        data[i] = 0;
                        rowDeleted = true;
                    }
                }
                if (rowDeleted) any = true;
            });
            // The next pass has to judge the shape as this one left it, so the snapshot is
            // refreshed after each pass, not once per round.
            std::memcpy(snap.data(), data, snap.size());
            deleted |= any;
        }
        if (!deleted) break;
    }
}

// Expects set pixels to be exactly 1, since 2 and 3 serve as marks during a round. Each round
// marks the contour, deletes by the sticking table, then retests what is left of the marks with
// the deletion table.
void SimpleImage::binaryKMMThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    static const KMMTables tables;
    const int w = width, h = height;
    unsigned char* img = data;
    for (;;) {
        bool deleted = false;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                unsigned char* p = img + size_t(y) * w + x;
                if (*p != 1) continue;
                // A pixel with a clear side neighbour gets 2, one with only a clear corner gets 3,
                // and a fully surrounded one stays 1. Writing marks in place does no harm here,
                // because the tests only ask for nonzero.
                if (p[-w] && p[1] && p[w] && p[-1])
                    *p = (p[-w - 1] && p[-w + 1] && p[w - 1] && p[w + 1]) ? 1 : 3;
                else
                    *p = 2;
            }
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                unsigned char* p = img + size_t(y) * w + x;
                if (*p == 2 && tables.sticking[weightAt<setAny>(img, w, x, y)]) {
                    *p = 0;
                    deleted = true;
                }
            }
        // All 2s are settled before any 3, and each weight is computed afresh, so a deletion
        // counts at once for the pixels after it. Survivors return to 1, otherwise the next round
        // would skip them.
        for (unsigned char mark : {2, 3})
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    unsigned char* p = img + size_t(y) * w + x;
                    if (*p != mark) continue;
                    if (tables.deletion[weightAt<setAny>(img, w, x, y)]) {
                        *p = 0;
                        deleted = true;
                    } else {
                        *p = 1;
                    }
                }
        if (!deleted) break;
    }
}

// Runs in place, in raster order, as published: with every pixel of a phase
// reading the state before that phase, both sides of a two-pixel-wide
// stroke match at once and the stroke vanishes.
void SimpleImage::binaryK3MThinning() {
    if (!holds(1) || width < 3 || height < 3) return;
    static const K3MTables tables;
    const int w = width, h = height;
    unsigned char* img = data;
    // Hands each inner pixel to body by reference, in raster order, and reports whether any call
    // returned true. The |= does not short-circuit, so body runs for every pixel even after a
    // first hit.
    auto sweep = [&](auto&& body) {
        bool any = false;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) any |= body(img[size_t(y) * w + x], x, y);
        return any;
    };
    for (;;) {
        // Phase 0 only marks border pixels with 2. It returns false because a mark is not a
        // deletion and must not keep the outer loop going.
        sweep([&](unsigned char& p, int x, int y) {
            if (p == 1 && tables.a[0][weightAt<setAny>(img, w, x, y)]) p = 2;
            return false;
        });
        bool deleted = false;
        // Only marked pixels can go, so a round peels at most the border found in phase 0. Weights
        // are read again for each phase and reflect the deletions made so far.
        for (int k = 1; k <= 5; ++k)
            deleted |= sweep([&](unsigned char& p, int x, int y) {
                if (p != 2 || !tables.a[k][weightAt<setAny>(img, w, x, y)]) return false;
                p = 0;
                return true;
            });
        // Marks are removed before the next round, where phase 0 looks for pixels equal to 1.
        sweep([](unsigned char& p, int, int) {
            if (p == 2) p = 1;
            return false;
        });
        if (!deleted) break;
    }
    // Thins what is left of two-pixel-wide lines to one pixel.
    sweep([&](unsigned char& p, int x, int y) {
        if (!p || !tables.a1pix[weightAt<setAny>(img, w, x, y)]) return false;
        p = 0;
        return true;
    });
}

// Counts the set neighbours of a pixel without looking at the pixel itself; positions off the
// image count as clear. On a skeleton, 1 means a line end, 2 a point along a line, and more than 2
// a junction.
int SimpleImage::binaryEndPoints(int x, int y) const {
    if (!holds(1)) return 0;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx, ny = y + dy;
            if (inside(nx, ny) && data[size_t(ny) * width + nx] == 1) ++count;
        }
    return count;
}

// Follows lines of 1-pixels and appends each as a polyline to out, which is not cleared first.
void SimpleImage::binaryTraceSkeleton(PolylineList& out) const {
    if (!holds(1)) return;
    const int w = width, h = height;
    std::vector<unsigned char> visited(size_t(w) * h, 0);
    auto at = [&](int x, int y) { return data[size_t(y) * w + x]; };
    // When several neighbours are free, the first in this order wins, so changing it changes how
    // the skeleton is split into lines.
    static constexpr int order[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

    auto trace = [&](int x, int y) {
        Polyline line;
        for (;;) {
            line.emplace_back(x, y);
            visited[size_t(y) * w + x] = 1;
            int nx = 0, ny = 0;
            bool found = false;
            for (const auto& d : order) {
                nx = x + d[0];
                ny = y + d[1];
                if (inside(nx, ny) && at(nx, ny) == 1 && !visited[size_t(ny) * w + nx]) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                // The last point is repeated when no neighbour is free, so even a line that gets
                // nowhere has two points: a start at (5, 5) yields (5, 5), (5, 5).
                line.emplace_back(x, y);
                break;
            }
            const int count = binaryEndPoints(nx, ny);
            if (count != 2) {
                // Ends and junctions stay unvisited so other lines can reach them.
                line.emplace_back(nx, ny);
                break;
            }
            x = nx;
            y = ny;
        }
        out.push_back(std::move(line));
    };

    // Lines are started from ends first, then from junctions, and only then from closed loops,
    // where every pixel has two neighbours. After any scan that traced something the search
    // returns to ends; it stops when a loop scan finds no start. An isolated pixel has count 0 and
    // fits no mode, so it produces no line.
    enum Mode { End, Junction, Loop };
    Mode mode = End;
    for (;;) {
        bool started = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y) != 1 || visited[size_t(y) * w + x]) continue;
                const int count = binaryEndPoints(x, y);
                const bool qualifies = mode == End ? count == 1 : mode == Junction ? count > 2 : count == 2;
                if (!qualifies) continue;
                trace(x, y);
                started = true;
            }
        if (started)
            mode = End;
        else if (mode == Loop)
            break;
        else
            mode = Mode(mode + 1);
    }
}

// Sets only the listed points and does not join them, so gaps between successive points stay open.
void SimpleImage::binaryDrawSkeleton(const PolylineList& lines) {
    clear();
    if (!holds(1)) return;
    for (const Polyline& line : lines)
        for (const auto& [x, y] : line)
            if (inside(x, y)) data[size_t(y) * width + x] = 1;
}

void SimpleImage::rgbaDrawSkeleton(const PolylineList& lines) {
    clear();
    if (!holds(4)) return;
    // The fixed seed repeats the same colours on each call. Every line draws three numbers, even
    // an empty one, so a line's colour depends on its position in the list.
    G3D::Random random(0xF018A4D2, true);
    for (const Polyline& line : lines) {
        const unsigned char r = (unsigned char)random.integer(0, 255);
        const unsigned char g = (unsigned char)random.integer(0, 255);
        const unsigned char b = (unsigned char)random.integer(0, 255);
        for (const auto& [x, y] : line) {
            if (!inside(x, y)) continue;
            unsigned char* p = data + (size_t(y) * width + x) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

// Keeps lines with more than length points: for length 10, a line of 10 goes and one of 11 stays.
// With keepJoined, a shorter line also stays if neither of its ends is a free end. Joins are
// judged on the drawing of all lines, before any is dropped. Results are appended to kept.
void SimpleImage::prunedSkeleton(const PolylineList& lines, PolylineList& kept, int length, bool keepJoined) const {
    SimpleImage scratch;
    if (keepJoined) {
        scratch = SimpleImage(width, height, 1);
        scratch.binaryDrawSkeleton(lines);
    }
    for (const Polyline& line : lines) {
        bool joined = false;
        if (keepJoined && !line.empty()) {
            const auto& [fx, fy] = line.front();
            const auto& [lx, ly] = line.back();
            joined = scratch.binaryEndPoints(fx, fy) != 1 && scratch.binaryEndPoints(lx, ly) != 1;
        }
        // The signed cast matters for a negative length, which would turn into a huge number in an
        // unsigned comparison and drop every line.
        if (joined || G3D::int64(line.size()) > length) kept.push_back(line);
    }
}

// Extends free line ends to the nearest point of another line within maxGap. Fronts are handled
// for all lines first, then backs, and the polylines are changed in place.
void SimpleImage::closeGapsSkeleton(PolylineList& lines, int maxGap) const {
    const size_t n = lines.size();
    std::vector<G3D::Rect2D> boxes(n);
    for (size_t i = 0; i < n; ++i) {
        G3D::Rect2D box;
        for (const auto& [x, y] : lines[i]) box.add(G3D::Vector2(float(x), float(y)));
        // Growing each box by maxGap lets the search skip a whole line when the end lies outside
        // its box.
        boxes[i] = box.expand(float(maxGap));
    }
    SimpleImage scratch(width, height, 1);
    scratch.binaryDrawSkeleton(lines);

    for (int pass = 0; pass < 2; ++pass) {
        const bool atFront = pass == 0;
        for (size_t i = 0; i < n; ++i) {
            Polyline& line = lines[i];
            if (line.size() < 2) continue;
            const auto [ex, ey] = atFront ? line.front() : line.back();
            // Only an end with exactly one set neighbour is free. The scratch drawing is not
            // updated with new bridges, so this reflects the lines as they came in.
            if (scratch.binaryEndPoints(ex, ey) != 1) continue;
            const G3D::Vector2 e{float(ex), float(ey)};

            // Points next to the end give the direction into the line.
            G3D::Vector2 inward;
            const size_t along = std::min<size_t>(line.size() - 1, 5);
            for (size_t k = 1; k <= along; ++k) {
                const auto& [px, py] = atFront ? line[k] : line[line.size() - 1 - k];
                // Summing the offsets of up to five points smooths out the pixel steps, which a
                // single neighbour could not.
                inward += G3D::Vector2(float(px), float(py)) - e;
            }
            inward = inward.direction();

            int best = 9999999;
            std::pair<int, int> target;
            for (size_t j = 0; j < n; ++j) {
                if (j == i || !boxes[j].contains(e)) continue;
                for (const auto& [fx, fy] : lines[j]) {
                    const G3D::Vector2 toF = G3D::Vector2(float(fx), float(fy)) - e;
                    const float len = toF.length();
                    if (len == 0.0f) continue;
                    const int d = int(len);
                    // A negative dot product means the target lies ahead of the end, not back
                    // along the line. For a front at (10, 10) running right, (6, 10) qualifies and
                    // (14, 10) does not. Distances are truncated, so 5.8 still passes a maxGap of
                    // 5, and the first of equal candidates wins.
                    if (d <= maxGap && (toF / len).dot(inward) < 0.0f && d < best) {
                        best = d;
                        target = {fx, fy};
                    }
                }
            }
            if (best == 9999999) continue;
            // The walk starts on the end itself, so that point is stored twice; the target becomes
            // the new end.
            bresenham(ex, ey, target.first, target.second, [&](int x, int y) {
                if (!inside(x, y)) return;
                if (atFront)
                    line.emplace_front(x, y);
                else
                    line.emplace_back(x, y);
            });
        }
    }
}

// Pixels outside are skipped one by one, so a line may start or end off the image and its visible
// part is still drawn.
void SimpleImage::binaryDrawLine(int x0, int y0, int x1, int y1) {
    if (!holds(1)) return;
    bresenham(x0, y0, x1, y1, [&](int x, int y) {
        if (inside(x, y)) data[size_t(y) * width + x] = 1;
    });
}

// Spreads from the seed over the side-connected pixels of this image that share its value, and
// writes 0 or 1 into out at those places. This image itself is only read.
void SimpleImage::binaryFill(SimpleImage& out, int x, int y, bool clearFlag) const {
    // A seed off the image or an out image of another shape has nothing to fill.
    if (!holds(1) || !inside(x, y) || !out.data || out.size < pixelCount(*this)) return;
    const int w = width;
    const unsigned char v = data[size_t(y) * w + x];
    const unsigned char t = clearFlag ? 0 : 1;
    std::deque<std::pair<int, int>> queue;
    queue.emplace_back(x, y);
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        if (!inside(px, py)) continue;
        const size_t i = size_t(py) * w + px;
        // The value in out doubles as the visited mark. Pixels of out that already hold t
        // therefore stop the fill like a wall, and if the seed does so, nothing happens.
        // Duplicates in the queue are dropped here too.
        if (data[i] != v || out.data[i] == t) continue;
        out.data[i] = t;
        queue.emplace_back(px + 1, py);
        queue.emplace_back(px - 1, py);
        queue.emplace_back(px, py + 1);
        queue.emplace_back(px, py - 1);
    }
}
