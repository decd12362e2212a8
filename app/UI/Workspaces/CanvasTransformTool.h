#pragma once
#include "CanvasToolBase.h"
#include <functional>
#include <string>

class CanvasToolHost;

// The free transform tool: moves, scales and rotates the selected layers of
// the target panels with the pointer, and applies numeric offsets, scales,
// rotations and flips. It changes only the host's pending edit; the host's
// completion applies it as one history entry.
class CanvasTransformTool : public CanvasToolBase {
public:
    explicit CanvasTransformTool(CanvasToolHost& host) : m_host(host) {}

    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void complete(bool ask) override;
    void cancel() override;

    void mousePress();
    void mouseMove(bool buttonHeld);
    void mouseRelease();

    // Offset in canvas pixels, angle in radians.
    void addCustomTransform(const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void flipHorizontal();
    void flipVertical();
    void rotate(float angle);

private:
    enum class Strip { Custom, FlipH, FlipV, Rotate };
    void openEntry();
    void applyStrip(Strip kind, const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void updatePanelTransform(const std::string& panelUuid, CanvasBaseSettings& settings);
    void setHandleCursor(bool scale, bool rotate, const G3D::Vector2& direction);

    CanvasToolHost& m_host;
};

// What the free transform and distort tools share.
// The current layer of the shown canvas may be transformed.
bool pendingEditable(const CanvasToolHost& host);
// A double click inside the transformed bounds of the current layer applies the edit.
void completeOnDoubleClick(CanvasToolHost& host, const CanvasToolEvent& event);
// Arrows move the pending edit by a pixel (`press` opens it when nothing
// is pending), Return applies it and Escape drops it.
void transformToolKey(CanvasToolHost& host, const CanvasToolKey& key, const std::function<void()>& press);
