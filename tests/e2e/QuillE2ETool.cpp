// The end-to-end test's own hands into the document library: it makes a
// project to start from and reads back what the program saved, through the
// same QuillCore a person's files go through.
//
//   QuillE2ETool make-project FOLDER NAME PANELS WIDTH HEIGHT
//   QuillE2ETool make-drawn-project FOLDER NAME PANELS WIDTH HEIGHT
//                                                 (the same, each panel with two bars of its own colours
//                                                 and places on its first layer)
//   QuillE2ETool panel-ppm PANEL.qmn OUT.ppm      (every layer, the stage layer too, over white; binary PPM)
//   QuillE2ETool panel-info PANEL.qmn             (name, size, layer count, texts)
//   QuillE2ETool project-panels PROJECT.qmz       (story order: "panel=NAME\tFILE")
//   QuillE2ETool project-timing PROJECT.qmz       ("fps=N"; in story order "timing=NAME\tFRAMES" and
//                                                 "panel=NAME\tFRAMES"; then per track in order
//                                                 "clip=TRACK\tLABEL\tIN\tOUT\tCLIPIN\tVOLUME\tFILE")
//   QuillE2ETool make-timeline-project FOLDER NAME AUDIO DURATIONS...
//                                                 (custom durations in frames at 24 fps, two tracks
//                                                 with one clip of AUDIO from 0 to 8 s each)
//   QuillE2ETool make-edit-project FOLDER NAME AUDIO  (four panels of 24 frames; "a" 0-2 s and "b" 3-5 s
//                                                 on the first track, "c" 1-4 s on the second)
//   QuillE2ETool stage-record PANEL.qmn           ("sha256=HEX" of the stage record, then its dump)
//   QuillE2ETool make-library-project FOLDER NAME LIBRARY_A LIBRARY_B [LIBRARY_C]
//                                                 (two panels; libraries "{A}" Alpha, "{B}" Beta and
//                                                 "{C}" Gamma when given;
//                                                 panel 1 has a model of each, panel 2 one of Beta; a
//                                                 clip of each on the first track)
//   QuillE2ETool project-libraries PROJECT.qmz    ("library=UUID\tLABEL\tPATH" in list order, then
//                                                 "model=PANEL\tLIBRARY\tFILE" in story order and
//                                                 "clip=LIBRARY\tFILE")
#include "Canvas.h"
#include "AssetsDirectory.h"
#include "Clip.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "Track.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StageRecord.h"
#include "QuillCoreStreams.h"
#include <sstream>
#include <QCryptographicHash>
#include <QByteArray>
#include <G3D/Color3.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reached when no command in main matches by name and argument count. It returns 2, while a
// command that ran and failed returns 1, so a calling script can tell the two apart.
int usage() {
    std::cerr << "usage: QuillE2ETool make-project FOLDER NAME PANELS WIDTH HEIGHT\n"
                 "       QuillE2ETool panel-ppm PANEL.qmn OUT.ppm\n"
                 "       QuillE2ETool panel-info PANEL.qmn\n"
                 "       QuillE2ETool project-panels PROJECT.qmz\n"
                 "       QuillE2ETool project-timing PROJECT.qmz\n"
                 "       QuillE2ETool stage-record PANEL.qmn\n"
                 "       QuillE2ETool make-expanded-assets-project FOLDER NAME PANELS\n";
    return 2;
}

