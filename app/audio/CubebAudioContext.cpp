/*
 * Plays sound through cubeb, which is loaded at run time and called through a table of function
 * pointers. The first request for the shared context resolves that table and initialises cubeb;
 * openStream then wraps each cubeb stream in an object that adapts its callbacks to
 * AudioDataCallback. A failure at any stage is logged and surfaces as a null output or stream.
 * Streams must be destroyed before the context they were opened on.
 */
#include "CubebAudioContext.h"
#include "QuillCoreStreams.h"
#include <G3D/LazyLibrary.h>
#include <algorithm>
#include <cubeb/cubeb.h>
#include <ostream>
#include <string>

AudioStream::~AudioStream() = default;
AudioOutput::~AudioOutput() = default;

namespace {

// cubeb and the sound servers it needs open on the first sound, not at
// every start of the program.
struct Cubeb {
    // decltype takes each signature from cubeb's header without calling the function, so these
    // pointers add no link-time need for the library.
    decltype(&::cubeb_init) init = nullptr;
    decltype(&::cubeb_destroy) destroy = nullptr;
    decltype(&::cubeb_get_backend_id) backendId = nullptr;
    decltype(&::cubeb_get_min_latency) minLatency = nullptr;
    decltype(&::cubeb_stream_init) streamInit = nullptr;
    decltype(&::cubeb_stream_destroy) streamDestroy = nullptr;
    decltype(&::cubeb_stream_start) streamStart = nullptr;
    decltype(&::cubeb_stream_stop) streamStop = nullptr;
    decltype(&::cubeb_stream_get_position) streamPosition = nullptr;
    // Why the library is not usable; empty when every function was found.
    std::string failure;
};

// Never destroyed: the context held until the process ends closes with it.
const Cubeb& cubebLibrary() {
    // A local static is initialised once even if several threads arrive together, so the lookup
    // runs a single time and its result, good or bad, stays for the process.
    static const Cubeb* const api = [] {
        static G3D::LazyLibrary library("libcubeb.so.0");
        auto* c = new Cubeb;
        // && stops at the first name that does not resolve, leaving the later pointers null;
        // callers have to look at failure before using the table.
        const bool found = library.resolve(c->init, "cubeb_init", &c->failure) &&
                           library.resolve(c->destroy, "cubeb_destroy", &c->failure) &&
                           library.resolve(c->backendId, "cubeb_get_backend_id", &c->failure) &&
                           library.resolve(c->minLatency, "cubeb_get_min_latency", &c->failure) &&
                           library.resolve(c->streamInit, "cubeb_stream_init", &c->failure) &&
                           library.resolve(c->streamDestroy, "cubeb_stream_destroy", &c->failure) &&
                           library.resolve(c->streamStart, "cubeb_stream_start", &c->failure) &&
                           library.resolve(c->streamStop, "cubeb_stream_stop", &c->failure) &&
                           library.resolve(c->streamPosition, "cubeb_stream_get_position", &c->failure);
        if (found) c->failure.clear();
        return c;
    }();
    return *api;
}

void logLine(const char* text) {
    if (out) *out << text << std::endl;
}

// cubeb hands its callbacks the stream; ours want only the user pointer.
struct CallbackTarget {
    AudioDataCallback callback;
    void* user;
};

// The streams are output only, so the input buffer goes unnamed. The cast to int16_t holds because
// open asks for 16-bit samples.
long dataCallback(cubeb_stream*, void* user, const void*, void* output, long frames) {
    auto* target = static_cast<CallbackTarget*>(user);
    return target->callback(target->user, static_cast<int16_t*>(output), frames);
}

// Does nothing: the end of playback is found by polling the position, not from cubeb's state
// changes.
void stateCallback(cubeb_stream*, void*, cubeb_state) {}

class CubebStream : public AudioStream {
public:
    CubebStream(AudioDataCallback callback, void* user) : m_target{callback, user} {}
    ~CubebStream() override {
        // m_stream is null when open was not called or failed, and then there is nothing to
        // destroy.
        if (m_stream) cubebLibrary().streamDestroy(m_stream);
    }
    // Call once, before start, stop or position, which pass m_stream on unchecked. floor is the
    // smallest latency to use, in frames.
    bool open(cubeb* context, uint32_t floor) {
        cubeb_stream_params params{};
        params.format = CUBEB_SAMPLE_S16LE;
        params.rate = 44100;
        params.channels = 2;
        params.layout = CUBEB_LAYOUT_STEREO;
        params.prefs = CUBEB_STREAM_PREF_NONE;
        uint32_t latency = 0;
        const Cubeb& api = cubebLibrary();
        if (api.minLatency(context, &params, &latency) != CUBEB_OK) {
            logLine("  Error getting minimum latency.");
            return false;
        }
        if (out) *out << "  Minimum latency: " << latency << " frames." << std::endl;
        // The larger latency wins: a device minimum of 256 frames with a floor of 1024 opens at
        // 1024. cubeb keeps the address of m_target for its callbacks, so this object must stay in
        // place while the stream exists.
        if (api.streamInit(context, &m_stream, "Quillmere Audio Output", nullptr, nullptr, nullptr, &params,
                           std::max<uint32_t>(latency, floor), dataCallback, stateCallback, &m_target) != CUBEB_OK) {
            // Keeps the destructor from destroying a stream that was never made.
            m_stream = nullptr;
            logLine("  Error init stream.");
            return false;
        }
        return true;
    }
    bool start() override { return cubebLibrary().streamStart(m_stream) == CUBEB_OK; }
    bool stop() override { return cubebLibrary().streamStop(m_stream) == CUBEB_OK; }
    bool position(uint64_t& frames) override { return cubebLibrary().streamPosition(m_stream, &frames) == CUBEB_OK; }

private:
    CallbackTarget m_target;
    cubeb_stream* m_stream = nullptr;
};

} // namespace

