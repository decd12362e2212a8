/*
 * Turns Qt window events into the view's input state and sets up and clears its GL surface. A
 * mouse event is scaled to device pixels and offered to the back-end that the tablet preference
 * selects; if none owns it, it is written to the input state before the handler of the same name
 * without arguments runs. A press restarts the stabilisation clock, moves ask it whether they are
 * due, and a release stops it. The GL set-up methods make the context current and release it
 * themselves, while the paintEmpty methods draw into a context that is already current.
 */
#include <glad/gl.h>

#include "QBaseGLWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "GLG3DCORE/RenderDevice.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "StagePreferences.h"
#include "WinGestureEventHandler.h"
#include "WinPointerEventHandler.h"
#include "WinTabEventHandler.h"
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QWidget>
#include <ostream>

namespace {
// The loader callback handed to GLAD. It asks whichever context is current, so without one a
// lookup yields null.
GLADapiproc currentContextProc(const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<GLADapiproc>(context->getProcAddress(name)) : nullptr;
}

// glGetString gives null on an error, and streaming a null character pointer is undefined, so an
// empty string takes its place.
const char* glText(QOpenGLFunctions* f, GLenum name) {
    auto* s = reinterpret_cast<const char*>(f->glGetString(name));
    return s ? s : "";
}

// The driver strings, as every view logs them when it sets its context up.
void logDriver(QOpenGLContext* context) {
    QOpenGLFunctions* f = context->functions();
    *out << "Initialize GL Widget:\n"
         << "   Driver Version String: " << glText(f, GL_VERSION) << "\n"
         << "   Driver Shader Version String: " << glText(f, GL_SHADING_LANGUAGE_VERSION) << "\n"
         << "   Driver Vendor String: " << glText(f, GL_VENDOR) << "\n"
         << "   Driver Renderer String: " << glText(f, GL_RENDERER) << std::endl;
    // Given a value first, because glGetBooleanv leaves its output untouched when the query is
    // rejected.
    GLboolean doubleBuffer = GL_FALSE;
    f->glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    if (Shellkit::err) *Shellkit::err << "     OpenGL Double Buffered " << int(doubleBuffer) << std::endl;
}

const char* boolText(bool b) { return b ? "1" : "0"; }
} // namespace

// A host widget without a native window has a null windowHandle, and the base is then given no
// parent window. The core render device is only constructed here; initializeGLCore makes it
// usable.
QBaseGLWidget::QBaseGLWidget(QOpenGLContext* context, QWidget* hostWidget, QWorkspaceWidget* workspace,
                             std::shared_ptr<G3D::RenderDevice> stageRenderDevice)
    : QGLWindow(context, hostWidget ? hostWidget->windowHandle() : nullptr), m_workspace(workspace),
      m_hostWidget(hostWidget), m_stageRenderDevice(std::move(stageRenderDevice)),
      m_coreRenderDevice(std::make_unique<G3D::Core::RenderDevice>()) {}

// Defined here, where G3D::Core::RenderDevice is a complete type: the unique_ptr member could not
// delete one that is only forward declared.
QBaseGLWidget::~QBaseGLWidget() = default;

// Without an application or preferences the answer is 0, which ignoresMouseEvent takes as plain
// mouse input with no check for a pen.
int QBaseGLWidget::tabletDriverSupport() const {
    const Application* app = Application::current();
    const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
    return prefs ? static_cast<int>(prefs->tabletDriverSupport()) : 0;
}

// With support 0 every mouse event is used. With 1 and the pen near, a move at pressure 0 passes
// as hover, a move at 0.4 is ignored, and a press or release is ignored at any pressure. Other
// values end at the first test.
bool QBaseGLWidget::ignoresMouseEvent(int support, bool penInProximity, bool isMove, float pressure) {
    if (support != 0 && support != 1) return true;
    if (support == 1 && penInProximity) return !isMove || pressure != 0;
    return false;
}

bool QBaseGLWidget::isPixelDoubling() const {
    const Application* app = Application::current();
    const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
    return prefs && prefs->stage()->pixelDoubling() == 2;
}

