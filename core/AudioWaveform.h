#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>

class ClipDataBase;
class SimpleImage;

// A small RGBA picture of a clip's loudness over time for the timeline.
class QUILLCORE_API AudioWaveform {
public:
    // One column per timeStep microseconds of media, height rows; each
    // column a bar as high as its loudest sample, shaded from (r2, g2, b2)
    // at the top to (r1, g1, b1) at the bottom, on transparent black. Media
    // not buffered yet, and a step finer than one sample frame or a picture
    // too large to allocate, leave the image as it was.
    static void generateFromClip(std::shared_ptr<SimpleImage> image, const std::shared_ptr<ClipDataBase>& clip,
                                 double timeStep, int height, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                 uint8_t g2, uint8_t b2);

    static constexpr double sampleRate = 44100.0;
};
