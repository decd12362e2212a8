/*
 * Checks sampler settings as plain values and as the OpenGL sampler objects made from them. A
 * Sampler comes from a preset, a constructor or parsed text; GLSamplerObject::create then returns
 * the live object with equal settings or sets up another, taking a released OpenGL name when there
 * is one. The object cache and the list of released names belong to the whole process and outlive
 * each test, so tests compare their sizes with an earlier reading instead of fixed numbers.
 */
#include "GLTestSupport.h"
#include "G3D/Any.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/Sampler.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

using G3D::Any;
using G3D::DepthReadMode;
using G3D::InterpolateMode;
using G3D::WrapMode;
using G3D::Core::GLSamplerObject;
using G3D::Core::Sampler;

namespace {

class Samplers : public GLTest {
protected:
    // Asks OpenGL for the value instead of the settings object, so the tests see what really
    // arrived.
    GLint parameter(const std::shared_ptr<GLSamplerObject>& o, GLenum p) {
        GLint v = 0;
        glGetSamplerParameteriv(o->glSamplerID(), p, &v);
        return v;
    }
};

// Works on its own copy and returns it, so an expected preset can be written as one expression and
// the argument stays as it was.
Sampler with(Sampler s, float maxAnisotropy, DepthReadMode depth = DepthReadMode::DEPTH_NORMAL) {
    s.maxAnisotropy = maxAnisotropy;
    s.depthReadMode = depth;
    return s;
}

TEST_F(Samplers, PresetValues) {
    // The first half of each pair is a reference, so the preset functions have to return objects
    // that live on after the call. Expected values built without the helper keep the constructor's
    // anisotropy; the others need 1.
    const std::pair<const Sampler&, Sampler> cases[] = {
        {Sampler::defaults(), Sampler(WrapMode::TILE, InterpolateMode::TRILINEAR_MIPMAP)},
        {Sampler::buffer(), with(Sampler(WrapMode::CLAMP, InterpolateMode::NEAREST_NO_MIPMAP), 1.0f)},
        {Sampler::video(), with(Sampler(WrapMode::CLAMP, InterpolateMode::BILINEAR_NO_MIPMAP), 1.0f)},
        {Sampler::cubeMap(), with(Sampler(WrapMode::CLAMP, InterpolateMode::BILINEAR_MIPMAP), 1.0f)},
        {Sampler::shadow(),
         with(Sampler(WrapMode::ZERO, InterpolateMode::NEAREST_NO_MIPMAP), 1.0f, DepthReadMode::DEPTH_LEQUAL)},
        {Sampler::clampedTrilinear(), Sampler(WrapMode::CLAMP, InterpolateMode::TRILINEAR_MIPMAP)},
        {Sampler::clampedNearestMipMap(), with(Sampler(WrapMode::CLAMP, InterpolateMode::NEAREST_MIPMAP), 1.0f)},
    };
    for (const auto& [preset, expected] : cases) EXPECT_TRUE(preset == expected) << preset.toAny().unparse();
    EXPECT_EQ(Sampler::defaults().maxMipMap, 1000);
    EXPECT_EQ(Sampler::defaults().minMipMap, -1000);
}

TEST_F(Samplers, TextFormReadsOverTheDefaults) {
    struct Case {
        const char* text;
        Sampler expected;
    };
    // Giving xWrapMode alone sets both directions. The reverse does not hold: the next case gives
    // yWrapMode alone and x keeps its default, TILE.
    Sampler clampBoth = Sampler::defaults();
    clampBoth.xWrapMode = clampBoth.yWrapMode = WrapMode::CLAMP;
    Sampler mips = Sampler::defaults();
    // Mip levels may be written as fractions and are rounded by adding 0.5 and cutting toward
    // zero: 2.5 becomes 3, but -1000 becomes -999.5 and then -999.
    mips.maxMipMap = 3;
    mips.minMipMap = -999;
    mips.mipBias = 0.5f;
    mips.yWrapMode = WrapMode::ZERO;
    // The default wrap mode is TILE, so CLAMP here shows that a wrong spelling does not fall back
    // to the default. As with a valid name, y follows x.
    Sampler misspelt = Sampler::defaults();
    misspelt.xWrapMode = misspelt.yWrapMode = WrapMode::CLAMP;
    misspelt.interpolateMode = InterpolateMode::TRILINEAR_MIPMAP;
    const Case cases[] = {
        {"Sampler { xWrapMode = \"CLAMP\"; }", clampBoth},
        {"Sampler { maxMipMap = 2.5; minMipMap = -1000; mipBias = 0.5; yWrapMode = \"ZERO\"; }", mips},
        // A misspelt enumerator reads as the value 0.
        {"Sampler { xWrapMode = \"tile\"; interpolateMode = \"BILINEAR\"; }", misspelt},
        {"Sampler::buffer()", Sampler::buffer()},
        {"Sampler::shadow()", Sampler::shadow()},
        {"Sampler::defaults()", Sampler::defaults()},
        {"SamplerSettings { }", Sampler::defaults()},
    };
    for (const Case& c : cases) EXPECT_TRUE(Sampler(Any::parse(c.text)) == c.expected) << c.text;

    // A wrong key is an error, although a wrong enumerator name is not. Braced names are checked
    // by their beginning, so SamplerSettings passes above while Texture fails here.
    const std::pair<const char*, const char*> failures[] = {
        {"Sampler::buffer(1)", "Wrong number of elements"},
        {"Sampler::Buffer()", "Unrecognized name for Sampler constructor or factory method."},
        {"Texture { }", "Expected a name beginning with Sampler"},
        {"Sampler { wrap = \"TILE\"; }", "Unread Any table key \"wrap\""},
        {"Sampler { mipBias = \"x\"; }", "Expected type"},
        {"Sampler { maxMipMap = 1e20; }", "Number out of range"},
    };
    for (const auto& [text, message] : failures) {
        const std::string why = parseFailure<Sampler>(text);
        EXPECT_NE(why.find(message), std::string::npos) << text << ": " << why;
    }
}

TEST_F(Samplers, WritingLeavesOutTheDepthModeAndRoundsMipLevelsOnTheWayBack) {
    const Any written = Sampler::shadow().toAny();
    EXPECT_EQ(written.name(), "Sampler");
    std::vector<std::string> keys;
    for (const auto& kv : written.table()) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"interpolateMode", "xWrapMode", "yWrapMode", "maxAnisotropy", "maxMipMap",
                                              "minMipMap", "mipBias"}));
    // The round trip loses information: the depth mode is not written, so a shadow sampler reads
    // back as DEPTH_NORMAL, and the lower mip limit moves from -1000 to -999. The upper limit
    // survives, since 1000.5 is cut to 1000.
    const Sampler back(Any::parse(written.unparse()));
    EXPECT_EQ(back.depthReadMode, DepthReadMode::DEPTH_NORMAL);
    EXPECT_EQ(back.minMipMap, -999);
    EXPECT_EQ(back.maxMipMap, 1000);
    EXPECT_EQ(back.xWrapMode, WrapMode::ZERO);
}

