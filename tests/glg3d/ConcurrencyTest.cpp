#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollection.h"
#include "GLG3D/Light.h"
#include "GLG3D/Scene.h"
#include "GLG3D/ShadowMap.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "G3D/System.h"
#include "GLG3D/FileSystemLock.h"
#include "HangGuard.h"
#include "TestSupport.h"
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace G3D;

// Stage builds run on progress threads with no GL context: every object
// that later owns GL state must be made and filled there, several at once.
TEST(GlFreeObjects, BuiltOnSeveralThreadsAtOnce) {
    // No log capture here: a string buffer behind std::cerr is not thread-safe.
    constexpr int kThreads = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 20; ++round) {
                auto scene = Scene::create();
                const std::string id = std::to_string(t) + "-" + std::to_string(round);
                auto light = Light::spot("l" + id, Vector3(0, 4, 0), Vector3(0, -1, 0), 0.5f, Color3::white(), 1, 0, 0,
                                         true, 256 + t);
                scene->insert(light);
                if (!light->shadowMap() || light->shadowMap()->depthTexture()->width() != 256 + t) ++failures;

                auto model = ArticulatedModel::createEmpty("m" + id);
                model->addMesh("mesh", model->addPart("root"));
                model->setMaterialOverride(UniversalMaterial::create("mat" + id, UniversalMaterial::Specification()));
                auto visible = VisibleEntity::create("v" + id, nullptr, model);
                scene->insert(visible);

                auto decal = Decal::create("d" + id, nullptr);
                decal->setScale(Vector3(1, 2, 3));
                decal->updateGeometry();
                if (decal->positions().size() != 24) ++failures;

                auto dc = DecalCollection::create();
                dc->material = model->materialOverrides()[0];
                dc->add(decal->frame(), decal->scale(), decal->uvOffsetStart(), decal->uvOffsetEnd());
                dc->upload();
                if (!dc->infoTexture || dc->infoTexture->width() != 3) ++failures;

                Array<std::shared_ptr<Surface>> surfaces;
                scene->onPose(surfaces);
                if (surfaces.size() != 1 || surfaces[0]->name() != "v" + id) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

// A data-file lookup asks the file system under the engine's global lock:
// while another thread holds it the lookup waits, and answers once it is
// let go.
TEST(DataFileLookupLock, ALookupWaitsForTheEnginesFileSystemLock) {
    quilltest::HangGuard guard("a data-file lookup beside a holder of the engine's file-system lock");
    std::future<std::string> answer;
    {
        GMutexLock held(&engineFileSystemMutex());
        answer = std::async(std::launch::async,
                            [] { return System::findDataFile("no-such-data-file.quill", false, false); });
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    }
    EXPECT_EQ(answer.get(), "");
}