CubebAudioContext::CubebAudioContext() {
    const Cubeb& api = cubebLibrary();
    // Without the full table no cubeb function may be called, so m_context stays null and the
    // object remains as a record of the failure.
    if (!api.failure.empty()) {
        logLine("Cubeb Audio Context initialise failed.");
        logLine(api.failure.c_str());
        return;
    }
    if (api.init(&m_context, "Quillmere", nullptr) != CUBEB_OK || !m_context) {
        m_context = nullptr;
        logLine("Cubeb Audio Context initialise failed.");
        return;
    }
    if (out) *out << "Cubeb initialised using '" << api.backendId(m_context) << "' backend." << std::endl;
}

CubebAudioContext::~CubebAudioContext() {
    if (!m_context) return;
    cubebLibrary().destroy(m_context);
    m_context = nullptr;
    logLine("Destroyed Cubeb Audio Context.");
}

// The static pointer owns the one shared context and destroys it at process exit.
std::unique_ptr<CubebAudioContext>& CubebAudioContext::holder() {
    static std::unique_ptr<CubebAudioContext> context;
    return context;
}

cubeb* CubebAudioContext::instance() {
    // The first call happens on the GUI thread during start-up, before any
    // playback thread exists; later calls only read.
    if (!holder()) holder() = std::make_unique<CubebAudioContext>();
    // Null if initialising failed. The holder is filled even then, so later calls don't try again.
    return holder()->m_context;
}

// Tests the cubeb context, not the holder, so callers get null rather than an output that cannot
// open streams.
AudioOutput* CubebAudioContext::output() { return instance() ? holder().get() : nullptr; }

std::unique_ptr<AudioStream> CubebAudioContext::openStream(AudioDataCallback callback, void* user) {
    if (!m_context) {
        logLine("  Error getting Cubeb Context.");
        return nullptr;
    }
    auto stream = std::make_unique<CubebStream>(callback, user);
    // On failure the half-made stream is deleted here, with its m_stream null.
    if (!stream->open(m_context, m_latencyFloor)) return nullptr;
    return stream;
}
