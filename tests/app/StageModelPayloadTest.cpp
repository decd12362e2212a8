// The stage-model clipboard payload: its bytes as an outside decoder reads
// them, the order of its records, the round trip, and refusals of damaged
// payloads that leave the stage as it was.
#include "G3D/BinaryOutput.h"
#include "InflatedFields.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageModelPayload.h"
#include "StagePasteCommands.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include "QuillTestPaths.h"

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

// Gives the labels in the order of the payload's records. A refused payload fails the test through
// a non-fatal check and yields an empty list, so the caller's comparison still runs.
Labels recordLabels(const std::string& bytes) {
    StageModelPayload::Payload payload;
    std::string error;
    EXPECT_TRUE(StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error))
        << error;
    Labels labels;
    for (const auto& r : payload.records) labels.push_back(r.entry->label());
    return labels;
}

// Checks the bytes with a reader that shares no code with the writer: the payload goes to a file,
// the script prints one JSON object per line, and the objects come back in that order. A line that
// is not valid JSON becomes an empty object, which then fails the caller's field checks.
std::vector<QJsonObject> decodeWithPython(const std::string& bytes, const std::string& folder) {
    const std::string path = folder + "/payload.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    QProcess python;
    python.start(QUILL_SYSTEM_PYTHON,
                 {QString(QUILL_TEST_SCRIPTS_DIR) + "/stage_model_payload.py", QString::fromStdString(path)});
    // Waits up to a minute for the script to end, because its exit code and complete output are
    // needed below.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QJsonObject> lines;
    // Splitting after the last newline leaves an empty piece at the end, which is skipped.
    for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
    return lines;
}

// Collects what the callback writes and copies it into a string while the output object still
// lives. The size is passed explicitly because the bytes may hold zeros, at which a plain C string
// would end.
std::string bytesOf(const std::function<void(G3D::BinaryOutput&)>& write) {
    G3D::BinaryOutput o;
    write(o);
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

} // namespace

TEST(StageModelPayload, BytesFollowTheLayoutAnOutsideDecoderExpects) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    // Chair is written with its material; Crate, whose parent Set is not
    // copied, with its world placement: Set stands at (0, 1, 0), turned a
    // quarter about Y and doubled, so Crate's (1, 0, 0) lands on (0, 1, -2).
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Crate", "Chair"}), true);
    std::vector<QJsonObject> lines = decodeWithPython(bytes, f.project.folder());
    // One line for the header, two for the records and one for the material. This check is fatal
    // because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["count"].toInt(), 2);
    // Records in ascending uuid order; the checks below take Chair first.
    const bool chairFirst = f.entryUuid("Chair") < f.entryUuid("Crate");
    EXPECT_EQ(lines[1]["label"].toString(), chairFirst ? "Chair" : "Crate");
    // The fixture's uuids differ from run to run, so either record may come first. After this
    // swap, index 1 is Chair and index 2 is Crate.
    if (!chairFirst) std::swap(lines[1], lines[2]);
    EXPECT_EQ(lines[1]["label"].toString(), "Chair");
    EXPECT_EQ(lines[1]["type"].toInt(), 1);
    EXPECT_EQ(lines[1]["parent"].toString().toStdString(), f.stage().root()->uuid());
    EXPECT_EQ(lines[1]["material"].toString().toStdString(), oak);
    EXPECT_EQ(lines[2]["label"].toString(), "Crate");
    // Crate still names Set as its parent although Set is not in the payload and the placement
    // written is the one in the world.
    EXPECT_EQ(lines[2]["parent"].toString().toStdString(), f.entryUuid("Set"));
    // Set's transform applied in order to (1, 0, 0): doubled it is (2, 0, 0), the quarter turn
    // about Y takes it to (0, 0, -2), and the move by (0, 1, 0) gives (0, 1, -2).
    EXPECT_EQ(lines[2]["translation"].toVariant().toList(), (QVariantList{0.0, 1.0, -2.0}));
    EXPECT_EQ(lines[3]["materials"].toInt(), 1);
    EXPECT_EQ(lines[3]["label"].toString(), "Oak");
    EXPECT_EQ(lines[3]["uuid"].toString().toStdString(), oak);
    // The stage itself did not move.
    EXPECT_EQ(f.entry("Crate")->translation(), G3D::Vector3(1, 0, 0));

    // Nothing named: four bytes of zero.
    EXPECT_EQ(StageModelPayload::write(f.stage(), {}, true), std::string(4, '\0'));
}

