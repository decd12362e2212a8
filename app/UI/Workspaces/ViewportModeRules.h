#pragma once
#include <cstdint>
#include <deque>
#include <optional>

// What each viewport mode shows, and the times the timeline playback gets
// from the project; plain rules so the tables can be checked without
// widgets.
namespace ViewportModeRules {

// Which parts of the workspace are visible after a switch.
struct Shown {
    bool welcome = false;
    bool toolbarRow = false;
    bool canvasToolbar = false;
    bool stageToolbar = false;
    bool windowsToolbar = false;
    bool splitters = false;
    bool canvasView = false;
    bool stageView = false;
    bool operator==(const Shown&) const = default;
};

// The screen after switching to `mode`; nothing for a mode that changes
// nothing on screen (the stage in the image product, unknown values).
std::optional<Shown> shown(int mode, bool panelShown, bool imageProduct);

struct PlaybackInput {
    int currentFrame = 0;
    int framesPerSecond = 25;
    bool loop = true;
    // 0 a fixed frame interval per panel, else a duration per panel.
    int playbackType = 0;
    bool audioMute = false;
    int fixedFrameInterval = 25;
    uint64_t panelCount = 0;
    // The rebuilt cumulative end frames of the panels (custom durations).
    std::deque<int> timingList;
};

struct PlaybackTimes {
    int64_t start = 0;
    int64_t end = 0;
    bool loop = true;
    bool audio = false;
    bool operator==(const PlaybackTimes&) const = default;
};

// Start and end in microseconds (64-bit, truncating); the start is kept
// below the end. Nothing for a project without a frame rate.
std::optional<PlaybackTimes> playbackTimes(const PlaybackInput& input);

// Which views a layout switch refreshes afterwards.
struct LayoutRefresh {
    bool canvas = false;
    bool stage = false;
    bool operator==(const LayoutRefresh&) const = default;
};
LayoutRefresh layoutRefresh(int viewportMode, bool stageLayout);

} // namespace ViewportModeRules
