#include "BrushPreview.h"
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

constexpr int previewSeed = 1986;

// The preset's setter writes the radius change to the log, as previews must.
void setRadiusLogged(BrushPreset& brush, float radius) { brush.setRadius(radius); }

} // namespace

bool BrushPreview::strokePreview(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                                 int height, float scale, const G3D::Color3& color, bool supersample) {
    if (!image || !brush) return true;
    float w = float(width) * scale, h = float(height) * scale;
    if (supersample) {
        w *= 2;
        h *= 2;
    }
    const float r0 = brush->radius();
    float r = r0 * scale * (supersample ? 2.0f : 1.0f);
    r = std::min(h / 3.0f, r);
    setRadiusLogged(*brush, r);

    float step = brush->spacing() * brush->shape() * 2.0f * r;
    if (auto tip = brush->sampleTextureAdjusted(); tip && tip->width > 0 && tip->height > 0)
        step *= float(std::min(tip->width, tip->height)) / float(std::max(tip->width, tip->height));
    step = std::max(1.0f, step);
    const bool pressureRadius = brush->radiusDynamics() == BrushDynamicsMode::PenPressure;
    const float m = pressureRadius ? r * brush->radiusMin() : r;

    const G3D::Vector2 P0(m + 10, h / 2), P1(w / 2, h), P2(w / 2, 0), P3(w - r - 10, h / 2);
    const int n = int(std::ceil(w / step));
    std::vector<G3D::Vector2> samples;
    std::vector<float> cumulative;
    samples.reserve(size_t(std::max(n, 0)) + 1);
    float total = 0;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1 - t;
        const G3D::Vector2 p = P0 * (u * u * u) + P1 * (3 * u * u * t) + P2 * (3 * u * t * t) + P3 * (t * t * t);
        if (!samples.empty()) total += (p - samples.back()).length();
        samples.push_back(p);
        cumulative.push_back(total);
    }

    std::vector<G3D::Vector2> points, tilts;
    std::vector<float> pressures;
    if (total > 0) {
        size_t segment = 1;
        for (float s = 0; s < total;) {
            const float d = s / total;
            float advance = step;
            if (d > 0.01f) {
                while (segment + 1 < cumulative.size() && cumulative[segment] < s) ++segment;
                const float a = cumulative[segment - 1], b = cumulative[segment];
                const float f = b > a ? (s - a) / (b - a) : 0.0f;
                points.push_back(samples[segment - 1] + (samples[segment] - samples[segment - 1]) * f);
                pressures.push_back(d);
                tilts.push_back(G3D::Vector2(1 - d, d).direction());
                if (pressureRadius) advance = d * step;
            }
            s += advance;
        }
    }

    auto layer = std::make_shared<Layer>();
    if (!points.empty()) {
        std::unordered_set<int> tiles;
        BrushRendering::brushRender(layer, tiles, points, pressures, tilts, samples.front() + G3D::Vector2(1, 0),
                                    G3D::Vector2(1, 0), nullptr, false, color, G3D::Color3(0, 0, 0), brush,
                                    previewSeed);
    }
    layer->copyToImage(G3D::Rect2D::xywh(0, 0, w, h), image.get());

    const unsigned o8 = unsigned(int(brush->opacity() * 255)) & 0xFF;
    // Full opacity too: the shift takes 255 to 254, as stored previews show.
    if (image->data) {
        for (G3D::uint64 i = 3; i < image->size; i += 4) image->data[i] = uint8_t((image->data[i] * o8) >> 8);
    }
    if (supersample) image->fastHalfScale(4);
    setRadiusLogged(*brush, r0);
    return true;
}

bool BrushPreview::thumbnailPreview(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, float size,
                                    float scale, const G3D::Color3& color, bool supersample) {
    if (!image || !brush) return false;
    const float r = size * scale * (supersample ? 2.0f : 1.0f);
    const float radius = brush->radius(), flow = brush->flow(), flowJitter = brush->flowJitter();
    const float xJitter = brush->positionXJitter(), yJitter = brush->positionYJitter();
    const float radiusJitter = brush->radiusJitter();
    setRadiusLogged(*brush, r);
    brush->setFlow(1.0f);
    brush->setFlowJitter(0.0f);
    brush->setPositionXJitter(0.0f);
    brush->setPositionYJitter(0.0f);
    brush->setRadiusJitter(0.0f);

    auto layer = std::make_shared<Layer>();
    std::unordered_set<int> tiles;
    BrushRendering::brushRender(layer, tiles, {G3D::Vector2(0, 0)}, {1.0f}, {G3D::Vector2(1, 0)}, G3D::Vector2(0, 1),
                                G3D::Vector2(1, 0), nullptr, false, color, G3D::Color3(0, 0, 0), brush, previewSeed);

    setRadiusLogged(*brush, radius);
    brush->setFlow(flow);
    brush->setFlowJitter(flowJitter);
    brush->setPositionXJitter(xJitter);
    brush->setPositionYJitter(yJitter);
    brush->setRadiusJitter(radiusJitter);

    layer->generateBoundingBox();
    const G3D::Rect2D box = layer->boundingBox();
    if (!(box.width() > 0 && box.height() > 0)) return false;
    layer->copyToImage(box, image.get());
    if (supersample) {
        image->fastHalfScale(4);
        image->fastHalfScale(4);
    }
    return true;
}
