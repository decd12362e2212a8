/*
 * Turns pen samples and mouse messages into state and events of one viewport. For presses, moves
 * and releases the position, pressure or button state is set first and the matching event method
 * called after, as those methods take no arguments. A shared clock is started by a press and
 * stopped by a release, and throttles the moves between, while past pen positions collect in the
 * viewport's history until a move hands them over. The return value says whether the input was
 * consumed.
 */
#include "WinPointerEventHandler.h"
#include "BaseTabletWidget.h"
#include "QuillCoreStreams.h"
#include <QGuiApplication>
#include <QStyleHints>
#include <QTabletEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <ostream>

WinPointerEventHandler::WinPointerEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport, int)
    : m_widget(widget), m_window(window), m_viewport(viewport) {
    *out << "WinPointerEventHandler::WinPointerEventHandler" << std::endl;
}

WinPointerEventHandler::~WinPointerEventHandler() {
    *out << "WinPointerEventHandler::~WinPointerEventHandler" << std::endl;
}

bool WinPointerEventHandler::pointerInputAvailable() {
    // Qt gives pen input as tablet events wherever it runs here.
    return true;
}

double WinPointerEventHandler::devicePixelRatio() const {
    if (m_window) return m_window->devicePixelRatio();
    if (m_widget) return m_widget->devicePixelRatioF();
    return 1.0;
}

void WinPointerEventHandler::throttledMove() {
    // When no move is due nothing is marked as delivered, so the history collected so far stays
    // queued for a later move.
    if (m_clock.moveDue()) {
        m_viewport->mouseMoveEvent();
        m_historyDelivered = true;
    }
}

void WinPointerEventHandler::takeHistory(const PenPointerSample& sample) {
    // Entries come newest first; the queues hold the batch oldest first.
    for (auto it = sample.history.rbegin(); it != sample.history.rend(); ++it) {
        if (it->rawPressure == 0) continue;
        G3D::Vector2 position(float(it->x), float(it->y));
        m_viewport->appendHistory(position, PenPointerSample::pressure(it->rawPressure, sample.hasPressure),
                                  PenPointerSample::rotationRadians(it->rotation),
                                  PenPointerSample::tilt(it->tiltX, it->tiltY, sample.hasTilt));
    }
}

bool WinPointerEventHandler::handleTabletEvent(const QTabletEvent& event) {
    return handlePenSample(PenPointerSample::fromTabletEvent(event, devicePixelRatio()));
}

