// Tween and track runs over a saved project of five panels: the panels
// get the values of the maths tables, each changed panel is saved at once,
// and the poses are put on the entries on the GUI thread only. Runs that
// cannot be had are refused whole, naming the panel, before any file
// changes.
#include "CommandHarness.h"
#include "FakeFileAccessUtils.h"
#include "QFileAccessUtils.h"
#include "G3D/Matrix3.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "QProgressBarDialog.h"
#include "QTrackObjectProgressBarThread.h"
#include "QTweenObjectProgressBarThread.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryNull.h"
#include "WriteFailures.h"
#include "StageAcrossPanelsTestSupport.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>

using namespace commandtest;
using G3D::Matrix3;
using G3D::Vector3;

namespace {

// What the run writes to the program's log while it lives.
class LogLines {
public:
    LogLines() : m_saved(out) { out = &m_stream; }
    ~LogLines() { out = m_saved; }
    std::string text() const { return m_stream.str(); }

private:
    std::ostream* m_saved;
    std::ostringstream m_stream;
};

} // namespace

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;
const std::vector<std::string> kNames = {"A", "B", "C", "D", "E"};

using acrosstest::sameFiles;

testing::AssertionResult near(const Vector3& expected, const Vector3& actual, float eps = 1e-4f) {
    if ((expected - actual).length() <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << expected.toString() << ", got " << actual.toString();
}

struct AcrossPanelsRun : ::testing::Test {
    AcrossPanelsRun() {
        // Chair sits at a pose of its own in every panel; Marker is the
        // track's target, moving along X.
        for (size_t i = 0; i < kNames.size(); ++i) {
            Stage& s = stage(kNames[i]);
            auto chair = std::make_shared<StageEntryNull>("Chair");
            chair->setTranslation(Vector3(float(i) * 3, 1, -float(i)));
            chair->setRotation(Vector3(0.1f * float(i), 0, 0));
            chair->setScale(Vector3(1, 1, 1) * (1.0f + float(i)));
            s.addEntryToRoot(chair);
            auto marker = std::make_shared<StageEntryNull>("Marker");
            marker->setTranslation(Vector3(float(i) * 2, 0, -10));
            s.addEntryToRoot(marker);
        }
        entry("A", "Chair")->setTranslation(Vector3(0, 0, 0));
        entry("A", "Chair")->setRotation(Vector3(0, 0, 0));
        entry("A", "Chair")->setScale(Vector3(1, 1, 1));
        entry("E", "Chair")->setTranslation(Vector3(8, 4, 0));
        entry("E", "Chair")->setRotation(Vector3(0, kQuarter, 0));
        entry("E", "Chair")->setScale(Vector3(3, 3, 3));
        select(kNames);
        saveAll();
    }
    ~AcrossPanelsRun() override = default;

    Stage& stage(const std::string& name) { return *f.panel(name)->stage(true); }
    std::shared_ptr<StageEntry> entry(const std::string& panel, const std::string& label) {
        return stage(panel).stageEntryFromlabel(label, true);
    }
    void select(const std::vector<std::string>& names) {
        auto& selected = f.project.project().currentSelectedPanelsUuids();
        selected.clear();
        for (const auto& n : names) selected[f.uuid(n)] = true;
    }
    std::deque<std::shared_ptr<Panel>> panels(const std::vector<std::string>& names) {
        std::deque<std::shared_ptr<Panel>> list;
        for (const auto& n : names) list.push_back(f.panel(n));
        return list;
    }
    void saveAll() {
        for (const auto& n : kNames) {
            std::string error;
            ASSERT_TRUE(f.panel(n)->save(error, false, false)) << error;
        }
    }
    std::map<std::string, std::string> files() { return acrosstest::panelFiles(panels(kNames)); }
    static void run(QStageAcrossPanelsProgressBarThread& thread) {
        QProgressBarDialog dialog(nullptr, &thread, "Run");
        dialog.execDelayed(100);
    }

    CommandFixture f{5};
};

// Five panels: the middle three get t = 0.25, 0.5, 0.75 of the keys'
// translation, slerped turn and scale, and the last gets its own values.
TEST_F(AcrossPanelsRun, FivePanelTweenMatchesTheTablesAndSavesEachChangedPanel) {
    const auto before = files();
    QTweenObjectProgressBarThread thread;
    thread.objectLabel = "Chair";
    thread.targetPanels = panels(kNames);
    {
        LogLines log;
        run(thread);
        EXPECT_NE(log.text().find("QTweenObjectProgressBarThread::exec \n"), std::string::npos) << log.text();
    }
    ASSERT_TRUE(thread.refusal.isEmpty()) << thread.refusal.toStdString();
    EXPECT_EQ(thread.appliedOffGuiThread.load(), 0) << "entries changed off the GUI thread";
    ASSERT_EQ(thread.applied.size(), 4u);

    struct Row {
        const char* panel;
        float t;
    };
    for (const Row& row : {Row{"B", 0.25f}, Row{"C", 0.5f}, Row{"D", 0.75f}, Row{"E", 1.0f}}) {
        SCOPED_TRACE(row.panel);
        auto chair = entry(row.panel, "Chair");
        EXPECT_TRUE(near(Vector3(8, 4, 0) * row.t, chair->translation()));
        EXPECT_TRUE(near(Vector3(1, 1, 1) * (1 + 2 * row.t), chair->scale()));
        Matrix3 r;
        chair->rotation(r);
        EXPECT_TRUE(Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter * row.t).fuzzyEq(r, 1e-4f)) << r.toString();
    }
    // Each changed panel was written at once: its file holds the new pose.
    const auto after = files();
    EXPECT_TRUE(after.at("A") == before.at("A")) << "the first key panel is neither changed nor saved";
    for (const char* n : {"B", "C", "D", "E"}) EXPECT_FALSE(after.at(n) == before.at(n)) << n;
    Panel reopened;
    reopened.setCurrentFilePath(f.panel("C")->currentFilePath());
    std::string error;
    ASSERT_TRUE(reopened.loadHeader(error) && reopened.loadStage(error)) << error;
    EXPECT_TRUE(near(Vector3(4, 2, 0), reopened.stage(false)->stageEntryFromlabel("Chair", false)->translation()));
    EXPECT_TRUE(f.workspace.messages().empty());
}

