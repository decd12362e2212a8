// A parser plug-in for the tests: hands out parsers that build a one-
// triangle model named after the file, and counts the parsers alive so a
// test can see the plug-in's own deleter run.
#include "GLG3D/ArticulatedModel.h"
#include "ModelBaseParser.h"
#include <atomic>

namespace {

std::atomic<int> g_live{0};

class TestParser : public ModelBaseParser {
public:
    TestParser() { ++g_live; }
    ~TestParser() override { --g_live; }

    std::shared_ptr<G3D::ArticulatedModel> load(const std::string& path, std::string& error) override {
        if (path.find("broken") != std::string::npos) {
            error += "test parser: broken file\n";
            return nullptr;
        }
        auto model = G3D::ArticulatedModel::createEmpty(path);
        auto g = model->addGeometry("tri");
        g->cpuVertexArray.vertex.resize(3);
        g->cpuVertexArray.vertex[1].position = G3D::Vector3(1, 0, 0);
        g->cpuVertexArray.vertex[2].position = G3D::Vector3(0, 1, 0);
        auto mesh = model->addMesh("tri", model->addPart("root"), g, nullptr);
        mesh->cpuIndexArray = {0, 1, 2};
        g->computeBounds();
        mesh->computeBounds();
        return model;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ModelBaseParser* allocateParser() { return new TestParser(); }
extern "C" __attribute__((visibility("default"))) void deleterParser(ModelBaseParser* p) { delete p; }
extern "C" __attribute__((visibility("default"))) int liveTestParsers() { return g_live.load(); }
