// Feeds arbitrary bytes to the text-engine data parser and builds the text
// records from whatever tree comes out, as a PSD import does.
#include "EngineDataParser.h"
#include "Engine.h"
#include "QuillCoreStreams.h"
#include "Resources.h"
#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    sink.str("");
    out = &sink;
    EngineDataParser parser(data, size);
    std::map<std::string, PTValue> root = parser.parseDictionary();
    for (const auto& [key, value] : root) {
        value.dump(1);
        LayerTextTypes::Engine engine(value);
        LayerTextTypes::Resources resources(value);
        std::string json;
        engine.streamOut(json);
        resources.streamOut(json);
    }
    return 0;
}
