#pragma once

// What the four stage panes share for manipulating the selection: the
// transform manipulator and the magic-transform pick join it with the
// stage tools in the view; the panes hold it from the start so they all
// see the same one.
class StageManipulators {
public:
    StageManipulators() = default;
    StageManipulators(const StageManipulators&) = delete;
    StageManipulators& operator=(const StageManipulators&) = delete;
};
