#include "StageRenderHarness.h"
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/glheaders.h"
#include "HeadlessEGL.h"
#include "StageContextUse.h"
#include "Panel.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include <QDir>
#include <QImage>
#include <cmath>
#include <cstring>
#include <filesystem>
#include "QuillTestPaths.h"

namespace stagerender {

namespace {

HeadlessEGL& egl() {
    static HeadlessEGL* context = new HeadlessEGL(2, 1, false);
    return *context;
}

G3D::RenderDevice& renderDevice() {
    static G3D::RenderDevice* device = new G3D::RenderDevice();
    return *device;
}

} // namespace

std::string resourcesDir() {
    return std::filesystem::weakly_canonical(std::filesystem::path(QUILL_TEST_DATA_DIR) / ".." / ".." / "resources")
        .string();
}

StageRenderGL& StageRenderGL::get() {
    enterStageContext(egl);
    static StageRenderGL* gl = new StageRenderGL();
    return *gl;
}

StageRenderGL::StageRenderGL() {
    if (!egl().ok()) {
        m_error = egl().error();
        return;
    }
    G3D::GLContextRecord::setCurrent(egl().context());
    std::string error;
    if (!G3D::GLContextRecord::initGLEW(error)) {
        m_error = error;
        return;
    }
    setTarget(64, 64);
    renderDevice().init(64, 64);
    if (!renderDevice().initialized()) m_error = "RenderDevice::init failed: " + renderDevice().initError();
}

G3D::RenderDevice& StageRenderGL::device() { return renderDevice(); }

void StageRenderGL::setTarget(int width, int height) {
    enterStageContext(egl);
    if (width != m_width || height != m_height) {
        if (!m_target.make(width, height)) m_error = "target incomplete";
        m_width = width;
        m_height = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.framebuffer);
    G3D::RenderDevice& rd = renderDevice();
    rd.setHostFramebuffer(m_target.framebuffer);
    if (rd.initialized()) {
        rd.resize(width, height);
        rd.resetState();
        rd.setViewport(G3D::Rect2D::xywh(0, 0, float(width), float(height)));
    }
}

G3D::Color3 Picture::at(int x, int y) const {
    return G3D::Color3(float(byte(x, y, 0)) / 255.0f, float(byte(x, y, 1)) / 255.0f, float(byte(x, y, 2)) / 255.0f);
}

void Picture::save(const std::string& name) const {
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR);
    QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    image.save(QStringLiteral(QUILL_TEST_ARTEFACTS_DIR "/") + QString::fromStdString(name) + QStringLiteral(".png"));
}

Picture readTarget() {
    Picture p;
    p.width = StageRenderGL::get().width();
    p.height = StageRenderGL::get().height();
    std::vector<std::uint8_t> bottomUp(size_t(p.width) * size_t(p.height) * 4);
    p.rgba.resize(bottomUp.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, StageRenderGL::get().device().hostFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + size_t(y) * row, bottomUp.data() + size_t(p.height - 1 - y) * row, row);
    return p;
}

StageRenderFixture::StageRenderFixture(int panelWidth, int panelHeight, int viewW, int viewH)
    : project(panelWidth, panelHeight), viewWidth(viewW), viewHeight(viewH) {
    G3D::System::setAppDataDir(resourcesDir());
    panel = std::make_shared<Panel>("A", panelWidth, panelHeight, project.defaults());
    stage().addStagetoLumenbaseScene();
    ProjectSettings& s = settings();
    s.setShowStageGrid(false);
    s.setShowStageCanvasBackgroundOverlay(false);
    s.setShowStageCanvasForgroundOverlay(false);
    s.setShowStageAxisOverlay(false);
    s.setShowStageHighQualityPass(StageHighQualityPass::Primary);
    preferences.setShowNavigationOverlay(false);
    preferences.setShowTransformOverlay(false);
    preferences.setExteriorOpacity(1.0f);
    // Only the panel camera: the others' gizmos would cross the picture.
    for (const auto& c : {stage().editCamera(), stage().topCamera(), stage().leftCamera(), stage().frontCamera()})
        c->setVisibility(false);

    StageRenderGL& gl = StageRenderGL::get();
    gl.setTarget(viewWidth, viewHeight);
    app = std::make_unique<StageLumenbaseApp>(&window);
    StageRenderServices services;
    services.preferences = &preferences;
    app->setServices(services);
    G3D::RenderDevice* rd = &gl.device();
    app->initializeGL(rd);
    app->resize(rd, viewWidth, viewHeight, false);
    app->setProject(&project);
    app->setPanel(panel);
    app->setScene(stage().scene());
    app->setCamera(camera());
}

