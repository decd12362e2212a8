/*
 * Owns the pen and gesture back-ends of a view and the input state they share with it. Starting
 * picks a pen back-end from the preferences and builds a fresh gesture handler; stopping drops
 * them all. Pen samples are kept in four parallel queues, and mouse buttons are translated into
 * the same state a pen would leave.
 */
#include "BaseTabletWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "QuillCoreStreams.h"
#include "WinGestureEventHandler.h"
#include "WinPointerEventHandler.h"
#include "WinTabEventHandler.h"
#include <ostream>

BaseTabletWidget::BaseTabletWidget() = default;

// Defined here, where the handler classes are complete, because the unique_ptr members need that
// to delete them.
BaseTabletWidget::~BaseTabletWidget() = default;

int BaseTabletWidget::wintabModeFor(int preferenceMode) {
    if (preferenceMode == 0) return 1;
    if (preferenceMode == 1) return 0;
    return preferenceMode;
}

void BaseTabletWidget::startTabletEventHandler(QWidget* widget, QWindow* window) {
    if (m_tabletEnabled) {
        const Application* app = Application::current();
        const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
        // Without an application or preferences the value 0 leads to the last branch, which drops
        // the handlers.
        int support = prefs ? static_cast<int>(prefs->tabletDriverSupport()) : 0;
        *out << "BaseTabletWidget::startTabletEventHandler() " << support << " " << 3 << std::endl;
        if (support == 3) {
            // An existing handler is kept, so a changed mode takes effect only after
            // stopTabletEventHandler() has removed it.
            if (!m_wintabHandler) {
                int mode = wintabModeFor(prefs ? static_cast<int>(prefs->tabletDriverMode()) : 0);
                m_wintabHandler = std::make_unique<WinTabEventHandler>(widget, window, this, mode);
            }
        } else if (support == 5) {
            if (!m_pointerHandler && WinPointerEventHandler::pointerInputAvailable())
                m_pointerHandler = std::make_unique<WinPointerEventHandler>(widget, window, this, 0);
        } else {
            *out << "BaseTabletWidget::stopTabletEventHandler() " << std::endl;
            m_wintabHandler.reset();
            m_pointerHandler.reset();
            m_gestureHandler.reset();
        }
    }
    // Reset before the new one is made: a plain assignment would construct the new handler while
    // the old one still existed for the same window.
    m_gestureHandler.reset();
    m_gestureHandler = std::make_unique<WinGestureEventHandler>(widget, window, this);
}

void BaseTabletWidget::stopTabletEventHandler() {
    *out << "BaseTabletWidget::stopTabletEventHandler() " << std::endl;
    m_wintabHandler.reset();
    m_pointerHandler.reset();
    m_gestureHandler.reset();
}

// Passes the interval to the widget's own clock and to the back-ends that exist now, so Qt mouse
// input and pen input are throttled alike.
void BaseTabletWidget::setStabilisation(int milliseconds) {
    m_clock.setInterval(milliseconds);
    if (m_wintabHandler) m_wintabHandler->setStabilisation(milliseconds);
    if (m_pointerHandler) m_pointerHandler->setStabilisation(milliseconds);
}

void BaseTabletWidget::clearHistory() {
    m_historyPositions.clear();
    m_historyPressures.clear();
    m_historyRotations.clear();
    m_historyTilts.clear();
}

// One sample adds one entry to each queue, so the same index in all four describes the same
// moment. Add and clear them together to keep the lengths equal.
void BaseTabletWidget::appendHistory(const G3D::Vector2& position, float pressure, float rotation,
                                     const G3D::Vector2& tilt) {
    m_historyPositions.push_back(position);
    m_historyPressures.push_back(pressure);
    m_historyRotations.push_back(rotation);
    m_historyTilts.push_back(tilt);
}

// All three buttons are written, so a button held before is cleared; a number outside 0 to 2
// leaves none held.
void BaseTabletWidget::setMouseButtonPressed(int button, float x, float y) {
    setMouseLeft(button == 0);
    setMouseRight(button == 1);
    setMouseMiddle(button == 2);
    setTabletPressure(1);
    setPressMousePos(x, y);
    setCurentMousePos(x, y, false);
}

// The press position is not changed here, so it still tells where the button went down.
void BaseTabletWidget::setMouseButtonsReleased(float x, float y) {
    setMouseLeft(false);
    setMouseRight(false);
    setMouseMiddle(false);
    setTabletPressure(0);
    setCurentMousePos(x, y, false);
}
