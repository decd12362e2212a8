// Objects the core library makes on worker threads reach GL only on the
// render thread, with their data intact, and leave nothing behind.
#include "G3D/Image.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Light.h"
#include "GLG3D/ShadowMap.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/VertexBuffer.h"
#include "StageGLTestSupport.h"
#include "TempDir.h"
#include "GLG3D/glheaders.h"
#include <gtest/gtest-spi.h>
#include <cstring>
#include <fstream>
#include <thread>

using namespace G3D;

namespace {

void writePPM(const std::string& path, int w, int h, const std::vector<uint8>& rgb) {
    // Binary mode keeps the pixel bytes from being altered as line ends. `rgb` must hold w * h * 3
    // bytes, 84 for a 7 x 4 picture, to match the header.
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

std::vector<uint8> gradient(int w, int h, int seed) {
    std::vector<uint8> rgb(size_t(w) * size_t(h) * 3);
    // With seed 1 the bytes run 11, 48, 85 and so on, and byte 7 wraps from 270 to 14. As 37 is
    // odd, a value comes back only after 256 bytes, so shifted rows or swapped channels show up in
    // a comparison.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8((i * 37 + size_t(seed) * 11) & 255);
    return rgb;
}

bool sameBytes(const CPUPixelTransferBuffer& a, const CPUPixelTransferBuffer& b) {
    // The sizes are compared first, so memcmp stays inside both buffers. The pixel formats are not
    // compared.
    return a.width() == b.width() && a.height() == b.height() && a.size() == b.size() &&
           std::memcmp(a.buffer(), b.buffer(), a.size()) == 0;
}

std::vector<uint8> bufferBytes(unsigned id, size_t size) {
    std::vector<uint8> out(size);
    GLint previous = 0;
    // The caller's binding is saved and put back, so a check in the middle of a test does not
    // change the GL state it works on.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // `size` must not exceed the buffer's: GL would then copy nothing and raise an error, which
    // TearDown() reports.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), out.data());
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previous));
    return out;
}

// A model of one bone-weighted triangle.
std::shared_ptr<ArticulatedModel> riggedModel() {
    auto m = ArticulatedModel::createEmpty("rig");
    const int root = m->addPart("root", CoordinateFrame(Vector3(1, 2, 3)));
    const int arm = m->addPart("arm", CoordinateFrame(Matrix3::fromAxisAngle(Vector3::unitY(), 0.5f)), root);
    m->partArray()[size_t(arm)].inverseBindPoseTransform = CoordinateFrame(Vector3(0, -1, 0));
    // The order matters: a vertex's bone index counts into this list, so 0 is the root and 1 the
    // arm.
    m->setBoneArray({root, arm});
    auto g = m->addGeometry("skin");
    for (int i = 0; i < 3; ++i) {
        CPUVertexArray::Vertex v;
        v.position = Vector3(float(i), float(i % 2), 0);
        v.normal = Vector3(0, 0, 1);
        v.tangent = Vector4(1, 0, 0, 1);
        g->cpuVertexArray.vertex.append(v);
        g->cpuVertexArray.boneIndices.append(Vector4int32(0, 1, 0, 0));
        // Both bones pull equally and the weights add up to 1. The last two slots also name bone
        // 0, but with no weight.
        g->cpuVertexArray.boneWeights.append(Vector4(0.5f, 0.5f, 0, 0));
    }
    g->cpuVertexArray.hasTangent = g->cpuVertexArray.hasBones = true;
    auto mesh = m->addMesh("skinMesh", arm, g, nullptr);
    mesh->cpuIndexArray = {0, 1, 2};
    g->computeBounds();
    mesh->computeBounds();
    return m;
}

// What the worker made, for the GL thread to upload.
struct Made {
    std::shared_ptr<Texture> plain, file, cube, bones;
    // The tests need their own hold on these pixels, because a texture lets go of its pending ones
    // once they are uploaded.
    std::shared_ptr<CPUPixelTransferBuffer> plainPixels, bonePixels;
    std::shared_ptr<Image> fileImage;
    std::shared_ptr<ShadowMap> shadow;
    std::shared_ptr<VertexBuffer> buffer;
    AttributeArray positions;
    IndexStream indices;
    std::shared_ptr<DecalCollectionNew> decals;
    Array<std::shared_ptr<Surface>> surfaces;
};