// This is the application-wide ratio, the highest among the screens. devicePosition uses the ratio
// of the window's own screen, so the two can differ when displays are mixed.
double QBaseGLWidget::devicePixelRatio() const { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

// A logical position of (100, 50) on a screen with ratio 1.5 becomes (150, 75).
G3D::Vector2 QBaseGLWidget::devicePosition(const QPointF& logical) const {
    QScreen* s = screen();
    double r = s ? s->devicePixelRatio() : 1.0;
    return G3D::Vector2(float(logical.x() * r), float(logical.y() * r));
}

bool QBaseGLWidget::loadGLEntryPoints() {
    // A second load without a current context would empty the pointers
    // every other view already uses.
    if (glad_glClear) return true;
    // The context is tested first, so GLAD is not run when every lookup would come back null.
    return QOpenGLContext::currentContext() && gladLoadGL(currentContextProc) != 0;
}

void QBaseGLWidget::initializeGLCore() {
    if (!context() || !context()->makeCurrent(this)) return;
    logDriver(context());
    loadGLEntryPoints();
    // A small size just to start the device: QCanvasGLWidget initialises it again with the
    // window's size and later resizes it to device pixels.
    m_coreRenderDevice->init(4, 4);
    QOpenGLFunctions* f = context()->functions();
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_CULL_FACE);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Replaces the alpha half of the call above. Colour still blends by source alpha, but the
    // stored alpha is overwritten: drawing at alpha 0.5 over alpha 1 leaves 0.5.
    f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    context()->doneCurrent();
}

void QBaseGLWidget::deleteGLCore() {
    if (context() && context()->makeCurrent(this)) context()->doneCurrent();
}

void QBaseGLWidget::initializeGLCompatibility() {
    if (!context() || !context()->makeCurrent(this)) return;
    logDriver(context());
    context()->doneCurrent();
}

void QBaseGLWidget::deleteGLCompatibility() { deleteGLCore(); }

void QBaseGLWidget::paintEmptyGLCore() {
    *out << "QBaseGLWidget::paintEmptyGLCore " << std::endl;
    const Application* app = Application::current();
    G3D::Color3 c = app && app->preferences() ? app->preferences()->canvas()->exteriorColor() : G3D::Color3(0, 0, 0);
    m_coreRenderDevice->push2D();
    m_coreRenderDevice->setColorClearValue(G3D::Color4(c, 0));
    m_coreRenderDevice->clear(true, false, false);
    m_coreRenderDevice->pop2D();
}

void QBaseGLWidget::paintEmptyGLCompatibility() {
    *out << "QBaseGLWidget::paintEmptyGLCompatibility " << std::endl;
    const Application* app = Application::current();
    G3D::Color3 c(0, 0, 0);
    if (app && app->preferences()) c = app->preferences()->stage()->exteriorColor();
    // Read after the preference so that an open project's background wins; with neither, black
    // remains.
    if (app && app->project()) c = app->project()->settings()->stageBackgroundColor();
    // The stage's fixed-function state needs no render device for a clear.
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(c.r, c.g, c.b, 0);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

void QBaseGLWidget::resizeGL(int width, int height) {
    *out << "QBaseGLWidget::resizeGL " << width << " " << height << " x " << width << " " << height << std::endl;
    QGLWindow::resizeGL(width, height);
}

void QBaseGLWidget::enterEvent(QEnterEvent*) {
    *out << "QBaseGLWidget::enterEvent " << boolText(input()->mouseLeft()) << std::endl;
}

void QBaseGLWidget::leaveEvent(QEvent*) {
    *out << "QBaseGLWidget::leaveEvent " << boolText(input()->mouseLeft()) << std::endl;
}

// QWindow has no enter and leave handlers of its own, so they are called from here and the event
// still goes on to the base. A gesture that its handler takes stops here.
bool QBaseGLWidget::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Enter: enterEvent(static_cast<QEnterEvent*>(e)); break;
        case QEvent::Leave: leaveEvent(e); break;
        case QEvent::NativeGesture:
            if (gestureHandler() && gestureHandler()->handleGestureEvent(*static_cast<QNativeGestureEvent*>(e))) {
                e->accept();
                return true;
            }
            break;
        default: break;
    }
    return QGLWindow::event(e);
}

void QBaseGLWidget::showEvent(QShowEvent*) {
    *out << "QBaseGLWidget::showEvent " << boolText(input()->mouseLeft()) << " " << boolText(tabletEnabled())
         << std::endl;
}

void QBaseGLWidget::hideEvent(QHideEvent*) {
    *out << "QBaseGLWidget::hideEvent " << objectName().toStdString() << " " << boolText(input()->mouseLeft()) << " "
         << boolText(tabletEnabled()) << std::endl;
}

// Moves pass withLeft as false, so the left button changes only on a press or release that this
// view receives; a pointer dragged in with the button held does not start to draw. On release,
// Qt's button set no longer holds the released button, which clears it.
void QBaseGLWidget::setButtons(Qt::MouseButtons buttons, bool withLeft) {
    if (withLeft) setMouseLeft(buttons & Qt::LeftButton);
    setMouseMiddle(buttons & Qt::MiddleButton);
    setMouseRight(buttons & Qt::RightButton);
}

