/*
 * Maps a Qt native gesture to its identifier, logs it and answers whether that identifier is one
 * of the three claimed. The result depends on the event alone; the stored pointers are not read
 * here.
 */
#include "WinGestureEventHandler.h"
#include "QuillCoreStreams.h"
#include <QNativeGestureEvent>
#include <ostream>

WinGestureEventHandler::WinGestureEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport)
    : m_widget(widget), m_window(window), m_viewport(viewport) {
    *out << "WinGestureEventHandler::WinGestureEventHandler" << std::endl;
}

bool WinGestureEventHandler::claimsGesture(int id) {
    return id == gestureZoom || id == gesturePan || id == gestureRotate;
}

int WinGestureEventHandler::gestureIdOf(const QNativeGestureEvent& event) {
    switch (event.gestureType()) {
        case Qt::ZoomNativeGesture: return gestureZoom;
        case Qt::PanNativeGesture: return gesturePan;
        case Qt::RotateNativeGesture: return gestureRotate;
        // 0 lies outside the claimed 3 to 5, so another gesture, such as a swipe, is logged as
        // GID_OTHER and reported as unclaimed.
        default: return 0;
    }
}

bool WinGestureEventHandler::handleGestureEvent(const QNativeGestureEvent& event) {
    *out << "WinGestureEventHandler::handleGestureEvent " << std::endl;
    int id = gestureIdOf(event);
    switch (id) {
        case gestureZoom: *out << "GID_ZOOM" << std::endl; break;
        case gesturePan: *out << "GID_PAN" << std::endl; break;
        case gestureRotate: *out << "GID_ROTATE" << std::endl; break;
        default: *out << "GID_OTHER" << std::endl; break;
    }
    return claimsGesture(id);
}
