/*
 * Checks how project settings are defaulted, stored, timed and reported as changes. The storage
 * tests write a record, either through the object's own writer or item by item as an old version
 * had it, and load it back; the readers of the two old layouts must leave no byte over. The change
 * tests clear the project's changed flag before each step and look at it afterwards, so a step
 * cannot inherit the mark of the one before. Settings built with a null project serve where no
 * flag is needed.
 */
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <memory>

namespace {

// Copies the written bytes into a vector, so that two records can be compared as values and one
// can be cut short.
std::vector<uint8_t> bytesOf(const G3D::BinaryOutput& out) {
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

// Only the prefix differs between captions written here, so a reader that mixes up their order
// shows it by the wrong letter.
void writeCaption(G3D::BinaryOutput& out, const std::string& prefix) {
    OverlayText t;
    t.textPrefix = prefix;
    std::string e;
    t.streamOut(out, e);
}

// The part of the record after the stage block as files of version 7 have
// it: no tag colours, palette sizes, loop or zero-duration switch.
void writeVersion7Tail(G3D::BinaryOutput& out) {
    // Version 7 has no stage block either, so a test can use this tail as a complete record. Items
    // are told apart by position only; adding or dropping one write here shifts all later ones.
    out.writeUInt8(1);
    out.writeFloat32(0.5f);
    out.writeColor3(G3D::Color3(0.25f, 0.5f, 0.75f));
    out.writeUInt8(0);
    for (int i = 0; i < 3; ++i) out.writeBool8(false); // canvas guides
    out.writeFloat32(0.7f);
    out.writeFloat32(0.6f);
    out.writeFloat32(0.2f);
    // Only the first colour gets alpha 0, the other two 0.5, so one record covers both the clear
    // colour that is made opaque and the one that is left alone.
    for (int i = 0; i < 3; ++i) out.writeColor4(G3D::Color4(0.1f, 0.2f, 0.3f, i == 0 ? 0.0f : 0.5f));
    // Five switches against the seven of version 26: focal length and tag colour are missing here,
    // as is the focal-length caption in the list below.
    for (int i = 0; i < 5; ++i) out.writeBool8(false); // name, dialogue, action, camera, time code
    for (const char* prefix : {"N", "T", "A", "C", "D"}) writeCaption(out, prefix);
    out.writeInt32(1);  // playback type
    out.writeInt32(42); // current frame
    out.writeInt32(30); // frames per second
    out.writeInt32(12); // fixed interval
    out.writeInt32(9);  // custom default
    // One custom duration: the count, then the panel's uuid and its duration of 4.
    out.writeInt32(1);
    out.writeString("{p}");
    out.writeInt32(4);
}

// The values are spelled out because the version 7 test compares against a fresh object and would
// not notice a default that changed. They are also what an old file yields for items it lacks.
TEST(ProjectSettings, DefaultsOfANewObject) {
    ProjectSettings s(nullptr);
    EXPECT_EQ(s.stageGridSubdivisions(), 10);
    EXPECT_FLOAT_EQ(s.stageCameraGamma(), 2.2f);
    EXPECT_EQ(s.stageBackgroundColor(), G3D::Color3(0.6f, 0.6f, 0.6f));
    EXPECT_TRUE(s.showStageCameras());
    EXPECT_FALSE(s.showStagePanelTagColor());
    EXPECT_TRUE(s.showActionSafeRegion());
    EXPECT_TRUE(s.showPanelTagColor());
    EXPECT_EQ(s.showStageHighQualityPass(), StageHighQualityPass::Primary);
    EXPECT_EQ(s.playbackType(), ProjectPlaybackType::Fixed);
    EXPECT_EQ(s.framesPerSecond(), 25);
    EXPECT_EQ(s.panelTimelinePalettePanelSize(), 55);
    EXPECT_TRUE(s.panelTagColors().empty());
    EXPECT_TRUE(s.timingPanelDurationsList().empty());
    ASSERT_TRUE(s.overlaysGuidesSettings());
    EXPECT_EQ(s.overlaysGuidesSettings()->panelActionSettings()->textPrefix, "Action: ");
    EXPECT_EQ(s.overlaysGuidesSettings()->panelNameSettings()->horizontalAlignment, 1);
}

// The steps share one settings object and build on each other: the second Red is no change only
// because the first one stored it, and the last None has an entry to remove.
TEST(ProjectSettings, TagColoursMarkOnlyRealChanges) {
    Project p;
    ProjectSettings& s = *p.settings();
    struct Step {
        PanelTagColor color;
        bool marks;
        size_t stored;
    };
    const Step steps[] = {
        {PanelTagColor::None, false, 0},                                 // untagged stays untagged
        {PanelTagColor::Red, true, 1},   {PanelTagColor::Red, false, 1}, // same colour
        {PanelTagColor::Blue, true, 1},  {PanelTagColor::None, true, 0}, // removes the entry
    };
    for (const Step& step : steps) {
        // Without this reset the mark left by the first Red would still be set when the repeated
        // Red is checked.
        p.setChangedSinceSave(false);
        s.setPanelTagColor("{p}", step.color);
        EXPECT_EQ(p.changedSinceSave(), step.marks) << int(step.color);
        EXPECT_EQ(s.panelTagColors().size(), step.stored);
    }
    // Starts as Green so that the check below proves the failed lookup overwrites its output with
    // None instead of leaving it untouched.
    PanelTagColor c = PanelTagColor::Green;
    EXPECT_FALSE(s.panelTagColor("{p}", c));
    EXPECT_EQ(c, PanelTagColor::None);
}

// The settings the project file alone keeps mark the project, so that Save
// All writes them; handing over the overlays object only stores it.
TEST(ProjectSettings, SettersThatMarkTheProjectAndOneThatOnlyStores) {
    Project p;
    ProjectSettings& s = *p.settings();
    const auto overlays = std::make_shared<ProjectOverlaysGuidesSettings>();
    struct Case {
        const char* what;
        std::function<void()> set;
        bool marks;
    } cases[] = {
        {"canvas background", [&] { s.setCanvasBackgroundColor(G3D::Color3(0.25f, 0.5f, 0.75f)); }, true},
        {"panel duration", [&] { s.setCustomTimingPanelDuration("{p}", 48); }, true},
        {"overlays object", [&] { s.setOverlaysGuidesSettings(overlays); }, false},
    };
    for (const Case& c : cases) {
        p.setChangedSinceSave(false);
        c.set();
        EXPECT_EQ(p.changedSinceSave(), c.marks) << c.what;
    }
    // Compares pointers: the settings hold the very object handed over, not a copy of it.
    EXPECT_EQ(s.overlaysGuidesSettings(), overlays);
}

// The list holds running sums, one entry per slot of the project's panel list, and is rebuilt only
// by the explicit update call. Changing panels, type or durations therefore has to be followed by
// an update before the list is read.
TEST(ProjectSettings, TimingList) {
    Project p;
    ProjectSettings& s = *p.settings();
    std::vector<std::shared_ptr<Panel>> panels;
    for (const char* name : {"A", "B", "C"})
        panels.push_back(std::make_shared<Panel>(name, 8, 8, std::shared_ptr<ProjectDefaults>()));
    for (auto& panel : panels) p.panels().push_back(panel);
    s.updateTimingPanelDurationsList();
    // With the default fixed interval of 25 the three panels end at 25, 50 and 75.
    EXPECT_EQ(s.timingPanelDurationsList(), (std::deque<int>{25, 50, 75}));
    // The order map gives the zero-based position by uuid, so the third panel is at 2.
    EXPECT_EQ(s.timingPanelOrderMap().at(panels[2]->uuid()), 2u);

    // A null entry and a panel without uuid repeat the sum before them.
    auto blank = std::make_shared<Panel>("X", 8, 8, std::shared_ptr<ProjectDefaults>());
    blank->setUuid("");
    // The slots are now A, null, B, C, X.
    p.panels().insert(p.panels().begin() + 1, nullptr);
    p.panels().push_back(blank);
    s.setPlaybackType(ProjectPlaybackType::Custom);
    s.setCustomTimingDefaultDuration(10);
    s.setCustomTimingPanelDuration(panels[1]->uuid(), 3);
    s.updateTimingPanelDurationsList();
    // Custom timing with default 10 and 3 for B: A ends at 10, the null entry repeats 10, B gives
    // 13, C gives 23 and X, having no uuid, repeats 23.
    EXPECT_EQ(s.timingPanelDurationsList(), (std::deque<int>{10, 10, 13, 23, 23}));
    // A uuid without an entry gets the default as it stands at the time of the call, hence 10 here
    // and 11 once the default is changed.
    EXPECT_EQ(s.customTimingPanelDuration("{none}"), 10);
    s.setCustomTimingDefaultDuration(11);
    EXPECT_EQ(s.customTimingPanelDuration("{none}"), 11);

    // Durations read from a file may add up beyond an int: the list stops
    // at the limit.
    s.setCustomTimingPanelDuration(panels[0]->uuid(), INT32_MAX);
    // A alone already reaches INT32_MAX, so adding the 3 of B would overflow if the sum were not
    // limited.
    s.updateTimingPanelDurationsList();
    EXPECT_EQ(s.timingPanelDurationsList().back(), INT32_MAX);

    // For this type the update leaves no sums at all; it must also drop those of the previous run.
    s.setPlaybackType(ProjectPlaybackType(2));
    s.updateTimingPanelDurationsList();
    EXPECT_TRUE(s.timingPanelDurationsList().empty());
}

// Sets the members, saves, loads into a second object and saves that one again. Equal bytes cover
// each item that is written without needing a getter check for it; the single checks at the end
// cover what the bytes cannot show.
TEST(ProjectSettings, RecordRoundTripsEveryStoredMember) {
    ProjectSettings a(nullptr);
    a.setStageGridSubdivisions(3);
    a.setStageGridSize(4.5f);
    a.setStageBackgroundColor(G3D::Color3(0.1f, 0.2f, 0.3f));
    a.setStageCameraSensitivity(0.7f);
    a.setStageAmbientOcclusionBias(0.3f);
    a.setStageBloom(0.9f);
    a.setStageLayerPreview(true);
    a.setStageLayerContrast(-0.5f);
    a.setShowStagePanelTagColor(true);
    a.setShowStageCanvasForgroundOverlay(true);
    a.setShowStageDecals(false);
    a.setShowStageGrid(false);
    a.setShowStageHighQualityPass(StageHighQualityPass::SSAO);
    // Inserted as b, then a: the order in which the entries are written must be the same after
    // loading for the byte comparison to hold.
    a.setPanelTagColor("{b}", PanelTagColor::Purple);
    a.setPanelTagColor("{a}", PanelTagColor::Green);
    a.setCanvasBackgroundColor(G3D::Color3(0.5f, 0.5f, 0.0f));
    a.setShowTitleSafeRegion(true);
    a.setShowPanelFocalLength(true);
    a.setShowPanelCamera(false);
    a.overlaysGuidesSettings()->setTitleSafeRegion(0.66f);
    // Above 32767, the largest signed 16-bit value, to show what the narrow field does to it.
    a.overlaysGuidesSettings()->panelDialogueSettings()->textSizeUnits = 40000;
    a.overlaysGuidesSettings()->setTagColorOpacity(0.8f);
    a.setPanelTimelinePaletteAudioSize(77);
    a.setSkipZeroDurationPanels(false);
    a.setPlaybackType(ProjectPlaybackType::Custom);
    a.setCurrentFrame(99);
    a.setFramesPerSecond(24);
    a.setAudioMute(true);
    a.setPlaybackLoop(false);
    a.setFixedPlaybackFrameInterval(6);
    a.setCustomTimingDefaultDuration(8);
    a.setCustomTimingPanelDuration("{a}", 17);

    G3D::BinaryOutput out;
    std::string error;
    ASSERT_TRUE(a.save(out, error));
    const std::vector<uint8_t> bytes = bytesOf(out);
    ProjectSettings b(nullptr);
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    // The record does not carry its own version; the caller passes it in. 203 has to match the
    // layout that save writes, or items are read at the wrong places.
    ASSERT_TRUE(b.load(in, 203, error));
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_TRUE(error.empty());

    G3D::BinaryOutput again;
    b.save(again, error);
    // Holds in spite of the text size code that changed, since 40000 and -25536 have the same low
    // 16 bits and only those are written.
    EXPECT_EQ(bytesOf(again), bytes);
    EXPECT_EQ(b.showStageHighQualityPass(), StageHighQualityPass::SSAO);
    EXPECT_EQ(b.panelTagColors(), a.panelTagColors());
    EXPECT_EQ(b.currentFrame(), 99);
    EXPECT_EQ(b.customTimingPanelDuration("{a}"), 17);
    EXPECT_FALSE(b.audioMute()); // not stored
    // A 16-bit code out of range comes back sign-extended.
    EXPECT_EQ(b.overlaysGuidesSettings()->panelDialogueSettings()->textSizeUnits, 40000 - 65536);
}

TEST(ProjectSettings, Version7RecordKeepsDefaultsOfLaterItems) {
    G3D::BinaryOutput out;
    writeVersion7Tail(out);
    const std::vector<uint8_t> bytes = bytesOf(out);
    Project p;
    ProjectSettings& s = *p.settings();
    // An entry from before the load. The version 7 record says nothing about tag colours, yet
    // loading has to clear it, or settings of an earlier state would leak into the loaded project.
    s.setPanelTagColor("{stale}", PanelTagColor::Red);
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    ASSERT_TRUE(s.load(in, 7, error));
    EXPECT_EQ(in.remaining(), 0);
    // Stands for the defaults: items the record lacks must equal those of an untouched object.
    const ProjectSettings fresh(nullptr);
    EXPECT_EQ(s.stageBackgroundColor(), fresh.stageBackgroundColor());
    EXPECT_EQ(s.showStageGrid(), fresh.showStageGrid());
    EXPECT_TRUE(s.panelTagColors().empty());
    EXPECT_EQ(s.panelTimelinePaletteSiderBarSize(), 100);
    EXPECT_TRUE(s.skipZeroDurationPanels());
    EXPECT_TRUE(s.playbackLoop());
    EXPECT_EQ(s.canvasBackgroundColor(), G3D::Color3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(s.playbackType(), ProjectPlaybackType::Custom);
    EXPECT_EQ(s.currentFrame(), 42);
    EXPECT_EQ(s.fixedPlaybackFrameInterval(), 12);
    // The entry for {p} wins over the custom default of 9 in the same record.
    EXPECT_EQ(s.customTimingPanelDuration("{p}"), 4);
    auto og = s.overlaysGuidesSettings();
    // A clear guide colour reads as opaque; a half-transparent one stays.
    EXPECT_FLOAT_EQ(og->actionSafeRegionColor().a, 1.0f);
    EXPECT_FLOAT_EQ(og->titleSafeRegionColor().a, 0.5f);
    // Before version 10 there is no focal-length caption, and the time code
    // moves to its old place.
    EXPECT_EQ(og->panelActionSettings()->textPrefix, "A");
    EXPECT_EQ(og->panelFocalLengthSettings()->textPrefix, "");
    EXPECT_FLOAT_EQ(og->panelTimeCodeSettings()->textSize, 3.0f);
    EXPECT_FLOAT_EQ(og->panelTimeCodeSettings()->verticalOffset, 6.2f);
    EXPECT_FLOAT_EQ(og->tagColorOpacity(), 0.3f);
}

// Writes the stage block by hand with conspicuous values in the obsolete places, so that a reader
// taking one of them for a live item ends up with wrong settings or leftover bytes.
TEST(ProjectSettings, Version26StageBlockSkipsItsObsoleteItems) {
    G3D::BinaryOutput out;
    out.writeInt32(7);      // grid subdivisions
    out.writeFloat32(2.0f); // grid size
    out.writeColor3(G3D::Color3(0.3f, 0.3f, 0.3f));
    for (int i = 0; i < 2; ++i) out.writeFloat32(1.0f); // gamma, sensitivity
    out.writeColor3(G3D::Color3(1, 1, 1));
    for (int i = 0; i < 6; ++i) out.writeFloat32(1.0f); // light, env, ao x3, bloom
    out.writeBool8(true);                               // layer preview
    out.writeFloat32(0.25f);
    out.writeFloat32(0.5f);
    out.writeFloat32(0.0f);                        // obsolete float
    for (int i = 0; i < 4; ++i) out.writeUInt8(9); // obsolete bytes of 14 and 15
    for (int i = 0; i < 4; ++i) out.writeUInt8(9); // four bytes
    out.writeUInt16(0xFFFF);                       // version 26 only
    out.writeInt32(-1);
    // Only the ninth switch is on. Being off by one item would move it away from the panel camera,
    // which is checked below together with a neighbour that must stay off.
    for (int i = 0; i < 9; ++i) out.writeBool8(i == 8); // items 16-24, camera on
    // Version 26 has tag colours (count 0) and the version-7 tail minus what
    // came later; written explicitly for the items of 20 and 21.
    out.writeInt32(0);
    out.writeUInt8(1);
    out.writeFloat32(0.5f);
    out.writeColor3(G3D::Color3(1, 1, 1));
    out.writeUInt8(0);
    for (int i = 0; i < 3; ++i) out.writeBool8(true);
    for (int i = 0; i < 3; ++i) out.writeFloat32(0.5f);
    for (int i = 0; i < 3; ++i) out.writeColor4(G3D::Color4(1, 1, 1, 1));
    for (int i = 0; i < 7; ++i) out.writeBool8(false); // name .. tag colour
    // The focal-length caption F sits third, between dialogue and action, which is where a version
    // 7 record has none.
    for (const char* prefix : {"N", "T", "F", "A", "C", "D"}) writeCaption(out, prefix);
    // Tag colour opacity comes first, then the width; the width is checked below.
    out.writeFloat32(0.4f);
    out.writeFloat32(0.06f);
    out.writeBool8(false); // skip zero durations
    out.writeInt32(0);
    out.writeInt32(0);
    out.writeInt32(25);
    out.writeBool8(false); // loop
    out.writeInt32(25);
    out.writeInt32(25);
    out.writeInt32(0);
    const std::vector<uint8_t> bytes = bytesOf(out);

    ProjectSettings s(nullptr);
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    ASSERT_TRUE(s.load(in, 26, error));
    // Nothing left over means that the obsolete items were skipped with exactly their stored
    // widths.
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_EQ(s.stageGridSubdivisions(), 7);
    EXPECT_FLOAT_EQ(s.stageLayerContrast(), 0.5f);
    EXPECT_TRUE(s.showStagePanelCamera());
    EXPECT_FALSE(s.showStagePanelAction());
    EXPECT_TRUE(s.showStageCameras()); // not in version 26
    EXPECT_EQ(s.overlaysGuidesSettings()->panelFocalLengthSettings()->textPrefix, "F");
    EXPECT_FLOAT_EQ(s.overlaysGuidesSettings()->tagColorWidth(), 0.06f);
    EXPECT_FALSE(s.playbackLoop());
}

// A truncated record is reported by an exception and not by a false return, so callers of load
// have to be ready for both.
TEST(ProjectSettings, ShortRecordThrowsTheStreamText) {
    ProjectSettings a(nullptr);
    G3D::BinaryOutput out;
    std::string error;
    a.save(out, error);
    std::vector<uint8_t> bytes = bytesOf(out);
    // Three bytes less than a complete record, so the reader runs out of data near the very end,
    // after the earlier items were already read.
    bytes.resize(bytes.size() - 3);
    ProjectSettings b(nullptr);
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    // The thrown type is a plain C string; a handler for std::exception would not catch it.
    EXPECT_THROW(b.load(in, 203, error), const char*);
}

// The copy constructor clones the captions, while assignment takes over the same caption objects.
// An edit through one of two assigned objects therefore shows in the other.
TEST(ProjectOverlaysGuidesSettings, CopyIsDeepAssignmentShares) {
    ProjectOverlaysGuidesSettings source(nullptr);
    ProjectOverlaysGuidesSettings copy(source);
    ProjectOverlaysGuidesSettings assigned(nullptr);
    assigned = source;
    // Has to come after both the copy and the assignment, or it could not tell cloned captions
    // from shared ones.
    source.panelCameraSettings()->textPrefix = "Cam ";
    EXPECT_EQ(copy.panelCameraSettings()->textPrefix, "Camera: ");
    EXPECT_EQ(assigned.panelCameraSettings()->textPrefix, "Cam ");
}

// The guide setters mark the project changed; a caption edited in place, or
// replaced through its setter, does not.
TEST(ProjectOverlaysGuidesSettings, GuideSettersMarkTheProjectCaptionsDoNot) {
    // The guides object is a separate one, not the project's own; it reaches the project's flag
    // through the pointer given to its constructor.
    Project p;
    ProjectOverlaysGuidesSettings og(&p);
    // Each case is one edit and whether it must mark the project. Code that edits a caption gets
    // no mark from the edit and has to set the flag itself if it wants one.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool marks;
    } cases[] = {
        {"caption in place", [&] { og.panelNameSettings()->textSize = 9.0f; }, false},
        {"caption setter", [&] { og.setPanelDialogueSettings(std::make_shared<OverlayText>()); }, false},
        {"tag colour width", [&] { og.setTagColorWidth(0.1f); }, true},
        {"tag colour opacity", [&] { og.setTagColorOpacity(0.5f); }, true},
        {"action safe region", [&] { og.setActionSafeRegion(0.7f); }, true},
        {"canvas origin colour", [&] { og.setCanvasOriginColor(G3D::Color4(0, 1, 0, 1)); }, true},
    };
    for (const Case& c : cases) {
        p.setChangedSinceSave(false);
        c.edit();
        EXPECT_EQ(p.changedSinceSave(), c.marks) << c.what;
    }
}

// The codes are stored in 16 bits: one outside that range reads back as
// its low 16 bits, sign-extended.
TEST(ProjectOverlaysGuidesSettings, CaptionCodesAreSixteenBits) {
    // 40000 is 0x9C40, whose top bit is set, so it reads back as 40000 - 65536 = -25536. -2 is
    // stored as 0xFFFE and returns unchanged, which shows that negative codes within the range
    // survive.
    OverlayText t;
    t.textSizeUnits = 40000;
    t.verticalOffsetUnits = -2;
    G3D::BinaryOutput out;
    std::string error;
    ASSERT_TRUE(t.streamOut(out, error));
    const std::vector<uint8_t> bytes = bytesOf(out);
    OverlayText back;
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    ASSERT_TRUE(back.streamIn(in, error));
    EXPECT_EQ(back.textSizeUnits, 40000 - 65536);
    EXPECT_EQ(back.verticalOffsetUnits, -2);
    EXPECT_EQ(in.remaining(), 0);
}

TEST(ProjectOverlaysGuidesSettings, GuidesAre60BytesAndCaptionsKeepTrailingBlanks) {
    ProjectOverlaysGuidesSettings og(nullptr);
    G3D::BinaryOutput out;
    std::string error;
    og.streamOutGuides(out, error);
    // Three floats of 4 bytes and three colours of four floats each: 12 + 48 = 60. The tag colour
    // opacity and width are not part of this block.
    EXPECT_EQ(out.size(), 60);
    G3D::BinaryOutput caption;
    og.panelActionSettings()->streamOut(caption, error);
    // The prefix "Action: " counts 8 characters with its trailing blank; the other 59 bytes do not
    // depend on the text.
    EXPECT_EQ(caption.size(), 59 + 8);
    const std::vector<uint8_t> bytes = bytesOf(caption);
    OverlayText back;
    G3D::BinaryInput in(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    back.streamIn(in, error);
    // The blank separates the prefix from what follows it, so reading must not trim the string.
    EXPECT_EQ(back.textPrefix, "Action: ");
    EXPECT_EQ(back.verticalAlignment, 2);
}

} // namespace
