/*
 * Checks buffers that carry pixels between CPU and GPU, and the milestones that tell when the GPU
 * has passed a point. Where the exact GL call matters, a GLRecorder is installed after the buffers
 * are made, so that only the operation under test is recorded, and reading the data back shows
 * that the bytes arrived. Buffer sizes and copy ranges are given in pixels on the class's side and
 * in bytes on GL's side.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Milestone.h"
#include "Shellkit.h"
#include <cstring>
#include <sstream>

using G3D::ImageFormat;
using G3D::Core::GLPixelTransferBuffer;
using G3D::Core::Milestone;

namespace {

class PixelTransfer : public GLTest {};

TEST_F(PixelTransfer, BufferNamesAreMadeOnceAndReused) {
    std::ostringstream log;
    std::ostream* saved = Shellkit::err;
    // The log shows when a new name is made. The checks up to the line that restores the stream
    // are EXPECTs, which do not return early, so the stream never stays pointed at a dead local.
    Shellkit::err = &log;
    // Empties the pool of free names; otherwise a name left by an earlier test could be handed out
    // and the message would not appear.
    GLPixelTransferBuffer::deleteAllBufferNames();
    auto first = GLPixelTransferBuffer::create(2, 2, ImageFormat::RGBA8());
    EXPECT_EQ(log.str(), "GLPixelTransferBuffer::GLPixelTransferBuffer\n");
    const GLuint name = first->glBufferID();
    // Releasing the last reference puts the name into the free pool instead of deleting it, which
    // is why the next buffer gets the same name and logs nothing.
    first.reset();
    EXPECT_EQ(GLPixelTransferBuffer::freeBufferNameCount(), 1);
    log.str("");
    auto second = GLPixelTransferBuffer::create(8, 8, ImageFormat::R8(), 1, GL_STATIC_READ);
    EXPECT_EQ(second->glBufferID(), name);
    EXPECT_EQ(log.str(), "");
    // The first buffer needed 2 * 2 * 4 = 16 bytes and this one 8 * 8 * 1 = 64, so a reused name
    // must still get storage of its own size.
    GLint size = 0;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    EXPECT_EQ(size, 64) << "new storage for the new buffer";
    Shellkit::err = saved;
    // The buffer has to give its name back before the pool is emptied, or the name would not be
    // among those deleted.
    second.reset();
    GLPixelTransferBuffer::deleteAllBufferNames();
    EXPECT_EQ(GLPixelTransferBuffer::freeBufferNameCount(), 0);
    EXPECT_FALSE(glIsBuffer(name));
}

TEST_F(PixelTransfer, WholeBuffersMoveInOneCall) {
    auto b = GLPixelTransferBuffer::create(3, 2, ImageFormat::RGBA8());
    // One row is 3 pixels of 4 bytes, 12 in all, and two rows make 24.
    EXPECT_EQ(b->rowStride(), 12u);
    EXPECT_EQ(b->size(), 24u);
    EXPECT_EQ(b->pixelCount(), 6);
    EXPECT_TRUE(b->requiresGPUContext());
    uint8_t in[24], out[24] = {};
    for (int i = 0; i < 24; ++i) in[i] = uint8_t(i * 7);
    GLRecorder rec;
    GL_HOOK(rec, glBufferSubData);
    GL_HOOK(rec, glGetBufferSubData);
    b->setData(in);
    b->getData(out);
    // Writing goes through the unpack target and reading through the pack target, each as a single
    // call over all 24 bytes. The text "ptr" passed to glCall is itself a non-null pointer, so it
    // prints the way a recorded data pointer does.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{glCall("glBufferSubData", GL_PIXEL_UNPACK_BUFFER, 0, 24, "ptr"),
                                                   glCall("glGetBufferSubData", GL_PIXEL_PACK_BUFFER, 0, 24, "ptr")}));
    EXPECT_EQ(std::memcmp(in, out, 24), 0);
}

TEST_F(PixelTransfer, WritingMapsReadWriteAndUnmappingUnbinds) {
    auto b = GLPixelTransferBuffer::create(4, 1, ImageFormat::RGBA8());
    EXPECT_TRUE(b->readyToMap()) << "never bound: no milestone";
    auto* p = static_cast<uint8_t*>(b->mapWrite());
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i) p[i] = uint8_t(100 + i);
    EXPECT_EQ(p[3], 103) << "what was written reads back through the same mapping";
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), b->glBufferID()) << "bound while mapped";
    b->unmap();
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    const auto* r = static_cast<const uint8_t*>(b->mapRead());
    // Byte 15 was written as 100 + 15, so the data outlived the first unmapping.
    EXPECT_EQ(r[15], 115);
    b->unmap();
    EXPECT_EQ(b->mappedPointer(), nullptr);

    b->bindAsUnpackBuffer();
    EXPECT_EQ(b->milestone()->name(), "Bind GLPixelTransferBuffer");
    b->unbindAsUnpackBuffer();
    EXPECT_EQ(b->milestone()->name(), "Unbind GLPixelTransferBuffer");
    // Waits until the GPU has passed the milestone set by the unbind. Without it, the answer of
    // readyToMap would depend on timing.
    glFinish();
    EXPECT_TRUE(b->readyToMap());
}

TEST_F(PixelTransfer, CopiesOnTheGPUCountInPixels) {
    auto src = GLPixelTransferBuffer::create(4, 4, ImageFormat::RGBA8());
    auto dst = GLPixelTransferBuffer::create(4, 4, ImageFormat::RGBA8());
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    src->setData(data.data());
    GLRecorder rec;
    GL_HOOK(rec, glCopyBufferSubData);
    GLPixelTransferBuffer::copy(src, dst);
    // Three pixels, from pixel 2 of the source to pixel 1 of the target. At 4 bytes each, GL gets
    // a read offset of 8, a write offset of 4 and a size of 12.
    GLPixelTransferBuffer::copy(src, dst, 3, 2, 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             glCall("glCopyBufferSubData", GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, 64),
                             glCall("glCopyBufferSubData", GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 8, 4, 12)}));
    std::vector<uint8_t> out(64);
    dst->getData(out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.begin() + 16),
              std::vector<uint8_t>(data.begin() + 8, data.begin() + 20));

    auto other = GLPixelTransferBuffer::create(4, 4, ImageFormat::RGB8());
    // The formats differ, so the copy trips an assertion, which the fixture's hook records for the
    // checks below.
    GLPixelTransferBuffer::copy(src, other, 1);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "src->format() == dst->format()|Different formats");
}

TEST_F(PixelTransfer, MilestonesWaitInMicrosecondsAndAtMostATenthOfASecond) {
    auto m = Milestone::create("drawn");
    EXPECT_EQ(m->name(), "drawn");
    GLRecorder rec;
    GL_HOOK(rec, glClientWaitSync);
    // Waits are given in microseconds and passed to GL in nanoseconds: 50 becomes 50000. Ten
    // million would be ten seconds, but is cut to 100000000, a tenth of a second, and -5 becomes
    // 0.
    EXPECT_TRUE(m->wait(50));
    EXPECT_TRUE(m->wait(10000000));
    EXPECT_TRUE(m->wait(-5));
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0], glCall("glClientWaitSync", "ptr", 0u, 50000ull));
    EXPECT_EQ(rec.calls[1], glCall("glClientWaitSync", "ptr", 0u, 100000000ull));
    EXPECT_EQ(rec.calls[2], glCall("glClientWaitSync", "ptr", 0u, 0ull)) << "a negative wait waits for nothing";

    rec.forward = false;
    // The faked results are used in order, one per call. A failed fence is read in two ways: wait
    // returns true, so the caller goes on, while completed returns false, since nothing shows that
    // the GPU got there.
    rec.fakeResults["glClientWaitSync"] = {GL_TIMEOUT_EXPIRED, GL_WAIT_FAILED, GL_WAIT_FAILED, GL_CONDITION_SATISFIED};
    EXPECT_FALSE(m->wait(1));
    EXPECT_TRUE(m->wait(1)) << "a failed fence does not keep anyone waiting";
    EXPECT_FALSE(m->completed());
    EXPECT_TRUE(m->completed());
}

} // namespace
