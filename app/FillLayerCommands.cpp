/*
 * Implements two undoable pixel commands, a solid fill and a fill or selection made from a layer's
 * opacity. Both save the affected tiles in a snapshot before they write, and undo puts those tiles
 * back. Redo runs exec again, so undo empties the snapshot and the next exec captures afresh. The
 * solid fill may add a layer instead, which is kept across undo and put back by redo. In its
 * selection modes the opacity command changes the quick mask, so its snapshot then belongs to the
 * mask and not to the target layer.
 */
#include "FillLayerCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <cmath>

using namespace PixelCommandUtils;

// ---- FillLayerCommand ---------------------------------------------------------------

FillLayerCommand::FillLayerCommand(const std::string& panelUuid, const std::string& layerUuid,
                                   const G3D::Color3& colour, bool behind, bool newLayer)
    : PanelCommand(panelUuid), layerUuid(layerUuid), colour(colour), behind(behind), newLayer(newLayer) {}

FillLayerCommand::~FillLayerCommand() = default;

// Takes one of three routes. With an active mask the colour goes through a fill layer cut to that
// mask; without one, a fill behind or on a new layer uses an uncut fill layer; a plain fill writes
// straight into the target.
void FillLayerCommand::exec() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = canvas->getLayer(layerUuid);
    if (!target) return;

    if (added.kept()) {
        // Redo: the very layer undo took out.
        added.reinsert(*canvas);
    } else {
        const uint8_t r = colourByte(colour.r), g = colourByte(colour.g), b = colourByte(colour.b);
        const int w = canvas->width(), h = canvas->height();
        std::shared_ptr<Layer> fill;
        auto makeFill = [&] {
            fill = std::make_shared<Layer>("Fill", LayerType::Bitmap);
            fill->fillColorLayer(0, 0, w, h, r, g, b, 255);
        };
        if (std::shared_ptr<Layer> mask = activeMask(*canvas)) {
            makeFill();
            fill->maskLayer(mask);
            if (!newLayer) {
                // The keys come from the fill after masking, so only tiles the selection reaches
                // are saved. The capture has to come before the compositing, or undo would bring
                // back the filled pixels.
                previousTiles.capture(*target, pixelTileKeys(*fill));
                target->compositeLayer(fill, behind, 1.0f, LayerBlendType::Normal);
            }
        } else if (behind || newLayer) {
            makeFill();
            if (!newLayer) {
                previousTiles.capture(*target, pixelTileKeys(*fill));
                // The flag can be a plain true: with no new layer wanted, this branch is entered
                // only for a fill behind.
                target->compositeLayer(fill, true, 1.0f, LayerBlendType::Normal);
            }
        } else {
            // A plain fill replaces every pixel of the canvas area, so the whole rectangle is
            // saved first.
            previousTiles.capture(*target, rectTileKeys(0, 0, w, h));
            target->fillColorLayer(0, 0, w, h, r, g, b, 255);
        }
        if (newLayer && fill) {
            std::string label = "Fill";
            // The label is passed in as a variable and read back afterwards, since the check may
            // change it.
            canvas->vaildateNewLayerName(label, false);
            fill->setLabel(label);
            fill->generateBoundingBox();
            added.insert(*canvas, fill, layerUuid, true, true, true);
        } else {
            // Saved tiles that the fill left as they were need no undo data.
            previousTiles.dropUnchanged(*target);
        }
    }
    pictureChanged(canvas, added.inCanvas() ? added.layer() : target, PictureRefresh::CurrentLayer);
}

// Undoes whichever of the two things exec did: an added layer is taken out, otherwise the saved
// tiles go back into the target.
void FillLayerCommand::undo() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    if (added.inCanvas()) {
        takeOut(*canvas, added);
    } else if (previousTiles.captured()) {
        if (std::shared_ptr<Layer> target = canvas->getLayer(layerUuid)) {
            updateCanvasLayer(canvas, target);
            previousTiles.restore(*target);
            updateCanvasLayer(canvas, target);
        }
        // Cleared even when the target layer is gone, so that a later exec starts with an empty
        // snapshot.
        previousTiles.clear();
    }
    pictureChanged();
}

