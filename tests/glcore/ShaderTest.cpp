/*
 * Exercises the shader object from its files or strings to pixels on the screen. A specification
 * names the source of each stage; creating a shader loads and preprocesses the stages, and a
 * program is compiled on demand for a set of macros and then cached. Failures go through a prompt
 * or an assertion, both recorded by the test base, and queued answers stand in for the user's
 * choice. Drawing tests apply a shader over a rectangle and read pixels back from a 64 by 64
 * target that was cleared to black. The failure behaviour, the shader registry and the data
 * folders are state shared between tests.
 */
#include "GLTestSupport.h"
#include "G3D/Any.h"
#include "G3D/FileNotFound.h"
#include "G3D/System.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/Texture.h"
#include <cstdio>
#include <fstream>

using G3D::Color4;
using G3D::ImageFormat;
using G3D::Rect2D;
using G3D::Core::Args;
using G3D::Core::RenderDevice;
using G3D::Core::Sampler;
using G3D::Core::Shader;
using G3D::Core::Texture;

namespace {

// Passes the texture coordinate on as uv. kFlatPixel does not read it, which GL permits for an
// output of an earlier stage.
const char* const kVertex = R"(#version 330
in vec4 g3d_Vertex;
in vec2 g3d_TexCoord0;
out vec2 uv;
void main() {
    uv = g3d_TexCoord0;
    gl_Position = g3d_ObjectToScreenMatrix * g3d_Vertex;
}
)";

// The colour comes entirely from the uniform paint, so a pixel read back shows which value was
// bound.
const char* const kFlatPixel = R"(#version 330
uniform vec4 paint;
out vec4 result;
void main() { result = paint; }
)";

// Shader files in a folder of their own, found through the data folders.
class ShaderFiles : public GLTest {
protected:
    // The base set-up comes first, and the folder is registered before a test looks up a pattern.
    // The clear to opaque black gives a known background, which tests rely on to prove that
    // nothing was drawn.
    void SetUp() override {
        GLTest::SetUp();
        G3D::System::addDataDirectory(dir.path());
        rd = std::make_unique<RenderDevice>();
        rd->init(64, 64);
        rd->push2D();
        rd->setColorClearValue(Color4(0, 0, 0, 1));
        rd->clear();
    }
    // The pop matches the push in SetUp. The failure behaviour is static and one test switches it
    // to REPORT, so it is put back here even when that test stops early.
    void TearDown() override {
        rd->pop2D();
        Shader::setFailureBehavior(Shader::PROMPT);
        GLTest::TearDown();
    }
    // Writing the same name again replaces the content, which is how tests mimic an edited file.
    // The stream is a temporary, so the text is flushed and the file closed before the path is
    // returned. Binary mode keeps the line ends as written.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    quilltest::TempDir dir{"shader-files"};
    std::unique_ptr<RenderDevice> rd;
};

TEST(ShaderSpecification, StagesByExtensionAndNames) {
    G3D::Array<std::string> files = {"a.VRT", "b.frg", "c.txt", "d.glsl", "noext", "e.geo"};
    // Filters the array in place and keeps the order. Upper case counts as well ("a.VRT"), and a
    // name without an extension is dropped.
    Shader::filterExtensions(files);
    EXPECT_EQ(files, (G3D::Array<std::string>{"a.VRT", "b.frg", "d.glsl", "e.geo"}));

    // The slot follows from the extension, not from the place in the list: the geometry file comes
    // last here but lands in slot 1, between vertex 0 and pixel 2. The empty name is ignored.
    const Shader::Specification s(G3D::Array<std::string>{"/x/w.vtx", "", "/x/w.pix", "/x/w.geo"});
    EXPECT_EQ(s.shaderStage[0], Shader::Source(Shader::FILE, "/x/w.vtx"));
    EXPECT_EQ(s.shaderStage[1], Shader::Source(Shader::FILE, "/x/w.geo"));
    EXPECT_EQ(s.shaderStage[2], Shader::Source(Shader::FILE, "/x/w.pix"));
    EXPECT_EQ(Shader::stageName(1), std::string("Geometry"));
    EXPECT_EQ(Shader::stageName(7), std::string("Invalid Stage"));

    // The key's ending chooses the kind of source: "vertexFile" gives a FILE, "geometryString" and
    // "pixelString" give a STRING.
    const Shader::Specification fromAny(G3D::Any::parse(
        "{ vertexFile = \"v.vrt\"; geometryString = \"void main() { }\"; pixelString = \"void main() { }\"; }"));
    EXPECT_EQ(fromAny.shaderStage[0], Shader::Source(Shader::FILE, "v.vrt"));
    EXPECT_EQ(fromAny.shaderStage[1].type, Shader::STRING);
    EXPECT_EQ(fromAny.shaderStage[2].value, "void main() { }");
}

