// Clip media as a person may drop it on the timeline: any bytes, opened,
// decoded and buffered by the movie plug-in's decoder. Nothing may crash,
// and a clip that loads has a whole number of stereo frames.
#include "ClipDataLibAV.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/quill-clip-fuzz-" + std::to_string(getpid());
    out = nullptr;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        ClipDataLibAV clip;
        clip.setFilePath(path);
        clip.loadClip();
        // A limit keeps a tiny file that announces hours from taking the
        // fuzzer's memory.
        if (clip.bufferClipMaxBytes(8 * 1024 * 1024) && clip.bufferSize(false, 0) % 2 != 0) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