TEST(StageModelPayload, RecordsFollowAscendingUuidsWhateverTheTreeAndTheListOrder) {
    // Fresh fixtures make fresh uuids: each run's order is their order.
    for (int run = 0; run < 3; ++run) {
        StageFixture f;
        // The front child is added at the back before it is removed from the front, so a shared
        // pointer holds it throughout.
        f.stage().root()->children().push_back(f.stage().root()->children().front());
        f.stage().root()->children().pop_front(); // Chair now comes last
        // Naming Set brings its children Crate, Shelf and Hook along. Hook is also named on its
        // own, yet has one record, so four names give six records.
        Labels expected{"Stool", "Set", "Crate", "Shelf", "Hook", "Chair"};
        // Sorts the labels by the uuids of their entries, the order the payload is expected to
        // follow, rather than by the labels themselves.
        std::sort(expected.begin(), expected.end(),
                  [&](const std::string& a, const std::string& b) { return f.entryUuid(a) < f.entryUuid(b); });
        EXPECT_EQ(
            recordLabels(StageModelPayload::write(f.stage(), f.entryUuids({"Hook", "Chair", "Set", "Stool"}), false)),
            expected);
    }
}

TEST(StageModelPayload, ReadsBackWhatItWroteWithMaterialsOncePerUuid) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    // Now two copied entries use Oak, so writing a material for each user would give two where one
    // is expected.
    std::static_pointer_cast<StageEntryModel>(f.entry("Stool"))->setMaterial(oak);
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Chair", "Stool", "Set"}), true);
    StageModelPayload::Payload payload;
    std::string error;
    ASSERT_TRUE(StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error));
    // Chair, Stool and Set, with the three children of Set.
    ASSERT_EQ(payload.records.size(), 6u);
    for (const auto& r : payload.records) {
        // Reading keeps the uuids of the source entries, which lets each record be matched with
        // its source whatever the order. New uuids are given later, by insert.
        std::shared_ptr<StageEntry> source = f.stage().stageEntry(r.entry->uuid(), false);
        ASSERT_TRUE(source);
        EXPECT_EQ(r.entry->label(), source->label());
        EXPECT_EQ(r.entry->type(), source->type());
        EXPECT_EQ(r.parentUuid, source->parent()->uuid());
        // Every copied entry's parent is either the root or is copied too, so translations are
        // written as they stand. Crate keeps (1, 0, 0) here, unlike when it is copied without Set.
        EXPECT_EQ(r.entry->translation(), source->translation());
    }
    ASSERT_EQ(payload.materials.size(), 1u);
    EXPECT_EQ(payload.materials[0]->uuid(), oak);
}