TEST_F(ShaderFiles, UnusableFileNamesAndTextWithoutCodeAreReported) {
    // Three assertions come from two names. "m.glsl" is long enough but names no stage, which
    // reports once; "a.b" has 3 characters, so it fails both the length check and the extension
    // check.
    const Shader::Specification s(G3D::Array<std::string>{"m.glsl", "a.b"});
    ASSERT_EQ(assertions().size(), 3u);
    EXPECT_EQ(assertions()[0], "false|Invalid filename given to Shader::Specification():\nm.glsl");
    EXPECT_EQ(assertions()[1], "fname.size() > 4|Invalid filename given to Shader::Specification():\na.b");
    EXPECT_EQ(assertions()[2], "false|Invalid filename given to Shader::Specification():\na.b");
    EXPECT_EQ(s.shaderStage[2].value, "a.b") << "both count as pixel; the later wins";

    assertions().clear();
    // The constructor with one string expects code and tests for a semicolon. The assertion does
    // not stop it, so the source is still a STRING holding the file name.
    const Shader::Source source("shader.pix");
    EXPECT_EQ(source.type, Shader::STRING);
    ASSERT_EQ(assertions().size(), 1u);
    // rfind with position 0 can match at the start alone, which makes it a prefix test; whatever
    // follows the prefix is left open.
    EXPECT_EQ(assertions()[0].rfind("value.find(';') != std::string::npos|The Source(string) constructor only         "
                                    "accepts GLSL code, not filenames. The passed in string was:\n shader.pix \n",
                                    0),
              0u);
}

TEST_F(ShaderFiles, PatternsAreFoundDirectlyOrInTheirPrefixFolderAndShared) {
    file("Widget/Widget_paint.vrt", kVertex);
    file("Widget/Widget_paint.pix", kFlatPixel);
    file("Widget/Widget_paint.txt", "notes");
    // The pattern does not exist directly in the data folder. The part before the underscore,
    // "Widget", is then tried as a folder, which leads to Widget/Widget_paint.*. The .txt file
    // matches the pattern but is not a stage file.
    auto shader = Shader::getShaderFromPattern("Widget_paint.*");
    EXPECT_EQ(shader->name(), "Widget_paint.*");
    EXPECT_EQ(shader->specification().shaderStage[0].value, dir.path() + "/Widget/Widget_paint.vrt");
    EXPECT_TRUE(shader->specification().shaderStage[1].value.empty());
    EXPECT_EQ(Shader::getShaderFromPattern("Widget_paint.*"), shader);
    EXPECT_EQ(Shader::getShaderFromPattern("Widget/Widget_paint.*"), shader) << "the same files";

    EXPECT_THROW(Shader::getShaderFromPattern("Nothing.*"), G3D::FileNotFound);
    // Here the underscore is at position 0, so the folder name would be empty. That is reported as
    // an assertion and the lookup still ends in the exception. "Nothing.*" has no underscore,
    // hence one assertion in all.
    EXPECT_THROW(Shader::getShaderFromPattern("_Leading.*"), G3D::FileNotFound);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "prefixLoc != 0|LAUNCH_SHADER pattern (_Leading.*) must not begin with an underscore, "
                               "since that implies an empty directory name.");
}

TEST_F(ShaderFiles, NamesFollowTheStageFiles) {
    const std::string v = file("a.vrt", kVertex), p = file("a.pix", kFlatPixel), other = file("b.pix", kFlatPixel);
    struct Case {
        Shader::Source vertex, pixel;
        const char* name;
    };
    // A pixel file whose base name agrees with the vertex file, or that has no vertex file beside
    // it, gives "a.*". A vertex file paired with a string or with a differently named file gives
    // "a.vrt, etc.", and two strings leave nothing to name the shader by.
    const Case cases[] = {
        {Shader::Source(Shader::FILE, v), Shader::Source(Shader::FILE, p), "a.*"},
        {Shader::Source(Shader::FILE, v), Shader::Source(kFlatPixel), "a.vrt, etc."},
        {Shader::Source(kVertex), Shader::Source(Shader::FILE, p), "a.*"},
        {Shader::Source(Shader::FILE, v), Shader::Source(Shader::FILE, other), "a.vrt, etc."},
        {Shader::Source(kVertex), Shader::Source(kFlatPixel), "???"},
    };
    for (const Case& c : cases) {
        Shader::Specification s;
        s.shaderStage[0] = c.vertex;
        s.shaderStage[2] = c.pixel;
        EXPECT_EQ(Shader::create(s)->name(), c.name);
    }
    Shader::Specification text;
    // A stage given as text has no path, so this marker serves as its source name in messages.
    text.shaderStage[0] = Shader::Source(kVertex);
    EXPECT_EQ(Shader::create(text)->stageSources()[0].sourceName, "<:Vertex:>");
}

