// Reads arbitrary bytes as an Adobe Color Swatch file (".aco"). Whatever
// loads must write and read back to the same labels and colours.
#include "ColorSwatches.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    sink.str("");
    ColorSwatches s;
    std::string error;
    if (!s.decode(data, size, "fuzz.aco", error, false)) {
        if (!s.colors().empty() || error.empty()) std::abort();
        return 0;
    }
    const std::string bytes = s.encode();
    ColorSwatches back;
    std::string error2;
    if (!back.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "again", error2, false))
        std::abort();
    if (back.colors().size() != s.colors().size()) std::abort();
    for (size_t i = 0; i < s.colors().size(); ++i) {
        const std::string& label = s.colors()[i]->label();
        // Labels end at their first NUL when written.
        if (back.colors()[i]->label() != label.substr(0, label.find('\0'))) std::abort();
        for (int c = 0; c < 3; ++c) {
            const float a = std::clamp(s.colors()[i]->color()[c], 0.0f, 1.0f);
            if (std::fabs(back.colors()[i]->color()[c] - a) > 2.0f / 65535.0f) std::abort();
        }
    }
    return 0;
}
