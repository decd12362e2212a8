#include "QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include <QLabel>

namespace {

QWidget* placeholder(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_StyledBackground, true);
    label->setStyleSheet(QStringLiteral("QLabel#%1 { background-color: #1e1e1e; color: #6a6a6a; }").arg(name));
    return label;
}

} // namespace

QWorkspaceCentralWidget::QWorkspaceCentralWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setObjectName("centralWidget");
    m_canvasView = placeholder(this, "canvasViewPlaceholder", tr("Canvas"));
    m_stageView = placeholder(this, "stageViewPlaceholder", tr("Stage"));
    m_stageView->hide();
}

void QWorkspaceCentralWidget::replace(QWidget*& slot, QWidget* view) {
    if (slot == view) return;
    delete slot;
    slot = view;
    if (view) view->setParent(this);
    setViewportMode(m_viewportMode);
}

void QWorkspaceCentralWidget::setCanvasView(QWidget* view) { replace(m_canvasView, view); }
void QWorkspaceCentralWidget::setStageView(QWidget* view) { replace(m_stageView, view); }

void QWorkspaceCentralWidget::setViewportMode(int mode) {
    m_viewportMode = mode;
    if (m_canvasView) m_canvasView->setVisible(mode == 1);
    if (m_stageView) m_stageView->setVisible(mode == 2);
    layoutViews(width(), height());
}

void QWorkspaceCentralWidget::layoutViews(int width, int height) {
    if (m_viewportMode == 1 && m_canvasView) {
        m_canvasView->setGeometry(0, 0, width, height);
        // The same size sends no resize event: its parts are laid out here.
        if (auto* canvas = dynamic_cast<QCanvasViewWidget*>(m_canvasView)) canvas->resizeUI(width, height);
    } else if (m_viewportMode == 2 && m_stageView)
        // The stage keeps a pixel of the dark frame around it.
        m_stageView->setGeometry(1, 0, width - 2, height - 2);
}

void QWorkspaceCentralWidget::resizeEvent(QResizeEvent* event) {
    layoutViews(width(), height());
    QWidget::resizeEvent(event);
}

void QWorkspaceCentralWidget::showEvent(QShowEvent* event) {
    layoutViews(width(), height());
    QWidget::showEvent(event);
}
