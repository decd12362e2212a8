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
// worker thread. Every restart queues a job of its own with its own done
// flag and image; only the latest restart's job is ever shown, so stale
// jobs need neither cancelling nor a lock. A fast job is shown within the
// restart's call; a slower one is looked for on a short timer.
class BrushStrokePreview : public QObject {
    Q_OBJECT
public:
    // Fills the image with the stroke of the brush for a strip of width x
    // height at a pixel ratio.
    using Renderer = std::function<void(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush,
                                        int width, int height, float ratio)>;
    static void renderStroke(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                             int height, float ratio);

    // `owner` names the widget in the log lines.
    BrushStrokePreview(QCanvasBrushPreviewWidget* target, std::string owner, QObject* parent = nullptr);
    // Waits for every queued and running stroke.
    ~BrushStrokePreview() override;

    void setRenderer(Renderer renderer) { m_renderer = std::move(renderer); }
    // Drops the result of any earlier restart and renders the brush anew at
    // the strip's current size (a hidden strip once it shows); a null brush
    // renders nothing and leaves the strip as it is.
    void restart(const std::shared_ptr<BrushPreset>& brush);
    // Shows the latest result when it is there, else starts its job or
    // keeps waiting for it.
    void draw();
    // True while the latest restart's stroke is not shown yet.
    bool busy() const { return m_done && !m_shownLatest; }
    // How many strokes were started and shown so far.
    int started() const { return m_started; }
    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCanvasBrushPreviewWidget* m_target;
    std::string m_owner;
    Renderer m_renderer;
    std::shared_ptr<ThreadPool> m_pool;
    QTimer* m_timer;
    std::shared_ptr<BrushPreset> m_brush;
    std::shared_ptr<std::atomic<bool>> m_done;
    std::shared_ptr<SimpleImage> m_image;
    bool m_shownLatest = false;
    // A restart waits for the hidden strip to show.
    bool m_deferred = false;
    int m_started = 0;
    int m_shown = 0;
};