// Runs wholly on the worker thread. A guarded GL call made by anything in here fails the test
// through GLCallRecorder::record and also shows up in the recorder's log.
Made makeOnWorker(const quilltest::TempDir& dir) {
    Made m;
    m.plainPixels = CPUPixelTransferBuffer::create(5, 3, ImageFormat::RGBA8());
    // Fills 5 * 3 * 4 = 60 bytes with 0, 7, 14 and so on; byte 37 wraps from 259 to 3.
    for (size_t i = 0; i < m.plainPixels->size(); ++i) static_cast<uint8*>(m.plainPixels->buffer())[i] = uint8(i * 7);
    m.plain =
        Texture::createEmpty("plain", 5, 3, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    m.plain->update(m.plainPixels);

    writePPM(dir.file("picture.ppm"), 7, 4, gradient(7, 4, 1));
    m.file = Texture::fromFile(dir.file("picture.ppm"), nullptr, Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    // Decoded a second time, apart from the texture, to give the test something to compare the
    // texture's pixels with.
    m.fileImage = Image::fromFile(dir.file("picture.ppm"));
    // Six files that differ in the two letters the * in the cube map's file name stands for. Those
    // letters also seed the picture: "bk" gives 98 + 107 = 205.
    for (const char* face : {"bk", "ft", "up", "dn", "rt", "lf"})
        writePPM(dir.file(std::string("sky_") + face + ".ppm"), 4, 4, gradient(4, 4, face[0] + face[1]));
    m.cube = Texture::fromFile(dir.file("sky_*.ppm"), ImageFormat::RGB8(), Texture::DIM_CUBE_MAP,
                               Texture::Settings::buffer());

    auto light = Light::spot("lamp", Vector3(0, 3, 0), Vector3(0, -1, 0), 0.6f, Color3::white(), 1, 0, 0, true, 32);
    // The light goes away at the end of this function; the shared pointer keeps its shadow map for
    // the test.
    m.shadow = light->shadowMap();

    std::vector<Vector3> p = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    std::vector<int> idx = {0, 1, 2};
    // Sized for both arrays together, 3 * 12 bytes of positions and 3 * 4 of indices, 48 in all.
    m.buffer = VertexBuffer::create(p.size() * sizeof(Vector3) + idx.size() * sizeof(int));
    m.positions = AttributeArray(p, m.buffer);
    m.indices = IndexStream(idx, m.buffer);

    auto material = UniversalMaterial::createDiffuse(Color3(1, 0, 0));
    material->setName("Paint");
    m.decals = std::make_shared<DecalCollectionNew>(material, 8);
    auto decal = Decal::create("b", nullptr);
    decal->setFrame(CoordinateFrame(Matrix3::fromAxisAngle(Vector3(1, 1, 0).direction(), 0.3f), Vector3(1, 2, 3)));
    decal->setScale(Vector3(2, 1, 4));
    decal->setUvOffsetStart(Vector2(0.25f, 0.25f));
    m.decals->update(decal);
    m.decals->update(Decal::create("a", nullptr));
    // The order of these calls matters: the active list is built from the decals handed in above,
    // the visible list is taken from it, and the upload comes last so that it covers both.
    m.decals->updateActiveIndices();
    std::deque<int> visible;
    m.decals->appendActiveIndices(visible);
    m.decals->setVisibleIndices(visible);
    m.decals->upload();

    auto model = riggedModel();
    // Saved and loaded again, so the model under test is one read from a file on the worker, not
    // the one built in memory.
    model->saveGeometryCache(dir.file("rig.lbg"));
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("rig.lbg");
    auto loaded = ArticulatedModel::create(spec, "rig");
    m.bones = loaded->boneTexture();
    // Fetched before the GL thread uploads the texture, while the pixels are still pending. A
    // missing bone texture is left for the test to report, as gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    if (m.bones) m.bonePixels = m.bones->pendingPixels();
    loaded->pose(m.surfaces, CoordinateFrame(), ArticulatedModel::Pose(), CoordinateFrame(), ArticulatedModel::Pose());
    return m;
}

} // namespace

using StageT2Upload = StageGLTest;

// Makes the objects on a worker, shows that no watched GL call happened there, then uses them one
// by one on the GL thread and compares what GL holds with the CPU copies.
TEST_F(StageT2Upload, EveryObjectMadeOnAWorkerUploadsOnTheGLThreadAndReadsBack) {
    quilltest::TempDir dir("stagegl");
    Made made;
    {
        // Every GL call on the way is recorded, from whatever thread.
        GLCallRecorder recorder;
        std::thread worker([&] { made = makeOnWorker(dir); });
        // The join orders the worker's writes to `made` before the reads below, so no lock is
        // needed.
        worker.join();
        // The message is evaluated just on failure, so front() is not reached while the list is
        // empty.
        EXPECT_TRUE(recorder.calls().empty()) << recorder.calls().front();
    }
    // Nothing is in GL yet: the pixels wait; sizes and formats are known.
    EXPECT_TRUE(made.plain->pendingPixels());
    ASSERT_TRUE(made.bones);
    EXPECT_EQ(made.shadow->depthTexture()->width(), 32);

    // Asking for the id is what triggers the upload: before it the pixels were pending, and the
    // next check finds them released.
    ASSERT_NE(made.plain->openGLID(), 0u);
    EXPECT_FALSE(made.plain->pendingPixels());
    auto back = made.plain->readBack();
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBytes(*back, *made.plainPixels));

    auto fileBack = made.file->readBack();
    ASSERT_TRUE(fileBack);
    EXPECT_TRUE(sameBytes(*fileBack, *made.fileImage->pixels()));

    ASSERT_NE(made.cube->openGLID(), 0u);
    EXPECT_EQ(made.cube->openGLTextureTarget(), unsigned(GL_TEXTURE_CUBE_MAP));
    for (int face = 0; face < 6; ++face) {
        // The cube map's faces are read singly; just their size is checked here, not their
        // colours.
        auto faceBack = made.cube->readBack(nullptr, face);
        ASSERT_TRUE(faceBack);
        EXPECT_EQ(faceBack->width(), 4);
    }

    auto depth = made.shadow->depthTexture()->readBack();
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->width(), 32);

    const unsigned vbo = made.buffer->openGLVertexBufferID();
    ASSERT_NE(vbo, 0u);
    // Positions and indices share this buffer, so comparing its whole size covers both arrays.
    const auto bytes = bufferBytes(vbo, made.buffer->totalSize());
    EXPECT_EQ(std::memcmp(bytes.data(), made.buffer->data(), bytes.size()), 0);

    // The decal collection filled and uploaded on the worker: its textures
    // go up now with the worker's bytes.
    auto info = made.decals->infoTexture->readBack();
    ASSERT_TRUE(info);
    EXPECT_TRUE(sameBytes(*info, *made.decals->infoBuffer));
    auto index = made.decals->indexTexture->readBack();
    ASSERT_TRUE(index);
    // Two decals are visible and an index takes one float, so the first two texels are the ones
    // that count.
    EXPECT_EQ(std::memcmp(index->buffer(), made.decals->indexBuffer->buffer(), 2 * sizeof(float)), 0);

    auto bones = made.bones->readBack();
    // Both are tested before they are dereferenced, since makeOnWorker fills the pixels just when
    // there is a bone texture.
    ASSERT_TRUE(bones && made.bonePixels);
    EXPECT_TRUE(sameBytes(*bones, *made.bonePixels));

    // The posed surface draws: its arrays reach GL with the vertices.
    ASSERT_EQ(made.surfaces.size(), 1u);
    auto surface = std::dynamic_pointer_cast<UniversalSurface>(made.surfaces[0]);
    ASSERT_TRUE(surface && surface->hasGPUGeometry());
    EXPECT_EQ(surface->gpuPositions().size(), 3);
    // Asking for the id makes the index buffer upload; zero would mean that it never reached GL.
    EXPECT_NE(surface->gpuIndices().buffer()->openGLVertexBufferID(), 0u);
}

