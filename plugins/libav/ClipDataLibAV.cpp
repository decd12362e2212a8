#include "ClipDataLibAV.h"
#include "QuillCoreStreams.h"
#include "SoundFileRules.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int outputRate = 44100;
// Sample rates a sound file may declare: the resampler's set-up grows with
// the ratio to the output rate (a WAV declaring a gigahertz took minutes).
constexpr int lowestRate = 1000;
constexpr int highestRate = 768000;
// Output values (two a frame) per byte of a file that a reservation assumes
// at most: above what common compressed formats decode to; PCM at a low
// rate decodes to more and grows its buffer as it goes.
constexpr uint64_t valuesPerFileByte = 64;

void logLine(const std::string& text) {
    if (out) *out << text << std::endl;
}

// The stream's length in microseconds, from the stream or else from the
// container; 0 when neither announces one.
int64_t streamDuration(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return int64_t(double(stream->time_base.num) / stream->time_base.den * 1000000.0 * double(stream->duration));
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return av_rescale(format->duration, 1000000, AV_TIME_BASE);
    return 0;
}

// Samples the last of `tail` decodes to, the packets before it given first
// so that a decoder carrying data from frame to frame (MP3's reservoir)
// has it; 0 when it does not decode (the frame a cut damaged), -1 when no
// decoder opens.
int64_t lastPacketSamples(const AVCodecParameters* parameters, const std::vector<AVPacket*>& tail) {
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* context = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    AVFrame* frame = av_frame_alloc();
    int64_t samples = -1;
    if (context && frame && avcodec_parameters_to_context(context, parameters) >= 0 &&
        avcodec_open2(context, decoder, nullptr) >= 0) {
        const auto receive = [&](int64_t& got) {
            int result;
            while ((result = avcodec_receive_frame(context, frame)) == 0) {
                got += frame->nb_samples;
                av_frame_unref(frame);
            }
            return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
        };
        for (size_t i = 0; i + 1 < tail.size(); ++i) {
            int64_t ignored = 0;
            if (avcodec_send_packet(context, tail[i]) == 0) receive(ignored);
        }
        samples = 0;
        const bool decoded = avcodec_send_packet(context, tail.back()) == 0 && receive(samples) &&
                             avcodec_send_packet(context, nullptr) == 0 && receive(samples);
        if (!decoded) samples = 0;
    }
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return samples;
}

// Microseconds from the stream's start to the end of what its last packet
// decodes to, read through once without decoding but for that packet; the
// file is back at its start after. -2 when the file cannot be read through,
// -1 when it could not go back.
int64_t packetsLength(AVFormatContext* format, int index) {
    if (!format->pb || !(format->pb->seekable & AVIO_SEEKABLE_NORMAL)) return -2;
    const AVStream* stream = format->streams[index];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The last few packets of the stream, the newest last.
    constexpr size_t kept = 4;
    std::vector<AVPacket*> tail;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return -2;
    int64_t end = start;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            end = std::max(end, packet->pts + std::max<int64_t>(0, packet->duration));
            if (tail.size() == kept) {
                av_packet_free(&tail.front());
                tail.erase(tail.begin());
            }
            tail.push_back(av_packet_clone(packet));
            if (!tail.back()) tail.pop_back();
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // A file cut inside a frame still has a packet for that frame, which
    // counts a whole frame; it decodes to nothing, or to less.
    if (!tail.empty() && tail.back()->pts + std::max<int64_t>(0, tail.back()->duration) == end &&
        stream->codecpar->sample_rate > 0) {
        const int64_t samples = lastPacketSamples(stream->codecpar, tail);
        if (samples >= 0)
            end = tail.back()->pts +
                  std::min(std::max<int64_t>(0, tail.back()->duration),
                           av_rescale_q(samples, AVRational{1, stream->codecpar->sample_rate}, stream->time_base));
    }
    for (AVPacket*& held : tail) av_packet_free(&held);
    if (avformat_seek_file(format, index, INT64_MIN, start, start, AVSEEK_FLAG_BACKWARD) < 0) return -1;
    avformat_flush(format);
    return av_rescale_q(end - start, stream->time_base, AVRational{1, 1000000});
}