TEST(SamplerValues, EqualityAndHashTellEveryFieldApart) {
    const Sampler a(WrapMode::TILE, InterpolateMode::BILINEAR_MIPMAP);
    const Sampler b(WrapMode::TILE, InterpolateMode::LINEAR_MIPMAP_NEAREST);
    EXPECT_FALSE(a == b) << "the same GL state, still two settings";
    EXPECT_NE(a.hashCode(), b.hashCode());
    Sampler c = a;
    EXPECT_EQ(c.hashCode(), a.hashCode());
    c.mipBias = 0.25f;
    EXPECT_NE(c.hashCode(), a.hashCode());
    c = a;
    c.depthReadMode = DepthReadMode::DEPTH_GEQUAL;
    EXPECT_FALSE(c == a);
    Sampler nan = a;
    nan.mipBias = std::nanf("");
    // NaN differs from itself, so a sampler holding one is not even equal to itself. The object
    // cache test below depends on this.
    EXPECT_FALSE(nan == nan);
    EXPECT_EQ(nan.hashCode(), nan.hashCode()) << "a NaN adds nothing to the hash";
}

TEST_F(Samplers, EqualSettingsShareOneObjectAndNamesAreReused) {
    std::ostringstream log;
    std::ostream* saved = Shellkit::err;
    Shellkit::err = &log;
    Sampler settings(WrapMode::CLAMP, InterpolateMode::NEAREST_MIPMAP);
    settings.mipBias = 0.125f;
    auto first = GLSamplerObject::create(settings);
    EXPECT_EQ(GLSamplerObject::create(settings), first);
    const GLuint name = first->glSamplerID();
    const int freeBefore = GLSamplerObject::freeNameCount();
    // This was the last owner, so the object dies and its name joins the free list. The cache
    // itself must not keep objects alive.
    first.reset();
    EXPECT_EQ(GLSamplerObject::freeNameCount(), freeBefore + 1);
    // Drops what the first create may have logged, so the text checked next comes from the second
    // create alone.
    log.str("");
    auto second = GLSamplerObject::create(settings);
    EXPECT_EQ(second->glSamplerID(), name) << "the released name comes back";
    EXPECT_EQ(log.str(), "") << "no new GL name";

    auto other = GLSamplerObject::create(Sampler(WrapMode::TILE, InterpolateMode::NEAREST_MIPMAP_LINEAR));
    // Names left over from earlier tests could serve this request without a call to OpenGL. With
    // none left before, the second sampler has taken the one free name and a new one must be
    // generated.
    if (freeBefore == 0) {
        EXPECT_EQ(log.str(), "glGenSamplers \n");
    }
    // The stream is local to this test, so the global pointer must be put back before the function
    // returns.
    Shellkit::err = saved;

    Sampler nan = settings;
    nan.maxAnisotropy = std::nanf("");
    const int entries = GLSamplerObject::cacheSize();
    auto n1 = GLSamplerObject::create(nan);
    auto n2 = GLSamplerObject::create(nan);
    EXPECT_NE(n1, n2) << "a NaN setting never finds itself";
    EXPECT_EQ(GLSamplerObject::cacheSize(), entries + 2);
}

