#pragma once
#include "G3D/Color3.h"
#include "G3D/Rect2D.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;
class Panel;
class SimpleImage;
class TileSnapshot;

// What the pixel commands share: colour bytes, the selection in force, tile
// keys, and combining a shape into the selection mask.
namespace PixelCommandUtils {

// The open project's panel with that uuid and its canvas, loaded through
// the panel manager when needed; null canvas when there is no such panel or
// it cannot be loaded. For commands that span several panels.
Canvas* panelCanvas(const std::string& panelUuid, std::shared_ptr<Panel>& panel);

// A colour channel of 0..1 as a byte: trunc(min(255, c * 255)), 0 for
// anything not above 0 (NaN included).
uint8_t colourByte(float c);

// A selection is in force: the quick-mask layer holds it.
bool selectionActive(const Canvas& canvas);
// The quick mask when a selection is in force, else empty.
std::shared_ptr<Layer> activeMask(const Canvas& canvas);

// A layer of the canvas by uuid, or the quick-mask layer, which is not part
// of the layer tree, when the uuid is its.
std::shared_ptr<Layer> layerOrMask(const Canvas& canvas, const std::string& uuid);

// Keys of the layer's tiles that hold pixels (not flagged empty), sorted.
std::vector<int> pixelTileKeys(const Layer& layer);
// Keys of the layer's tiles without pixels (flagged empty): edits that
// rebuild a layer's tiles drop them, so undo must keep them.
std::vector<int> emptyTileKeys(const Layer& layer);
// Keys of the tile range (columns c0..c1, rows r0..r1, ends included).
std::vector<int> rangeTileKeys(int c0, int c1, int r0, int r1);
// Keys of the tiles touched by the rectangle x0 <= x < x1, y0 <= y < y1.
std::vector<int> rectTileKeys(int x0, int y0, int x1, int y1);
std::vector<int> unite(std::vector<int> a, const std::vector<int>& b);

// The tile keys a move of the area `from` to `to` reaches, on a layer whose
// box is `box` before and `movedBox` after: each area's tile range (columns
// floor(x0 / 128) to ceil(x1 / 128), rows likewise), logged whole ("prevS",
// "prevD") and clipped to the layer's box ("postS", "postD"). The whole
// ranges are returned: beyond the layer's box there are no tiles to copy,
// unless the box is out of date.
std::vector<int> movedAreaKeys(const G3D::Rect2D& from, const G3D::Rect2D& to, const G3D::Rect2D& box,
                               const G3D::Rect2D& movedBox);

// The tiles of the canvas's flat layer list whose uuid is listed (or the
// layer itself when the list is empty and it is given) as one layer: the
// union of their bounding boxes and their alphas added into red
// (255, 0, 0, a) pixels, saturating. Only layers visible in the world count.
std::shared_ptr<Layer> opacityShape(const Canvas& canvas, const std::vector<std::string>& uuids);

// Mixes `result` into `target` by the mask's alpha, on the mask's tiles:
// the target's pixel where the mask is clear, the result's where it is
// opaque (both exactly), a mix weighted by alpha in between; a missing
// result tile counts as transparent. Other tiles are not touched. The
// target's bounding box is recomputed.
void blendByMask(Layer& target, const Layer& result, const Layer& mask);

// How a shape goes into the selection mask.
enum class Combine { Replace, Add, Subtract };

// Changes the mask in place by the shape's alpha: Replace makes the mask the
// shape (red, with the shape's alpha), Add adds the shape's alpha
// (saturating) and Subtract takes it away. The mask keeps its identity; the
// tiles that change are kept in `before` first.
void combineIntoMask(Layer& mask, const std::shared_ptr<Layer>& shape, Combine how, TileSnapshot& before);

// The 4-connected region of the pixels of `binary` (one channel of 0 and 1)
// that share the seed's value, as a one-channel image of 0 and 1 of the same
// size; all 0 when the seed lies outside.
std::shared_ptr<SimpleImage> regionAround(const SimpleImage& binary, int x, int y);

} // namespace PixelCommandUtils
