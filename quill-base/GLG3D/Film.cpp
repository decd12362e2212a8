#include "GLG3D/Film.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/Args.h"
#include "GLG3D/FilmSettings.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glheaders.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace G3D {

namespace {

// Filtered between samples, clamped at the ends.
Texture::Settings lookupSettings() {
    Texture::Settings s = Texture::Settings::buffer();
    s.interpolateMode = Texture::Settings::BILINEAR;
    return s;
}

Spline<float> inTimeOrder(const Spline<float>& curve) {
    bool increasing = true;
    for (int i = 1; i < curve.time.size(); ++i) increasing = increasing && curve.time[i] > curve.time[i - 1];
    if (increasing) return curve;
    std::vector<int> order(size_t(curve.time.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return curve.time[a] < curve.time[b]; });
    Spline<float> sorted = curve;
    sorted.clear();
    for (int i : order) sorted.append(curve.time[i], curve.control[i]);
    return sorted;
}

bool isStraight(const float table[Film::toneCurveSamples]) {
    for (int i = 0; i < Film::toneCurveSamples; ++i)
        if (std::abs(table[i] - float(i) / float(Film::toneCurveSamples - 1)) > 1e-6f) return false;
    return true;
}

} // namespace

std::shared_ptr<Film> Film::create(const ImageFormat* intermediateFormat, const ImageFormat* targetFormat) {
    std::shared_ptr<Film> f(new Film());
    f->m_intermediate = intermediateFormat ? intermediateFormat : ImageFormat::RGB16F();
    f->m_target = targetFormat ? targetFormat : ImageFormat::RGBA8();
    f->m_toneCurve = Texture::createEmpty("Film::toneCurve", toneCurveSamples, 1, ImageFormat::R32F(),
                                          Texture::DIM_2D_NPOT, lookupSettings());
    return f;
}

void Film::toneCurveTable(const Spline<float>& curve, float out[toneCurveSamples]) {
    const Spline<float> c = inTimeOrder(curve);
    for (int i = 0; i < toneCurveSamples; ++i) {
        const float x = float(i) / float(toneCurveSamples - 1);
        out[i] = c.size() == 0 ? x : c.evaluate(x);
    }
}

float Film::expose(float colour, float bloom, const FilmSettings& settings) {
    float table[toneCurveSamples];
    toneCurveTable(settings.toneCurve(), table);
    const float v = std::clamp(settings.sensitivity() * colour + settings.bloomStrength() * bloom, 0.0f, 1.0f);
    const float at = v * float(toneCurveSamples - 1);
    const int i = std::min(int(at), toneCurveSamples - 2);
    const float t = table[i] + (table[i + 1] - table[i]) * (at - float(i));
    return std::pow(std::max(t, 0.0f), 1.0f / settings.gamma());
}

void Film::bloom(RenderDevice* rd, const FilmSettings& settings, const std::shared_ptr<Texture>& input) {
    const int w = std::max(1, input->width() / 2), h = std::max(1, input->height() / 2);
    for (int i = 0; i < 2; ++i) {
        if (!m_bloom[i]) {
            m_bloom[i] = Texture::createEmpty(i ? "Film::bloom1" : "Film::bloom0", w, h, m_intermediate,
                                              Texture::DIM_2D_NPOT, lookupSettings());
            m_bloomFramebuffer[i] = Framebuffer::create(m_bloom[i]);
        }
        m_bloom[i]->resize(w, h);
    }
    static const std::shared_ptr<Shader> brightPass = Shader::getShaderFromPattern("Film_brightPass.pix");
    static const std::shared_ptr<Shader> blur = Shader::getShaderFromPattern("Film_blur.pix");

    rd->pushState(m_bloomFramebuffer[0]);
    rd->push2D();
    Args bright;
    bright.setUniform("input_buffer", input);
    bright.setUniform("sensitivity", settings.sensitivity());
    bright.setUniform("inputTexel", Vector2(1.0f / float(input->width()), 1.0f / float(input->height())));
    bright.setRect(Rect2D::xywh(Vector2(0, 0), rd->viewport().wh()));
    rd->apply(brightPass, bright);
    rd->pop2D();
    rd->popState();

    const Vector2 steps[2] = {Vector2(1.0f / float(w), 0), Vector2(0, 1.0f / float(h))};
    for (int pass = 0; pass < 2; ++pass) {
        rd->pushState(m_bloomFramebuffer[1 - pass]);
        rd->push2D();
        Args b;
        b.setUniform("input_buffer", m_bloom[pass]);
        b.setUniform("step", steps[pass]);
        b.setRect(Rect2D::xywh(Vector2(0, 0), rd->viewport().wh()));
        rd->apply(blur, b);
        rd->pop2D();
        rd->popState();
    }
}

