#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class BrushPreset;
class QCanvasBrushPreviewWidget;
class QTimer;
class SimpleImage;
class ThreadPool;

// The sample stroke of a brush shown on a preview strip, rendered on a
// worker thread. Only one stroke renders at a time: a restart while one
// runs waits as the next job, replacing any restart before it, so a burst
// of changes renders the running stroke and the latest one only, and only
// the latest is ever shown. The GUI thread never waits for a job; it looks
// for the result on a short timer.
class BrushStrokePreview : public QObject {
    Q_OBJECT
public:
    // Fills the image with the stroke of the brush for a strip of width x
    // height at a pixel ratio.
    using Renderer = std::function<void(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush,
                                        int width, int height, float ratio)>;
    static void renderStroke(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                             int height, float ratio);

    explicit BrushStrokePreview(QCanvasBrushPreviewWidget* target, QObject* parent = nullptr);
    // Waits for a running stroke.
    ~BrushStrokePreview() override;

    void setRenderer(Renderer renderer) { m_renderer = std::move(renderer); }
    // The owner's class name, which begins the log line of a stroke still rendering.
    void setLogName(std::string name) { m_logName = std::move(name); }
    // Renders the brush anew at the strip's current size; a null brush
    // renders nothing and leaves the strip as it is.
    void restart(const std::shared_ptr<BrushPreset>& brush);
    // True while a stroke renders or waits to.
    bool busy() const { return m_running || m_pending; }
    // How many strokes were started and shown so far.
    int started() const { return m_started; }
    int shown() const { return m_shown; }

private slots:
    void poll();

private:
    struct Job;
    void launch(std::shared_ptr<Job> job);

    QCanvasBrushPreviewWidget* m_target;
    Renderer m_renderer;
    std::shared_ptr<ThreadPool> m_pool;
    QTimer* m_timer;
    std::shared_ptr<Job> m_running;
    std::shared_ptr<Job> m_pending;
    int m_generation = 0;
    int m_started = 0;
    int m_shown = 0;
    std::string m_logName = "BrushStrokePreview";
};