// The channel count the resampler is told: a stream or frame without a
// layout (some WAV files) gets the usual one for its count.
void inputLayout(const AVChannelLayout& given, AVChannelLayout& input) {
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || given.nb_channels == 0)
        av_channel_layout_default(&input, std::max(1, given.nb_channels));
    else
        av_channel_layout_copy(&input, &given);
}

// A resampler from the given input to 16-bit stereo at the output rate;
// null when it cannot be set up.
SwrContext* makeResampler(const AVChannelLayout& layout, int format, int rate) {
    AVChannelLayout stereo{}, input{};
    av_channel_layout_default(&stereo, 2);
    inputLayout(layout, input);
    SwrContext* resampler = nullptr;
    swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, outputRate, &input, AVSampleFormat(format), rate, 0,
                        nullptr);
    if (resampler && swr_init(resampler) < 0) swr_free(&resampler);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&stereo);
    return resampler;
}

// Whether the file's own bytes may go to FFmpeg.
bool soundFileFits(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return true; // FFmpeg says it cannot open it
    const uint64_t size = uint64_t(file.tellg());
    const auto read = [&](uint64_t offset, char* to, size_t n) -> size_t {
        if (offset >= size) return 0;
        file.clear();
        file.seekg(std::streamoff(offset));
        file.read(to, std::streamsize(n));
        return size_t(file.gcount());
    };
    return SoundFileRules::checkRiffChunks(read, size) != SoundFileRules::RiffCheck::Damaged;
}

} // namespace

ClipDataLibAV::ClipDataLibAV() = default;

ClipDataLibAV::~ClipDataLibAV() {
    clearBuffer(20);
    closeInput();
    avcodec_free_context(&codecContext);
    swr_free(&resampler);
}

void ClipDataLibAV::closeInput() {
    if (formatContext) avformat_close_input(&formatContext);
    formatContext = nullptr;
}

void ClipDataLibAV::loadClipInfo() {
    logLine("ClipData::loadClipInfo " + filePath());
    if (filePath().empty()) {
        m_failed.exchange(true);
        return;
    }
    m_loading.exchange(true);
    const auto fail = [this](const std::string& line) {
        logLine(line);
        closeInput();
        avcodec_free_context(&codecContext);
        m_failed.exchange(true);
        m_loading.exchange(false);
    };
    if (!soundFileFits(filePath()))
        return fail("LIBAV: The file is damaged: a part of it declares more bytes than the file holds: " + filePath());
    if (avformat_open_input(&formatContext, filePath().c_str(), nullptr, nullptr) < 0) {
        formatContext = nullptr;
        return fail("LIBAV: Could not open input file." + filePath());
    }
    // Raw streams (ADTS, MP3) announce their channels and rate only once
    // a few packets are read.
    if (avformat_find_stream_info(formatContext, nullptr) < 0)
        return fail("LIBAV: Could not find file info." + filePath());
    if (out) *out << "m_audioContext->nb_streams " << formatContext->nb_streams << std::endl;
    audioStreamIndex = -1;
    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        const AVMediaType type = formatContext->streams[i]->codecpar->codec_type;
        if (out) *out << " " << i << " " << int(type) << std::endl;
        if (type == AVMEDIA_TYPE_AUDIO) {
            audioStreamIndex = int32_t(i);
            break;
        }
    }
    if (audioStreamIndex < 0) return fail("LIBAV: Expected audio input stream in " + filePath());
    AVStream* stream = formatContext->streams[audioStreamIndex];
    decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return fail("LIBAV: Could not find input codec." + filePath());
    codecContext = avcodec_alloc_context3(decoder);
    if (!codecContext || avcodec_parameters_to_context(codecContext, stream->codecpar) != 0)
        return fail("LIBAV: Could not generate codec context.");
    // The resampler is set up from this rate: far from the output's, it
    // would make minutes of every second decoded.
    const auto rateInRange = [&] {
        return codecContext->sample_rate >= lowestRate && codecContext->sample_rate <= highestRate;
    };
    const auto rateOutOfRange = [&] {
        return fail("LIBAV: Sample rate " + std::to_string(codecContext->sample_rate) + " Hz is outside " +
                    std::to_string(lowestRate) + " to " + std::to_string(highestRate) + " Hz: " + filePath());
    };
    if (!rateInRange()) return rateOutOfRange();
    if (avcodec_open2(codecContext, decoder, nullptr) < 0)
        return fail("LIBAV: Could not open input codec." + filePath());
    // Opening a decoder may take the rate from the codec's own header (a
    // FLAC stream's), which can differ from the container's.
    if (!rateInRange()) return rateOutOfRange();
    m_duration = streamDuration(formatContext, stream);
    // A FLAC or MP3 header announces the length the file had when it was
    // written; one cut short holds less, which its packets tell.
    const AVCodecID codec = stream->codecpar->codec_id;
    if (codec == AV_CODEC_ID_FLAC || codec == AV_CODEC_ID_MP3) {
        const int64_t held = packetsLength(formatContext, audioStreamIndex);
        if (held < 0) logLine("LIBAV: Could not go back to the start after reading the length of " + filePath());
        if (held >= 0 && (m_duration <= 0 || held < m_duration)) m_duration = held;
    }
    m_codecName = decoder->name;
    clipInfoLoaded.exchange(true);
    m_loading.exchange(false);
}

