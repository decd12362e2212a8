// Scene files as the stage renderer reads them: the entity table with every
// entity kind, the lighting environment and the material specifications the
// scene names. Input: the scene's text, a NUL, then the text of a material
// file that the scene can name as "m.lbu" (it lies in the folder beside the
// scene file). Bad text may only throw G3D::ParseError, and a scene naming a
// data file that is not there G3D::FileNotFound; a scene that loads
// must write a text that loads again to the same entities, and a material
// specification that reads must write one that reads to the same text.
#include "FuzzSupport.h"
#include "G3D/Any.h"
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/ParseError.h"
#include "GLG3D/Entity.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace G3D;

namespace {

void checkMaterial(const std::string& text) {
    Any any;
    try {
        any = Any::parse(text, "m.lbu");
    } catch (const ParseError& e) {
        if (e.line < 1 || e.character < 1) std::abort();
        return;
    }
    try {
        UniversalMaterial::Specification spec(any);
        const std::string written = spec.toAny().unparse();
        UniversalMaterial::Specification again(Any::parse(written));
        if (again.toAny().unparse() != written) std::abort();
    } catch (const ParseError&) {}
}

std::vector<std::string> names(const Scene& scene) {
    std::vector<std::string> out;
    for (const auto& e : scene.entityArray())
        if (e) out.push_back(e->name());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    std::cerr.rdbuf(quiet.rdbuf());
    quiet.str("");
    static const std::string folder = "/dev/shm/quill-scenefuzz-" + std::to_string(::getpid());
    static const bool made = std::filesystem::create_directories(folder + "/s.Scene") || true;
    (void)made;

    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string sceneText = input.substr(0, split);
    const std::string materialText = split == std::string::npos ? std::string() : input.substr(split + 1);
    checkMaterial(materialText);

    const std::string path = folder + "/s.Scene.Any";
    writeFile(path, reinterpret_cast<const uint8_t*>(sceneText.data()), sceneText.size());
    writeFile(folder + "/s.Scene/m.lbu", reinterpret_cast<const uint8_t*>(materialText.data()), materialText.size());
    FileSystem::clearCache(folder);
    std::shared_ptr<Scene> scene;
    try {
        scene = Scene::create(path);
    } catch (const ParseError&) {
        return 0;
    } catch (const FileNotFound&) {
        return 0;
    }
    if (!scene) std::abort();
    for (const auto& e : scene->entityArray())
        if (e && !scene->contains(e)) std::abort();

    // What loaded writes back, and reads again to the same entities.
    const std::string again = folder + "/again.Scene.Any";
    try {
        scene->toAny().save(again);
        std::shared_ptr<Scene> back = Scene::create(again);
        if (!back || names(*back) != names(*scene)) std::abort();
    } catch (const ParseError&) {
        std::abort();
    }
    return 0;
}