// The preview the program gives a blank panel: its canvas in the project's
// background colour, 320 pixels wide.
std::shared_ptr<SimpleImage> blankPreview(const Project& project, int width, int height) {
    // The height keeps the canvas's proportions in whole numbers: 640 by 360 gives 360 * 320 / 640
    // = 180. The inner max avoids a division by zero, and the outer one keeps one row for very
    // flat canvases, such as 1000 by 2, where 640 / 1000 would come to 0.
    const int w = 320, h = std::max(1, w * height / std::max(1, width));
    const G3D::Color3 c = project.settings()->canvasBackgroundColor();
    SimpleImage rgba(w, h, 4);
    for (int i = 0; i < w * h; ++i) {
        // The cast cuts off the fraction instead of rounding, so a component of 0.5 becomes 127.
        // Components are expected to lie between 0 and 1.
        rgba.data[i * 4 + 0] = uint8_t(c.r * 255);
        rgba.data[i * 4 + 1] = uint8_t(c.g * 255);
        rgba.data[i * 4 + 2] = uint8_t(c.b * 255);
        rgba.data[i * 4 + 3] = 255;
    }
    return rgba.compressJPEG(90);
}

// Two bars on the panel's first layer, a wide one and a tall one, whose
// colours and places differ from panel to panel.
void drawBars(Panel& panel, int index, int width, int height) {
    // The canvas still owns the layer; this is only a borrowed pointer for the length of the call.
    // Without a canvas or a first layer the panel is left blank and no error is reported.
    Layer* layer = panel.canvas(false) ? panel.canvas(false)->getLayer(0).get() : nullptr;
    if (!layer) return;
    // Fills a tightly packed, opaque RGBA block of w by h pixels and copies it onto the layer with
    // its top left corner at x, y.
    const auto bar = [&](int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
        for (size_t p = 0; p < rgba.size() / 4; ++p) {
            rgba[p * 4 + 0] = r;
            rgba[p * 4 + 1] = g;
            rgba[p * 4 + 2] = b;
            rgba[p * 4 + 3] = 255;
        }
        layer->setPixels(rgba.data(), x, y, w, h);
    };
    // The pattern repeats after eight panels, so the panel with index 8 looks like the one with
    // index 0. Keeping step at 7 or less also keeps the colour sums within a byte: 200 - 20 * 7 =
    // 60, 60 + 24 * 7 = 228 and 90 + 18 * 7 = 216.
    const int step = index % 8;
    // The wide bar moves to the right with each step. On a 640 by 360 panel at step 2 it starts at
    // x = 64 + 64 = 128, y = 72, measures 213 by 45 and has the colour 160, 40, 108.
    bar(width / 10 + step * width / 20, height / 5, width / 3, height / 8, uint8_t(200 - 20 * step), 40,
        uint8_t(60 + 24 * step));
    // The tall bar moves down instead. On the same panel at step 2 it starts at x = 384, y = 120 +
    // 18 = 138 and measures 53 by 180. The wide bar ends at y = 117 there, so the two do not
    // overlap.
    bar(width * 3 / 5, height / 3 + step * height / 40, width / 12, height / 2, 30, uint8_t(90 + 18 * step), 160);
    // Runs once both bars are written, so that the box is worked out from the finished pixels.
    layer->generateBoundingBox();
}

