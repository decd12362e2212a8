/*
 * Checks how attribute arrays take space from shared GL buffers and how a pool recycles those
 * buffers. An AttributeArray either takes aligned space after what its VertexBuffer has already
 * given out or is a view inside another array, and it goes stale once the buffer's generation
 * moves on. The pool hands a buffer out again only when nobody else holds it and its mark has been
 * cleared, by resetCacheMarks() or by the end of a frame. Refusals show up in assertions() as
 * "expression|message", and a refused array has no buffer.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <cstring>

using G3D::Core::AttributeArray;
using G3D::Core::IndexStream;
using G3D::Core::RenderDevice;
using G3D::Core::VertexBuffer;

namespace {

class VertexBuffers : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Start from an empty pool; buffers other tests still hold live on.
        VertexBuffer::resetPool();
    }
    // Reads n bytes from the start of the buffer, whichever array wrote them, so a caller has to
    // count everything placed before the part it wants. The array buffer binding is left at 0.
    std::vector<uint8_t> contents(const std::shared_ptr<VertexBuffer>& b, size_t n) {
        std::vector<uint8_t> out(n);
        glBindBuffer(GL_ARRAY_BUFFER, b->openGLVertexBufferID());
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n), out.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }
};

TEST_F(VertexBuffers, ArraysFillTheBufferFromTheFrontOnDwordBoundaries) {
    auto b = VertexBuffer::create(64);
    const uint8_t bytes[3] = {1, 2, 3};
    // On a little-endian machine these two values lie in memory as the bytes 1 to 8, which the
    // last check relies on.
    const int ints[2] = {0x04030201, 0x08070605};
    const AttributeArray first(bytes, 3, b, GL_UNSIGNED_BYTE, 1);
    const AttributeArray empty(nullptr, 0, b, GL_FLOAT, 4);
    // The first array ends at byte 3, and this one is moved up to 4. Its 8 bytes then end at 12,
    // leaving 64 - 12 = 52 free.
    const AttributeArray second(ints, 2, b, GL_INT, 4);
    EXPECT_EQ(first.byteOffset(), 0u);
    EXPECT_EQ(empty.byteOffset(), 3u) << "nothing to align, nothing taken";
    EXPECT_EQ(second.byteOffset(), 4u);
    EXPECT_EQ(b->allocatedSize(), 12u);
    EXPECT_EQ(b->freeSize(), 52u);
    const auto data = contents(b, 12);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    // Byte 3 is padding, so neither comparison looks at it.
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4, data.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(VertexBuffers, AnArrayThatDoesNotFitIsRefused) {
    auto b = VertexBuffer::create(16);
    const float f[5] = {};
    // Five floats need 20 bytes, but the buffer has 16. The refusal must leave the buffer's count
    // at 0, so that later arrays can still use the space.
    const AttributeArray big(f, 5, b, GL_FLOAT, 4);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "false|VertexBuffer too small to hold new AttributeArray (possibly due to rounding to "
                               "the nearest dword boundary).");
    EXPECT_FALSE(big.buffer());
    EXPECT_EQ(big.size(), 0);
    EXPECT_EQ(b->allocatedSize(), 0u);
    const AttributeArray none(f, 1, nullptr, GL_FLOAT, 4);
    EXPECT_EQ(assertions().back(), "area|Bad VertexBuffer");
}

// A negative count must not wrap round into a small size that fits.
TEST_F(VertexBuffers, ANegativeCountTakesNoSpace) {
    auto b = VertexBuffer::create(64);
    const uint8_t one = 7;
    // One byte is taken first, so an unchanged count reads as 1 and differs from that of a fresh
    // buffer.
    const AttributeArray first(&one, 1, b, GL_UNSIGNED_BYTE, 1);
    // As a 64-bit unsigned number -1 * 1 is 2^64 - 1, and adding 3 to round up to a dword would
    // wrap round to 2. The other element sizes give other huge products.
    for (size_t elementSize : {1u, 2u, 4u}) {
        SCOPED_TRACE(elementSize);
        const AttributeArray bad(&one, -1, b, GL_UNSIGNED_BYTE, elementSize);
        EXPECT_FALSE(bad.buffer());
        EXPECT_FALSE(bad.valid());
        EXPECT_EQ(b->allocatedSize(), 1u);
    }
}

// Views of an array that got no space have no space either, filled or not.
TEST_F(VertexBuffers, ViewsOfARefusedArrayHaveNoBuffer) {
    auto b = VertexBuffer::create(16);
    const float f[5] = {1, 2, 3, 4, 5};
    const AttributeArray big(f, 5, b, GL_FLOAT, 4);
    // The rest means something only if the parent was really refused, so the test stops here
    // otherwise.
    ASSERT_FALSE(big.buffer());
    const AttributeArray view(big, 0, GL_FLOAT, 4, 2, 8, false);
    // This constructor also copies data, so it must notice the missing buffer before trying to
    // write. The view above only describes a range.
    const AttributeArray filled(f, 2, 8, GL_FLOAT, 4, big, 0, 8, false);
    EXPECT_FALSE(view.buffer());
    EXPECT_FALSE(view.valid());
    EXPECT_FALSE(filled.valid());
    EXPECT_EQ(b->allocatedSize(), 0u);
}

// A buffer that cannot be mapped (here: mapped already) is not written
// through, and is left unmapped and unbound.
TEST_F(VertexBuffers, AFillWhoseMappingFailsWritesNothing) {
    auto b = VertexBuffer::create(64);
    const AttributeArray block(16, b);
    glBindBuffer(GL_ARRAY_BUFFER, b->openGLVertexBufferID());
    // Mapped straight through GL, unknown to the library. GL refuses to map a buffer twice, so the
    // fill below gets no pointer.
    ASSERT_TRUE(glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float v[2] = {1, 2};
    const AttributeArray filled(v, 2, 4, GL_FLOAT, 4, block, 0, 4, false);
    // The refused mapping leaves an error in GL, which is drained here.
    while (glGetError() != GL_NO_ERROR) {}
    glBindBuffer(GL_ARRAY_BUFFER, b->openGLVertexBufferID());
    // Starts as GL_TRUE, so a query that wrote nothing would fail the check instead of passing it.
    GLint mapped = GL_TRUE;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(mapped, GL_FALSE);
}

TEST_F(VertexBuffers, ThePoolHandsOutTheSmallestFreeUnmarkedBufferOfTheUsage) {
    GLuint big = 0, small = 0;
    {
        // Leaving the scope drops these two references, but the pool still keeps the buffers. The
        // GL names are saved to recognise them later.
        auto a = VertexBuffer::create(1024, VertexBuffer::STATIC_CONTENT);
        auto b = VertexBuffer::create(512, VertexBuffer::STATIC_CONTENT);
        big = a->openGLVertexBufferID();
        small = b->openGLVertexBufferID();
    }
    // Both were handed out since the marks were last cleared.
    const auto blocked = VertexBuffer::create(400, VertexBuffer::STATIC_CONTENT);
    EXPECT_NE(blocked->openGLVertexBufferID(), small);
    EXPECT_NE(blocked->openGLVertexBufferID(), big);
    VertexBuffer::resetCacheMarks();
    // With the marks cleared both are free again. 400 bytes fit in 512 and in 1024, and the
    // smaller wins; 600 fits only in the 1024 one.
    auto for400 = VertexBuffer::create(400, VertexBuffer::STATIC_CONTENT);
    EXPECT_EQ(for400->openGLVertexBufferID(), small);
    EXPECT_EQ(for400->allocatedSize(), 0u);
    auto for600 = VertexBuffer::create(600, VertexBuffer::STATIC_CONTENT);
    EXPECT_EQ(for600->openGLVertexBufferID(), big);
    const int pooled = VertexBuffer::poolSize();
    // No free buffer holds 2000 bytes, so a new one of exactly that size is made and the pool
    // grows by one.
    auto for2000 = VertexBuffer::create(2000, VertexBuffer::STATIC_CONTENT);
    EXPECT_EQ(for2000->totalSize(), 2000u);
    EXPECT_EQ(VertexBuffer::poolSize(), pooled + 1);
    for400.reset();
    VertexBuffer::resetCacheMarks();
    // The 512-byte buffer is free and large enough at this point, so only its usage keeps it from
    // being chosen.
    EXPECT_NE(VertexBuffer::create(100, VertexBuffer::STREAM_CONTENT)->openGLVertexBufferID(), small)
        << "another usage";
    EXPECT_EQ(VertexBuffer::create(100, VertexBuffer::STATIC_CONTENT)->openGLVertexBufferID(), small);

    // A buffer an array still holds stays out of the pool's hands.
    VertexBuffer::resetCacheMarks();
    const AttributeArray holder(64, for600);
    // This drops the shared pointer and does not reset the buffer. The array still owns a
    // reference, so the buffer counts as in use.
    for600.reset();
    EXPECT_NE(VertexBuffer::create(600, VertexBuffer::STATIC_CONTENT)->openGLVertexBufferID(), big);

    const int before = VertexBuffer::poolSize();
    // Only buffers that nobody holds go. Those kept by blocked, for2000 and holder must survive.
    VertexBuffer::releaseUnusedBuffers();
    EXPECT_LT(VertexBuffer::poolSize(), before);
    EXPECT_GE(VertexBuffer::poolSize(), 2) << "the held buffers stay";
}

TEST_F(VertexBuffers, TheEndOfAFrameFreesTheBuffersOfFinishedDraws) {
    RenderDevice rd;
    rd.init(64, 64);
    rd.beginFrame();
    // The temporary dies at the end of the statement, so the buffer has no user left, yet its mark
    // keeps it back until the frame ends.
    GLuint drawn = VertexBuffer::create(256)->openGLVertexBufferID();
    EXPECT_NE(VertexBuffer::create(256)->openGLVertexBufferID(), drawn) << "not again within the frame";
    rd.endFrame();
    // Two free buffers of 256 bytes exist now, and the one made first has to win the tie.
    EXPECT_EQ(VertexBuffer::create(256)->openGLVertexBufferID(), drawn);
}

TEST_F(VertexBuffers, AResetMakesEarlierArraysStale) {
    auto b = VertexBuffer::create(64);
    const float f[4] = {1, 2, 3, 4};
    AttributeArray a(f, 4, b, GL_FLOAT, 4);
    EXPECT_TRUE(a.valid());
    const float g[2] = {9, 9};
    // The limit is the space first taken, 16 bytes. Two floats use 8 and lower the size to 2,
    // whereas the five below need 20 and are refused, leaving the size alone.
    a.update(g, 2, GL_FLOAT, 4, false);
    EXPECT_EQ(a.size(), 2);
    EXPECT_TRUE(assertions().empty());
    const float tooMany[5] = {};
    a.update(tooMany, 5, GL_FLOAT, 4, false);
    EXPECT_EQ(assertions().back(), "byteCount <= m_maxSize|A AttributeArray can only be updated with an array that "
                                   "is smaller or equal size (in bytes) to the original array.");
    EXPECT_EQ(a.size(), 2) << "refused";

    b->reset();
    // The array still points at the buffer, but the generation it remembers is now older than the
    // buffer's.
    EXPECT_FALSE(a.valid());
    GLRecorder rec;
    GL_HOOK(rec, glBufferSubData);
    a.update(g, 2, GL_FLOAT, 4, false);
    EXPECT_EQ(assertions().back(), "m_area && m_area->currentGeneration() == m_generation|The VertexBuffer has been "
                                   "reset since this AttributeArray was created.");
    EXPECT_EQ(rec.count("glBufferSubData"), 0) << "nothing written over newer arrays";
    EXPECT_EQ(b->currentGeneration(), 2u) << "made, then reset once";
}

TEST_F(VertexBuffers, ArraysDescribeThemselvesByTheirComponentType) {
    auto b = VertexBuffer::create(256);
    // Null data reserves space without filling it. The component count comes from the element
    // size: 12 bytes of floats make 3, 8 bytes of ints make 2.
    const AttributeArray floats(nullptr, 2, b, GL_FLOAT, 12);
    const AttributeArray ints(nullptr, 2, b, GL_INT, 8);
    const AttributeArray normalized(nullptr, 2, b, GL_UNSIGNED_BYTE, 4, true);
    // Doubles go through neither of the pointer calls hooked below, so only the enabling of
    // attribute 4 appears in the list.
    const AttributeArray doubles(nullptr, 2, b, GL_DOUBLE, 16);
    GLRecorder rec;
    // Calls are recorded but not passed on to GL, so the hooked calls leave no attribute state
    // behind.
    rec.forward = false;
    GL_HOOK(rec, glVertexAttribPointer);
    GL_HOOK(rec, glVertexAttribIPointer);
    GL_HOOK(rec, glEnableVertexAttribArray);
    floats.setVertexAttribPointer(1);
    ints.setVertexAttribPointer(2);
    normalized.setVertexAttribPointer(3);
    doubles.setVertexAttribPointer(4);
    // With a buffer bound, GL takes the pointer argument as a byte offset into it, hence the cast.
    const auto offset = [](const AttributeArray& a) { return reinterpret_cast<const void*>(a.byteOffset()); };
    EXPECT_EQ(
        rec.calls,
        (std::vector<std::string>{
            glCall("glVertexAttribPointer", 1u, 3, GL_FLOAT, GLboolean(GL_FALSE), 12, offset(floats)),
            glCall("glEnableVertexAttribArray", 1u), glCall("glVertexAttribIPointer", 2u, 2, GL_INT, 8, offset(ints)),
            glCall("glEnableVertexAttribArray", 2u),
            glCall("glVertexAttribPointer", 3u, 4, GL_UNSIGNED_BYTE, GLboolean(GL_TRUE), 4, offset(normalized)),
            glCall("glEnableVertexAttribArray", 3u), glCall("glEnableVertexAttribArray", 4u)}));
    // Nine floats of 4 bytes each.
    EXPECT_EQ(AttributeArray::sizeOfGLFormat(GL_FLOAT_MAT3), 36);
    EXPECT_EQ(AttributeArray::sizeOfGLFormat(GL_HALF_FLOAT), 0);
}

TEST_F(VertexBuffers, InterleavedViewsShareTheirParentsSpace) {
    struct Vertex {
        float position[2];
        uint8_t color[4];
    };
    const Vertex vertices[2] = {{{1, 2}, {10, 20, 30, 40}}, {{3, 4}, {50, 60, 70, 80}}};
    auto b = VertexBuffer::create(128);
    // Takes 24 bytes untyped, two vertices of 12; the views below are then laid over it.
    const AttributeArray block(int(sizeof(vertices)), b);
    // Writes bytes 0 to 7 and 12 to 19, stepping 12 in both source and target. The colors fill 8
    // to 11 and 20 to 23, so neither may touch the gaps it skips, and together they rebuild the
    // vertices exactly.
    const AttributeArray positions(vertices[0].position, 2, sizeof(Vertex), GL_FLOAT, 8, block, 0, sizeof(Vertex),
                                   false);
    const AttributeArray colors(vertices[0].color, 2, sizeof(Vertex), GL_UNSIGNED_BYTE, 4, block, 8, sizeof(Vertex),
                                true);
    EXPECT_EQ(positions.buffer(), b);
    EXPECT_EQ(colors.byteOffset(), 8u);
    EXPECT_EQ(colors.stride(), sizeof(Vertex));
    EXPECT_EQ(b->allocatedSize(), sizeof(vertices)) << "views take no space";
    const auto data = contents(b, sizeof(vertices));
    EXPECT_EQ(std::memcmp(data.data(), vertices, sizeof(vertices)), 0);

    // Index streams upload through their own target.
    const uint16_t indices[3] = {0, 1, 0};
    // Hooked after the uploads above, so the first bind recorded belongs to the index stream.
    GLRecorder rec;
    GL_HOOK(rec, glBindBuffer);
    const IndexStream stream(indices, 3, b);
    EXPECT_EQ(stream.elementSize(), 2u);
    EXPECT_EQ(rec.calls.front(), glCall("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, b->openGLVertexBufferID()));
}

} // namespace
