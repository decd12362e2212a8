#pragma once
#include <string>
#include <vector>

struct PenPointerSample;

// What the application's native filter turns one pointer report into for
// widgets that take the pen as a mouse (sliders, colour pickers).
struct PointerMouseState {
    int x = 0, y = 0;
    bool isMove = false;
    // For a move: the left button is held; otherwise a press.
    bool isDown = false;
    // A release (for a move: the contact has no pressure).
    bool isUp = false;
};

// The program's small platform helpers.
class WinQtUtils {
public:
    // "major.minor.build" of a version text's first three numbers; "0.0.0"
    // when it has none. Missing parts count 0.
    static void executableVersionString(std::string& text);
    static std::string versionStringOf(const std::string& version);
    // The version text without its dots, read as a decimal number: 9.0.1
    // gives 901; 0 when that is no number or too large for an int.
    static int executableVersionNumber();
    static int versionNumberOf(const std::string& versionText);

    // The property that switches the tablet service's pen feedback off:
    // press-and-hold, pen-tap and barrel feedback, flicks.
    static constexpr unsigned tabletPenServiceFlags = 0x1 | 0x8 | 0x10 | 0x10000;
    // One gesture configuration record: identifier, wanted and blocked flags.
    struct GestureConfig {
        unsigned id, want, block;
        bool operator==(const GestureConfig&) const = default;
    };
    // The records a view's window gets: zoom, rotate and inertial pan
    // without one-finger pans when gestures are allowed, else all blocked.
    static std::vector<GestureConfig> gestureConfiguration(bool allowGestures);

    // The folder a file is shown in and the file, with the platform's
    // separators: everything up to the last slash or backslash.
    static void explorerFolderAndItem(const std::string& path, std::string& folder, std::string& item);

    // One pen or touch report as a mouse state; `clientX`, `clientY` the
    // window's client origin in the report's coordinates. False for other
    // pointer types or a report with no phase.
    static bool pointerMessageToMouse(PointerMouseState& state, const PenPointerSample& sample, double clientX,
                                      double clientY);
};
