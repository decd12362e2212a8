// The stage record as the panel file carries it.
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {

class StageTest : public ::testing::Test {
protected:
    StageTest() : m_saved(out) { out = &m_log; }
    ~StageTest() override { out = m_saved; }
    std::ostream* m_saved;
    std::ostringstream m_log;
};

std::vector<uint8_t> record(const Stage& stage) {
    G3D::BinaryOutput s;
    std::string error;
    EXPECT_TRUE(stage.streamOut(s, error));
    EXPECT_EQ(error, "");
    return std::vector<uint8_t>(s.getCArray(), s.getCArray() + s.size());
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

} // namespace

TEST_F(StageTest, RecordRoundTripsAndEndsWhereItShould) {
    auto defaults = std::make_shared<ProjectDefaults>();
    defaults->setCameraFocalLength(24.0f);
    Stage stage(defaults);
    std::vector<uint8_t> bytes = record(stage);
    EXPECT_EQ(u32(bytes, 0), Stage::fileVersion);
    EXPECT_EQ(u32(bytes, 4), 0u); // the panel camera is current
    // The record ends with: no entries, no selection.
    EXPECT_EQ(u32(bytes, bytes.size() - 8), 0u);
    EXPECT_EQ(u32(bytes, bytes.size() - 4), 0u);

    // Followed by something else, the reader stops exactly at its end.
    bytes.push_back('Z');
    G3D::BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    Stage loaded;
    std::string error;
    ASSERT_TRUE(loaded.streamIn(in, error)) << error;
    EXPECT_EQ(in.remaining(), 1);
    EXPECT_EQ(loaded.rootUuid(), stage.rootUuid());
    EXPECT_FLOAT_EQ(loaded.panelCameraFocalLength(), 24.0f);
    EXPECT_EQ(record(loaded), record(stage));

    Stage copy(stage);
    EXPECT_EQ(record(copy), record(stage));
}

TEST_F(StageTest, DamagedRecordsFailWithTheirText) {
    const std::vector<uint8_t> good = record(Stage());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(0), size_t(3), size_t(9), good.size() / 2, good.size() - 1})
        cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)),
                         "Stage could not load \""});
    // The selection count claims far more than the data holds.
    std::vector<uint8_t> selection = good;
    selection[selection.size() - 1] = 0x7F;
    cases.push_back({"selection count", selection, "Stage could not load \""});
    std::vector<uint8_t> entries = good;
    entries[entries.size() - 8] = 1;
    cases.push_back({"an entry", entries, "Unkown Stage entry type found."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G3D::BinaryInput in(c.bytes.data(), G3D::int64(c.bytes.size()), G3D::G3D_LITTLE_ENDIAN);
        Stage stage;
        std::string error;
        EXPECT_FALSE(stage.streamIn(in, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}