TEST_F(ShaderFiles, AStageFileThatCannotBeReadReachesTheCaller) {
    Shader::Specification s;
    s.shaderStage[2] = Shader::Source(Shader::FILE, dir.path() + "/gone.pix");
    // The error is thrown as a plain std::string, so a handler for std::exception would not catch
    // it. FAIL returns from the test when nothing is thrown.
    try {
        Shader::create(s);
        FAIL() << "no shader from a missing file";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "File not found in readWholeFile: " + dir.path() + "/gone.pix");
    }
}

TEST_F(ShaderFiles, APixelStageAloneRunsBehindTheDefaultVertexStage) {
    const std::string pixel =
        file("solo.pix", "#version 330\nin vec2 texCoord;\nout vec4 result;\n"
                         "void main() { result = vec4(texCoord.x > 0.5 ? 1.0 : 0.0, 0, 0, 1); }\n");
    auto shader = Shader::create(Shader::Specification(G3D::Array<std::string>{pixel}));
    const Shader::StageSource& v = shader->stageSources()[0];
    // 12 is the length of "/default.vrt"; the folder before it depends on where the data files
    // lie.
    EXPECT_EQ(v.sourceName.substr(v.sourceName.size() - 12), "/default.vrt");
    EXPECT_EQ(v.versionLine, "#version 330\n");
    EXPECT_TRUE(v.insertedCode.empty());
    Args args;
    // The rectangle covers the whole target, so texCoord.x runs from 0 to 1 over 64 pixels. Pixel
    // 10 has its centre at 10.5 / 64 = 0.16 and stays black; pixel 50 is at 50.5 / 64 = 0.79 and
    // turns red.
    args.setRect(Rect2D::xywh(0, 0, 64, 64));
    rd->apply(shader, args);
    EXPECT_EQ(gl().pixel(10, 30), rgba(0, 0, 0));
    EXPECT_EQ(gl().pixel(50, 30), rgba(255, 0, 0));
}

TEST_F(ShaderFiles, TheUnlitShaderDrawsAColourOrATexturedColour) {
    auto unlit = Shader::unlitShader();
    EXPECT_EQ(Shader::unlitShader(), unlit);
    EXPECT_EQ(unlit->name(), "unlit.*");
    Args flat;
    flat.setUniform("color", Color4(0, 1, 0, 1));
    // The two draws split the target at x = 32, so pixel 10 shows the flat draw and pixel 50 the
    // textured one.
    flat.setRect(Rect2D::xywh(0, 0, 32, 64));
    rd->apply(unlit, flat);
    const uint8_t texel[4] = {255, 0, 255, 255};
    auto t = Texture::fromMemory("magenta", texel, ImageFormat::RGBA8(), 1, 1, 1, 1,
                                 Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D, false);
    Args textured;
    // The macro selects the textured variant of the same shader, which is compiled as a separate
    // program. With a white colour the texel arrives unchanged, so magenta is expected exactly.
    textured.setMacro("HAS_TEXTURE");
    textured.setUniform("color", Color4(1, 1, 1, 1));
    textured.setUniform("textureMap", t, Sampler::buffer());
    textured.setRect(Rect2D::xywh(32, 0, 32, 64));
    rd->apply(unlit, textured);
    // Indexing the empty list is harmless in this form, because the streamed part is evaluated
    // just when the expectation fails.
    EXPECT_TRUE(assertions().empty()) << assertions()[0];
    EXPECT_EQ(gl().pixel(10, 10), rgba(0, 255, 0));
    EXPECT_EQ(gl().pixel(50, 10), rgba(255, 0, 255));
}

