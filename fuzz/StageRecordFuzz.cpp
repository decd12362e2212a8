// Reads a whole stage record from arbitrary bytes, as the stage section of
// a panel file hands it over.
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> recordOf(const Stage& stage) {
    G3D::BinaryOutput o;
    std::string error;
    if (!stage.streamOut(o, error)) std::abort();
    return std::vector<uint8_t>(o.getCArray(), o.getCArray() + o.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    static std::ostringstream quietErr;
    out = &quiet;
    std::cerr.rdbuf(quietErr.rdbuf());
    quiet.str("");
    quietErr.str("");

    Stage stage;
    std::string error;
    G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN);
    if (!stage.streamIn(in, error)) {
        // A refusal always says why.
        if (error.empty()) std::abort();
        return 0;
    }
    // What loads writes a record that loads to the same stage.
    const std::vector<uint8_t> first = recordOf(stage);
    Stage again;
    G3D::BinaryInput in2(first.data(), G3D::int64(first.size()), G3D::G3D_LITTLE_ENDIAN);
    if (!again.streamIn(in2, error) || in2.hasMore()) std::abort();
    const std::vector<uint8_t> second = recordOf(again);
    Stage third;
    G3D::BinaryInput in3(second.data(), G3D::int64(second.size()), G3D::G3D_LITTLE_ENDIAN);
    if (!third.streamIn(in3, error) || recordOf(third) != second) std::abort();

    // The loaded stage must mirror, copy and edit without trouble.
    stage.addStagetoLumenbaseScene();
    Stage copy(stage);
    if (copy.entryCount(false) > stage.entryCount(false)) std::abort();
    for (const auto& [uuid, entry] : stage.stageEntries())
        if (entry) stage.addEntryToParentPossible(stage.root(), entry);
    stage.rebuildDecalCollection();
    while (stage.entryCount(false) > 0) {
        const auto entry = stage.stageEntry(0, false);
        if (!entry) {
            stage.stageEntries().erase(stage.stageEntries().begin());
            continue;
        }
        stage.removeEntry(entry, true, true);
    }
    return 0;
}
