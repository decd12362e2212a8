// The asset and import end-to-end test's hands into the document library:
// projects whose models and clips point into outside asset libraries, and
// what the program saved, read back through QuillCore.
//
//   QuillAssetRefsTool make-refs-project FOLDER NAME LIBRARY_DIR PANELS [PREFIX [UUID LABEL]]
//       PANELS panels named PREFIX 1 ... ("Panel" by default), each with a
//       model of "chair.obj" in the library LABEL ("Props") of uuid UUID
//       ("{props-lib}") at LIBRARY_DIR, and two clips of "music.wav" in the
//       same library.
//   QuillAssetRefsTool project-refs PROJECT.qmz
//       "library=UUID\tLABEL\tPATH", "clip=LIBRARY\tFILE", then per panel in
//       story order "panel=NAME\tFILE" followed by "model=LIBRARY\tFILE\tFOUND"
//       (FOUND 1 when the file the reference names exists).
#include "AssetsDirectory.h"
#include "Clip.h"
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "Track.h"
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: QuillAssetRefsTool make-refs-project FOLDER NAME LIBRARY_DIR PANELS [PREFIX [UUID LABEL]]\n"
                 "       QuillAssetRefsTool project-refs PROJECT.qmz\n";
    return 2;
}

int makeRefsProject(const std::string& folder, const std::string& name, const std::string& libraryDir, int panels,
                    const std::string& prefix, const std::string& libraryUuid, const std::string& label) {
    std::filesystem::create_directories(folder + "/Panels");
    Project project(64, 48);
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    project.setPanelFilePath("Panels");
    auto library = std::make_shared<AssetsDirectory>();
    library->uuid = libraryUuid;
    library->label = label;
    library->path = libraryDir;
    project.externalAssetsFilePaths().push_back(library);
    for (int i = 0; i < panels; ++i) {
        const std::string panelName = prefix + " " + std::to_string(i + 1);
        auto panel = std::make_shared<Panel>(panelName, 64, 48, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + panelName + ".qmn");
        auto chair = std::make_shared<StageEntryModel>("Chair");
        chair->setReferenceLibrary(libraryUuid);
        chair->setReferenceFilename("chair.obj");
        panel->stage(false)->addEntryToRoot(chair);
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        project.panelPushBack(panel);
    }
    if (project.tracks().empty()) {
        auto track = std::make_shared<Track>("Track 1");
        project.addTrack(track, -1);
    }
    for (int64_t start : {int64_t(0), int64_t(2000000)}) {
        auto clip = std::make_shared<Clip>(libraryUuid, "music.wav");
        clip->setTimelineIn(start);
        clip->setTimelineOut(start + 1000000);
        clip->setDuration(1000000);
        project.addClip(clip);
        project.tracks().front()->addClip(clip->uuid());
    }
    std::string error;
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

std::string folderOf(const Project& project, const std::string& library) {
    if (library == "local")
        return std::filesystem::path(project.currentFilePath()).parent_path().string() + "/" +
               project.localAssetsFilePath();
    for (const auto& dir : project.externalAssetsFilePathsConst())
        if (dir && dir->uuid == library) return dir->path;
    return {};
}

int projectRefs(const std::string& path) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) {
        std::cerr << "project not read: " << error << "\n";
        return 1;
    }
    for (const auto& dir : project.externalAssetsFilePathsConst())
        if (dir) std::cout << "library=" << dir->uuid << "\t" << dir->label << "\t" << dir->path << "\n";
    for (const auto& track : project.tracks())
        for (const std::string& uuid : track->clips())
            if (auto clip = project.clip(uuid))
                std::cout << "clip=" << clip->referenceLibraryUuid() << "\t" << clip->referenceFilename() << "\n";
    for (const auto& panel : project.panels()) {
        if (!panel) continue;
        std::cout << "panel=" << panel->name() << "\t" << panel->currentFilePath() << "\n";
        Panel copy;
        copy.setCurrentFilePath(panel->currentFilePath());
        std::string panelError;
        if (!copy.loadHeader(panelError) || !copy.loadStage(panelError)) {
            std::cerr << "panel not read: " << panelError << "\n";
            return 1;
        }
        for (const auto& [uuid, entry] : copy.stage(true)->stageEntries())
            if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry)) {
                const std::string library = model->referenceLibrary();
                const std::string file = library.empty()
                                             ? model->referenceFilename()
                                             : folderOf(project, library) + "/" + model->referenceFilename();
                std::cout << "model=" << library << "\t" << model->referenceFilename() << "\t"
                          << (std::filesystem::is_regular_file(file) ? 1 : 0) << "\n";
            }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if ((a.size() == 5 || a.size() == 6 || a.size() == 8) && a[0] == "make-refs-project")
        return makeRefsProject(a[1], a[2], a[3], std::stoi(a[4]), a.size() >= 6 ? a[5] : "Panel",
                               a.size() == 8 ? a[6] : "{props-lib}", a.size() == 8 ? a[7] : "Props");
    if (a.size() == 2 && a[0] == "project-refs") return projectRefs(a[1]);
    return usage();
}
