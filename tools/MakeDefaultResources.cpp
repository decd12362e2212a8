// Writes the brush library and the colour swatches a first start begins
// with, in the program's own formats: "DefaultBrushPresets.qmb" and
// "DefaultColourSwatches.aco" in the folder named on the command line.
// Every uuid and every texture pixel is fixed, so the files come out the
// same on every run.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "SimpleImage.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small fixed-seed generator: the textures must not change between runs.
struct XorShift {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() & 0xFFFFFF) / float(0xFFFFFF); }
};

// Paper grain for a pattern: smooth value noise that wraps at the edges (the
// pattern repeats across the canvas), summed over two scales and pushed
// through a ramp. 255 lets the colour through, 0 keeps it off.
std::shared_ptr<SimpleImage> grain(int size, int cells, uint32_t seed, float low, float high) {
    auto image = std::make_shared<SimpleImage>(size, size, 1);
    XorShift rnd{seed};
    auto lattice = [&rnd](int n) {
        std::vector<float> v(size_t(n) * size_t(n));
        for (float& x : v) x = rnd.unit();
        return v;
    };
    const std::vector<float> coarse = lattice(cells);
    const std::vector<float> fine = lattice(cells * 4);
    auto sample = [size](const std::vector<float>& v, int n, int x, int y) {
        const float fx = float(x) * float(n) / float(size);
        const float fy = float(y) * float(n) / float(size);
        const int x0 = int(fx) % n, y0 = int(fy) % n;
        const int x1 = (x0 + 1) % n, y1 = (y0 + 1) % n;
        const float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        auto at = [&](int i, int j) { return v[size_t(j) * size_t(n) + size_t(i)]; };
        const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * sx;
        const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * sx;
        return top + (bottom - top) * sy;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = 0.6f * sample(coarse, cells, x, y) + 0.4f * sample(fine, cells * 4, x, y);
            const float t = std::clamp((n - low) / (high - low), 0.0f, 1.0f);
            image->data[size_t(y) * size_t(size) + size_t(x)] = uint8_t(std::lround(255.0f * t));
        }
    return image;
}

// What a brush is made of: the settings every brush has, pressure on its
// size or flow down to a least share (0: no pressure), and what is its own.
struct Recipe {
    const char* uuid;
    const char* label;
    const char* abbreviation;
    float radius, flow, fallOff, spacing;
    float sizeFloor = 0, flowFloor = 0;
    std::function<void(BrushPreset&)> own = {};
};

