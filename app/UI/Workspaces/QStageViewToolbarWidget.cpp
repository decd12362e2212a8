#include "QStageViewToolbarWidget.h"
#include "QStageGLWidget.h"
#include <QHBoxLayout>
#include <QLabel>

namespace {

QString cameraName(int type) {
    switch (type) {
        case 0: return QObject::tr("Panel Camera");
        case 1: return QObject::tr("Edit Camera");
        case 2: return QObject::tr("Left Camera");
        case 3: return QObject::tr("Top Camera");
        case 4: return QObject::tr("Front Camera");
        default: return QObject::tr("No Camera");
    }
}

} // namespace

QStageViewToolbarWidget::QStageViewToolbarWidget(QWidget* parent, QStageGLWidget* view)
    : QWidget(parent), m_view(view), m_camera(new QLabel(this)) {
    setObjectName("QStageViewToolbarWidget");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QStageViewToolbarWidget { background-color: #2b2b2b; } QLabel { color: #c8c8c8; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 2);
    layout->addWidget(m_camera);
    layout->addStretch(1);
    updateUI();
}

QString QStageViewToolbarWidget::cameraText() const { return m_camera->text(); }

void QStageViewToolbarWidget::updateUI() { m_camera->setText(cameraName(m_view ? m_view->viewCameraType() : -1)); }

void QStageViewToolbarWidget::mousePressEvent(QMouseEvent* event) {
    if (m_view) m_view->makeActiveView();
    QWidget::mousePressEvent(event);
}