void Film::exposeAndRender(RenderDevice* rd, const FilmSettings& settings, const std::shared_ptr<Texture>& input,
                           const std::shared_ptr<Texture>& target) {
    if (!rd || !input) return;
    float table[toneCurveSamples];
    toneCurveTable(settings.toneCurve(), table);
    // The straight curve (the usual one) reads back its own input, to float
    // rounding: the shader then skips its three lookups a pixel.
    const bool straight = isStraight(table);
    if (!straight && (!m_toneCurveUploaded || !std::equal(table, table + toneCurveSamples, m_toneCurveTable))) {
        auto pixels = CPUPixelTransferBuffer::create(toneCurveSamples, 1, ImageFormat::R32F());
        std::copy(table, table + toneCurveSamples, static_cast<float*>(pixels->buffer()));
        m_toneCurve->update(pixels);
        std::copy(table, table + toneCurveSamples, m_toneCurveTable);
        m_toneCurveUploaded = true;
    }

    const bool withBloom = settings.bloomStrength() > 0.0f;
    if (withBloom) bloom(rd, settings, input);

    static const std::shared_ptr<Shader> composite = Shader::getShaderFromPattern("Film_composite.pix");
    std::shared_ptr<Framebuffer> into;
    if (target) {
        into = Framebuffer::create(target);
        rd->pushState(into);
    }
    rd->push2D();
    Args args;
    args.setUniform("input_buffer", input);
    args.setMacro("TONE_CURVE", straight ? 0 : 1);
    if (!straight) args.setUniform("toneCurve_buffer", m_toneCurve);
    args.setUniform("sensitivity", settings.sensitivity());
    args.setUniform("invGamma", 1.0f / settings.gamma());
    args.setUniform("bloomStrength", settings.bloomStrength());
    args.setMacro("BLOOM", withBloom ? 1 : 0);
    if (withBloom) args.setUniform("bloom_buffer", m_bloom[0]);
    args.setRect(Rect2D::xywh(Vector2(0, 0), rd->viewport().wh()));
    rd->apply(composite, args);
    rd->pop2D();
    if (target) rd->popState();
}

Color4 Film::exposedClearColor(RenderDevice* rd, const FilmSettings& settings, const Color3& colour,
                               const ImageFormat* inputFormat) {
    if (!rd || !inputFormat) return Color4(0, 0, 0, 1);
    ClearKey key;
    key.colour = colour;
    key.format = inputFormat;
    key.sensitivity = settings.sensitivity();
    key.gamma = settings.gamma();
    toneCurveTable(settings.toneCurve(), key.table);
    if (m_clearKnown && key.colour == m_clearKey.colour && key.format == m_clearKey.format &&
        key.sensitivity == m_clearKey.sensitivity && key.gamma == m_clearKey.gamma &&
        std::equal(key.table, key.table + toneCurveSamples, m_clearKey.table))
        return m_clearExposed;

    if (!m_clearInput || m_clearInput->format() != inputFormat) {
        m_clearInput = Texture::createEmpty("Film::clearInput", 1, 1, inputFormat, Texture::DIM_2D_NPOT,
                                            Texture::Settings::buffer());
        m_clearInputFramebuffer = Framebuffer::create(m_clearInput);
    }
    if (!m_clearOutput) {
        m_clearOutput = Texture::createEmpty("Film::clearOutput", 1, 1, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT,
                                             Texture::Settings::buffer());
        m_clearOutputFramebuffer = Framebuffer::create(m_clearOutput);
    }
    rd->pushState(m_clearInputFramebuffer);
    rd->setColorClearValue(Color4(colour, 1.0f));
    rd->clear(true, false, false);
    rd->popState();

    FilmSettings still = settings;
    still.setBloomStrength(0.0f);
    rd->pushState(m_clearOutputFramebuffer);
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    rd->setColorWrite(true);
    rd->setAlphaWrite(true);
    exposeAndRender(rd, still, m_clearInput);
    GLint pack = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    if (pack) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    unsigned char pixel[4] = {0, 0, 0, 255};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (pack) glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack));
    rd->popState();

    m_clearExposed =
        Color4(float(pixel[0]) / 255.0f, float(pixel[1]) / 255.0f, float(pixel[2]) / 255.0f, float(pixel[3]) / 255.0f);
    m_clearKey = key;
    m_clearKnown = true;
    return m_clearExposed;
}

} // namespace G3D