bool WinPointerEventHandler::handlePenSample(const PenPointerSample& sample) {
    // Delivered history is cleared on the next sample rather than right after the event, so it
    // stays readable in between. This comes before the pen check, so a sample of another pointer
    // type clears it too.
    if (m_historyDelivered) {
        m_viewport->clearHistory();
        m_historyDelivered = false;
    }
    if (sample.pointerType != PenPointerSample::typePen) return false;
    m_viewport->setStylusType(sample.inverted ? 1 : 0);
    float x = float(sample.x), y = float(sample.y);
    float p = PenPointerSample::pressure(sample.rawPressure, sample.hasPressure);
    float rotation = PenPointerSample::rotationRadians(sample.rotation);
    G3D::Vector2 tilt = PenPointerSample::tilt(sample.tiltX, sample.tiltY, sample.hasTilt);
    if (sample.canceled) return true;
    switch (sample.phase) {
        case PenPointerSample::Phase::Down: {
            float px = 0, py = 0;
            // Fetched before setPressMousePos() replaces it, because the double-click test needs
            // the previous press.
            m_viewport->pressMousePos(px, py);
            m_viewport->setCurentMousePos(x, y, false);
            m_viewport->setTabletPressure(p);
            m_viewport->setTabletRotation(rotation);
            m_viewport->setTabletTilt(tilt.x, tilt.y);
            m_viewport->setMouseLeft(true);
            m_viewport->setPressMousePos(x, y);
            if (m_window) m_window->requestActivate();
            // The reach grows with the display scale: at a ratio of 1.5 both axes must differ by
            // less than 15.
            double near = 10.0 * devicePixelRatio();
            // m_penDownSeen keeps the first press from being paired with one that never happened.
            bool doubleClick =
                m_penDownSeen &&
                sample.time - m_lastPenDownTime < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                std::fabs(x - px) < near && std::fabs(y - py) < near;
            if (doubleClick) {
                *out << "m_widget->mouseDoubleClickEvent();" << std::endl;
                m_viewport->mouseDoubleClickEvent();
            } else {
                m_viewport->mousePressEvent();
            }
            m_lastPenDownTime = sample.time;
            m_penDownSeen = true;
            m_historyDelivered = true;
            m_clock.restart();
            return true;
        }
        case PenPointerSample::Phase::Update: {
            m_viewport->setCurentMousePos(x, y, false);
            // Whole pixels count: 10.2 to 10.8 is no move, 10.9 to 11.1 is one.
            bool moved = std::floor(x) != std::floor(m_lastPenX) || std::floor(y) != std::floor(m_lastPenY);
            m_viewport->setTabletPressure(p);
            m_viewport->setTabletRotation(rotation);
            m_viewport->setTabletTilt(tilt.x, tilt.y);
            // A pen that reports no pressure counts as pressing, so its updates outside a stroke
            // are delivered even when it stays in place.
            bool hadPressure = !sample.hasPressure || p != 0;
            if (m_useHistory) takeHistory(sample);
            if (m_clock.running()) {
                throttledMove();
            } else if (hadPressure || moved || m_lastSampleHadPressure) {
                // m_lastSampleHadPressure lets one more move through after the pressure falls to
                // 0, so the viewport learns of the drop.
                m_viewport->mouseMoveEvent();
                m_historyDelivered = true;
            }
            m_lastPenX = x;
            m_lastPenY = y;
            m_lastSampleHadPressure = hadPressure;
            return true;
        }
        case PenPointerSample::Phase::Up:
            // Pressure and button are cleared before the release event, so that it sees the pen as
            // lifted; stopping the clock ends the throttling for hover updates.
            m_viewport->setCurentMousePos(x, y, false);
            m_viewport->setTabletPressure(0);
            m_viewport->setMouseLeft(false);
            m_viewport->mouseReleaseEvent();
            m_historyDelivered = true;
            m_clock.stop();
            return true;
        case PenPointerSample::Phase::None: break;
    }
    return false;
}

bool WinPointerEventHandler::handleMouseMessage(MouseMessage message, int x, int y, int button, bool fromPenOrTouch) {
    switch (message) {
        case MouseMessage::Move:
            // Checked before the pen filter, so a move made from pen or touch input also reports
            // the entry, once until the next Leave.
            if (!m_pointerInside) {
                m_pointerInside = true;
                m_viewport->enterEvent();
            }
            // Pen input has its own path through handlePenSample(), so acting on its mouse copy
            // would deliver it twice.
            if (fromPenOrTouch) return false;
            if (x != m_lastMouseX || y != m_lastMouseY) {
                m_lastMouseX = x;
                m_lastMouseY = y;
                // A mouse has no pressure, so a held button counts as full and hovering as none.
                m_viewport->setTabletPressure(m_mouseButtonDown ? 1.0f : 0.0f);
                m_viewport->setCurentMousePos(float(x), float(y), false);
                throttledMove();
            }
            return true;
        case MouseMessage::Leave:
            m_pointerInside = false;
            m_viewport->leaveEvent();
            return false;
        case MouseMessage::Enter:
            m_pointerInside = true;
            m_viewport->enterEvent();
            return false;
        case MouseMessage::ButtonDown:
            if (fromPenOrTouch) return false;
            m_lastMouseX = x;
            m_lastMouseY = y;
            m_clock.restart();
            m_viewport->setMouseButtonPressed(button, float(x), float(y));
            m_viewport->mousePressEvent();
            m_mouseButtonDown = true;
            return true;
        case MouseMessage::ButtonUp:
            if (fromPenOrTouch) return false;
            m_lastMouseX = x;
            m_lastMouseY = y;
            m_viewport->setMouseButtonsReleased(float(x), float(y));
            m_viewport->mouseReleaseEvent();
            m_mouseButtonDown = false;
            m_clock.stop();
            return true;
    }
    return false;
}