StageRenderFixture::~StageRenderFixture() {
    if (app) app->deleteGL();
    app.reset();
    G3D::GLContextRecord::drainDeferredDeletes();
}

Stage& StageRenderFixture::stage() { return *panel->stage(false); }

ProjectSettings& StageRenderFixture::settings() { return *project.settings(); }

std::shared_ptr<StageEntryCamera> StageRenderFixture::camera() { return stage().panelCamera(); }

void StageRenderFixture::look(const G3D::Vector3& eye, const G3D::Vector3& target) {
    const auto c = camera();
    c->setCameraType(StageEntryCameraTypePerspective);
    c->setTranslation(eye, false);
    c->setCameraLookAtPos(target, true, false, G3D::Vector3(0, 1, 0));
    c->updateEntryFrame();
}

std::shared_ptr<StageEntryModel> StageRenderFixture::addMesh(const std::string& label,
                                                             const std::vector<G3D::Vector3>& positions,
                                                             const std::vector<int>& indices, const G3D::Color3& color,
                                                             const std::vector<G3D::Vector3>& normals,
                                                             const std::shared_ptr<StageEntry>& parent) {
    using namespace G3D;
    auto model = ArticulatedModel::createEmpty(label);
    const int part = model->addPart("root");
    auto geometry = model->addGeometry("geometry");
    for (size_t i = 0; i < positions.size(); ++i) {
        CPUVertexArray::Vertex v;
        v.position = positions[i];
        v.normal = i < normals.size() ? normals[i] : Vector3(0, 0, 1);
        geometry->cpuVertexArray.vertex.append(v);
    }
    auto mesh = model->addMesh("mesh", part, geometry, UniversalMaterial::createDiffuse(color));
    mesh->cpuIndexArray.assign(indices.begin(), indices.end());
    geometry->computeBounds();
    mesh->computeBounds();

    auto material = std::make_shared<StageMaterial>(label + " Material");
    material->setDiffuseColor(color);
    stage().addStageMaterial(material);
    auto entry = std::make_shared<StageEntryModel>(label);
    // As a loaded reference does: the entry gets its own copy of the model.
    entry->installReference(label, model);
    entry->setMaterial(material->uuid());
    if (parent)
        stage().addEntryToParent(parent, entry);
    else
        stage().addEntryToRoot(entry);
    // Mirrors the entry and binds its material to the model.
    stage().addStageEntrytoLumenbaseScene(entry);
    return entry;
}

std::shared_ptr<StageEntryModel> StageRenderFixture::addRectangle(const std::string& label, float x0, float y0,
                                                                  float x1, float y1, float z, const G3D::Color3& color,
                                                                  const std::shared_ptr<StageEntry>& parent) {
    const std::vector<G3D::Vector3> corners = {G3D::Vector3(x0, y0, z), G3D::Vector3(x1, y0, z),
                                               G3D::Vector3(x1, y1, z), G3D::Vector3(x0, y1, z)};
    return addMesh(label, corners, {0, 1, 2, 0, 2, 3}, color, std::vector<G3D::Vector3>(4, G3D::Vector3(0, 0, 1)),
                   parent);
}

std::shared_ptr<StageMaterial> StageRenderFixture::materialOf(const std::shared_ptr<StageEntryModel>& entry) {
    return stage().stageMaterial(entry->material());
}

void StageRenderFixture::select(const std::vector<std::shared_ptr<StageEntry>>& entries) {
    auto& selected = stage().stageEntriesSelected();
    selected.clear();
    for (const auto& e : entries) selected.push_back(e->uuid());
}

G3D::Array<std::shared_ptr<G3D::Surface>> StageRenderFixture::surfaces() {
    G3D::Array<std::shared_ptr<G3D::Surface>> all;
    stage().scene()->onPose(all);
    G3D::Surface::sortFrontToBack(all, camera()->camera()->frame().lookVector());
    return all;
}

Picture StageRenderFixture::frame() { return frame(surfaces()); }

Picture StageRenderFixture::frame(const G3D::Array<std::shared_ptr<G3D::Surface>>& s) {
    StageRenderGL& gl = StageRenderGL::get();
    gl.setTarget(viewWidth, viewHeight);
    app->setScene(stage().scene());
    app->setCamera(camera());
    app->renderPanelCamera(&gl.device(), s);
    EXPECT_EQ(gl.device().stateDepth(), 0) << "a pushState without its popState";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return readTarget();
}

