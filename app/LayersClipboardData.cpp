/*
 * Turns layers into a flat byte string for the clipboard and back, then works out where a paste
 * should put them. `encode` and `decode` mirror each other field by field, so a change to the
 * order or width of one must be made in the other. The records that `decode` yields go to
 * `planPaste`, which works on copies and changes neither the records nor the canvas.
 */
#include "LayersClipboardData.h"
#include "Layer.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <map>

const char* const LayersClipboardData::mimeType = "application/x-quillmere-layers-data";

std::string LayersClipboardData::encode(const std::vector<Record>& records) {
    G3D::BinaryOutput out;
    out.writeInt32(int32_t(records.size()));
    std::string ignored;
    for (const Record& record : records) {
        out.writeString(record.panelUuid);
        out.writeString(record.layerUuid);
        out.writeUInt8(record.selected ? 1 : 0);
        // A record without a layer still writes a default one, because `decode` expects a layer
        // record after each flag and would otherwise misread the bytes that follow.
        if (record.layer)
            record.layer->streamOut(out, ignored);
        else
            Layer().streamOut(out, ignored);
    }
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool LayersClipboardData::decode(const uint8_t* data, size_t size, std::vector<Record>& records, std::string& error) {
    records.clear();
    const char* const failed = "The layers on the clipboard could not be read";
    // Records collect here and move to the caller only at the end, so damage in the third of five
    // leaves `records` empty rather than holding two.
    std::vector<Record> read;
    std::string reason;
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN);
        const int32_t count = in.readInt32();
        if (count < 0) throw "the layer count is negative";
        // Each record takes bytes: a count beyond what is left is damage,
        // found before anything is read.
        if (uint64_t(count) > uint64_t(in.remaining())) throw "the layer count is larger than the data";
        for (int32_t i = 0; i < count; ++i) {
            Record record;
            record.panelUuid = in.readString();
            record.layerUuid = in.readString();
            record.selected = in.readUInt8() != 0;
            record.layer = std::make_shared<Layer>();
            std::string layerError;
            if (!record.layer->streamIn(in, layerError)) {
                reason = layerError.empty() ? "a layer record is damaged" : layerError;
                break;
            }
            read.push_back(std::move(record));
        }
    } catch (const char* what) {
        reason = what;
    }
    if (!reason.empty()) {
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        // The message is appended, so text already in `error` stays.
        error += failed;
        error += " (";
        error += reason;
        error += "). Copy or cut the layers again.\n";
        return false;
    }
    records = std::move(read);
    return true;
}

LayersClipboardData::PastePlan LayersClipboardData::planPaste(const std::vector<Record>& records,
                                                              const std::deque<std::shared_ptr<Layer>>& canvasLayers,
                                                              const std::string& currentLayerUuid) {
    PastePlan plan;
    for (const Record& record : records) {
        if (!record.layer) continue;
        // All copies get their new uuids before targets are chosen, since a target may be the uuid
        // of another copy.
        auto layer = std::make_shared<Layer>(*record.layer, false, false);
        layer->generateNewUuid();
        plan.layers.push_back(std::move(layer));
    }
    // Paths as the records store them, so that a later layer of one path
    // stands for it.
    std::map<std::string, std::shared_ptr<Layer>> byPath;
    // When canvas layers share a path, the last one wins; pasted layers entered below replace
    // canvas layers of the same path.
    for (const std::shared_ptr<Layer>& layer : canvasLayers)
        if (layer) byPath[layer->storedHierarchyLabel()] = layer;
    // From the last layer up, so that a pasted group is known before the
    // layers above it in the records that belong to it.
    for (auto it = plan.layers.rbegin(); it != plan.layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        // Taken by value because `setLabel` changes the label below, while `byPath` must keep the
        // full stored path for layers that name this one as parent.
        const std::string stored = layer->label();
        byPath[stored] = layer;
        std::string parentPath, own;
        std::shared_ptr<Layer> parent;
        if (Layer::splitStoredLabel(stored, parentPath, own)) {
            const auto found = byPath.find(parentPath);
            if (found != byPath.end()) parent = found->second;
        }
        if (parent) {
            plan.targets.push_back(parent->uuid());
            layer->setLabel(own);
        } else {
            plan.targets.push_back(currentLayerUuid);
            layer->setLabel(Layer::decodeStoredLabel(stored));
        }
        plan.intoGroup.push_back(true);
    }
    // Both lists were filled from the last layer up; reversing them makes index i match
    // `plan.layers[i]` again.
    std::reverse(plan.targets.begin(), plan.targets.end());
    std::reverse(plan.intoGroup.begin(), plan.intoGroup.end());
    return plan;
}