// Saves each panel to its own file first and the project last, once it holds them all. The first
// failure ends the run with 1 and leaves the files already written on disk. On success the
// project's path goes to standard output, while errors go to standard error.
int makeProject(const std::string& folder, const std::string& name, int panels, int width, int height,
                bool drawn = false) {
    std::filesystem::create_directories(folder + "/Panels");
    Project project(width, height);
    const std::shared_ptr<SimpleImage> preview = blankPreview(project, width, height);
    // The project's path and panel folder are set before the loop because panelFolderPath() is
    // used there to place each panel file. The name "Panels" has to match the directory created
    // above.
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    project.setPanelFilePath("Panels");
    for (int i = 0; i < panels; ++i) {
        const std::string panelName = "Panel " + std::to_string(i + 1);
        auto panel = std::make_shared<Panel>(panelName, width, height, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + panelName + ".qmn");
        panel->setPreviewImageCompressed(preview);
        // Drawing has to come before the save, or the bars would not reach the panel's file. The
        // preview is not redrawn, so a drawn panel still carries the blank one.
        if (drawn) drawBars(*panel, i, width, height);
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        // Only a panel whose file was written is added, and the order of adding is the story
        // order.
        project.panelPushBack(panel);
    }
    std::string error;
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

// A project whose own asset library and its first folder, and the
// primitives library, were left expanded in Asset Libraries.
int makeExpandedAssetsProject(const std::string& folder, const std::string& name, int panels) {
    // Builds and saves an ordinary project first, then loads it again from disk, changes it and
    // saves it a second time. Both stages print the project's path, so it appears twice on
    // standard output.
    if (makeProject(folder, name, panels, 320, 180) != 0) return 1;
    Project project(320, 180);
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    std::string error;
    if (!project.load(error, nullptr)) {
        std::cerr << "project not read: " << error << "\n";
        return 1;
    }
    // The assets folder's location is taken from the loaded project, so this has to come after
    // load(). It makes "Sounds" exist on disk, to match the entry marked as expanded below.
    std::filesystem::create_directories(folder + "/" + project.localAssetsFilePath() + "/Sounds");
    project.localAssetsExpandedDirectories()[""] = true;
    project.localAssetsExpandedDirectories()["Sounds"] = true;
    project.primitiveAssetsExpandedDirectories()[""] = true;
    // The entries above are written straight into the project's maps, so the change is flagged by
    // hand before saving.
    project.setChangedSinceSave(true);
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

// One clip to be placed on a track. The times are in microseconds on the timeline, so an in of
// 3000000 and an out of 5000000 cover seconds 3 to 5.
struct ClipSpec {
    std::string label;
    int64_t in, out;
};

// Makes one panel per entry in durations, each counted in frames, and one list of clips per track.
// Without a tracks argument, both tracks get a single "tone" clip from 0 to 8 s. Every clip uses
// the same audio file.
int makeTimelineProject(const std::string& folder, const std::string& name, const std::string& audio,
                        const std::vector<int>& durations,
                        const std::vector<std::vector<ClipSpec>>& tracks = {{{"tone", 0, 8000000}},
                                                                            {{"tone", 0, 8000000}}}) {
    const int width = 640, height = 360;
    std::filesystem::create_directories(folder + "/Panels");
    Project project(width, height);
    const std::shared_ptr<SimpleImage> preview = blankPreview(project, width, height);
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    project.setPanelFilePath("Panels");
    ProjectSettings& settings = *project.settings();
    // At 24 frames per second a panel duration of 24 lasts one second. The settings belong to the
    // project, so what is set here and in the loop is stored by the project save at the end.
    settings.setFramesPerSecond(24);
    settings.setPlaybackType(ProjectPlaybackType::Custom);
    settings.setPlaybackLoop(true);
    for (size_t i = 0; i < durations.size(); ++i) {
        const std::string panelName = "Panel " + std::to_string(i + 1);
        auto panel = std::make_shared<Panel>(panelName, width, height, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + panelName + ".qmn");
        panel->setPreviewImageCompressed(preview);
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        project.panelPushBack(panel);
        // Durations are filed under the panel's uuid and not its position, so this needs the
        // finished panel. projectTiming looks them up by the same uuid.
        settings.setCustomTimingPanelDuration(panel->uuid(), durations[i]);
    }
    // Tops the project up to two tracks, whatever number a new one starts with. If one is already
    // there, only "Track 2" is added.
    while (project.tracks().size() < 2) {
        auto track = std::make_shared<Track>("Track " + std::to_string(project.tracks().size() + 1));
        project.addTrack(track, -1);
    }
    // Stops at the shorter of the two lists, so clip lists beyond the project's tracks are left
    // out and tracks without a list stay empty.
    for (size_t k = 0; k < tracks.size() && k < project.tracks().size(); ++k) {
        const std::shared_ptr<Track>& track = project.tracks()[k];
        for (const ClipSpec& spec : tracks[k]) {
            // An empty library: the file name is the whole path.
            auto clip = std::make_shared<Clip>("", audio);
            clip->setFullFilepath(audio);
            clip->setLabel(spec.label);
            clip->setTimelineIn(spec.in);
            clip->setTimelineOut(spec.out);
            // The duration is the same 8 s for each clip, whatever part of the timeline it covers:
            // "b" in the edit project spans 2 s and still carries 8000000. The audio file is not
            // opened here to measure it.
            clip->setDuration(8000000);
            // The project holds the clip itself and the track only its uuid. Both calls are
            // needed: projectTiming walks the uuids of a track and asks the project for each clip.
            project.addClip(clip);
            track->addClip(clip->uuid());
        }
    }
    std::string error;
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

// Reads the header and then the canvas, and does not go on to the canvas when the header fails.
// The stage is not loaded here; the commands that need it call loadStage themselves. On failure
// the reason is printed and the result is null, which callers turn into exit code 1.
std::shared_ptr<Panel> loadPanel(const std::string& path) {
    auto panel = std::make_shared<Panel>();
    panel->setCurrentFilePath(path);
    std::string error;
    if (!panel->loadHeader(error) || !panel->loadCanvas(error)) {
        std::cerr << "panel not read: " << error << "\n";
        return nullptr;
    }
    return panel;
}

int panelPpm(const std::string& path, const std::string& out) {
    auto panel = loadPanel(path);
    if (!panel) return 1;
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return 1;
    const int w = canvas->width(), h = canvas->height();
    std::shared_ptr<Layer> flat = canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true);
    // The buffer starts out opaque white, so if compositing yields no layer the picture is still
    // complete, just plain white.
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 255);
    if (flat) flat->getPixelRect(rgba.data(), 0, 0, w, h);
    std::ofstream file(out, std::ios::binary);
    // The PPM header gives the size and the largest channel value as text; a 320 by 180 canvas
    // gives "320 180". The pixels follow directly as raw bytes, which is why the file is opened in
    // binary mode.
    file << "P6\n" << w << " " << h << "\n255\n";
    // PPM has no alpha, so three of each four bytes are written: pixel 2 comes from bytes 8 to 10
    // and byte 11 is skipped.
    for (size_t i = 0; i < size_t(w) * h; ++i) file.write(reinterpret_cast<const char*>(&rgba[i * 4]), 3);
    return file.good() ? 0 : 1;
}

int panelInfo(const std::string& path) {
    auto panel = loadPanel(path);
    if (!panel) return 1;
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return 1;
    std::cout << "name=" << panel->name() << "\nwidth=" << canvas->width() << "\nheight=" << canvas->height()
              << "\nlayers=" << canvas->layerCount() << "\n";
    // Only text layers add a line, in the order of the canvas's layer list. The text is printed as
    // it stands, so one with line breaks takes up several lines.
    for (const std::shared_ptr<Layer>& layer : canvas->getLayers())
        if (layer && layer->type() == LayerType::Text && layer->layerText())
            std::cout << "text=" << layer->layerText()->text() << "\n";
    return 0;
}

int projectPanels(const std::string& path) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) {
        std::cerr << "project not read: " << error << "\n";
        return 1;
    }
    for (const auto& panel : project.panels())
        if (panel) std::cout << "panel=" << panel->name() << "\t" << panel->currentFilePath() << "\n";
    return 0;
}