// A camera tweened with its look-at point: the entries carry the blend.
TEST_F(AcrossPanelsRun, CameraTweenCarriesLookAtAndOptics) {
    for (const auto& n : kNames) {
        auto cam = stage(n).panelCamera();
        cam->setCameraLookAtPos(Vector3(0, 0, 0), true, false, Vector3(0, 1, 0));
    }
    stage("A").panelCamera()->setCameraFocalLength(20);
    stage("E").panelCamera()->setCameraFocalLength(60);
    QTweenObjectProgressBarThread thread;
    thread.objectLabel = "panelCamera";
    thread.rotationMode = 0;
    thread.targetPanels = panels({"A", "C", "E"});
    run(thread);
    ASSERT_TRUE(thread.refusal.isEmpty()) << thread.refusal.toStdString();
    EXPECT_FLOAT_EQ(stage("C").panelCamera()->cameraFocalLength(), 40.0f);
    EXPECT_TRUE(near(Vector3(0, 0, 0), stage("C").panelCamera()->cameraLookAtPos()));
}

// Track: each later panel's Chair turns from the Marker's first place
// towards its place in that panel, about its own position.
TEST_F(AcrossPanelsRun, TrackTurnsTheObjectTowardsTheTargetInEveryLaterPanel) {
    const auto before = files();
    QTrackObjectProgressBarThread thread;
    thread.objectLabel = "Chair";
    thread.targetLabel = "Marker";
    thread.trackMode = 1;
    thread.removeRoll = false;
    thread.targetPanels = panels({"A", "C", "E"});
    // In A the chair stands at the origin, the marker at (0, 0, -10).
    const std::map<std::string, Vector3> toMarkerBefore = {
        {"C", Vector3(4, 0, -10) - entry("C", "Chair")->translation()},
        {"E", Vector3(8, 0, -10) - entry("E", "Chair")->translation()}};
    LogLines log;
    std::map<std::string, Vector3> places;
    for (const auto& [n, d] : toMarkerBefore) places[n] = entry(n, "Chair")->translation();
    run(thread);
    EXPECT_NE(log.text().find("QTrackObjectProgressBarThread::exec \n"), std::string::npos) << log.text();
    ASSERT_TRUE(thread.refusal.isEmpty()) << thread.refusal.toStdString();
    for (const auto& [n, toMarker] : toMarkerBefore) {
        SCOPED_TRACE(n);
        auto chair = entry(n, "Chair");
        EXPECT_TRUE(near(places[n], chair->translation())) << "a turn about its own place";
        // The direction to the marker's first place, seen from here, turned
        // with the chair, is the direction to the marker now.
        const Vector3 toFirst = (Vector3(0, 0, -10) - places[n]).direction();
        Matrix3 now, was;
        chair->rotation(now);
        const auto original = thread.applied[n == "C" ? 0 : 1].before;
        original.transform.rotation(was);
        EXPECT_TRUE(near(toMarker.direction(), now * was.inverse() * toFirst));
    }
    EXPECT_TRUE(files().at("B") == before.at("B"));
}

