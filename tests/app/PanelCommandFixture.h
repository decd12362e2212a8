// A saved project of panels with the panel manager, an application that
// makes fake clip media, and a workspace that runs commands as the program's
// does and also plays the workspace widget (shows panels, renames them in a
// batch, keeps a split view). The project folder can be read back from
// scratch.
#pragma once
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "CommandHarness.h"
#include "UI/QAssetUtils.h"
#include "WorkspaceWidget.h"
#include "WriteFailures.h"
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class ProjectPanelManager;

namespace paneltest {

// Media whose loading only reports a duration.
class FakeClipData : public ClipDataBase {
public:
    explicit FakeClipData(int64_t duration) : m_reportedDuration(duration) {}
    void loadClipInfo() override { m_duration = m_reportedDuration; }
    void loadClip() override {
        ++loads;
        m_duration = m_reportedDuration;
        m_loaded = true;
    }
    int loads = 0;

private:
    int64_t m_reportedDuration;
};

class MediaApplication : public FakeApplication, public ClipMediaSource {
public:
    std::shared_ptr<ClipDataBase> createClipData(const std::string& path) override;
    void bufferClipData(std::shared_ptr<ClipDataBase> data) override { buffered.push_back(std::move(data)); }

    // Without the movie plug-in no media is made.
    bool pluginLoaded = true;
    int64_t mediaDuration = 250;
    std::vector<std::string> created;
    std::vector<std::shared_ptr<ClipDataBase>> buffered;
};

class FakeSplitView : public SplitCanvasView {
public:
    FakeSplitView(int offset, int side) : offset(offset), side(side) {}
    int splitPanelOffsetIdx() const override { return offset; }
    void setSplitPanelOffsetIdx(int index) override { offset = index; }
    int splitPanelCount() const override { return side * side; }
    int splitColumns() const override { return side; }
    int offset;
    int side;
};

class PanelWorkspace : public commandtest::CommandWorkspace, public WorkspaceWidget, public AssetWorkspaceTarget {
public:
    // Panels made from panel assets are recorded, not inserted.
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) override {
        for (const auto& panel : panels) assetPanels.emplace_back(panel, afterUuid);
        return true;
    }
    std::shared_ptr<StageEntry> selectedAssetStageEntry() override { return nullptr; }
    std::vector<std::pair<std::shared_ptr<Panel>, std::string>> assetPanels;
    void setPanel(std::shared_ptr<Panel> panel, bool updatePreviousStageLayer, bool reserved, bool delayedFullView,
                  bool hideMainWindow) override;
    // Renames through the panel manager, one panel after the other.
    bool renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                      bool confirm) override;
    void updateProject() override { ++widgetProjectUpdates; }
    SplitCanvasView* splitCanvasView() override { return split ? &*split : nullptr; }
    int viewportMode() const override { return mode; }

    ProjectPanelManager* manager = nullptr;
    int mode = 1;
    std::optional<FakeSplitView> split;
    // Called inside every setPanel, after the panel is shown.
    std::function<void()> onSetPanel;
    // The uuid of every panel shown, with the delayedFullView flag.
    std::vector<std::pair<std::string, bool>> shown;
    int widgetProjectUpdates = 0;
};

// What a project shows of its panel list: panels in order and the waste
// bin's entries.
struct PanelListing {
    std::vector<std::pair<std::string, std::string>> panels;              // uuid, name
    std::vector<std::tuple<std::string, std::string, std::string>> waste; // panel uuid, name, file in bin
    bool operator==(const PanelListing& other) const { return panels == other.panels && waste == other.waste; }
    // The same panels and the same entries, whatever the bin's order.
    bool sameContent(const PanelListing& other) const;
};
std::ostream& operator<<(std::ostream& os, const PanelListing& listing);

class PanelProject {
public:
    explicit PanelProject(int panelCount = 20);
    ~PanelProject();

    Project& project();
    // The panel at the position in story order.
    std::shared_ptr<Panel> at(int index);
    std::string uuid(int index);
    std::vector<std::string> uuids();
    std::vector<std::string> wasteUuids();

    PanelListing shown();
    // The folder read from scratch by QuillCore, with what the load said.
    PanelListing onDisk(std::string& loadMessages) const;
    // The folder, opened afresh, holds the panels, order and waste bin the
    // project shows, and no panel file more or less.
    testing::AssertionResult folderMatches();
    // Every file under the project folder with its bytes.
    std::map<std::string, std::string> folderFiles() const;

    MediaApplication app;
    PanelWorkspace workspace;
    TestProject files;
    std::unique_ptr<ProjectPanelManager> manager;
    LogCapture log;
};

} // namespace paneltest
