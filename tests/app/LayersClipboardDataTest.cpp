// The layers on the clipboard may come from another copy of the program, or
// from any program that puts bytes under their name.
#include "InflatedFields.h"
#include "Layer.h"
#include "LayersClipboardData.h"
#include "QuillCoreStreams.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<LayersClipboardData::Record> twoLayers() {
    auto ink = std::make_shared<Layer>("Ink");
    ink->fillColorLayer(0, 0, 3, 3, 10, 20, 30, 255);
    auto empty = std::make_shared<Layer>("Empty");
    return {{"{00000000-0000-0000-0000-00000000000a}", ink->uuid(), true, ink},
            {"{00000000-0000-0000-0000-00000000000b}", empty->uuid(), false, empty}};
}

} // namespace

// Every count and length in turn claiming far more than the payload holds:
// refused with the line for the person, or read as far as the bytes go, in
// memory in proportion to the payload.
TEST(LayersClipboardData, FieldsClaimingHugeSizesCostWhatThePayloadHolds) {
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    const std::string valid = LayersClipboardData::encode(twoLayers());
    EXPECT_GT(inflateEveryField("layers clipboard", valid,
                                [&](const std::string& b) {
                                    std::vector<LayersClipboardData::Record> records;
                                    std::string error;
                                    quiet.str("");
                                    if (LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(b.data()),
                                                                    b.size(), records, error)) {
                                        EXPECT_LE(records.size() * 3, b.size());
                                        return;
                                    }
                                    EXPECT_TRUE(records.empty());
                                    EXPECT_EQ(error.rfind("The layers on the clipboard could not be read (", 0), 0u)
                                        << error;
                                }),
              0);
    out = saved;
}

// A payload cut anywhere is refused whole and says so.
TEST(LayersClipboardData, APayloadCutShortIsRefusedWhole) {
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    const std::string valid = LayersClipboardData::encode(twoLayers());
    std::vector<LayersClipboardData::Record> records;
    std::string error;
    ASSERT_TRUE(
        LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(valid.data()), valid.size(), records, error))
        << error;
    ASSERT_EQ(records.size(), 2u);
    for (size_t n = 0; n < valid.size(); n += std::max<size_t>(1, valid.size() / 97)) {
        records.clear();
        error.clear();
        EXPECT_FALSE(LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(valid.data()), n, records, error))
            << n;
        EXPECT_TRUE(records.empty()) << n;
        EXPECT_NE(error.find("Copy or cut the layers again."), std::string::npos) << n;
    }
    out = saved;
}
