/*
 * Checks the in-place morphology calls of SimpleImage on small one-channel pictures: thinning, end
 * point counts, skeleton tracing, pruning, gap closing, drawing and filling. Most inputs are
 * written as rows of text or built from rectangles, and results are turned back into text so that
 * a failed comparison shows the picture. Where exact pixels would differ between algorithms, the
 * thinning test compares connected component counts before and after instead. Skeletons travel as
 * lists of polylines, which the tracing test obtains from pixels and the other tests write by
 * hand.
 */
#include "SimpleImage.h"
#include "G3D/Random.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Art = std::vector<std::string>;
using Lines = SimpleImage::PolylineList;
using Line = SimpleImage::Polyline;

// '#' is set, anything else clear.
SimpleImage binary(const Art& art) {
    // The width comes from the first row, so the art needs at least one row and no row may be
    // shorter than the first.
    const int h = int(art.size()), w = int(art[0].size());
    SimpleImage img(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.data[y * w + x] = art[y][x] == '#' ? 1 : 0;
    return img;
}

Art draw(const SimpleImage& img) {
    Art art;
    for (int y = 0; y < img.height; ++y) {
        std::string row;
        for (int x = 0; x < img.width; ++x) {
            const unsigned char v = img.data[y * img.width + x];
            // Values above 1 print as a digit, 2 as '2', so a mark left by an algorithm makes the
            // comparison with '#' and '.' art fail instead of passing as a set pixel.
            row += v == 0 ? '.' : v == 1 ? '#' : char('0' + v);
        }
        art.push_back(row);
    }
    return art;
}

SimpleImage blank(int w, int h) {
    SimpleImage img(w, h, 1);
    // Callers sum the bytes or compare whole pictures later, so they count on a background of
    // zeros.
    img.clear();
    return img;
}

SimpleImage filledRect(int w, int h, int x0, int y0, int x1, int y1) {
    SimpleImage img = blank(w, h);
    // Both corners are included and nothing is clipped: 3, 3 to 16, 4 gives 14 by 2 pixels, and
    // the corners must lie inside the image.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.data[y * w + x] = 1;
    return img;
}

// Number of 8-connected groups of pixels equal to `value` (or non-zero for -1),
// counting only pixels inside the image.
int components(const SimpleImage& img, bool set, bool eight) {
    // Flood fill with an explicit stack: each unseen pixel of the wanted kind starts a new group,
    // and everything reachable from it is marked before the scan goes on. `set` picks non-zero or
    // zero pixels, `eight` whether diagonal steps connect.
    std::vector<char> seen(img.size, 0);
    int count = 0;
    for (int start = 0; start < int(img.size); ++start) {
        if (seen[start] || (img.data[start] != 0) != set) continue;
        ++count;
        std::vector<int> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % img.width, y = i / img.width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((!dx && !dy) || (!eight && dx && dy)) continue;
                    const int nx = x + dx, ny = y + dy;
                    // Test the coordinates before forming the index; x = -1 would otherwise land
                    // on the last pixel of the row above.
                    if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                    const int j = ny * img.width + nx;
                    if (!seen[j] && (img.data[j] != 0) == set) {
                        // Marked when pushed, not when popped, so a pixel with several neighbours
                        // in the group enters the stack once.
                        seen[j] = 1;
                        stack.push_back(j);
                    }
                }
        }
    }
    return count;
}

// One row per algorithm, called through a member pointer, so that all of them face the same shapes
// and checks.
struct Thinner {
    const char* name;
    void (SimpleImage::*run)();
    bool idempotent; // K3M's closing one-pixel pass runs once, so a second call may trim more
};
const Thinner thinners[] = {{"ZhangSuen", &SimpleImage::binaryZhangSuenThinning, true},
                            {"KMM", &SimpleImage::binaryKMMThinning, true},
                            {"K3M", &SimpleImage::binaryK3MThinning, false}};

} // namespace

