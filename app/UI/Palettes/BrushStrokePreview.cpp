#include "UI/Palettes/BrushStrokePreview.h"
#include "BrushPreset.h"
#include "BrushPreview.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "ThreadPool.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "UI/QApplicationUIServices.h"
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <ostream>

struct BrushStrokePreview::Job {
    std::shared_ptr<BrushPreset> brush;
    std::shared_ptr<SimpleImage> image = std::make_shared<SimpleImage>();
    std::atomic<bool> done{false};
    int width = 0;
    int height = 0;
    float ratio = 1.0f;
    int generation = 0;
    bool waitLogged = false;
};

void BrushStrokePreview::renderStroke(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                                      int height, float ratio) {
    BrushPreview::strokePreview(std::move(image), std::move(brush), width, height, ratio, G3D::Color3::black(),
                                ratio < 1.5f);
}

BrushStrokePreview::BrushStrokePreview(QCanvasBrushPreviewWidget* target, QObject* parent)
    : QObject(parent), m_target(target), m_renderer(renderStroke), m_pool(std::make_shared<ThreadPool>(2)),
      m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &BrushStrokePreview::poll);
}

BrushStrokePreview::~BrushStrokePreview() {
    m_timer->stop();
    // The pool's destructor waits for the running stroke, which holds only
    // its own job.
    m_pool.reset();
}

void BrushStrokePreview::restart(const std::shared_ptr<BrushPreset>& brush) {
    if (!brush || !m_target) return;
    auto job = std::make_shared<Job>();
    // The worker renders a private copy: the live brush stays the GUI's.
    job->brush = std::make_shared<BrushPreset>(*brush, false);
    job->width = m_target->width();
    job->height = m_target->height();
    job->ratio = QApplicationUIServices::devicePixelRatio(m_target);
    job->generation = ++m_generation;
    if (job->width <= 0 || job->height <= 0) return;
    m_target->setControlsVisible(true);
    if (m_running) {
        m_pending = std::move(job);
        return;
    }
    launch(std::move(job));
}

void BrushStrokePreview::launch(std::shared_ptr<Job> job) {
    *out << "Regen Brush Stroke Preview: " << job->brush->label() << std::endl;
    ++m_started;
    m_running = job;
    Renderer renderer = m_renderer;
    m_pool->AddJob([job, renderer] {
        renderer(job->image, job->brush, job->width, job->height, job->ratio);
        job->done.store(true);
    });
    m_timer->start();
}

void BrushStrokePreview::poll() {
    if (!m_running) return;
    if (!m_running->done.load()) {
        // Once per stroke: the timer looks far more often than a person would read.
        if (!m_running->waitLogged) *out << m_logName << " delayedUpdateUI required" << std::endl;
        m_running->waitLogged = true;
        m_timer->start();
        return;
    }
    std::shared_ptr<Job> finished = std::move(m_running);
    m_running.reset();
    if (m_pending) {
        // A newer brush came while this one rendered: its stroke is stale.
        launch(std::move(m_pending));
        m_pending.reset();
        return;
    }
    const SimpleImage& image = *finished->image;
    if (finished->generation != m_generation || !image.data || image.channels() != 4) return;
    QImage wrapped(image.data, image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    QPixmap pixmap = QPixmap::fromImage(wrapped.copy());
    pixmap.setDevicePixelRatio(finished->ratio);
    m_target->setPixmap(pixmap);
    m_target->setControlsVisible(false);
    ++m_shown;
}
