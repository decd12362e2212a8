#include "CubebAudioContext.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <cubeb/cubeb.h>
#include <ostream>

AudioStream::~AudioStream() = default;
AudioOutput::~AudioOutput() = default;

namespace {

void logLine(const char* text) {
    if (out) *out << text << std::endl;
}

// cubeb hands its callbacks the stream; ours want only the user pointer.
struct CallbackTarget {
    AudioDataCallback callback;
    void* user;
};

long dataCallback(cubeb_stream*, void* user, const void*, void* output, long frames) {
    auto* target = static_cast<CallbackTarget*>(user);
    return target->callback(target->user, static_cast<int16_t*>(output), frames);
}

void stateCallback(cubeb_stream*, void*, cubeb_state) {}

class CubebStream : public AudioStream {
public:
    CubebStream(AudioDataCallback callback, void* user) : m_target{callback, user} {}
    ~CubebStream() override {
        if (m_stream) cubeb_stream_destroy(m_stream);
    }
    bool open(cubeb* context, uint32_t floor) {
        cubeb_stream_params params{};
        params.format = CUBEB_SAMPLE_S16LE;
        params.rate = 44100;
        params.channels = 2;
        params.layout = CUBEB_LAYOUT_STEREO;
        params.prefs = CUBEB_STREAM_PREF_NONE;
        uint32_t latency = 0;
        if (cubeb_get_min_latency(context, &params, &latency) != CUBEB_OK) {
            logLine("  Error getting minimum latency.");
            return false;
        }
        if (out) *out << "  Minimum latency: " << latency << " frames." << std::endl;
        if (cubeb_stream_init(context, &m_stream, "Quillmere Audio Output", nullptr, nullptr, nullptr, &params,
                              std::max<uint32_t>(latency, floor), dataCallback, stateCallback, &m_target) != CUBEB_OK) {
            m_stream = nullptr;
            logLine("  Error init stream.");
            return false;
        }
        return true;
    }
    bool start() override { return cubeb_stream_start(m_stream) == CUBEB_OK; }
    bool stop() override { return cubeb_stream_stop(m_stream) == CUBEB_OK; }
    bool position(uint64_t& frames) override { return cubeb_stream_get_position(m_stream, &frames) == CUBEB_OK; }

private:
    CallbackTarget m_target;
    cubeb_stream* m_stream = nullptr;
};

} // namespace

CubebAudioContext::CubebAudioContext() {
    if (cubeb_init(&m_context, "Quillmere", nullptr) != CUBEB_OK || !m_context) {
        m_context = nullptr;
        logLine("Cubeb Audio Context initialise failed.");
        return;
    }
    if (out) *out << "Cubeb initialised using '" << cubeb_get_backend_id(m_context) << "' backend." << std::endl;
}

CubebAudioContext::~CubebAudioContext() {
    if (!m_context) return;
    cubeb_destroy(m_context);
    m_context = nullptr;
    logLine("Destroyed Cubeb Audio Context.");
}

std::unique_ptr<CubebAudioContext>& CubebAudioContext::holder() {
    static std::unique_ptr<CubebAudioContext> context;
    return context;
}

cubeb* CubebAudioContext::instance() {
    // The first call happens on the GUI thread during start-up, before any
    // playback thread exists; later calls only read.
    if (!holder()) holder() = std::make_unique<CubebAudioContext>();
    return holder()->m_context;
}

AudioOutput* CubebAudioContext::output() { return instance() ? holder().get() : nullptr; }

std::unique_ptr<AudioStream> CubebAudioContext::openStream(AudioDataCallback callback, void* user) {
    if (!m_context) {
        logLine("  Error getting Cubeb Context.");
        return nullptr;
    }
    auto stream = std::make_unique<CubebStream>(callback, user);
    if (!stream->open(m_context, m_latencyFloor)) return nullptr;
    return stream;
}
