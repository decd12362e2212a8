#pragma once
#include <memory>
#include <string>

class ClipDataBase;

// Clip media from the movie plug-in, made and buffered by the application
// object, which derives from Application and from this.
class ClipMediaSource {
public:
    virtual ~ClipMediaSource();

    // The application object as a media source; null when it is none.
    static ClipMediaSource* current();

    // A new media object for the file; empty without the movie plug-in.
    virtual std::shared_ptr<ClipDataBase> createClipData(const std::string& path) = 0;
    // Buffers the media's samples on the application's background thread.
    virtual void bufferClipData(std::shared_ptr<ClipDataBase> data) = 0;
};
