// Reads the stage-model clipboard payload from arbitrary bytes. A refused
// payload says why and hands back nothing; an accepted one pastes into a
// stage whose record then reads back, and writes out again with every
// entry it pasted.
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageModelPayload.h"
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostream sink(nullptr);
    out = &sink;
    StageModelPayload::Payload payload;
    std::string error;
    if (!StageModelPayload::read(data, size, payload, error)) {
        if (error.empty() || !payload.records.empty() || !payload.materials.empty()) std::abort();
        return 0;
    }
    Stage stage;
    std::vector<std::string> uuids;
    for (size_t i = 0; i < payload.records.size(); ++i) uuids.push_back("{copy-" + std::to_string(i) + "}");
    int materials = 0;
    const StageModelPayload::Inserted inserted =
        StageModelPayload::insert(payload, stage, uuids, StageModelPayload::Materials::FromPayload, nullptr,
                                  [&] { return "{material-" + std::to_string(materials++) + "}"; });
    if (inserted.created.size() != uuids.size() || stage.entryCount(false) != int(uuids.size())) std::abort();
    // Every copy hangs in the tree below the root.
    std::deque<std::string> all(uuids.begin(), uuids.end());
    const std::string again = StageModelPayload::write(stage, all, true);
    StageModelPayload::Payload reread;
    if (!StageModelPayload::read(reinterpret_cast<const uint8_t*>(again.data()), again.size(), reread, error))
        std::abort();
    if (reread.records.size() != uuids.size()) std::abort();
    G3D::BinaryOutput record;
    stage.streamOut(record, error);
    Stage reopened;
    G3D::BinaryInput in(record.getCArray(), record.size(), G3D::G3D_LITTLE_ENDIAN, false, false);
    if (!reopened.streamIn(in, error)) std::abort();
    return 0;
}