// Prints frame counts for panels and microseconds for clips. Each duration appears under two
// prefixes, "timing" and "panel", with the same value.
int projectTiming(const std::string& path) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) {
        std::cerr << "project not read: " << error << "\n";
        return 1;
    }
    // Each caller reads the lines of its own prefix.
    std::cout << "fps=" << project.settings()->framesPerSecond() << "\n";
    for (const auto& panel : project.panels())
        if (panel)
            std::cout << "timing=" << panel->name() << "\t"
                      << project.settings()->customTimingPanelDuration(panel->uuid()) << "\n";
    ProjectSettings& settings = *project.settings();
    for (const auto& panel : project.panels())
        if (panel)
            std::cout << "panel=" << panel->name() << "\t" << settings.customTimingPanelDuration(panel->uuid()) << "\n";
    // The printed number is the track's position counted from 0. A null track is skipped but still
    // counted, so later tracks keep their numbers.
    for (size_t k = 0; k < project.tracks().size(); ++k) {
        const std::shared_ptr<Track>& track = project.tracks()[k];
        if (!track) continue;
        // A uuid for which the project has no clip is passed over without a message. For the edit
        // project, the clip on the second track begins "clip=1", then "c", 1000000 and 4000000.
        for (const std::string& uuid : track->clips())
            if (const std::shared_ptr<Clip> clip = project.clip(uuid))
                std::cout << "clip=" << k << "\t" << clip->label() << "\t" << clip->timelineIn() << "\t"
                          << clip->timelineOut() << "\t" << clip->clipIn() << "\t" << clip->volume() << "\t"
                          << clip->referenceFilename() << "\n";
    }
    return 0;
}

