/*
 * Turns the panels of a project into a movie: each picture is encoded once per frame it lasts,
 * with the clips' sound mixed beside it. exportVideoAudio drives everything. It sets up the
 * encoders, collects the clips' samples, writes to a temporary file panel by panel, drains the
 * encoders and moves the result into place. Sound follows the picture: after every video frame,
 * audio is encoded up to the sample where that frame ends. MovieFile holds what was opened, so an
 * early return cleans up. Encoding and packet writing run under one mutex shared with the program.
 */
#include "MovieExportLibAV.h"
#include "Application.h"
#include "AudioMix.h"
#include "CanvasBaseSettings.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "FileReplacement.h"
#include "MovieExportRules.h"
#include "Panel.h"
#include "ProgressIndicator.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Track.h"
#include "Workspace.h"
#include <algorithm>
#include <type_traits>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

using MovieExportRules::sampleRate;

namespace {

// One row of the video table.
struct VideoChoice {
    const char* label;
    const char* extension;
    // FFmpeg's short name of the muxer. It is passed explicitly, so the file extension does not
    // pick the container.
    const char* container;
    // NONE: the container's own.
    AVCodecID codec;
    // Also decides the padding of odd sizes and whether the stream gets BT.709 tags; RGB24 gets
    // neither.
    AVPixelFormat pixels;
    // FF_PROFILE_UNKNOWN leaves the encoder's own default in place.
    int profile;
    // A negative number leaves the encoder's default; 0 or more is set as max_b_frames.
    int bFrames;
};

// The format number is the row's index, so the order of the rows is part of the settings' meaning:
// 3 gives H264 in .mp4. Numbers below 0 or from 7 up give null, which the export reports before it
// opens anything.
const VideoChoice* videoChoice(int32_t format) {
    static const VideoChoice table[] = {
        {"Exporting QuickTime Video File...", ".mov", "mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, FF_PROFILE_UNKNOWN,
         -1},
        {"Exporting MPEG2 Video File...", ".mpg", "mpeg", AV_CODEC_ID_MPEG2VIDEO, AV_PIX_FMT_YUV420P,
         FF_PROFILE_UNKNOWN, 2},
        {"Exporting MPEG4 Video File...", ".mp4", "mp4", AV_CODEC_ID_NONE, AV_PIX_FMT_YUV420P, FF_PROFILE_UNKNOWN, -1},
        {"Exporting H264 Video File...", ".mp4", "mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, FF_PROFILE_UNKNOWN, -1},
        {"Exporting H265 Video File...", ".mp4", "mp4", AV_CODEC_ID_HEVC, AV_PIX_FMT_YUV420P, FF_PROFILE_UNKNOWN, -1},
        {"Exporting ProRes Video File...", ".mov", "mov", AV_CODEC_ID_PRORES, AV_PIX_FMT_YUV422P10LE,
         FF_PROFILE_PRORES_STANDARD, -1},
        {"Exporting ProRes Video File...", ".mov", "mov", AV_CODEC_ID_PRORES, AV_PIX_FMT_YUV444P10LE,
         FF_PROFILE_PRORES_4444, -1},
    };
    if (format < 0 || format >= int32_t(std::size(table))) return nullptr;
    return &table[format];
}

struct AudioChoice {
    // NONE: the container's own.
    AVCodecID codec;
    // A preference: supportedSampleFormat replaces it when the encoder does not list it.
    AVSampleFormat samples;
};

// Every other value, NoAudio included, falls to the default row with no codec. The caller
// therefore tests for NoAudio itself before it reads NONE as a request for the container's own
// codec.
AudioChoice audioChoice(int32_t format) {
    switch (MovieAudioFormat(format)) {
        case MovieAudioFormat::Pcm16: return {AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16};
        case MovieAudioFormat::Mp2: return {AV_CODEC_ID_MP2, AV_SAMPLE_FMT_S16};
        case MovieAudioFormat::Mp3: return {AV_CODEC_ID_MP3, AV_SAMPLE_FMT_S16P};
        case MovieAudioFormat::Aac: return {AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP};
        default: return {AV_CODEC_ID_NONE, AV_SAMPLE_FMT_S16};
    }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// av_strerror fills in a generic text even for a code it does not know, so the message is not left
// blank.
std::string reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The program's lock around FFmpeg work; a lock of its own without an
// application (nothing else then uses FFmpeg through it).
std::mutex& libAVMutex() {
    // One static for all callers, so they still exclude each other when there is no application.
    static std::mutex alone;
    Application* app = Application::current();
    return app ? app->libAVMutex() : alone;
}

// Everything one export opened, closed in any case; the unfinished file is
// removed unless it was moved into place.
struct MovieFile {
    // Owns the streams as well: the stream pointers in video and audio die with it and are not
    // freed on their own.
    AVFormatContext* context = nullptr;
    OutputStream video;
    OutputStream audio;
    // Path of the unfinished file; empty while there is none to remove, and again once it has been
    // moved into place.
    std::string temp;
    // True from a successful avio_open until the export closes the file itself.
    bool open = false;

    ~MovieFile() {
        for (OutputStream* s : {&video, &audio}) {
            avcodec_free_context(&s->encoder);
            av_frame_free(&s->frame);
        }
        // The file is closed before the context that holds its handle is freed, and before the
        // removal below.
        if (context) {
            if (open) avio_closep(&context->pb);
            avformat_free_context(context);
        }
        if (!temp.empty()) {
            // The error code overload is used because a destructor must not throw; a file that
            // cannot be removed stays behind.
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
        }
    }
};

// Takes every packet the encoder has ready and writes it to the movie.
// Returns 0, or the failed step: 1 encoding, 2 writing.
int writePackets(OutputStream& s, AVFormatContext* context) {
    // The caller must hold the FFmpeg mutex; this function does not take it. The mutex is not
    // recursive, so locking here would deadlock with the callers in this class.
    AVPacket* packet = av_packet_alloc();
    if (!packet) return 1;
    int result = 0;
    for (;;) {
        const int r = avcodec_receive_packet(s.encoder, packet);
        // EAGAIN means the encoder wants another frame first, EOF that a drained encoder has
        // nothing left. Both are the normal end.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) {
            result = 1;
            break;
        }
        // Every picture lasts one frame. Without it the container takes the
        // last one as lasting nothing and players stop a frame early.
        if (packet->duration <= 0 && s.encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
        // Encoders count in frames or samples, but the muxer may pick its own stream time base
        // when the header is written. At 24 fps with a stream base of 1/12288, time stamp 2
        // becomes 1024. The duration of 1 set above is in encoder units, so it has to come before
        // this.
        av_packet_rescale_ts(packet, s.encoder->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // A failed write does not end the loop: the remaining packets are still taken out of the
        // encoder. The call takes over the packet's reference and leaves it blank, so it can be
        // reused without an unref.
        if (av_interleaved_write_frame(context, packet) < 0) result = 2;
    }
    av_packet_free(&packet);
    return result;
}

// The panel's picture as packed RGB rows of the frame's size: the picture at
// the top left, anything around it (the padding of an odd size) in the
// background colour. Without a picture, all background.
void pictureRows(const SimpleImage* image, int width, int height, const uint8_t background[3],
                 std::vector<uint8_t>& rows) {
    rows.resize(size_t(width) * size_t(height) * 3);
    // The vector is reused from panel to panel, so every pixel is overwritten here; otherwise the
    // previous picture would show around a smaller one.
    for (size_t i = 0; i < rows.size(); i += 3) std::memcpy(&rows[i], background, 3);
    if (!image || !image->data) return;
    const int channels = image->channels();
    // Other channel counts are treated like a missing picture.
    if (channels != 3 && channels != 4) return;
    // The picture is cropped or surrounded, not scaled.
    const int w = std::min(width, image->width), h = std::min(height, image->height);
    for (int y = 0; y < h; ++y) {
        // Source rows are the image's own width apart, target rows the frame's width, so the two
        // offsets differ as soon as the frame is padded.
        const uint8_t* from = image->data + size_t(y) * size_t(image->width) * size_t(channels);
        uint8_t* to = &rows[size_t(y) * size_t(width) * 3];
        // Without alpha a row is copied whole. With alpha each value is blended, and the added 127
        // rounds to nearest: 200 at alpha 128 over 255 gives (25600 + 32385 + 127) / 255 = 227.
        if (channels == 3) {
            std::memcpy(to, from, size_t(w) * 3);
            continue;
        }
        // Straight alpha over the background.
        for (int x = 0; x < w; ++x, from += 4, to += 3)
            for (int c = 0; c < 3; ++c)
                to[c] = uint8_t((from[c] * from[3] + background[c] * (255 - from[3]) + 127) / 255);
    }
}

// Fills the encoder's frame from packed RGB rows of its size.
bool fillVideoFrame(AVFrame* frame, const std::vector<uint8_t>& rows) {
    const int width = frame->width, height = frame->height;
    const auto format = AVPixelFormat(frame->format);
    // No conversion is needed, but the copy goes row by row because the frame's linesize may be
    // larger than width * 3.
    if (format == AV_PIX_FMT_RGB24) {
        for (int y = 0; y < height; ++y)
            std::memcpy(frame->data[0] + size_t(y) * size_t(frame->linesize[0]), &rows[size_t(y) * size_t(width) * 3],
                        size_t(width) * 3);
        return true;
    }
    // Source and target sizes are equal, so this changes the pixel format and scales nothing.
    SwsContext* scaler =
        sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, format, 0, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // Studio-range BT.709, as the streams are tagged: players read tagged
    // and untagged HD streams as BT.709, and swscale's own BT.601 matrix
    // would shift their hues (reds towards orange, greens towards yellow).
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 marks the RGB input as full range and the 0 after the second table the output as
    // studio range. Brightness is unchanged, and 1 << 16 is a factor of 1.0 for contrast and
    // saturation.
    sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* source[1] = {rows.data()};
    const int stride[1] = {width * 3};
    const int done = sws_scale(scaler, source, stride, 0, height, frame->data, frame->linesize);
    sws_freeContext(scaler);
    // sws_scale returns the number of rows it wrote; fewer than the height, or a negative error,
    // counts as failure.
    return done == height;
}

// Decides which of the two mixes writeAudioFrames makes, and must agree with the cases of
// fillAudioFrame that read `floats`.
bool isFloatFormat(AVSampleFormat format) { return format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP; }

// Interleaved stereo into the encoder's sample format: the float mix for
// float formats, the 16-bit mix for the others.
bool fillAudioFrame(AVFrame* frame, const int16_t* mix, const float* floats, int frames) {
    const auto format = AVSampleFormat(frame->format);
    // Packed formats keep both channels in d[0]; planar ones keep left in d[0] and right in d[1].
    uint8_t** d = frame->extended_data;
    switch (format) {
        // Two channels of two bytes make 4 bytes a frame, so 1152 frames copy 4608 bytes.
        case AV_SAMPLE_FMT_S16: std::memcpy(d[0], mix, size_t(frames) * 4); return true;
        case AV_SAMPLE_FMT_S16P:
            for (int i = 0; i < frames; ++i) {
                reinterpret_cast<int16_t*>(d[0])[i] = mix[2 * i];
                reinterpret_cast<int16_t*>(d[1])[i] = mix[2 * i + 1];
            }
            return true;
        case AV_SAMPLE_FMT_FLT: std::memcpy(d[0], floats, size_t(frames) * 2 * sizeof(float)); return true;
        case AV_SAMPLE_FMT_FLTP:
            for (int i = 0; i < frames; ++i) {
                reinterpret_cast<float*>(d[0])[i] = floats[2 * i];
                reinterpret_cast<float*>(d[1])[i] = floats[2 * i + 1];
            }
            return true;
        case AV_SAMPLE_FMT_S32:
            // Multiplying by 65536 moves the 16 bits to the top of the 32. The lowest value,
            // -32768, gives exactly -2147483648, which still fits.
            for (int i = 0; i < frames * 2; ++i) reinterpret_cast<int32_t*>(d[0])[i] = int32_t(mix[i]) * 65536;
            return true;
        case AV_SAMPLE_FMT_S32P:
            for (int i = 0; i < frames; ++i) {
                reinterpret_cast<int32_t*>(d[0])[i] = int32_t(mix[2 * i]) * 65536;
                reinterpret_cast<int32_t*>(d[1])[i] = int32_t(mix[2 * i + 1]) * 65536;
            }
            return true;
        // The caller ends the export on a format that has no case here.
        default: return false;
    }
}

// The encoder's own sample format when it does not take the table's.
AVSampleFormat supportedSampleFormat(const AVCodec* codec, AVSampleFormat wanted) {
    // A codec without a list does not say what it takes, so the wish is tried as it is and
    // avcodec_open2 decides.
    if (!codec->sample_fmts) return wanted;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == wanted) return wanted;
    // The first entry may be a format that fillAudioFrame has no case for; the export then ends at
    // the first audio frame.
    return codec->sample_fmts[0];
}

} // namespace

// Mixes the movie's sound piece by piece, mapping movie time to timeline time through the
// segments. Calls must come with a `start` that does not go back, because the cursor moves forward
// only. Sources and segments are filled in before the first call.
class MovieSoundMix {
public:
    // Point into samples owned elsewhere; exportVideoAudio keeps these alive in `holds`.
    std::vector<AudioMixSource> sources;
    // Must be in ascending movie time: the search stops at the first segment that begins at or
    // after the end of the request.
    std::vector<MovieExportRules::SoundSegment> segments;

    // `frames` stereo frames of the movie's sound from movie sample `start`
    // into `out`: silence outside the panels' stretches.
    template <class Value>
    void mix(Value* out, int64_t start, int64_t frames) {
        // Clears everything first, so gaps between segments and the part after the last one need
        // no code of their own.
        std::fill(out, out + frames * 2, Value(0));
        const int64_t end = start + frames;
        while (m_cursor < segments.size() && segments[m_cursor].movieEnd <= start) ++m_cursor;
        // Walks on with a copy of the cursor, so a segment that reaches past this request is found
        // again by the next one.
        for (size_t k = m_cursor; k < segments.size() && segments[k].movieStart < end; ++k) {
            const MovieExportRules::SoundSegment& s = segments[k];
            // The part of the segment inside the request; one request may cross several segments.
            const int64_t from = std::max(start, s.movieStart), to = std::min(end, s.movieEnd);
            if (from >= to) continue;
            // Counted in values, two a frame. With timelineStart 88200 and movieStart 44100, movie
            // sample 45100 lies 1000 into the segment, so the position is 89200 * 2 = 178400.
            const int64_t position = (s.timelineStart + from - s.movieStart) * 2;
            if constexpr (std::is_same_v<Value, float>)
                mixBufferFloat(out + (from - start) * 2, to - from, position, sources.data(), sources.size());
            else
                mixBuffer(out + (from - start) * 2, to - from, position, sources.data(), sources.size());
        }
    }

private:
    // The first segment that had not ended at the latest `start`; earlier ones are not looked at
    // again.
    size_t m_cursor = 0;
};

// Sends the frame as it stands, pixels already filled in, so a panel that lasts many frames calls
// this repeatedly and changes nothing but the time stamp.
bool MovieExportLibAV::writeVideoFrame(std::string& error, OutputStream& video, AVFormatContext* context) {
    std::lock_guard<std::mutex> lock(libAVMutex());
    // The video time base is 1/fps, so time stamps are plain frame numbers. After the increment
    // nextPts is the number of frames sent, from which the caller works out how far the sound must
    // reach.
    video.frame->pts = video.nextPts++;
    if (avcodec_send_frame(video.encoder, video.frame) < 0) {
        error += "Error sending a frame for encoding\n";
        return false;
    }
    switch (writePackets(video, context)) {
        case 1: error += "Error during encoding\n"; return false;
        case 2: error += "Error while writing video frame\n"; return false;
        default: return true;
    }
}

// Encodes whole encoder frames from audio.nextPts until `until` is reached, so it usually runs a
// little past it. With 1024-sample frames and `until` at 1838, two frames take nextPts to 2048;
// with `until` at 3675 next, two more take it to 4096. `total` is the movie's length in samples
// and is used to shorten the last frame.
bool MovieExportLibAV::writeAudioFrames(std::string& error, OutputStream& audio, AVFormatContext* context,
                                        MovieSoundMix& mix, int64_t until, int64_t total) {
    AVCodecContext* encoder = audio.encoder;
    AVFrame* frame = audio.frame;
    // Read before the loop may shorten nb_samples. A shortened frame brings nextPts to `total`, so
    // a later call that asks for no more than `total` sends nothing.
    const int capacity = frame->nb_samples;
    const bool anySize = encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    // Encoders with neither capability get a full last frame, whose part after the last segment is
    // silence from the mixer.
    const bool shortLast = anySize || (encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    const bool floats = isFloatFormat(AVSampleFormat(frame->format));
    // One of the two buffers stays empty; fillAudioFrame does not read the one that its format has
    // no use for.
    std::vector<int16_t> values(floats ? 0 : size_t(capacity) * 2);
    std::vector<float> floatValues(floats ? size_t(capacity) * 2 : 0);
    while (audio.nextPts < until) {
        // Refuses sound from 99999 seconds on, a little under 28 hours.
        if (av_compare_ts(audio.nextPts, encoder->time_base, 99999, AVRational{1, 1}) >= 0) {
            error += "Audio Frame out of range.\n";
            return false;
        }
        int frames = capacity;
        // The last frame ends with the movie where the encoder allows it.
        if (shortLast && total - audio.nextPts < frames) frames = int(std::max<int64_t>(1, total - audio.nextPts));
        // The encoder may still hold a reference to the buffer sent last time. The frame then gets
        // a buffer of its own, so the new sound does not overwrite samples still to be encoded.
        if (av_frame_make_writable(frame) < 0) {
            error += "Error making frame writable\n";
            return false;
        }
        frame->nb_samples = frames;
        if (floats)
            mix.mix(floatValues.data(), audio.nextPts, frames);
        else
            mix.mix(values.data(), audio.nextPts, frames);
        if (!fillAudioFrame(frame, values.data(), floatValues.data(), frames)) {
            error += "Avcodec Fill Audio Failed ";
            return false;
        }
        // The audio time base is one sample, so the time stamp is the count of samples sent before
        // this frame.
        frame->pts = audio.nextPts;
        audio.nextPts += frames;
        // Taken after mixing and released at the end of each round, so other FFmpeg work in the
        // program waits for one encoded frame at most, not for the whole stretch.
        std::lock_guard<std::mutex> lock(libAVMutex());
        if (avcodec_send_frame(encoder, frame) < 0) {
            error += "Error sending the frame to the encoder\n";
            return false;
        }
        if (writePackets(audio, context) == 1) {
            error += "Error encoding audio frame\n";
            return false;
        }
    }
    return true;
}

// Makes the encoder give up the packets it held back, such as reordered pictures. It comes after
// the last frame of the stream and before the trailer; the encoder takes no more frames
// afterwards.
bool MovieExportLibAV::drain(std::string& error, OutputStream& stream, AVFormatContext* context) {
    // A movie without sound has no audio encoder, which is not an error.
    if (!stream.encoder) return true;
    std::lock_guard<std::mutex> lock(libAVMutex());
    const bool video = stream.encoder->codec_type == AVMEDIA_TYPE_VIDEO;
    // A null frame is FFmpeg's signal for the end of the input.
    if (avcodec_send_frame(stream.encoder, nullptr) < 0) {
        error += video ? "Error sending a frame for encoding\n" : "Error sending the frame to the encoder\n";
        return false;
    }
    switch (writePackets(stream, context)) {
        case 1: error += video ? "Error during encoding\n" : "Error encoding audio frame\n"; return false;
        case 2:
            error += video ? "Error while writing video frame\n" : "Error while writing audio frame\n";
            return false;
        default: return true;
    }
}

// Returns true once the finished file is in place. `error` is appended to, not replaced, and may
// hold text after a success too: clips without sound and panels that could not be loaded or drawn
// are reported but do not stop the export. A failure returns false, and MovieFile's destructor
// removes the unfinished file. Failures of the encoders, the header or the disk are of this kind.
bool MovieExportLibAV::exportVideoAudio(const std::string& path, const MovieExportBaseSettings& settings,
                                        const CanvasBaseSettings& canvasSettings, std::string& error,
                                        ProgressIndicator* progress) {
    const VideoChoice* choice = videoChoice(settings.videoFormat);
    if (!choice) {
        error += "Could not find suitable Video output format\n";
        return false;
    }
    if (progress) progress->setLabel(choice->label);
    const std::string fileName = path + choice->extension;
    const std::string notWritten = "No movie was written to " + quoted(fileName) + ".\n";
    // A failure names what failed, then that nothing was written.
    const auto fail = [&](const std::string& line) {
        // Called with an empty line where the failed method has already written its reason to
        // `error`.
        error += line;
        error += notWritten;
        return false;
    };

    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !project->settings()) return fail("No project is open to make a movie of.\n");
    ProjectSettings& timing = *project->settings();
    const int fps = timing.framesPerSecond();
    const bool custom = timing.playbackType() == ProjectPlaybackType::Custom;
    // Comes before the loop below, which asks for each panel's custom duration.
    if (custom) timing.updateTimingPanelDurationsList();
    const int width = canvasSettings.width(), height = canvasSettings.height();

    std::vector<MovieExportRules::PanelSlot> panelSlots;
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) {
            // A null panel still takes a slot, so the list given to moviePanels has one entry for
            // each entry of the project's.
            panelSlots.push_back({});
            continue;
        }
        panelSlots.push_back({panel->uuid(), custom ? timing.customTimingPanelDuration(panel->uuid())
                                                    : timing.fixedPlaybackFrameInterval()});
    }
    // Also needed at the end of the panel loop, where the current panel is not unloaded.
    const std::string current = project->currentPanelUuid();
    int nullsAfter = 0;
    const std::vector<MovieExportRules::MoviePanel> panels =
        MovieExportRules::moviePanels(panelSlots, current, project->currentSelectedPanelsUuids(),
                                      settings.currentPanelOnly, settings.selectedPanelsOnly, &nullsAfter);
    // The planned length in video frames; the length of the sound is derived from it.
    int64_t totalFrames = 0;
    for (const auto& p : panels) totalFrames += p.frames;

