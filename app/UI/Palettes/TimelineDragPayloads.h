#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What the timeline drags inside itself. Clips: a little-endian int32 count,
// then per clip its source track's uuid and its own uuid, each followed by a
// zero byte. A track: its uuid and one zero byte. Another program may offer
// anything under these names, so the readers take nothing they cannot read
// whole.
namespace TimelineDragPayloads {

constexpr const char* clipsMimeType = "application/x-quillmere-clips";
constexpr const char* trackMimeType = "application/x-quillmere-track";

struct ClipRecord {
    std::string trackUuid;
    std::string clipUuid;
    bool operator==(const ClipRecord&) const = default;
};

std::string writeClips(const std::vector<ClipRecord>& records);
// All records, or false with the reason: shorter than the count, a count
// the bytes cannot hold, a text without its zero byte, bytes left over.
bool readClips(const unsigned char* data, size_t size, std::vector<ClipRecord>& records, std::string& error);
bool readClips(const std::string& bytes, std::vector<ClipRecord>& records, std::string& error);

std::string writeTrack(const std::string& trackUuid);
// The uuid, or false: no zero byte at the end, or one before it.
bool readTrack(const unsigned char* data, size_t size, std::string& trackUuid, std::string& error);
bool readTrack(const std::string& bytes, std::string& trackUuid, std::string& error);

} // namespace TimelineDragPayloads
