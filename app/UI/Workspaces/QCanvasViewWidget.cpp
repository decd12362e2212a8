#include "QCanvasViewWidget.h"
#include "QCanvasGLWidget.h"
#include "QWindowContainerWidget.h"
#include "WorkspaceGL.h"
#include "QuillCoreStreams.h"
#include <QVBoxLayout>
#include <ostream>

QCanvasViewWidget::QCanvasViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* canvasContext, QWidget* parent)
    : QWidget(parent) {
    m_canvasGLWidget = new QCanvasGLWidget(canvasContext, this, workspace);
    m_canvasGLWidget->setObjectName("m_canvasGLWidget");
    m_canvasGLContainerWidget = new QWindowContainerWidget(m_canvasGLWidget, this);
    m_canvasGLContainerWidget->setObjectName("m_canvasGLContainerWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvasGLContainerWidget);
}

QCanvasViewWidget::~QCanvasViewWidget() {
    *out << "QCanvasViewWidget::~QCanvasViewWidget" << std::endl;
    // The workspace reaches the tools through its GL object: no dangling view there.
    WorkspaceGL* gl = m_canvasGLWidget ? m_canvasGLWidget->workspaceGL() : nullptr;
    if (gl && gl->canvasViewWidget() == this) gl->setCanvasViewWidget(nullptr);
}

void QCanvasViewWidget::setTabletInProximity(bool b) {
    if (m_canvasGLWidget) m_canvasGLWidget->setTabletInProximity(b);
}

void QCanvasViewWidget::startTabletEventHandler() {
    if (m_canvasGLWidget) m_canvasGLWidget->startTabletEventHandler(nullptr, m_canvasGLWidget);
}

void QCanvasViewWidget::stopTabletEventHandler() {
    if (m_canvasGLWidget) m_canvasGLWidget->stopTabletEventHandler();
}

void QCanvasViewWidget::setWorkspaceChanging(bool b) {
    if (m_canvasGLWidget) m_canvasGLWidget->setWorkspaceChanging(b);
}

void QCanvasViewWidget::setSwapInterval(int mode) {
    if (m_canvasGLWidget) m_canvasGLWidget->setSwapInterval(static_cast<QGLWindowSwapInterval>(mode));
}

void QCanvasViewWidget::deleteGL() {
    if (m_canvasGLWidget) m_canvasGLWidget->deleteGL();
}

bool QCanvasViewWidget::closeGL() {
    const bool window = m_canvasGLWidget ? m_canvasGLWidget->close() : true;
    const bool widget = close();
    return window && widget;
}

void QCanvasViewWidget::updateGL() {
    if (m_canvasGLWidget) m_canvasGLWidget->updateGL();
}

void QCanvasViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_canvasGLContainerWidget) m_canvasGLContainerWidget->updateGeometry();
}
