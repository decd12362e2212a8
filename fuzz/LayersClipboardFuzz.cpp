// Reads the layers-data clipboard payload from arbitrary bytes. A refused
// payload says why and hands back nothing; an accepted one writes back into
// a payload that reads as the same records.
#include "Layer.h"
#include "LayersClipboardData.h"
#include "QuillCoreStreams.h"
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

bool same(const std::vector<LayersClipboardData::Record>& a, const std::vector<LayersClipboardData::Record>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].panelUuid != b[i].panelUuid || a[i].layerUuid != b[i].layerUuid || a[i].selected != b[i].selected)
            return false;
        const Layer &x = *a[i].layer, &y = *b[i].layer;
        // Labels are left out: a record keeps its group path, which writing
        // encodes again.
        if (x.uuid() != y.uuid() || x.type() != y.type() || x.tileCount() != y.tileCount() ||
            x.visible() != y.visible() || x.editable() != y.editable())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostream sink(nullptr);
    out = &sink;
    std::vector<LayersClipboardData::Record> records;
    std::string error;
    if (!LayersClipboardData::decode(data, size, records, error)) {
        if (error.empty() || !records.empty()) std::abort();
        return 0;
    }
    for (const auto& record : records)
        if (!record.layer) std::abort();
    const std::string again = LayersClipboardData::encode(records);
    std::vector<LayersClipboardData::Record> reread;
    if (!LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(again.data()), again.size(), reread, error))
        std::abort();
    if (!same(records, reread)) std::abort();
    // What a paste makes of them never fails either.
    const LayersClipboardData::PastePlan plan = LayersClipboardData::planPaste(records, {}, "current");
    if (plan.layers.size() != records.size() || plan.targets.size() != records.size() ||
        plan.intoGroup.size() != records.size())
        std::abort();
    return 0;
}
