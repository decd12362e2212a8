#pragma once
#include "QuillAppExport.h"
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class CanvasBaseSettings;
class OverlayText;
class Panel;
class Project;
class ProjectOverlaysGuidesSettings;
class QPainter;
enum class PanelTagColor : int32_t;

// Draws a panel's guides (action-safe and title-safe frames, the
// canvas-origin cross, the tag-colour band) and captions (name, time code,
// focal length, action, camera, dialogue) over its picture, as the view
// settings switch them and the project's overlay settings style them. Every
// renderer that shows these draws them through here, so they look the same
// on screen, in previews and in exports. Painting goes to a QImage, so it
// runs on any thread.
//
// `frame` is where the canvas lies in the target and `scale` is target
// pixels per canvas pixel. Layout rules:
// - Guides: a safe frame is centred, its fraction of the frame's size,
//   drawn as lineWidth()-wide strips just inside that rectangle rounded to
//   whole pixels; the origin cross has arms of half its fraction of the
//   frame's smaller side around the (rounded) centre; the tag band runs down
//   the left edge, its fraction of the frame's width wide, in the tag colour
//   at the band opacity. No antialiasing, so lines stay crisp.
// - Captions: the text is prefix + value; empty values draw nothing. Size in
//   pixels (scaled), points (4/3 pixel, scaled) or percent of the frame
//   height; offsets in pixels (scaled) or percent of the frame width
//   (horizontal) and height (vertical), measured from the aligned edge and
//   ignored on a centred axis. The text wraps at the frame width less both
//   horizontal offsets; its box is the wrapped text grown by padding()
//   horizontally and half of it vertically. Captions with the same alignment
//   stack away from their edge in the order above, padding() apart.
class QUILLAPP_API CanvasGuidesOverlaysPainter {
public:
    enum class CaptionKind { Name, TimeCode, FocalLength, Action, Camera, Dialogue };
    struct Caption {
        CaptionKind kind;
        QString text;
        float fontPixels = 0.0f;
        QRectF box;
        QRectF textRect;
        int flags = 0; // Qt alignment and wrap flags of drawText
        QColor textColor;
        QColor backgroundColor;
    };

    static void drawGuides(QPainter& painter, const QRectF& frame, float scale, const CanvasBaseSettings& settings,
                           const Project* project, const Panel& panel);
    static void drawOverlays(QPainter& painter, const QRectF& frame, float scale, const CanvasBaseSettings& settings,
                             const Project* project, const Panel& panel);

    // The layout pieces, for hit tests and for checking.
    static QRectF safeRegion(const QRectF& frame, float fraction);
    static float lineWidth(const QRectF& frame);
    static float fontPixels(const OverlayText& style, const QRectF& frame, float scale);
    static float padding(float fontPixels) { return fontPixels * 0.3f; }
    // What each picture shows, for the renderers' caches: the switches, and
    // the panel's tag colour (guides) or the panel (captions). Texts are not
    // part of it: their editors mark overlays dirty.
    static QString guidesKey(const CanvasBaseSettings& settings, const Project* project, const Panel& panel);
    static QString overlaysKey(const CanvasBaseSettings& settings, const Panel& panel);
    static std::vector<Caption> layoutCaptions(const QRectF& frame, float scale, const CanvasBaseSettings& settings,
                                               const Project* project, const Panel& panel);
    static QColor tagColor(PanelTagColor tag);
    // The panel's start on the timeline as "HH:MM:SS:FF".
    static QString timeCode(const Project* project, const Panel& panel);
    // The font captions use, at a pixel size.
    static QFont captionFont(float pixels);
    static int captionFlags(int horizontalAlignment);
};
