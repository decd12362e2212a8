#pragma once
#include <QWidget>

class QLabel;
class QStageGLWidget;

// The bar over one stage pane: names the camera the pane looks through and
// makes the pane active when clicked.
class QStageViewToolbarWidget : public QWidget {
    Q_OBJECT
public:
    QStageViewToolbarWidget(QWidget* parent, QStageGLWidget* view);

    void updateUI();
    QString cameraText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStageGLWidget* m_view;
    QLabel* m_camera;
};