// Refusals: nothing is changed, marked or saved, and the text names the
// panel (or the count) and says what to do.
TEST_F(AcrossPanelsRun, RunsThatCannotBeHadAreRefusedWholeNamingThePanel) {
    stage("D").removeEntry(entry("D", "Chair"), true, false);
    // In C the chair stands on the marker: no direction to turn it to.
    entry("C", "Chair")->setTranslation(Vector3(4, 0, -10));
    saveAll();
    for (const auto& n : kNames) f.panel(n)->setChangedSinceSave(false);
    const auto before = files();
    struct Row {
        const char* what;
        std::function<std::unique_ptr<QStageAcrossPanelsProgressBarThread>()> make;
        std::string says;
    };
    auto tween = [&](std::vector<std::string> names, const std::string& label) {
        auto t = std::make_unique<QTweenObjectProgressBarThread>();
        t->objectLabel = label;
        t->targetPanels = panels(names);
        return std::unique_ptr<QStageAcrossPanelsProgressBarThread>(std::move(t));
    };
    auto track = [&](std::vector<std::string> names, const std::string& object, const std::string& target) {
        auto t = std::make_unique<QTrackObjectProgressBarThread>();
        t->objectLabel = object;
        t->targetLabel = target;
        t->targetPanels = panels(names);
        return std::unique_ptr<QStageAcrossPanelsProgressBarThread>(std::move(t));
    };
    const Row rows[] = {
        {"tween over two panels",
         [&] {
             return tween({"A", "B"}, "Chair");
         },
         "at least three selected panels, and 2"},
        {"track over one panel", [&] { return track({"A"}, "Chair", "Marker"); },
         "at least two selected panels, and 1"},
        {"tween, label missing in D", [&] { return tween(kNames, "Chair"); },
         "Panel \"D\" has no stage object labelled \"Chair\""},
        {"track, label missing in D",
         [&] {
             return track({"A", "B", "D"}, "Chair", "Marker");
         },
         "Panel \"D\" has no stage object labelled \"Chair\""},
        {"track, object on the target in C",
         [&] {
             return track({"A", "B", "C", "E"}, "Chair", "Marker");
         },
         "In panel \"C\" \"Chair\" stands where \"Marker\" stands"},
        {"track of itself",
         [&] {
             return track({"A", "B"}, "Chair", "Chair");
         },
         "cannot track itself"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto thread = row.make();
        run(*thread);
        EXPECT_NE(thread->refusal.toStdString().find(row.says), std::string::npos) << thread->refusal.toStdString();
        EXPECT_NE(thread->refusal.toStdString().find("try again"), std::string::npos);
        EXPECT_TRUE(thread->applied.empty());
        EXPECT_TRUE(sameFiles(before, files()));
        for (const auto& n : kNames) EXPECT_FALSE(f.panel(n)->changedSinceSave()) << n;
    }
}

// A refused project folder ends the run at that panel: it is changed but
// not saved, and later panels are not touched.
TEST_F(AcrossPanelsRun, RefusedFolderEndsTheRunAtThatPanel) {
    auto access = std::make_shared<FakeFileAccessUtils>();
    access->grantAccess = false;
    setProgramFileAccess(access);
    const auto before = files();
    const Vector3 c = entry("C", "Chair")->translation();
    QTweenObjectProgressBarThread thread;
    thread.objectLabel = "Chair";
    thread.targetPanels = panels(kNames);
    run(thread);
    setProgramFileAccess(nullptr);
    ASSERT_EQ(thread.applied.size(), 1u);
    EXPECT_EQ(thread.applied.front().panelUuid, f.uuid("B"));
    EXPECT_TRUE(near(Vector3(2, 1, 0), entry("B", "Chair")->translation())) << "changed in memory";
    EXPECT_TRUE(near(c, entry("C", "Chair")->translation())) << "not reached";
    EXPECT_TRUE(sameFiles(before, files())) << "nothing saved";
}

// A panel whose file cannot be written does not stop the run: the others
// are saved and the failure is in the run's error text.
TEST_F(AcrossPanelsRun, AFailedSaveIsReportedAndTheRunGoesOn) {
    const auto before = files();
    QTweenObjectProgressBarThread thread;
    thread.objectLabel = "Chair";
    thread.targetPanels = panels(kNames);
    {
        ReadOnlyFile locked(f.panel("C")->currentFilePath());
        if (!locked.active()) GTEST_SKIP() << "no read-only file here";
        run(thread);
    }
    ASSERT_TRUE(thread.refusal.isEmpty());
    EXPECT_EQ(thread.applied.size(), 4u);
    EXPECT_FALSE(thread.success());
    EXPECT_FALSE(thread.errorText().empty());
    const auto after = files();
    EXPECT_TRUE(after.at("C") == before.at("C")) << "its file could not be written";
    for (const char* n : {"B", "D", "E"}) EXPECT_FALSE(after.at(n) == before.at(n)) << n;
}

} // namespace
