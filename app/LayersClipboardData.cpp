#include "LayersClipboardData.h"
#include "Layer.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

const char* const LayersClipboardData::mimeType = "application/x-quillmere-layers-data";

std::string LayersClipboardData::encode(const std::vector<Record>& records) {
    G3D::BinaryOutput out;
    out.writeInt32(int32_t(records.size()));
    std::string ignored;
    for (const Record& record : records) {
        out.writeString(record.panelUuid);
        out.writeString(record.layerUuid);
        out.writeUInt8(record.selected ? 1 : 0);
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
        if (reason.empty() && in.remaining() > 0) reason = "there are bytes past the last layer";
    } catch (const char* what) {
        reason = what;
    }
    if (!reason.empty()) {
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        error += failed;
        error += " (";
        error += reason;
        error += "). Copy or cut the layers again.\n";
        return false;
    }
    records = std::move(read);
    return true;
}

std::vector<std::shared_ptr<Layer>> LayersClipboardData::layersForPaste(const std::vector<Record>& records) {
    std::vector<std::shared_ptr<Layer>> layers;
    for (const Record& record : records) {
        if (!record.layer) continue;
        auto layer = std::make_shared<Layer>(*record.layer, false, false);
        std::string parentPath, label;
        Layer::splitStoredLabel(record.layer->label(), parentPath, label);
        layer->setLabel(label);
        layers.push_back(std::move(layer));
    }
    return layers;
}