// Copies are linked, labelled and listed as top-level copies in ascending
// order of their new uuids, whatever the order of the records.
TEST(StageModelPayload, InsertGoesInAscendingNewUuidOrder) {
    StageFixture f;
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Chair", "Stool", "Marker"}), false);
    StageModelPayload::Payload payload;
    std::string error;
    ASSERT_TRUE(StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error));
    ASSERT_EQ(payload.records.size(), 3u);
    // The records' new uuids run against the record order.
    const std::vector<std::string> newUuids = {"{cccccccc-0000-0000-0000-000000000000}",
                                               "{bbbbbbbb-0000-0000-0000-000000000000}",
                                               "{aaaaaaaa-0000-0000-0000-000000000000}"};
    // Notes each label in the order insert asks for it, which shows the order in which the copies
    // are labelled.
    std::vector<std::string> labelled;
    const StageModelPayload::Inserted inserted = StageModelPayload::insert(
        payload, f.stage(), newUuids, StageModelPayload::Materials::FromStage,
        [&](const std::string& label) {
            labelled.push_back(label);
            return label + " copy";
        },
        [] { return std::string("{dddddddd-0000-0000-0000-000000000000}"); });
    // The new uuids were listed from c down to a, so reading them backwards gives ascending order.
    const std::vector<std::string> ascending(newUuids.rbegin(), newUuids.rend());
    EXPECT_EQ(inserted.topLevel, ascending);
    std::vector<std::string> lastChildren;
    const auto& children = f.stage().root()->children();
    // The copies are appended to the root, so its last three children are the ones just inserted.
    for (auto it = children.end() - 3; it != children.end(); ++it) lastChildren.push_back((*it)->uuid());
    EXPECT_EQ(lastChildren, ascending);
    std::vector<std::string> expectedLabels;
    // For each new uuid in ascending order, finds the record that carries it and takes the label
    // its copy has in the stage.
    for (const std::string& uuid : ascending)
        for (const auto& r : payload.records)
            if (r.entry->uuid() == uuid) expectedLabels.push_back(f.stage().stageEntry(uuid, false)->label());
    EXPECT_EQ(labelled.size(), 3u);
    // The callback was given the label before " copy" was added, so adding it again must give the
    // copy's label at the same position. The double bound keeps the loop inside both lists if
    // their sizes differ.
    for (size_t i = 0; i < labelled.size() && i < expectedLabels.size(); ++i)
        EXPECT_EQ(labelled[i] + " copy", expectedLabels[i]) << i;
}