void ClipDataLibAV::loadClip() {
    if (!clipInfoLoaded) loadClipInfo();
    if (!formatContext || !codecContext) return;
    m_loading.exchange(true);
    logLine("LIBAV:   Info: " + m_codecName + "  " + std::to_string(m_duration) + " " + filePath());
    // No seek back to the start: nothing has been consumed yet, and a seek
    // loses the container's note of the encoder's priming samples (AAC in
    // MP4), which would shift the sound by a codec frame.
    swr_free(&resampler);
    resampler = makeResampler(codecContext->ch_layout, codecContext->sample_fmt, codecContext->sample_rate);
    m_loading.exchange(false);
}

bool ClipDataLibAV::failBuffering() {
    m_samples = {};
    m_buffering.exchange(false);
    m_failed.exchange(true);
    return false;
}

bool ClipDataLibAV::bufferClipMaxBytes(uint64_t maxBytes) {
    if (m_failed || !formatContext || !codecContext || !decoder || !resampler || audioStreamIndex == -1) {
        logLine("LIBAV: Invalid Clip Source.");
        return false;
    }
    m_buffering.exchange(true);
    // Values (int16) the buffer may hold: all that is decoded, or the limit.
    const uint64_t limit = maxBytes ? maxBytes / 2 : uint64_t(std::numeric_limits<int64_t>::max());
    // The announced length only spares reallocations; the decoded sound
    // decides the size. A header may announce hours for a few bytes, so no
    // more is reserved than the file's bytes could plausibly decode to.
    const double announcedValues = std::ceil(double(m_duration) / 1000000.0 * outputRate) * 2 + 2 * 4096;
    const int64_t fileBytes = formatContext->pb ? avio_size(formatContext->pb) : -1;
    const uint64_t plausible = fileBytes > 0 ? uint64_t(fileBytes) * valuesPerFileByte + 2 * 4096 : 2 * 4096;
    const uint64_t announced =
        announcedValues > 0 && announcedValues < double(plausible) ? uint64_t(announcedValues) : plausible;
    try {
        m_samples.clear();
        m_samples.reserve(size_t(std::min(limit, announced)));
    } catch (const std::bad_alloc&) {
        logLine("LIBAV: Could not allocate the sample buffer for " + filePath());
        return failBuffering();
    }

    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        logLine("LIBAV: Could not allocate audio packet.");
        return failBuffering();
    }
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        av_packet_free(&packet);
        logLine("LIBAV: Could not allocate audio frame.");
        return failBuffering();
    }
    std::vector<int16_t> converted;
    // Once full, decoding still runs to the end; each later frame is logged
    // and stored nowhere.
    bool full = false;
    int overflows = 0;
    // Appends up to `frames` converted stereo frames, up to the limit.
    // The frames of a packet decoded before time 0 (encoder priming) are
    // dropped; a packet without a time stamp is not before 0.
    bool negativeDts = false;
    const auto append = [&](int frames) {
        if (negativeDts) return;
        const uint64_t values = uint64_t(frames) * 2;
        const uint64_t room = limit - std::min<uint64_t>(limit, m_samples.size());
        const uint64_t take = std::min(values, room);
        m_samples.insert(m_samples.end(), converted.begin(), converted.begin() + int64_t(take));
        if (take < values) {
            logLine("LIBAV: OVERFLOW! frameSize " + std::to_string(2 * values) + " " + std::to_string(maxBytes) + " " +
                    std::to_string(2 * (m_samples.size() - take + values)) + " " +
                    std::to_string(2 * (m_samples.size() - take)));
            full = true;
            ++overflows;
        }
    };
    // What the resampler takes in. A stream may change its channels, rate
    // or sample format between frames (MP3 frames may switch from mono to
    // stereo): the resampler would read planes the frame does not have.
    AVChannelLayout resamplerLayout{};
    inputLayout(codecContext->ch_layout, resamplerLayout);
    int resamplerFormat = codecContext->sample_fmt, resamplerRate = codecContext->sample_rate;
    // Resamples one decoded frame, or with null the resampler's held-back
    // tail.
    std::function<bool(const AVFrame*)> convert;
    bool skippedFrames = false;
    // Ends the resampler's input with its held-back samples and sets up one
    // for the frame's own; false when the frame cannot be resampled.
    const auto follow = [&](const AVFrame* in) -> bool {
        AVChannelLayout layout{};
        inputLayout(in->ch_layout, layout);
        const bool same = in->format == resamplerFormat && in->sample_rate == resamplerRate &&
                          av_channel_layout_compare(&layout, &resamplerLayout) == 0;
        if (same || in->sample_rate < lowestRate || in->sample_rate > highestRate || in->format < 0) {
            av_channel_layout_uninit(&layout);
            return same;
        }
        while (!full && swr_get_delay(resampler, outputRate) > 0) {
            const size_t before = m_samples.size();
            if (!convert(nullptr) || m_samples.size() == before) break;
        }
        SwrContext* next = makeResampler(layout, in->format, in->sample_rate);
        if (next) {
            swr_free(&resampler);
            resampler = next;
            av_channel_layout_uninit(&resamplerLayout);
            resamplerLayout = layout;
            resamplerFormat = in->format;
            resamplerRate = in->sample_rate;
            return true;
        }
        av_channel_layout_uninit(&layout);
        return false;
    };
    convert = [&](const AVFrame* in) -> bool {
        if (in && !follow(in)) {
            if (!skippedFrames) logLine("LIBAV: Skipped frames whose sound could not be converted in " + filePath());
            skippedFrames = true;
            return true;
        }
        const int inSamples = in ? in->nb_samples : 0;
        const int capacity = swr_get_out_samples(resampler, inSamples) + 32;
        if (capacity <= 0) return true;
        converted.resize(size_t(capacity) * 2);
        uint8_t* target = reinterpret_cast<uint8_t*>(converted.data());
        const int got = swr_convert(resampler, &target, capacity,
                                    in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, inSamples);
        if (got < 0) return false;
        if (av_samples_get_buffer_size(nullptr, 2, got, AV_SAMPLE_FMT_S16, 0) < 0 && got > 0) {
            logLine("LIBAV: Could not get sample buffer size");
            return false;
        }
        append(got);
        return true;
    };
    // Whether the latest audio packet could not be decoded: a file cut in
    // the middle of a frame ends so, and keeps every whole frame before.
    bool damaged = false;
    // Takes every frame the decoder has ready; false on a decoding error.
    // The frames of a packet after the one that overflowed are passed over
    // unlogged, but still taken, so the decoder accepts the next packet.
    const auto receive = [&]() -> bool {
        bool overflowed = false;
        while (true) {
            const int r = avcodec_receive_frame(codecContext, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r == AVERROR_INVALIDDATA) {
                damaged = true;
                continue;
            }
            if (r < 0) return false;
            const int before = overflows;
            const bool ok = overflowed || convert(frame);
            overflowed = overflowed || overflows != before;
            av_frame_unref(frame);
            if (!ok) return false;
        }
    };

    bool ok = true;
    try {
        while (ok && av_read_frame(formatContext, packet) >= 0) {
            if (packet->stream_index == audioStreamIndex) {
                negativeDts = packet->dts != AV_NOPTS_VALUE && packet->dts < 0;
                damaged = false;
                const int sent = avcodec_send_packet(codecContext, packet);
                if (sent == AVERROR_INVALIDDATA)
                    damaged = true;
                else if (sent < 0)
                    ok = false;
                else
                    ok = receive();
                if (ok && damaged) logLine("LIBAV: Skipped a damaged packet in " + filePath());
            }
            av_packet_unref(packet);
        }
        // The decoder's last frames and the resampler's held-back samples
        // are the end of the sound.
        negativeDts = false;
        if (ok) {
            const bool lastDamaged = damaged;
            avcodec_send_packet(codecContext, nullptr);
            ok = receive();
            if (ok && (lastDamaged || damaged))
                logLine("LIBAV: The file is cut short: its sound ends with the last whole frame before the damage: " +
                        filePath());
        }
        while (ok && !full && swr_get_delay(resampler, outputRate) > 0) {
            const size_t before = m_samples.size();
            ok = convert(nullptr);
            if (m_samples.size() == before) break;
        }
    } catch (const std::bad_alloc&) {
        logLine("LIBAV: Out of memory decoding " + filePath());
        ok = false;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    av_channel_layout_uninit(&resamplerLayout);
    if (!ok) {
        closeInput();
        swr_free(&resampler);
        return failBuffering();
    }
    // Shrinking copies the whole sound: only worth it when the reservation
    // (from a header announcing more than the file holds) left much unused.
    if (m_samples.capacity() - m_samples.size() > m_samples.size() / 4) m_samples.shrink_to_fit();
    m_buffer = m_samples.data();
    m_bufferSize = int64_t(m_samples.size());
    closeInput();
    swr_free(&resampler);
    m_buffering.exchange(false);
    m_loaded.exchange(true);
    return true;
}

