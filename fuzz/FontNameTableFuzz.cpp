// Arbitrary bytes as a font's naming table: the PostScript name read from it
// must stay inside the table and come out as a short printable name.
#include "FontNameTable.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = FontNameTable::postScriptName(data, size);
    if (name.size() > 63) std::abort();
    for (char c : name) {
        if (c <= 0x20 || c >= 0x7F) std::abort();
    }
    return 0;
}
