#pragma once
#include <cstdint>

// What an outside driver (the end-to-end test) needs to find its way in the
// running program without reaching into it: where each visible widget is on
// the screen, and when the canvas view put a frame on screen. Off unless the
// environment names a file with QUILL_PROBE_FILE; nothing is written then.
class Stage;

namespace DevelopmentProbe {

// Starts writing "<file>.widgets" (rewritten whole, atomically, a moment
// after windows or widgets show, hide, move or resize, and at once when a
// window hides), and "<file>.layout" beside it with what the layout audit
// finds on screen. The map's "focus:" line names Qt's focus window (its
// place and size) and the focus widget, and is written again when the focus
// window changes. Call once the application object exists.
void install();

// Appends the monotonic time of a finished canvas frame to "<file>.frames".
void canvasFrameDrawn();

// Rewrites "<file>.stage" with the SHA-256 of the stage's record and its
// dump (StageRecord), as "QuillE2ETool stage-record" prints them for a
// saved panel; nothing for a null stage.
void stageRecorded(const Stage* stage);
// Appends "<stage> <monotonic ns>" to "<file>.frames": a press on its way to
// the screen ("press" as the X event reaches Qt, "dab" as the stroke's first
// dab is written, "tiles" as tiles showing the stroke over its layer are
// composited and uploaded; the swap of the frame drawing them is
// canvasFrameDrawn). `nanoseconds` < 0 means now.
void pressStage(const char* stage, long long nanoseconds = -1);

// Appends "<monotonic ns> in|out <X window> <detail> <mode>" to
// "<file>.focus": each X focus event as it reaches Qt, before Qt decides
// which window it names as the focus window (the widget map's "focus:" line).
void focusEvent(bool in, uint32_t window, int detail, int mode);

// Appends "<stage> <monotonic ns>" to "<file>.startup": the start-up's steps
// from main() to the first window shown. Works before install().
void startupStage(const char* stage);

// The monotonic clock the probe writes, in nanoseconds.
long long monotonicNanoseconds();

bool active();

} // namespace DevelopmentProbe
