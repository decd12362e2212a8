/*
 * Lays out and paints guides and captions over a panel picture, and builds the keys that tell
 * renderers when a cached picture still fits. Guides are painted directly from the frame rectangle
 * and the overlay settings. Captions take two steps: layoutCaptions() works out text, font size,
 * colours and boxes, and drawOverlays() only paints that result, so both must use the same font
 * and flags. Nothing is kept between calls except a constant set of default settings, used when a
 * project has none.
 */
#include "CanvasGuidesOverlaysPainter.h"
#include "CanvasBaseSettings.h"
#include "OverlayText.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Channels are clamped to 0..1 first, so 1.2 becomes 1.0; fromRgbF rejects an alpha outside that
// range.
QColor toQColor(const G3D::Color4& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                            std::clamp(c.a, 0.0f, 1.0f));
}

// Overlay settings of a project, or the defaults without one.
const ProjectOverlaysGuidesSettings& overlaysOf(const Project* project) {
    // Static, so the returned reference stays valid after the call.
    static const ProjectOverlaysGuidesSettings defaults;
    if (project && project->settings() && project->settings()->overlaysGuidesSettings())
        return *project->settings()->overlaysGuidesSettings();
    return defaults;
}

// An offset of 5 percent on a 1920 pixel extent gives 96, whatever the scale; 10 pixels at scale
// 0.5 gives 5.
float offsetPixels(float offset, int units, float extent, float scale) {
    // Percent is 1 horizontally and 2 vertically; both mean a share of the
    // frame here.
    if (units == 1 || units == 2) return offset * extent / 100.0f;
    return offset * scale;
}

// A frame of `width`-wide strips inside the rectangle, on whole pixels.
void drawFrame(QPainter& painter, const QRectF& rect, float width, const QColor& colour) {
    const QRectF r(std::round(rect.left()), std::round(rect.top()), std::round(rect.width()),
                   std::round(rect.height()));
    // Capped at half the shorter side so opposite strips cannot overlap: on a 100 x 10 rectangle a
    // width of 8 becomes 5, and the side strips get height 0.
    const double w = std::min<double>(width, std::min(r.width(), r.height()) / 2.0);
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), w), colour);
    painter.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), colour);
    // The side strips run between the top and bottom ones, so a translucent colour is not blended
    // twice in the corners.
    painter.fillRect(QRectF(r.left(), r.top() + w, w, r.height() - 2 * w), colour);
    painter.fillRect(QRectF(r.right() - w, r.top() + w, w, r.height() - 2 * w), colour);
}

} // namespace

// A fraction of 0.9 on a 1920 x 1080 frame at the origin gives 1728 x 972 at (96, 54).
QRectF CanvasGuidesOverlaysPainter::safeRegion(const QRectF& frame, float fraction) {
    const double w = frame.width() * fraction, h = frame.height() * fraction;
    return QRectF(frame.center().x() - w / 2.0, frame.center().y() - h / 2.0, w, h);
}

// One pixel per 540 of frame height, never below 1: height 1080 gives 2 and height 200 still gives
// 1.
float CanvasGuidesOverlaysPainter::lineWidth(const QRectF& frame) {
    return std::max(1.0f, std::round(float(frame.height()) / 540.0f));
}

// Units 0 are pixels, 1 points, anything else percent of the frame height. At scale 1, 12 points
// give 16 pixels; 5 percent of a 1080 high frame gives 54 at any scale. The clamp keeps zero or
// huge sizes usable.
float CanvasGuidesOverlaysPainter::fontPixels(const OverlayText& style, const QRectF& frame, float scale) {
    float pixels;
    switch (style.textSizeUnits) {
        case 0: pixels = style.textSize * scale; break;
        case 1: pixels = style.textSize * 4.0f / 3.0f * scale; break;
        default: pixels = style.textSize * float(frame.height()) / 100.0f; break;
    }
    return std::clamp(pixels, 1.0f, 4096.0f);
}

// Measuring and painting both get their font here; a different font in either would break lines at
// other places than the box was sized for.
QFont CanvasGuidesOverlaysPainter::captionFont(float pixels) {
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    return font;
}

// Text is top-aligned whatever the caption's vertical alignment, because layoutCaptions() applies
// that by placing the box. Unknown values fall back to left.
int CanvasGuidesOverlaysPainter::captionFlags(int horizontalAlignment) {
    const int h = horizontalAlignment == 1   ? Qt::AlignHCenter
                  : horizontalAlignment == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft;
    return h | Qt::AlignTop | Qt::TextWordWrap;
}

QColor CanvasGuidesOverlaysPainter::tagColor(PanelTagColor tag) {
    switch (tag) {
        case PanelTagColor::Green: return QColor(60, 180, 75);
        case PanelTagColor::Yellow: return QColor(255, 215, 25);
        case PanelTagColor::Red: return QColor(230, 25, 75);
        case PanelTagColor::Blue: return QColor(67, 99, 216);
        case PanelTagColor::Purple: return QColor(145, 30, 180);
        // An invalid colour for no tag; drawGuides() tests for None before it asks.
        default: return QColor();
    }
}

