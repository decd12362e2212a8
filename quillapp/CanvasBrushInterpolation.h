#pragma once
#include "QuillAppExport.h"
#include "G3D/Vector2.h"
#include <vector>

class Canvas;
class CanvasGLSettings;
class ViewportInputBase;

// Turns the pen samples of one stroke on one panel into dabs: positions in
// canvas pixels with their pressures and tilts. Keeps the stroke's state
// (last sample, distance carried since the last dab) from one step to the
// next until reset().
class QUILLAPP_API CanvasBrushInterpolation {
public:
    CanvasBrushInterpolation() = default;

    void reset();

    // Appends the dabs of one sample, given in view pixels. The first sample
    // of a stroke gets a dab of its own; later ones get a dab every `spacing`
    // canvas pixels along the path from the previous sample (a curve through
    // the midpoints of the samples with `smoothing`). With
    // `radiusByPressure` the spacing shrinks with the pressure, as the dabs
    // do; without either pressure flag every pressure is 1.
    void brushFreeformInterpolation(Canvas* canvas, CanvasGLSettings& settings, const ViewportInputBase& input,
                                    std::vector<G3D::Vector2>& positions, std::vector<float>& pressures,
                                    std::vector<G3D::Vector2>& tilts, bool flowByPressure, bool radiusByPressure,
                                    bool smoothing, float spacing, G3D::Vector2 pos, float pressure, G3D::Vector2 tilt);

    // Appends the dabs of the stroke's end when the pen lifts: the curve of
    // a smoothed stroke stops at the midpoint of its last two samples, and
    // the rest of the way to the last sample is drawn straight.
    void brushFreeformEnd(std::vector<G3D::Vector2>& positions, std::vector<float>& pressures,
                          std::vector<G3D::Vector2>& tilts, bool radiusByPressure, float spacing);

    // Outlines from the press to the current pointer position, dabs
    // `spacing` canvas pixels apart. `shift` keeps a line to multiples of
    // 45 degrees, a rectangle square and an ellipse round.
    void brushLineInterpolation(Canvas* canvas, CanvasGLSettings& settings, const ViewportInputBase& input,
                                std::vector<G3D::Vector2>& positions, float spacing, bool shift);
    void brushRectangleInterpolation(Canvas* canvas, CanvasGLSettings& settings, const ViewportInputBase& input,
                                     std::vector<G3D::Vector2>& positions, float spacing, bool shift);
    // The ellipse inscribed in the box from the press to the current position.
    void brushCircleInterpolation(Canvas* canvas, CanvasGLSettings& settings, const ViewportInputBase& input,
                                  std::vector<G3D::Vector2>& positions, float spacing, bool shift);

    // The pure rules behind the calls above.
    static float mapPressure(float pressure, bool flowByPressure, bool radiusByPressure);
    // A view-space tilt turned into canvas axes for a view rotated by `rotation`.
    static G3D::Vector2 mapTilt(const G3D::Vector2& tilt, float rotation);
    static G3D::Vector2 constrainLine(const G3D::Vector2& from, const G3D::Vector2& to);
    static G3D::Vector2 constrainSquare(const G3D::Vector2& from, const G3D::Vector2& to);

private:
    struct Sample {
        G3D::Vector2 pos;
        float pressure;
        G3D::Vector2 tilt;
    };
    void walk(const std::vector<Sample>& path, bool radiusByPressure, float spacing,
              std::vector<G3D::Vector2>& positions, std::vector<float>& pressures, std::vector<G3D::Vector2>& tilts);

    bool m_started = false;
    Sample m_last{};
    // The end of the curve drawn so far (smoothing), the midpoint of the last two samples.
    Sample m_lastMid{};
    // Whether the curve drawn so far ends at m_lastMid rather than m_last.
    bool m_smoothed = false;
    float m_carry = 0.0f;
};
