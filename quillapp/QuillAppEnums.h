#pragma once
#include <cstdint>

// Which program the library runs in; fixed for the run.
enum class ApplicationProduct : int32_t { Quillmere = 0, Daubmere = 1 };

// The level of a panel name at which a new or duplicated panel is numbered.
enum class PanelIncrement : int32_t { Panel = 0, Shot = 1, Scene = 2 };

// Normal loads finish before loadPanel returns; LoadAhead loads run on a
// worker and the caller polls the panel's load flags.
enum class PanelLoadPriority : int32_t { Normal = 0, LoadAhead = 1 };

// One of the four numbers of a panel name.
enum class PanelNumberingType : int32_t { Panel = 0, Shot = 1, Scene = 2, Episode = 3 };

// What a press on the stage view's navigation overlay (or a modifier and
// button held) turns the view camera by; 9 only marks the pointer over the
// overlay. The numbers are fixed.
enum class StageNavigationOverlayMode : int32_t {
    None = 0,
    Move = 1,
    Pan = 2,
    Dolly = 3,
    Roll = 4,
    Turn = 5,
    Tilt = 6,
    MoveHorizontal = 7,
    MoveVertical = 8,
    Rollover = 9
};
