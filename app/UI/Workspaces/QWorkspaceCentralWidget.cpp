#include "QWorkspaceCentralWidget.h"
#include "Application.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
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
}

void QWorkspaceCentralWidget::setCanvasView(QWidget* view) { replace(m_canvasView, view); }
void QWorkspaceCentralWidget::setStageView(QWidget* view) { replace(m_stageView, view); }

void QWorkspaceCentralWidget::showViews(int mode) {
    if (m_canvasView) {
        if (mode == 1) m_canvasView->setGeometry(0, 0, width(), height());
        m_canvasView->setVisible(mode == 1);
    }
    if (m_stageView) {
        // The stage keeps a pixel of the dark frame around it.
        if (mode == 2) m_stageView->setGeometry(1, 0, width() - 2, height() - 2);
        m_stageView->setVisible(mode == 2);
    }
}

void QWorkspaceCentralWidget::layoutViews(int width, int height) {
    // The application's workspace, not the parent: the views belong to its
    // GL object.
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (!gl) return;
    const int mode = workspace->viewportMode();
    QCanvasViewWidget* canvas = gl->canvasViewWidget();
    QStageViewWidget* stage = gl->stageViewWidget();
    if (mode == 1 && canvas) {
        canvas->setGeometry(0, 0, width, height);
        canvas->resizeUI(width, height);
    } else if (mode == 2 && stage && !Application::currentIsImageProduct())
        stage->setGeometry(1, 0, width - 2, height - 2);
}

void QWorkspaceCentralWidget::resizeEvent(QResizeEvent* event) {
    layoutViews(width(), height());
    QWidget::resizeEvent(event);
}

void QWorkspaceCentralWidget::showEvent(QShowEvent* event) {
    layoutViews(width(), height());
    QWidget::showEvent(event);
}
