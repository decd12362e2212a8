// Reads stage entry and material records from arbitrary bytes the way the
// stage section of a panel file reaches them: a type tag, then the record.
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "QuillCoreStreams.h"
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::shared_ptr<StageEntry> entryOf(uint8_t tag) {
    switch (tag % 5) {
        case 0: return std::make_shared<StageEntryModel>();
        case 1: return std::make_shared<StageEntryNull>();
        case 2: return std::make_shared<StageEntryCamera>();
        case 3: return std::make_shared<StageEntryLight>();
        default: return std::make_shared<StageEntryDecal>();
    }
}

template <class T>
void readAndRewrite(T& object, G3D::BinaryInput& in) {
    std::string error;
    if (!object.streamIn(in, error)) std::abort();
    // What loads must write and load again.
    G3D::BinaryOutput out;
    object.streamOut(out, error);
    G3D::BinaryInput again(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
    if (!object.streamIn(again, error) || again.hasMore()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    out = &quiet;
    quiet.str("");
    if (size < 1) return 0;
    G3D::BinaryInput in(data + 1, G3D::int64(size - 1), G3D::G3D_LITTLE_ENDIAN);
    try {
        if (data[0] == 0xFF) {
            StageMaterial m;
            readAndRewrite(m, in);
        } else {
            auto e = entryOf(data[0]);
            readAndRewrite(*e, in);
            // The loaded values must be usable by the engine mirror.
            e->updateEntryFrame();
            e->updateEntryDetails();
            G3D::AABox box;
            e->boundingBox(box, true, false, true);
            if (auto light = std::dynamic_pointer_cast<StageEntryLight>(e)) {
                light->updateLight();
                light->updateShadowMap();
            }
        }
    } catch (const char*) {
        // Short or damaged records end through the stream's exception.
    }
    return 0;
}