TEST_F(ShaderFiles, OneProgramPerMacroTextNotPerUniformValue) {
    auto shader = shaderFromText(kVertex, "#version 330\nuniform vec4 paint;\nout vec4 result;\n"
                                          "void main() { result = paint * SCALE; }\n");
    Args a, b, c;
    // a and b have equal macros but different paint values and must share a program; c differs in
    // SCALE. Three retrievals thus leave two cached programs.
    a.setMacro("SCALE", 1);
    b.setMacro("SCALE", 1);
    c.setMacro("SCALE", 2);
    a.setUniform("paint", Color4(1, 0, 0, 1));
    b.setUniform("paint", Color4(0, 1, 0, 1));
    std::string messages;
    auto pa = shader->retrieveProgram(a, messages);
    auto pb = shader->retrieveProgram(b, messages);
    ASSERT_TRUE(pa) << messages;
    EXPECT_EQ(pa, pb);
    EXPECT_NE(shader->retrieveProgram(c, messages), pa);
    EXPECT_EQ(shader->cachedProgramCount(), 2);
    // Reloading may change the text, so the cached programs are dropped and the next retrieval
    // compiles again.
    shader->reload();
    EXPECT_EQ(shader->cachedProgramCount(), 0);
    EXPECT_NE(shader->retrieveProgram(a, messages), nullptr);
}

TEST_F(ShaderFiles, CompilerMessagesNameTheIncludedFileAndItsLine) {
    // A type error: Mesa keeps the source number for these (an undeclared
    // name it reports under source 0).
    const std::string helper = file("helper.glsl", "float helper() {\n    return vec3(1.0);\n}\n");
    const std::string pixel =
        file("broken.pix",
             "#version 330\n#include \"helper.glsl\"\nout vec4 result;\nvoid main() { result = vec4(helper()); }\n");
    Shader::Specification s(G3D::Array<std::string>{file("broken.vrt", kVertex), pixel});
    auto shader = Shader::create(s);
    std::string messages;
    EXPECT_EQ(shader->retrieveProgram(Args(), messages), nullptr);
    EXPECT_NE(messages.find(helper + ":2("), std::string::npos) << messages;
    EXPECT_NE(messages.find("return"), std::string::npos) << messages;
}

TEST_F(ShaderFiles, AnUnmetExpectStopsTheCompilerAtItsLine) {
    auto shader = shaderFromText(kVertex, "#version 330\nout vec4 result;\n#expect TAPS \"tap count\"\n"
                                          "void main() { result = vec4(TAPS); }\n");
    std::string messages;
    EXPECT_EQ(shader->retrieveProgram(Args(), messages), nullptr);
    EXPECT_NE(messages.find("<:Pixel:>:3("), std::string::npos) << messages;
    EXPECT_NE(messages.find("Expected TAPS argument, tap count"), std::string::npos) << messages;
    Args args;
    args.setMacro("TAPS", 2);
    messages.clear();
    EXPECT_NE(shader->retrieveProgram(args, messages), nullptr) << messages;
}

TEST_F(ShaderFiles, AFailedCompileAsksAndReloadsTheFixedFiles) {
    const std::string pixel = file("fix.pix", "#version 330\nout vec4 result;\nvoid main() { result = oops; }\n");
    auto shader = Shader::create(Shader::Specification(G3D::Array<std::string>{file("fix.vrt", kVertex), pixel}));
    Args args;
    // The first pixel text has no paint uniform. The value is set already so that the same Args
    // can draw once the file has been replaced.
    args.setUniform("paint", Color4(0, 0, 1, 1));
    args.setRect(Rect2D::xywh(0, 0, 64, 64));
    rd->apply(shader, args);
    ASSERT_EQ(prompts().size(), 1u) << "nobody chose: nothing drawn";
    // The line of the error; Mesa names source 0 for an undeclared name.
    EXPECT_EQ(prompts()[0].rfind("Shader Compilation Failed|", 0), 0u) << prompts()[0];
    EXPECT_NE(prompts()[0].find(":3("), std::string::npos) << prompts()[0];
    EXPECT_NE(prompts()[0].find("oops"), std::string::npos) << prompts()[0];
    EXPECT_EQ(gl().pixel(5, 5), rgba(0, 0, 0));

    // Rewriting the file does not touch the loaded shader. The second apply therefore fails on the
    // old text and prompts again, and the queued answer 0 makes it read the new file and draw
    // blue.
    file("fix.pix", kFlatPixel);
    promptAnswers().push_back(0); // Reload
    rd->apply(shader, args);
    EXPECT_EQ(prompts().size(), 2u);
    EXPECT_EQ(gl().pixel(5, 5), rgba(0, 0, 255));
    EXPECT_EQ(shader->cachedProgramCount(), 1);

    // Asked again until a reload works; "Debug" without a debugger goes on.
    file("fix.pix", "#version 330\nvoid main() { broken }\n");
    shader->reload();
    // Answer 0 reloads a file that is still broken, which brings up a second prompt; answer 1 then
    // ends the loop with no program. These two add to the earlier two, giving 4.
    promptAnswers().assign({0, 1});
    EXPECT_EQ(shader->compileAndBind(args, true), nullptr);
    EXPECT_EQ(prompts().size(), 4u);
}

