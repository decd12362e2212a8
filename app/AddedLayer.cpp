/*
 * Puts one layer into a canvas and takes it out again, with m_uuid as the state: set while the
 * layer is in the canvas, empty otherwise.
 */
#include "AddedLayer.h"
#include "Canvas.h"
#include "Layer.h"

void AddedLayer::insert(Canvas& canvas, std::shared_ptr<Layer> layer, const std::string& reference, bool below,
                        bool intoGroup, bool makeCurrent) {
    if (!layer) return;
    m_layer = std::move(layer);
    m_reference = reference;
    m_below = below;
    m_intoGroup = intoGroup;
    m_makeCurrent = makeCurrent;
    reinsert(canvas);
}

bool AddedLayer::reinsert(Canvas& canvas) {
    if (!m_layer) return false;
    m_uuid = m_layer->uuid();
    if (m_makeCurrent) {
        // Noted before the insertion, and anew on each reinsert, so remove() returns to the state
        // just before the latest one.
        m_previousCurrent = canvas.getCurrentLayerUuid();
        m_previousSelection = canvas.currentSelectedtLayerUuids();
    }
    canvas.addLayer(m_layer, m_reference, m_below, m_intoGroup);
    if (m_makeCurrent) canvas.setCurrentLayer(m_uuid, true);
    return true;
}

std::shared_ptr<Layer> AddedLayer::remove(Canvas& canvas) {
    if (m_uuid.empty()) return nullptr;
    canvas.removeLayer(m_uuid);
    // m_layer stays set, which is what lets reinsert() work later.
    m_uuid.clear();
    if (m_makeCurrent) {
        canvas.setCurrentLayer(m_previousCurrent, true);
        canvas.currentSelectedtLayerUuids() = m_previousSelection;
    }
    return m_layer;
}