TEST(SimpleImageMorphology, KMMKnownShapes) {
    struct Case {
        const char* what;
        Art in, out;
    } cases[] = {
        {"horizontal line stays", {".......", ".#####.", "......."}, {".......", ".#####.", "......."}},
        {"diagonal line stays",
         {"......", ".#....", "..#...", "...#..", "....#.", "......"},
         {"......", ".#....", "..#...", "...#..", "....#.", "......"}},
        {"3x3 square", {".....", ".###.", ".###.", ".###.", "....."}, {".....", ".....", "..#..", "..#..", "....."}},
        {"bar three thick",
         {"............", "............", "..########..", "..########..", "..########..", "............",
          "............"},
         {"............", "............", "............", "...######...", "............", "............",
          "............"}},
    };
    for (const Case& c : cases) {
        SimpleImage img = binary(c.in);
        // Thinning overwrites its image, which is why each case builds a new one from the art.
        img.binaryKMMThinning();
        EXPECT_EQ(draw(img), c.out) << c.what;
    }
}

// Shapes every thinning must reduce to one-pixel lines without breaking
// them or closing holes; thinning again changes nothing.
TEST(SimpleImageMorphology, ThinningKeepsTopology) {
    // A frame with walls 7 pixels thick around a 20 by 10 hole: one set group, two clear ones.
    SimpleImage ring = filledRect(40, 30, 3, 3, 36, 26);
    for (int y = 10; y <= 19; ++y)
        for (int x = 10; x <= 29; ++x) ring.data[y * 40 + x] = 0;
    SimpleImage cross = blank(31, 31);
    // Two bars, 5 thick and 27 long, crossing at 15, 15.
    for (int i = 2; i < 29; ++i)
        for (int t = -2; t <= 2; ++t) {
            cross.data[(15 + t) * 31 + i] = 1;
            cross.data[i * 31 + 15 + t] = 1;
        }
    SimpleImage blobs = filledRect(30, 20, 2, 2, 9, 9);
    for (int y = 12; y <= 17; ++y)
        for (int x = 15; x <= 27; ++x) blobs.data[y * 30 + x] = 1;
    // Strokes of even width must not vanish: both sides look deletable at once.
    SimpleImage bar2 = filledRect(20, 8, 3, 3, 16, 4);
    const SimpleImage* shapes[] = {&ring, &cross, &blobs, &bar2};

    for (const Thinner& t : thinners)
        for (const SimpleImage* shape : shapes) {
            // Work on a copy; the untouched shape is needed below as the reference.
            SimpleImage img(*shape);
            (img.*t.run)();
            std::string picture;
            for (const std::string& row : draw(img)) picture += row + "\n";
            // Prints the thinned picture with any failure in the rest of this loop pass.
            SCOPED_TRACE(picture);
            int set = 0;
            for (G3D::uint64 i = 0; i < img.size; ++i) {
                ASSERT_LE(img.data[i], 1) << t.name << ": marks left behind";
                ASSERT_TRUE(!img.data[i] || shape->data[i]) << t.name << ": pixel added";
                // Adding bytes counts pixels only because the check above has already ruled out
                // values over 1.
                set += img.data[i];
            }
            EXPECT_GT(set, 0) << t.name;
            // Proves that real thinning took place: the ring starts with 616 set pixels and must
            // end below 300, the cross goes from 245 to below 240.
            EXPECT_LT(set, int(shape->size) / 4) << t.name;
            // Set pixels connect through diagonals and clear ones do not. With 8-connection for
            // both, the background would leak through a diagonal skeleton and a closed ring would
            // seem to have no hole.
            EXPECT_EQ(components(img, true, true), components(*shape, true, true)) << t.name;
            // Holes stay open (a deleted pixel may leave a new one-pixel hole).
            EXPECT_GE(components(img, false, false), components(*shape, false, false)) << t.name;
            if (t.idempotent) {
                SimpleImage again(img);
                (again.*t.run)();
                EXPECT_EQ(draw(again), draw(img)) << t.name << " is not idempotent";
            }
        }

    // Too small to have interior pixels: untouched.
    for (const Thinner& t : thinners) {
        SimpleImage small = binary({"##", "##"});
        (small.*t.run)();
        EXPECT_EQ(draw(small), (Art{"##", "##"})) << t.name;
    }
}

