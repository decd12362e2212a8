// Reads the stage-attributes clipboard payload from arbitrary bytes. A
// refused payload says why and hands back nothing; an accepted one writes
// back into the same bytes' records and sets onto an entry of every kind
// without failing.
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageEntry.h"
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostream sink(nullptr);
    out = &sink;
    std::vector<StageAttributesPayload::Attribute> attributes;
    std::string error;
    if (!StageAttributesPayload::read(data, size, attributes, error)) {
        if (error.empty() || !attributes.empty()) std::abort();
        return 0;
    }
    const std::string again = StageAttributesPayload::write(attributes);
    std::vector<StageAttributesPayload::Attribute> reread;
    if (!StageAttributesPayload::read(reinterpret_cast<const uint8_t*>(again.data()), again.size(), reread, error) ||
        reread.size() != attributes.size())
        std::abort();
    for (int type = 1; type <= 5; ++type) {
        std::shared_ptr<StageEntry> entry = Stage::newEntry(StageEntryType(type));
        for (const auto& a : attributes)
            if (a.name != "material-stream" && StageAttributesPayload::applies(*entry, a.name))
                StageAttributesPayload::set(*entry, a.name, a.value);
    }
    return 0;
}
