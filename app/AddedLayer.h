#pragma once
#include <map>
#include <memory>
#include <string>

class Canvas;
class Layer;

// A layer that a command put into a canvas, for undo and redo. Undo takes
// it out again and keeps the very object, so that redo puts back the same
// layer (same uuid, same pixels) instead of computing a new one; the current
// layer and the layer selection come back as they were.
class AddedLayer {
public:
    // Inserts the layer with Canvas::addLayer(layer, reference, below,
    // intoGroup); with makeCurrent it becomes the current and only selected
    // layer, after the previous ones are noted.
    void insert(Canvas& canvas, std::shared_ptr<Layer> layer, const std::string& reference, bool below, bool intoGroup,
                bool makeCurrent);
    // Takes the layer out (it stays here) and restores the selection it
    // changed. Returns the layer, empty when none was added.
    std::shared_ptr<Layer> remove(Canvas& canvas);
    // Puts a layer taken out by remove() back as insert() did; false when
    // there is none to put back.
    bool reinsert(Canvas& canvas);

    // Added and now in the canvas.
    bool inCanvas() const { return !m_uuid.empty(); }
    // Taken out by remove() and kept for redo.
    bool kept() const { return m_uuid.empty() && m_layer != nullptr; }
    const std::string& uuid() const { return m_uuid; }
    const std::shared_ptr<Layer>& layer() const { return m_layer; }

private:
    std::shared_ptr<Layer> m_layer;
    std::string m_uuid;
    std::string m_reference;
    bool m_below = true, m_intoGroup = true, m_makeCurrent = false;
    std::string m_previousCurrent;
    std::map<std::string, bool> m_previousSelection;
};
