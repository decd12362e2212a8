/*
 * Builds a project whose panel A holds a small known stage, and checks stage commands on it by
 * comparing streamed records byte for byte. Tests name entries by label, and the fixture turns
 * labels into the uuids that commands take. A table of rows goes through exactStageRows, which
 * gives each row a new fixture, and on to exactStageUndoRedo, which supplies the state that
 * exactUndoRedo compares. That state is the stage's binary record, checked twice against the panel
 * file as well. Failed preparation throws, while a wrong result is reported as a test failure.
 */
#include "StageCommandHarness.h"
#include "ApplicationPreferences.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "StageMaterial.h"
#include <cmath>
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageRecord.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace commandtest {

namespace {

// A box of 2 by 3 by 4 with a corner at the origin: eight vertices and six quads. Face indices in
// the OBJ format count from 1.
const char* kBoxObj = "v 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\nv 0 0 4\nv 2 0 4\nv 2 3 4\nv 0 3 4\n"
                      "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

std::shared_ptr<StageEntryNull> locator(const std::string& label, const G3D::Vector3& at) {
    auto null = std::make_shared<StageEntryNull>(label);
    null->setNullType(StageEntryNullTypeLocator);
    null->setTranslation(at);
    return null;
}

} // namespace

StageFixture::StageFixture(int width, int height) : CommandFixture(2, width, height) {
    // Far more steps than a test here runs, so none drops out of the history unless a test lowers
    // the limit itself.
    app.memoryPreferences().setUndoLimit(1000);
    objPath = project.folder() + "/box.obj";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // models below load it.
    std::ofstream(objPath) << kBoxObj;

    Stage& s = stage("A");
    const float quarter = std::numbers::pi_v<float> / 2;
    auto model = [&](const std::string& label) {
        auto m = std::make_shared<StageEntryModel>(label);
        m->setReferenceFilename(objPath);
        m->loadReference(&project.project(), "", objPath, 1.0f, false, false);
        // Stops here, because tests that count model uses or expect loaded copies would otherwise
        // fail far from the cause.
        if (!m->referenceLoaded()) throw std::runtime_error("box.obj did not load");
        return m;
    };
    auto chair = model("Chair");
    chair->setTranslation(G3D::Vector3(3, 0, 0));
    auto stool = model("Stool");
    stool->setRotation(G3D::Vector3(0, quarter, 0));
    auto light = std::make_shared<StageEntryLight>("Key Light");
    light->setTranslation(G3D::Vector3(4, 6, 4));
    light->setLightShadow(true);
    auto decal = std::make_shared<StageEntryDecal>("Poster");
    decal->setTranslation(G3D::Vector3(0, 2, -3));
    // Moved, turned and doubled, so a child's world place differs from its local one. Shelf at (0,
    // 1, 0) becomes (0, 2, 0) by the scale, keeps that through the turn about y, and ends at (0,
    // 3, 0) after the move.
    auto set = std::make_shared<StageEntryNull>("Set");
    set->setTranslation(G3D::Vector3(0, 1, 0));
    set->setRotation(G3D::Vector3(0, quarter, 0));
    set->setScale(G3D::Vector3(2, 2, 2));
    // The order of this list becomes the order of the root's children, which tests compare in
    // full. The element type is spelled out because the pointers have different types that share
    // just this base.
    for (const auto& e : std::initializer_list<std::shared_ptr<StageEntry>>{
             chair, stool, light, locator("Marker", G3D::Vector3(0, 0, 5)), decal, set})
        s.addEntryToRoot(e);
    s.addEntryToParent(set, locator("Crate", G3D::Vector3(1, 0, 0)));
    s.addEntryToParent(set, locator("Shelf", G3D::Vector3(0, 1, 0)));
    s.addEntryToParent(set, locator("Hook", G3D::Vector3(0, 0, 1)));
    std::string error;
    if (!panel("A")->save(error, false, false)) throw std::runtime_error("stage not saved: " + error);
    // Drops what the preparation itself raised, so a test counts from zero.
    app.clearNotifications();
}

// The body runs while the project still exists, which unloading needs. Panels without a loaded
// stage are passed over, so the cleanup does not load one.
StageFixture::~StageFixture() {
    // The models give their uses of the project's model cache back first.
    for (const auto& p : project.project().panels())
        if (p && p->stageLoaded()) p->stage(false)->unloadReferences(&project.project(), false);
}

// Throws instead of returning null, which is why callers can use the reference unchecked.
Stage& StageFixture::stage(const std::string& panelName) {
    Stage* s = panel(panelName)->stage(true);
    if (!s) throw std::runtime_error("no stage in panel " + panelName);
    return *s;
}

std::shared_ptr<StageEntry> StageFixture::entry(const std::string& label, const std::string& panelName) {
    std::shared_ptr<StageEntry> e = stage(panelName).stageEntryFromlabel(label, true);
    if (!e) throw std::runtime_error("no stage entry " + label + " in panel " + panelName);
    return e;
}

std::string StageFixture::entryUuid(const std::string& label, const std::string& panelName) {
    return entry(label, panelName)->uuid();
}

// Keeps the order of the labels, since some tests depend on it, such as a child listed before its
// parent. An unknown label throws from entry.
std::deque<std::string> StageFixture::entryUuids(const std::vector<std::string>& labels, const std::string& panelName) {
    std::deque<std::string> uuids;
    for (const std::string& label : labels) uuids.push_back(entryUuid(label, panelName));
    return uuids;
}

std::vector<std::string> StageFixture::selectedLabels(const std::string& panelName) {
    Stage& s = stage(panelName);
    std::vector<std::string> labels;
    for (const std::string& uuid : s.stageEntriesSelected()) {
        std::shared_ptr<StageEntry> e = s.stageEntry(uuid, true);
        // A selected uuid without an entry shows up as the uuid itself, so a stale selection fails
        // the comparison instead of vanishing from it.
        labels.push_back(e ? e->label() : uuid);
    }
    return labels;
}

// Replaces the selection directly and not through a command, so it adds no undo step.
void StageFixture::select(const std::vector<std::string>& labels, const std::string& panelName) {
    stage(panelName).stageEntriesSelected() = entryUuids(labels, panelName);
}

// The returned function reads the stage anew at each call. It holds a pointer to the fixture and
// must not outlive it, whereas the panel name is its own copy.
std::function<std::string()> StageFixture::stageState(const std::string& panelName) {
    return [this, panelName] { return stageRecord(stage(panelName)); };
}

// Writes the panel to its current file, replacing what was there, and reads it into a separate
// Panel, so the live stage is not reloaded. The record is a string of its own and outlives that
// Panel.
std::string StageFixture::savedStageRecord(const std::string& panelName) {
    std::shared_ptr<Panel> p = panel(panelName);
    std::string error;
    if (!p->save(error, false, false)) throw std::runtime_error("panel not saved: " + error);
    Panel reopened;
    reopened.setCurrentFilePath(p->currentFilePath());
    // The header comes first, and if it fails the stage is not tried, so the error text belongs to
    // the step that failed.
    if (!reopened.loadHeader(error) || !reopened.loadStage(error))
        throw std::runtime_error("panel not read back: " + error);
    Stage* s = reopened.stage(false);
    return s ? stageRecord(*s) : std::string("<no stage>");
}

std::string stageRecord(const Stage& stage) {
    G3D::BinaryOutput out;
    std::string error;
    if (!stage.streamOut(out, error)) throw std::runtime_error("stage record: " + error);
    // The size is passed because a binary record may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

// Sends a record through reading and writing once, which gives it the same entry order as a record
// that comes from a file.
std::string readBackRecord(const std::string& record) {
    Stage stage;
    if (!StageRecord::readInto(stage, record)) throw std::runtime_error("stage record not read back");
    return stageRecord(stage);
}

std::vector<std::string> childLabels(const StageEntry& parent) {
    std::vector<std::string> labels;
    for (const auto& c : parent.children()) labels.push_back(c->label());
    return labels;
}

// Allows each of the 16 elements an absolute difference of 1e-4: 3.00005 passes for 3, 3.001 does
// not. The first element outside it is named and ends the comparison.
testing::AssertionResult sameWorld(const G3D::Matrix4& expected, const G3D::Matrix4& actual) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(expected[r][c] - actual[r][c]) > 1e-4f)
                return testing::AssertionFailure() << "world matrix differs at " << r << ", " << c << ": "
                                                   << expected[r][c] << " vs " << actual[r][c];
    return testing::AssertionSuccess();
}