// The same comparison with the collection filled on the GL thread itself, and with more decals.
TEST_F(StageT2Upload, DecalTexturesEqualTheCPUBuffersByteForByte) {
    auto material = UniversalMaterial::createDiffuse(Color3(0, 1, 0));
    material->setName("Sticker");
    DecalCollectionNew decals(material, 512);
    for (int i = 0; i < 20; ++i) {
        auto d = Decal::create("decal" + std::to_string(i), nullptr);
        d->setFrame(
            CoordinateFrame(Matrix3::fromAxisAngle(Vector3::unitZ(), 0.1f * float(i)), Vector3(float(i), 0, 1)));
        d->setScale(Vector3(1.0f + float(i), 2, 0.5f));
        // Angle, position, scale and UV end vary with i, so data written to the wrong decal's
        // place changes the bytes. The UV end runs from 1 for the first decal down to 1/20 for the
        // last.
        d->setUvOffsetEnd(Vector2(0.5f, 1.0f / float(i + 1)));
        decals.update(d);
    }
    decals.updateActiveIndices();
    std::deque<int> visible;
    decals.appendActiveIndices(visible);
    decals.setVisibleIndices(visible);
    decals.upload();
    ASSERT_NE(decals.infoTexture->openGLID(), 0u);
    auto info = decals.infoTexture->readBack();
    auto index = decals.indexTexture->readBack();
    ASSERT_TRUE(info && index);
    EXPECT_TRUE(sameBytes(*info, *decals.infoBuffer));
    // Texels past the visible count hold whatever they held: only the list.
    EXPECT_EQ(std::memcmp(index->buffer(), decals.indexBuffer->buffer(), size_t(decals.numVisible()) * sizeof(float)),
              0);

    // A second upload after a change sends the info texture again.
    auto moved = Decal::create("decal3", nullptr);
    // The new object carries the name of a decal from the loop. The active and visible lists are
    // not rebuilt, as just the decal's data changes, and so the info texture alone is compared.
    moved->setFrame(CoordinateFrame(Vector3(-5, 0, 0)));
    decals.update(moved);
    decals.upload();
    EXPECT_TRUE(sameBytes(*decals.infoTexture->readBack(), *decals.infoBuffer));
}

