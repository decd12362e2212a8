/*
 * Keeps one ready-made cursor per row of a picture table and shows them through Qt's
 * application-wide override cursor. The constructor builds each cursor from a resource, or draws
 * it when there is none. The named setters go through set or setShape to setCursor, which empties
 * the override stack before pushing, so cursors do not pile up. Each setter also records a number
 * that currentCursor reports, and popCursor clears both the stack and the number.
 */
#include "QCustomCursors.h"
#include "QuillCoreStreams.h"
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <map>
#include <ostream>

namespace {

enum class Kind { Zoom, Arrow, Distort, Rotate, Scale, SelectionArrow, Dot, CrossHair, Ripple, Roll, Razor };

// One cursor: its name is the resource name as well as the key in m_cursors, and the hot spot is
// in units of the 24 x 24 grid for both picture sizes.
struct Picture {
    const char* name;
    int hotX, hotY;
    Kind kind;
    // Degrees clockwise from north for rotations, from east for scales;
    // -1, 0, 1 for the left, both and right sides of the edit cursors.
    int angle;
};

// Hot spots must match what shape draws: the pointers have their tip at (3, 2), the lens its
// centre at (9, 8) and the dot its centre at (4, 4).
const Picture pictures[] = {
    {"CursorZoom", 9, 8, Kind::Zoom, 0},
    {"CursorTranslate", 3, 2, Kind::Arrow, 0},
    {"CursorDistort", 3, 2, Kind::Distort, 0},
    {"CursorRotateN", 12, 12, Kind::Rotate, 0},
    {"CursorRotateNE", 12, 12, Kind::Rotate, 45},
    {"CursorRotateE", 12, 12, Kind::Rotate, 90},
    {"CursorRotateSE", 12, 12, Kind::Rotate, 135},
    {"CursorRotateS", 12, 12, Kind::Rotate, 180},
    {"CursorRotateSW", 12, 12, Kind::Rotate, 225},
    {"CursorRotateW", 12, 12, Kind::Rotate, 270},
    {"CursorRotateNW", 12, 12, Kind::Rotate, 315},
    {"CursorScaleH", 12, 12, Kind::Scale, 0},
    {"CursorScaleV", 12, 12, Kind::Scale, 90},
    {"CursorScaleLR", 12, 12, Kind::Scale, 45},
    {"CursorScaleRL", 12, 12, Kind::Scale, 135},
    {"CursorSelectionTranslate", 3, 2, Kind::SelectionArrow, 0},
    {"CursorDot", 4, 4, Kind::Dot, 0},
    {"CursorCrossHair", 12, 12, Kind::CrossHair, 0},
    {"CursorEditRipple", 12, 12, Kind::Ripple, 0},
    {"CursorEditRippleL", 12, 12, Kind::Ripple, -1},
    {"CursorEditRippleR", 12, 12, Kind::Ripple, 1},
    {"CursorEditRoll", 12, 12, Kind::Roll, 0},
    {"CursorEditRollL", 12, 12, Kind::Roll, -1},
    {"CursorEditRollR", 12, 12, Kind::Roll, 1},
    {"CursorEditRazor", 12, 12, Kind::Razor, 0},
};

// Returns a pointer into the static table, or null for a name that is not in it.
const Picture* findPicture(const QString& name) {
    for (const Picture& p : pictures)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}

// A triangle whose tip points along `degrees`, clockwise from east because y grows downwards. The
// unit vector `back` runs towards the tip, so the base is found by subtracting it: tip (22, 12) at
// 0 degrees gives base corners (17, 15.5) and (17, 8.5).
QPainterPath arrowHead(QPointF tip, double degrees) {
    QPainterPath path;
    const double a = degrees * M_PI / 180.0;
    const QPointF back(std::cos(a), std::sin(a));
    const QPointF side(-back.y(), back.x());
    path.moveTo(tip);
    path.lineTo(tip - back * 5 + side * 3.5);
    path.lineTo(tip - back * 5 - side * 3.5);
    path.closeSubpath();
    return path;
}

QPainterPath pointer(QPointF at) {
    QPainterPath path;
    path.moveTo(at);
    path.lineTo(at + QPointF(0, 14));
    path.lineTo(at + QPointF(4, 10.5));
    path.lineTo(at + QPointF(7, 16));
    path.lineTo(at + QPointF(9, 15));
    path.lineTo(at + QPointF(6.5, 9.5));
    path.lineTo(at + QPointF(11, 9.5));
    path.closeSubpath();
    return path;
}

// The drawn picture on a 24 x 24 grid: black shapes with a white rim, so
// they show on light and dark canvases alike.
QPainterPath shape(const Picture& p, QPainterPath& filled) {
    // Strokes are returned and solid shapes go into `filled`, because drawn must paint the two
    // with different brushes.
    QPainterPath lines;
    const QPointF c(12, 12);
    switch (p.kind) {
        case Kind::Zoom:
            lines.addEllipse(QPointF(9, 8), 6, 6);
            lines.moveTo(13.5, 12.5);
            lines.lineTo(20, 19);
            break;
        case Kind::Arrow: filled.addPath(pointer(QPointF(3, 2))); break;
        case Kind::SelectionArrow:
            filled.addPath(pointer(QPointF(3, 2)));
            lines.addRect(14, 14, 7, 7);
            break;
        case Kind::Distort:
            filled.addPath(pointer(QPointF(3, 2)));
            filled.addRect(15, 15, 5, 5);
            break;
        case Kind::Rotate: {
            QTransform turn;
            // QTransform applies the last call first: a point is moved to the origin, turned, then
            // moved back, which turns it about the centre. At 90 degrees the top of the arc, (12,
            // 6), lands at (18, 12), on the east side.
            turn.translate(c.x(), c.y());
            turn.rotate(p.angle);
            turn.translate(-c.x(), -c.y());
            QPainterPath arc;
            // Without arcMoveTo, arcTo would draw a line from the path's start at (0, 0). Angles
            // here run counter-clockwise from east, so going from 150 by -120 to 30 passes over
            // the top.
            arc.arcMoveTo(4, 6, 16, 16, 150);
            arc.arcTo(4, 6, 16, 16, 150, -120);
            lines.addPath(turn.map(arc));
            filled.addPath(turn.map(arrowHead(QPointF(5, 9), 230)));
            filled.addPath(turn.map(arrowHead(QPointF(19, 9), -50)));
            break;
        }
        case Kind::Scale: {
            const double a = p.angle * M_PI / 180.0;
            // Tips lie 9 from the centre and the heads reach back to 4, so a shaft ending at 5.4
            // is hidden under them and does not blunt the tips. At 45 degrees d is about (6.4,
            // 6.4), which gives a line from top left to bottom right.
            const QPointF d(std::cos(a) * 9, std::sin(a) * 9);
            lines.moveTo(c - d * 0.6);
            lines.lineTo(c + d * 0.6);
            filled.addPath(arrowHead(c + d, p.angle));
            filled.addPath(arrowHead(c - d, p.angle + 180));
            break;
        }
        case Kind::Dot: filled.addEllipse(QPointF(4, 4), 2.5, 2.5); break;
        case Kind::CrossHair:
            lines.moveTo(12, 2);
            lines.lineTo(12, 22);
            lines.moveTo(2, 12);
            lines.lineTo(22, 12);
            break;
        case Kind::Ripple:
        case Kind::Roll:
            // Brackets round the edit point and arrows to the sides it moves.
            lines.moveTo(p.kind == Kind::Ripple ? 10 : 14, 4);
            lines.lineTo(12, 4);
            lines.lineTo(12, 20);
            lines.lineTo(p.kind == Kind::Ripple ? 10 : 14, 20);
            if (p.kind == Kind::Roll) {
                lines.moveTo(10, 4);
                lines.lineTo(10, 20);
            }
            // An angle of 0 passes both tests and draws both arrows; -1 draws only the left one
            // and 1 only the right.
            if (p.angle <= 0) filled.addPath(arrowHead(QPointF(2, 12), 180));
            if (p.angle >= 0) filled.addPath(arrowHead(QPointF(22, 12), 0));
            break;
        case Kind::Razor:
            lines.moveTo(12, 2);
            lines.lineTo(12, 22);
            filled.addRect(8, 3, 8, 6);
            break;
    }
    return lines;
}

QPixmap drawn(const Picture& p, bool doubleSize) {
    const int scale = doubleSize ? 2 : 1;
    QPixmap pixmap(24 * scale, 24 * scale);
    // A new pixmap's content is undefined, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets shape keep its 24 x 24 coordinates while the double size fills 48 x 48 pixels.
    painter.scale(scale, scale);
    QPainterPath filled;
    const QPainterPath lines = shape(p, filled);
    // White must come first: the narrower black pass then covers its middle and leaves a rim of
    // (3.5 - 1.5) / 2 = 1 unit on each side.
    for (const auto& [colour, width] : {std::pair{Qt::white, 3.5}, std::pair{Qt::black, 1.5}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Qt fills open paths too, so the brush left from the previous pass would fill in the lens
        // and other stroked shapes.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(lines);
        painter.setBrush(QColor(colour));
        painter.drawPath(filled);
    }
    return pixmap;
}

void logShape(const char* what, const QCursor& cursor) {
    if (out) *out << what << int(cursor.shape()) << " ------------- " << std::endl;
}

} // namespace

// Gives a null pixmap for an unknown name. A resource wins over the drawn picture, and at double
// size the pixel ratio makes 48 pixels cover 24 units, so the cursor does not appear twice as
// large.
QPixmap QCustomCursors::picture(const QString& name, bool doubleSize) {
    const Picture* p = findPicture(name);
    if (!p) return {};
    const QString resource = ":/CursorIcons/" + name + (doubleSize ? "@2x" : "");
    QPixmap pixmap = QFile::exists(resource) ? QPixmap(resource) : drawn(*p, doubleSize);
    if (doubleSize) pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

QCustomCursors::QCustomCursors() {
    // Decided once: the cursors keep this size even if the pixel ratio changes later.
    const bool doubleSize = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    for (const Picture& p : pictures) m_cursors[p.name] = QCursor(picture(p.name, doubleSize), p.hotX, p.hotY);
}

QCustomCursors::~QCustomCursors() = default;

QCursor* QCustomCursors::overrideCursor() { return QGuiApplication::overrideCursor(); }

// Leaves exactly one override cursor, or changes nothing for null. The argument must not be the
// pointer from overrideCursor(), since the loop destroys those cursors before the new one is
// copied.
void QCustomCursors::setCursor(const QCursor* cursor) {
    if (!cursor) return;
    while (QCursor* current = QGuiApplication::overrideCursor()) {
        // Logged before the restore, which invalidates `current`.
        logShape(" popCursor ", *current);
        QGuiApplication::restoreOverrideCursor();
    }
    QGuiApplication::setOverrideCursor(*cursor);
    logShape("QCustomCursors::setCursor ", *QGuiApplication::overrideCursor());
}

void QCustomCursors::set(const char* name, int number) {
    const auto it = m_cursors.find(name);
    if (it != m_cursors.end()) setCursor(&it->second);
    m_current = number;
}

// For the system's own shapes. A local cursor is enough because setOverrideCursor keeps a copy.
void QCustomCursors::setShape(int shape, int number) {
    const QCursor cursor{Qt::CursorShape(shape)};
    setCursor(&cursor);
    m_current = number;
}

// Code elsewhere may restore the override cursor directly, so an empty stack resets the number to
// 0 before it is reported.
int QCustomCursors::currentCursor() {
    if (!QGuiApplication::overrideCursor()) m_current = 0;
    return m_current;
}

// Removes every level of the override stack, including cursors pushed by other code, not just the
// last one set here.
void QCustomCursors::popCursor() {
    if (!QGuiApplication::overrideCursor() && out)
        *out << "QCustomCursors::popCursor NONE  ------------- " << std::endl;
    while (QCursor* current = QGuiApplication::overrideCursor()) {
        logShape("QCustomCursors::popCursor ", *current);
        if (out)
            *out << "  cursor " << static_cast<const void*>(current) << " of application "
                 << static_cast<const void*>(qGuiApp) << std::endl;
        QGuiApplication::restoreOverrideCursor();
    }
    m_current = 0;
}

void QCustomCursors::setOpenHandCursor() { setShape(Qt::OpenHandCursor, 1); }
void QCustomCursors::setClosedHandCursor() { setShape(Qt::ClosedHandCursor, 2); }
// Reports 23, the number of the dot; no setter here records 3.
void QCustomCursors::setDefaultToolCursor() { setDotCursor(); }
void QCustomCursors::setZoomCursor() { set("CursorZoom", 4); }
void QCustomCursors::setTranslateCursor() { set("CursorTranslate", 5); }
void QCustomCursors::setScaleVCursor() { set("CursorScaleV", 7); }
void QCustomCursors::setScaleRLCursor() { set("CursorScaleRL", 8); }
void QCustomCursors::setScaleHCursor() { set("CursorScaleH", 9); }
void QCustomCursors::setScaleLRCursor() { set("CursorScaleLR", 10); }

void QCustomCursors::changeToScaleVCursor() {
    // Only the topmost cursor changes; nothing without one.
    if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(m_cursors.at("CursorScaleV"));
    // With no override cursor this number does not last: the next currentCursor call turns it into
    // 0.
    m_current = 11;
}

// These three show the same pictures as the setters without the 2, but record other numbers, so
// currentCursor can tell them apart: CursorScaleH is 9 there and 13 here.
void QCustomCursors::setScaleRLCursor2() { set("CursorScaleRL", 12); }
void QCustomCursors::setScaleHCursor2() { set("CursorScaleH", 13); }
void QCustomCursors::setScaleLRCursor2() { set("CursorScaleLR", 14); }
// The eight rotations run clockwise from north, 15 to 22, in steps of 45 degrees.
void QCustomCursors::setRotateNCursor() { set("CursorRotateN", 15); }
void QCustomCursors::setRotateNECursor() { set("CursorRotateNE", 16); }
void QCustomCursors::setRotateECursor() { set("CursorRotateE", 17); }
void QCustomCursors::setRotateSECursor() { set("CursorRotateSE", 18); }
void QCustomCursors::setRotateSCursor() { set("CursorRotateS", 19); }
void QCustomCursors::setRotateSWCursor() { set("CursorRotateSW", 20); }
void QCustomCursors::setRotateWCursor() { set("CursorRotateW", 21); }
void QCustomCursors::setRotateNWCursor() { set("CursorRotateNW", 22); }
void QCustomCursors::setDistortCursor() { set("CursorDistort", 6); }
void QCustomCursors::setDotCursor() { set("CursorDot", 23); }
void QCustomCursors::setCrossHairCursor() { set("CursorCrossHair", 24); }
void QCustomCursors::setSelectionTranslateCursor() { set("CursorSelectionTranslate", 25); }
void QCustomCursors::setSplitVCursor() { setShape(Qt::SplitVCursor, 26); }
void QCustomCursors::setSplitHCursor() { setShape(Qt::SplitHCursor, 27); }
void QCustomCursors::setEditRippleCursor() { set("CursorEditRipple", 28); }
void QCustomCursors::setEditRippleLCursor() { set("CursorEditRippleL", 29); }
void QCustomCursors::setEditRippleRCursor() { set("CursorEditRippleR", 30); }
void QCustomCursors::setEditRollCursor() { set("CursorEditRoll", 31); }
void QCustomCursors::setEditRollLCursor() { set("CursorEditRollL", 32); }
void QCustomCursors::setEditRollRCursor() { set("CursorEditRollR", 33); }
void QCustomCursors::setEditRazorCursor() { set("CursorEditRazor", 34); }