LogCapture::LogCapture() : m_savedOut(::out), m_savedErr(Shellkit::err) {
    ::out = &m_out;
    Shellkit::err = &m_err;
}

LogCapture::~LogCapture() {
    ::out = m_savedOut;
    Shellkit::err = m_savedErr;
}

int LogCapture::count(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
}

PinholeCamera PinholeCamera::of(const StageEntryCamera& camera, int panelWidth, int panelHeight, int viewWidth,
                                int viewHeight) {
    PinholeCamera p;
    p.viewWidth = viewWidth;
    p.viewHeight = viewHeight;
    p.frame = camera.camera()->frame();
    const double v = double(viewWidth) / double(viewHeight);
    if (camera.cameraType() == StageEntryCameraTypeOrthographic) {
        p.orthographic = true;
        p.halfWidth = camera.cameraOrthographicWidth() / 2.0;
        p.halfHeight = camera.cameraOrthographicWidth() * double(viewHeight) / double(viewWidth) / 2.0;
        return p;
    }
    const double a = double(panelWidth) / double(panelHeight);
    const double focal = camera.cameraFocalLength(), aperture = camera.cameraAperture().x;
    if (v > a) {
        // The panel's height fills the view's.
        p.halfHeight = aperture / a / 2.0 / focal;
        p.halfWidth = p.halfHeight * v;
    } else {
        p.halfWidth = aperture / 2.0 / focal;
        p.halfHeight = p.halfWidth / v;
    }
    return p;
}

void PinholeCamera::toCamera(const G3D::Vector3& world, double out3[3]) const {
    const double d[3] = {double(world.x) - frame.translation.x, double(world.y) - frame.translation.y,
                         double(world.z) - frame.translation.z};
    for (int c = 0; c < 3; ++c) {
        out3[c] = 0.0;
        for (int r = 0; r < 3; ++r) out3[c] += double(frame.rotation[r][c]) * d[r];
    }
}

void PinholeCamera::project(const G3D::Vector3& world, double& x, double& y) const {
    double c[3];
    toCamera(world, c);
    const double nx = orthographic ? c[0] / halfWidth : c[0] / -c[2] / halfWidth;
    const double ny = orthographic ? c[1] / halfHeight : c[1] / -c[2] / halfHeight;
    x = (nx + 1.0) / 2.0 * viewWidth;
    y = (1.0 - ny) / 2.0 * viewHeight;
}

bool PinholeCamera::pixelOnPlane(int px, int py, const G3D::Vector3& planePoint, const G3D::Vector3& planeNormal,
                                 double out3[3]) const {
    const double nx = (px + 0.5) / viewWidth * 2.0 - 1.0;
    const double ny = 1.0 - (py + 0.5) / viewHeight * 2.0;
    double q[3];
    toCamera(planePoint, q);
    double n[3];
    for (int c = 0; c < 3; ++c) {
        n[c] = 0.0;
        for (int r = 0; r < 3; ++r) n[c] += double(frame.rotation[r][c]) * planeNormal[r];
    }
    double origin[3] = {0, 0, 0}, dir[3] = {nx * halfWidth, ny * halfHeight, -1.0};
    if (orthographic) {
        origin[0] = nx * halfWidth;
        origin[1] = ny * halfHeight;
        dir[0] = dir[1] = 0.0;
    }
    const double denominator = dir[0] * n[0] + dir[1] * n[1] + dir[2] * n[2];
    if (std::abs(denominator) < 1e-12) return false;
    const double t = ((q[0] - origin[0]) * n[0] + (q[1] - origin[1]) * n[1] + (q[2] - origin[2]) * n[2]) / denominator;
    for (int c = 0; c < 3; ++c) out3[c] = origin[c] + t * dir[c];
    return true;
}

::testing::AssertionResult colorNear(const Picture& picture, int x, int y, const G3D::Color3& expected,
                                     double tolerance) {
    for (int c = 0; c < 3; ++c) {
        const double want = std::clamp(double(expected[c]), 0.0, 1.0) * 255.0;
        if (std::abs(double(picture.byte(x, y, c)) - want) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << picture.byte(x, y, 0) << ", " << picture.byte(x, y, 1)
                   << ", " << picture.byte(x, y, 2) << "), expected (" << expected.r * 255.0f << ", "
                   << expected.g * 255.0f << ", " << expected.b * 255.0f << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace stagerender
