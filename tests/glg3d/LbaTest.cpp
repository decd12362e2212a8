/*
 * Checks the .lba file of an entity's simple animation frames, from the exact bytes written to
 * what a damaged file does to frames already there. lbaBytes() builds files by hand with a count
 * that need not match the records, and sampleFrames() serves both as input and as the expected
 * value. Most tests go through an entity's save and load methods and then look at its frames and
 * the captured log. The rule they pin down is that a load either replaces the whole list or leaves
 * it as it was. One test calls the reader directly on bytes in memory.
 */
#include "G3D/AnyTableReader.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Quat.h"
#include "GLG3D/NullEntity.h"
#include "InflatedFields.h"
#include "TestSupport.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;
using quilltest::TempDir;

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, so the caller notices a missing file by
    // its size check.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Header word, count, `records` records of 28 bytes, then `trailer` bytes.
std::vector<uint8_t> lbaBytes(int32_t count, int records, const std::string& trailer = std::string("OK!\0", 4)) {
    BinaryOutput out;
    out.writeUInt16(1);
    // count is written as given, even when negative or different from records, which is how the
    // damaged files are made.
    out.writeInt32(count);
    for (int i = 0; i < records; ++i)
        for (int f = 0; f < 7; ++f) out.writeFloat32(float(i * 10 + f));
    out.writeBytes(trailer.data(), int64(trailer.size()));
    const uint8_t* p = static_cast<const uint8_t*>(out.getCArray());
    return std::vector<uint8_t>(p, p + out.size());
}

Array<PhysicsFrame> sampleFrames() {
    Array<PhysicsFrame> f;
    // Not normalised on purpose: the file keeps the quaternion as written.
    f.push_back(PhysicsFrame(Quat(0.0f, 0.0f, 0.0f, 2.0f), Vector3(1, 2, 3)));
    // The length of this quaternion is about 0.76, so normalising it on saving or loading would
    // break the exact comparison.
    f.push_back(PhysicsFrame(Quat(0.5f, -0.5f, 0.25f, 0.125f), Vector3(-1, 0.5f, 1e6f)));
    f.push_back(PhysicsFrame(Quat(), Vector3(0, 0, 0)));
    return f;
}

} // namespace

TEST(LbaFile, WritesTheDocumentedBytes) {
    TempDir dir;
    auto e = NullEntity::create("e", nullptr);
    // The values 1 to 7 show the order within a record: the quaternion as x, y, z, w, then the
    // translation.
    e->setSimpleAnimatedFrames({PhysicsFrame(Quat(1, 2, 3, 4), Vector3(5, 6, 7))});
    e->saveSimpleAnimatedFrames(dir.file("one.lba"));

    const std::vector<uint8_t> bytes = readFile(dir.file("one.lba"));
    // Header word, count, one record and the end text with its NUL. The parts therefore start at
    // offsets 0, 2, 6 and 34.
    ASSERT_EQ(bytes.size(), 2u + 4u + 28u + 4u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    int32_t count;
    // Offsets 2 and 6 are not multiples of four, so the values are copied out instead of being
    // read through a cast pointer.
    std::memcpy(&count, &bytes[2], 4);
    EXPECT_EQ(count, 1);
    float values[7];
    std::memcpy(values, &bytes[6], 28);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(values[i], float(i + 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[34]), 4), std::string("OK!\0", 4));
}

TEST(LbaFile, RoundTripKeepsFramesInOrder) {
    TempDir dir;
    auto a = NullEntity::create("a", nullptr);
    a->setSimpleAnimatedFrames(sampleFrames());
    a->saveSimpleAnimatedFrames(dir.file("walk.lba"));

    auto b = NullEntity::create("b", nullptr);
    // The capture starts after the save, so the two lines expected below belong to the load alone.
    CerrCapture log;
    b->loadSimpleAnimatedFrames(dir.file("walk.lba"));
    EXPECT_EQ(b->simpleAnimatedFrames(), sampleFrames());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "+ LOAD LBA: " + dir.file("walk.lba"));
    EXPECT_EQ(lines[1], "LBA Load was.. OK!");
}

TEST(LbaFile, CountZeroEmptiesTheList) {
    TempDir dir;
    writeFile(dir.file("empty.lba"), lbaBytes(0, 0));
    auto e = NullEntity::create("e", nullptr);
    // The entity starts with three frames, which shows that a valid file with none replaces them.
    // A refused file would leave them in place.
    e->setSimpleAnimatedFrames(sampleFrames());
    CerrCapture log;
    e->loadSimpleAnimatedFrames(dir.file("empty.lba"));
    EXPECT_TRUE(e->simpleAnimatedFrames().empty());
}