// The same hash the program's probe writes for the stage in memory.
int stageRecord(const std::string& path) {
    // The library's reading log stays out of what is printed.
    std::ostringstream log;
    // Points the library's global stream pointer at a local buffer. This has to happen before the
    // first load call, or the log lines would mix with the record on standard output.
    out = &log;
    auto panel = std::make_shared<Panel>();
    panel->setCurrentFilePath(path);
    std::string error;
    // The canvas is not read, as the record needs only the stage. A panel that loads but has no
    // stage counts as a failure too.
    if (!panel->loadHeader(error) || !panel->loadStage(error) || !panel->stage(false)) {
        std::cerr << "stage not read: " << error << "\n";
        return 1;
    }
    std::cout << StageRecord::text(*panel->stage(false));
    return 0;
}

// Builds one entry for the project's list of external libraries. Both times are a fixed value, so
// they do not differ from run to run.
std::shared_ptr<AssetsDirectory> library(const std::string& uuid, const std::string& label, const std::string& path) {
    auto l = std::make_shared<AssetsDirectory>();
    l->uuid = uuid;
    l->label = label;
    l->path = path;
    l->createdTime = l->modifiedTime = 1700000000;
    return l;
}

// The arguments a, b and c are the folders of the libraries. An empty c leaves the third one out.
// When given, it is only listed: the models and clips below refer to "{A}" and "{B}" alone.
int makeLibraryProject(const std::string& folder, const std::string& name, const std::string& a, const std::string& b,
                       const std::string& c) {
    const int width = 320, height = 180;
    std::filesystem::create_directories(folder + "/Panels");
    Project project(width, height);
    const std::shared_ptr<SimpleImage> preview = blankPreview(project, width, height);
    project.setCurrentFilePath(folder + "/" + name + ".qmz");
    project.setPanelFilePath("Panels");
    project.externalAssetsFilePaths().push_back(library("{A}", "Alpha", a));
    project.externalAssetsFilePaths().push_back(library("{B}", "Beta", b));
    if (!c.empty()) project.externalAssetsFilePaths().push_back(library("{C}", "Gamma", c));
    // One inner list per panel, naming the library of each model: two models on panel 1 and one on
    // panel 2. The number of lists also sets the number of panels.
    const std::vector<std::vector<std::string>> models = {{"{A}", "{B}"}, {"{B}"}};
    for (size_t i = 0; i < models.size(); ++i) {
        const std::string panelName = "Panel " + std::to_string(i + 1);
        auto panel = std::make_shared<Panel>(panelName, width, height, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + panelName + ".qmn");
        panel->setPreviewImageCompressed(preview);
        for (const std::string& lib : models[i]) {
            auto model = std::make_shared<StageEntryModel>("Chair " + lib);
            // A model stores its library's uuid and a file name apart, so the file is found
            // through the library's path. Nothing here checks that "chair.obj" exists there.
            model->setReferenceLibrary(lib);
            model->setReferenceFilename("chair.obj");
            panel->stage(true)->addEntryToRoot(model);
        }
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        project.panelPushBack(panel);
    }
    // The loop below puts its clips on the first track, and front() on an empty list would be
    // undefined, so there must be at least one.
    if (project.tracks().empty()) {
        auto track = std::make_shared<Track>("Track 1");
        project.addTrack(track, -1);
    }
    for (const char* lib : {"{A}", "{B}"}) {
        auto clip = std::make_shared<Clip>(lib, "voice.wav");
        clip->setLabel(lib);
        // Both clips cover the same first second of the same track. They differ only in library
        // and label, which is what projectLibraries reads back.
        clip->setTimelineIn(0);
        clip->setTimelineOut(1000000);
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

// Library lines come from the project file, model lines from the panel files and clip lines from
// the project again. An unreadable panel ends the run with 1, after the lines before it have been
// printed.
int projectLibraries(const std::string& path) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) {
        std::cerr << "project not read: " << error << "\n";
        return 1;
    }
    for (const auto& l : project.externalAssetsFilePathsConst())
        if (l) std::cout << "library=" << l->uuid << "\t" << l->label << "\t" << l->path << "\n";
    for (const auto& listed : project.panels()) {
        if (!listed) continue;
        // Each panel from its own file, as the program reads it.
        auto panel = std::make_shared<Panel>();
        panel->setCurrentFilePath(listed->currentFilePath());
        if (!panel->loadHeader(error) || !panel->loadStage(error)) {
            std::cerr << "panel not read: " << error << "\n";
            return 1;
        }
        if (Stage* stage = panel->stage(false))
            for (const auto& [uuid, entry] : stage->stageEntries())
                if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                    std::cout << "model=" << panel->name() << "\t" << model->referenceLibrary() << "\t"
                              << model->referenceFilename() << "\n";
    }
    // Goes through the project's own collection of clips and not through the tracks, so the order
    // of these lines says nothing about places on the timeline.
    for (const auto& [uuid, clip] : project.clips())
        if (clip) std::cout << "clip=" << clip->referenceLibraryUuid() << "\t" << clip->referenceFilename() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 6 && a[0] == "make-project")
        return makeProject(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]));
    // Everything from the fifth word on is a duration, and at least one is required. The words "24
    // 48" at the end make two panels, of one and two seconds.
    if (a.size() >= 5 && a[0] == "make-timeline-project") {
        std::vector<int> durations;
        for (size_t i = 4; i < a.size(); ++i) durations.push_back(std::stoi(a[i]));
        return makeTimelineProject(a[1], a[2], a[3], durations);
    }
    if (a.size() == 6 && a[0] == "make-drawn-project")
        return makeProject(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]), true);
    // The four panels last 4 s together, while "b" runs on to second 5. The first track has a gap
    // from second 2 to 3, and "c" on the second track overlaps both "a" and "b".
    if (a.size() == 4 && a[0] == "make-edit-project")
        return makeTimelineProject(a[1], a[2], a[3], {24, 24, 24, 24},
                                   {{{"a", 0, 2000000}, {"b", 3000000, 5000000}}, {{"c", 1000000, 4000000}}});
    if (a.size() == 2 && a[0] == "project-timing") return projectTiming(a[1]);
    if (a.size() == 3 && a[0] == "panel-ppm") return panelPpm(a[1], a[2]);
    if (a.size() == 2 && a[0] == "panel-info") return panelInfo(a[1]);
    if (a.size() == 2 && a[0] == "project-panels") return projectPanels(a[1]);
    if (a.size() == 2 && a[0] == "stage-record") return stageRecord(a[1]);
    if ((a.size() == 5 || a.size() == 6) && a[0] == "make-library-project")
        return makeLibraryProject(a[1], a[2], a[3], a[4], a.size() == 6 ? a[5] : std::string());
    if (a.size() == 2 && a[0] == "project-libraries") return projectLibraries(a[1]);
    if (a.size() == 4 && a[0] == "make-expanded-assets-project")
        return makeExpandedAssetsProject(a[1], a[2], std::stoi(a[3]));
    return usage();
}