// A file gone by the time "Reload" is chosen is shown in the dialog again;
// it never leaves the draw that asked.
TEST_F(ShaderFiles, AReloadThatFindsTheFileGoneAsksAgain) {
    const std::string pixel = file("gone.pix", "#version 330\nout vec4 result;\nvoid main() { result = oops; }\n");
    auto shader = Shader::create(Shader::Specification(G3D::Array<std::string>{file("gone.vrt", kVertex), pixel}));
    // The file goes after creation, so the shader still holds its text. The first prompt is for
    // the undeclared name and the second for the failed reload.
    ASSERT_EQ(std::remove(pixel.c_str()), 0);
    promptAnswers().assign({0, 1}); // Reload, then Debug
    std::shared_ptr<Shader::ShaderProgram> program;
    EXPECT_NO_THROW(program = shader->compileAndBind(Args(), true));
    EXPECT_EQ(program, nullptr);
    ASSERT_EQ(prompts().size(), 2u);
    EXPECT_EQ(prompts()[1], "Shader Compilation Failed|File not found in readWholeFile: " + pixel + "\n");
}

TEST_F(ShaderFiles, PromptTextKeepsWholeLinesAndDropsExtensionWarnings) {
    auto shader = shaderFromText(kVertex, kFlatPixel);
    std::shared_ptr<Shader::ShaderProgram> program;
    // Calls the handler directly with a made-up log. Both dropped lines hold the words "extension"
    // and "warning", in either case; "kept warning" holds just one of them. "cut" has no line end,
    // so it counts as an incomplete line and is left out.
    shader->handleError(Shader::COMPILE_FAILURE, Args(),
                        "a.pix:1(1): error: one\nWARNING: extension GL_X is odd\n0:2: extension warning\nkept warning\n"
                        "cut",
                        program);
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0], "Shader Compilation Failed|a.pix:1(1): error: one\nkept warning\n");
}

TEST_F(ShaderFiles, ReportingInsteadOfAskingIsAnAssertion) {
    // In this mode the failure is an assertion and no choice is offered, so the call returns null
    // at once instead of looping over reloads.
    Shader::setFailureBehavior(Shader::REPORT);
    auto shader = shaderFromText(kVertex, "#version 330\nvoid main() { nope };\n");
    EXPECT_EQ(shader->compileAndBind(Args(), true), nullptr);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0].rfind("false|Shader Compilation Error (see log): \n <:Pixel:>", 0), 0u)
        << assertions()[0];
    EXPECT_TRUE(prompts().empty());
}

TEST_F(ShaderFiles, AStageThatFailsToPreprocessLeavesAShaderWithoutPrograms) {
    // The include is resolved while the shader is created, so the prompt appears before anything
    // asks for a program. The missing file is looked for in the folder of the file that includes
    // it.
    const std::string pixel = file("lost.pix", "#include \"missing.glsl\"\nvoid main() { }\n");
    auto shader = Shader::create(Shader::Specification(G3D::Array<std::string>{file("lost.vrt", kVertex), pixel}));
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_NE(prompts()[0].find(pixel + "(1): #included file " + dir.path() + "/missing.glsl not found.\n"),
              std::string::npos)
        << prompts()[0];
    // The slots are filled in order, vertex, geometry, pixel. The failure in the last one leaves
    // two entries, the empty geometry stage included.
    EXPECT_EQ(shader->stageSources().size(), 2) << "the stages before the pixel stage";
    std::string messages;
    // With incomplete stages there is nothing to compile, so the request is refused with a message
    // that names the shader.
    EXPECT_EQ(shader->retrieveProgram(Args(), messages), nullptr);
    EXPECT_EQ(messages, "lost.*: the shader's stages did not load; reload it once its files are fixed.\n");

    file("missing.glsl", "float found;\n");
    shader->reload();
    EXPECT_EQ(shader->stageSources().size(), 3);
}