    // Declared before anything is opened, so that each return below closes and removes what exists
    // by then.
    MovieFile movie;
    if (avformat_alloc_output_context2(&movie.context, nullptr, choice->container, fileName.c_str()) < 0 ||
        !movie.context)
        return fail("Could not find suitable Context output format\n");
    AVFormatContext* context = movie.context;
    const AVOutputFormat* container = context->oformat;
    const AVCodecID videoCodec = choice->codec != AV_CODEC_ID_NONE ? choice->codec : container->video_codec;
    const bool withAudio = settings.audioFormat != int32_t(MovieAudioFormat::NoAudio);
    // Its codec is ignored when there is no audio.
    AudioChoice audioChosen = audioChoice(settings.audioFormat);
    if (withAudio && audioChosen.codec == AV_CODEC_ID_NONE) {
        // The sample format asked for stays 16-bit here; supportedSampleFormat corrects it if the
        // container's codec wants another, such as planar float for AAC.
        audioChosen.codec = container->audio_codec;
        if (audioChosen.codec == AV_CODEC_ID_NONE) return fail("Could not find suitable Audio output format\n");
    }
    // Containers such as MP4 and MOV keep the codec's header once in the file instead of in the
    // stream. Encoders must be told before they are opened, since they build that header then.
    const bool globalHeader = container->flags & AVFMT_GLOBALHEADER;