TEST_F(StageT2Upload, ADecalWithAZeroScaleIsLeftOutOfTheUpload) {
    auto material = UniversalMaterial::createDiffuse(Color3(0, 0, 1));
    DecalCollectionNew decals(material, 4);
    auto flat = Decal::create("flat", nullptr);
    // One zero axis is enough: such a scale has no inverse, and dividing by it would put
    // infinities in the texture.
    flat->setScale(Vector3(1, 0, 1));
    auto good = Decal::create("good", nullptr);
    testing::internal::CaptureStderr();
    // update() returns true for the flat decal as well; what tells of the omission is the line on
    // stderr, captured for the check below.
    EXPECT_TRUE(decals.update(flat));
    EXPECT_TRUE(decals.update(good));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("zero scale left out: flat"), std::string::npos) << log;
    decals.updateActiveIndices();
    std::deque<int> visible;
    decals.appendActiveIndices(visible);
    // The flat decal keeps slot 0 although it is not active, so the good one is found at 1.
    EXPECT_EQ(visible, std::deque<int>{1});
    // Asked for it anyway, the list still leaves it out.
    decals.setVisibleIndices(std::deque<int>{0, 1});
    // Asked for slots 0 and 1, the list keeps one, while numDecals() still counts both.
    EXPECT_EQ(decals.numVisible(), 1);
    EXPECT_EQ(decals.numDecals(), 2);
    decals.upload();
    auto info = decals.infoTexture->readBack();
    ASSERT_TRUE(info);
    const float* texels = static_cast<const float*>(info->buffer());
    // Covers two rows of texels with four floats to a texel. A division by the zero scale would
    // show as an infinity or a NaN.
    for (size_t i = 0; i < size_t(info->width()) * 2 * 4; ++i) EXPECT_TRUE(std::isfinite(texels[i])) << i;

    // With a scale again it is drawn in the slot it kept.
    flat->setScale(Vector3(1, 1, 1));
    // The collection has to be handed the decal again after its scale changed, and the active list
    // rebuilt, before slot 0 can come back.
    decals.update(flat);
    decals.updateActiveIndices();
    // Emptied first because the indices are appended; the 1 from before would otherwise stay in
    // front.
    visible.clear();
    decals.appendActiveIndices(visible);
    EXPECT_EQ(visible, (std::deque<int>{0, 1}));
}

// Follows a texture and a buffer from their release on a worker, through the waiting list, to
// their deletion on the GL thread.
TEST_F(StageT2Upload, ObjectsDroppedOffTheGLThreadAreGoneAfterTheDrain) {
    auto texture =
        Texture::createEmpty("dropped", 4, 4, ImageFormat::RGBA8(), Texture::DIM_2D, Texture::Settings::buffer());
    auto buffer = VertexBuffer::create(64);
    // Asking for the ids creates the GL objects. Without them there would be nothing to delete
    // later.
    const GLuint textureID = texture->openGLID();
    const GLuint bufferID = buffer->openGLVertexBufferID();
    ASSERT_TRUE(glIsTexture(textureID));
    ASSERT_TRUE(glIsBuffer(bufferID));
    // Taken as a base because the list belongs to the process; the check after the join looks for
    // exactly two more entries.
    const size_t waiting = GLContextRecord::deferredDeleteCount();
    // Moved and not copied, so the worker holds the last references and the destructors run on its
    // thread. `mutable` lets the lambda reset its captures.
    std::thread worker([t = std::move(texture), b = std::move(buffer)]() mutable {
        t.reset();
        b.reset();
        // Off the render thread the drain does nothing.
        EXPECT_FALSE(GLContextRecord::drainDeferredDeletes());
    });
    worker.join();
    EXPECT_EQ(GLContextRecord::deferredDeleteCount(), waiting + 2);
    // Waiting in the list is not deletion: both names are still valid in GL until the drain.
    EXPECT_TRUE(glIsTexture(textureID));
    EXPECT_TRUE(glIsBuffer(bufferID));
    // The next frame drains the list.
    rd()->beginFrame();
    EXPECT_EQ(GLContextRecord::deferredDeleteCount(), 0u);
    EXPECT_FALSE(glIsTexture(textureID));
    EXPECT_FALSE(glIsBuffer(bufferID));
}

