#include "PanelThumbnailLoader.h"
#include "Panel.h"
#include "SimpleImage.h"
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

struct Request {
    std::weak_ptr<Panel> panel;
    int width = 0;
    int height = 0;
    PanelThumbnailType type = PanelThumbnailType::Thumbnails;
};

// Requests and failures are keyed by the panel object itself, so a new panel
// at a freed panel's address is not mistaken for it.
struct RequestLess {
    bool operator()(const Request& a, const Request& b) const {
        std::owner_less<std::weak_ptr<Panel>> panelLess;
        if (panelLess(a.panel, b.panel)) return true;
        if (panelLess(b.panel, a.panel)) return false;
        return std::make_tuple(int(a.type), a.width, a.height) < std::make_tuple(int(b.type), b.width, b.height);
    }
};

} // namespace

// Threads of its own, not oneTBB's tasks: nobody waits for a thumbnail, and
// oneTBB runs no task until someone does when it has no workers (one core,
// or its parallelism limited to one).
struct PanelThumbnailLoader::Shared {
    std::function<void()> ready;
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable idle;
    std::deque<Request> queue;
    std::map<Request, bool, RequestLess> queued;
    // Preview versions that did not decode: not tried again until the
    // preview changes.
    std::map<std::weak_ptr<Panel>, uint32_t, std::owner_less<std::weak_ptr<Panel>>> failed;
    int busy = 0;
    bool stopping = false;
    size_t maxThreads = size_t(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4));
    std::vector<std::thread> threads;

    void serve() {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(mutex);
                work.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;
                request = queue.front();
                queue.pop_front();
                ++busy;
            }
            bool made = false;
            if (std::shared_ptr<Panel> panel = request.panel.lock()) {
                const uint32_t version = panel->previewImageVersion();
                made = panel->thumbnailRawImage(request.width, request.height, request.type, true) != nullptr;
                std::lock_guard<std::mutex> lock(mutex);
                if (!made) failed[request.panel] = version;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                queued.erase(request);
            }
            if (made && ready) ready();
            std::lock_guard<std::mutex> lock(mutex);
            --busy;
            if (busy == 0 && queue.empty()) idle.notify_all();
        }
    }
};

PanelThumbnailLoader::PanelThumbnailLoader(std::function<void()> ready) : m(std::make_unique<Shared>()) {
    m->ready = std::move(ready);
}

PanelThumbnailLoader::~PanelThumbnailLoader() {
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        m->queue.clear();
        m->queued.clear();
        m->stopping = true;
    }
    m->work.notify_all();
    // The thumbnails being made are finished, their ready calls made.
    for (std::thread& thread : m->threads) thread.join();
}

std::shared_ptr<SimpleImage> PanelThumbnailLoader::thumbnail(const std::shared_ptr<Panel>& panel, int width, int height,
                                                             PanelThumbnailType type, bool& pending) {
    pending = false;
    if (!panel || width <= 0 || height <= 0) return nullptr;
    if (std::shared_ptr<SimpleImage> image = panel->thumbnailRawImage(width, height, type, false)) return image;
    const std::shared_ptr<SimpleImage> preview = panel->previewImageCompressed();
    if (!preview || preview->size == 0) return nullptr;
    const Request request{panel, width, height, type};
    std::lock_guard<std::mutex> lock(m->mutex);
    const auto failed = m->failed.find(request.panel);
    if (failed != m->failed.end()) {
        if (failed->second == panel->previewImageVersion()) return nullptr;
        m->failed.erase(failed);
    }
    pending = true;
    if (m->queued.count(request)) return nullptr;
    m->queued[request] = true;
    m->queue.push_front(request);
    // Started as the requests come, up to the limit; they stay until the
    // loader goes.
    if (m->threads.size() < m->maxThreads && m->queue.size() > m->threads.size() - size_t(m->busy)) {
        Shared* shared = m.get();
        m->threads.emplace_back([shared] { shared->serve(); });
    }
    m->work.notify_one();
    return nullptr;
}

void PanelThumbnailLoader::dropQueued() {
    std::lock_guard<std::mutex> lock(m->mutex);
    for (const Request& request : m->queue) m->queued.erase(request);
    m->queue.clear();
    if (m->busy == 0) m->idle.notify_all();
}

void PanelThumbnailLoader::waitIdle() {
    std::unique_lock<std::mutex> lock(m->mutex);
    m->idle.wait(lock, [this] { return m->busy == 0 && m->queue.empty(); });
}

int PanelThumbnailLoader::queuedCount() const {
    std::lock_guard<std::mutex> lock(m->mutex);
    return int(m->queue.size());
}
