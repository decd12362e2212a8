#include "UI/Palettes/BrushStrokePreview.h"
#include "BrushPreset.h"
#include "BrushPreview.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "ThreadPool.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "UI/QApplicationUIServices.h"
#include <QImage>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <chrono>
#include <ostream>
#include <thread>
#include <utility>

void BrushStrokePreview::renderStroke(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                                      int height, float ratio) {
    BrushPreview::strokePreview(std::move(image), std::move(brush), width, height, ratio, G3D::Color3::black(),
                                ratio < 1.5f);
}

BrushStrokePreview::BrushStrokePreview(QCanvasBrushPreviewWidget* target, std::string owner, QObject* parent)
    : QObject(parent), m_target(target), m_owner(std::move(owner)), m_renderer(renderStroke),
      m_pool(std::make_shared<ThreadPool>(-1)), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &BrushStrokePreview::draw);
    if (m_target) m_target->installEventFilter(this);
}

BrushStrokePreview::~BrushStrokePreview() {
    m_timer->stop();
    m_image.reset();
    m_done.reset();
    // The pool's destructor waits for the strokes still queued or running,
    // each of which holds only its own flag, image and brush.
    m_pool.reset();
}

void BrushStrokePreview::restart(const std::shared_ptr<BrushPreset>& brush) {
    m_done.reset();
    m_image.reset();
    m_shownLatest = false;
    m_brush = brush;
    // A hidden strip gets its stroke when it shows: nobody waits for it now.
    m_deferred = m_target && !m_target->isVisible();
    if (!m_deferred) draw();
}

bool BrushStrokePreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target && event->type() == QEvent::Show && std::exchange(m_deferred, false)) draw();
    return QObject::eventFilter(watched, event);
}

void BrushStrokePreview::draw() {
    *out << m_owner << "::drawBrushPreview() " << std::endl;
    m_timer->stop();
    if (!m_target) return;
    const float ratio = QApplicationUIServices::devicePixelRatio(m_target);
    if (!m_done) {
        if (!m_brush) return;
        *out << "Regen Brush Stroke Preview: " << m_brush->label() << std::endl;
        m_done = std::make_shared<std::atomic<bool>>(false);
        m_image = std::make_shared<SimpleImage>();
        ++m_started;
        // The worker renders a private copy: the live brush stays the GUI's.
        auto copy = std::make_shared<BrushPreset>(*m_brush, false);
        m_brush.reset();
        m_pool->AddJob([done = m_done, image = m_image, copy, renderer = m_renderer, width = m_target->width(),
                        height = m_target->height(), ratio] {
            renderer(image, copy, width, height, ratio);
            done->store(true);
        });
        // A fast stroke is shown in this call, without a round on the timer.
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
            if (m_done->load()) {
                draw();
                return;
            }
        }
    } else if (m_done->load() && m_image && m_image->data && m_image->channels() == 4) {
        m_target->setControlsVisible(false);
        const SimpleImage& image = *m_image;
        QImage wrapped(image.data, image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
        QPixmap pixmap = QPixmap::fromImage(wrapped);
        pixmap.setDevicePixelRatio(ratio);
        m_target->setPixmap(pixmap);
        if (!m_shownLatest) ++m_shown;
        m_shownLatest = true;
        return;
    }
    // Not there yet, or finished without pixels (a strip of no size).
    m_target->setControlsVisible(true);
    *out << m_owner << " delayedUpdateUI required" << std::endl;
    m_timer->start();
}
