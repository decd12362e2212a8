#pragma once
#include "G3D/Vector2.h"
#include <cstdint>
#include <vector>

class QTabletEvent;
class QEventPoint;

// One pen report as the pointer input sees it, in the units the platform
// gives: raw pressure 0..1024, tilts and rotation in whole degrees,
// position in device pixels relative to the view's window.
struct PenPointerSample {
    enum class Phase { None, Down, Update, Up };
    // The pointer types the input tells apart.
    static constexpr int typeTouch = 2, typePen = 3;
    int pointerType = typePen;
    Phase phase = Phase::None;
    // The contact was cancelled or the capture went elsewhere.
    bool canceled = false;
    double x = 0, y = 0;
    bool hasPressure = true;
    std::uint32_t rawPressure = 0;
    bool hasTilt = false;
    int tiltX = 0, tiltY = 0;
    int rotation = 0;
    // The eraser end is down.
    bool inverted = false;
    // Milliseconds of a monotonic clock.
    std::int64_t time = 0;

    // Samples coalesced into this one, newest first (the current one
    // included), as the system's history gives them.
    struct Entry {
        double x = 0, y = 0;
        std::uint32_t rawPressure = 0;
        int rotation = 0;
        int tiltX = 0, tiltY = 0;
    };
    std::vector<Entry> history;

    // What the view receives.
    static float pressure(std::uint32_t raw, bool hasPressure) { return hasPressure ? raw * (1.0f / 1024.0f) : 1.0f; }
    static float rotationRadians(int degrees) { return degrees * 3.1415927f / 180.0f; }
    static G3D::Vector2 tilt(int tiltX, int tiltY, bool hasTilt) {
        return hasTilt ? G3D::Vector2(tiltX / 90.0f, tiltY / -90.0f) : G3D::Vector2(0, 0);
    }

    // A device position (HIMETRIC, in `device`) mapped onto the display
    // rectangle and made relative to the window's top left; the pixel
    // location instead when the device rectangle has no area.
    struct Rect {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    static G3D::Vector2 windowPosition(double himetricX, double himetricY, const Rect& device, const Rect& display,
                                       double pixelX, double pixelY, double windowLeft, double windowTop);

    // The sample a Qt tablet event gives, its position scaled by the
    // window's device pixel ratio.
    static PenPointerSample fromTabletEvent(const QTabletEvent& event, double devicePixelRatio);
    // The sample of one touch point of a Qt touch event (`type` the event's).
    static PenPointerSample fromTouchPoint(const QEventPoint& point, int type, double devicePixelRatio);
};