// Adds up the durations of the panels before this one. At 24 frames per second, three earlier
// panels of 30 frames make 90 frames, which gives 00:00:03:18.
QString CanvasGuidesOverlaysPainter::timeCode(const Project* project, const Panel& panel) {
    int64_t frame = 0;
    int fps = 24;
    if (project && project->settings()) {
        const ProjectSettings& s = *project->settings();
        // A rate of zero or less keeps the default 24, since the rate is a divisor below.
        if (s.framesPerSecond() > 0) fps = s.framesPerSecond();
        for (const std::shared_ptr<Panel>& p : project->panels()) {
            if (!p) continue;
            // Stops before adding the panel's own duration, so the result is its start. A panel
            // that is not in the project gets the total length.
            if (p->uuid() == panel.uuid()) break;
            frame += s.playbackType() == ProjectPlaybackType::Custom ? s.customTimingPanelDuration(p->uuid())
                                                                     : s.fixedPlaybackFrameInterval();
        }
    }
    frame = std::max<int64_t>(frame, 0);
    const int64_t seconds = frame / fps;
    char text[48];
    // Hours are not wrapped, while minutes and seconds are: 3661 seconds read 01:01:01.
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(frame % fps));
    return QString::fromLatin1(text);
}

std::vector<CanvasGuidesOverlaysPainter::Caption>
CanvasGuidesOverlaysPainter::layoutCaptions(const QRectF& frame, float scale, const CanvasBaseSettings& settings,
                                            const Project* project, const Panel& panel) {
    const ProjectOverlaysGuidesSettings& o = overlaysOf(project);
    struct Wanted {
        CaptionKind kind;
        bool shown;
        const std::shared_ptr<OverlayText>& style;
        QString value;
    };
    QString focal;
    // Without a positive focal length the value stays empty and the caption is dropped below. %g
    // omits trailing zeros, giving 35mm or 37.5mm.
    if (panel.stageCameraFocalLength() > 0.0f) {
        char text[32];
        std::snprintf(text, sizeof(text), "%gmm", double(panel.stageCameraFocalLength()));
        focal = QString::fromLatin1(text);
    }
    // The order of this table is the stacking order of captions that share an alignment.
    const Wanted wanted[] = {
        {CaptionKind::Name, settings.showPanelName(), o.panelNameSettings(), QString::fromStdString(panel.name())},
        {CaptionKind::TimeCode, settings.showPanelTimeCode(), o.panelTimeCodeSettings(), timeCode(project, panel)},
        {CaptionKind::FocalLength, settings.showPanelFocalLength(), o.panelFocalLengthSettings(), focal},
        {CaptionKind::Action, settings.showPanelAction(), o.panelActionSettings(),
         QString::fromStdString(panel.actionText())},
        {CaptionKind::Camera, settings.showPanelCamera(), o.panelCameraSettings(),
         QString::fromStdString(panel.cameraText())},
        {CaptionKind::Dialogue, settings.showPanelDialogue(), o.panelDialogueSettings(),
         QString::fromStdString(panel.dialogueText())},
    };

    std::vector<Caption> captions;
    // Distance already taken from the edge, per alignment pair.
    std::map<std::pair<int, int>, double> stacked;
    for (const Wanted& w : wanted) {
        // The value is tested without its prefix, so a prefix alone draws nothing. Skipped
        // captions take no room in the stack.
        if (!w.shown || !w.style || w.value.isEmpty()) continue;
        const OverlayText& style = *w.style;
        Caption c;
        c.kind = w.kind;
        c.text = QString::fromStdString(style.textPrefix) + w.value;
        c.fontPixels = fontPixels(style, frame, scale);
        c.textColor = toQColor(style.textColor);
        c.backgroundColor = toQColor(style.backgroundColor);
        const float pad = padding(c.fontPixels);
        const float hOffset =
            offsetPixels(style.horizontalOffset, style.horizontalOffsetUnits, float(frame.width()), scale);
        const float vOffset =
            offsetPixels(style.verticalOffset, style.verticalOffsetUnits, float(frame.height()), scale);
        // In a 1000 wide frame, an offset of 50 and padding of 6 leave 888. An offset of 450 would
        // leave only 88, so the quarter-width minimum of 250 applies. Negative offsets do not
        // widen the text.
        const double wrap = std::max(frame.width() - 2.0 * std::max(0.0f, hOffset) - 2.0 * pad, frame.width() * 0.25);
        const QFontMetricsF metrics(captionFont(c.fontPixels));
        c.flags = captionFlags(style.horizontalAlignment);
        // The huge height lets the text wrap to as many lines as it needs.
        const QRectF measured = metrics.boundingRect(QRectF(0, 0, wrap, 1.0e6), c.flags, c.text);
        const double boxW = measured.width() + 2.0 * pad, boxH = measured.height() + pad;

        double x;
        switch (style.horizontalAlignment) {
            case 1: x = frame.center().x() - boxW / 2.0; break;
            case 2: x = frame.right() - hOffset - boxW; break;
            default: x = frame.left() + hOffset; break;
        }
        // A new alignment pair starts at 0. The reference stays bound to the map entry, so the
        // addition below carries over to the next caption.
        double& taken = stacked[{style.horizontalAlignment, style.verticalAlignment}];
        double y;
        // Bottom captions grow upwards: with the bottom at 1080, an offset of 20, boxes 30 high
        // and padding 6, the first starts at 1030 and the second at 994. Centred ones grow
        // downwards from the first, which alone is centred.
        switch (style.verticalAlignment) {
            case 1: y = frame.center().y() - boxH / 2.0 + taken; break;
            case 2: y = frame.bottom() - vOffset - taken - boxH; break;
            default: y = frame.top() + vOffset + taken; break;
        }
        taken += boxH + pad;
        c.box = QRectF(x, y, boxW, boxH);
        c.textRect = QRectF(x + pad, y + pad / 2.0, measured.width(), measured.height());
        captions.push_back(std::move(c));
    }
    return captions;
}

