#pragma once
#include "G3D/Rect2D.h"
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class CanvasBaseSettings;
class Command;
class Effect;
class QCanvasGLWidget;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;
class QEffectPreviewThread;

// The base of the effect dialogs' parameter widgets: builds the effect and
// its command from the widget's values, and runs the live preview of the
// effect on the canvas through a preview thread of its own.
class QEffectWidget : public QWidget {
    Q_OBJECT
public:
    explicit QEffectWidget(QWidget* parent);
    ~QEffectWidget() override;

    virtual QString effectName() const;
    // The effect of the current values, without layers.
    virtual std::shared_ptr<Effect> createEffect() = 0;
    virtual std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                                   const std::vector<std::string>& layerUuids) = 0;

    // Restarts the preview with the current values; false (and nothing
    // done) while live preview is off.
    bool updatePreview();
    void startPreview(std::shared_ptr<Effect> effect);
    // Ends the preview and drops the working copies; `refresh` redraws the
    // canvas from the real layers.
    void stopPreview(bool refresh);
    void setLivePreview(bool on) { m_livePreview = on; }
    bool livePreview() const { return m_livePreview; }

    QEffectPreviewThread* previewThread() const { return m_previewThread.get(); }
    // Previews asked for by updatePreview since construction.
    int previewRequests() const { return m_previewRequests; }

    // One labelled row of the parameter forms: the label goes into `form`'s
    // vertical layout, then a row layout with the slider and the spin box
    // (without buttons).
    struct SliderRow {
        QLabel* label = nullptr;
        QHBoxLayout* layout = nullptr;
        QSlider* slider = nullptr;
        QDoubleSpinBox* spinBox = nullptr;
    };
    static SliderRow sliderRow(QWidget* form, QVBoxLayout* vertical, const char* labelName, const char* layoutName,
                               const char* sliderName, int sliderMin, int sliderMax, const char* spinBoxName,
                               double spinMin, double spinMax, int decimals);
    // The canvas view of the application's workspace, if there is one.
    static QCanvasGLWidget* canvasGLWidget();

protected:
    // The two halves of keeping a row in step: the partner is set with its
    // signals blocked, then the preview restarts.
    void spinBoxChanged(QSlider* partner, double value);
    void sliderChanged(QDoubleSpinBox* partner, int value);

private:
    void waitForPreview();

    bool m_livePreview = true;
    std::shared_ptr<QEffectPreviewThread> m_previewThread;
    int m_previewRequests = 0;
    // Tiles of a stopped preview that are still queued for the GUI thread
    // are dropped by comparing this.
    int m_generation = 0;
};

// The canvas area a view shows: the bounds of its four corners, in canvas
// pixels.
G3D::Rect2D visibleCanvasArea(const CanvasBaseSettings& view, int canvasWidth, int canvasHeight);