void writeBrushes(const std::string& path) {
    BrushPresets library(std::make_shared<BrushTextures>());
    library.rootFolder()->setUuid("adff36fb-4e1d-4fd0-8d26-ce4aa6a5f68f");
    library.rootFolder()->setLabel("Storyboard Brushes");
    const Recipe recipes[] = {
        // Sketching: thin and light at a touch, darker as it is pressed,
        // with a faint paper tooth.
        {"bfee15e0-00ed-45db-903c-6d08e567c9f2", "Pencil", "Pcl", 2.0f, 0.7f, 0.3f, 0.1f, 0.4f, 0.25f,
         [](BrushPreset& b) {
             b.setPatternTexture("55a4ff61-f605-467c-b07a-97ab3348a902", grain(64, 16, 0x5eed1u, 0.15f, 0.7f));
             b.setPatternTextureOpacity(0.45f);
         }},
        // Clean line: solid, hard edged, swelling with pressure, steadied.
        {"c74e7685-f7f9-48e9-839c-a0e1c78db229", "Ink Pen", "Ink", 3.0f, 1.0f, 0.05f, 0.08f, 0.15f, 0,
         [](BrushPreset& b) { b.setStabilisation(2); }},
        // Flat chisel tip that builds up where strokes cross.
        {"31ceaced-38c2-4df2-8400-2772effa8198", "Marker", "Mrk", 9.0f, 0.45f, 0.1f, 0.05f, 0, 0,
         [](BrushPreset& b) {
             b.setShape(0.35f);
             b.setRotation(0.6f);
         }},
        // Broad, soft and light: tones laid in several passes.
        {"aca59981-aeec-4d6b-ab03-d57739da1f61", "Soft Tone Brush", "Tone", 30.0f, 0.15f, 0.9f, 0.1f, 0, 0.3f},
        // A wide soft spray for light and atmosphere.
        {"58d977c0-4f0b-47d7-8f1a-9960b44b6713", "Airbrush", "Air", 60.0f, 0.05f, 1.0f, 0.05f, 0, 0.2f},
        // Broken edges: a paper grain keeps the colour off its pits.
        {"1de564eb-a728-4f53-8abe-f1acc8f4c86f", "Chalk", "Chk", 10.0f, 0.85f, 0.35f, 0.12f, 0.5f, 0,
         [](BrushPreset& b) {
             b.setRadiusJitter(0.15f);
             b.setRotationJitter(1.0f);
             b.setPatternTexture("5216051d-07b1-4932-94c1-3be828634139", grain(128, 16, 0xc4a1cu, 0.3f, 0.6f));
             b.setPatternTextureOpacity(1.0f);
         }},
        {"e645ddb7-652a-46cb-8beb-dfa4dadcb57a", "Hard Eraser", "HEr", 10.0f, 1.0f, 0.0f, 0.1f},
        {"e9a98ec9-68aa-42fa-a1fa-5b50016fcf59", "Soft Eraser", "SEr", 25.0f, 0.35f, 1.0f, 0.1f, 0, 0.3f},
    };
    for (const Recipe& r : recipes) {
        auto b = std::make_shared<BrushPreset>(r.label);
        b->setUuid(r.uuid);
        b->setAbbreviatedLabel(r.abbreviation);
        b->setRadius(r.radius);
        b->setFlow(r.flow);
        b->setFallOff(r.fallOff);
        b->setSpacing(r.spacing);
        if (r.sizeFloor > 0) {
            b->setRadiusDynamics(BrushDynamicsMode::PenPressure);
            b->setRadiusMin(r.sizeFloor);
        }
        if (r.flowFloor > 0) {
            b->setFlowDynamics(BrushDynamicsMode::PenPressure);
            b->setFlowMin(r.flowFloor);
        }
        if (r.own) r.own(*b);
        library.append(b);
    }
    library.save(path, true);
}

void writeSwatches(const std::string& path) {
    ColorSwatches swatches;
    auto add = [&swatches](const std::string& label, float r, float g, float b) {
        swatches.append(std::make_shared<ColorSwatch>(label, G3D::Color3(r, g, b)));
    };
    // Greys in tens, named by their share of black as toning markers are.
    add("Black", 0, 0, 0);
    for (int share = 90; share >= 10; share -= 10) {
        const float v = 1.0f - float(share) / 100.0f;
        add("Grey " + std::to_string(share) + "%", v, v, v);
    }
    add("White", 1, 1, 1);
    // A few colours boards use: roughs under the line, notes and arrows,
    // and the first washes of a colour script.
    add("Roughs Blue", 0.55f, 0.78f, 0.93f);
    add("Note Red", 0.85f, 0.15f, 0.15f);
    add("Arrow Orange", 0.96f, 0.55f, 0.1f);
    add("Highlight Yellow", 1.0f, 0.88f, 0.25f);
    add("Foliage Green", 0.3f, 0.55f, 0.25f);
    add("Sky Blue", 0.45f, 0.65f, 0.9f);
    add("Skin", 0.94f, 0.78f, 0.66f);
    add("Warm Shadow", 0.45f, 0.33f, 0.3f);
    add("Cool Shadow", 0.3f, 0.34f, 0.45f);
    swatches.save(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    writeBrushes(folder + "/DefaultBrushPresets.qmb");
    writeSwatches(folder + "/DefaultColourSwatches.aco");
    return 0;
}
