/*
 * Exercises a fixed-capacity decal collection from filing to upload, looking at slots, texels and
 * pixel buffers rather than at anything drawn. A decal goes in through update, which ties its name
 * to a slot and packs its data into three columns of two texels starting at x = 3 * slot.
 * updateActiveIndices then rebuilds the name-ordered list that appendActiveIndices hands out, so
 * the tests call it before they append or cull. setVisibleIndices and cullToIndexBuffer fill the
 * separate index list that upload sends along with the info texture.
 */
#include "G3D/Matrix3.h"
#include "G3D/Vector4.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/UniversalMaterial.h"
#include "TestSupport.h"
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace G3D;
using quilltest::CerrCapture;

namespace {

std::shared_ptr<UniversalMaterial> materialNamed(const std::string& name) {
    return UniversalMaterial::create(name, UniversalMaterial::Specification());
}

// The defaults give a unit box at the origin, with corners at plus and minus 0.5 on each axis, so
// a test states only what it varies.
std::shared_ptr<Decal> decalAt(const std::string& name, const CoordinateFrame& frame = CoordinateFrame(),
                               const Vector3& scale = Vector3(1, 1, 1)) {
    auto d = Decal::create(name, nullptr);
    d->setFrame(frame);
    d->setScale(scale);
    return d;
}

// The tolerance is absolute because many expected components are 0, where a relative one would
// leave no room for rounding.
void expectVec4(const Vector4& a, const Vector4& b, float eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

// A deque does not compare with a vector, so the indices are copied over; their order is kept and
// counts in the comparison.
std::vector<int> toVector(const std::deque<int>& d) { return std::vector<int>(d.begin(), d.end()); }

} // namespace

TEST(DecalCollectionNew, NewCollectionIsEmptyWithTexturesNamedAfterTheMaterial) {
    DecalCollectionNew dc(materialNamed("Paint"), 512);
    EXPECT_EQ(dc.numDecals(), 0);
    EXPECT_EQ(dc.numVisible(), 0);
    EXPECT_EQ(dc.infoTexture->name(), "Paint_DecalInfoTexture");
    // Each slot takes 3 x 2 texels, four for the inverse matrix and one for the uv rect, so 512
    // slots need 3 * 512 = 1536 columns.
    EXPECT_EQ(dc.infoTexture->width(), 1536);
    EXPECT_EQ(dc.infoTexture->height(), 2);
    EXPECT_EQ(dc.infoTexture->format(), ImageFormat::RGBA32F());
    EXPECT_EQ(dc.indexTexture->name(), "Paint_DecalIndexTexture");
    EXPECT_EQ(dc.indexTexture->width(), 512);
    EXPECT_EQ(dc.indexTexture->height(), 1);
    EXPECT_EQ(dc.indexTexture->format(), ImageFormat::R32F());
    EXPECT_EQ(dc.infoBuffer->width(), 1536);
    EXPECT_EQ(dc.indexBuffer->width(), 512);
    // The queue starts in ascending order, and the slot at its front is the next one handed out.
    EXPECT_EQ(dc.freeSlots.front(), 0);
    EXPECT_EQ(dc.freeSlots.back(), 511);
}

TEST(DecalCollectionNew, SlotsFollowTheFreeQueueAndActiveIndicesFollowNames) {
    DecalCollectionNew dc(materialNamed("m"));
    // B is filed before A so that filing order and name order disagree: B gets slot 0 and A slot
    // 1, yet the list must read 1, 0.
    auto b = decalAt("B");
    ASSERT_TRUE(dc.update(b));
    ASSERT_TRUE(dc.update(decalAt("A")));
    EXPECT_EQ(dc.decalSlots.at("B"), 0);
    EXPECT_EQ(dc.decalSlots.at("A"), 1);
    dc.updateActiveIndices();
    // The 9 stands for entries already in the caller's deque; appending must leave it in front.
    std::deque<int> tile{9};
    dc.appendActiveIndices(tile);
    EXPECT_EQ(toVector(tile), (std::vector<int>{9, 1, 0}));

    // Filing B again after a move keeps its slot and touches only its texels.
    const Vector4 aTexel = dc.infoTexel(3, 0);
    b->setFrame(CoordinateFrame(Vector3(10, 0, 0)));
    // Cleared by hand, so that only the coming update can account for the flag being set again.
    dc.infoChanged = false;
    ASSERT_TRUE(dc.update(b));
    EXPECT_TRUE(dc.infoChanged);
    EXPECT_EQ(dc.decalSlots.at("B"), 0);
    EXPECT_EQ(dc.numDecals(), 2);
    expectVec4(dc.infoTexel(3, 0), aTexel);
    // B has slot 0, so its fourth matrix column lies at x = 3 * 0 + 1, y = 1. The stored matrix is
    // the inverse, hence -10 for a frame moved to +10.
    expectVec4(dc.infoTexel(1, 1), Vector4(-10, 0, 0, 1));

    // A freed slot goes to the back of the queue.
    dc.remove("B");
    // Removing a name that was never filed changes nothing, so the count stays at 1.
    dc.remove("nobody");
    EXPECT_EQ(dc.numDecals(), 1);
    ASSERT_TRUE(dc.update(decalAt("C")));
    // Slots 0 and 1 went to B and A, so 2 was at the front when B's slot 0 joined the back. C
    // therefore gets 2, not the slot just freed.
    EXPECT_EQ(dc.decalSlots.at("C"), 2);
    EXPECT_EQ(dc.numDecals(), 2);
    dc.updateActiveIndices();
    std::deque<int> again;
    dc.appendActiveIndices(again);
    EXPECT_EQ(toVector(again), (std::vector<int>{1, 2}));
}

// A decal squashed flat keeps its slot but is never listed: its matrix has
// no inverse, and packed it would paint what lies around it.
TEST(DecalCollectionNew, AFlatDecalIsFiledButNeverListed) {
    DecalCollectionNew dc(materialNamed("m"));
    auto flat = decalAt("A", CoordinateFrame(), Vector3(1, 1, 0));
    ASSERT_TRUE(dc.update(flat));
    ASSERT_TRUE(dc.update(decalAt("B")));
    EXPECT_EQ(dc.numDecals(), 2);
    EXPECT_EQ(dc.decalSlots.at("A"), 0);
    dc.updateActiveIndices();
    std::deque<int> tile;
    dc.appendActiveIndices(tile);
    // A sorts first and owns slot 0 but is passed over, which leaves only B's slot 1.
    EXPECT_EQ(toVector(tile), (std::vector<int>{1}));
    // An explicit list passes the same filter: slot 0 is dropped, so two indices given leave one
    // visible.
    dc.setVisibleIndices({0, 1});
    EXPECT_EQ(dc.numVisible(), 1);
    // Given its volume back, it is listed again in its own slot.
    flat->setScale(Vector3(1, 1, 1));
    ASSERT_TRUE(dc.update(flat));
    dc.updateActiveIndices();
    std::deque<int> again;
    dc.appendActiveIndices(again);
    EXPECT_EQ(toVector(again), (std::vector<int>{0, 1}));
}

TEST(DecalCollectionNew, InfoTexelsHoldTheInverseMatrixUvRectAndBounds) {
    DecalCollectionNew dc(materialNamed("m"));
    // The scale inverts to the diagonal 0.5, 1, 0.25. Column c of the inverse lies at x = c / 2, y
    // = c % 2, and the uv rect follows at x = 2, y = 0.
    ASSERT_TRUE(dc.update(decalAt("d", CoordinateFrame(), Vector3(2, 1, 4))));
    expectVec4(dc.infoTexel(0, 0), Vector4(0.5f, 0, 0, 0));
    expectVec4(dc.infoTexel(0, 1), Vector4(0, 1, 0, 0));
    expectVec4(dc.infoTexel(1, 0), Vector4(0, 0, 0.25f, 0));
    expectVec4(dc.infoTexel(1, 1), Vector4(0, 0, 0, 1));
    expectVec4(dc.infoTexel(2, 0), Vector4(0, 1, 1, -1));
    // The box reaches half the scale to either side of the centre: (2, 1, 4) gives plus and minus
    // (1, 0.5, 2).
    EXPECT_EQ(dc.bounds[0].low(), Vector3(-1, -0.5f, -2));
    EXPECT_EQ(dc.bounds[0].high(), Vector3(1, 0.5f, 2));

    struct Case {
        Vector2 start, end;
        // Packed as (start.x, 1 - start.y, end.x - start.x, start.y - end.y), which flips v: start
        // (0.25, 0.25) and end (0.75, 1) give (0.25, 0.75, 0.5, -0.75).
        Vector4 rect;
    };
    for (const Case& c :
         {Case{{0.25f, 0.25f}, {0.75f, 1}, {0.25f, 0.75f, 0.5f, -0.75f}}, Case{{0, 0}, {1, 1}, {0, 1, 1, -1}}}) {
        // Both cases use one name, so the second overwrites the first in the same slot instead of
        // taking a new one.
        auto d = decalAt("uv");
        d->setUvOffsetStart(c.start);
        d->setUvOffsetEnd(c.end);
        ASSERT_TRUE(dc.update(d));
        expectVec4(dc.infoTexel(3 * dc.decalSlots.at("uv") + 2, 0), c.rect);
    }

    // A turned decal: the bounds are the tightest box around its corners.
    const CoordinateFrame turned(Matrix3::fromAxisAngle(Vector3::unitY(), float(M_PI / 4)), Vector3(0, 0, 0));
    ASSERT_TRUE(dc.update(decalAt("turned", turned, Vector3(2, 2, 2))));
    const AABox& box = dc.bounds[size_t(dc.decalSlots.at("turned"))];
    // The cube's corners lie at 1 on each axis; turned 45 degrees about Y they reach sqrt(1 + 1)
    // along x and z, while y stays at 1.
    const float r = std::sqrt(2.0f);
    EXPECT_NEAR(box.high().x, r, 1e-5f);
    EXPECT_NEAR(box.low().z, -r, 1e-5f);
    EXPECT_NEAR(box.high().y, 1.0f, 1e-5f);
}

TEST(DecalCollectionNew, VisibleIndicesAndUploads) {
    DecalCollectionNew dc(materialNamed("m"));
    dc.update(decalAt("a"));
    // Slot 3 holds no decal here and is still kept, in the order given; the values are read back
    // as floats because the index texture is R32F.
    dc.setVisibleIndices({3, 0});
    EXPECT_EQ(dc.numVisible(), 2);
    EXPECT_EQ(dc.indexTexel(0), 3.0f);
    EXPECT_EQ(dc.indexTexel(1), 0.0f);

    // The first upload sends both textures, a later one only the index list.
    dc.upload();
    // Holding on to both buffers lets the later checks tell by pointer whether a texture was
    // filled again.
    auto info = dc.infoTexture->pendingPixels();
    auto index = dc.indexTexture->pendingPixels();
    ASSERT_TRUE(info && index);
    EXPECT_EQ(static_cast<const float*>(index->buffer())[0], 3.0f);
    // Going from two indices to none is a change too, so the index texture must be sent again
    // although nothing is visible.
    dc.setVisibleIndices({});
    EXPECT_EQ(dc.numVisible(), 0);
    dc.upload();
    EXPECT_EQ(dc.infoTexture->pendingPixels(), info);
    EXPECT_NE(dc.indexTexture->pendingPixels(), index);
}

TEST(DecalCollectionNew, RefusesADecalBeyondItsSlots) {
    DecalCollectionNew dc(materialNamed("m"), 2);
    ASSERT_TRUE(dc.update(decalAt("a")));
    ASSERT_TRUE(dc.update(decalAt("b")));
    // Capturing starts only now, so the text compared below is the refusal alone.
    CerrCapture log;
    EXPECT_FALSE(dc.update(decalAt("c")));
    EXPECT_EQ(log.text(), "! DecalCollection full, decal left out: c\n");
    EXPECT_EQ(dc.numDecals(), 2);
    EXPECT_EQ(dc.decalSlots.count("c"), 0u);
    // Known names still refresh.
    EXPECT_TRUE(dc.update(decalAt("a")));
}

TEST(DecalCollectionNew, CullsAgainstTheRegionFrustum) {
    DecalCollectionNew dc(materialNamed("m"));
    // The camera at the origin looks down -Z with a 90 degree view.
    Projection projection;
    // With a square viewport, a 90 degree view reaches as far sideways as it is deep: at z = -10
    // it spans x from -10 to 10.
    projection.setFieldOfView(float(M_PI / 2), FOVDirection::HORIZONTAL);
    projection.setNearPlaneZ(-0.1f);
    projection.setFarPlaneZ(-100.0f);
    const Rect2D viewport = Rect2D::xywh(0, 0, 100, 100);
    dc.update(decalAt("ahead", CoordinateFrame(Vector3(0, 0, -10))));
    dc.update(decalAt("behind", CoordinateFrame(Vector3(0, 0, 10))));
    dc.update(decalAt("left", CoordinateFrame(Vector3(-5, 0, -10))));
    // Straddles the left side plane of the left half.
    dc.update(decalAt("edge", CoordinateFrame(Vector3(-10, 0, -10)), Vector3(2, 2, 2)));
    dc.updateActiveIndices();
    const int ahead = dc.decalSlots.at("ahead"), left = dc.decalSlots.at("left"), edge = dc.decalSlots.at("edge");

    std::deque<int> whole;
    dc.cull(CoordinateFrame(), projection, viewport, viewport, whole);
    // The order cull reports in is not under test. Slots were handed out in filing order, so the
    // expected 0, 2, 3 are already ascending.
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(toVector(whole), (std::vector<int>{ahead, left, edge}));

    // The right half of the view sees only what lies ahead or right.
    std::deque<int> right;
    // "ahead" spans x from -0.5 to 0.5 and so crosses the plane that splits the view; it must be
    // found in either half.
    dc.cull(CoordinateFrame(), projection, viewport, Rect2D::xywh(50, 0, 50, 100), right);
    EXPECT_EQ(toVector(right), (std::vector<int>{ahead}));

    dc.cullToIndexBuffer(CoordinateFrame(), projection, viewport, Rect2D::xywh(0, 0, 50, 100));
    // These are "ahead", "left" and "edge". The last spans x from -11 to -9 across the outer plane
    // at -10, and a box partly inside is kept.
    EXPECT_EQ(dc.numVisible(), 3);

    // Turning the camera round puts "behind" in view and the rest out of it.
    const CoordinateFrame back(Matrix3::fromAxisAngle(Vector3::unitY(), float(M_PI)), Vector3::zero());
    dc.cullToIndexBuffer(back, projection, viewport, viewport);
    EXPECT_EQ(dc.numVisible(), 1);
    EXPECT_EQ(dc.indexTexel(0), float(dc.decalSlots.at("behind")));
}

TEST(DecalCollectionNew, ActiveIndicesReadFromManyThreads) {
    DecalCollectionNew dc(materialNamed("m"));
    for (int i = 0; i < 20; ++i) dc.update(decalAt("d" + std::to_string(100 + i)));
    dc.updateActiveIndices();
    // Each thread appends to a deque of its own, and the shared active list was built before any
    // thread started, so the threads only read the collection.
    std::vector<std::deque<int>> tiles(8);
    std::vector<std::thread> threads;
    for (auto& t : tiles) threads.emplace_back([&dc, &t] { dc.appendActiveIndices(t); });
    for (auto& t : threads) t.join();
    for (const auto& t : tiles) EXPECT_EQ(t.size(), 20u);
}
