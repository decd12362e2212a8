// Project files of older versions, written here item by item as those
// versions laid them out.
#include "OverlayText.h"
#include "ProjectSettings.h"
#include "ProjectTestSupport.h"
#include "Track.h"

using namespace projects;

namespace {

// One entry of the stored panel list. The uuid is what the project file claims and may differ from
// the one in the panel's own file, which is how the version 18 test makes stale references.
struct StoredPanel {
    std::string name, uuid;
};

// Writes the settings record as version v laid it out. Nothing in the stream names an item, so
// order and width alone tell the reader what it gets: one write too many or too few shifts
// everything after it. Version 18 takes none of the conditional branches, version 199 takes all of
// them.
void writeOldSettings(G3D::BinaryOutput& o, int v) {
    if (v >= 24) {
        o.writeInt32(4); // grid subdivisions
        o.writeFloat32(8.0f);
    }
    o.writeColor3(G3D::Color3(0.2f, 0.2f, 0.2f));
    o.writeFloat32(1.8f); // gamma
    if (v >= 23) o.writeFloat32(1.0f);
    o.writeColor3(G3D::Color3(1, 1, 1));
    for (int i = 0; i < 3; ++i) o.writeFloat32(1.0f); // light, environment, occlusion
    o.writeFloat32(1.0f);                             // radius
    o.writeFloat32(0.1f);                             // bias
    if (v >= 23) o.writeFloat32(0.0f);                // bloom
    o.writeBool8(false);
    o.writeFloat32(0.0f);
    o.writeFloat32(0.0f);
    o.writeFloat32(0.0f);         // obsolete
    // Obsolete items still take up their bytes and have to be written, or the switches further
    // down would be read from the wrong place.
    o.writeUInt16(0);             // obsolete of 14
    o.writeUInt16(0);             // obsolete of 15
    o.writeUInt32(0);             // obsolete
    if (v >= 22) o.writeInt32(0); // obsolete
    for (int i = 0; i < 9; ++i) o.writeBool8(false);
    if (v >= 27) {
        o.writeBool8(false);
        o.writeBool8(false);
    }
    if (v >= 20) o.writeInt32(0); // tag colours
    o.writeUInt8(1);
    o.writeFloat32(0.5f);
    o.writeColor3(G3D::Color3(1, 1, 1));
    o.writeUInt8(0);
    for (int i = 0; i < 3; ++i) o.writeBool8(true);
    for (int i = 0; i < 3; ++i) o.writeFloat32(0.5f);
    for (int i = 0; i < 3; ++i) o.writeColor4(G3D::Color4(1, 0, 0, 1));
    for (int i = 0; i < 6; ++i) o.writeBool8(false); // name .. focal length
    if (v >= 21) o.writeBool8(false);
    std::string e;
    // These captions go through the present OverlayText writer, so a change to its layout also
    // changes the old files built here.
    for (int i = 0; i < 6; ++i) OverlayText().streamOut(o, e);
    if (v >= 20) {
        o.writeFloat32(0.3f);
        o.writeFloat32(0.05f);
    }
    o.writeBool8(true); // skip zero durations
    // Playback type and current frame; after the loop switch follow the fixed interval, the custom
    // default and a count of zero custom durations.
    o.writeInt32(0);
    o.writeInt32(0);
    o.writeInt32(24); // frames per second
    o.writeBool8(true);
    o.writeInt32(25);
    o.writeInt32(25);
    o.writeInt32(0);
}

// Builds a whole project file: the body is written and compressed first, because the header in
// front of it holds the body's compressed size.
void writeOldProject(const std::string& path, int v, const std::vector<StoredPanel>& order) {
    G3D::BinaryOutput o;
    o.writeUInt16(uint16_t(v));
    if (v >= 19) o.writeBool8(false);
    o.writeInt32(200);
    o.writeInt32(100);
    if (v >= 25) {
        std::string e;
        ProjectDefaults().streamOut(o, e);
    }
    o.writeString("Panels");
    o.writeString("Assets");
    if (v >= 28) o.writeInt32(0);
    o.writeInt32(0); // asset folders
    // The current panel is stored by uuid, here that of the first entry, or as an empty string
    // when the list is empty.
    o.writeString(order.empty() ? std::string() : order.front().uuid);
    o.writeInt32(0); // selection
    // The count comes before the entries, and their order in the vector becomes the panel order of
    // the loaded project.
    o.writeInt32(int32_t(order.size()));
    for (const StoredPanel& p : order) {
        o.writeBool8(true);
        o.writeString(p.name);
        o.writeString(p.uuid);
    }
    o.writeInt32(0); // preview units
    o.writeFloat32(300.0f);
    o.writeString("OLD_%pn");
    o.writeInt32(1);
    o.writeInt32(1);
    o.writeBool8(false);
    o.writeInt32(2);
    writeOldSettings(o, v);
    o.writeString(" OK!");
    // Compression has to follow the last write and come before the size is taken for the header
    // below.
    o.compress(6);

    G3D::BinaryOutput h;
    h.writeString("QMZ-001 ");
    h.writeUInt16(1);
    h.writeString("{00000000-0000-0000-0000-000000000001}");
    h.writeInt32(int32_t(o.size()));
    // Brings the header to a fixed 1024 bytes, so the body starts at offset 1024 however short the
    // header's items are.
    h.setLength(1024);
    std::vector<uint8_t> file(h.getCArray(), h.getCArray() + h.size());
    file.insert(file.end(), o.getCArray(), o.getCArray() + o.size());
    panels::writeFile(path, file);
}

TEST(ProjectOldFiles, Version18MatchesByFileNameFirst) {
    QuietLog quiet;
    quilltest::TempDir scratch("projold-18");
    // The panels are created as A, B but listed in the file as B, A, so the check of the names
    // proves that the order comes from the project file.
    ProjectOnDisk disk(scratch, {"A", "B"});
    // Version 18 files carry uuids the panel files no longer have.
    writeOldProject(disk.path, 18, {{"B", "{stale-b}"}, {"A", "{stale-a}"}});
    std::string error;
    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(back->panelLookupByNameFirst());
    EXPECT_EQ(names(*back), (std::vector<std::string>{"B", "A"}));
    // Index 1 on disk is B: the panel found by name keeps the uuid of its own file, not the stale
    // one of the list.
    EXPECT_EQ(back->panel(0)->uuid(), disk.panels[1]->uuid());
    EXPECT_EQ(back->projectNotes(), "");
    EXPECT_EQ(back->namingScheme(), "OLD_%pn");
    EXPECT_FLOAT_EQ(back->previewSize(), 300.0f);
    EXPECT_FLOAT_EQ(back->settings()->stageCameraGamma(), 1.8f);
    EXPECT_EQ(back->settings()->stageGridSubdivisions(), 10); // not in version 18
    EXPECT_EQ(back->settings()->framesPerSecond(), 24);
    // The stale current uuid falls back to the first panel.
    EXPECT_EQ(back->currentPanel(), back->panel(0));
}

TEST(ProjectOldFiles, Version199HasNoClipsAndKeepsTheDefaultTrack) {
    QuietLog quiet;
    quilltest::TempDir scratch("projold-199");
    ProjectOnDisk disk(scratch, {"A"});
    // The uuid is the real one this time, as lookup by name first is expected to be off for this
    // version.
    writeOldProject(disk.path, 199, {{"A", disk.panels[0]->uuid()}});
    std::string error;
    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(back->panelLookupByNameFirst());
    // The old file holds no track, so the one found here comes from the project itself.
    ASSERT_EQ(back->tracks().size(), 1u);
    EXPECT_EQ(back->tracks().front()->label(), "Audio Track 1");
    EXPECT_TRUE(back->clips().empty());
    EXPECT_EQ(back->settings()->stageGridSubdivisions(), 4);
    EXPECT_EQ(back->defaultCanvasWidth(), 200);
    EXPECT_EQ(names(*back), std::vector<std::string>{"A"});
}

} // namespace
