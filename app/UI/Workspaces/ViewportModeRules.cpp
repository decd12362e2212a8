#include "ViewportModeRules.h"

namespace ViewportModeRules {

std::optional<Shown> shown(int mode, bool panelShown, bool imageProduct) {
    Shown s;
    if (mode == 0) {
        s.welcome = true;
        return s;
    }
    if (mode != 1 && (mode != 2 || imageProduct)) return std::nullopt;
    s.toolbarRow = true;
    // Without a panel the row stays empty and the centre bare.
    if (!panelShown) return s;
    s.canvasToolbar = mode == 1;
    s.stageToolbar = mode == 2;
    s.windowsToolbar = true;
    s.splitters = true;
    s.canvasView = mode == 1;
    s.stageView = mode == 2;
    return s;
}

std::optional<PlaybackTimes> playbackTimes(const PlaybackInput& input) {
    // A damaged project may carry no frame rate: no times rather than a
    // division by zero.
    if (input.framesPerSecond <= 0) return std::nullopt;
    const int64_t fps = input.framesPerSecond;
    PlaybackTimes t;
    t.start = int64_t(input.currentFrame) * 1000000 / fps;
    t.loop = input.loop;
    if (input.playbackType != 0) {
        t.audio = !input.audioMute;
        t.end = input.timingList.empty() ? 0 : int64_t(input.timingList.back()) * 1000000 / fps;
    } else {
        t.audio = false;
        t.end = int64_t(input.fixedFrameInterval) * int64_t(input.panelCount) * 1000000 / fps;
    }
    if (t.start >= t.end) t.start = t.end - 1;
    return t;
}

LayoutRefresh layoutRefresh(int viewportMode, bool stageLayout) {
    return {viewportMode == 1, stageLayout || viewportMode == 2};
}

} // namespace ViewportModeRules