TEST_F(ShaderFiles, ReloadAllReloadsTheLiveAndForgetsTheDead) {
    // Three separate objects with equal specifications, so the registry must cope with several
    // shaders for the same sources.
    auto a = shaderFromText(kVertex, kFlatPixel);
    auto b = shaderFromText(kVertex, kFlatPixel);
    auto c = shaderFromText(kVertex, kFlatPixel);
    std::string messages;
    a->retrieveProgram(Args(), messages);
    c->retrieveProgram(Args(), messages);
    // Taken while b is still alive. The later comparison is "at most", since shaders left over
    // from earlier tests may be dropped in the same pass.
    const int before = Shader::registrySize();
    b.reset();
    Shader::reloadAll();
    EXPECT_LE(Shader::registrySize(), before - 1);
    EXPECT_EQ(a->cachedProgramCount(), 0);
    EXPECT_EQ(c->cachedProgramCount(), 0);
    const auto shared = Shader::getShaderFromCache(a->specification());
    EXPECT_TRUE(shared == a || shared == c) << "equal specifications share a live shader";
}

// A shader from files through the preprocessor (an include, an #expect, a
// #for over a macro), bound with a uniform array, a texture and a sampler,
// drawing a picture that is read back and compared texel by texel.
TEST_F(ShaderFiles, FilesThroughThePreprocessorDrawAKnownPicture) {
    // The weight is 0 in the upper half, so mix returns the band colour there, and 1 in the lower
    // half, where it returns the texture.
    file("bands/common.glsl", "// Top half: bands; bottom half: the texture.\n"
                              "float textureWeight(vec2 p) { return p.y < 0.5 ? 0.0 : 1.0; }\n");
    file("bands/bands.vrt", std::string(kVertex));
    // The #for is unrolled before GLSL sees the text. With BANDS at 4 it yields four lines, the
    // first being "if (band == 0) { c = bandColor[0]; }", so the array is indexed with constants.
    file("bands/bands.pix", R"(#version 330
#include "common.glsl"
#expect BANDS "number of colour bands"
uniform vec4 bandColor[BANDS];
uniform sampler2D stripes;
in vec2 uv;
out vec4 result;
void main() {
    int band = int(uv.x * float(BANDS));
    vec4 c = vec4(0.0);
#for (int i = 0; i < BANDS; ++i)
    if (band == $(i)) { c = bandColor[$(i)]; }
#endfor
    result = mix(c, texture(stripes, uv), textureWeight(uv));
}
)");
    auto shader = Shader::getShaderFromPattern("bands/bands.*");
    ASSERT_EQ(shader->name(), "bands.*");

    // Four texels in one row, each stretched over 16 of the 64 pixels and so lined up with a
    // colour band.
    const uint8_t texels[16] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    auto stripes = Texture::fromMemory("stripes", texels, ImageFormat::RGBA8(), 4, 1, 1, 1,
                                       Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D, false);
    const Color4 colors[4] = {Color4(1, 0, 0, 1), Color4(0, 1, 0, 1), Color4(0, 0, 1, 1), Color4(1, 1, 1, 1)};
    Args args;
    args.setMacro("BANDS", 4);
    for (int i = 0; i < 4; ++i) args.setArrayUniform("bandColor", i, colors[i]);
    // Nearest sampling returns the stored bytes unchanged. Linear filtering would blend
    // neighbouring texels and break the exact comparison below.
    args.setUniform("stripes", stripes, Sampler(G3D::WrapMode::CLAMP, G3D::InterpolateMode::NEAREST_NO_MIPMAP));
    args.setRect(Rect2D::xywh(0, 0, 64, 64));
    rd->apply(shader, args);
    ASSERT_TRUE(prompts().empty()) << prompts()[0];
    ASSERT_TRUE(assertions().empty()) << assertions()[0];

    // Rows are read from the top so that y agrees with the 2D coordinates of the rectangle.
    const auto picture = gl().readTopDown();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int band = x / 16;
            uint8_t expected[4];
            for (int k = 0; k < 4; ++k) {
                // Pixel (20, 10) lies in band 1 of the upper half and expects 0, 255, 0, 255;
                // pixel (20, 40) expects texel 1, which is 40, 50, 60, 255. The band colours are
                // all 0 or 1, so the cast has nothing to round.
                expected[k] = y < 32 ? uint8_t(colors[band][k] * 255.0f) : texels[band * 4 + k];
            }
            const uint8_t* got = &picture[size_t(y * 64 + x) * 4];
            ASSERT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(expected, expected + 4))
                << "pixel " << x << "," << y;
        }
    }
}

} // namespace