UndoFootprint FillLayerCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousTiles);
    if (added.kept()) f.add(added.layer());
    return f;
}

// ---- OpacityFillLayerCommand ------------------------------------------------------------

OpacityFillLayerCommand::OpacityFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                 const G3D::Color3& colour, int mode)
    : PanelCommand(panelUuid), layerUuid(layerUuid), colour(colour), mode(mode), hasPoint(false) {}

// Setting hasPoint makes exec work on the connected area around the point instead of on the whole
// layer.
OpacityFillLayerCommand::OpacityFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                 const G3D::Color3& colour, int mode, const G3D::Vector2& point)
    : PanelCommand(panelUuid), layerUuid(layerUuid), colour(colour), mode(mode), hasPoint(true), point(point) {}

// Leaves layerUuid empty, so exec finds no target and takes its shape from the list. The black
// colour is a filler that the selection mode does not read.
OpacityFillLayerCommand::OpacityFillLayerCommand(const std::string& panelUuid,
                                                 const std::vector<std::string>& layerUuids)
    : PanelCommand(panelUuid), layerUuids(layerUuids), colour(0, 0, 0), mode(int(OpacityFillMode::NewSelection)),
      hasPoint(false) {}

OpacityFillLayerCommand::~OpacityFillLayerCommand() = default;

// Cuts the layer's bounding box out as an image, reduces a copy of it to its alpha channel and
// looks for the connected area there. Colour therefore plays no part in what counts as connected.
// Returns false for an empty or infinite box, a point that is not finite, or when no image or area
// comes out.
bool OpacityFillLayerCommand::region(const Layer& target, std::shared_ptr<SimpleImage>& image,
                                     std::shared_ptr<SimpleImage>& area, int& x0, int& y0) const {
    const G3D::Rect2D box = target.boundingBox();
    if (box.isEmpty() || !box.isFinite() || !point.isFinite()) return false;
    image = std::make_shared<SimpleImage>();
    target.copyToImage(box, image.get());
    if (!image->data) return false;
    x0 = int(std::floor(box.x0()));
    y0 = int(std::floor(box.y0()));
    // Worked on as a copy because the caller still needs the colours in the image.
    SimpleImage binary(*image);
    binary.rgbaToGrey(3);
    binary.greyToBinary(1);
    // Floored, so that a point left of or above the box stays outside it.
    const double sx = std::floor(double(point.x) - box.x0()), sy = std::floor(double(point.y) - box.y0());
    // With the box starting at x 10, a point at 9.5 gives floor(-0.5) = -1 and lies outside; plain
    // truncation would give 0 and hit the first column. A point outside is handed on as -1, -1.
    const bool inside = sx >= 0 && sy >= 0 && sx < image->width && sy < image->height;
    area = regionAround(binary, inside ? int(sx) : -1, inside ? int(sy) : -1);
    return area && area->data;
}