// Whatever follows the records, up to a NUL or the end of the file, is
// logged; the frames are read in every case.
TEST(LbaFile, TrailerIsOnlyLogged) {
    const struct {
        std::string bytes, logged;
    } cases[] = {
        {std::string("HELLO\0", 6), "HELLO"},
        {std::string("OK!\0more", 8), "OK!"},
        {"OK!", "OK!"},
        {"", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.file("odd.lba"), lbaBytes(1, 1, c.bytes));
        auto e = NullEntity::create("e", nullptr);
        CerrCapture log;
        e->loadSimpleAnimatedFrames(dir.file("odd.lba"));
        EXPECT_EQ(e->simpleAnimatedFrames().size(), 1) << c.logged;
        const auto lines = log.lines();
        // Two lines are expected even for the empty trailer, whose second line is just the fixed
        // text with nothing behind it.
        ASSERT_EQ(lines.size(), 2u) << log.text();
        EXPECT_EQ(lines[1], "LBA Load was.. " + c.logged);
    }
}

TEST(LbaFile, DamagedFilesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncatedRecord = lbaBytes(2, 2);
    // Keeps the 6 header bytes, the first record and 10 of the 28 bytes of the second, so the
    // count of 2 is no longer covered.
    truncatedRecord.resize(6 + 28 + 10);
    // The header word and a single byte of the four-byte count.
    std::vector<uint8_t> shortHeader = {1, 0, 5};
    const Case cases[] = {
        {"negative count", lbaBytes(-1, 0)},
        {"count beyond the records", lbaBytes(3, 2)},
        {"huge count", lbaBytes(0x7fffffff, 1)},
        {"record cut short", truncatedRecord},
        {"header only", shortHeader},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("bad.lba"), c.bytes);
        auto e = NullEntity::create("e", nullptr);
        // The frames are set before the load, so the comparison below shows that a refused file
        // leaves the old list whole, including when its first record was readable.
        e->setSimpleAnimatedFrames(sampleFrames());
        CerrCapture log;
        e->loadSimpleAnimatedFrames(dir.file("bad.lba"));
        EXPECT_EQ(e->simpleAnimatedFrames(), sampleFrames()) << c.what;
        EXPECT_NE(log.text().find("! FAILED TO LOAD LBA: " + dir.file("bad.lba")), std::string::npos) << c.what;
        EXPECT_EQ(log.text().find("LBA Load was.."), std::string::npos) << c.what;
    }
}

// Every field of a file in turn claiming a huge count: refused or read as
// far as the bytes go, in memory in proportion to the file.
TEST(LbaFile, FieldsClaimingHugeSizesCostWhatTheFileHolds) {
    const std::vector<uint8_t> valid = lbaBytes(3, 3);
    EXPECT_GT(inflateEveryField("frames", std::string(valid.begin(), valid.end()),
                                [](const std::string& b) {
                                    Array<PhysicsFrame> frames;
                                    std::string trailer, error;
                                    // A refusal must give a reason in error. The size bound below
                                    // holds for both outcomes, so even a failed read may not leave
                                    // a list larger than the bytes could fill.
                                    if (!Entity::readSimpleAnimatedFrames(reinterpret_cast<const uint8_t*>(b.data()),
                                                                          b.size(), frames, trailer, error))
                                        EXPECT_FALSE(error.empty());
                                    EXPECT_LE(size_t(frames.size()) * 28, b.size());
                                }),
              0);
}

TEST(LbaFile, MissingFileIsLoggedAndIgnored) {
    TempDir dir;
    auto e = NullEntity::create("e", nullptr);
    e->setSimpleAnimatedFrames(sampleFrames());
    CerrCapture log;
    e->loadSimpleAnimatedFrames(dir.file("nowhere.lba"));
    EXPECT_EQ(e->simpleAnimatedFrames(), sampleFrames());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind() with position 0 can match only at the start of the line, so this tests for a prefix.
    EXPECT_EQ(lines[0].rfind("! FAILED TO LOAD LBA: ", 0), 0u);
}

TEST(LbaFile, SceneTableLoadsFramesByFileName) {
    TempDir dir;
    auto a = NullEntity::create("a", nullptr);
    a->setSimpleAnimatedFrames(sampleFrames());
    a->saveSimpleAnimatedFrames(dir.file("a.lba"));

    Any t(Any::TABLE, "Entity");
    t["simpleAnimatedFramesFilename"] = dir.file("a.lba");
    AnyTableReader r(t);
    CerrCapture log;
    // The frames are loaded while the entity is created from the table, with no separate call to
    // load them.
    auto b = NullEntity::create("b", nullptr, r);
    EXPECT_EQ(b->simpleAnimatedFrames(), sampleFrames());
    // The file name is not kept: the entity names its own file.
    EXPECT_EQ(b->toAny()["simpleAnimatedFramesFilename"].string(), "b.lba");
}