TEST_F(StageT2Upload, CleanupDropsLiveBuffersWhichUploadAgainAtTheirNextUse) {
    auto live = VertexBuffer::create(16);
    std::memset(live->data(), 0x5A, 16);
    // The bytes were written straight through data(), so the buffer is told that its CPU copy
    // changed before the upload on the next line.
    live->markChanged();
    const GLuint first = live->openGLVertexBufferID();
    auto dropped = VertexBuffer::create(16);
    const GLuint droppedID = dropped->openGLVertexBufferID();
    // The last reference dies on another thread, so this buffer's GL name is waiting for deletion
    // when the cleanup starts.
    std::thread([d = std::move(dropped)]() mutable { d.reset(); }).join();

    testing::internal::CaptureStderr();
    VertexBuffer::cleanupAllVertexBuffers();
    const std::string log = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match just at the start, so this tests that the log begins with
    // that text.
    EXPECT_EQ(log.rfind("VertexBuffer::cleanupAllVertexBuffers ", 0), 0u) << log;
    EXPECT_FALSE(glIsBuffer(first));
    // The cleanup also takes care of the name that was waiting, not just of buffers still in use.
    EXPECT_FALSE(glIsBuffer(droppedID));
    EXPECT_EQ(VertexBuffer::liveGLBufferCount(), 0);

    // The object outlived its GL buffer and makes a new one from its CPU bytes. The new id is not
    // compared with the first, because GL may hand out the same name again.
    const GLuint again = live->openGLVertexBufferID();
    ASSERT_NE(again, 0u);
    const auto bytes = bufferBytes(again, 16);
    EXPECT_EQ(bytes, std::vector<uint8>(16, 0x5A));
}

TEST_F(StageT2Upload, TheGuardFailsAGLCallFromAnotherThread) {
    // The ON_ALL_THREADS form is needed because the failure is raised on the worker; the plain
    // macro sees just those of its own thread. The join belongs inside the statement, so that the
    // failure arrives while the macro is listening.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] {
                                               GLuint name = 0;
                                               glGenBuffers(1, &name);
                                           }).join(),
                                           "glGenBuffers was called off the GL thread");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] {
                                               GLuint name = 0;
                                               // Takes the other route to record(): glGenBuffers
                                               // goes through a hooked GLEW pointer, glGenTextures
                                               // through the exported wrapper.
                                               glGenTextures(1, &name);
                                           }).join(),
                                           "glGenTextures was called off the GL thread");
    // Off the render thread the engine asks nothing of GL.
    std::thread([] {
        auto t = Texture::createEmpty("worker", 2, 2);
        // The answers off the GL thread are 0 and null, not failures. No macro expects a failure
        // here, so a watched GL call behind any of these lines would fail the test.
        EXPECT_EQ(t->openGLID(), 0u);
        EXPECT_EQ(t->readBack(), nullptr);
        EXPECT_EQ(VertexBuffer::create(8)->openGLVertexBufferID(), 0u);
    }).join();
}

TEST_F(StageT2Upload, ACopiedLightGetsItsOwnShadowMap) {
    auto light = Light::spot("lamp", Vector3(0, 3, 0), Vector3(0, -1, 0), 0.6f, Color3::white(), 1, 0, 0, true, 64);
    auto copy = Light::create(*light);
    ASSERT_TRUE(copy->shadowMap());
    // The map and its depth texture are checked separately: two maps sharing one texture would
    // still overwrite each other's depth.
    EXPECT_NE(copy->shadowMap(), light->shadowMap());
    EXPECT_NE(copy->shadowMap()->depthTexture(), light->shadowMap()->depthTexture());
    EXPECT_EQ(copy->shadowMap()->width(), 64);
    // The settings do carry over: the copy's own map has the size and the far plane of the first.
    EXPECT_EQ(copy->shadowMap()->projection().farPlaneZ(), light->shadowMap()->projection().farPlaneZ());
}