// Recolouring needs a target layer, while the selection modes can also work from the list of
// layers. The run stops early when there is neither.
void OpacityFillLayerCommand::exec() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = layerUuid.empty() ? nullptr : canvas->getLayer(layerUuid);
    if (!target && layerUuids.empty()) return;

    if (mode == int(OpacityFillMode::Recolour)) {
        if (target) {
            const uint8_t r = colourByte(colour.r), g = colourByte(colour.g), b = colourByte(colour.b);
            if (hasPoint) {
                std::shared_ptr<SimpleImage> image, area;
                int x0 = 0, y0 = 0;
                if (region(*target, image, area, x0, y0)) {
                    const int w = area->width, h = area->height;
                    // Saved before the loop, because the loop writes straight into the tile
                    // memory.
                    keptTiles.capture(*target, rectTileKeys(x0, y0, x0 + w, y0 + h));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            if (!area->data[size_t(y) * w + x]) continue;
                            // Only pixels that exist: recolouring nothing creates no tile.
                            unsigned char* p = target->getPixel(x0 + x, y0 + y);
                            if (!p) continue;
                            // Only the first three bytes change. The fourth is the alpha, which
                            // keeps the shape and its soft edges.
                            p[0] = r;
                            p[1] = g;
                            p[2] = b;
                        }
                    for (int key : keptTiles.keys())
                        target->updateTile(target->getTile(TileUtils::keyX(key), TileUtils::keyY(key)));
                }
            } else {
                // Only tiles that hold pixels are visited, so no new tile comes into being.
                keptTiles.capture(*target, pixelTileKeys(*target));
                for (int key : keptTiles.keys()) {
                    std::shared_ptr<Tile> tile = target->getTile(TileUtils::keyX(key), TileUtils::keyY(key));
                    for (int i = 0; i < TileUtils::tileSize * TileUtils::tileSize; ++i) {
                        // Transparent pixels get the colour too, but their alpha stays 0. Pixel 2,
                        // for example, has its colour in bytes 8 to 10 and its alpha in byte 11.
                        tile->pixels[i * 4] = r;
                        tile->pixels[i * 4 + 1] = g;
                        tile->pixels[i * 4 + 2] = b;
                    }
                    // The bytes were changed behind the layer's back, so the tile has to be
                    // reported once they are all written.
                    target->updateTile(tile);
                }
            }
            keptTiles.dropUnchanged(*target);
        }
    } else if (mode >= int(OpacityFillMode::NewSelection) && mode <= int(OpacityFillMode::SubtractSelection)) {
        if (std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer()) {
            std::shared_ptr<Layer> shape;
            if (hasPoint && target) {
                std::shared_ptr<SimpleImage> image, area;
                int x0 = 0, y0 = 0;
                // Stands in when no area is found. The combining below still runs, so a new
                // selection from such a click replaces the old one with an empty shape.
                shape = std::make_shared<Layer>(target->label(), LayerType::Bitmap);
                if (region(*target, image, area, x0, y0)) {
                    image->rgbaColorizeWithMask(*area, false, true, 255, 0, 0);
                    shape = std::make_shared<Layer>(*image, target->label());
                    // The image starts at the corner of the layer's box, so the shape is moved
                    // there: for a box that starts at (120, 40), by 120 and 40.
                    shape->translate(G3D::Vector2(float(x0), float(y0)), false);
                }
            } else {
                shape = opacityShape(*canvas, layerUuids.empty() ? std::vector<std::string>{layerUuid} : layerUuids);
            }
            // Read before the mode is switched below, since undo returns to this value.
            previousSelectionMode = int(canvas->selectionMode());
            // Tells undo that the saved tiles are the mask's and not the target's.
            selectionChanged = true;
            canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
            const Combine how = mode == int(OpacityFillMode::NewSelection)   ? Combine::Replace
                                : mode == int(OpacityFillMode::AddSelection) ? Combine::Add
                                                                             : Combine::Subtract;
            combineIntoMask(*mask, shape, how, keptTiles);
            updateCanvasLayer(canvas, mask);
        }
    }

    pictureChanged(canvas, target);
}

void OpacityFillLayerCommand::undo() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = layerUuid.empty() ? nullptr : canvas->getLayer(layerUuid);
    if (selectionChanged) {
        if (std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer()) {
            updateCanvasLayer(canvas, mask);
            keptTiles.restore(*mask);
            updateCanvasLayer(canvas, mask);
        }
        // Set back even when there is no mask layer to restore.
        canvas->setSelectionMode(CanvasSelectionMode(previousSelectionMode));
        selectionChanged = false;
    } else if (target) {
        updateCanvasLayer(canvas, target);
        keptTiles.restore(*target);
        updateCanvasLayer(canvas, target);
    }
    keptTiles.clear();
    pictureChanged();
}

UndoFootprint OpacityFillLayerCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(keptTiles);
    return f;
}