template <class Done>
bool ClipDataLibAV::waitSteps(int timeoutSeconds, Done done) const {
    const int64_t limit = int64_t(timeoutSeconds) * 1000;
    int64_t waited = 0;
    while (!done()) {
        if (waited > limit) return false;
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        waited += 10;
        if (m_failed) return true;
    }
    return true;
}

void ClipDataLibAV::clearBuffer(int timeoutSeconds) {
    if (m_failed) return;
    const bool settled = waitSteps(timeoutSeconds, [this] { return !m_loading && !m_buffering; });
    // A reader still holding the samples keeps them too.
    if (!settled || !retireSamples(timeoutSeconds)) {
        logLine("ClipData::clearBuffer timeout! \"" + filePath() + "\"");
        return;
    }
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_samples = {};
    endRetire();
}

int16_t* ClipDataLibAV::buffer(bool wait, int timeoutSeconds) const {
    if (m_failed) return nullptr;
    if (!wait) return m_loaded ? m_buffer : nullptr;
    if (!waitSteps(timeoutSeconds, [this] { return m_loaded.load(); }))
        logLine("ClipData::buffer timeout! \"" + filePath() + "\"");
    return m_loaded ? m_buffer : nullptr;
}

int64_t ClipDataLibAV::bufferSize(bool wait, int timeoutSeconds) const {
    if (m_failed) return 0;
    if (!wait) return m_loaded ? m_bufferSize : 0;
    if (!waitSteps(timeoutSeconds, [this] { return m_loaded.load(); }))
        logLine("ClipData::bufferSize timeout! \"" + filePath() + "\"");
    return m_loaded ? m_bufferSize : 0;
}

extern "C" QUILL_PLUGIN_API ClipDataBase* allocateClipData() { return new ClipDataLibAV(); }

extern "C" QUILL_PLUGIN_API void deleterClipData(ClipDataBase* media) { delete media; }
