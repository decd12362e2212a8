// Writes the example project the program ships, in its own formats:
// "Example Project/Example Project.qmz" in the folder named on the command
// line, with four drawn panels of their own lengths, a sound clip of a
// tone in the project's Assets on the first track, and a box on the first
// panel's stage, its model file in Assets too. Everything it refers to is
// inside its folder, so the folder can be copied anywhere.
#include "Canvas.h"
#include "Clip.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "Track.h"
#include <G3D/Color3.h>
#include <G3D/Vector3.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 640, height = 360, fps = 24;
const char* const projectName = "Example Project";

// A filled rectangle on the layer.
void fill(Layer& layer, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    for (size_t p = 0; p < rgba.size() / 4; ++p) {
        rgba[p * 4 + 0] = r;
        rgba[p * 4 + 1] = g;
        rgba[p * 4 + 2] = b;
        rgba[p * 4 + 3] = 255;
    }
    layer.setPixels(rgba.data(), x, y, w, h);
}

// A filled disc on the layer.
void disc(Layer& layer, int cx, int cy, int radius, uint8_t r, uint8_t g, uint8_t b) {
    const int size = radius * 2 + 1;
    std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = x - radius, dy = y - radius;
            if (dx * dx + dy * dy > radius * radius) continue;
            unsigned char* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    layer.setPixels(rgba.data(), cx - radius, cy - radius, size, size);
}

// Each panel: ground and sky, and a ball that rises and falls across them.
void drawPanel(Panel& panel, int index) {
    Canvas* canvas = panel.canvas(false);
    Layer* layer = canvas ? canvas->getLayer(0).get() : nullptr;
    if (!layer) return;
    fill(*layer, 0, 0, width, height * 2 / 3, 120, 170, 230);
    fill(*layer, 0, height * 2 / 3, width, height / 3, 70, 140, 60);
    const int heights[] = {60, 150, 240, 150};
    disc(*layer, 100 + index * 140, height - heights[index % 4] - 40, 30, 230, 60, 40);
}

// The panel's preview as the program shows it in the organiser.
std::shared_ptr<SimpleImage> previewOf(Panel& panel) {
    Canvas* canvas = panel.canvas(false);
    if (!canvas) return nullptr;
    std::shared_ptr<Layer> flat = canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true);
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 255);
    if (flat) flat->getPixelRect(rgba.data(), 0, 0, width, height);
    const int w = 320, h = w * height / width;
    SimpleImage small(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                small.data[(y * w + x) * 4 + c] =
                    rgba[(size_t(y * height / h) * width + size_t(x * width / w)) * 4 + c];
    return small.compressJPEG(90);
}

// Two seconds of a quiet 440 Hz tone, 16-bit mono at 44100 Hz.
bool writeTone(const std::string& path) {
    const int rate = 44100, samples = rate * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double fade = std::min(1.0, std::min(i, samples - i) / 2000.0);
        u16(uint16_t(int16_t(std::lround(4000.0 * fade * std::sin(2.0 * M_PI * 440.0 * i / rate)))));
    }
    return bool(out);
}

bool writeBox(const std::string& path) {
    std::ofstream(path) << "v -1 0 -1\nv 1 0 -1\nv 1 2 -1\nv -1 2 -1\nv -1 0 1\nv 1 0 1\nv 1 2 1\nv -1 2 1\n"
                           "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    return std::filesystem::exists(path);
}

int make(const std::string& parent) {
    const std::string folder = parent + "/" + projectName;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder + "/Panels");
    Project project(width, height);
    project.setCurrentFilePath(folder + "/" + projectName + ".qmz");
    project.setPanelFilePath("Panels");
    const std::string assets = folder + "/" + project.localAssetsFilePath();
    std::filesystem::create_directories(assets);
    if (!writeTone(assets + "/Tone.wav") || !writeBox(assets + "/Box.obj")) {
        std::cerr << "the example's assets could not be written in " << assets << "\n";
        return 1;
    }
    ProjectSettings& settings = *project.settings();
    settings.setFramesPerSecond(fps);
    settings.setPlaybackType(ProjectPlaybackType::Custom);
    settings.setPlaybackLoop(true);
    const int lengths[] = {24, 12, 18, 24};
    const char* names[] = {"Wind Up", "Throw", "Flight", "Landing"};
    for (int i = 0; i < 4; ++i) {
        auto panel = std::make_shared<Panel>(names[i], width, height, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + names[i] + ".qmn");
        drawPanel(*panel, i);
        if (std::shared_ptr<SimpleImage> preview = previewOf(*panel)) panel->setPreviewImageCompressed(preview);
        if (i == 0) {
            auto box = std::make_shared<StageEntryModel>("Box");
            box->setReferenceLibrary("local");
            box->setReferenceFilename("Box.obj");
            panel->stage(true)->addEntryToRoot(box);
        }
        std::string error;
        if (!panel->save(error, false, false)) {
            std::cerr << "panel not saved: " << error << "\n";
            return 1;
        }
        project.panelPushBack(panel);
        settings.setCustomTimingPanelDuration(panel->uuid(), lengths[i]);
    }
    project.setCurrentPanelUuid(project.panels().front()->uuid(), true, true);
    if (project.tracks().empty()) {
        auto track = std::make_shared<Track>("Track 1");
        project.addTrack(track, -1);
    }
    auto clip = std::make_shared<Clip>("local", "Tone.wav");
    clip->setFullFilepath(assets + "/Tone.wav");
    clip->setLabel("Tone");
    clip->setTimelineIn(500000);
    clip->setTimelineOut(2500000);
    clip->setDuration(2000000);
    project.addClip(clip);
    project.tracks().front()->addClip(clip->uuid());
    std::string error;
    if (!project.save(error, false, true)) {
        std::cerr << "project not saved: " << error << "\n";
        return 1;
    }
    std::cout << project.currentFilePath() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: QuillMakeExample FOLDER\n";
        return 2;
    }
    return make(argv[1]);
}
