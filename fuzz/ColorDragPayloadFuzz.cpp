// Reads arbitrary bytes as a colour drag payload, as every colour drop
// target does. A payload that reads must hold finite channels within 0 to 1
// and, written again, give back the same texts; one that does not must
// leave the payload untouched.
#include "ColorSwatch.h"
#include "UI/Colors/ColorDragPayload.h"
#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ColorDragPayload payload;
    payload.label = "stale";
    std::string error;
    if (!ColorDragPayload::read(data, size, payload, error)) {
        if (payload.label != "stale" || error.empty()) std::abort();
        return 0;
    }
    for (float c : {payload.color.r, payload.color.g, payload.color.b})
        if (!std::isfinite(c) || c < 0 || c > 1) std::abort();
    ColorSwatch swatch(payload.label, payload.color);
    swatch.setUuid(payload.uuid);
    const std::string written = ColorDragPayload::write(swatch);
    const std::string texts = payload.uuid + std::string(1, '\0') + payload.label + std::string(1, '\0');
    if (written.size() != size || written.compare(0, texts.size(), texts) != 0) std::abort();
    if (std::string(reinterpret_cast<const char*>(data), texts.size()) != texts) std::abort();
    return 0;
}
