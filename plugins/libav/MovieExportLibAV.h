#pragma once
#include "LibAVPluginApi.h"
#include "MovieExportBase.h"
#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

// One stream of the movie being written.
struct OutputStream {
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    // Presentation time of the next frame, in the encoder's time base.
    int64_t nextPts = 0;
    // The one frame that is filled and sent again and again.
    AVFrame* frame = nullptr;
};

class MovieSoundMix;

// Writes a movie of the project's panels with FFmpeg: each panel drawn and
// converted once, then encoded for as many frames as it lasts, and the
// timeline's clips mixed into the sound track up to each frame's end. The
// movie goes to a file beside the target and replaces it only when it is
// complete, so a failed export leaves an earlier movie as it was.
class QUILL_PLUGIN_API MovieExportLibAV : public MovieExportBase {
public:
    // `path` without extension: the format's own is added.
    bool exportVideoAudio(const std::string& path, const MovieExportBaseSettings& settings,
                          const CanvasBaseSettings& canvasSettings, std::string& error,
                          ProgressIndicator* progress) override;

private:
    // Encodes the video frame once, at the next presentation time.
    bool writeVideoFrame(std::string& error, OutputStream& video, AVFormatContext* context);
    // Mixes and encodes sound until it covers the movie up to sample
    // `until`; a last frame is cut or filled with silence at `total`.
    bool writeAudioFrames(std::string& error, OutputStream& audio, AVFormatContext* context, MovieSoundMix& mix,
                          int64_t until, int64_t total);
    // Sends the end of the stream and writes what the encoder held back.
    bool drain(std::string& error, OutputStream& stream, AVFormatContext* context);
};