TEST(SimpleImageMorphology, EndPointsCountOnlyOnes) {
    SimpleImage img = binary({"#..", ".##", "..."});
    // The two are 0, 0 and 2, 1; the centre pixel itself is not counted.
    EXPECT_EQ(img.binaryEndPoints(1, 1), 2);
    EXPECT_EQ(img.binaryEndPoints(0, 0), 1); // corner: outside neighbours do not count
    // Pixel 2, 2 also touches the centre, but holds 2, so the count must stay at 2.
    img.data[2 * 3 + 2] = 2;
    EXPECT_EQ(img.binaryEndPoints(1, 1), 2);
    // A point off the image reads only neighbours inside it.
    EXPECT_EQ(img.binaryEndPoints(-1, -1), 1);
    EXPECT_EQ(img.binaryEndPoints(100, 100), 0);
}

TEST(SimpleImageMorphology, TraceOpenLineRingAndDot) {
    Lines lines;
    binary({".....", ".....", "..#..", ".....", "....."}).binaryTraceSkeleton(lines);
    EXPECT_TRUE(lines.empty());

    lines.clear();
    binary({"......", ".####.", "......"}).binaryTraceSkeleton(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // The open end adds a second polyline holding the end point twice, so two lines come back for
    // one stroke.
    EXPECT_EQ(lines[1], (Line{{4, 1}, {4, 1}}));

    lines.clear();
    binary({".......", "...#...", "..#.#..", ".#...#.", "..#.#..", "...#...", "......."}).binaryTraceSkeleton(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 9u); // eight ring pixels, the last one twice
    // The top pixel of the ring, the first set one in row order.
    EXPECT_EQ(lines[0].front(), std::make_pair(3, 1));
    EXPECT_EQ(lines[0].back(), lines[0][lines[0].size() - 2]);
}

TEST(SimpleImageMorphology, PruneDropsShortSpurs) {
    SimpleImage img = blank(12, 5);
    const Lines lines = {
        {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, // long
        {{7, 1}, {7, 1}},                                         // the B, B of an open end
        {{1, 3}, {2, 3}, {3, 3}},                                 // short spur
    };
    // Starts with one entry to show that results are appended; the surviving line therefore sits
    // at index 1.
    Lines kept = {{{0, 0}}};
    img.prunedSkeleton(lines, kept, 5, true);
    ASSERT_EQ(kept.size(), 2u); // what was in kept stays
    EXPECT_EQ(kept[1], lines[0]);

    kept.clear();
    // The lower limit with the flag off leaves two of the three lines; only their number is
    // checked.
    img.prunedSkeleton(lines, kept, 2, false);
    EXPECT_EQ(kept.size(), 2u);
}

TEST(SimpleImageMorphology, CloseGapsJoinsFacingEnds) {
    auto twoLines = [] {
        Line a, b;
        for (int x = 2; x <= 10; ++x) a.emplace_back(x, 5);
        for (int x = 15; x <= 23; ++x) b.emplace_back(x, 5);
        return Lines{a, b};
    };
    SimpleImage img = blank(30, 11);
    // The facing ends are at x = 10 and x = 15, a distance of 5: a limit of 6 bridges it, a limit
    // of 4 does not.
    for (int gap : {6, 4}) {
        // Closing gaps edits the list itself, so each limit needs fresh lines.
        Lines lines = twoLines();
        img.closeGapsSkeleton(lines, gap);
        SimpleImage drawn = blank(30, 11);
        drawn.binaryDrawSkeleton(lines);
        // Columns 11 to 14 are the pixels missing between the two lines.
        for (int x = 11; x <= 14; ++x) EXPECT_EQ(drawn.data[5 * 30 + x], gap == 6 ? 1 : 0) << gap << " x " << x;
        if (gap == 6) {
            // Joined at the front of the second line: F ... E, E ...
            EXPECT_EQ(lines[1].front(), std::make_pair(10, 5));
            EXPECT_EQ(lines[1][5], std::make_pair(15, 5));
            EXPECT_EQ(lines[1][6], std::make_pair(15, 5));
        }
    }

    // Nearby points that lie behind an end do not pull it.
    Line a, behind;
    for (int x = 2; x <= 10; ++x) a.emplace_back(x, 5);
    // The nearest point, 8, 7, is under 3 pixels from the end at 10, 5 and so within the limit,
    // but line a runs to the right and this lies to its left.
    for (int y = 7; y <= 9; ++y) behind.emplace_back(8, y);
    Lines lines = {a, behind};
    img.closeGapsSkeleton(lines, 6);
    EXPECT_EQ(lines[0], a);

    // Single points have no direction; points off the image are not drawn.
    Lines odd = {{{3, 3}}, {{-5, 3}, {40, 3}, {29, 10}}};
    img.closeGapsSkeleton(odd, 10);
    EXPECT_EQ(odd[0].size(), 1u);
    SimpleImage drawn = blank(30, 11);
    drawn.binaryDrawSkeleton(odd);
    int set = 0;
    for (G3D::uint64 i = 0; i < drawn.size; ++i) set += drawn.data[i];
    // The points 3, 3 and 29, 10, the latter being the last pixel of the image. Drawing sets the
    // listed points without connecting them, or row 3 would be filled between -5 and 40.
    EXPECT_EQ(set, 2);
}

TEST(SimpleImageMorphology, DrawingLinesAndSkeletons) {
    SimpleImage img = blank(6, 4);
    img.binaryDrawLine(-2, -2, 7, 7); // clipped at the edges, not wrapped
    EXPECT_EQ(draw(img), (Art{"#.....", ".#....", "..#...", "...#.."}));
    // Drawn from right to left and from bottom to top, over the first line, whose pixels must
    // remain.
    img.binaryDrawLine(5, 3, 2, 0);
    EXPECT_EQ(draw(img), (Art{"#.#...", ".#.#..", "..#.#.", "...#.#"}));

    SimpleImage rgba(4, 2, 4);
    // A non-zero fill, so the zeros expected at bytes 8 and 11 show that undrawn pixels are
    // cleared, alpha included.
    std::memset(rgba.data, 7, rgba.size);
    rgba.rgbaDrawSkeleton({{{0, 0}, {1, 0}}, {{3, 1}, {-1, 1}}});
    // Same seed as the colours being checked: each polyline takes three numbers in list order, so
    // the draws here must keep that order.
    G3D::Random r(0xF018A4D2, true);
    unsigned char first[3], second[3];
    for (auto& v : first) v = (unsigned char)r.integer(0, 255);
    for (auto& v : second) v = (unsigned char)r.integer(0, 255);
    EXPECT_EQ(std::memcmp(rgba.data, first, 3), 0);
    EXPECT_EQ(rgba.data[3], 255);
    EXPECT_EQ(std::memcmp(rgba.data + 4, first, 3), 0);
    // Byte 28 is pixel 3, 1: (1 * 4 + 3) * 4.
    EXPECT_EQ(std::memcmp(rgba.data + 28, second, 3), 0);
    EXPECT_EQ(rgba.data[8], 0);
    EXPECT_EQ(rgba.data[11], 0);
}

TEST(SimpleImageMorphology, FillStaysInsideDiagonalOutline) {
    const Art outline = {
        "..........", "....#.....", "...#.#....", "..#...#...", "...#...#..", "....#.#...", ".....#....", "..........",
    };
    SimpleImage img = binary(outline);
    SimpleImage out = blank(10, 8);
    // The outline is closed only through diagonal contacts, so a fill that stepped diagonally
    // would escape through it.
    img.binaryFill(out, 4, 3, false);
    int filled = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            filled += out.data[y * 10 + x];
            if (out.data[y * 10 + x]) {
                EXPECT_EQ(outline[y][x], '.') << x << "," << y;
            }
        }
    // Rows 2 to 5 hold 1, 3, 3 and 1 of them.
    EXPECT_EQ(filled, 8); // the enclosed clear pixels only

    // Clearing reaches only pixels of out that are set.
    SimpleImage ones(out);
    std::memset(ones.data, 1, ones.size);
    img.binaryFill(ones, 0, 0, true);
    EXPECT_EQ(ones.data[0], 0);
    EXPECT_EQ(ones.data[4 * 10 + 4], 1); // inside the outline, not reached

    // A seed off the image, or an out image too small, changes nothing.
    SimpleImage before(out);
    img.binaryFill(out, -1, 3, false);
    // 10, 8 is one past the last column and the last row.
    img.binaryFill(out, 10, 8, false);
    EXPECT_EQ(draw(out), draw(before));
    SimpleImage tiny = blank(2, 2);
    img.binaryFill(tiny, 4, 3, false);
    EXPECT_EQ(draw(tiny), (Art{"..", ".."}));
}