// Changes the stage directly, with no undo step. An entry that is neither a model nor a decal gets
// nothing assigned, but the material is still added and its uuid returned.
std::string giveMaterial(StageFixture& fixture, const std::string& entryLabel, const std::string& materialLabel,
                         const std::string& panelName) {
    auto material = std::make_shared<StageMaterial>(materialLabel);
    fixture.stage(panelName).addStageMaterial(material);
    std::shared_ptr<StageEntry> e = fixture.entry(entryLabel, panelName);
    if (auto model = std::dynamic_pointer_cast<StageEntryModel>(e)) model->setMaterial(material->uuid());
    if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(e)) decal->setMaterial(material->uuid());
    return material->uuid();
}

std::set<std::string> exactStageRows(const std::vector<StageRow>& rows) {
    std::set<std::string> names;
    for (const StageRow& row : rows) {
        SCOPED_TRACE(row.what);
        StageFixture f;
        const RoundTrip trip = exactStageUndoRedo(
            f, [&] { return row.make(f); }, Expect::Changes, row.panelName);
        // Inserting into a set merges rows that run the same kind of command, so callers compare
        // kinds and not the number of rows.
        names.insert(nameOf(*trip.command));
        // A row has to declare that its command reports something; otherwise one message fails it.
        // The text below is built just on failure, when there is a first message to quote.
        if (!row.reports) {
            EXPECT_TRUE(f.workspace.messages().empty())
                << "\"" << nameOf(*trip.command) << "\" reported " << f.workspace.messages().front().informative;
        }
    }
    return names;
}

RoundTrip exactStageUndoRedo(StageFixture& fixture, const std::function<std::shared_ptr<Command>()>& make,
                             Expect expect, const std::string& panelName) {
    fixture.app.clearNotifications();
    // exactUndoRedo reads the state before, after exec, after undo, after
    // redo and after the second undo: the second and third reads also go
    // through the panel file.
    int reads = 0;
    const auto state = [&] {
        const std::string live = stageRecord(fixture.stage(panelName));
        // The left side counts before the right side looks, so this holds for read 2, after exec,
        // and read 3, after undo.
        if (++reads == 2 || reads == 3) {
            // A read puts the top entries in uuid order: the live stage is
            // compared as a read gives it back.
            EXPECT_TRUE(sameRecord(readBackRecord(live), fixture.savedStageRecord(panelName)))
                << (reads == 2 ? "the saved panel after exec" : "the saved panel after undo");
        }
        // Returned in its live order, not as read back, so an undo that restores the entries in
        // another order is still noticed.
        return live;
    };
    return exactUndoRedo(fixture.workspace, make, state, expect);
}

} // namespace commandtest