// A table of samplers kept by a static made before the first sampler dies
// after the list of released names; its samplers still give their names
// back there. In a process of its own, so this sampler is the process's first.
TEST_F(Samplers, SamplersHeldByAnOlderStaticAreReleasedSafelyAtExit) {
    // This style runs the test program again for the child process, so samplers made by earlier
    // tests do not exist there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&] {
        static std::vector<std::shared_ptr<GLSamplerObject>> scratch;
        for (int i = 0; i < 3; ++i) {
            Sampler s = Sampler::defaults();
            // Each bias differs, so the three requests give three objects instead of sharing one.
            s.mipBias = 0.25f * float(i + 1);
            scratch.push_back(GLSamplerObject::create(s));
        }
        // One released now, so the list holds a name when it dies.
        scratch.pop_back();
        // std::exit destroys static objects, which a plain end of the child's work might not do;
        // that destruction is what the test is about.
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Samplers, SettingsBecomeSamplerParameters) {
    struct Case {
        InterpolateMode mode;
        GLint mag, min;
    };
    const Case cases[] = {
        {InterpolateMode::TRILINEAR_MIPMAP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {InterpolateMode::BILINEAR_MIPMAP, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {InterpolateMode::NEAREST_MIPMAP, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {InterpolateMode::BILINEAR_NO_MIPMAP, GL_LINEAR, GL_LINEAR},
        {InterpolateMode::NEAREST_NO_MIPMAP, GL_NEAREST, GL_NEAREST},
        {InterpolateMode::LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {InterpolateMode::NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {InterpolateMode::NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const Case& c : cases) {
        // Different modes for x and y show which one each direction uses: S takes x, while T and R
        // both take y.
        Sampler s(WrapMode::CLAMP, WrapMode::ZERO, c.mode);
        s.minMipMap = 2;
        s.maxMipMap = 5;
        auto o = GLSamplerObject::create(s);
        EXPECT_EQ(parameter(o, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(parameter(o, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(parameter(o, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(o, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
        EXPECT_EQ(parameter(o, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_BORDER);
        EXPECT_EQ(parameter(o, GL_TEXTURE_COMPARE_MODE), GL_NONE);
        GLfloat lod[2] = {};
        glGetSamplerParameterfv(o->glSamplerID(), GL_TEXTURE_MIN_LOD, &lod[0]);
        glGetSamplerParameterfv(o->glSamplerID(), GL_TEXTURE_MAX_LOD, &lod[1]);
        EXPECT_EQ(lod[0], 2.0f);
        EXPECT_EQ(lod[1], 5.0f);
    }

    // A reused name starts from the new settings, bias and LOD range included.
    Sampler biased(WrapMode::TILE, InterpolateMode::TRILINEAR_MIPMAP);
    biased.mipBias = 1.5f;
    biased.minMipMap = 3;
    auto b = GLSamplerObject::create(biased);
    const GLuint name = b->glSamplerID();
    b.reset();
    // OpenGL keeps errors until they are read. Emptying the queue here ties the error checked
    // below to the create call that follows.
    while (glGetError() != GL_NO_ERROR) {}
    auto plain = GLSamplerObject::create(Sampler(WrapMode::IGNORE, InterpolateMode::NEAREST_NO_MIPMAP));
    // The checks below mean something only on the name the biased sampler had, so the test stops
    // if another one came back.
    ASSERT_EQ(plain->glSamplerID(), name);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << "GL is asked for the mode IGNORE stands for, and refuses it";
    while (glGetError() != GL_NO_ERROR) {}
    // The starting values differ from the expected 0 and -1000, so a query that wrote nothing
    // could not pass.
    GLfloat bias = -1, minLod = -1;
    glGetSamplerParameterfv(name, GL_TEXTURE_LOD_BIAS, &bias);
    glGetSamplerParameterfv(name, GL_TEXTURE_MIN_LOD, &minLod);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(minLod, -1000.0f);
    EXPECT_EQ(parameter(plain, GL_TEXTURE_WRAP_S), GL_REPEAT) << "IGNORE keeps what the name had";
}

} // namespace
