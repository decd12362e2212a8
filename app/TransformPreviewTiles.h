#pragma once
#include "Layer.h"
#include "Matrix2D.h"
#include "G3D/Vector2.h"
#include <deque>
#include <functional>
#include <memory>

// What a pending Select & Move or transform asks of the preview.
enum class CanvasTransformToolState : int32_t { None = 0, Translate = 1, Transform = 2, Distort = 3 };

// The worker body of the transform preview: writes the source's pixels,
// moved or transformed (only the masked ones when a mask is given), into the
// copy, reporting each finished tile key in `tiles`, and clears the running
// flag when it ends. Any other state only clears the flag.
void transformLayerTiles(const CanvasTransformToolState& state, Layer::TransformUpdatedTiles& tiles,
                         std::shared_ptr<Layer> source, std::shared_ptr<Layer> copy, std::shared_ptr<Layer> mask,
                         const G3D::Vector2& offset, const G3D::Matrix2D& transform, bool clone);

// Runs transformLayerTiles on a worker thread while the calling thread takes
// the finished keys as they arrive (`take` sees them in order and may keep
// them). Returns once the worker ended; what the worker threw is thrown
// again here. The copy must not be read outside the reported keys until then.
void runTransformLayerTiles(const CanvasTransformToolState& state, std::shared_ptr<Layer> source,
                            std::shared_ptr<Layer> copy, std::shared_ptr<Layer> mask, const G3D::Vector2& offset,
                            const G3D::Matrix2D& transform, bool clone, const std::function<void(int)>& take);