    // ---- Video stream
    const AVCodec* videoEncoder = avcodec_find_encoder(videoCodec);
    if (!videoEncoder) return fail("Video Codec not found\n");
    movie.video.stream = avformat_new_stream(context, nullptr);
    if (!movie.video.stream) return fail("Could not alloc Video stream\n");
    movie.video.stream->id = int(context->nb_streams) - 1;
    AVCodecContext* v = movie.video.encoder = avcodec_alloc_context3(videoEncoder);
    if (!v) return fail("Could not alloc Video encoding context\n");
    // yuv420p and yuv422p take whole chroma samples only: an odd size gets
    // a row or a column of background.
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(choice->pixels);
    // The descriptor gives chroma subsampling as a power of two: 1 both ways for yuv420p, so 1921
    // x 1081 becomes 1922 x 1082. For yuv422p the width alone is padded, for 4:4:4 and RGB
    // neither.
    const int frameWidth = MovieExportRules::paddedSize(width, pixels ? pixels->log2_chroma_w : 0);
    const int frameHeight = MovieExportRules::paddedSize(height, pixels ? pixels->log2_chroma_h : 0);
    v->codec_id = videoCodec;
    // The setting is in kilobits: 8000 gives 8,000,000 bits a second.
    v->bit_rate = int64_t(settings.videoBitrate) * 1000;
    v->width = frameWidth;
    v->height = frameHeight;
    // For the stream this is a request that the muxer may change when it writes the header, which
    // is why writePackets rescales.
    movie.video.stream->time_base = AVRational{1, fps};
    v->time_base = AVRational{1, fps};
    // At most 12 frames from one key picture to the next, where the codec has such groups.
    v->gop_size = 12;
    v->pix_fmt = choice->pixels;
    if (choice->profile != FF_PROFILE_UNKNOWN) v->profile = choice->profile;
    if (choice->bFrames >= 0) v->max_b_frames = choice->bFrames;
    // The tags must describe what fillVideoFrame produces: BT.709 in studio range. Changing one
    // without the other shifts the colours in players. RGB24 has no such matrix to describe.
    if (choice->pixels != AV_PIX_FMT_RGB24) {
        v->colorspace = AVCOL_SPC_BT709;
        v->color_primaries = AVCOL_PRI_BT709;
        v->color_trc = AVCOL_TRC_BT709;
        v->color_range = AVCOL_RANGE_MPEG;
    }
    if (globalHeader) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(v, videoEncoder, nullptr) < 0) return fail("Could not open Video codec\n");
    movie.video.frame = av_frame_alloc();
    if (!movie.video.frame) return fail("Could not allocate video frame data\n");
    // Format and size have to be set before av_frame_get_buffer, which works out the planes from
    // them.
    movie.video.frame->format = v->pix_fmt;
    movie.video.frame->width = v->width;
    movie.video.frame->height = v->height;
    // ProRes takes the colour tags from the frames.
    movie.video.frame->colorspace = v->colorspace;
    movie.video.frame->color_primaries = v->color_primaries;
    movie.video.frame->color_trc = v->color_trc;
    movie.video.frame->color_range = v->color_range;
    if (av_frame_get_buffer(movie.video.frame, 32) < 0) return fail("Could not allocate video frame buffer data\n");
    // Copied after the encoder is open, so that the header it built goes along; the muxer reads
    // these parameters in avformat_write_header.
    if (avcodec_parameters_from_context(movie.video.stream->codecpar, v) < 0)
        return fail("Could not copy the stream parameters\n");

    // ---- Audio stream
    if (withAudio) {
        const AVCodec* audioEncoder = avcodec_find_encoder(audioChosen.codec);
        if (!audioEncoder) return fail("Audio Codec not found\n");
        movie.audio.stream = avformat_new_stream(context, nullptr);
        if (!movie.audio.stream) return fail("Could not alloc Audio stream\n");
        movie.audio.stream->id = int(context->nb_streams) - 1;
        AVCodecContext* a = movie.audio.encoder = avcodec_alloc_context3(audioEncoder);
        if (!a) return fail("Could not alloc Audio encoding context\n");
        // Has to be settled before the encoder is opened; the frame below takes the same format.
        a->sample_fmt = supportedSampleFormat(audioEncoder, audioChosen.samples);
        a->sample_rate = sampleRate;
        // The mixer produces stereo and nothing else.
        av_channel_layout_default(&a->ch_layout, 2);
        movie.audio.stream->time_base = AVRational{1, sampleRate};
        a->time_base = AVRational{1, sampleRate};
        if (globalHeader) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        a->bit_rate = int64_t(settings.audioBitrate) * 1000;
        if (out) *out << "sample_rate " << sampleRate << std::endl;
        if (avcodec_open2(a, audioEncoder, nullptr) < 0) return fail("Could not open Audio codec\n");
        // Encoders that take frames of any length, such as PCM, may state no frame size, so 10000
        // samples are sent at a time. The others must get exactly their own size.
        const int samples = (audioEncoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || a->frame_size <= 0
                                ? 10000
                                : a->frame_size;
        AVFrame* f = movie.audio.frame = av_frame_alloc();
        if (!f) return fail("Could not allocate audio frame data\n");
        f->format = a->sample_fmt;
        av_channel_layout_copy(&f->ch_layout, &a->ch_layout);
        f->sample_rate = sampleRate;
        // Read back by writeAudioFrames as the capacity of each frame.
        f->nb_samples = samples;
        if (av_frame_get_buffer(f, 0) < 0) return fail("Could not allocate Audio frame buffer data\n");
        if (avcodec_parameters_from_context(movie.audio.stream->codecpar, a) < 0)
            return fail("Could not copy the stream parameters\n");
    }

    // ---- The sound: every clip's media complete before the first frame, so
    // nothing waits while the encoders' lock is held.
    MovieSoundMix mix;
    // The sources in `mix` hold bare pointers into these samples, so they must stay held until the
    // last writeAudioFrames call.
    std::vector<ClipSamples> holds;
    if (withAudio) {
        // Comes before trackClips and trackClipData are read below.
        cacheClips();
        // Track volume by clip id. A clip listed by two tracks gets the volume of the later one.
        std::map<std::string, float> trackVolumes;
        for (const std::shared_ptr<Track>& track : project->tracks())
            if (track)
                for (const std::string& uuid : track->clips()) trackVolumes[uuid] = track->volume();
        for (size_t t = 0; t < trackClips.size(); ++t) {
            for (size_t k = 0; k < trackClips[t].size(); ++k) {
                const std::shared_ptr<Clip>& clip = trackClips[t][k];
                const std::shared_ptr<ClipDataBase> media =
                    k < trackClipData[t].size() ? trackClipData[t][k] : std::shared_ptr<ClipDataBase>();
                const std::string name = clip->label().empty() ? clip->fullFilepath() : clip->label();
                if (!media) {
                    error += "The sound of clip " + quoted(name) + " is not in the movie: its file " +
                             quoted(clip->fullFilepath()) +
                             " is not open in the project. Import the file again, then export again.\n";
                    // The movie goes on without this clip; the message is the only trace of it.
                    continue;
                }
                // Up to three waits of 20 seconds, the minute that the message below speaks of.
                // Failed media ends the wait early.
                for (int round = 0; round < 3 && !media->isLoaded() && !media->isFailed(); ++round)
                    media->buffer(true, 20);
                ClipSamples samples = media->samples();
                if (!samples) {
                    // Media that is loaded but gives no samples is reported like media that failed
                    // to decode; what remains is media still being read.
                    if (media->isFailed() || media->isLoaded())
                        error += "The sound of clip " + quoted(name) + " is not in the movie: its file " +
                                 quoted(media->filePath()) +
                                 " could not be decoded. Check that it plays in other programs.\n";
                    else
                        error += "The sound of clip " + quoted(name) + " is not in the movie: its file " +
                                 quoted(media->filePath()) +
                                 " was still being read after a minute. Export again once the timeline shows its "
                                 "waveform.\n";
                    continue;
                }
                AudioMixSource source;
                source.samples = samples.data();
                source.size = samples.size();
                // Clip times are in microseconds and are converted to audio positions, as the
                // mixer expects.
                source.start = audioPositionFromMicros(clip->timelineIn());
                source.end = audioPositionFromMicros(clip->timelineOut());
                source.offset = audioPositionFromMicros(clip->clipIn());
                // The levels playback plays at.
                const auto volume = trackVolumes.find(clip->uuid());
                // A clip that no track lists plays at its own volume, with 1.0 for the track.
                source.gain = audioGain(clip->volume(), volume == trackVolumes.end() ? 1.0f : volume->second);
                mix.sources.push_back(source);
                // Moved last, after data() and size() have been read from it.
                holds.push_back(std::move(samples));
            }
        }
        mix.segments = MovieExportRules::soundSegments(panels, fps);
    }

    // ---- The file, beside the target until it is complete
    av_dump_format(context, 0, fileName.c_str(), 1);
    // Set before the file is opened, so that a failure from the header on removes it.
    movie.temp = FileReplacement::tempPath(fileName);
    if (avio_open(&context->pb, movie.temp.c_str(), AVIO_FLAG_WRITE) < 0) {
        // Nothing was opened, so the destructor must not remove whatever may lie at that path.
        movie.temp.clear();
        return fail("Could not open '" + fileName + "'\n");
    }
    movie.open = true;
    if (const int r = avformat_write_header(context, nullptr); r < 0)
        return fail("Could not write the movie's header (" + reason(r) + "): this sound and picture pair (" +
                    std::string(avcodec_get_name(videoCodec)) +
                    (withAudio ? std::string(", ") + avcodec_get_name(audioChosen.codec) : std::string()) +
                    ") cannot go into a " + choice->extension + " file. Choose another audio format.\n");

    // ---- Panels
    uint8_t background[3] = {255, 255, 255};
    {
        const G3D::Color3 c = timing.canvasBackgroundColor();
        // Components are clamped to 0 to 1 first, as a value outside would not fit a byte; 0.5
        // gives 127.5 and is cut to 127.
        const float rgb[3] = {c.r, c.g, c.b};
        // Truncated as the panel pictures' own background is, so padding and
        // letterbox match.
        for (int i = 0; i < 3; ++i) background[i] = uint8_t(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f);
    }
    // Taken from the frame count as a whole, like the limit in the loop below, so rounding does
    // not add up over the panels.
    const int64_t totalSamples = MovieExportRules::sampleAtFrame(totalFrames, fps);
    std::vector<uint8_t> rows;
    for (size_t k = 0; k < panels.size(); ++k) {
        const MovieExportRules::MoviePanel& planned = panels[k];
        if (progress && planned.nullsBefore) progress->setProgress(progress->progress() + planned.nullsBefore);
        // May be null when the project no longer finds the id. The panel then keeps its length,
        // shows the background and is named by its id in the message.
        const std::shared_ptr<Panel> panel = project->panel(planned.uuid);
        std::string problem;
        if (panel && manager) {
            std::string messages;
            // Later panels were already requested by the round before, as the panel ahead.
            if (k == 0) manager->loadPanel(planned.uuid, true, false, messages);
            error += messages;
            // The next panel loads while this one is drawn and encoded.
            if (k + 1 < panels.size()) {
                std::string ahead;
                manager->loadPanel(panels[k + 1].uuid, true, false, PanelLoadPriority::LoadAhead, ahead);
                error += ahead;
            }
            // Waits without a time limit, but both outcomes end it. The FFmpeg mutex is not held
            // here, so other work can go on.
            while (!panel->canvasLoaded() && !panel->canvasLoadFailed())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!panel->canvasLoaded()) {
                // A load-ahead keeps its messages for the next plain request.
                std::string why;
                if (panel->canvasLoadFailed()) manager->loadPanel(planned.uuid, false, false, why);
                while (!why.empty() && why.back() == '\n') why.pop_back();
                problem = why.empty() ? std::string("its file could not be read") : why;
            }
        }
        // Drawn even when loading failed: the picture then comes from the stored preview, as the
        // message says.
        const std::shared_ptr<SimpleImage> image =
            panel ? Workspace::generatePanelImage(canvasSettings, project, panel) : nullptr;
        const std::string name = panel ? panel->name() : planned.uuid;
        if (!problem.empty())
            error += "Panel " + quoted(name) + " could not be loaded (" + problem +
                     "); its frames in the movie show its stored preview.\n";
        else if (!image)
            error += "Panel " + quoted(name) + " could not be drawn; its frames in the movie show the background.\n";
        pictureRows(image.get(), frameWidth, frameHeight, background, rows);
        // The encoder may still hold the previous panel's pixels for pictures it has not finished,
        // so the frame needs a buffer of its own before it is refilled. Once per panel is enough,
        // as the repeats do not touch the pixels.
        if (av_frame_make_writable(movie.video.frame) < 0) return fail("Error making frame writable\n");
        if (!fillVideoFrame(movie.video.frame, rows))
            return fail("Could not convert the picture of panel " + quoted(name) + " for the video encoder\n");
        for (int64_t f = 0; f < planned.frames; ++f) {
            // Comes before the sound: it advances nextPts, so the audio limit below is the end of
            // this frame. Picture and sound thus reach the muxer close together, and it has little
            // to hold back for interleaving.
            if (!writeVideoFrame(error, movie.video, context)) return fail("");
            if (withAudio && !writeAudioFrames(error, movie.audio, context, mix,
                                               MovieExportRules::sampleAtFrame(movie.video.nextPts, fps), totalSamples))
                return fail("");
        }
        // Keeps memory down in long projects. A panel with unsaved changes stays loaded, since
        // unloading could lose them, and so does the current one.
        if (panel && manager && !panel->changedSinceSave() && planned.uuid != current)
            manager->unloadPanel(planned.uuid);
        if (progress) progress->setProgress(progress->progress() + 1);
    }

    if (progress && nullsAfter) progress->setProgress(progress->progress() + nullsAfter);

    // ---- The end: what the encoders held back, then the index
    if (withAudio && !writeAudioFrames(error, movie.audio, context, mix, totalSamples, totalSamples)) return fail("");
    // Both encoders are emptied before the trailer, because a packet that arrives later would not
    // be in the index.
    if (!drain(error, movie.video, context)) return fail("");
    if (withAudio && !drain(error, movie.audio, context)) return fail("");
    if (const int r = av_write_trailer(context); r < 0)
        return fail("Could not finish the movie (" + reason(r) + "). Check that the disk has room.\n");
    // Cleared before closing, so the destructor does not close the file a second time, whatever
    // the close returns.
    movie.open = false;
    // Closing writes out the last buffered bytes, so a full disk may show up here for the first
    // time.
    if (const int r = avio_closep(&context->pb); r < 0)
        return fail("Could not finish the movie (" + reason(r) + "). Check that the disk has room.\n");
    // Runs after the file is closed and complete, so an older movie of that name is left alone by
    // every failure before this point.
    if (!FileReplacement::moveIntoPlace(movie.temp, fileName))
        return fail("Could not move the finished movie into place. Check that no other program has " +
                    quoted(fileName) + " open.\n");
    // The file now belongs to the user under its final name; with the path cleared, the destructor
    // has nothing to remove.
    movie.temp.clear();
    return true;
}

// C linkage keeps the name unmangled, so the program can find it by name in the plug-in.
extern "C" QUILL_PLUGIN_API MovieExportBase* allocateMovieExport() { return new MovieExportLibAV(); }

// The counterpart of allocateMovieExport: the object is freed by the library that allocated it.
extern "C" QUILL_PLUGIN_API void deleterMovieExport(MovieExportBase* exporter) { delete exporter; }