// The band goes first, so the safe frames and the cross stay visible over it. Without a project
// there is no band, but the other guides still draw with default settings.
void CanvasGuidesOverlaysPainter::drawGuides(QPainter& painter, const QRectF& frame, float scale,
                                             const CanvasBaseSettings& settings, const Project* project,
                                             const Panel& panel) {
    (void)scale;
    const ProjectOverlaysGuidesSettings& o = overlaysOf(project);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const float lw = lineWidth(frame);

    if (settings.showPanelTagColor() && project && project->settings()) {
        PanelTagColor tag = PanelTagColor::None;
        if (project->settings()->panelTagColor(panel.uuid(), tag) && tag != PanelTagColor::None) {
            QColor c = tagColor(tag);
            // The band opacity replaces the tag colour's own full alpha.
            c.setAlphaF(std::clamp(o.tagColorOpacity(), 0.0f, 1.0f));
            painter.fillRect(QRectF(frame.left(), frame.top(), frame.width() * o.tagColorWidth(), frame.height()), c);
        }
    }
    if (settings.showActionSafeRegion())
        drawFrame(painter, safeRegion(frame, o.actionSafeRegion()), lw, toQColor(o.actionSafeRegionColor()));
    if (settings.showTitleSafeRegion())
        drawFrame(painter, safeRegion(frame, o.titleSafeRegion()), lw, toQColor(o.titleSafeRegionColor()));
    if (settings.showCanvasOrigin()) {
        const QColor colour = toQColor(o.canvasOriginColor());
        // `arm` is the length on one side of the centre: a fraction of 0.1 on a 1920 x 1080 frame
        // gives 54, so the cross spans 108 pixels.
        const double arm = std::round(std::min(frame.width(), frame.height()) * o.canvasOrigin() / 2.0);
        const double cx = std::round(frame.center().x()), cy = std::round(frame.center().y());
        const double half = std::floor(lw / 2.0);
        painter.fillRect(QRectF(cx - arm, cy - half, 2 * arm, lw), colour);
        painter.fillRect(QRectF(cx - half, cy - arm, lw, 2 * arm), colour);
    }
    painter.restore();
}

void CanvasGuidesOverlaysPainter::drawOverlays(QPainter& painter, const QRectF& frame, float scale,
                                               const CanvasBaseSettings& settings, const Project* project,
                                               const Panel& panel) {
    const std::vector<Caption> captions = layoutCaptions(frame, scale, settings, project, panel);
    // Leaves before touching the painter when there is nothing to show.
    if (captions.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Caption& c : captions) {
        painter.fillRect(c.box, c.backgroundColor);
        painter.setFont(captionFont(c.fontPixels));
        painter.setPen(c.textColor);
        painter.drawText(c.textRect, c.flags, c.text);
    }
    painter.restore();
}

// The tag stays None without project settings. Switches print as 0 or 1, so origin and tag colour
// alone give "1001|" followed by the tag's number. A new guide switch must join the key, or
// toggling it would leave the key unchanged.
QString CanvasGuidesOverlaysPainter::guidesKey(const CanvasBaseSettings& settings, const Project* project,
                                               const Panel& panel) {
    PanelTagColor tag = PanelTagColor::None;
    if (project && project->settings()) project->settings()->panelTagColor(panel.uuid(), tag);
    // The panel shows only through its tag colour: panels alike share the
    // picture, so a playback that moves on does not paint it again.
    return QStringLiteral("%1%2%3%4|%5")
        .arg(settings.showCanvasOrigin())
        .arg(settings.showActionSafeRegion())
        .arg(settings.showTitleSafeRegion())
        .arg(settings.showPanelTagColor())
        .arg(int(tag));
}

// The uuid is part of the key because the captions take their texts from the panel. With only name
// and camera on, the part after the bar is 100010.
QString CanvasGuidesOverlaysPainter::overlaysKey(const CanvasBaseSettings& settings, const Panel& panel) {
    return QStringLiteral("%1|%2%3%4%5%6%7")
        .arg(QString::fromStdString(panel.uuid()))
        .arg(settings.showPanelName())
        .arg(settings.showPanelTimeCode())
        .arg(settings.showPanelFocalLength())
        .arg(settings.showPanelAction())
        .arg(settings.showPanelCamera())
        .arg(settings.showPanelDialogue());
}
