#pragma once
#include <cstdint>

// Kinds of panel thumbnails. The first three each keep one cached image per
// panel; Uncached is for one-off images that must not evict the palettes'.
enum class PanelThumbnailType : int32_t { Timeline = 0, Thumbnails = 1, Extra = 2, Uncached = 3 };