TEST(StageModelPayload, DamagedPayloadsAreRefusedWithAReasonAndPasteNothing) {
    StageFixture f;
    giveMaterial(f, "Chair", "Oak");
    // The good payload and the next one hold the same entries; the only difference is the
    // materials section at the end of this one. The cases and the cuts below depend on that.
    const std::string good = StageModelPayload::write(f.stage(), f.entryUuids({"Chair", "Set"}), true);
    const std::string entriesOnly = StageModelPayload::write(f.stage(), f.entryUuids({"Chair", "Set"}), false);
    // One bare record: the first four bytes of a payload are the record count, and they are
    // removed so that the cases can put their own count in front.
    const std::string null = StageModelPayload::write(f.stage(), f.entryUuids({"Marker"}), false).substr(4);
    // Writes the count through BinaryOutput, as the payload's other numbers are, and puts the
    // given bytes after it. With a count of two and the same record twice, it makes the payload
    // whose records share a uuid.
    auto withCount = [](int32_t count, const std::string& rest) {
        return bytesOf([&](G3D::BinaryOutput& o) { o.writeInt32(count); }) + rest;
    };
    struct Case {
        const char* what;
        std::string bytes;
        // A part of the expected message, so the wording around it may change. Checking the reason
        // shows that each payload is refused for its own damage and not for something met earlier.
        const char* reason;
    } cases[] = {
        {"empty", "", "Read past end"},
        {"a count of a billion", withCount(1000000000, null), "Count larger than the data"},
        {"a negative count", withCount(-1, null), "Count larger than the data"},
        {"an unknown entry type",
         withCount(1, bytesOf([](G3D::BinaryOutput& o) { o.writeUInt32(9); }) + null.substr(4)), "unknown type 9"},
        {"one record twice", withCount(2, null + null), "share the uuid"},
        {"a huge material count", entriesOnly + bytesOf([](G3D::BinaryOutput& o) {
                                      // The materials section opens with this word and then its
                                      // count. The count here is the largest a signed 32-bit
                                      // number can hold, 2147483647, with no material after it, so
                                      // it has to be checked against the bytes left.
                                      o.writeString("materials");
                                      o.writeInt32(0x7fffffff);
                                  }),
         "Count larger than the data"},
        {"cut inside the materials", good.substr(0, good.size() - 3), "Read past end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageModelPayload::Payload payload;
        std::string error;
        EXPECT_FALSE(
            StageModelPayload::read(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), payload, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The refusal must leave no records behind, even where the damage comes after complete
        // ones, as in the two cases with a damaged materials section.
        EXPECT_TRUE(payload.records.empty());

        // The same bytes go through the paste command as well, which has to report failure and
        // leave the stage's record unchanged.
        const std::string before = stageRecord(f.stage());
        auto paste = std::make_shared<PasteStageEntryCommand>(f.uuid("A"), c.bytes.data(), c.bytes.size(), true);
        f.workspace.runCommand(paste, "");
        EXPECT_FALSE(paste->execSucceeded());
        EXPECT_EQ(stageRecord(f.stage()), before);
    }
    // Every cut of a good payload is refused, but the one that leaves out
    // the whole materials section.
    for (size_t size = 0; size < good.size(); ++size) {
        StageModelPayload::Payload payload;
        std::string error;
        const bool read = StageModelPayload::read(reinterpret_cast<const uint8_t*>(good.data()), size, payload, error);
        // A cut at that size ends right after the last entry, where a payload written without
        // materials ends as well, so it reads as complete. A size of zero is refused, for even the
        // count is missing.
        EXPECT_EQ(read, size == entriesOnly.size()) << size;
    }
}

TEST(StageModelPayload, EntriesThatNameEachOtherAsParentsAreRefused) {
    StageFixture f;
    // Two nulls, each written as the other's child.
    const std::string a = StageModelPayload::write(f.stage(), f.entryUuids({"Marker"}), false).substr(4);
    const std::string b = StageModelPayload::write(f.stage(), f.entryUuids({"Hook"}), false).substr(4);
    // Replaces the parent named in a bare record. The search for the zero byte starts at 4 because
    // the type before it is a small 32-bit number that has zero bytes of its own.
    auto reparented = [](const std::string& record, const std::string& parent) {
        // type, then the parent text up to its zero byte.
        const size_t end = record.find('\0', 4);
        // The tail starts at the old parent's zero byte, so the new parent text is ended by it and
        // the rest of the record follows unchanged.
        return record.substr(0, 4) + parent + record.substr(end);
    };
    // Marker's record names Hook as its parent and Hook's names Marker, so following the parents
    // from either one goes round without reaching the root.
    const std::string bytes = bytesOf([](G3D::BinaryOutput& o) { o.writeInt32(2); }) +
                              reparented(a, f.entryUuid("Hook")) + reparented(b, f.entryUuid("Marker"));
    StageModelPayload::Payload payload;
    std::string error;
    EXPECT_FALSE(StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error));
    EXPECT_NE(error.find("name each other as parents"), std::string::npos) << error;
}

// Every count and length of a payload in turn claiming far more than its
// bytes: refused with a reason and nothing read, or read as far as the
// bytes go, in memory in proportion to the payload.
TEST(StageModelPayload, FieldsClaimingHugeSizesCostWhatThePayloadHolds) {
    StageFixture f;
    giveMaterial(f, "Chair", "Oak");
    // Runs once with the materials section and once without it, so that entry fields are also
    // tried in a payload that ends with its entries.
    for (const bool materials : {true, false}) {
        const std::string valid = StageModelPayload::write(f.stage(), f.entryUuids({"Chair", "Marker"}), materials);
        // The result must be above zero, so a run that inflated nothing does not count as a pass.
        EXPECT_GT(inflateEveryField("stage model payload", valid,
                                    [](const std::string& b) {
                                        StageModelPayload::Payload payload;
                                        std::string error;
                                        if (!StageModelPayload::read(reinterpret_cast<const uint8_t*>(b.data()),
                                                                     b.size(), payload, error)) {
                                            // A refusal must come with a reason and hand over
                                            // neither entries nor materials.
                                            EXPECT_FALSE(error.empty());
                                            EXPECT_TRUE(payload.records.empty() && payload.materials.empty());
                                        }
                                        // Holds for payloads that are accepted too. Each record or
                                        // material takes at least one byte, so their number can
                                        // never exceed the payload's size, whatever a count
                                        // claims.
                                        EXPECT_LE(payload.records.size() + payload.materials.size(), b.size());
                                    }),
                  0);
    }
}