namespace {
// The pointer back-end takes the mouse as it would the system's mouse messages.
int buttonNumber(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0; }
// Qt gives mouse events it makes from touch or pen a source other than NotSynthesized.
bool fromPen(const QMouseEvent* e) { return e->source() != Qt::MouseEventNotSynthesized; }
} // namespace

void QBaseGLWidget::mousePressEvent(QMouseEvent* event) {
    int support = tabletDriverSupport();
    G3D::Vector2 p = devicePosition(event->position());
    // Wintab gets the message but the method goes on; ignoresMouseEvent then rejects support 3, so
    // the input state is not written twice.
    if (support == 3 && wintabHandler())
        wintabHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonDown, int(p.x), int(p.y),
                                            buttonNumber(event->button()));
    if (support == 5 && pointerHandler()) {
        pointerHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonDown, int(p.x), int(p.y),
                                             buttonNumber(event->button()), fromPen(event));
        return;
    }
    if (ignoresMouseEvent(support, tabletInProximity, false, input()->tabletPressure())) return;
    stabilisationClock().restart();
    setButtons(event->buttons(), true);
    setCurentMousePos(p.x, p.y, false);
    setPressMousePos(p.x, p.y);
    setCurentMousePos(p.x, p.y, false);
    // A mouse has no pen axes, so it counts as full pressure without turn or tilt.
    // QCanvasGLWidget::paintCanvas, for one, needs pressure above 0.1 before it draws the shape
    // and gradient previews.
    for (int i = 0; i < 2; ++i) {
        setTabletPressure(1);
        setTabletRotation(0);
        setTabletTilt(0, 0);
    }
    // Runs last, so the handler finds this press's buttons, position and pressure in the input
    // state.
    mousePressEvent();
}

void QBaseGLWidget::refreshHover() {
    const ViewportInputBase& in = *input();
    if (!in.mouseLeft() && !in.mouseMiddle() && !in.mouseRight()) {
        const G3D::Vector2 p = devicePosition(QPointF(mapFromGlobal(QCursor::pos())));
        setCurentMousePos(p.x, p.y, false);
    }
    // Calls the pen-level handler directly, past the tablet filter and the stabilisation clock, so
    // the hover is refreshed at once.
    mouseMoveEvent();
}

void QBaseGLWidget::mouseMoveEvent(QMouseEvent* event) {
    int support = tabletDriverSupport();
    G3D::Vector2 p = devicePosition(event->position());
    if (support == 3 && wintabHandler())
        wintabHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::Move, int(p.x), int(p.y), 0);
    if (support == 5 && pointerHandler()) {
        pointerHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::Move, int(p.x), int(p.y), 0,
                                             fromPen(event));
        return;
    }
    if (ignoresMouseEvent(support, tabletInProximity, true, input()->tabletPressure())) return;
    setButtons(event->buttons(), false);
    setCurentMousePos(p.x, p.y, false);
    // The position is stored on each accepted move but the handler runs only when the clock allows
    // it; the next due move works with the newest position.
    if (stabilisationClock().moveDue()) mouseMoveEvent();
}

void QBaseGLWidget::mouseReleaseEvent(QMouseEvent* event) {
    int support = tabletDriverSupport();
    G3D::Vector2 p = devicePosition(event->position());
    if (support == 3 && wintabHandler())
        wintabHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonUp, int(p.x), int(p.y),
                                            buttonNumber(event->button()));
    if (support == 5 && pointerHandler()) {
        pointerHandler()->handleMouseMessage(WinPointerEventHandler::MouseMessage::ButtonUp, int(p.x), int(p.y),
                                             buttonNumber(event->button()), fromPen(event));
        return;
    }
    if (ignoresMouseEvent(support, tabletInProximity, false, input()->tabletPressure())) return;
    setButtons(event->buttons(), true);
    setCurentMousePos(p.x, p.y, false);
    // Pressure falls to 0 before the handler runs, so the handler sees a lifted pointer.
    setTabletPressure(0);
    setTabletPressure(0);
    mouseReleaseEvent();
    stabilisationClock().stop();
}

void QBaseGLWidget::mouseDoubleClickEvent(QMouseEvent*) { mouseDoubleClickEvent(); }

void QBaseGLWidget::tabletEvent(QTabletEvent* event) {
    // Accepted whatever happens, so Qt makes no mouse events of the pen.
    if (pointerHandler()) pointerHandler()->handleTabletEvent(*event);
    event->accept();
}
